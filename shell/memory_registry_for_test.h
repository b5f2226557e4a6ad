// An in-memory Registry for tests, with the outcomes of the Windows registry:
// key names compare case-insensitively (ASCII) and keep their case, keys are
// created with every missing key above them, a deleted key takes its subtree
// with it and leaves handles to it stale.
#ifndef VELTRANE_SHELL_MEMORY_REGISTRY_FOR_TEST_H_
#define VELTRANE_SHELL_MEMORY_REGISTRY_FOR_TEST_H_

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace veltrane {

class MemoryRegistry : public Registry {
 public:
  long OpenKeyForReading(const std::string& path, RegistryKey* key) override;
  long QueryDefaultValue(RegistryKey key, char* buffer,
                         uint32_t* length) override;
  long CreateKey(const std::string& path, RegistryKey* key) override;
  long SetDefaultValue(RegistryKey key, const std::string& text) override;
  long DeleteKeyTree(const std::string& path) override;
  long CloseKey(RegistryKey key) override;
  // One process only: nothing to wait for.
  void RunExclusively(const std::function<void()>& body) override { body(); }

  // Every key path as stored (case kept), in case-insensitive order.
  std::vector<std::string> KeyPaths() const;
  bool HasKey(const std::string& path) const;
  // The key's default value; nullopt when the key or the value is missing.
  std::optional<std::string> Value(const std::string& path) const;
  // Keys at or below `path` can be neither created nor removed, as when the
  // user lacks the rights.
  void DenyChanges(const std::string& path);
  size_t open_handles() const { return handles_.size(); }

 private:
  struct Key {
    std::string path;  // as first created
    std::optional<std::string> value;
    long id;
  };
  struct Handle {
    std::string folded_path;
    long key_id;
    bool writable;
  };

  Key* FindLive(const Handle& handle);
  bool IsDenied(const std::string& folded_path) const;
  RegistryKey NewHandle(const Key& key, bool writable);

  std::map<std::string, Key> keys_;  // by folded path
  std::map<RegistryKey, Handle> handles_;
  std::set<std::string> denied_;  // folded paths
  long next_key_id_ = 1;
  RegistryKey next_handle_ = 1;
};

}  // namespace veltrane

#endif  // VELTRANE_SHELL_MEMORY_REGISTRY_FOR_TEST_H_
