/*
 * Turns mount matrix text into nine numbers and back. Parsing splits the text into rows and the
 * rows into cells, then trims and checks each cell. The caller's matrix is written only once all
 * nine have passed, so a failure leaves it as it was.
 */
#include "sensor/MountMatrix.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

std::string TrimmedValue(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

bool ParseNumber(const std::string& text, double& value) {
  const std::string number = TrimmedValue(text);
  const char* end = number.data() + number.size();
  double parsed = 0;
  // The fixed format stops at an exponent, so "1e3" leaves text before `end` and is refused; "inf"
  // and "nan" do parse, hence the finiteness test.
  const auto result = std::from_chars(number.data(), end, parsed, std::chars_format::fixed);
  if (number.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

namespace {

// The parts of `text` that end at a `separator` or at its end; a separator at the very end
// ends the last part and starts none.
std::vector<std::string> Split(const std::string& text, char separator) {
  // "a;b;" gives two parts, while "a;;b" gives three with an empty middle one, which ParseNumber
  // then refuses.
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string::npos ? at : at - from));
    if (at == std::string::npos) {
      break;
    }
    from = at + 1;
  }
  return parts;
}

}  // namespace

bool ParseMountMatrix(const std::string& text, Matrix& matrix) {
  Matrix parsed{};
  const std::vector<std::string> rows = Split(text, ';');
  if (rows.size() != 3) {
    return false;
  }
  std::size_t count = 0;
  for (const std::string& row : rows) {
    const std::vector<std::string> cells = Split(row, ',');
    if (cells.size() != 3) {
      return false;
    }
    for (const std::string& cell : cells) {
      // `count` stays below 9 here, since both sizes have been checked to be 3.
      if (!ParseNumber(cell, parsed[count++])) {
        return false;
      }
    }
  }
  matrix = parsed;
  return true;
}

std::string MatrixText(const Matrix& matrix) {
  std::string text;
  for (std::size_t i = 0; i < matrix.size(); ++i) {
    char number[32];
    // Negative zero equals 0 too, so it prints as "0", not "-0".
    std::snprintf(number, sizeof number, "%g", matrix[i] == 0 ? 0.0 : matrix[i]);
    text += number;
    text += i == 8 ? "" : (i % 3 == 2 ? "; " : ", ");
  }
  return text;
}
