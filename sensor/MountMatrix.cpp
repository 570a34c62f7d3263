#include "sensor/MountMatrix.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

}  // namespace

bool ParseNumber(const std::string& text, double& value) {
  const std::string number = Trimmed(text);
  const char* end = number.data() + number.size();
  double parsed = 0;
  const auto result = std::from_chars(number.data(), end, parsed, std::chars_format::fixed);
  if (number.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

bool ParseMountMatrix(const std::string& text, Matrix& matrix) {
  Matrix parsed{};
  std::stringstream rows(text);
  std::string row;
  std::size_t count = 0;
  for (int r = 0; r < 3; ++r) {
    if (!std::getline(rows, row, ';')) {
      return false;
    }
    std::stringstream cells(row);
    std::string cell;
    for (int c = 0; c < 3; ++c) {
      if (!std::getline(cells, cell, ',') || !ParseNumber(cell, parsed[count++])) {
        return false;
      }
    }
    if (std::getline(cells, cell, ',')) {
      return false;  // a fourth column
    }
  }
  if (std::getline(rows, row, ';')) {
    return false;  // a fourth row
  }
  matrix = parsed;
  return true;
}

std::string MatrixText(const Matrix& matrix) {
  std::string text;
  for (std::size_t i = 0; i < matrix.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", matrix[i] == 0 ? 0.0 : matrix[i]);
    text += number;
    text += i == 8 ? "" : (i % 3 == 2 ? "; " : ", ");
  }
  return text;
}
