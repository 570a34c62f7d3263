// The ThinkPad accelerometer as Linux's hdaps driver shows it: sysfs files that read "(x,y)".
// `position` is the current reading, `calibrate` the rest point; the tilt is the reading's
// offset from rest, in the driver's own counts.
#pragma once

#include <string>
#include <string_view>

#include "sensor/TiltSource.h"

namespace linuxsensor {

// The kernel's own folder for the driver.
inline constexpr char kHdapsRoot[] = "/sys/devices/platform/hdaps";

// "(x,y)" with optional white space and a final newline; false for anything else.
bool ParseHdapsPair(std::string_view text, int& x, int& y);

// `position` stays open and is re-read from offset 0, where sysfs makes a fresh reading: a
// tick costs one system call. After a failed read it is opened afresh, since the driver may
// have been unloaded and loaded again.
class HdapsSensor final : public TiltSource {
 public:
  // `root` is the driver's sysfs folder, kHdapsRoot (or one of the user's, to try it without
  // the hardware).
  explicit HdapsSensor(std::string root);
  ~HdapsSensor() override;
  HdapsSensor(const HdapsSensor&) = delete;
  HdapsSensor& operator=(const HdapsSensor&) = delete;

  // Reads the rest point; false if the folder or its files cannot be read, and Trouble says
  // why ("not found", "not an hdaps folder: position is not a regular file", ...).
  bool Open();
  const std::string& Trouble() const { return trouble_; }

  // One reading of `position`: the vertical tilt is x's offset from rest, the horizontal y's.
  // False, with the tilt left, if the file cannot be read or does not parse.
  bool Read(Tilt& tilt) override;
  // The next position read replaces `calibrate` as the rest point.
  void Level() override { levelNext_ = true; }

  const std::string& Root() const { return root_; }

 private:
  // One reading of `position`, opened first if need be and closed if the read fails.
  bool ReadPosition(char (&text)[64], std::size_t& length);

  std::string root_;
  std::string position_;
  int positionFd_ = -1;
  int restX_ = 0;
  int restY_ = 0;
  bool levelNext_ = false;
  std::string trouble_;
};

}  // namespace linuxsensor
