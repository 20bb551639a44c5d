/*
 * Builds the whole main menu as engine objects and hands each part to the controller. The
 * constructor makes the objects with the controller's own object switched off, so a test can still
 * fill the store or change a part before anything runs. After that create() switches the object
 * on, and run() does the same and steps one frame. Each part is also kept in Menu as a plain
 * pointer, so a test reads or changes the very object that the controller works on.
 */
#pragma once
// A main menu built in code: every panel, label, slider, mark, sound source,
// lock and garage model that the controller is wired to, with the landing
// screen up as the scene starts.
#include <vector>

#include "MenuFixtures.h"
#include "menu/mainMenuController.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"

namespace menutest {

// How many lock objects each level grid gets. Tests that count locks rely on these defaults: with
// 10 in the second grid and one entry emptied, 9 can be open.
struct MenuBuilder {
  int careerLocks = 15, secondLocks = 10, thirdLocks = 10, fourthLocks = 5;
};

// Holds pointers to objects made through the engine and deletes none of them, so a Menu must not
// be used after its engine is gone.
struct Menu {
  explicit Menu(at::Engine& e, MenuBuilder b = {}) : engine(e) {
    root = &engine.createObject("MenuController");
    // Must come before addComponent: on an active object the controller would wake at once, with
    // none of the fields below set.
    root->setActive(false);
    ctrl = &root->addComponent<at::mainMenuController>();
    auto& c = *ctrl;
    // Makes an object with a given active state. Without a parent it is a top-level object. The
    // state is the object's own, so a child can be on while its parent is off, as with careerGrid
    // under levels.
    auto panel = [&](const char* name, bool on, at::GameObject* parent = nullptr) {
      auto* o = &engine.createObject(name, parent);
      o->setActive(on);
      return o;
    };
    // The double assignment gives the controller's field and the test's pointer the same object.
    // Only the landing panel starts on.
    c.landingPanel = landing = panel("Landing", true);
    c.settingPanel = settings = panel("Settings", false);
    c.ModeSelectionPanel = modes = panel("Modes", false);
    c.levelSelectionPanel = levels = panel("Levels", false);
    c.TruckSelectionPanel = truckScreen = panel("TruckScreen", false);
    c.TrailerSelectionPanel = trailerScreen = panel("TrailerScreen", false);
    c.loadingPanel = loading = panel("Loading", false);
    c.NoInternetPanel = noInternet = panel("NoInternet", false);
    // Two labels and two buttons, so that a test can tell an update of the whole list from one of
    // its first entry.
    for (int i = 0; i < 2; ++i) {
      coinLabels.push_back(&label(engine, "Coins" + std::to_string(i)));
      c.CoinText.push_back(coinLabels.back());
      rewardButtons.push_back(&engine.createObject("Reward" + std::to_string(i)).addComponent<at::Button>());
      c.Getreward.push_back(rewardButtons.back());
    }
    // The three addresses differ in their last part, so the last opened address tells which button
    // was pressed.
    c.rateUs = "https://example.org/rate";
    c.privacy = "https://example.org/privacy";
    c.moreGames = "https://example.org/more";
    c.musicSlider = musicSlider = &engine.createObject("MusicSlider", settings).addComponent<at::Slider>();
    c.soundSlider = soundSlider = &engine.createObject("SoundSlider", settings).addComponent<at::Slider>();
    c.MusicPercent = musicPercent = &label(engine, "MusicPercent", settings);
    c.SoundPercent = soundPercent = &label(engine, "SoundPercent", settings);
    // All three marks start off, so a mark seen after the start was lit by the controller.
    c.BtnSelect = btnMark = panel("BtnMark", false, settings);
    c.SteerSelect = steerMark = panel("SteerMark", false, settings);
    c.TiltSelect = tiltMark = panel("TiltMark", false, settings);
    auto source = [&](const char* name) {
      auto& s = engine.createObject(name).addComponent<at::AudioSource>();
      // With play on awake off, a source that is heard was started by a call. The check that music
      // plays after the start depends on this.
      s.setPlayOnAwake(false);
      return &s;
    };
    c.buttonClickSource = clickSource = source("ClickSource");
    c.bgMusic = music = source("Music");
    music->setClip(at::AudioClip("music_menu"));
    music->setLoop(true);
    c.bgSiren = siren = source("Siren");
    c.buttonClickClip = at::AudioClip("click");
    c.normalLevelsPanel = careerGrid = panel("CareerGrid", true, levels);
    c.SecondLevelsPanel = secondGrid = panel("SecondGrid", false, levels);
    c.ThirdLevelsPanel = thirdGrid = panel("ThirdGrid", false, levels);
    c.FourthLevelsPanel = fourthGrid = panel("FourthGrid", false, levels);
    // Adds n locks to a grid, all shown. A level counts as open once its lock is switched off, so
    // every grid begins fully locked.
    auto locks = [&](std::vector<at::Ref<at::GameObject>>& out, int n, at::GameObject* grid) {
      for (int i = 0; i < n; ++i) out.push_back(panel(("Lock" + std::to_string(i)).c_str(), true, grid));
    };
    locks(c.levelLocks, b.careerLocks, careerGrid);
    locks(c.SecondLevelLocks, b.secondLocks, secondGrid);
    locks(c.ThirdLevelLocks, b.thirdLocks, thirdGrid);
    locks(c.FourthLevelLocks, b.fourthLocks, fourthGrid);
    c.SecondModeLockImage = modeLock2 = panel("ModeLock2", true, modes);
    c.ThirdModeLockImage = modeLock3 = panel("ModeLock3", true, modes);
    c.FourthModeLockImage = modeLock4 = panel("ModeLock4", true, modes);
    // Three messages, so the rotation shows entries 0, 1 and 2 and its counter ends at 3.
    c.displayLoadingPanelMessage = {"Loading trucks", "Loading cars", "Almost there"};
    c.loadingPanelText = loadingText = &label(engine, "LoadingText", loading);
    // Entry i belongs to mode i + 1; litHover() relies on this order.
    c.FirstModeHover = hover[0] = panel("Hover1", false, modes);
    c.SecondModeHover = hover[1] = panel("Hover2", false, modes);
    c.ThirdModeHover = hover[2] = panel("Hover3", false, modes);
    c.FourthModeHover = hover[3] = panel("Hover4", false, modes);
    c.CareerSlider = careerBar = &engine.createObject("CareerBar", levels).addComponent<at::Scrollbar>();
    c.ParkingSlider = parkingBar = &engine.createObject("ParkingBar", levels).addComponent<at::Scrollbar>();

    c.TrucksParent = trucksParent = panel("Trucks", false);
    for (int i = 0; i < 3; ++i) {
      // Only the first truck starts shown. The name is a temporary string that lives until the end
      // of the call, long enough for c_str().
      trucks.push_back(panel(("Truck" + std::to_string(i)).c_str(), i == 0, trucksParent));
      c.Trucks.push_back(trucks.back());
    }
    // One price for each of the three trucks made above, so the two counts have to change
    // together.
    c.TruckPrices = {0, 4000, 6000};
    auto bar = [&](const char* name) {
      return &engine.createObject(name, truckScreen).addComponent<at::Image>();
    };
    c.PowerImage = power = bar("Power");
    c.SpeedImage = speed = bar("Speed");
    c.SteerImage = steer = bar("Steer");
    c.EngineImage = engineBar = bar("Engine");
    c.cashPanel = cashPanel = panel("CashPanel", false, truckScreen);
    c.PriceOfvehicle = truckPrice = &label(engine, "TruckPrice", truckScreen);
    c.BuyButton = buyTruck = panel("BuyTruck", false, truckScreen);
    c.textTruckName = truckName = &label(engine, "TruckName", truckScreen);
    c.TrailerParent = trailersParent = panel("Trailers", false);
    // Same pattern as the trucks: the first trailer is on, under a parent that is off, so no
    // trailer is in view yet.
    for (int i = 0; i < 3; ++i) {
      trailers.push_back(panel(("Trailer" + std::to_string(i)).c_str(), i == 0, trailersParent));
      c.Trailers.push_back(trailers.back());
    }
    c.TrailerPrices = {0, 2000, 4000};
    c.NotEnoughCashPanel = trailerCashPanel = panel("TrailerCashPanel", false, trailerScreen);
    c.PriceOfTrailer = trailerPrice = &label(engine, "TrailerPrice", trailerScreen);
    c.BuyTrailerButton = buyTrailer = panel("BuyTrailer", false, trailerScreen);
    c.purchaseSound = at::AudioClip("purchase");
  }

  // Creation (the controller's awake) happens here.
  Menu& create() {
    // The controller wakes inside this call, so tests can check the store right after it without
    // stepping a frame.
    root->setActive(true);
    return *this;
  }
  // Creation and start.
  Menu& run() {
    create();
    // The start runs in this frame. Tests that time a delay from the start read the clock after
    // run() returns.
    engine.frame(kFrame);
    return *this;
  }
  // The index is not checked, so it must be below the size of the array.
  at::GameObject* lock(const std::vector<at::Ref<at::GameObject>>& locks, size_t i) const {
    return locks[i].get();
  }
  // Returns 1 to 4 when exactly one highlight is on, 0 when none is, and minus the count when
  // several are. With the second and fourth on it gives -2, which matches no mode.
  int litHover() const {
    int lit = 0, count = 0;
    for (int i = 0; i < 4; ++i)
      if (hover[i]->activeSelf()) lit = i + 1, ++count;
    return count == 1 ? lit : -count;
  }

  at::Engine& engine;
  at::GameObject* root;
  at::mainMenuController* ctrl;
  at::GameObject *landing, *settings, *modes, *levels, *truckScreen, *trailerScreen, *loading, *noInternet;
  std::vector<at::Text*> coinLabels;
  std::vector<at::Button*> rewardButtons;
  at::Slider *musicSlider, *soundSlider;
  at::Text *musicPercent, *soundPercent, *loadingText;
  at::GameObject *btnMark, *steerMark, *tiltMark;
  at::AudioSource *clickSource, *music, *siren;
  at::GameObject *careerGrid, *secondGrid, *thirdGrid, *fourthGrid;
  at::GameObject *modeLock2, *modeLock3, *modeLock4;
  at::GameObject* hover[4];
  at::Scrollbar *careerBar, *parkingBar;
  at::GameObject* trucksParent;
  std::vector<at::GameObject*> trucks;
  at::Image *power, *speed, *steer, *engineBar;
  at::GameObject *cashPanel, *buyTruck;
  at::Text *truckPrice, *truckName;
  at::GameObject* trailersParent;
  std::vector<at::GameObject*> trailers;
  at::GameObject *trailerCashPanel, *buyTrailer;
  at::Text* trailerPrice;
};

}  // namespace menutest
