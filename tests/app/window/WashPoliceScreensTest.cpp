// The car wash and the police levels as the player sees them: the paint of
// the car in the bay shows its mud, its new colour and its polish; the metal
// detector's red alarm and the police car's flashing siren show on screen.
#include "ScreenFixture.h"
#include "platform/camera/Camera.h"
#include "platform/looks/Renderer.h"

namespace at::screens {
namespace {

class WashPoliceScreens : public ScreenTest {
 protected:
  // Where a box in an object's space lies on the picture, shrunk by a fifth
  // on each side (away from the edges and outlines).
  Box projected(const std::string& path, Vec3 lo, Vec3 hi) {
    GameObject* obj = engine().findObject(path);
    const Camera* cam = Camera::main();
    EXPECT_TRUE(obj && cam) << path;
    if (!obj || !cam) return {};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
      const Vec3 local{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
      const Vec3 v = cam->worldToViewportPoint(obj->transform().transformPoint(local));
      const float x = v.x * static_cast<float>(size_.x), y = (1.0f - v.y) * static_cast<float>(size_.y);
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const float dx = (x1 - x0) / 5, dy = (y1 - y0) / 5;
    return {static_cast<int>(x0 + dx), static_cast<int>(y0 + dy), static_cast<int>(x1 - dx),
            static_cast<int>(y1 - dy)};
  }
  // The mean colour of the boot lid of a wash car (its body's top behind the cabin).
  Rgb boot(const Picture& p, const std::string& car) {
    const Box b = projected(car, Vec3(-0.6f, 1.15f, -2.0f), Vec3(0.6f, 1.16f, -1.35f));
    EXPECT_GT(b.x1 - b.x0, 10);
    EXPECT_GT(b.y1 - b.y0, 4);
    return p.mean(b.x0, b.y0, b.x1, b.y1);
  }
};

TEST_F(WashPoliceScreens, TheCarsPaintShowsMudThenItsNewColourThenItsPolish) {
  start(1280, 720);
  play(R"(launch
load CarWash2
frames 2
call GameControllerNEW.SkipPressed
advance 3.5
)");
  const Rgb clean = boot(shot(), "/Car1");
  play(R"(input throttle 0.45
until active /WashHUD/SprayPanel == true within 25
input throttle 0
key down 4
frames 1
key up 4
advance 1.5
)");
  const Rgb muddy = boot(shot(), "/Car1");
  // Washed and painted blue, not yet polished: the jets stopped for the picture.
  play(R"(click /WashHUD/SprayPanel/Spray
advance 6
)");
  shot();  // the spray at work (a picture for the README)
  play(R"(until fill /WashHUD/Progress/Paint/Bar > 0.995 within 30
expect get /Car1/Body:Renderer.material.floats._RimPower >= 7.9
call /WashTruck/Jets:controlSpay.SparyControlMehtond false
advance 0.6
)");
  const Rgb painted = boot(shot(), "/Car1");
  play(R"(call /WashTruck/Jets:controlSpay.SparyControlMehtond true
until get /Car1/Body:Renderer.material.floats._RimPower < 1 within 15
call /WashTruck/Jets:controlSpay.SparyControlMehtond false
advance 0.6
)");
  const Rgb polished = boot(shot(), "/Car1");

  // Red paint; mud over it (much less red, brown); blue paint; the same blue
  // with a shine over it.
  EXPECT_GT(clean.r, clean.g + 0.15f) << clean.r << " " << clean.g << " " << clean.b;
  EXPECT_LT(muddy.r - muddy.g, (clean.r - clean.g) / 2) << muddy.r << " " << muddy.g << " " << muddy.b;
  EXPECT_GT(muddy.r, muddy.b);
  EXPECT_GT(painted.b, painted.r + 0.15f) << painted.r << " " << painted.g << " " << painted.b;
  EXPECT_GT(polished.b, polished.r + 0.1f);
  EXPECT_GT(polished.brightness(), painted.brightness() + 0.05f)
      << painted.brightness() << " -> " << polished.brightness();
}

TEST_F(WashPoliceScreens, TheGateRingsRedAndTheSirenFlashesOnThePoliceCar) {
  start(1280, 720);
  play(R"(prefs set-int PoliceSiren 1
launch
load Police1
frames 2
call GameControllerNEW.SkipPressed
until active /Detector/Head/RedFront == true within 30
advance 0.3
)");
  Picture alarm = shot();
  const Box lamp = projected("/Detector/Head/RedBack", Vec3(-0.07f), Vec3(0.07f));
  auto red = [](Rgb c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; };
  auto blue = [](Rgb c) { return c.b > 0.6f && c.r < 0.4f; };
  EXPECT_GT(alarm.count(lamp.x0 - 3, lamp.y0 - 3, lamp.x1 + 3, lamp.y1 + 3, red), 0);

  // The light bar on the roof: red one quarter second, blue the next.
  const Box bar = projected("/PlayerCar/LightBar", Vec3(-0.6f, 0.07f, -0.13f), Vec3(0.6f, 0.21f, 0.13f));
  int reds = 0, blues = 0;
  for (int i = 0; i < 4; ++i) {
    play("advance 0.125\n");
    Picture p = shot();
    reds += p.count(bar.x0, bar.y0, bar.x1, bar.y1, red) > 0 ? 1 : 0;
    blues += p.count(bar.x0, bar.y0, bar.x1, bar.y1, blue) > 0 ? 1 : 0;
  }
  EXPECT_GE(reds, 1);
  EXPECT_GE(blues, 1);

  // After the criminal, close by: the ATTACK button on screen.
  play(R"(until active /CriminalToRun == true within 7
advance 2
place /PlayerCar at 3 0.05 352 0
until active /PoliceHUD/Attack == true within 6
advance 0.5
)");
  Picture attack = shot();
  const Box button = boxOf("/PoliceHUD/Attack");
  auto buttonRed = [](Rgb c) { return c.r > 0.25f && c.g < 0.12f; };
  EXPECT_GT(attack.count(button.x0, button.y0, button.x1, button.y1, buttonRed), 500);
}

}  // namespace
}  // namespace at::screens
