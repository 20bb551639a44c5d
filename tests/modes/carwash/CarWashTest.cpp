// The car wash: mud on the paint and its limits, what each water hit does in
// each kind of level (clean, repaint, polish and their order, the hand-over
// of the next car exactly once), the jets and their swing, the bay, and real
// water particles hitting a car through the physics world.
#include <cmath>

#include "CarWashFixture.h"
#include "core/GameControllerNEW.h"
#include "modes/carwash/ParkInCarWashTruck.h"
#include "modes/carwash/WashProgress.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Graphic.h"
#include "platform/vehicle/VehicleController.h"
#include "transport/TriggerOwner.h"

using namespace carwashtest;

namespace {

class CarWash : public CarWashScene {
 protected:
  // A trigger volume of a tag, standing for a mud pit (or anything else).
  at::BoxCollider& volume(const std::string& name, const std::string& tag) {
    auto& v = engine.createObject(name);
    v.setTag(tag);
    auto& box = v.addComponent<at::BoxCollider>();
    box.isTrigger = true;
    return box;
  }
};

TEST_F(CarWash, MudDirtiesAndDullsThePaintUpToItsLimits) {
  start();
  at::BoxCollider& mud = volume("MudPit", "Mud");
  int firstTouches = 0;
  paint->callAnEvent = true;
  paint->_event.addListener([&] { ++firstTouches; });
  carPaint().setFloat("_RimPower", 0.5f);  // polished before the mud
  struct Case {
    float ratioBefore;
    int steps;
    float ratioAfter;  // within one step's 0.009
  };
  for (Case c : {Case{0, 10, 0.09f}, Case{0, 400, 1.5f}, Case{1.4995f, 3, 1.5085f}, Case{1.7f, 5, 1.7f}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.ratioBefore << ", " << c.steps << " steps");
    carPaint().setFloat("_Ratio", c.ratioBefore);
    for (int i = 0; i < c.steps; ++i) paint->onTriggerStay(mud);
    EXPECT_NEAR(ratio(), c.ratioAfter, 0.0091f);
    EXPECT_LE(ratio(), std::max(c.ratioBefore, 1.5f + 0.0091f));
  }
  // Mud dulls too, up to 8 (from 0.5, 75 steps of 0.1), and the first touch
  // ran its event once.
  EXPECT_GE(rim(), 8.0f);
  EXPECT_LT(rim(), 8.11f);
  EXPECT_EQ(firstTouches, 1);

  // Other volumes leave it alone, and so does mud once the car is done.
  carPaint().setFloat("_Ratio", 0);
  paint->onTriggerStay(volume("Puddle", "Untagged"));
  EXPECT_EQ(ratio(), 0);
  paint->once = false;
  paint->onTriggerStay(mud);
  EXPECT_EQ(ratio(), 0);
}

TEST_F(CarWash, EachKindOfLevelWorksItsStagesInOrderAndHandsOverOnce) {
  // Hits for each stage: 1.5 of mud at 0.00091 a hit, 7.5 of dullness at 0.01.
  constexpr int kClean = 1649;
  constexpr int kPolish = 750;
  enum class Kind { Plain, CleanAndPolish, Polish, CleanRepaintPolish, Repaint };
  struct Case {
    const char* name;
    Kind kind;
    float mud;
    int minHits, maxHits;  // hits until the hand-over
    bool staysInPlay;      // `once` after the hand-over
  };
  const Case cases[] = {
      {"plain wash", Kind::Plain, 1.5f, kClean, kClean + 2, false},
      {"clean and polish", Kind::CleanAndPolish, 1.5f, kClean + kPolish, kClean + kPolish + 3, false},
      {"polish", Kind::Polish, 1.5f, kPolish, kPolish + 2, false},
      {"clean, repaint, polish", Kind::CleanRepaintPolish, 1.5f, kClean + kPolish + 1000,
       kClean + kPolish + 8000, false},
      {"repaint", Kind::Repaint, 1.5f, 1000, 8000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh start for each: the first car in hand again, its paint dirty and dull.
    switcher->carCounter = 0;
    car->setActive(true);
    nextCar->setActive(false);
    wash->isColorChangerLevel = wash->isPolishLevel = wash->polishAndColor = wash->onlyPolishAndClean = false;
    switch (c.kind) {
      case Kind::Plain:
        break;
      case Kind::CleanAndPolish:
        wash->isPolishAndCleanLevelMethod(true);
        break;
      case Kind::Polish:
        wash->isPolishLevelMethod(true);
        break;
      case Kind::CleanRepaintPolish:
        wash->isPolishAndColorLevelMethod(true);
        break;
      case Kind::Repaint:
        wash->isColorLevelMethod(true);
        break;
    }
    wash->colorPicker = nullptr;
    wash->color = at::Color{0.1f, 0.3f, 0.85f, 1};
    start();
    paint->once = paint->callOneTime = true;
    carPaint().setColor(at::Color{0.6f, 0.1f, 0.1f, 1});
    carPaint().setFloat("_Ratio", c.mud);
    carPaint().setFloat("_RimPower", 8);
    jets->SparyControlMehtond(true);

    // Cleaned before anything else, then repainted, then polished.
    const bool cleans = c.kind != Kind::Polish && c.kind != Kind::Repaint;
    hits(100);
    if (cleans) {
      EXPECT_NEAR(ratio(), c.mud - 100 * 0.00091f, 1e-3f);
      EXPECT_EQ(rim(), 8);
    }
    const int n = hitsUntilHandOver(20000) + 100;
    EXPECT_GE(n, c.minHits);
    EXPECT_LE(n, c.maxHits);
    EXPECT_EQ(switcher->carCounter, 1);
    EXPECT_TRUE(nextCar->activeSelf());
    EXPECT_FALSE(jets->spraying());
    EXPECT_FALSE(jet->isPlaying());
    if (cleans) {
      EXPECT_LE(ratio(), 0.0f);
    }
    const bool polishes = c.kind != Kind::Plain && c.kind != Kind::Repaint;
    if (polishes) {
      EXPECT_LE(rim(), 0.5f);
      EXPECT_GT(rim(), 0.48f);
    }
    const bool repaints = c.kind == Kind::Repaint || c.kind == Kind::CleanRepaintPolish;
    if (repaints) {
      EXPECT_EQ(at::CarColorChanger::hexRgb(carPaint().color()), at::CarColorChanger::hexRgb(wash->color));
    } else {
      EXPECT_EQ(carPaint().color(), (at::Color{0.6f, 0.1f, 0.1f, 1}));
    }
    EXPECT_EQ(paint->once, c.staysInPlay);
    // Water still in the air changes nothing more: no second hand-over.
    hits(50);
    EXPECT_EQ(switcher->carCounter, 1);
  }
}

TEST_F(CarWash, TheEdgesOfCleaningAndPolishing) {
  start();
  paint->once = paint->callOneTime = true;
  // A plain wash of a nearly clean car: the first hit takes it below 0, the
  // second finishes it.
  carPaint().setFloat("_Ratio", 0.0005f);
  hits(1);
  EXPECT_LT(ratio(), 0.0f);
  EXPECT_EQ(switcher->carCounter, 0);
  hits(1);
  EXPECT_EQ(switcher->carCounter, 1);
  EXPECT_FALSE(paint->once);

  // Polishing stops at 0.5: a car there is finished by its first hit, one
  // just above takes one more hit.
  wash->onlyPolishAndClean = true;
  for (float start : {0.5f, 0.505f, 0.3f}) {
    SCOPED_TRACE(start);
    switcher->carCounter = 0;
    paint->once = paint->callOneTime = true;
    carPaint().setFloat("_Ratio", 0);
    carPaint().setFloat("_RimPower", start);
    hits(1);
    const bool finished = start <= 0.5f;
    EXPECT_EQ(switcher->carCounter, finished ? 1 : 0);
    EXPECT_FLOAT_EQ(rim(), finished ? start : start - 0.01f);
    if (!finished) {
      hits(1);
      EXPECT_EQ(switcher->carCounter, 1);
    }
  }
  // A clean car in a clean-and-polish level is polished from the first hit.
  switcher->carCounter = 0;
  paint->once = paint->callOneTime = true;
  carPaint().setFloat("_RimPower", 8);
  hits(1);
  EXPECT_FLOAT_EQ(rim(), 7.99f);
}

TEST_F(CarWash, ARepaintFollowsThePickerAndReachesEvenAHalfwayTarget) {
  auto& pickerObject = engine.createObject("Picker");
  pickerObject.addComponent<at::Image>();
  auto& picker = pickerObject.addComponent<at::ColorPicker>();
  wash->colorPicker = &picker;
  wash->isColorChangerLevel = true;
  start();
  // A new pick is the target from the next frame on.
  picker.setColor(at::Color{0.1f, 0.8f, 0.2f, 1});
  frames(1);
  EXPECT_EQ(at::CarColorChanger::hexRgb(wash->color), at::CarColorChanger::hexRgb(picker.color()));
  hits(200);
  const at::Color partWay = carPaint().color();
  EXPECT_GT(partWay.g, 0.1f);
  EXPECT_LT(partWay.g, 0.8f);

  // A grey of exactly 0.5 is 128 at 8 bits; blending up from below only
  // ever nears it, so the last half step must snap or the car never matches.
  picker.setColor(at::Color{0.5f, 0.5f, 0.5f, 1});
  frames(1);
  EXPECT_EQ(at::CarColorChanger::hexRgb(wash->color), "808080");
  EXPECT_GT(hitsUntilHandOver(60000), 0);
  EXPECT_EQ(at::CarColorChanger::hexRgb(carPaint().color()), "808080");
  EXPECT_TRUE(paint->once);  // a repaint keeps the car in play

  // Without a controller in the scene the car gets a plain wash.
  engine.destroyImmediate(&wash->gameObject());
  switcher->carCounter = 0;
  paint->callOneTime = true;
  carPaint().setFloat("_Ratio", 0.0005f);
  hits(1);
  EXPECT_EQ(switcher->carCounter, 0);
  hits(1);
  EXPECT_EQ(switcher->carCounter, 1);
  EXPECT_EQ(at::CarColorChanger::hexRgb(carPaint().color()), "808080");
}

TEST_F(CarWash, ThePaintIsTheCarsOwnOrTheSharedOneKeptFromTheLastLevel) {
  start();
  // By default the body gets its own copy: the shared paint is untouched.
  paint->onTriggerStay(volume("MudPit", "Mud"));
  EXPECT_TRUE(paint->_meshRenderer->isInstance());
  EXPECT_EQ(at::MaterialLibrary::of(engine).get("Car1Paint")->getFloat("_Ratio"), 0);

  // With loadColorFromPreviousLevel the shared paint is changed, and starts dull.
  at::MaterialRef kept = at::MaterialLibrary::of(engine).get("KeptPaint");
  kept->setFloat("_RimPower", 0.5f);
  auto& other = engine.createObject("Kept");
  auto& changer = other.addComponent<at::CarColorChanger>();
  changer.loadColorFromPreviousLevel = true;
  changer._meshRenderer = kept;
  frames(1);
  EXPECT_EQ(kept->getFloat("_RimPower"), 8);
  EXPECT_EQ(changer._meshRenderer, kept);

  // Entering "stopInTruck" runs the completion event, when it is asked for.
  int completions = 0;
  paint->_EventOnComplete.addListener([&] { ++completions; });
  auto& stop = engine.createObject("stopInTruck").addComponent<at::BoxCollider>();
  stop.isTrigger = true;
  paint->onTriggerEnter(stop);
  EXPECT_EQ(completions, 0);
  paint->callAnEventOnComplete = true;
  paint->onTriggerEnter(stop);
  paint->onTriggerEnter(volume("elsewhere", "Untagged"));
  EXPECT_EQ(completions, 1);
}

TEST_F(CarWash, TheJetsStartOffAndSwingOnlyWhileTheySpray) {
  int on = 0, off = 0;
  jets->onSprayOn.addListener([&] { ++on; });
  jets->onSprayOff.addListener([&] { ++off; });
  swing->gameObject().transform().setLocalPosition(at::Vec3(2, 0, 5));
  swing->z = 1;
  swing->delta = 1.5f;
  swing->speed = 2;
  start();
  ASSERT_EQ(jets->waterspays.size(), 1u);
  EXPECT_FALSE(jet->isPlaying());

  jets->SparyControlMehtond(true);
  EXPECT_TRUE(jet->isPlaying());
  seconds(0.5);
  const double t = engine.time().time;
  at::Vec3 p = swing->transform().localPosition();
  EXPECT_NEAR(p.z, 5 + std::sin(t * 2) * 1.5, 0.02);
  EXPECT_EQ(p.x, 2);
  EXPECT_NEAR(swing->sinValue, std::sin(t * 2), 0.02);

  // Off: the jets stop, the rig goes back to its place and stays there.
  jets->SparyControlMehtond(false);
  jets->SparyControlMehtond(false);  // water still hitting a finished car asks again
  EXPECT_FALSE(jet->isEmitting());
  EXPECT_FALSE(swing->enabled());
  seconds(0.3);
  EXPECT_EQ(swing->transform().localPosition(), at::Vec3(2, 0, 5));
  // On again for the next car: it swings from the same place.
  jets->SparyControlMehtond(true);
  EXPECT_TRUE(swing->enabled());
  EXPECT_EQ(swing->startPos, at::Vec3(2, 0, 5));
  EXPECT_EQ(on, 2);
  EXPECT_EQ(off, 1);
}

TEST_F(CarWash, TheBayHoldsTheCarWhileItsBarFillsThenParksIt) {
  auto& bayObject = engine.createObject("Bay");
  bayObject.transform().setPosition(at::Vec3(0, 0.45f, 10));
  auto& bar = engine.createObject("Bar").addComponent<at::Image>();
  bar.gameObject().setActive(false);
  bar.setFillAmount(0);
  auto& bay = bayObject.addComponent<at::ParkInCarWashTruck>();
  bay.CarParking = &bar;
  int parked = 0;
  bay.onCompleteEvent.addListener([&] { ++parked; });
  auto& vc = car->addComponent<at::VehicleController>();
  start();
  at::Collider& carCollider = *car->getComponent<at::BoxCollider>();

  // Something else in the bay does nothing.
  auto& crate = engine.createObject("Crate");
  crate.addComponent<at::Rigidbody>();
  bay.onTriggerEnter(crate.addComponent<at::BoxCollider>());
  frames(3);
  EXPECT_EQ(bar.fillAmount(), 0);

  // The car drives in: held at the bay, standing, while the bar fills.
  car->transform().setPosition(at::Vec3(0.3f, 0.5f, 8));
  car->getComponent<at::Rigidbody>()->setVelocity(at::Vec3(0, 0, 3));
  bay.onTriggerEnter(carCollider);
  frames(5);
  EXPECT_NEAR(bar.fillAmount(), 0.25f, 1e-4f);
  EXPECT_TRUE(bar.gameObject().activeSelf());
  const at::Vec3 held = car->transform().position();
  EXPECT_NEAR(held.x, 0, 1e-4f);
  EXPECT_NEAR(held.y, 0.45f, 1e-4f);
  EXPECT_NEAR(held.z, 10, 1e-4f);
  EXPECT_EQ(car->getComponent<at::Rigidbody>()->velocity(), at::Vec3(0.0f));
  // It leaves: the filling stops where it was.
  bay.onTriggerExit(carCollider);
  frames(5);
  EXPECT_NEAR(bar.fillAmount(), 0.25f, 1e-4f);
  EXPECT_EQ(parked, 0);
  // Back in: 15 more frames fill the bar (20 in all), then the car is parked.
  bay.onTriggerEnter(carCollider);
  frames(15);
  EXPECT_GE(bar.fillAmount(), 0.999f);
  EXPECT_EQ(parked, 0);
  EXPECT_TRUE(testsupport::runUntil(
      engine, [&] { return parked > 0; }, 3 * testsupport::kFrame));
  EXPECT_FALSE(bar.gameObject().activeSelf());
  EXPECT_EQ(bar.fillAmount(), 0);
  EXPECT_FALSE(vc.enabled());
  EXPECT_FALSE(bay.carEntered);
  frames(5);
  EXPECT_EQ(parked, 1);
}

TEST_F(CarWash, RealWaterHitsOnlyTheCarsItIsAimedAt) {
  // The jet 2 m behind the car, spraying forward at it.
  jet->collision = true;
  jet->collidesWith = 1 << 9;  // vehicles
  jet->emissionRate = 120;
  jet->startSpeed = 9;
  jet->startLifetime = 0.5f;
  jet->coneAngle = 5;
  jet->gameObject().transform().setPosition(at::Vec3(0, 0.3f, -4.2f));
  car->transform().setPosition(at::Vec3(0, 0.3f, 0));
  // A wall (on the "Default" layer) to turn the jet at later.
  auto& wall = engine.createObject("Wall");
  wall.transform().setPosition(at::Vec3(10, 0.3f, 0));
  wall.addComponent<at::BoxCollider>().size = at::Vec3(2, 2, 2);
  start();
  carPaint().setFloat("_Ratio", 1.5f);
  auto& progressObject = engine.createObject("Progress");
  auto& mudBar = engine.createObject("MudBar", &progressObject).addComponent<at::Image>();
  progressObject.addComponent<at::WashProgress>().mudBar = &mudBar;
  at::GameControllerNEW::playerRef = car;
  jets->SparyControlMehtond(true);
  seconds(1);
  const long hit = jet->collisionCount();
  EXPECT_GT(hit, 60);
  EXPECT_NEAR(ratio(), 1.5f - static_cast<float>(hit) * 0.00091f, 0.002f);
  EXPECT_NEAR(mudBar.fillAmount(), ratio() / 1.5f, 0.01f);

  // Turned at the wall (the "Default" layer): the water passes through.
  jet->gameObject().transform().setPosition(at::Vec3(10, 0.3f, -4.2f));
  seconds(0.6);
  const long before = jet->collisionCount();
  seconds(1);
  EXPECT_EQ(jet->collisionCount(), before);
  at::GameControllerNEW::playerRef = nullptr;
}

}  // namespace
