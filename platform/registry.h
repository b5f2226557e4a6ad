// The six registry operations that file-type associations are built on,
// all relative to the root of the file classes (HKEY_CLASSES_ROOT on
// Windows). Results are 0 for success and a nonzero code otherwise, as the
// Windows functions return them.
#ifndef VELTRANE_PLATFORM_REGISTRY_H_
#define VELTRANE_PLATFORM_REGISTRY_H_

#include <cstdint>
#include <functional>
#include <string>

namespace veltrane {

using RegistryKey = std::uintptr_t;

// The Windows error codes that implementations of Registry return.
enum RegistryResult : long {
  kRegistrySuccess = 0,
  kRegistryNotFound = 2,       // ERROR_FILE_NOT_FOUND
  kRegistryAccessDenied = 5,   // ERROR_ACCESS_DENIED
  kRegistryInvalidHandle = 6,  // ERROR_INVALID_HANDLE
  kRegistryBadPathName = 161,  // ERROR_BAD_PATHNAME
  kRegistryMoreData = 234,     // ERROR_MORE_DATA
  kRegistryKeyDeleted = 1018,  // ERROR_KEY_DELETED
};

class Registry {
 public:
  virtual ~Registry() = default;

  // RegOpenKeyExA(root, path, 0, KEY_READ): 0 exactly when the key exists
  // and has been opened for reading.
  virtual long OpenKeyForReading(const std::string& path, RegistryKey* key) = 0;

  // RegQueryValueExA on the default value: on success `buffer` holds the
  // text and a NUL and `*length` the bytes stored, NUL included.
  virtual long QueryDefaultValue(RegistryKey key, char* buffer,
                                 uint32_t* length) = 0;

  // RegCreateKeyExA with access 0x3F: opens the key, or creates it with
  // every missing key above it.
  virtual long CreateKey(const std::string& path, RegistryKey* key) = 0;

  // RegSetValueExA of the default value as REG_SZ.
  virtual long SetDefaultValue(RegistryKey key, const std::string& text) = 0;

  // Removes the key with everything below it; nonzero when the key does not
  // exist or cannot be removed.
  virtual long DeleteKeyTree(const std::string& path) = 0;

  virtual long CloseKey(RegistryKey key) = 0;

  // Runs `body`, which uses the operations above, so that no other process
  // changes the keys meanwhile: a test of a key and the change it decides
  // stay together. Exceptions from `body` come back to the caller.
  virtual void RunExclusively(const std::function<void()>& body) = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_REGISTRY_H_
