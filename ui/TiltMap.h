// The view's picture of the tilt (--view), worked out from what the tick decided: a square map
// whose centre is level, the dead zone's square (its inner edge lighter under --hysteresis),
// the full tilt's square where it means something (--pulse, --gamepad, --mouse), the tilt as
// a dot (hollow where it is beyond the map and clamped to its edge), an arrow mark at each edge
// lit while its key is held, the stick's or the pointer's vector as a line from the centre, and
// one line of text under it all. No drawing here: the window paints the picture (ui/MainForm).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "steering/Proportion.h"
#include "steering/Tilt.h"
#include "steering/Tuning.h"

// The map's sizes in device-independent pixels: the square, the room around it for the marks,
// and the two text lines beneath, which start at the map's inset and hold at most kTextChars
// characters each.
inline constexpr int kMapSize = 160;
inline constexpr int kMarkRoom = 16;
inline constexpr int kTextLine = 18;
inline constexpr int kTextChars = 24;
inline constexpr int kViewWidth = kMapSize + 2 * kMarkRoom;
inline constexpr int kViewHeight = kViewWidth + 2 * kTextLine;

// What the map is drawn for, fixed for a run: the tuning, and what the output makes of it.
struct TiltMapScale {
  enum class Output { Keys, Stick, Pointer };

  TiltMapScale(const Tuning& tuning, Output output);

  Output Drives;  // what the tilt steers
  std::int32_t DeadZone;
  std::int32_t Hysteresis;
  std::int32_t FullTilt;  // the full tilt's square, 0 where the map's edge is all there is
  std::int32_t Range;     // the counts from the centre to the map's edge
  bool Analog;            // a vector line, from the stick's or the pointer's response
  Response Responds;
  KeySet Keys;
  bool Labelled;  // --keys: the marks carry the keys' names
};

// What one tick leaves for the view to show. The sensor's name is the sensor's own (empty
// where none is read); the view keeps a copy only when it changes.
struct TiltMapReading {
  Tilt At;
  std::uint8_t Held = 0;  // a bit each: left 1, right 2, up 4, down 8
  bool Paused = false;
  std::string_view Sensor;
  int CountsPerDegree = 0;    // 0: the sensor's scale is not known
  unsigned SensorChange = 0;  // different whenever the sensor's name or scale is
  // With profiles, the one that steers ("racing"), and a number that differs whenever it does.
  std::string_view Profile;
  unsigned ProfileChange = 0;
};

// What the view shows now: the last reading that differed from the one before.
struct TiltMapState {
  Tilt At;
  std::uint8_t Held = 0;
  bool Paused = false;
  std::string Sensor;
  int CountsPerDegree = 0;
  unsigned SensorChange = 0;
  std::string Profile;
  unsigned ProfileChange = 0;

  // Takes `reading` and says whether anything shown changed: a comparison of numbers. Nothing
  // is allocated unless the sensor's name or the profile changed.
  bool Take(const TiltMapReading& reading);
};

struct MapPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const MapPoint&) const = default;
};

// A square by its corners, inclusive, in the view's pixels (its top left at 0, 0).
struct MapSquare {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const MapSquare&) const = default;
};

struct MapMark {
  std::array<MapPoint, 3> Corners;  // a triangle pointing out of the map
  bool Lit = false;
  std::string_view Label;  // the key's name, with --keys
  MapPoint LabelAt;        // where the label's text starts, its top left
};

struct TiltMapPicture {
  MapSquare Map;
  MapSquare DeadZone;
  MapSquare InnerEdge;  // the dead zone less the hysteresis; empty (Right < Left) without
  MapSquare FullTilt;   // empty where the map's edge is the full tilt
  MapPoint Centre;
  MapPoint Dot;
  bool Hollow = false;
  std::array<MapMark, 4> Marks;  // left, right, up, down
  bool HasVector = false;        // the stick or the pointer, not paused; the line ends where the
  MapPoint VectorEnd;            // response would put a dot, ±full at the full tilt's square
  std::string Text;              // its two lines, split by a '\n'
  MapPoint TextAt;               // the first line's top left; the second is kTextLine below it
};

TiltMapPicture DrawTiltMap(const TiltMapState& state, const TiltMapScale& scale);

// The text alone, two lines: the tilt, each number named by the edge that is down, in degrees
// where the sensor's scale is known ("left 3.0°  down 0.8°"), else in counts ("right 12  up
// 3"); then at a glance whether it steers ("steering", "paused", "no sensor"), what ("keys",
// "gamepad", "pointer") and, with profiles, with which, cut short with "…" where it would not
// fit: "steering: keys, racing".
std::string TiltMapText(const TiltMapState& state, const TiltMapScale& scale);

// The text's second line as the window draws it: the profile's name cut further, one character
// at a time, until `measure` (the pixels that a line takes in the view's font) says that the
// line fits `width`. What steers and how is never cut.
std::string TiltMapGlanceLine(const TiltMapState& state, const TiltMapScale& scale, int width,
                              const std::function<int(const std::string&)>& measure);
