// Level buttons, the unlock animation and the grid level starter.
#include <gtest/gtest.h>

#include "MenuBuilder.h"
#include "menu/GridLevelStarter.h"
#include "menu/LevelButton.h"
#include "menu/UnloadedLevelAnimation.h"
#include "platform/log/Log.h"
#include "platform/tween/TweenAnimation.h"

using namespace menutest;

namespace {

// Restores the echo when the scope ends, even if a failed assertion returns early. Declared first
// in a test, it is destroyed last, so the engine's teardown is quiet as well.
struct Quiet {
  Quiet() { at::log::setEcho(false); }
  ~Quiet() { at::log::setEcho(true); }
};

struct Buttons {
  // `add` puts the wanted kind of button on an object and returns it as the base type, so one
  // builder serves all the kinds. Levels count from 1, so the button at position i of `buttons`
  // has level i + 1.
  Buttons(at::Engine& e, at::GameObject& grid, int count, auto add) {
    for (int i = 1; i <= count; ++i) {
      auto& obj = e.createObject("Level" + std::to_string(i), &grid);
      // Inactive until its index and references are set, because the button fills them in when it
      // becomes active. If the grid itself is hidden, that waits until the grid is shown.
      obj.setActive(false);
      at::LevelButtonBase& b = add(obj);
      b.levelIndex = i;
      b.text = &label(e, "Number", &obj);
      b.lockObj = &e.createObject("Lock", &obj);
      b.button = &obj.addComponent<at::Button>();
      b.HoverImage = &e.createObject("Hover", &obj);
      // Starts off, so a visible highlight must have been switched on by the button.
      b.HoverImage->setActive(false);
      obj.setActive(true);
      buttons.push_back(&b);
    }
  }
  std::vector<at::LevelButtonBase*> buttons;
};

}  // namespace

TEST(LevelButtons, ShowNumberLockAndHighlightFromTheirCounter) {
  Quiet q;
  struct Kind {
    const char* key;
    std::function<at::LevelButtonBase&(at::GameObject&)> add;
  };
  const Kind kinds[] = {
      {"levelsCleared",
       [](at::GameObject& o) -> at::LevelButtonBase& { return o.addComponent<at::LevelButton>(); }},
      {"levelsClearedDog",
       [](at::GameObject& o) -> at::LevelButtonBase& { return o.addComponent<at::LevelButtonDog>(); }},
      {"levelsClearedParking",
       [](at::GameObject& o) -> at::LevelButtonBase& { return o.addComponent<at::LevelButtonParking>(); }},
  };
  for (const Kind& k : kinds) {
    // Covers nothing open, only the first level open, and a counter in the middle of the seven
    // levels.
    for (int counter : {0, 1, 5}) {
      at::Engine engine;
      engine.prefs().setInt(k.key, counter);
      // Gives another mode's counter the value 3, so a button that reads the wrong key shows wrong
      // locks.
      engine.prefs().setInt(std::string(k.key) == "levelsCleared" ? "levelsClearedDog" : "levelsCleared", 3);
      auto& grid = engine.createObject("Grid");
      grid.setActive(false);
      Buttons b(engine, grid, 7, k.add);
      grid.setActive(true);  // the grid is shown
      for (auto* button : b.buttons) {
        const int level = button->levelIndex;
        EXPECT_EQ(button->text->text, std::to_string(level));
        // With a counter of 5, levels 1 to 5 are open, 5 is highlighted and 6 and 7 are locked.
        // With 0 all seven are locked and none is highlighted.
        EXPECT_EQ(button->lockObj->activeSelf(), level > counter)
            << k.key << "=" << counter << " level " << level;
        EXPECT_EQ(button->button->interactable(), level <= counter)
            << "locked levels take no key or pad press";
        EXPECT_EQ(button->HoverImage->activeSelf(), counter > 0 && level == counter)
            << k.key << "=" << counter << " level " << level;
      }
    }
  }
}

TEST(LevelButtons, RefreshEachTimeTheGridIsShownAndNeverHideTheHighlight) {
  Quiet q;
  at::Engine engine;
  engine.prefs().setInt("levelsCleared", 2);
  auto& grid = engine.createObject("Grid");
  Buttons b(engine, grid, 3,
            [](at::GameObject& o) -> at::LevelButtonBase& { return o.addComponent<at::LevelButton>(); });
  // Position 2 is level 3, still locked at a counter of 2. The grid is active from the start here,
  // so the buttons refreshed while they were being built.
  EXPECT_TRUE(b.buttons[2]->lockObj->activeSelf());
  EXPECT_TRUE(b.buttons[1]->HoverImage->activeSelf());
  // Hiding and showing the grid is what makes the buttons read the changed counter again.
  grid.setActive(false);
  engine.prefs().setInt("levelsCleared", 3);
  grid.setActive(true);
  EXPECT_FALSE(b.buttons[2]->lockObj->activeSelf());
  EXPECT_TRUE(b.buttons[2]->HoverImage->activeSelf());
  EXPECT_TRUE(b.buttons[1]->HoverImage->activeSelf());  // switched on once, left on
}

// ----------------------------------------------------------- unlock animation

namespace {

struct AnimatedGrid {
  // `count` buttons, each with a paused tween animation (career) or a
  // switched-off tween animation manager (other modes).
  AnimatedGrid(at::Engine& e, const std::string& name, int count, bool career) {
    for (int i = 0; i < count; ++i) {
      auto& b = e.createObject(name + std::to_string(i));
      auto& a = b.addComponent<at::TweenAnimation>();
      a.animationType = at::TweenAnimationType::Scale;
      a.endValue = at::Vec3(1.2f);
      a.duration = 0.4f;
      a.loops = -1;
      // Without this an animation could start by itself, and `animated` could not tell whether the
      // unlock code had played it.
      a.autoPlay = false;
      anims.push_back(&a);
      if (!career) {
        auto& g = b.addComponent<at::TweenAnimationGroup>();
        // For these modes the enabled state of the group is the sign of success, so it has to
        // begin switched off.
        g.setEnabled(false);
        groups.push_back(&g);
      }
      refs.push_back(&b);
    }
  }
  // Returns the indices of the buttons that were set going. An empty `groups` marks the career
  // grid, where playing tweens count; otherwise the enabled groups count.
  std::vector<int> animated() const {
    std::vector<int> out;
    for (size_t i = 0; i < anims.size(); ++i)
      if (groups.empty() ? anims[i]->isPlaying() : groups[i]->enabled()) out.push_back(static_cast<int>(i));
    return out;
  }
  // The vectors run in parallel, one entry for each button; `groups` stays empty for the career
  // grid.
  std::vector<at::Ref<at::GameObject>> refs;
  std::vector<at::TweenAnimation*> anims;
  std::vector<at::TweenAnimationGroup*> groups;
};

struct UnlockScene {
  explicit UnlockScene(at::Engine& e, int parkingButtons = 10)
      : career(e, "Career", 15, true),
        parking(e, "Parking", parkingButtons, false),
        dog(e, "Dog", 10, false),
        stunt(e, "Stunt", 10, false),
        wash(e, "Wash", 10, false) {
    auto& obj = e.createObject("Unlock");
    // Stays inactive until `start`, so a test can still empty entries of the button arrays after
    // building the scene.
    obj.setActive(false);
    auto& u = obj.addComponent<at::UnloadedLevelAnimation>();
    u.CarrierLevelButtons = career.refs;
    u.ParkingLevelButtons = parking.refs;
    u.DogModeLevelButtons = dog.refs;
    u.StuntLevelButtons = stunt.refs;
    u.CarWashLevelButtons = wash.refs;
    anim = &u;
    root = &obj;
  }
  // Activates the object and runs one frame, so the animations are judged after the component's
  // first update.
  void start(at::Engine& e) {
    root->setActive(true);
    e.frame(kFrame);
  }
  AnimatedGrid career, parking, dog, stunt, wash;
  at::UnloadedLevelAnimation* anim;
  at::GameObject* root;
};

using Ints = std::vector<int>;

}  // namespace

TEST(UnlockAnimation, PlaysTheNewestButtonOfEachMode) {
  Quiet q;
  at::Engine engine;
  auto& p = engine.prefs();
  p.setInt("levelsCleared", 1);  // a fresh install: career button 1
  p.setInt("levelsClearedParking", 2);
  p.setInt("levelsClearedStunt", 9);
  UnlockScene s(engine);
  s.start(engine);
  // The career counter is taken as a level number, so 1 means index 0. The other modes use their
  // counter directly as the index: 2 gives 2, 9 gives the last of ten, and a counter that was not
  // set gives 0.
  EXPECT_EQ(s.career.animated(), Ints{0});
  EXPECT_EQ(s.parking.animated(), Ints{2});
  EXPECT_EQ(s.dog.animated(), Ints{0});
  EXPECT_EQ(s.stunt.animated(), Ints{9});
  EXPECT_EQ(s.wash.animated(), Ints{0});
}

TEST(UnlockAnimation, ACounterPastItsArrayEndsTheLaterModes) {
  Quiet q;
  at::Engine engine;
  auto& p = engine.prefs();
  p.setInt("levelsCleared", 5);
  // Index 12 does not exist among ten buttons. Parking comes before the dog, stunt and wash modes,
  // so its failure leaves those without an animation too.
  p.setInt("levelsClearedParking", 12);  // ten parking buttons
  UnlockScene s(engine);
  s.start(engine);
  EXPECT_EQ(s.career.animated(), Ints{4});  // the career step stands apart
  EXPECT_EQ(s.parking.animated(), Ints{});
  EXPECT_EQ(s.dog.animated(), Ints{});
  EXPECT_EQ(s.stunt.animated(), Ints{});
  EXPECT_EQ(s.wash.animated(), Ints{});
}

TEST(UnlockAnimation, EmptyEntriesAreSkippedAndTheBlockGoesOn) {
  Quiet q;
  at::Engine engine;
  auto& p = engine.prefs();
  // For the career grid a counter of 0 would mean index 0 - 1 = -1, so nothing may play.
  p.setInt("levelsCleared", 0);  // nothing open yet: no career animation
  p.setInt("levelsClearedDog", 3);
  UnlockScene s(engine);
  // The parking counter is not set, so its index is 0, exactly the entry emptied here. Unlike a
  // counter past the end, an empty entry skips only its own mode, and dog button 3 still plays.
  s.anim->ParkingLevelButtons[0].reset();
  s.anim->CarrierLevelButtons[0].reset();
  s.start(engine);
  EXPECT_EQ(s.career.animated(), Ints{});
  EXPECT_EQ(s.parking.animated(), Ints{});
  EXPECT_EQ(s.dog.animated(), Ints{3});
  EXPECT_EQ(s.wash.animated(), Ints{0});
}

// ------------------------------------------------------------ grid level starter

TEST(GridLevelStarter, StartsTheNamedSceneBehindTheMenusLoadingScreen) {
  Quiet q;
  struct Case {
    std::string name;
    int number, expected;  // -1: nothing happens
  };
  // A name takes precedence over the number: "Level5" with 4 opens scene 5. An unknown name does
  // nothing even though its number 3 would be valid. Without a name the number decides, and -1 or
  // 40 lies outside the scenes 0 to 5.
  const Case cases[] = {{"", 4, 4},   {"Level5", -1, 5}, {"Level5", 4, 5}, {"NoSuchLevel", 3, -1},
                        {"", -1, -1}, {"", 40, -1}};
  for (const Case& c : cases) {
    at::Engine engine;
    engine.setSceneSource(gameScenes(3));  // scenes 0..5
    Menu m(engine);
    m.run();
    // The level grid is opened first, so that its closing can be seen; it must stay open when
    // nothing is started.
    m.levels->setActive(true);
    auto& starter = engine.createObject("LevelButton", m.levels).addComponent<at::GridLevelStarter>();
    starter.sceneName = c.name;
    starter.sceneNumber = c.number;
    engine.call(starter, "StartLevel");
    EXPECT_EQ(m.loading->activeSelf(), c.expected >= 0) << c.name << " " << c.number;
    EXPECT_EQ(m.levels->activeSelf(), c.expected < 0) << c.name << " " << c.number;
    // Leaves the load a few frames to finish. Where nothing was started, the active scene index
    // must still be -1.
    frames(engine, 6);
    EXPECT_EQ(engine.activeSceneIndex(), c.expected) << c.name << " " << c.number;
  }
}
