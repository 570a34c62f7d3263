// Colours and fonts as the form description gives them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os.h"

// An RGB value (0x00BBGGRR), or a system colour: 0xFF000000 plus the system colour index.
using TColor = std::uint32_t;

constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// Character sets are the system's: ANSI_CHARSET, DEFAULT_CHARSET, SHIFTJIS_CHARSET...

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
