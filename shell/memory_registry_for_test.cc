/*
 * MemoryRegistry keeps every key in a map indexed by its path with ASCII letters lowered, and each
 * key carries an id drawn from a counter that only increases. A handle records the lowered path,
 * the key id and whether it may write. It is live only while a key with that same id still sits at
 * that path, so deleting a key or subtree leaves open handles stale without touching handles_.
 * Paths are checked by IsValidPath before any lookup. The denied_ prefixes block creating new keys
 * and deleting existing ones.
 */
#include "shell/memory_registry_for_test.h"

#include <cstring>

namespace veltrane {

namespace {

// Only A–Z are lowered; every other byte, including each byte of a UTF-8 sequence, passes through
// unchanged, so names differing only in non-ASCII letters stay distinct.
std::string Fold(const std::string& path) {
  std::string folded = path;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// No empty path and no empty key name in it.
bool IsValidPath(const std::string& path) {
  if (path.empty() || path.front() == '\\' || path.back() == '\\') return false;
  return path.find("\\\\") == std::string::npos;
}

// The byte after the prefix must be a separator, so with top "a\\b", "a\\b\\c" is below it but
// "a\\bc" is not.
bool IsAtOrBelow(const std::string& folded_path, const std::string& top) {
  return folded_path == top || (folded_path.size() > top.size() &&
                                folded_path.compare(0, top.size(), top) == 0 &&
                                folded_path[top.size()] == '\\');
}

}  // namespace

// Handle numbers come from a counter that only increases, so a closed handle's number is not
// handed out again while the counter grows.
RegistryKey MemoryRegistry::NewHandle(const Key& key, bool writable) {
  RegistryKey handle = next_handle_++;
  handles_[handle] = Handle{Fold(key.path), key.id, writable};
  return handle;
}

// Matching the id as well as the path makes a key that was deleted and created again under the
// same name a different key, so old handles to it yield null here.
MemoryRegistry::Key* MemoryRegistry::FindLive(const Handle& handle) {
  auto it = keys_.find(handle.folded_path);
  if (it == keys_.end() || it->second.id != handle.key_id) return nullptr;
  return &it->second;
}

bool MemoryRegistry::IsDenied(const std::string& folded_path) const {
  for (const std::string& top : denied_) {
    if (IsAtOrBelow(folded_path, top)) return true;
  }
  return false;
}

// Handles from here are read-only; SetDefaultValue refuses them with kRegistryAccessDenied.
long MemoryRegistry::OpenKeyForReading(const std::string& path,
                                       RegistryKey* key) {
  if (!IsValidPath(path)) return kRegistryBadPathName;
  auto it = keys_.find(Fold(path));
  if (it == keys_.end()) return kRegistryNotFound;
  *key = NewHandle(it->second, false);
  return kRegistrySuccess;
}

long MemoryRegistry::QueryDefaultValue(RegistryKey key, char* buffer,
                                       uint32_t* length) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kRegistryInvalidHandle;
  Key* stored = FindLive(handle->second);
  if (stored == nullptr) return kRegistryKeyDeleted;
  if (!stored->value) return kRegistryNotFound;
  // The size counts the terminating NUL, so an empty value needs 1 byte and "12345678" needs 9;
  // with *length 8 the call reports 9 and kRegistryMoreData and copies nothing.
  uint32_t needed = static_cast<uint32_t>(stored->value->size() + 1);
  if (buffer == nullptr) {
    *length = needed;
    return kRegistrySuccess;
  }
  if (needed > *length) {
    *length = needed;
    return kRegistryMoreData;
  }
  std::memcpy(buffer, stored->value->c_str(), needed);
  *length = needed;
  return kRegistrySuccess;
}

// An existing key is opened for writing before the denied check runs, so DenyChanges stops only
// the creation of missing keys.
long MemoryRegistry::CreateKey(const std::string& path, RegistryKey* key) {
  if (!IsValidPath(path)) return kRegistryBadPathName;
  std::string folded = Fold(path);
  auto existing = keys_.find(folded);
  if (existing != keys_.end()) {
    *key = NewHandle(existing->second, true);
    return kRegistrySuccess;
  }
  if (IsDenied(folded)) return kRegistryAccessDenied;
  // Every missing key on the way; each key keeps the case of its own name
  // as it was first created.
  std::string stored_path;
  size_t start = 0;
  // Each pass takes one name and joins it to the stored path of its parent, so existing ancestors
  // keep their case. Example: with "Audio" stored, "AUDIO\\X" finds "audio", continues from
  // "Audio" and stores "Audio\\X".
  while (true) {
    size_t end = path.find('\\', start);
    std::string name = path.substr(start, end - start);
    std::string child_path =
        stored_path.empty() ? name : stored_path + "\\" + name;
    auto [it, added] = keys_.try_emplace(Fold(child_path));
    // try_emplace leaves an existing entry untouched; only a new entry is filled, with no value
    // and a fresh id.
    if (added) it->second = Key{child_path, std::nullopt, next_key_id_++};
    if (end == std::string::npos) {
      *key = NewHandle(it->second, true);
      return kRegistrySuccess;
    }
    stored_path = it->second.path;
    start = end + 1;
  }
}

long MemoryRegistry::SetDefaultValue(RegistryKey key, const std::string& text) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kRegistryInvalidHandle;
  if (!handle->second.writable) return kRegistryAccessDenied;
  Key* stored = FindLive(handle->second);
  if (stored == nullptr) return kRegistryKeyDeleted;
  stored->value = text;
  return kRegistrySuccess;
}

long MemoryRegistry::DeleteKeyTree(const std::string& path) {
  if (!IsValidPath(path)) return kRegistryBadPathName;
  std::string top = Fold(path);
  if (keys_.find(top) == keys_.end()) return kRegistryNotFound;
  if (IsDenied(top)) return kRegistryAccessDenied;
  // The whole map is scanned because descendants need not be contiguous: "a\\b!" sorts between
  // "a\\b" and "a\\b\\c", since '!' comes before '\\'. Handles to the erased keys stay in handles_
  // and go stale.
  for (auto it = keys_.begin(); it != keys_.end();) {
    it = IsAtOrBelow(it->first, top) ? keys_.erase(it) : std::next(it);
  }
  return kRegistrySuccess;
}

// A stale handle still closes, because only its handles_ entry is checked.
long MemoryRegistry::CloseKey(RegistryKey key) {
  return handles_.erase(key) == 1 ? kRegistrySuccess : kRegistryInvalidHandle;
}

// The map is ordered by lowered path, so the list comes out in that order.
std::vector<std::string> MemoryRegistry::KeyPaths() const {
  std::vector<std::string> paths;
  for (const auto& [folded, key] : keys_) paths.push_back(key.path);
  return paths;
}

// HasKey and Value skip path validation and look up the lowered path directly.
bool MemoryRegistry::HasKey(const std::string& path) const {
  return keys_.count(Fold(path)) == 1;
}

std::optional<std::string> MemoryRegistry::Value(
    const std::string& path) const {
  auto it = keys_.find(Fold(path));
  if (it == keys_.end()) return std::nullopt;
  return it->second.value;
}

void MemoryRegistry::DenyChanges(const std::string& path) {
  denied_.insert(Fold(path));
}

}  // namespace veltrane
