// A folder of the test's own as the user's application data (APPDATA, where the host looks for
// the settings, as Windows does), removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class SettingsFolder {
 public:
  SettingsFolder() {
    std::string name =
        (std::filesystem::temp_directory_path() / "tiltkeys-appdata-XXXXXX").string();
    folder_ = mkdtemp(name.data());
    setenv("APPDATA", folder_.c_str(), 1);
  }
  ~SettingsFolder() {
    unsetenv("APPDATA");
    std::filesystem::remove_all(folder_);
  }
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  // The settings file where the program looks for it by default.
  std::string DefaultFile() const { return (folder_ / "tiltkeys" / "tiltkeys.conf").string(); }

  // Writes `text` as the file `name` in the folder ("tiltkeys/tiltkeys.conf": the default one),
  // and returns its path.
  std::string Write(const std::string& text, const std::string& name = "tiltkeys/tiltkeys.conf") {
    const std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

 private:
  std::filesystem::path folder_;
};
