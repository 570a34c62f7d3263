#include "app/SettingsFile.h"

#include <cerrno>
#include <cstring>
#include <memory>

settingsfile::Outcome settingsfile::Read(const std::string& path, std::string& text,
                                         std::string& why) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(Open(path), std::fclose);
  if (file == nullptr) {
    why = std::strerror(errno);
    return errno == ENOENT ? Outcome::Missing : Outcome::Unreadable;
  }
  text.clear();
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, got);
  }
  if (std::ferror(file.get())) {
    why = std::strerror(errno);  // a folder, say
    return Outcome::Unreadable;
  }
  return Outcome::Read;
}
