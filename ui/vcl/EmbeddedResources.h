// The resources that the build embeds into a program on hosts without Windows resources, as
// the Windows build links a resource script into the exe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct EmbeddedResource {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

inline const EmbeddedResource* FindEmbeddedResource(std::string_view name) {
  for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    if (name == kEmbeddedResources[i].Name) {
      return &kEmbeddedResources[i];
    }
  }
  return nullptr;
}

inline std::optional<std::string> EmbeddedResourceText(std::string_view name) {
  if (const EmbeddedResource* resource = FindEmbeddedResource(name)) {
    return std::string(reinterpret_cast<const char*>(resource->Data), resource->Size);
  }
  return std::nullopt;
}
