/*
 * Registers the test components' fields and operations under string names, and creates, fills and
 * deletes a temporary content directory that lives as long as its TempContent object.
 */
#include "Fixtures.h"

#include <random>

namespace enginetest {

AT_REGISTER(Recorder)
void Recorder::describe(at::Type<Recorder>& t) { t.field("label", &Recorder::label).op("tick", &Recorder::tick); }

AT_REGISTER(Counter)
void Counter::describe(at::Type<Counter>& t) {
  t.field("count", &Counter::count)
      .field("amount", &Counter::amount)
      .field("text", &Counter::text)
      .field("other", &Counter::other)
      .field("peer", &Counter::peer)
      .field("numbers", &Counter::numbers)
      .op("Bump", &Counter::Bump)
      .op("Add", &Counter::Add)
      .op("Say", &Counter::Say)
      .op("IsBig", &Counter::IsBig)
      .op("Fail", &Counter::Fail)
      .op("Rearm", &Counter::Rearm)
      .op("Steps", &Counter::Steps);
}

AT_REGISTER(LoudCounter)
void LoudCounter::describe(at::Type<LoudCounter>& t) { t.field("volume", &LoudCounter::volume); }

TempContent::TempContent() {
  std::random_device rd;
  // The random number keeps test runs from sharing a directory.
  dir_ = std::filesystem::temp_directory_path() / ("at-content-" + std::to_string(rd()));
  std::filesystem::create_directories(dir_ / "scenes");
  std::filesystem::create_directories(dir_ / "templates");
}

TempContent::~TempContent() {
  // Given an error_code, remove_all reports a failure there instead of throwing from the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void TempContent::write(const std::string& relative, const std::string& text) const {
  auto path = dir_ / relative;
  std::filesystem::create_directories(path.parent_path());
  // The unnamed stream closes at the end of this statement, so the file can be read once write
  // returns.
  std::ofstream(path) << text;
}

}  // namespace enginetest
