// A code point appended to UTF-8 text: the form reader's #NNNNN characters, and Windows'
// UTF-16 names and paths where no system conversion stands in on the host.
#pragma once

#include <cstdint>
#include <string>

inline void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 into UTF-8, without the system's conversion, which the host does not stand in for.
inline std::string Utf8Of(const std::wstring& wide) {
  std::string text;
  for (std::size_t at = 0; at < wide.size(); ++at) {
    // A pair of surrogates where wchar_t is UTF-16 (Windows'); a whole code point where it is
    // wider (the host's).
    std::uint32_t code = static_cast<std::uint32_t>(wide[at]);
    if (code >= 0xD800 && code < 0xDC00 && at + 1 < wide.size()) {
      code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint32_t>(wide[++at]) - 0xDC00);
    }
    AppendUtf8(text, code);
  }
  return text;
}

// UTF-8 into UTF-16 (a pair of surrogates beyond the BMP) where wchar_t is 16 bits, else into
// whole code points; a byte that begins no character becomes U+FFFD.
inline std::wstring WideOf(const std::string& text) {
  std::wstring wide;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    std::uint32_t code = more < 0 ? 0xFFFD : more == 0 ? lead : lead & (0x3F >> more);
    ++at;
    for (int i = 0; i < more && at < text.size(); ++i, ++at) {
      code = code << 6 | (static_cast<unsigned char>(text[at]) & 0x3F);
    }
    if (sizeof(wchar_t) == 2 && code >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
  }
  return wide;
}
