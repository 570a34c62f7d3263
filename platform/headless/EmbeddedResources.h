// The resources that the build embeds into a host program, as the Windows build links a
// resource script into the exe.
#pragma once

#include <cstddef>

struct EmbeddedResource {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;
