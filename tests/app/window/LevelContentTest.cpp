// The career's level table as a player meets it: every opening lasts until
// its instruction has been typed and read.
#include <gtest/gtest.h>

#include "app/App.h"
#include "core/GameControllerNEW.h"
#include "transport/CarTransportController.h"

namespace at {
namespace {

constexpr double kTypeInterval = 0.07;  // seconds per letter of the typewriter
constexpr double kReadingTime = 3.0;    // at least this long to read it once typed

std::size_t letters(const std::string& s) {
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

TEST(LevelContent, EveryOpeningLastsUntilItsInstructionIsRead) {
  AppOptions o;
  o.headless = true;
  o.scene = 1;
  App app(o, "/proc/self/exe");
  ASSERT_TRUE(app.launch());
  auto* missions = app.engine().findObjectOfType<CarTransportController>(true);
  auto* level = app.engine().findObjectOfType<GameControllerNEW>(true);
  ASSERT_NE(missions, nullptr);
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(missions->missions.empty());
  for (const auto& m : missions->missions) {
    SCOPED_TRACE("level " + std::to_string(m.level));
    ASSERT_FALSE(m.Instructions.empty());
    const double opening = m.openingTime > 0 ? m.openingTime : level->_skipTimer;
    const double typed = kTypeInterval * static_cast<double>(letters(m.Instructions.front()));
    EXPECT_GE(opening, typed + kReadingTime) << m.Instructions.front();
  }
}

}  // namespace
}  // namespace at
