/*
 * Turns script text into numbers and lists, and compares two printed values. Both comparisons read
 * each side as a number first, then as a bracketed vector split by splitBracketed, whose items go
 * through parseFloat; compareValues hands Near on to nearlyEqual. The functions share no state.
 * The readers answer unreadable text with an empty optional, while the comparisons set `error`
 * when they return one.
 */
#include "app/scenario/Values.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace at::scenario {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

// The result is a view into the caller's text and is valid only as long as that text is.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  // For "a\" followed by two spaces, the first pass drops the outer space and the second stops at
  // the escaped one.
  while (!s.empty() && isSpace(s.back())) {
    // An escaped space at the end belongs to the text.
    if (s.size() >= 2 && s[s.size() - 2] == '\\') break;
    s.remove_suffix(1);
  }
  return s;
}

// from_chars does not take a leading plus, so one is removed first. The whole text must be used
// up: "12a", "1.5" and a number too large for long long all give nothing.
std::optional<long long> parseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// NaN and infinity fail the first test; fabs makes the limit hold for negative values as well.
bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

// Takes exponents such as "1e3", and also "inf" and "nan", so a caller that needs a finite number
// must ask fitsFloat as well.
std::optional<double> parseFloat(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<std::vector<std::string>> splitBracketed(std::string_view text, char open, char close) {
  text = trim(text);
  // The size test comes first: front() and back() need a character, and size() - 2 must not wrap
  // around.
  if (text.size() < 2 || text.front() != open || text.back() != close) return std::nullopt;
  std::string_view inner = text.substr(1, text.size() - 2);
  std::vector<std::string> items;
  // Without this "()" would give one empty item instead of none. Empty items between commas do
  // count: "(1,)" gives "1" and "".
  if (trim(inner).empty()) return items;
  std::vector<char> stack;
  size_t start = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    // Steps over the escaped character, so "\," does not split and "\)" closes nothing. The
    // backslash stays in the item.
    if (c == '\\' && i + 1 < inner.size()) {
      ++i;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      // The stack holds the closers still awaited, innermost last. "(1, [2, 3])" therefore gives
      // "1" and "[2, 3]", and a crossed pair such as "([)]" is refused.
      stack.push_back(c == '(' ? ')' : c == '[' ? ']' : '}');
    } else if (c == ')' || c == ']' || c == '}') {
      if (stack.empty() || stack.back() != c) return std::nullopt;
      stack.pop_back();
    } else if (c == ',' && stack.empty()) {
      items.emplace_back(trim(inner.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (!stack.empty()) return std::nullopt;
  items.emplace_back(trim(inner.substr(start)));
  return items;
}

std::optional<bool> compareValues(const std::string& actual, CompareOp op, const std::string& expected,
                                  std::string& error) {
  // Searches the plain text before any reading as numbers, so "10" contains "1".
  if (op == CompareOp::Contains) return actual.find(expected) != std::string::npos;
  if (op == CompareOp::NotContains) return actual.find(expected) == std::string::npos;
  // The tolerance is 0 here, so numbers must be equal; a margin needs a direct call to
  // nearlyEqual.
  if (op == CompareOp::Near) return nearlyEqual(actual, expected, 0, error);
  auto a = parseFloat(actual);
  auto e = parseFloat(expected);
  if (a && e) {
    switch (op) {
      case CompareOp::Eq:
        // The text test lets "nan" equal "nan", which is false when compared as numbers.
        return actual == expected || *a == *e;
      case CompareOp::Ne:
        return !(actual == expected || *a == *e);
      case CompareOp::Lt:
        return *a < *e;
      case CompareOp::Le:
        return *a <= *e;
      case CompareOp::Gt:
        return *a > *e;
      case CompareOp::Ge:
        return *a >= *e;
      default:
        break;
    }
  }
  // At least one side is not a number here, and ordering has no meaning for text. The message
  // quotes the expected text if the actual one was a number, otherwise the actual one.
  if (op != CompareOp::Eq && op != CompareOp::Ne) {
    error = "\"" +
            std::string(op == CompareOp::Lt   ? "<"
                        : op == CompareOp::Le ? "<="
                        : op == CompareOp::Gt ? ">"
                                              : ">=") +
            "\" compares numbers, got \"" + (a ? expected : actual) + "\"";
    return std::nullopt;
  }
  bool equal = actual == expected;
  if (!equal) {
    // Vectors compare component by component, so "(1, 2, 3)" matches "(1.0, 2, 3)".
    auto av = splitBracketed(actual, '(', ')');
    auto ev = splitBracketed(expected, '(', ')');
    // Vectors of different sizes are simply unequal, not an error as in nearlyEqual.
    if (av && ev && av->size() == ev->size() && !av->empty()) {
      equal = true;
      for (size_t i = 0; i < av->size() && equal; ++i) {
        auto x = parseFloat((*av)[i]);
        auto y = parseFloat((*ev)[i]);
        equal = x && y && *x == *y;
      }
    }
  }
  return op == CompareOp::Eq ? equal : !equal;
}

std::optional<bool> nearlyEqual(const std::string& actual, const std::string& expected, double tolerance,
                                std::string& error) {
  // The limit itself counts as close. NaN is close to nothing.
  auto close = [&](double a, double e) { return std::fabs(a - e) <= tolerance; };
  auto a = parseFloat(actual);
  auto e = parseFloat(expected);
  if (a && e) return close(*a, *e);
  auto av = splitBracketed(actual, '(', ')');
  auto ev = splitBracketed(expected, '(', ')');
  auto numbers = [](const std::vector<std::string>& items) {
    std::vector<double> out;
    for (auto& i : items) {
      auto f = parseFloat(i);
      if (!f) return std::optional<std::vector<double>>();
      out.push_back(*f);
    }
    return std::optional<std::vector<double>>(std::move(out));
  };
  auto an = av ? numbers(*av) : std::nullopt;
  auto en = ev ? numbers(*ev) : std::nullopt;
  if (an && en && !an->empty() && an->size() == en->size()) {
    // Each component is held to the tolerance by itself, not the distance: with tolerance 1, "(0,
    // 0)" and "(1, 1)" match.
    for (size_t i = 0; i < an->size(); ++i)
      if (!close((*an)[i], (*en)[i])) return false;
    return true;
  }
  if (an && en && !an->empty() && !en->empty()) {
    error = "\"~=\" compares vectors of the same size, got \"" + actual + "\" and \"" + expected + "\"";
    return std::nullopt;
  }
  // Quotes the side that could not be read: if the actual text was a number or vector, the
  // expected one is named.
  error = "\"~=\" compares numbers or vectors, got \"" + ((a || an) ? expected : actual) + "\"";
  return std::nullopt;
}

}  // namespace at::scenario
