#include "ui/TiltMap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kHalf = kMapSize / 2;
constexpr int kCentre = kMarkRoom + kHalf;
constexpr int kMarkLength = 11;
constexpr int kMarkHalfWidth = 6;
constexpr int kLabelCharWidth = 7;  // enough for the widest of a key's names in the view's font

bool HasFullTiltSquare(const Tuning& tuning, TiltMapScale::Output output) {
  return tuning.Pulse || output != TiltMapScale::Output::Keys;
}

// At least 1 wherever the square exists, because 0 is what tells RangeOf and DrawTiltMap that
// there is none.
std::int32_t FullTiltOf(const Tuning& tuning, TiltMapScale::Output output) {
  return HasFullTiltSquare(tuning, output) ? std::max(tuning.FullTiltOrDefault(), 1) : 0;
}

// Held keys alone: the map reaches four times the dead zone (a tilt of 20° with nothing tuned).
// With a full tilt: a quarter beyond it, so that its square stands inside the edge.
// Without a dead zone, the map is the one of the default dead zone, so that it keeps a scale.
std::int32_t RangeOf(const Tuning& tuning, std::int32_t fullTilt) {
  if (fullTilt == 0) {
    return tuning.DeadZone == 0 ? 4 * Tuning::kDeadZone : std::max(4 * tuning.DeadZone, 8);
  }
  return fullTilt + std::max(fullTilt / 4, 1);
}

// Pixels from the centre for that many counts; positive counts go left and up.
int Pixels(std::int64_t counts, std::int32_t range) {
  // The product is taken in 64 bits, and the division drops the fraction toward the centre on both
  // sides.
  return static_cast<int>(counts * kHalf / range);
}

MapSquare Around(int pixels) {
  return {kCentre - pixels, kCentre - pixels, kCentre + pixels, kCentre + pixels};
}

void AppendTenths(std::string& text, std::int32_t counts, int countsPerDegree) {
  const std::int64_t scaled = std::int64_t{counts} * 10;
  const std::int64_t half = countsPerDegree / 2;
  const std::int64_t tenths = (scaled + (scaled < 0 ? -half : half)) / countsPerDegree;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld.%lld\u00b0",
                static_cast<long long>(std::llabs(tenths) / 10),
                static_cast<long long>(std::llabs(tenths) % 10));
  text += buffer;
}

// "left 3.0°" or "right 12": the edge that is down (a positive count's at 0), and how far.
void AppendAxis(std::string& text, std::int32_t counts, int countsPerDegree, const char* positive,
                const char* negative) {
  text += counts < 0 ? negative : positive;
  text += ' ';
  if (countsPerDegree > 0) {
    AppendTenths(text, counts, countsPerDegree);
  } else {
    text += std::to_string(std::llabs(std::int64_t{counts}));
  }
}

// The characters of UTF-8 `text`, not its bytes.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// `text`, cut at a character's start to at most `most` characters, the last of them "…".
std::string CutTo(std::string_view text, std::size_t most) {
  if (Characters(text) <= most) {
    return std::string(text);
  }
  std::size_t kept = 0;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    if ((text[at] & 0xC0) != 0x80 && kept++ == most - 1) {
      break;
    }
  }
  return std::string(text.substr(0, at)) + "\u2026";
}

}  // namespace

TiltMapScale::TiltMapScale(const Tuning& tuning, Output output)
    : Drives(output),
      DeadZone(tuning.DeadZone),
      Hysteresis(tuning.Hysteresis),
      FullTilt(FullTiltOf(tuning, output)),
      Range(RangeOf(tuning, FullTilt)),
      Analog(output != Output::Keys),
      Responds(tuning),
      Keys(tuning.Keys),
      Labelled(tuning.Keys != KeySet{}) {}

bool TiltMapState::Take(const TiltMapReading& reading) {
  if (reading.At == At && reading.Held == Held && reading.Paused == Paused &&
      reading.SensorChange == SensorChange && reading.ProfileChange == ProfileChange) {
    return false;
  }
  if (reading.ProfileChange != ProfileChange) {
    ProfileChange = reading.ProfileChange;
    Profile.assign(reading.Profile);
  }
  At = reading.At;
  Held = reading.Held;
  Paused = reading.Paused;
  if (reading.SensorChange != SensorChange) {
    SensorChange = reading.SensorChange;
    CountsPerDegree = reading.CountsPerDegree;
    Sensor.assign(reading.Sensor);
  }
  return true;
}

namespace {

// Whether and what it steers, then the profile, cut to leave at most `most` characters.
std::string GlanceLine(const TiltMapState& state, TiltMapScale::Output output, std::size_t most) {
  using Output = TiltMapScale::Output;
  // Without a sensor nothing steers, paused or not (the Pause button says which).
  const std::string_view steers = state.Sensor.empty() ? "no sensor"
                                  : state.Paused       ? "paused"
                                                       : "steering";
  const std::string_view what = output == Output::Stick     ? "gamepad"
                                : output == Output::Pointer ? "pointer"
                                                            : "keys";
  std::string line = std::string(steers) + ": " + std::string(what);
  if (!state.Profile.empty()) {
    line += ", ";
    line += CutTo(state.Profile, most > line.size() ? most - line.size() : 1);
  }
  return line;
}

}  // namespace

std::string TiltMapText(const TiltMapState& state, const TiltMapScale& scale) {
  std::string text;
  AppendAxis(text, state.At.Horizontal, state.CountsPerDegree, "left", "right");
  text += "  ";
  AppendAxis(text, state.At.Vertical, state.CountsPerDegree, "up", "down");
  return text + '\n' + GlanceLine(state, scale.Drives, kTextChars);
}

std::string TiltMapGlanceLine(const TiltMapState& state, const TiltMapScale& scale, int width,
                              const std::function<int(const std::string&)>& measure) {
  std::string line = GlanceLine(state, scale.Drives, kTextChars);
  for (std::size_t most = Characters(line); most > 1 && measure(line) > width; --most) {
    const std::string shorter = GlanceLine(state, scale.Drives, most - 1);
    if (shorter == line) {
      break;  // nothing more to cut
    }
    line = shorter;
  }
  return line;
}

TiltMapPicture DrawTiltMap(const TiltMapState& state, const TiltMapScale& scale) {
  TiltMapPicture picture;
  const std::int32_t range = scale.Range;
  picture.Map = Around(kHalf);
  picture.Centre = {kCentre, kCentre};
  picture.DeadZone = Around(Pixels(scale.DeadZone, range));
  picture.InnerEdge = scale.Hysteresis > 0
                          ? Around(Pixels(scale.DeadZone - scale.Hysteresis, range))
                          : MapSquare{0, 0, -1, -1};
  picture.FullTilt =
      scale.FullTilt > 0 ? Around(Pixels(scale.FullTilt, range)) : MapSquare{0, 0, -1, -1};

  const Tilt at = state.At;
  picture.Hollow =
      std::abs(std::int64_t{at.Horizontal}) > range || std::abs(std::int64_t{at.Vertical}) > range;
  const std::int64_t horizontal = std::clamp<std::int64_t>(at.Horizontal, -range, range);
  const std::int64_t vertical = std::clamp<std::int64_t>(at.Vertical, -range, range);
  picture.Dot = {kCentre - Pixels(horizontal, range), kCentre - Pixels(vertical, range)};

  const Key keys[4] = {scale.Keys.Left, scale.Keys.Right, scale.Keys.Up, scale.Keys.Down};
  const MapSquare& map = picture.Map;
  const int w = kMarkHalfWidth;
  const int near = kMarkLength + 3;  // the mark's point, off the map's edge
  picture.Marks[0].Corners = {
      {{map.Left - near, kCentre}, {map.Left - 3, kCentre - w}, {map.Left - 3, kCentre + w}}};
  picture.Marks[1].Corners = {
      {{map.Right + near, kCentre}, {map.Right + 3, kCentre - w}, {map.Right + 3, kCentre + w}}};
  picture.Marks[2].Corners = {
      {{kCentre, map.Top - near}, {kCentre - w, map.Top - 3}, {kCentre + w, map.Top - 3}}};
  picture.Marks[3].Corners = {
      {{kCentre, map.Bottom + near}, {kCentre - w, map.Bottom + 3}, {kCentre + w, map.Bottom + 3}}};
  for (int i = 0; i < 4; ++i) {
    MapMark& mark = picture.Marks[i];
    mark.Lit = (state.Held >> i & 1) != 0;
    if (scale.Labelled) {
      mark.Label = KeyName(keys[i]);
    }
  }
  const int labelWidth = static_cast<int>(picture.Marks[1].Label.size()) * kLabelCharWidth;
  picture.Marks[0].LabelAt = {map.Left + 3, kCentre + w + 2};
  picture.Marks[1].LabelAt = {map.Right - 2 - labelWidth, kCentre + w + 2};
  picture.Marks[2].LabelAt = {kCentre + w + 4, map.Top - kMarkRoom + 1};
  picture.Marks[3].LabelAt = {kCentre + w + 4, map.Bottom + 2};

  if (scale.Analog && !state.Paused) {
    const StickPosition stick = StickOf(at, scale.Responds);
    const int full = Pixels(scale.FullTilt, range);
    picture.HasVector = true;
    picture.VectorEnd = {
        kCentre + static_cast<int>(std::int64_t{stick.X} * full / StickPosition::kFull),
        kCentre + static_cast<int>(std::int64_t{stick.Y} * full / StickPosition::kFull)};
  }
  picture.Text = TiltMapText(state, scale);
  picture.TextAt = {kMarkRoom, kViewWidth};
  return picture;
}
