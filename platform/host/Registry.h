// The registry behind the host's RegCreateKeyExW, RegOpenKeyExW, RegSetValueExW,
// RegDeleteValueW and RegCloseKey: the current user's keys, by path, and their string values;
// and the path that GetModuleFileNameW gives the program. Every call is recorded, in order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/os.h"

namespace host {

// A value of HKEY_CURRENT_USER\`key`, where there is one (REG_SZ, without its terminating
// null).
std::optional<std::wstring> RegistryValue(const std::wstring& key, const std::wstring& name);
void SetRegistryValue(const std::wstring& key, const std::wstring& name, const std::wstring& value);
// From now on, writing under `key` (creating it, setting or deleting a value) is refused with
// ERROR_ACCESS_DENIED.
void DenyRegistryWrites(const std::wstring& key);

// "RegCreateKeyExW KEY", "RegOpenKeyExW KEY", "RegSetValueExW NAME", "RegDeleteValueW NAME",
// "RegCloseKey".
const std::vector<std::wstring>& RegistryCalls();
// Keys opened and not closed.
int OpenKeys();

// The program's own path, for GetModuleFileNameW (default C:\Program Files\tiltkeys\tiltkeys.exe).
void SetModulePath(const std::wstring& path);

// No keys, no calls, the default path.
void ResetRegistry();

}  // namespace host
