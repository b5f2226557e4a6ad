/*
 * Keeps registry-style keys as rows of one SQLite table, each row naming its parent's id, so a
 * path such as "a\b" is resolved by walking its names down from parent 0. Database opens the file
 * lazily and checks or sets up its header inside transactions. Every public operation runs its SQL
 * through Transaction, which opens the file first and skips its own BEGIN while RunExclusively's
 * flag is set. Open handles live only in this object's handles_ map, which maps a counter to a key
 * id and a writable flag. Any SQLite failure reaches Fail, which throws.
 */
#include "platform/posix/sqlite_registry.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/run_time_error.h"
#include "platform/posix/xdg_paths.h"

namespace veltrane {

namespace {

// "Velt" in the file header marks the file as ours; the user version is the
// layout of the tables below.
constexpr int kApplicationId = 0x56656c74;
constexpr int kStoreFormat = 1;
// Concurrent runs wait this long for each other's transactions.
constexpr int kBusyTimeoutMs = 30000;

// One row per key; keys at the root have parent 0. The value is the key's
// default value, NULL while it is not set.
constexpr char kSchema[] =
    "CREATE TABLE keys ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  value BLOB,"
    "  UNIQUE (parent, name))";

// Splits "a\b\c" into its key names; false for an empty path or an empty
// name in it.
bool SplitPath(const std::string& path, std::vector<std::string>* names) {
  // A leading, trailing or doubled backslash makes an empty name. For example, "a\" yields "a",
  // then substr(2, npos) gives "" and the call returns false.
  names->clear();
  size_t start = 0;
  while (true) {
    size_t end = path.find('\\', start);
    std::string name = path.substr(start, end - start);
    if (name.empty()) return false;
    names->push_back(std::move(name));
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

// Wraps one prepared statement for its lifetime. Each SQLite failure goes to the owner's Fail,
// which throws, so callers only ever see success, a row or the end.
class SqliteRegistry::Statement {
 public:
  Statement(SqliteRegistry& owner, const char* sql) : owner_(owner) {
    if (sqlite3_prepare_v2(owner.database_, sql, -1, &statement_, nullptr) !=
        SQLITE_OK) {
      owner.Fail(sqlite3_errmsg(owner.database_));
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }

  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be passed and be
  // destroyed before Step.
  Statement& BindText(int index, const std::string& text) {
    Check(sqlite3_bind_text(statement_, index, text.data(),
                            static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& BindBlob(int index, const std::string& bytes) {
    // A non-null pointer keeps an empty value apart from NULL.
    Check(sqlite3_bind_blob(statement_, index, bytes.c_str(),
                            static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
    return *this;
  }

  // True when a row is ready, false when the statement has finished.
  bool Step() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    owner_.Fail(sqlite3_errmsg(owner_.database_));
  }
  // Resetting and also clearing the bindings lets one prepared statement be reused with fresh
  // parameters for each name in a loop.
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

  int64_t Integer(int column) {
    return sqlite3_column_int64(statement_, column);
  }
  bool IsNull(int column) {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
  }
  std::string Bytes(int column) {
    // SQLite gives a null pointer both for a NULL column and for an empty blob, so both come back
    // as ""; IsNull tells them apart.
    const void* data = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return data == nullptr ? ""
                           : std::string(static_cast<const char*>(data),
                                         static_cast<size_t>(size));
  }

 private:
  void Check(int result) {
    if (result != SQLITE_OK) owner_.Fail(sqlite3_errmsg(owner_.database_));
  }

  SqliteRegistry& owner_;
  sqlite3_stmt* statement_ = nullptr;
};

std::string SqliteRegistry::DefaultPath() {
  const char* classes = std::getenv("VELTRANE_CLASSES");
  if (classes != nullptr && classes[0] != '\0') return classes;
  std::string data_home = DataHomeFromEnvironment();
  return data_home.empty() ? "" : data_home + "/veltrane/classes.sqlite";
}

SqliteRegistry::SqliteRegistry(std::string store_path)
    : store_path_(std::move(store_path)) {}

SqliteRegistry::~SqliteRegistry() { sqlite3_close(database_); }

void SqliteRegistry::Fail(const std::string& what) {
  throw RunTimeError(
      kStoreError, "",
      "The file-type store " + store_path_ + " cannot be used: " + what + ".");
}

void SqliteRegistry::Execute(const char* sql) {
  if (sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail(sqlite3_errmsg(database_));
}

sqlite3* SqliteRegistry::Database() {
  // database_ stays null after any failed open, so every later operation tries again and fails
  // again instead of using a half-checked file.
  if (database_ != nullptr) return database_;
  if (store_path_.empty()) {
    throw RunTimeError(kStoreError, "",
                       "There is no place for the file-type store: neither "
                       "VELTRANE_CLASSES nor HOME is set.");
  }
  // slash > 0 keeps a file directly under "/" from asking for a folder with an empty name. A path
  // without a slash opens relative to the working directory, and no folder is made.
  size_t slash = store_path_.rfind('/');
  std::string error;
  if (slash != std::string::npos && slash > 0 &&
      !CreateFolders(store_path_.substr(0, slash), &error)) {
    Fail("its folder cannot be created (" + error + ")");
  }
  int result =
      sqlite3_open_v2(store_path_.c_str(), &database_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // sqlite3_open_v2 can return a handle even when it fails, which is why its message is preferred
  // and the handle is closed on every throw.
  try {
    if (result != SQLITE_OK) {
      Fail(database_ != nullptr ? sqlite3_errmsg(database_)
                                : sqlite3_errstr(result));
    }
    sqlite3_busy_timeout(database_, kBusyTimeoutMs);
    CheckStore();
  } catch (...) {
    sqlite3_close(database_);
    database_ = nullptr;
    throw;
  }
  return database_;
}

void SqliteRegistry::CheckStore() {
  // A fresh file reads 0 for all three values. A file with any table, id or version is treated as
  // an existing store.
  auto read_header = [this](int* application_id, int* format, int* objects) {
    *application_id = 0;
    *format = 0;
    *objects = 0;
    Statement id(*this, "PRAGMA application_id");
    if (id.Step()) *application_id = static_cast<int>(id.Integer(0));
    Statement version(*this, "PRAGMA user_version");
    if (version.Step()) *format = static_cast<int>(version.Integer(0));
    Statement count(*this, "SELECT count(*) FROM sqlite_master");
    if (count.Step()) *objects = static_cast<int>(count.Integer(0));
  };

  int application_id, format, objects;
  // The header is read in a shared transaction first, so opening an existing store does not take
  // the write lock.
  Execute("BEGIN");
  read_header(&application_id, &format, &objects);
  Execute("COMMIT");
  if (application_id == 0 && format == 0 && objects == 0) {
    // A new, empty file. Another run may be setting it up at the same time;
    // the write lock decides which one does.
    Execute("BEGIN IMMEDIATE");
    // This is read again under the write lock: a run that won the race has set the header by now,
    // and this run only checks it.
    read_header(&application_id, &format, &objects);
    if (application_id == 0 && format == 0 && objects == 0) {
      SetUpNewStore();
      application_id = kApplicationId;
      format = kStoreFormat;
    }
    Execute("COMMIT");
  }
  if (application_id != kApplicationId) Fail("it is not a file-type store");
  if (format != kStoreFormat)
    Fail("it was written by another version of the program");
  // quick_check returns the one row "ok" for a sound file, and otherwise rows that describe the
  // damage; only the first of these is reported.
  Statement check(*this, "PRAGMA quick_check");
  if (!check.Step()) Fail("its integrity check gives no result");
  std::string verdict = check.Bytes(0);
  if (verdict != "ok") Fail("it is damaged (" + verdict + ")");
}

// This runs inside CheckStore's BEGIN IMMEDIATE, so the table, the seed row and the header appear
// to other runs together or not at all.
void SqliteRegistry::SetUpNewStore() {
  Execute(kSchema);
  Statement seed(*this,
                 "INSERT INTO keys (parent, name, value) VALUES (0, ?1, ?2)");
  seed.BindText(1, ".m3u").BindBlob(2, "audio/x-mpegurl").Step();
  // Pragmas take no parameters; both values are constants.
  Execute(
      ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
  Execute(("PRAGMA user_version = " + std::to_string(kStoreFormat)).c_str());
}

template <typename Body>
long SqliteRegistry::Transaction(bool write, Body body) {
  // Opening first makes an unusable store throw before any BEGIN, so there is nothing to roll
  // back.
  Database();
  // A part of the transaction that RunExclusively holds.
  if (in_exclusive_transaction_) return body();
  Execute(write ? "BEGIN IMMEDIATE" : "BEGIN");
  try {
    long result = body();
    Execute("COMMIT");
    return result;
  } catch (...) {
    // The rollback's own result is ignored; the exception from body or from COMMIT is the one
    // rethrown.
    sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteRegistry::RunExclusively(const std::function<void()>& body) {
  if (in_exclusive_transaction_) return body();
  // The flag is set only inside the transaction, so nested operations join it. It is cleared on
  // both paths, so a throw reaches Transaction, which rolls the whole body back.
  Transaction(true, [&] {
    in_exclusive_transaction_ = true;
    try {
      body();
    } catch (...) {
      in_exclusive_transaction_ = false;
      throw;
    }
    in_exclusive_transaction_ = false;
    return kRegistrySuccess;
  });
}

int64_t SqliteRegistry::FindKey(const std::vector<std::string>& names) {
  // name is COLLATE NOCASE, so "AUDIO/X-MPEGURL" finds the row stored as "Audio/X-MpegURL". For
  // "a\b", the first lookup uses parent 0 and the second uses the id found for "a".
  Statement find(*this, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
  int64_t id = 0;
  for (const std::string& name : names) {
    find.Reset();
    find.Bind(1, id).BindText(2, name);
    if (!find.Step()) return 0;
    id = find.Integer(0);
  }
  return id;
}

RegistryKey SqliteRegistry::NewHandle(int64_t key_id, bool writable) {
  // Handles count up from 1 in each object and hold a key id rather than a path, so a handle keeps
  // naming its row until that row is deleted.
  RegistryKey handle = next_handle_++;
  handles_[handle] = Handle{key_id, writable};
  return handle;
}

long SqliteRegistry::OpenKeyForReading(const std::string& path,
                                       RegistryKey* key) {
  std::vector<std::string> names;
  if (!SplitPath(path, &names)) return kRegistryBadPathName;
  int64_t id = 0;
  Transaction(false, [&] {
    id = FindKey(names);
    return kRegistrySuccess;
  });
  if (id == 0) return kRegistryNotFound;
  *key = NewHandle(id, false);
  return kRegistrySuccess;
}

long SqliteRegistry::QueryDefaultValue(RegistryKey key, char* buffer,
                                       uint32_t* length) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kRegistryInvalidHandle;
  return Transaction(false, [&]() -> long {
    Statement query(*this, "SELECT value FROM keys WHERE id = ?1");
    query.Bind(1, handle->second.key_id);
    // No row means the key was deleted after the handle was opened.
    if (!query.Step()) return kRegistryKeyDeleted;
    if (query.IsNull(0)) return kRegistryNotFound;
    std::string value = query.Bytes(0);
    // needed counts the terminating NUL. A stored "audio/x-mpegurl" (15 bytes) needs 16, so a
    // 10-byte buffer yields kRegistryMoreData with *length set to 16, and a null buffer just
    // reports 16.
    uint32_t needed = static_cast<uint32_t>(value.size() + 1);
    if (buffer != nullptr && needed > *length) {
      *length = needed;
      return kRegistryMoreData;
    }
    if (buffer != nullptr) std::memcpy(buffer, value.c_str(), needed);
    *length = needed;
    return kRegistrySuccess;
  });
}

long SqliteRegistry::CreateKey(const std::string& path, RegistryKey* key) {
  std::vector<std::string> names;
  if (!SplitPath(path, &names)) return kRegistryBadPathName;
  int64_t id = 0;
  // Each name is looked up under the id found so far and inserted when it is missing; both
  // statements are prepared once for the whole walk.
  Transaction(true, [&] {
    Statement find(*this,
                   "SELECT id FROM keys WHERE parent = ?1 AND name = ?2");
    Statement insert(*this, "INSERT INTO keys (parent, name) VALUES (?1, ?2)");
    for (const std::string& name : names) {
      find.Reset();
      find.Bind(1, id).BindText(2, name);
      if (find.Step()) {
        id = find.Integer(0);
      } else {
        insert.Reset();
        insert.Bind(1, id).BindText(2, name).Step();
        // The new row's id becomes the parent of the next name in the path.
        id = sqlite3_last_insert_rowid(database_);
      }
    }
    return kRegistrySuccess;
  });
  *key = NewHandle(id, true);
  return kRegistrySuccess;
}

long SqliteRegistry::SetDefaultValue(RegistryKey key, const std::string& text) {
  auto handle = handles_.find(key);
  if (handle == handles_.end()) return kRegistryInvalidHandle;
  if (!handle->second.writable) return kRegistryAccessDenied;
  return Transaction(true, [&]() -> long {
    Statement update(*this, "UPDATE keys SET value = ?1 WHERE id = ?2");
    update.BindBlob(1, text).Bind(2, handle->second.key_id).Step();
    // No changed row means the key's row has gone since the handle was opened.
    return sqlite3_changes(database_) == 1 ? kRegistrySuccess
                                           : kRegistryKeyDeleted;
  });
}

long SqliteRegistry::DeleteKeyTree(const std::string& path) {
  std::vector<std::string> names;
  if (!SplitPath(path, &names)) return kRegistryBadPathName;
  return Transaction(true, [&]() -> long {
    int64_t id = FindKey(names);
    if (id == 0) return kRegistryNotFound;
    // The recursive query gathers the key's id, then the id of every row whose parent is already
    // gathered, so the whole subtree goes in one DELETE.
    Statement remove(*this,
                     "WITH RECURSIVE subtree (id) AS ("
                     "  SELECT ?1"
                     "  UNION ALL"
                     "  SELECT keys.id FROM keys JOIN subtree"
                     "    ON keys.parent = subtree.id)"
                     "DELETE FROM keys WHERE id IN subtree");
    remove.Bind(1, id).Step();
    return kRegistrySuccess;
  });
}

long SqliteRegistry::CloseKey(RegistryKey key) {
  // erase returns the number of handles removed: 1 for an open handle, and 0 for an unknown or
  // already closed one.
  return handles_.erase(key) == 1 ? kRegistrySuccess : kRegistryInvalidHandle;
}

}  // namespace veltrane
