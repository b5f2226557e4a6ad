#include "platform/win32/win32_registry.h"

#include <windows.h>

namespace veltrane {

namespace {

// KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
// KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK, and nothing more.
constexpr REGSAM kCreateAccess = 0x3F;

// A path of one or more key names, each non-empty. The registry functions
// take "" for the root itself and Wine reads "\\..." from the root as
// well, so a path built from an empty file type name ("" or "\\shell\\...")
// would reach keys far from the one meant, and RegDeleteTreeA would empty
// the whole root.
bool IsKeyPath(const std::string& path) {
  return !path.empty() && path.front() != '\\' && path.back() != '\\' &&
         path.find("\\\\") == std::string::npos;
}

HKEY ToHandle(RegistryKey key) { return reinterpret_cast<HKEY>(key); }
RegistryKey FromHandle(HKEY key) { return reinterpret_cast<RegistryKey>(key); }

}  // namespace

long Win32Registry::OpenKeyForReading(const std::string& path,
                                      RegistryKey* key) {
  *key = 0;
  if (!IsKeyPath(path)) return ERROR_BAD_PATHNAME;
  HKEY opened = nullptr;
  LONG result =
      RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &opened);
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
  if (!IsKeyPath(path)) return ERROR_BAD_PATHNAME;
  HKEY created = nullptr;
  DWORD disposition = 0;
  LONG result = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, kCreateAccess, nullptr,
                                &created, &disposition);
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
  if (!IsKeyPath(path)) return ERROR_BAD_PATHNAME;
  return RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
}

long Win32Registry::CloseKey(RegistryKey key) {
  return RegCloseKey(ToHandle(key));
}

void Win32Registry::RunExclusively(const std::function<void()>& body) {
  HANDLE turn = CreateMutexA(nullptr, FALSE, "Local\\Veltrane-file-classes");
  // WAIT_ABANDONED: a run that held it ended; the turn is still handed on.
  bool held = turn && WaitForSingleObject(turn, INFINITE) != WAIT_FAILED;
  auto release = [&] {
    if (held) ReleaseMutex(turn);
    if (turn) CloseHandle(turn);
  };
  try {
    body();
  } catch (...) {
    release();
    throw;
  }
  release();
}

}  // namespace veltrane
