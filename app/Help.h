// The help that --help gives, and the usage that a usage error ends with: laid out for a
// terminal (the native program) or for a message box on a screen (the Windows program), from
// the option table.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "app/Options.h"

// The characters a line of a message box holds at most, as Wine draws it, the narrowest seen.
inline constexpr std::size_t kBoxWidth = 40;

// "usage: tiltkeys [--keys ...] ...", the program's options in the table's order; with a
// `width`, wrapped to it between options, never within one's brackets, the lines after the
// first indented by `indent` spaces before the space that every option follows (by default, so
// that the options stand under the first).
inline constexpr std::size_t kUnderTheFirst = static_cast<std::size_t>(-1);
std::string UsageLine(ProgramKind program, std::size_t width = 0,
                      std::size_t indent = kUnderTheFirst);

// The native program's options and their help, for a terminal: each option indented by two and
// its text from a column on, wrapped.
std::string OptionHelp(ProgramKind program);

// For a terminal: each option indented by two, its text from `column` on, wrapped at `width`;
// an option too wide for that has its text from the next line on.
struct HelpRow {
  std::string Option;
  std::string Text;
};
std::string HelpColumns(std::span<const HelpRow> rows, std::size_t column, std::size_t width);

// For a message box, which breaks a line that is too wide at its spaces and also after any
// hyphen, even within an option's name: each line of `text` wider than `width` characters
// broken at its spaces, so that the box never has to.
std::string BoxText(const std::string& text, std::size_t width = kBoxWidth);

// The whole help: the usage line, what the program does, (Linux) its options and the
// environment it reads, and `settingsNote`, which settings file was read. For the Windows
// program's box, which must fit a 1024 x 768 screen: the usage, in lines of the box's width,
// stands for the options, and README.txt tells each in full.
std::string HelpText(ProgramKind program, const std::string& settingsNote);
