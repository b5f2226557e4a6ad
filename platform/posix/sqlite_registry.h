// The file-type associations of a Linux user, kept in a SQLite file with the
// keys, default values and outcomes of the Windows registry's file classes:
// key names compare case-insensitively (ASCII) and keep their case, a key is
// created with every missing key above it, and a key is deleted with its
// subtree. Each operation is one transaction, or a part of the one that
// RunExclusively holds, so concurrent runs of the program see each other's
// changes whole.
//
// The file is opened on first use; a new store starts with ".m3u" pointing
// at "audio/x-mpegurl". A file that cannot be opened, read or written, is
// damaged, or is some other database throws RunTimeError naming the file:
// keys are never lost quietly.
#ifndef VELTRANE_PLATFORM_POSIX_SQLITE_REGISTRY_H_
#define VELTRANE_PLATFORM_POSIX_SQLITE_REGISTRY_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/registry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace veltrane {

class SqliteRegistry : public Registry {
 public:
  // The error number of a store that cannot be used.
  static constexpr int kStoreError = kErrorPathFileAccess;

  // The user's store: $VELTRANE_CLASSES, else
  // $XDG_DATA_HOME/veltrane/classes.sqlite (~/.local/share/... by default);
  // "" when no home folder is known.
  static std::string DefaultPath();

  explicit SqliteRegistry(std::string store_path);
  ~SqliteRegistry() override;
  SqliteRegistry(const SqliteRegistry&) = delete;
  SqliteRegistry& operator=(const SqliteRegistry&) = delete;

  long OpenKeyForReading(const std::string& path, RegistryKey* key) override;
  long QueryDefaultValue(RegistryKey key, char* buffer,
                         uint32_t* length) override;
  long CreateKey(const std::string& path, RegistryKey* key) override;
  long SetDefaultValue(RegistryKey key, const std::string& text) override;
  long DeleteKeyTree(const std::string& path) override;
  long CloseKey(RegistryKey key) override;
  // One write transaction, taken at its start (BEGIN IMMEDIATE), around
  // every operation of `body`; rolled back when `body` throws.
  void RunExclusively(const std::function<void()>& body) override;

  const std::string& store_path() const { return store_path_; }

 private:
  struct Handle {
    int64_t key_id;
    bool writable;
  };
  class Statement;

  // Opens the store on first use, creating and seeding a new one.
  sqlite3* Database();
  void SetUpNewStore();
  void CheckStore();
  // Runs `body` as one transaction; a write transaction takes the write
  // lock at its start, so that concurrent writers wait instead of failing.
  template <typename Body>
  long Transaction(bool write, Body body);
  void Execute(const char* sql);
  [[noreturn]] void Fail(const std::string& what);
  // The key's id, 0 when it does not exist; walks the path name by name.
  int64_t FindKey(const std::vector<std::string>& names);
  RegistryKey NewHandle(int64_t key_id, bool writable);

  std::string store_path_;
  sqlite3* database_ = nullptr;
  std::map<RegistryKey, Handle> handles_;
  RegistryKey next_handle_ = 1;
  bool in_exclusive_transaction_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_SQLITE_REGISTRY_H_
