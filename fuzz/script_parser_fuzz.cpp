// Feeds arbitrary text to the scenario script parser, line by line, and
// checks what must hold for any input: no crash, every refusal says why,
// targets that parse have usable readings, and comparing a value with itself
// agrees with itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/scenario/Script.h"

using namespace at::scenario;

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

const std::string kValue = "/Named\\ Thing.position";

void checkLine(std::string_view raw) {
  std::string line = stripComment(raw);
  std::string error;
  if (!substituteVariables(
          line, [](std::string_view) { return &kValue; }, error)) {
    require(!error.empty());
    return;
  }
  error.clear();
  auto command = parseCommand(line, error);
  require(command || !error.empty());

  for (const Word& w : splitWords(line)) {
    require(w.begin < w.end && w.end <= line.size());
    require(line.compare(w.begin, w.end - w.begin, w.text) == 0);
    std::string targetError;
    if (auto t = parseTarget(w.text, targetError)) {
      if (t->kind == TargetExpr::Kind::Path) {
        require(!t->readings.empty());
        for (auto& r : t->readings) require(r.objectPath.size() >= 2 && r.objectPath.front() == '/');
      }
    } else {
      require(!targetError.empty());
    }
  }

  std::string compareError;
  auto same = compareValues(line, CompareOp::Eq, line, compareError);
  require(same && *same);
  auto differ = compareValues(line, CompareOp::Ne, line, compareError);
  require(differ && !*differ);
  auto contained = compareValues(line, CompareOp::Contains, line, compareError);
  require(contained && *contained);
  for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}, std::pair{'{', '}'}})
    splitBracketed(line, open, close);
  parseInteger(line);
  parseFloat(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    checkLine(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
