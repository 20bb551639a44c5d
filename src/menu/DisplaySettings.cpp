/*
 * Changes the display settings and shows them as labels. Each change goes to the device, then to
 * the saved settings, and ends in refresh, which reads the device back into the labels and the
 * shown fields. update compares those fields with the device on each frame, so changes made
 * elsewhere reach the labels too.
 */
#include "menu/DisplaySettings.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/misc/Device.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "shared/SavedKeys.h"

namespace at {

AT_REGISTER(DisplaySettings)

namespace {
const char* const kQualities[] = {"STANDARD", "SMOOTH", "FAST"};
constexpr int kQualityCount = static_cast<int>(std::size(kQualities));
}  // namespace

void DisplaySettings::describe(Type<DisplaySettings>& t) {
  t.field("fullscreenText", &DisplaySettings::fullscreenText)
      .field("windowText", &DisplaySettings::windowText)
      .field("qualityText", &DisplaySettings::qualityText)
      .op("toggleFullscreen", &DisplaySettings::toggleFullscreen)
      .op("changeWindowSize", &DisplaySettings::changeWindowSize)
      .op("changeQuality", &DisplaySettings::changeQuality)
      .op("refresh", &DisplaySettings::refresh);
}

const char* DisplaySettings::qualityName(int level) {
  // Clamped so that a level outside the table still has a name: -1 gives STANDARD and 7 gives
  // FAST.
  return kQualities[std::clamp(level, 0, kQualityCount - 1)];
}

void DisplaySettings::toggleFullscreen() {
  Device& d = Device::current();
  d.setFullscreen(!d.fullscreen());
  // Saves what the device reports after the call, not the value asked for.
  engine().prefs().setInt(keys::fullscreen, d.fullscreen() ? 1 : 0);
  refresh();
}

void DisplaySettings::changeWindowSize(int step) {
  Device& d = Device::current();
  const auto& sizes = d.windowSizes();
  if (sizes.empty()) return;
  // From the size shown now, or the largest one under it.
  const Device::WindowSize now = d.windowSize();
  // Index 0 stands when no size fits under the current width. The last match wins, so the list has
  // to run from narrow to wide.
  int at = 0;
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i)
    if (sizes[static_cast<std::size_t>(i)].width <= now.width) at = i;
  const int n = static_cast<int>(sizes.size());
  // In C++ the remainder of a negative number is not positive, hence the added n: with 4 sizes, at
  // 0 and step -1 give -1, then 3, the last size.
  const int next = ((at + step) % n + n) % n;
  const Device::WindowSize chosen = sizes[static_cast<std::size_t>(next)];
  d.setWindowSize(chosen);
  engine().prefs().setString(keys::windowSize, Device::windowSizeText(chosen));
  refresh();
}

void DisplaySettings::changeQuality(int step) {
  Device& d = Device::current();
  const int level = ((d.qualityLevel() + step) % kQualityCount + kQualityCount) % kQualityCount;
  d.setQualityLevel(level);
  engine().prefs().setInt(keys::graphics, level);
  refresh();
}

void DisplaySettings::refresh() {
  const Device& d = Device::current();
  // Recorded even when a label is missing; otherwise update would see a difference on each frame.
  shownFullscreen_ = d.fullscreen();
  shownSize_ = d.windowSize();
  shownQuality_ = d.qualityLevel();
  if (Text* t = fullscreenText.get())
    t->setText(std::string("FULLSCREEN: ") + (shownFullscreen_ ? "ON" : "OFF"));
  if (Text* t = windowText.get())
    t->setText("WINDOW: " + std::to_string(shownSize_.width) + " × " + std::to_string(shownSize_.height));
  if (Text* t = qualityText.get()) t->setText(std::string("QUALITY: ") + qualityName(shownQuality_));
}

void DisplaySettings::update() {
  // F11, or a window edge dragged, while the screen is open.
  const Device& d = Device::current();
  if (d.fullscreen() != shownFullscreen_ || !(d.windowSize() == shownSize_) ||
      d.qualityLevel() != shownQuality_)
    refresh();
}

}  // namespace at
