// The registry operations on HKEY_CLASSES_ROOT, through advapi32's wide
// functions: key names and values are UTF-8 on this side.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_REGISTRY_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_REGISTRY_H_

#include "platform/registry.h"

namespace veltrane {

class Win32Registry : public Registry {
 public:
  long OpenKeyForReading(const std::string& path, RegistryKey* key) override;
  long QueryDefaultValue(RegistryKey key, char* buffer,
                         uint32_t* length) override;
  long CreateKey(const std::string& path, RegistryKey* key) override;
  long SetDefaultValue(RegistryKey key, const std::string& text) override;
  long DeleteKeyTree(const std::string& path) override;
  long CloseKey(RegistryKey key) override;
  // The registry offers no transaction a program may hold across calls:
  // runs of this program take turns through a named mutex instead.
  void RunExclusively(const std::function<void()>& body) override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_REGISTRY_H_
