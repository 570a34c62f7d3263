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

// How a canvas draws: the pen outlines and draws lines, the brush fills; either may be clear.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  bool Clear = false;
};

struct TBrush {
  TColor Color = clWhite;
  bool Clear = false;
};

struct TPoint {
  int X = 0;
  int Y = 0;
};

namespace widgetset {
struct Canvas;  // the back end's drawing context, for the length of one paint
}

// Drawing on a paint box while it paints, with GDI's conventions: a shape's right and bottom
// are just outside it, and a line ends just before its end point.
class TCanvas {
 public:
  explicit TCanvas(widgetset::Canvas* handle) : handle_(handle) {}

  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  void Polygon(const TPoint* points, int count);
  void MoveTo(int x, int y) { at_ = {x, y}; }
  void LineTo(int x, int y);
  // The text's top left at (x, y), in Font, over what is there.
  void TextOut(int x, int y, const std::string& text);
  // How wide TextOut would draw `text`, in pixels.
  int TextWidth(const std::string& text);

  TPen Pen;
  TBrush Brush;
  TFont Font;

 private:
  widgetset::Canvas* handle_;
  TPoint at_;
};
