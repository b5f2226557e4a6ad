/*
 * Tests the SQLite store through the RegistryContractTest suite and through FileAssociation.
 * StoredNames reads the file past the registry and ExecuteSql alters it directly, to check what
 * actually reaches disk. Each store lives in a TemporaryFolder that is removed afterwards. The
 * tests cover files that cannot be used: not a database, another database, another format, a
 * folder, a path under a file, damaged pages, and no write permission. Each must throw
 * RunTimeError naming the file. Forked children check that concurrent runs serialise their
 * transactions, and another test checks that a failing RunExclusively body leaves no key behind.
 */
#include "platform/posix/sqlite_registry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/posix/temporary_folder_for_test.h"
#include "shell/context_menu_switches.h"
#include "shell/file_association.h"
#include "shell/registry_contract_test.h"

namespace veltrane {
namespace {

// A store in a folder of its own that goes away with it.
class TemporaryStore : public SqliteRegistry {
 public:
  // The base is built from the folder parameter before that parameter is moved into folder_, so
  // the store path is taken while the pointer is still valid.
  explicit TemporaryStore(std::unique_ptr<TemporaryFolder> folder =
                              std::make_unique<TemporaryFolder>())
      : SqliteRegistry(*folder / "classes.sqlite"),
        folder_(std::move(folder)) {}

 private:
  std::unique_ptr<TemporaryFolder> folder_;
};

// Runs the RegistryContractTest suite against a fresh TemporaryStore made for each test.
INSTANTIATE_TEST_SUITE_P(Sqlite, RegistryContractTest,
                         ::testing::Values(RegistryMaker{
                             "SqliteRegistry", [] {
                               return std::unique_ptr<Registry>(
                                   std::make_unique<TemporaryStore>());
                             }}));

// The stored key names, read past the registry, in the order of creation.
std::vector<std::string> StoredNames(const std::string& store_path) {
  // Opens the file read-only with SQLite directly. ORDER BY id gives creation order because the
  // ids come from AUTOINCREMENT.
  std::vector<std::string> names;
  sqlite3* database = nullptr;
  EXPECT_EQ(sqlite3_open_v2(store_path.c_str(), &database, SQLITE_OPEN_READONLY,
                            nullptr),
            SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, "SELECT name FROM keys ORDER BY id", -1,
                     &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    names.emplace_back(
        reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(database);
  return names;
}

// Makes a new store at `store_path`.
void MakeStore(const std::string& store_path) {
  // IsAssoc is the first operation, so it creates the file, its table and the ".m3u" seed.
  SqliteRegistry registry(store_path);
  FileAssociation(registry).IsAssoc("audio/x-mpegurl", "Generate Playlist");
}

void ExecuteSql(const std::string& store_path, const char* sql) {
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(store_path.c_str(), &database), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(database);
  sqlite3_close(database);
}

// The store's failure: error 75 naming the file.
void ExpectStoreError(Registry& registry, const std::string& store_path,
                      const std::string& reason) {
  // GetAppKeyName is the first operation on this registry, so it is the call that opens the store
  // and must throw.
  FileAssociation associations(registry);
  try {
    associations.GetAppKeyName(".m3u");
    ADD_FAILURE() << "no error for " << reason;
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), 75);
    EXPECT_NE(error.description().find("The file-type store " + store_path +
                                       " cannot be used: "),
              std::string::npos)
        << error.description();
    EXPECT_NE(error.description().find(reason), std::string::npos)
        << error.description();
  }
}

TEST(SqliteRegistryTest, NewStoreIsMadeWithItsFoldersAndSeeded) {
  TemporaryFolder temp;
  const std::string store_path = temp / "data home/veltrane/classes.sqlite";
  {
    SqliteRegistry registry(store_path);
    // Nothing happens before the first operation.
    EXPECT_NE(access((temp / "data home").c_str(), F_OK), 0);
    FileAssociation associations(registry);
    EXPECT_EQ(associations.GetAppKeyName(".m3u"), "audio/x-mpegurl");
    EXPECT_FALSE(associations.IsAssoc("audio/x-mpegurl", "Generate Playlist"));
  }
  // Reading the type and asking about the verb added no keys.
  EXPECT_EQ(StoredNames(store_path), std::vector<std::string>{".m3u"});
}

TEST(SqliteRegistryTest, KeysLastAndKeepTheirCase) {
  TemporaryFolder temp;
  const std::string store_path = temp / "classes.sqlite";
  {
    SqliteRegistry registry(store_path);
    FileAssociation associations(registry);
    associations.AddVerbNoDefault("Audio/X-MpegURL", "Generate Playlist",
                                  "\"/usr/bin/veltrane\" \"%1\"");
    // Differently cased names reach the same type key, which keeps the case it was created with.
    associations.AddVerb("AUDIO/X-MPEGURL", "Play", "player");
  }
  SqliteRegistry registry(store_path);
  FileAssociation associations(registry);
  EXPECT_TRUE(associations.IsAssoc("audio/x-mpegurl", "generate playlist"));
  std::string command;
  ASSERT_TRUE(ReadDefaultValue(
      registry, "audio/x-mpegurl\\shell\\Generate Playlist\\command",
      &command));
  EXPECT_EQ(command, "\"/usr/bin/veltrane\" \"%1\"");
  // There is one type key, spelled as it was first used, and the two "command" keys sit under
  // different verbs.
  EXPECT_EQ(StoredNames(store_path),
            (std::vector<std::string>{".m3u", "Audio/X-MpegURL", "shell",
                                      "Generate Playlist", "command", "Play",
                                      "command"}));
  // Deleting the association also removes the seeded ".m3u", leaving no rows.
  associations.Delete(".m3u", "audio/x-mpegurl");
  EXPECT_EQ(StoredNames(store_path), std::vector<std::string>{});
}

TEST(SqliteRegistryTest, UnusableStoreIsAnErrorAndStaysAsItWas) {
  TemporaryFolder temp;
  const std::string garbage = temp / "garbage.sqlite";
  // 4096 bytes of 'x' lack SQLite's header, so opening the file fails.
  WriteWholeFile(garbage, std::string(4096, 'x'));

  const std::string foreign = temp / "foreign.sqlite";
  ExecuteSql(foreign, "CREATE TABLE songs (title TEXT)");

  const std::string newer = temp / "newer.sqlite";
  MakeStore(newer);
  // A valid store whose user_version no longer matches kStoreFormat.
  ExecuteSql(newer, "PRAGMA user_version = 2");

  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {garbage, "file is not a database"},
      {foreign, "it is not a file-type store"},
      {newer, "it was written by another version of the program"},
      {temp.path(), "unable to open database file"},
      {temp / "garbage.sqlite/classes.sqlite", "its folder cannot be created"},
  };
  // The folder case fails on open, and the path under garbage.sqlite fails because its would-be
  // folder is a file.
  for (const auto& c : cases) {
    std::string before = ReadWholeFile(c.path);
    SqliteRegistry registry(c.path);
    ExpectStoreError(registry, c.path, c.reason);
    // Every operation keeps failing; none of them writes.
    RegistryKey key = 0;
    EXPECT_THROW(registry.CreateKey(".m3u", &key), RunTimeError);
    EXPECT_EQ(ReadWholeFile(c.path), before) << c.path;
  }
  // The foreign database gained no keys table, so StoredNames reads no names.
  EXPECT_EQ(StoredNames(foreign), std::vector<std::string>{});
}

TEST(SqliteRegistryTest, DamagedStoreIsAnError) {
  TemporaryFolder temp;
  const std::string store_path = temp / "classes.sqlite";
  MakeStore(store_path);
  // 600 rows of 100-byte blobs make the file larger than 16 KiB, so the overwritten span lies
  // among the table's pages rather than in the header.
  ExecuteSql(store_path,
             "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             "WHERE i < 600) INSERT INTO keys (parent, name, value) "
             "SELECT 0, 'type' || i, zeroblob(100) FROM n");
  // Overwrite the middle of the file, where the table's pages are.
  std::string bytes = ReadWholeFile(store_path);
  ASSERT_GT(bytes.size(), 16384u);
  // Bytes 8192 to 12287 get a pattern from i * 7, which the check must report as damage.
  for (size_t i = 8192; i < 12288; ++i) bytes[i] = static_cast<char>(i * 7);
  WriteWholeFile(store_path, bytes);

  SqliteRegistry registry(store_path);
  ExpectStoreError(registry, store_path, "damaged");
}

TEST(SqliteRegistryTest, StoreThatCannotBeWrittenIsAnError) {
  if (geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
  TemporaryFolder temp;
  const std::string store_path = temp / "classes.sqlite";
  MakeStore(store_path);
  // The file and its folder become read-only, so reading still works but a write transaction
  // fails.
  ASSERT_EQ(chmod(store_path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(temp.path().c_str(), 0555), 0);
  SqliteRegistry registry(store_path);
  FileAssociation associations(registry);
  EXPECT_EQ(associations.GetAppKeyName(".m3u"), "audio/x-mpegurl");
  try {
    associations.AddVerbNoDefault("audio/x-mpegurl", "Generate Playlist", "c");
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_NE(error.description().find(store_path), std::string::npos);
  }
  // Restores the folder's mode so that TemporaryFolder can remove its contents.
  chmod(temp.path().c_str(), 0755);
}

// Fixed process details and silent messages for RunContextMenuSwitch in the forked runs.
class FixedProcess : public ProcessInfo {
 public:
  std::string ExecutableFolder() override { return "/opt/veltrane/bin"; }
  std::string ExecutableBaseName() override { return "veltrane"; }
};

class NoMessages : public Messages {
 public:
  void ShowInformation(const std::string&, const std::string&) override {}
  void ShowError(const std::string&) override {}
  void Warn(const std::string&) override {}
};

// Runs of the program that toggle the verb at the same time each find and
// change the store in one transaction: none fails, and an even number of
// toggles leaves the verb as it was.
TEST(SqliteRegistryTest, ConcurrentTogglesLeaveTheStoreConsistent) {
  TemporaryFolder temp;
  const std::string store_path = temp / "classes.sqlite";
  constexpr int kRuns = 8;
  constexpr int kTogglesPerRun = 20;
  // The exit status of a child whose toggle threw; the parent expects 0.
  constexpr int kToggleFailed = 3;
  std::vector<pid_t> children;
  for (int run = 0; run < kRuns; ++run) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      for (int i = 0; i < kTogglesPerRun; ++i) {
        // A new registry for each toggle reopens the file each time, as separate runs of the
        // program would.
        SqliteRegistry registry(store_path);
        FileAssociation associations(registry);
        FixedProcess process;
        NoMessages messages;
        try {
          RunContextMenuSwitch(ContextMenuSwitch::kToggle, associations,
                               process, messages, kPosixPaths);
        } catch (const RunTimeError& error) {
          fprintf(stderr, "%s\n", error.Message().c_str());
          status = kToggleFailed;
        }
      }
      // _exit ends the child without running the test framework's teardown or atexit handlers.
      _exit(status);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  // 8 runs of 20 toggles make 160, an even number, so the verb ends where it began: absent.
  SqliteRegistry registry(store_path);
  FileAssociation associations(registry);
  EXPECT_EQ(associations.GetAppKeyName(".m3u"), "audio/x-mpegurl");
  std::vector<std::string> names = StoredNames(store_path);
  EXPECT_FALSE(associations.IsAssoc("audio/x-mpegurl", "Generate Playlist"));
  // At most the file type and its "shell" key stay behind.
  EXPECT_LE(names.size(), 3u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Generate Playlist"), 0);
}

TEST(SqliteRegistryTest, AnExclusiveRunThatFailsChangesNothing) {
  TemporaryStore registry;
  RegistryKey key;
  // CreateKey and SetDefaultValue join the exclusive transaction, so the throw rolls back both
  // keys "a" and "b".
  EXPECT_THROW(registry.RunExclusively([&] {
    ASSERT_EQ(registry.CreateKey("a\\b", &key), kRegistrySuccess);
    registry.SetDefaultValue(key, "x");
    registry.CloseKey(key);
    throw RunTimeError(255, "", "Key Doesn't Exist");
  }),
               RunTimeError);
  EXPECT_EQ(registry.OpenKeyForReading("a", &key), kRegistryNotFound);
  // The store is usable as before.
  registry.RunExclusively([&] {
    ASSERT_EQ(registry.CreateKey("a", &key), kRegistrySuccess);
    registry.CloseKey(key);
  });
  EXPECT_EQ(registry.OpenKeyForReading("a", &key), kRegistrySuccess);
}

}  // namespace
}  // namespace veltrane
