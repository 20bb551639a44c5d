/*
 * Turns one line of scenario text into a Command, working on text alone and never touching the
 * game. parseCommand cuts the line into words, branches on the first one and fills the Command
 * through small shared readers for targets, numbers and queries. Backslash escapes stay in the
 * words until a name, key or path is finally read, because the word offsets must keep matching the
 * raw line. Each parser reports failure through its empty or false result plus a message in the
 * caller's error string. A target that begins with an object path may be read in several ways, and
 * all of them are kept for later resolution.
 */
#include "app/scenario/Script.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace at::scenario {

namespace {

// Plain ASCII comparisons with no locale involved. Bytes above 127, as in UTF-8 names, count as
// neither space nor identifier characters, so they can appear in object paths but not in type,
// field or variable names.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

std::vector<Word> splitWords(std::string_view line) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    if (i >= line.size()) break;
    Word w;
    w.begin = i;
    while (i < line.size() && !isSpace(line[i])) {
      // Steps over the backslash here and the escaped character below, so an escaped space does
      // not end the word. A backslash that closes the line has no partner and counts as an
      // ordinary character.
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      ++i;
    }
    w.end = i;
    w.text = std::string(line.substr(w.begin, w.end - w.begin));
    out.push_back(std::move(w));
  }
  return out;
}

// Drops each backslash and keeps the character after it, so `\\` becomes one backslash. A lone
// backslash at the end stays. It must run once per text, since a second pass would eat backslashes
// that the first one produced.
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Cuts the line at a "#" that starts it or follows white space. The "#" in `Car#2` has a letter
// before it, so it survives as an instance number.
std::string stripComment(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size()) {
      if (line[i + 1] == '#') {
        out += '#';
      } else {
        // Other escapes are copied as a pair, because splitWords and the path reader still need
        // the backslash. Taking both characters at once also keeps the second one from being read
        // as the start of another escape.
        out += c;
        out += line[i + 1];
      }
      ++i;
      continue;
    }
    if (c == '#' && (i == 0 || isSpace(line[i - 1]))) break;
    out += c;
  }
  return std::string(trim(out));
}

// An ASCII letter or underscore first, then letters, digits or underscores. The empty string is
// not an identifier.
bool isIdentifier(std::string_view s) {
  if (s.empty() || !isIdentStart(s.front())) return false;
  for (char c : s)
    if (!isIdentChar(c)) return false;
  return true;
}

// Replaces each `$name` with the text that `lookup` returns, where a null pointer means the name
// is unknown. The result is built apart from `line`, so on failure `line` is unchanged and only
// `error` is set.
bool substituteVariables(std::string& line, const std::function<const std::string*(std::string_view)>& lookup,
                         std::string& error) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '$') {
      out += '$';
      ++i;
      continue;
    }
    // A "$" that no letter or underscore follows is ordinary text, so `$5` stays as written.
    if (c == '$' && i + 1 < line.size() && isIdentStart(line[i + 1])) {
      size_t j = i + 1;
      while (j < line.size() && isIdentChar(line[j])) ++j;
      // The name runs as far as identifier characters go: `$n.x` looks up "n" and keeps ".x",
      // while `$n2` looks up "n2" and never "n".
      std::string_view name(line.data() + i + 1, j - i - 1);
      const std::string* value = lookup(name);
      if (!value) {
        error = "unknown variable \"$" + std::string(name) + "\"";
        return false;
      }
      // The value goes in as it is and is not scanned again, so a "$" inside it starts no further
      // substitution. Spaces and backslashes in it get no escaping either and look like typed text
      // to whatever splits the line later.
      out += *value;
      // Stops on the last character of the name, because the loop's own increment moves past it.
      i = j - 1;
      continue;
    }
    out += c;
  }
  line = std::move(out);
  return true;
}

// Writes steps back in the notation that parseSteps reads. Indices come out as plain numbers, so
// "[01]" returns as "[1]".
std::string describeSteps(const std::vector<Step>& steps) {
  std::string s;
  for (auto& st : steps) {
    switch (st.kind) {
      case Step::Kind::Field:
        s += "." + st.name;
        break;
      case Step::Kind::Index:
        s += "[" + std::to_string(st.index) + "]";
        break;
      case Step::Kind::Component:
        s += ":" + st.name;
        break;
    }
  }
  return s;
}

// Reads a chain such as `.wheels[2]:Body` into a Field, an Index, a Component step and so on.
// Empty text is valid and gives no steps, which is how a bare target is read. One bad step rejects
// the whole chain.
std::optional<std::vector<Step>> parseSteps(std::string_view text, std::string& error) {
  std::vector<Step> steps;
  size_t i = 0;
  // Returns the position after an identifier starting at `from`, or `from` itself when none starts
  // there. Callers detect a missing name by that equality.
  auto ident = [&](size_t from) {
    size_t j = from;
    if (j < text.size() && isIdentStart(text[j]))
      while (j < text.size() && isIdentChar(text[j])) ++j;
    return j;
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '.' || c == ':') {
      size_t j = ident(i + 1);
      if (j == i + 1) {
        error = std::string("expected a ") + (c == '.' ? "field" : "component type") + " name after \"" + c +
                "\" in " + quoted(text);
        return std::nullopt;
      }
      Step s;
      s.kind = c == '.' ? Step::Kind::Field : Step::Kind::Component;
      s.name = std::string(text.substr(i + 1, j - i - 1));
      steps.push_back(std::move(s));
      i = j;
    } else if (c == '[') {
      size_t j = i + 1;
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
      if (j == i + 1 || j >= text.size() || text[j] != ']') {
        error = "expected an index such as [0] in " + quoted(text);
        return std::nullopt;
      }
      Step s;
      s.kind = Step::Kind::Index;
      // The brackets are known to hold digits only, so the conversion can fail only when the
      // number does not fit the index type.
      auto r = std::from_chars(text.data() + i + 1, text.data() + j, s.index);
      if (r.ec != std::errc()) {
        error = "index " + std::string(text.substr(i + 1, j - i - 1)) + " is too large in " + quoted(text);
        return std::nullopt;
      }
      steps.push_back(std::move(s));
      i = j + 1;
    } else {
      error = "unexpected \"" + std::string(1, c) + "\" in field path " + quoted(text);
      return std::nullopt;
    }
  }
  return steps;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of a sibling index "[k]" starting at `i` (one past "]"), or 0
// when there is none there: digits in brackets, then the end of the name.
size_t siblingIndexEnd(std::string_view text, size_t i) {
  if (i >= text.size() || text[i] != '[') return 0;
  size_t j = i + 1;
  while (j < text.size() && isDigit(text[j])) ++j;
  if (j == i + 1 || j >= text.size() || text[j] != ']') return 0;
  ++j;
  // What follows the bracket decides whether it is a sibling index. In "/Car[1].speed" the "."
  // allows it, but in "/Car[1]x" the bracket is an ordinary part of the name.
  if (j < text.size() && text[j] != '/' && text[j] != '.' && text[j] != ':' && text[j] != '[') return 0;
  return j;
}

// "/A/B[1]" as written (escapes kept) -> its segments; nothing when a name
// is empty.
std::optional<std::vector<PathSegment>> objectPathSegments(std::string_view raw) {
  if (raw.size() < 2 || raw.front() != '/') return std::nullopt;
  std::vector<PathSegment> out;
  PathSegment seg;
  bool named = false;
  // Finishes the current segment and refuses one without a name, which makes "//A" and "/A/"
  // invalid. `seg` is reset after the move because a moved-from segment must not leak its name or
  // index into the next one.
  auto close = [&]() {
    if (!named) return false;
    out.push_back(std::move(seg));
    seg = {};
    named = false;
    return true;
  };
  for (size_t i = 1; i < raw.size(); ++i) {
    char c = raw[i];
    // An escaped character always joins the name, so `\/` puts a slash inside a name and `\[`
    // keeps a bracket from starting an index.
    if (c == '\\' && i + 1 < raw.size()) {
      seg.name += raw[++i];
      named = true;
      continue;
    }
    if (c == '/') {
      if (!close()) return std::nullopt;
      continue;
    }
    // A bracket needs a name before it and must close the segment to become its index. In
    // "/A[0][1]" the first pair is followed by "[" and stays in the name, giving the name "A[0]"
    // with index 1.
    if (size_t end = named ? siblingIndexEnd(raw, i) : 0; end && (end == raw.size() || raw[end] == '/')) {
      size_t index = 0;
      auto r = std::from_chars(raw.data() + i + 1, raw.data() + end - 1, index);
      // When the number overflows, the code falls through and the bracket characters become part
      // of the name instead of an error.
      if (r.ec == std::errc()) {
        seg.index = index;
        i = end - 1;
        continue;
      }
    }
    seg.name += c;
    named = true;
  }
  if (!close()) return std::nullopt;
  return out;
}

// The readable form of a path for messages ("/Trailer/Car[1]", unescaped).
std::string describePath(const std::vector<PathSegment>& path) {
  std::string out;
  for (auto& s : path) {
    out += "/" + s.name;
    if (s.index) out += "[" + std::to_string(s.index) + "]";
  }
  return out;
}

}  // namespace

// Reads a target in one of three forms: an object path starting with "/", the word Time, or a
// component type with an optional "#N". Field steps may follow each of them. Type and Time targets
// have one reading, held in `steps`, while path targets fill `readings`.
std::optional<TargetExpr> parseTarget(std::string_view text, std::string& error) {
  TargetExpr t;
  t.text = std::string(text);
  if (text.empty()) {
    error = "missing target";
    return std::nullopt;
  }
  if (text.front() == '/') {
    t.kind = TargetExpr::Kind::Path;
    // Every place where the field path could start. A sibling index "[k]"
    // belongs to the name before it, never to the field path.
    std::vector<size_t> splits;
    // Names may contain dots, colons and brackets, so the text alone cannot tell where the object
    // path ends. This loop only collects candidates, skipping escaped characters, which can never
    // start a field path.
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\\' && i + 1 < text.size()) {
        ++i;
        continue;
      }
      if (size_t end = siblingIndexEnd(text, i)) {
        // Continues after the bracket. In "/Car[1].speed" the index ends at 7, so the next
        // character looked at is the "." at 7, the only split. An index behind a field, as in
        // "/A.list[0]", is skipped too but still reaches parseSteps through the split at the ".".
        i = end - 1;
        continue;
      }
      if (c == '.' || c == ':' || c == '[') splits.push_back(i);
    }
    // Builds the reading whose object path is the text before `at`. It gives nothing when that
    // part has an empty segment, and it leaves the steps for the caller to fill.
    auto reading = [&](size_t at) -> std::optional<PathReading> {
      auto segments = objectPathSegments(text.substr(0, at));
      if (!segments) return std::nullopt;
      PathReading r;
      r.objectPath = describePath(*segments);
      r.segments = std::move(*segments);
      return r;
    };
    // Readings are ordered from the longest object path to the shortest, and this order must be
    // kept for whoever tries them in turn. "/A/B.c.d" gives the object "/A/B.c.d" without steps,
    // then "/A/B.c" with ".d", then "/A/B" with ".c.d".
    if (auto whole = reading(text.size())) t.readings.push_back(std::move(*whole));
    std::string firstError;
    for (auto it = splits.rbegin(); it != splits.rend(); ++it) {
      auto r = reading(*it);
      if (!r) continue;
      std::string stepError;
      auto steps = parseSteps(text.substr(*it), stepError);
      if (!steps) {
        // A failed split is no error by itself, since another reading may hold. The message from
        // the rightmost failing split is kept for the case where none does: "/A.b//c" has an empty
        // segment as a whole, and its split at the "." fails on the "/".
        if (firstError.empty()) firstError = stepError;
        continue;
      }
      r->steps = std::move(*steps);
      t.readings.push_back(std::move(*r));
    }
    if (t.readings.empty()) {
      error = "bad object path " + quoted(text) + (firstError.empty() ? "" : ": " + firstError);
      return std::nullopt;
    }
    return t;
  }
  size_t j = 0;
  while (j < text.size() && isIdentChar(text[j])) ++j;
  std::string_view name = text.substr(0, j);
  // Also catches an empty name, as when the target starts with a digit or a dot.
  if (!isIdentifier(name)) {
    error = "bad target " + quoted(text) + ": expected a component type, an object path or Time";
    return std::nullopt;
  }
  if (name == "Time") {
    t.kind = TargetExpr::Kind::Time;
  } else {
    t.kind = TargetExpr::Kind::Type;
    t.typeName = std::string(name);
    // The instance number belongs to types only. In "Time#1" the "#" is left for parseSteps, which
    // rejects it.
    if (j < text.size() && text[j] == '#') {
      size_t k = j + 1;
      while (k < text.size() && text[k] >= '0' && text[k] <= '9') ++k;
      size_t n = 0;
      auto r = std::from_chars(text.data() + j + 1, text.data() + k, n);
      // Covers both a "#" without digits and a number too large for size_t.
      if (k == j + 1 || r.ec != std::errc()) {
        error = "bad target " + quoted(text) + ": expected an instance number after \"#\"";
        return std::nullopt;
      }
      t.instance = n;
      j = k;
    }
  }
  std::string stepError;
  auto steps = parseSteps(text.substr(j), stepError);
  if (!steps) {
    error = "bad target " + quoted(text) + ": " + stepError;
    return std::nullopt;
  }
  t.steps = std::move(*steps);
  return t;
}

// Matches whole words only, so an operator needs white space on both sides: `>= 3` works, `>=3`
// does not. The empty result also tells the query reader that a word is not an operator.
std::optional<CompareOp> parseCompareOp(std::string_view w) {
  if (w == "==") return CompareOp::Eq;
  if (w == "!=") return CompareOp::Ne;
  if (w == "<") return CompareOp::Lt;
  if (w == "<=") return CompareOp::Le;
  if (w == ">") return CompareOp::Gt;
  if (w == ">=") return CompareOp::Ge;
  if (w == "contains") return CompareOp::Contains;
  if (w == "!contains") return CompareOp::NotContains;
  if (w == "~=") return CompareOp::Near;
  return std::nullopt;
}

// ---------------------------------------------------------------- commands

namespace {

// Parses a single line and is meant for one parse() call, because some branches shorten `words_`
// once they have used its last words. The readers share one convention: a failing one has already
// set `error_`, so its caller just returns empty.
class LineParser {
 public:
  LineParser(std::string_view line, std::string& error)
      : line_(line), words_(splitWords(line)), error_(error) {}

  // Chooses the branch by the first word. Each branch checks its own word count, so surplus words
  // are reported instead of ignored.
  std::optional<Command> parse() {
    if (words_.empty()) return fail("empty line");
    const std::string& w = words_[0].text;
    Command c;
    if (w == "prefs") return prefs(c);
    if (w == "launch") return launch(c);
    if (w == "load") return load(c);
    if (w == "advance") return advance(c);
    if (w == "frames") return frames(c);
    if (w == "call") return targetWithArgument(c, CommandKind::Call, true);
    if (w == "set") return targetWithArgument(c, CommandKind::Set, false);
    if (w == "click") return singleTarget(c, CommandKind::Click);
    if (w == "press") return singleTarget(c, CommandKind::Press);
    if (w == "release") return singleTarget(c, CommandKind::Release);
    if (w == "click-wired") return wired(c, CommandKind::ClickWired);
    if (w == "press-wired") return wired(c, CommandKind::PressWired);
    if (w == "release-wired") return wired(c, CommandKind::ReleaseWired);
    if (w == "key") return key(c);
    if (w == "tap") return noArgs(c, CommandKind::Tap);
    if (w == "input") return input(c);
    if (w == "pointer") return pointer(c);
    if (w == "scroll") return vectorCommand(c, CommandKind::Scroll, 2, 1);
    if (w == "touch") return touch(c);
    if (w == "pad") return pad(c);
    if (w == "tilt") return vectorCommand(c, CommandKind::Tilt, 3, 1);
    if (w == "screen") return screen(c);
    if (w == "release-all") return noArgs(c, CommandKind::ReleaseAll);
    if (w == "place") return place(c);
    // As a command, "log" stands alone and has its own kind. Behind "let", "expect" or "until" the
    // same word is read as a query.
    if (w == "log") return noArgs(c, CommandKind::Log);
    if (w == "let") return let(c);
    if (w == "spawn") return spawn(c);
    if (w == "device") return device(c);
    if (w == "seed") return seed(c);
    if (w == "add") return addComponent(c);
    if (w == "expect") return check(c, CommandKind::Expect);
    if (w == "until") return check(c, CommandKind::Until);
    if (w == "get" || w == "active" || w == "text" || w == "fill" || w == "scene" || w == "exists" ||
        w == "count") {
      c.kind = CommandKind::Query;
      // The command word is itself the first word of the query, so reading starts at word 0. With
      // no operator to come, a query must use up every word.
      size_t n = query(0, words_.size(), c.query, false);
      if (!n) return std::nullopt;
      if (n != words_.size()) return fail("unexpected " + quoted(words_[n].text) + " after the query");
      return c;
    }
    return fail("unknown command " + quoted(w));
  }

 private:
  std::optional<Command> fail(std::string message) {
    error_ = std::move(message);
    return std::nullopt;
  }
  // Raw text from word `i` to the end of the line, with inner spacing and escapes kept: in `set
  // A.s a  b`, rest(2) is "a  b" with both spaces. Joining the words would lose that. A missing
  // word gives an empty string.
  std::string rest(size_t i) const {
    if (i >= words_.size()) return {};
    return std::string(trim(line_.substr(words_[i].begin)));
  }
  std::string between(size_t from, size_t to) const {  // raw text of words [from, to)
    if (from >= to) return {};
    return std::string(trim(line_.substr(words_[from].begin, words_[to - 1].end - words_[from].begin)));
  }
  const std::string& word0() const { return words_[0].text; }

  std::optional<Command> noArgs(Command& c, CommandKind k) {
    if (words_.size() > 1)
      return fail(quoted(word0()) + " takes no arguments, got " + quoted(words_[1].text));
    c.kind = k;
    return c;
  }

  // Reads word `i` as a target. `out` is written only on success, and on failure the message is
  // already in `error_`.
  bool target(size_t i, TargetExpr& out) {
    if (i >= words_.size()) {
      error_ = quoted(word0()) + " needs a target";
      return false;
    }
    auto t = parseTarget(words_[i].text, error_);
    if (!t) return false;
    out = std::move(*t);
    return true;
  }

  std::optional<Command> singleTarget(Command& c, CommandKind k) {
    c.kind = k;
    if (!target(1, c.target)) return std::nullopt;
    if (words_.size() > 2) return fail("unexpected " + quoted(words_[2].text) + " after the target");
    return c;
  }

  // Shared by "call" and "set". Everything after the target is one raw argument, which is left
  // unassigned when no words follow.
  std::optional<Command> targetWithArgument(Command& c, CommandKind k, bool lastIsOperation) {
    c.kind = k;
    if (!target(1, c.target)) return std::nullopt;
    if (lastIsOperation) {
      // The last step names the operation; every reading must end with one.
      auto endsWithName = [](const std::vector<Step>& s) {
        return !s.empty() && s.back().kind == Step::Kind::Field;
      };
      if (c.target.kind == TargetExpr::Kind::Path) {
        // Drops path readings that cannot name an operation. For "/A/B.c.d" the reading without
        // steps goes, while "/A/B.c" with ".d" and "/A/B" with ".c.d" both stay.
        std::erase_if(c.target.readings, [&](const PathReading& r) { return !endsWithName(r.steps); });
        if (c.target.readings.empty())
          return fail("call needs TARGET.operation, got " + quoted(words_[1].text));
      } else if (!endsWithName(c.target.steps)) {
        return fail("call needs TARGET.operation, got " + quoted(words_[1].text));
      }
    }
    if (words_.size() > 2) c.argument = rest(2);
    return c;
  }

  std::optional<Command> prefs(Command& c) {
    if (words_.size() < 2)
      return fail(
          "\"prefs\" needs clear, set-int, set-float, set-string, get-int, get-float, get-string or has");
    const std::string& sub = words_[1].text;
    if (sub == "clear") {
      if (words_.size() > 2) return fail("\"prefs clear\" takes no arguments");
      c.kind = CommandKind::PrefsClear;
      return c;
    }
    if (sub == "set-int" || sub == "set-float" || sub == "set-string") {
      if (words_.size() < 3) return fail(quoted("prefs " + sub) + " needs a key");
      c.name = unescape(words_[2].text);
      if (sub == "set-string") {
        c.kind = CommandKind::PrefsSetString;
        // The value is the raw rest of the line, so it may contain spaces and may be empty. The
        // key above is a single word, where a space has to be escaped.
        c.argument = rest(3);
        return c;
      }
      if (words_.size() != 4) return fail(quoted("prefs " + sub) + " needs a key and one value");
      const std::string& v = words_[3].text;
      if (sub == "set-int") {
        auto n = parseInteger(v);
        // The range is checked on the wider parsed number, before anything can narrow it to 32
        // bits.
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return fail(quoted(v) + " is not an integer");
        c.kind = CommandKind::PrefsSetInt;
      } else {
        auto f = parseFloat(v);
        if (!f || !std::isfinite(*f)) return fail(quoted(v) + " is not a number");
        if (!fitsFloat(*f)) return fail(quoted(v) + " is out of range for a float");
        c.kind = CommandKind::PrefsSetFloat;
      }
      c.argument = v;
      return c;
    }
    if (sub == "get-int" || sub == "get-float" || sub == "get-string" || sub == "has") {
      c.kind = CommandKind::Query;
      // Reading forms are handed to the query reader from word 0, so `prefs has k` follows the
      // same rules as a command and inside a check.
      size_t n = query(0, words_.size(), c.query, false);
      if (!n) return std::nullopt;
      if (n != words_.size()) return fail("unexpected " + quoted(words_[n].text) + " after the query");
      return c;
    }
    return fail("unknown prefs command " + quoted(sub));
  }

  // Reads a query from words [i, end); returns the index after it (0 on
  // error). Inside a check, `beforeOp` stops an optional default at the operator.
  size_t query(size_t i, size_t end, Query& q, bool beforeOp) {
    if (i >= end) {
      error_ = quoted(word0()) + " needs a query";
      return 0;
    }
    const std::string& w = words_[i].text;
    auto needTarget = [&](QueryKind k) -> size_t {
      q.kind = k;
      if (i + 1 >= end) {
        error_ = quoted(w) + " needs a target";
        return 0;
      }
      auto t = parseTarget(words_[i + 1].text, error_);
      if (!t) return 0;
      q.target = std::move(*t);
      return i + 2;
    };
    if (w == "get") return needTarget(QueryKind::Get);
    if (w == "active") return needTarget(QueryKind::Active);
    if (w == "text") return needTarget(QueryKind::Text);
    if (w == "fill") return needTarget(QueryKind::Fill);
    if (w == "exists") return needTarget(QueryKind::Exists);
    if (w == "count") return needTarget(QueryKind::Count);
    if (w == "scene") {
      q.kind = QueryKind::Scene;
      return i + 1;
    }
    if (w == "log") {
      q.kind = QueryKind::Log;
      return i + 1;
    }
    if (w == "prefs") {
      if (i + 2 >= end) {
        error_ = "\"prefs\" query needs get-int, get-float, get-string or has and a key";
        return 0;
      }
      const std::string& sub = words_[i + 1].text;
      if (sub == "get-int")
        q.kind = QueryKind::PrefsGetInt;
      else if (sub == "get-float")
        q.kind = QueryKind::PrefsGetFloat;
      else if (sub == "get-string")
        q.kind = QueryKind::PrefsGetString;
      else if (sub == "has")
        q.kind = QueryKind::PrefsHas;
      else {
        error_ = "unknown prefs query " + quoted(sub);
        return 0;
      }
      q.key = unescape(words_[i + 2].text);
      size_t next = i + 3;
      // Only get-int takes a default. In `expect prefs get-int k == 3` the word after the key is
      // an operator, so there is none; in `expect prefs get-int k 5 == 3` the default is 5.
      // Outside a check an operator is not expected and fails as a bad integer.
      if (q.kind == QueryKind::PrefsGetInt && next < end &&
          !(beforeOp && parseCompareOp(words_[next].text))) {
        if (!parseInteger(words_[next].text)) {
          error_ = "default " + quoted(words_[next].text) + " is not an integer";
          return 0;
        }
        q.fallback = words_[next].text;
        ++next;
      }
      return next;
    }
    error_ = "unknown query " + quoted(w) + " (get, active, text, fill, exists, count, prefs, scene or log)";
    return 0;
  }

  std::optional<Command> let(Command& c) {
    c.kind = CommandKind::Let;
    if (words_.size() < 4 || words_[2].text != "=") return fail("\"let\" needs NAME = QUERY");
    if (!isIdentifier(words_[1].text))
      return fail("variable name " + quoted(words_[1].text) + " is not a plain name");
    c.name = words_[1].text;
    // The query starts after the name and "=", and must reach the end of the line.
    size_t n = query(3, words_.size(), c.query, false);
    if (!n) return std::nullopt;
    if (n != words_.size()) return fail("unexpected " + quoted(words_[n].text) + " after the query");
    return c;
  }

  std::optional<Command> check(Command& c, CommandKind k) {
    c.kind = k;
    size_t end = words_.size();
    // The time limit is taken off the end first, so the rest parses like an "expect". `until get
    // A.x >= 3 within 5` has 7 words; `end` drops to 5, the query ends at 3, and the expected text
    // is word 4, "3".
    if (k == CommandKind::Until) {
      if (end < 3 || words_[end - 2].text != "within")
        return fail("\"until\" needs QUERY OP VALUE within SECONDS");
      auto s = parseFloat(words_[end - 1].text);
      if (!s || !std::isfinite(*s) || *s < 0)
        return fail(quoted(words_[end - 1].text) + " is not a number of seconds");
      if (*s > kMaxSecondsPerCommand) return fail(tooLong(words_[end - 1].text));
      c.seconds = *s;
      end -= 2;
    }
    size_t n = query(1, end, c.query, true);
    if (!n) return std::nullopt;
    // The query used all the words that are left, so reading an operator at `n` would go past the
    // check or into its time limit.
    if (n >= end)
      return fail(quoted(word0()) +
                  " needs an operator (==, !=, <, <=, >, >=, ~=, contains) after the query");
    auto op = parseCompareOp(words_[n].text);
    if (!op) return fail("unknown operator " + quoted(words_[n].text));
    c.compare = *op;
    if (*op == CompareOp::Near) {
      // "~= VALUE within EPS": the tolerance closes the check.
      if (end < n + 4 || words_[end - 2].text != "within")
        return fail("\"~=\" needs VALUE within TOLERANCE, e.g. ~= (1, 2, 3) within 0.01");
      auto eps = parseFloat(words_[end - 1].text);
      if (!eps || !std::isfinite(*eps) || *eps < 0)
        return fail(quoted(words_[end - 1].text) + " is not a tolerance (a number, 0 or more)");
      c.tolerance = *eps;
      end -= 2;
    }
    // Raw text between the operator and `end`, so a value such as "(1, 2, 3)" keeps its spaces.
    // With nothing after the operator it is empty, which allows a comparison with an empty text.
    c.expected = between(n + 1, end);
    return c;
  }

  // spawn TEMPLATE [at X Y Z [YAW]]
  std::optional<Command> spawn(Command& c) {
    c.kind = CommandKind::Spawn;
    if (words_.size() < 2) return fail("\"spawn\" needs a template name");
    c.name = unescape(words_[1].text);
    if (words_.size() == 2) return c;
    // Six words are X Y Z, seven add the yaw. This count also protects numbers(), which does not
    // check it.
    if ((words_.size() != 6 && words_.size() != 7) || words_[2].text != "at")
      return fail("\"spawn\" needs TEMPLATE or TEMPLATE at X Y Z [YAW]");
    if (!numbers(3, c)) return std::nullopt;
    // Spawn has one kind with or without a position, so this flag tells them apart. For "place"
    // the kind itself says it.
    c.hasPosition = true;
    return c;
  }

  // device internet on|off, device debug-keys on|off, device consent on|off
  std::optional<Command> device(Command& c) {
    // An empty word stands in when nothing follows "device", so the comparisons below need no
    // separate length check and fail with the usual message.
    const std::string what = words_.size() > 1 ? words_[1].text : "";
    if (words_.size() != 3 || (what != "internet" && what != "debug-keys" && what != "consent") ||
        (words_[2].text != "on" && words_[2].text != "off"))
      return fail("\"device\" needs internet on|off, debug-keys on|off or consent on|off");
    c.kind = what == "internet"     ? CommandKind::DeviceInternet
             : what == "debug-keys" ? CommandKind::DeviceDebugKeys
                                    : CommandKind::DeviceConsent;
    c.argument = words_[2].text;
    return c;
  }

  // seed N: the random numbers start again from seed N.
  std::optional<Command> seed(Command& c) {
    c.kind = CommandKind::Seed;
    auto n = words_.size() == 2 ? parseInteger(words_[1].text) : std::nullopt;
    if (!n || *n < 0 || *n > UINT32_MAX) return fail("\"seed\" needs a number from 0 to 4294967295");
    // The seed travels in the `frames` field, so code that handles a Seed command must read it
    // from there.
    c.frames = static_cast<long>(*n);
    return c;
  }

  // add TYPE to TARGET
  std::optional<Command> addComponent(Command& c) {
    c.kind = CommandKind::AddComponent;
    if (words_.size() != 4 || words_[2].text != "to") return fail("\"add\" needs TYPE to TARGET");
    if (!isIdentifier(words_[1].text)) return fail(quoted(words_[1].text) + " is not a component type name");
    c.name = words_[1].text;
    if (!target(3, c.target)) return std::nullopt;
    return c;
  }

  // X Y Z [YAW] from word `from` to the end of the line.
  bool numbers(size_t from, Command& c) {
    for (size_t i = 0; i + from < words_.size(); ++i) {
      auto f = parseFloat(words_[from + i].text);
      if (!f || !std::isfinite(*f)) {
        error_ = quoted(words_[from + i].text) + " is not a number";
        return false;
      }
      if (!fitsFloat(*f)) {
        error_ = quoted(words_[from + i].text) + " is out of range for a float";
        return false;
      }
      if (i < 3)
        c.position[i] = *f;
      else
        c.yaw = *f;
    }
    return true;
  }

  std::optional<Command> load(Command& c) {
    c.kind = CommandKind::Load;
    if (words_.size() < 2) return fail("\"load\" needs a scene number or name");
    // A single whole number is a scene index; everything else is a name. `load 3` means index 3,
    // `load Level 2` the scene named "Level 2", spaces included.
    if (words_.size() == 2) {
      if (auto n = parseInteger(words_[1].text)) {
        if (*n < 0 || *n > INT32_MAX)
          return fail("scene number " + quoted(words_[1].text) + " is out of range");
        c.sceneIndex = static_cast<int>(*n);
        return c;
      }
    }
    c.name = rest(1);
    return c;
  }

  static std::string tooLong(const std::string& seconds) {
    return quoted(seconds) + " seconds is more than one command may run (at most " +
           std::to_string(static_cast<int>(kMaxSecondsPerCommand)) + ")";
  }

  std::optional<Command> advance(Command& c) {
    c.kind = CommandKind::Advance;
    if (words_.size() != 2) return fail("\"advance\" needs a number of seconds");
    auto s = parseFloat(words_[1].text);
    if (!s || !std::isfinite(*s) || *s < 0)
      return fail(quoted(words_[1].text) + " is not a number of seconds");
    if (*s > kMaxSecondsPerCommand) return fail(tooLong(words_[1].text));
    c.seconds = *s;
    return c;
  }

  std::optional<Command> launch(Command& c) {
    c.kind = CommandKind::Launch;
    // Without a number `sceneIndex` keeps its default value.
    if (words_.size() == 1) return c;
    auto n = words_.size() == 2 ? parseInteger(words_[1].text) : std::nullopt;
    if (!n || *n < 0 || *n > INT32_MAX) return fail("\"launch\" takes a start scene number or nothing");
    c.sceneIndex = static_cast<int>(*n);
    return c;
  }

  std::optional<Command> frames(Command& c) {
    c.kind = CommandKind::Frames;
    if (words_.size() == 4 && words_[2].text == "step") {
      // Frames of a given length, as recorded window frames were.
      auto s = parseFloat(words_[3].text);
      // Written as a negated comparison so that a NaN is rejected too, since every comparison with
      // NaN is false.
      if (!s || !(*s > 0) || *s > kMaxFrameStep)
        return fail(quoted(words_[3].text) + " is not a frame step (more than 0, at most 1 second)");
      c.step = *s;
      // Drops "step SECONDS" once it is used, so the count check below accepts both forms with the
      // same test.
      words_.resize(2);
    }
    if (words_.size() != 2) return fail("\"frames\" needs a number of frames (and step SECONDS)");
    auto n = parseInteger(words_[1].text);
    if (!n || *n < 0) return fail(quoted(words_[1].text) + " is not a number of frames");
    if (*n > kMaxFramesPerCommand)
      return fail(quoted(words_[1].text) + " frames is more than one command may run (at most " +
                  std::to_string(kMaxFramesPerCommand) + ")");
    c.frames = static_cast<long>(*n);
    return c;
  }

  std::optional<Command> wired(Command& c, CommandKind k) {
    c.kind = k;
    if (words_.size() < 2) return fail(quoted(word0()) + " needs Type.operation");
    const std::string& w = words_[1].text;
    auto dot = w.find('.');
    // Splits at the first dot. A second dot cannot pass, because the part after the first must be
    // a plain identifier: `Door.Open` gives "Door" and "Open", while `A.B.c` is refused.
    if (dot == std::string::npos || !isIdentifier(w.substr(0, dot)) || !isIdentifier(w.substr(dot + 1)))
      return fail(quoted(word0()) + " needs Type.operation, got " + quoted(w));
    c.name = w.substr(0, dot);
    c.op = w.substr(dot + 1);
    if (words_.size() > 2) c.argument = rest(2);
    return c;
  }

  std::optional<Command> key(Command& c) {
    if (words_.size() != 3 || (words_[1].text != "down" && words_[1].text != "up"))
      return fail("\"key\" needs down or up and a key name");
    c.kind = words_[1].text == "down" ? CommandKind::KeyDown : CommandKind::KeyUp;
    c.name = words_[2].text;
    return c;
  }

  // Numbers in words [from, from + count) into position[].
  bool numbersAt(size_t from, size_t count, Command& c) {
    if (words_.size() != from + count) {
      error_ = quoted(word0()) + " needs " + std::to_string(count) + " numbers";
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      auto f = parseFloat(words_[from + i].text);
      if (!f || !fitsFloat(*f)) {
        error_ = quoted(words_[from + i].text) + " is not a number";
        return false;
      }
      c.position[i] = *f;
    }
    return true;
  }

  // Reads a whole number within [low, high] into `c.id`. `what` completes the message "... is not
  // ...", and a missing word is reported the same way instead of being read.
  bool idAt(size_t i, Command& c, const char* what, long long low, long long high) {
    auto n = i < words_.size() ? parseInteger(words_[i].text) : std::nullopt;
    if (!n || *n < low || *n > high) {
      error_ = (i < words_.size() ? quoted(words_[i].text) : quoted(word0()) + " needs a number:") +
               " is not " + what;
      return false;
    }
    c.id = static_cast<int>(*n);
    return true;
  }

  std::optional<Command> vectorCommand(Command& c, CommandKind k, size_t count, size_t from) {
    c.kind = k;
    if (!numbersAt(from, count, c)) return std::nullopt;
    return c;
  }

  // pointer down|move|up X Y [BUTTON]: the mouse (0 left, 1 right, 2 middle).
  std::optional<Command> pointer(Command& c) {
    c.kind = CommandKind::Pointer;
    c.op = words_.size() > 1 ? words_[1].text : "";
    if (c.op != "down" && c.op != "move" && c.op != "up")
      return fail("\"pointer\" needs down, move or up and X Y");
    // The button is read and removed first, so that numbersAt finds exactly X and Y behind the
    // action. A "move" takes no button, and a fifth word there fails the count.
    if (c.op != "move" && words_.size() == 5) {
      if (!idAt(4, c, "a mouse button (0, 1 or 2)", 0, 2)) return std::nullopt;
      words_.pop_back();
    }
    if (!numbersAt(2, 2, c)) return std::nullopt;
    return c;
  }

  // touch down|move|up FINGER X Y, touch cancel FINGER
  std::optional<Command> touch(Command& c) {
    c.kind = CommandKind::Touch;
    c.op = words_.size() > 1 ? words_[1].text : "";
    if (c.op != "down" && c.op != "move" && c.op != "up" && c.op != "cancel")
      return fail("\"touch\" needs down, move, up or cancel, a finger and X Y");
    // The finger comes before the coordinates and may be negative, as the full int range is
    // accepted. It is read before the cancel branch because every touch form needs it.
    if (!idAt(2, c, "a finger number", INT32_MIN, INT32_MAX)) return std::nullopt;
    if (c.op == "cancel") {
      if (words_.size() != 3) return fail("\"touch cancel\" needs only a finger");
      return c;
    }
    if (!numbersAt(3, 2, c)) return std::nullopt;
    return c;
  }

  // pad connect | pad disconnect | pad down|up BUTTON | pad axis NAME VALUE
  std::optional<Command> pad(Command& c) {
    c.kind = CommandKind::Pad;
    c.op = words_.size() > 1 ? words_[1].text : "";
    // Each form tests its word count together with its action, so a known action with too many or
    // too few words falls to the general message at the end.
    if ((c.op == "connect" || c.op == "disconnect") && words_.size() == 2) return c;
    if ((c.op == "down" || c.op == "up") && words_.size() == 3) {
      c.name = words_[2].text;
      return c;
    }
    if (c.op == "axis" && words_.size() == 4) {
      c.name = words_[2].text;
      if (!numbersAt(3, 1, c)) return std::nullopt;
      return c;
    }
    return fail("\"pad\" needs connect, disconnect, down BUTTON, up BUTTON or axis NAME VALUE");
  }

  // screen WIDTH HEIGHT, in pixels.
  std::optional<Command> screen(Command& c) {
    c.kind = CommandKind::Screen;
    if (words_.size() != 3) return fail("\"screen\" needs a width and a height in pixels");
    // Width goes into `id` and height into `position[0]`. Code that handles the Screen command has
    // to read them from these two different fields.
    if (!idAt(1, c, "a width in pixels (1 to 16384)", 1, 16384)) return std::nullopt;
    auto h = parseInteger(words_[2].text);
    if (!h || *h < 1 || *h > 16384)
      return fail(quoted(words_[2].text) + " is not a height in pixels (1 to 16384)");
    c.position[0] = static_cast<double>(*h);
    return c;
  }

  std::optional<Command> input(Command& c) {
    c.kind = CommandKind::Input;
    if (words_.size() != 3) return fail("\"input\" needs a name and a value");
    c.name = words_[1].text;
    // The value stays text, and the check below only ensures that it is true, false or a finite
    // number. Which of these the named input accepts is not decided here.
    c.argument = words_[2].text;
    const std::string& v = words_[2].text;
    if (v != "true" && v != "false") {
      auto f = parseFloat(v);
      if (!f || !std::isfinite(*f)) return fail(quoted(v) + " is not a number");
    }
    return c;
  }

  std::optional<Command> place(Command& c) {
    // Both forms start with the object to move, so it is read before the form is known. A bad
    // first target is therefore reported ahead of a wrong word count.
    if (!target(1, c.target)) return std::nullopt;
    if (words_.size() == 4 && words_[2].text == "into") {
      c.kind = CommandKind::PlaceInto;
      if (!target(3, c.other)) return std::nullopt;
      return c;
    }
    if ((words_.size() == 6 || words_.size() == 7) && words_[2].text == "at") {
      c.kind = CommandKind::PlaceAt;
      if (!numbers(3, c)) return std::nullopt;
      return c;
    }
    return fail("\"place\" needs TARGET into TARGET or TARGET at X Y Z [YAW]");
  }

  // A view of the caller's text, which must outlive the parser. The offsets in `words_` point into
  // it and stay valid when `words_` is shortened.
  std::string_view line_;
  std::vector<Word> words_;
  std::string& error_;
};

}  // namespace

// `error` is meaningful only when the result is empty. The line is taken as it stands: comments
// and variables are not handled here, so they have to be dealt with before the call.
std::optional<Command> parseCommand(std::string_view line, std::string& error) {
  return LineParser(line, error).parse();
}

}  // namespace at::scenario
