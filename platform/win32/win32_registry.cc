#include "platform/win32/win32_registry.h"

#include <windows.h>

namespace veltrane {

namespace {

// KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
// KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK, and nothing more.
constexpr REGSAM kCreateAccess = 0x3F;

// Key paths are relative to the root. Wine reads a leading backslash as
// the root itself, so "\\" or "\\shell" (a path built from an empty file
// type name) would reach keys far from the one meant; Windows refuses them.
bool IsRelativeKeyPath(const std::string& path) {
  return path.empty() || path[0] != '\\';
}

HKEY ToHandle(RegistryKey key) { return reinterpret_cast<HKEY>(key); }
RegistryKey FromHandle(HKEY key) { return reinterpret_cast<RegistryKey>(key); }

}  // namespace

long Win32Registry::OpenKeyForReading(const std::string& path,
                                      RegistryKey* key) {
  HKEY opened = nullptr;
  LONG result = RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ,
                              &opened);
  *key = result == ERROR_SUCCESS ? FromHandle(opened) : 0;
  return result;
}

long Win32Registry::QueryDefaultValue(RegistryKey key, char* buffer,
                                      uint32_t* length) {
  DWORD type = 0;
  DWORD size = *length;
  LONG result = RegQueryValueExA(ToHandle(key), "", nullptr, &type,
                                 reinterpret_cast<BYTE*>(buffer), &size);
  *length = size;
  return result;
}

long Win32Registry::CreateKey(const std::string& path, RegistryKey* key) {
  *key = 0;
  if (!IsRelativeKeyPath(path)) return ERROR_BAD_PATHNAME;
  HKEY created = nullptr;
  DWORD disposition = 0;
  LONG result = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, kCreateAccess,
                                nullptr, &created, &disposition);
  *key = result == ERROR_SUCCESS ? FromHandle(created) : 0;
  return result;
}

long Win32Registry::SetDefaultValue(RegistryKey key, const std::string& text) {
  // REG_SZ data is stored with its NUL.
  return RegSetValueExA(ToHandle(key), "", 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

long Win32Registry::DeleteKeyTree(const std::string& path) {
  // An empty path names HKEY_CLASSES_ROOT itself, and RegDeleteTreeA would
  // empty the whole root: a file type built from an empty name must never
  // get that far.
  if (path.empty() || !IsRelativeKeyPath(path)) return ERROR_BAD_PATHNAME;
  return RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
}

long Win32Registry::CloseKey(RegistryKey key) {
  return RegCloseKey(ToHandle(key));
}

}  // namespace veltrane
