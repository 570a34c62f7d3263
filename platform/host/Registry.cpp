/*
 * Keeps registry keys as a map from path to named strings, and gives the program a module path
 * that can be set. Creating or opening a key makes an OpenKey whose address is the HKEY; setting
 * and deleting values go through it to the path, and closing frees it. The registry functions note
 * their call before they check anything, so refused calls are listed too.
 */
#include "platform/host/Registry.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <set>

namespace {

constexpr wchar_t kDefaultModule[] = L"C:\\Program Files\\tiltkeys\\tiltkeys.exe";

struct OpenKey {
  std::wstring Path;
};

struct Registry {
  // Paths and value names are compared exactly, case included. A path is one flat string: creating
  // a nested key adds no entry for its parent.
  std::map<std::wstring, std::map<std::wstring, std::wstring>> Keys;
  std::set<std::wstring> Denied;
  std::vector<std::wstring> Calls;
  // One entry for each open, so a path opened twice has two handles and needs two closes.
  std::set<std::unique_ptr<OpenKey>> Open;
  std::wstring Module = kDefaultModule;
};

Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}

OpenKey* Opened(HKEY key) {
  for (const auto& open : TheRegistry().Open) {
    if (reinterpret_cast<HKEY>(open.get()) == key) {
      return open.get();
    }
  }
  return nullptr;
}

HKEY Open(const std::wstring& path) {
  auto open = std::make_unique<OpenKey>(OpenKey{path});
  // Taken before the move, which leaves `open` null.
  const HKEY key = reinterpret_cast<HKEY>(open.get());
  TheRegistry().Open.insert(std::move(open));
  return key;
}

void Record(const wchar_t* call, const wchar_t* what) {
  TheRegistry().Calls.push_back(std::wstring(call) +
                                (what != nullptr ? L" " + std::wstring(what) : L""));
}

}  // namespace

namespace host {

std::optional<std::wstring> RegistryValue(const std::wstring& key, const std::wstring& name) {
  const auto found = TheRegistry().Keys.find(key);
  // Looks up with find, since indexing the map would create the key that is being asked about.
  if (found == TheRegistry().Keys.end() || found->second.count(name) == 0) {
    return std::nullopt;
  }
  return found->second.at(name);
}

void SetRegistryValue(const std::wstring& key, const std::wstring& name,
                      const std::wstring& value) {
  // Creates the key if it is missing, pays no heed to Denied and records no call.
  TheRegistry().Keys[key][name] = value;
}

void DenyRegistryWrites(const std::wstring& key) {
  TheRegistry().Denied.insert(key);
}

const std::vector<std::wstring>& RegistryCalls() {
  return TheRegistry().Calls;
}

int OpenKeys() {
  return static_cast<int>(TheRegistry().Open.size());
}

void SetModulePath(const std::wstring& path) {
  TheRegistry().Module = path;
}

void ResetRegistry() {
  TheRegistry() = Registry{};
}

}  // namespace host

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM,
                        LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD) {
  Record(L"RegCreateKeyExW", lpSubKey);
  if (hKey != HKEY_CURRENT_USER || TheRegistry().Denied.count(lpSubKey) != 0) {
    return ERROR_ACCESS_DENIED;
  }
  // Indexing creates the key where it is absent and leaves the values of an existing one alone.
  TheRegistry().Keys[lpSubKey];
  *phkResult = Open(lpSubKey);
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  Record(L"RegOpenKeyExW", lpSubKey);
  // Checked before Denied, so a denied key that does not exist is reported as not found.
  if (hKey != HKEY_CURRENT_USER || TheRegistry().Keys.count(lpSubKey) == 0) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (TheRegistry().Denied.count(lpSubKey) != 0) {
    return ERROR_ACCESS_DENIED;
  }
  *phkResult = Open(lpSubKey);
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  Record(L"RegSetValueExW", lpValueName);
  const OpenKey* key = Opened(hKey);
  // cbData counts bytes, terminator included: "abc" needs 4 * sizeof(wchar_t). Zero is refused
  // here, which also lets back() below rely on at least one character.
  if (key == nullptr || dwType != REG_SZ || cbData % sizeof(wchar_t) != 0 || cbData == 0) {
    return ERROR_ACCESS_DENIED;
  }
  std::wstring value(cbData / sizeof(wchar_t), L'\0');
  std::memcpy(value.data(), lpData, cbData);
  if (value.back() != L'\0') {
    return ERROR_ACCESS_DENIED;  // a REG_SZ carries its terminating null
  }
  // Stored without the terminator, so that RegistryValue gives back plain text.
  value.pop_back();
  TheRegistry().Keys[key->Path][lpValueName] = value;
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  Record(L"RegDeleteValueW", lpValueName);
  const OpenKey* key = Opened(hKey);
  if (key == nullptr) {
    return ERROR_ACCESS_DENIED;
  }
  return TheRegistry().Keys[key->Path].erase(lpValueName) != 0 ? ERROR_SUCCESS
                                                               : ERROR_FILE_NOT_FOUND;
}

LSTATUS RegCloseKey(HKEY hKey) {
  Record(L"RegCloseKey", nullptr);
  auto& open = TheRegistry().Open;
  for (auto at = open.begin(); at != open.end(); ++at) {
    if (reinterpret_cast<HKEY>(at->get()) == hKey) {
      open.erase(at);
      // Returns at once, because erasing has invalidated the iterator.
      return ERROR_SUCCESS;
    }
  }
  return ERROR_ACCESS_DENIED;
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR lpFilename, DWORD nSize) {
  const std::wstring& path = TheRegistry().Module;
  // Without this, nSize - 1 would wrap around to a huge length.
  if (nSize == 0) {
    return 0;
  }
  // As Windows: cut to fit, terminated, and the size returned where it was cut.
  const std::size_t copied = std::min<std::size_t>(path.size(), nSize - 1);
  std::wmemcpy(lpFilename, path.data(), copied);
  lpFilename[copied] = L'\0';
  // An 8-character path returns 8 both with nSize 9, where it fits, and with nSize 8, where it is
  // cut to 7. A caller detects the cut by comparing the result with nSize.
  return copied < path.size() ? nSize : static_cast<DWORD>(copied);
}
