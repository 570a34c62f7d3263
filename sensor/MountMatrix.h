// A mount matrix: how a chip is turned in the machine, row by row, the device's X (right), Y
// (top) and Z (out of the screen) from the chip's, in the kernel's format
// "a, b, c; d, e, f; g, h, i".
#pragma once

#include <array>
#include <string>
#include <string_view>

using Matrix = std::array<double, 9>;

// "a, b, c; d, e, f; g, h, i" into rows, with or without spaces; false for anything else.
bool ParseMountMatrix(const std::string& text, Matrix& matrix);

// "a, b, c; d, e, f; g, h, i" of a matrix, as few digits as each number needs.
std::string MatrixText(const Matrix& matrix);

// `text` without the spaces, tabs and newlines around it, as sysfs and udev give values.
std::string TrimmedValue(std::string_view text);

// The whole of `text`, white space around it aside, as a finite decimal number.
bool ParseNumber(const std::string& text, double& value);
