// Colours and fonts as the form description gives them.
#pragma once

#include <cstdint>
#include <string>

// The character sets that a description may name, with Windows' numbers: on Windows its own.
#ifdef _WIN32
#include "platform/os.h"
#else
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;
#endif

// An RGB value (0x00BBGGRR), or a system colour: 0xFF000000 plus the system colour index.
using TColor = std::uint32_t;

constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

struct TFont {
  int Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  int Height = -11;  // negative: the characters' height in pixels, without leading
  std::string Name = "MS Sans Serif";
  TFontStyles Style = 0;

  bool operator==(const TFont&) const = default;
};
