#pragma once
// Values as scripts write and print them: numbers, bracketed lists, vectors
// and records, and the comparison of a printed value with an expected text.
// Free of engine state, like the parser; the reading of a written value into
// a field's type is Runner::parseValue (ValueReader.cpp).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace at::scenario {

// Trims whitespace at both ends; an escaped space at the end stays.
std::string_view trim(std::string_view s);

// Near is `~=`: numbers or vectors within a tolerance (nearlyEqual).
enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains, NotContains, Near };
// Compares a printed value with the expected text: numbers as numbers,
// vectors component by component, everything else as text. Nothing (and
// `error` set) when the operator does not apply, e.g. `<` between texts.
std::optional<bool> compareValues(const std::string& actual, CompareOp op, const std::string& expected,
                                  std::string& error);

// Numbers within `tolerance` of each other, or vectors of the same size whose
// components all are. Nothing (and `error` set) for other values.
std::optional<bool> nearlyEqual(const std::string& actual, const std::string& expected, double tolerance,
                                std::string& error);

// Numbers as scripts write them: decimal integers and floats.
std::optional<long long> parseInteger(std::string_view text);
std::optional<double> parseFloat(std::string_view text);
// A value the game can hold in a float: finite and within its range (a larger
// one would turn into infinity inside physics and the transforms).
bool fitsFloat(double v);
// "(1, 2, 3)" -> {"1", "2", "3"}; "[a, b]" -> {"a", "b"}; "{x: 1}" -> {"x: 1"}.
// Splits at top-level commas (brackets nest, backslash escapes). Nothing when
// the brackets do not match.
std::optional<std::vector<std::string>> splitBracketed(std::string_view text, char open, char close);

}  // namespace at::scenario
