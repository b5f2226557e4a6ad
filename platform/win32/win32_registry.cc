#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/win32_unicode.h"

namespace veltrane {

namespace {

// KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
// KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK, and nothing more.
constexpr REGSAM kCreateAccess = 0x3F;

// A path of one or more key names, each non-empty. The registry functions
// take "" for the root itself and Wine reads "\\..." from the root as
// well, so a path built from an empty file type name ("" or "\\shell\\...")
// would reach keys far from the one meant, and RegDeleteTreeW would empty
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
  LONG result = RegOpenKeyExW(HKEY_CLASSES_ROOT, WideFromUtf8(path).c_str(), 0,
                              KEY_READ, &opened);
  *key = result == ERROR_SUCCESS ? FromHandle(opened) : 0;
  return result;
}

long Win32Registry::QueryDefaultValue(RegistryKey key, char* buffer,
                                      uint32_t* length) {
  // The value is read whole in UTF-16, then measured and handed over in
  // UTF-8 as RegQueryValueExA hands over its 8-bit text.
  std::wstring value;
  for (;;) {
    DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    BYTE* data =
        value.empty() ? nullptr : reinterpret_cast<BYTE*>(value.data());
    LONG result =
        RegQueryValueExW(ToHandle(key), L"", nullptr, nullptr, data, &size);
    if (result == ERROR_SUCCESS && size <= value.size() * sizeof(wchar_t)) {
      value.resize(size / sizeof(wchar_t));
      break;
    }
    if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return result;
    value.resize(size / sizeof(wchar_t) + 1);  // grown meanwhile: again
  }
  // REG_SZ data normally ends in its NUL, but need not.
  if (!value.empty() && value.back() == L'\0') value.pop_back();
  std::string text = Utf8FromWide(value);
  const uint32_t needed = static_cast<uint32_t>(text.size() + 1);
  const uint32_t room = *length;
  *length = needed;
  if (needed > room) return ERROR_MORE_DATA;
  std::memcpy(buffer, text.c_str(), needed);
  return ERROR_SUCCESS;
}

long Win32Registry::CreateKey(const std::string& path, RegistryKey* key) {
  *key = 0;
  if (!IsKeyPath(path)) return ERROR_BAD_PATHNAME;
  HKEY created = nullptr;
  DWORD disposition = 0;
  LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, WideFromUtf8(path).c_str(),
                                0, nullptr, REG_OPTION_NON_VOLATILE,
                                kCreateAccess, nullptr, &created, &disposition);
  *key = result == ERROR_SUCCESS ? FromHandle(created) : 0;
  return result;
}

long Win32Registry::SetDefaultValue(RegistryKey key, const std::string& text) {
  // REG_SZ data is stored with its NUL.
  std::wstring wide = WideFromUtf8(text);
  return RegSetValueExW(
      ToHandle(key), L"", 0, REG_SZ,
      reinterpret_cast<const BYTE*>(wide.c_str()),
      static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

long Win32Registry::DeleteKeyTree(const std::string& path) {
  if (!IsKeyPath(path)) return ERROR_BAD_PATHNAME;
  return RegDeleteTreeW(HKEY_CLASSES_ROOT, WideFromUtf8(path).c_str());
}

long Win32Registry::CloseKey(RegistryKey key) {
  return RegCloseKey(ToHandle(key));
}

void Win32Registry::RunExclusively(const std::function<void()>& body) {
  HANDLE turn = CreateMutexW(nullptr, FALSE, L"Local\\Veltrane-file-classes");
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
