// The consent form on a first start, as the player sees it: over the
// welcome, its two answers with their key caps, gone once answered.
#include "ScreenFixture.h"

namespace at::screens {
namespace {

class ConsentScreen : public ScreenTest {};

bool whiteish(Rgb c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.75f; }

TEST_F(ConsentScreen, FormAsksOverTheWelcomeAndGoesWhenAnswered) {
  start(1280, 720);
  play(R"(device consent on
launch
until exists /LocalAds/ConsentForm == true within 3
frames 2
)");
  const Picture asked = shot();
  const Box panel = boxOf("/LocalAds/ConsentForm/Panel");
  EXPECT_GT(panel.x1 - panel.x0, 400);
  EXPECT_GT(asked.mean(panel.x0 + 10, panel.y0 + 10, panel.x1 - 10, panel.y0 + 30).brightness(), 0.85f);
  // The welcome outside the panel is dimmed under the form.
  EXPECT_LT(asked.mean(0, 0, panel.x0 - 1, 720).brightness(), 0.35f);
  for (const char* answer : {"Consent", "DoNotConsent"}) {
    SCOPED_TRACE(answer);
    const Box b = boxOf(std::string("/LocalAds/ConsentForm/Panel/") + answer);
    EXPECT_GE(b.x0, panel.x0);
    EXPECT_LE(b.x1, panel.x1);
    const Box cap = boxOf(std::string("/LocalAds/ConsentForm/Panel/") + answer + "/KeyHint");
    EXPECT_GT(asked.count(cap.x0, cap.y0, cap.x1, cap.y1, whiteish), 10);
  }
  play("key down n\nframes 1\nkey up n\nframes 2\nexpect exists /LocalAds/ConsentForm == false\n");
  const Picture answered = shot();
  EXPECT_LT(answered.mean(panel.x0 + 10, panel.y0 + 10, panel.x1 - 10, panel.y0 + 30).brightness(), 0.85f);
}

}  // namespace
}  // namespace at::screens
