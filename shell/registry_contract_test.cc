/*
 * The helpers Exists, Read and Write each go through open or create, then query or set, then
 * close, so every test drives the registry only through its public calls. SetUp builds a new
 * registry from the test parameter, so no test sees another's keys. Together the tests pin down
 * the required outcomes: ancestors created on demand, values replaced and sized with their NUL,
 * names stored literally and compared without case, deletes limited to one subtree, malformed
 * paths rejected, handles going stale when their key is deleted, and read-only handles refused for
 * writing.
 */
#include "shell/registry_contract_test.h"

#include <string>
#include <vector>

namespace veltrane {

// The handle is closed and the close is checked, so a registry that fails to close handles shows
// up as a failure.
bool RegistryContractTest::Exists(const std::string& path) {
  RegistryKey key = 0;
  if (registry_->OpenKeyForReading(path, &key) != kRegistrySuccess)
    return false;
  EXPECT_EQ(registry_->CloseKey(key), kRegistrySuccess);
  return true;
}

std::optional<std::string> RegistryContractTest::Read(const std::string& path) {
  RegistryKey key = 0;
  if (registry_->OpenKeyForReading(path, &key) != kRegistrySuccess)
    return std::nullopt;
  // A value longer than 255 characters fails the query and reads as nullopt. On success the
  // returned length includes the NUL, so the text is length - 1 bytes.
  char buffer[256];
  uint32_t length = sizeof buffer;
  long result = registry_->QueryDefaultValue(key, buffer, &length);
  registry_->CloseKey(key);
  if (result != kRegistrySuccess) return std::nullopt;
  EXPECT_GE(length, 1u);
  EXPECT_EQ(buffer[length - 1], '\0');
  return std::string(buffer, length - 1);
}

// Returns the first failing code; the handle is closed only when CreateKey gave one.
long RegistryContractTest::Write(const std::string& path,
                                 const std::string& value) {
  RegistryKey key = 0;
  long result = registry_->CreateKey(path, &key);
  if (result != kRegistrySuccess) return result;
  result = registry_->SetDefaultValue(key, value);
  registry_->CloseKey(key);
  return result;
}

namespace {

TEST_P(RegistryContractTest, CreateMakesEveryMissingKeyOnThePath) {
  EXPECT_FALSE(Exists("type"));
  RegistryKey key = 0;
  ASSERT_EQ(registry_->CreateKey("type\\shell\\Verb\\command", &key),
            kRegistrySuccess);
  registry_->CloseKey(key);
  for (const char* path : {"type", "type\\shell", "type\\shell\\Verb",
                           "type\\shell\\Verb\\command"}) {
    EXPECT_TRUE(Exists(path)) << path;
    // Keys created only as ancestors, and the target itself, have no default value yet.
    EXPECT_EQ(Read(path), std::nullopt) << path << " has no value yet";
  }
  EXPECT_FALSE(Exists("type\\shell\\Verb\\command\\more"));
  // Creating an existing key opens it.
  ASSERT_EQ(registry_->CreateKey("TYPE\\SHELL", &key), kRegistrySuccess);
  registry_->CloseKey(key);
  EXPECT_TRUE(Exists("type\\shell\\Verb\\command"));
}

TEST_P(RegistryContractTest, DefaultValueIsReplacedAndReadWithItsNul) {
  ASSERT_EQ(Write(".m3u", "first"), kRegistrySuccess);
  EXPECT_EQ(Read(".m3u"), "first");
  ASSERT_EQ(Write(".m3u", "second, longer"), kRegistrySuccess);
  EXPECT_EQ(Read(".m3u"), "second, longer");
  ASSERT_EQ(Write(".m3u", ""), kRegistrySuccess);
  EXPECT_EQ(Read(".m3u"), "");

  RegistryKey key = 0;
  ASSERT_EQ(registry_->OpenKeyForReading(".m3u", &key), kRegistrySuccess);
  // The buffer is pre-filled so that a query reporting success without writing would be caught; an
  // empty value must come back as length 1 holding only the NUL.
  char buffer[8] = "xxxxxxx";
  uint32_t length = sizeof buffer;
  EXPECT_EQ(registry_->QueryDefaultValue(key, buffer, &length),
            kRegistrySuccess);
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(buffer[0], '\0');
  registry_->CloseKey(key);
}

TEST_P(RegistryContractTest, ValueThatDoesNotFitIsNotReturned) {
  ASSERT_EQ(Write("k", "12345678"), kRegistrySuccess);
  RegistryKey key = 0;
  ASSERT_EQ(registry_->OpenKeyForReading("k", &key), kRegistrySuccess);
  char buffer[9];
  // Eight characters need 9 bytes with the NUL, so length 8 must fail and report 9; the retry with
  // 9 must succeed.
  uint32_t length = 8;
  EXPECT_EQ(registry_->QueryDefaultValue(key, buffer, &length),
            kRegistryMoreData);
  EXPECT_EQ(length, 9u);
  length = 9;
  EXPECT_EQ(registry_->QueryDefaultValue(key, buffer, &length),
            kRegistrySuccess);
  EXPECT_STREQ(buffer, "12345678");
  registry_->CloseKey(key);
}

TEST_P(RegistryContractTest, ValuesAndNamesAreStoredLiterally) {
  const std::vector<std::string> texts = {
      "\"/opt/my programs/veltrane\" \"%1\"", "'; DROP TABLE keys; --",
      "Gr\xc3\xbc\xc3\x9f\x65", "%s%n\\\\x", "a\nb"};
  for (const std::string& text : texts) {
    // Each key name is the text's first four bytes plus "x", so names too carry quotes, slashes,
    // semicolons, percent signs and non-ASCII bytes.
    ASSERT_EQ(Write("t\\" + text.substr(0, 4) + "x", text), kRegistrySuccess);
    EXPECT_EQ(Read("t\\" + text.substr(0, 4) + "x"), text);
  }
  ASSERT_EQ(Write("odd name '%_*\\command", "v"), kRegistrySuccess);
  // The upper-case read must reach the key written in lower case.
  EXPECT_EQ(Read("ODD NAME '%_*\\command"), "v");
  // No wildcards: these would match the key above as patterns.
  EXPECT_FALSE(Exists("odd name %"));
  EXPECT_FALSE(Exists("odd name _%_*"));
}

TEST_P(RegistryContractTest, KeyNamesCompareWithoutCase) {
  ASSERT_EQ(Write("Audio\\Shell\\Generate Playlist\\Command", "cmd"),
            kRegistrySuccess);
  EXPECT_EQ(Read("audio\\shell\\generate playlist\\command"), "cmd");
  ASSERT_EQ(Write("AUDIO\\SHELL\\GENERATE PLAYLIST\\COMMAND", "new"),
            kRegistrySuccess);
  EXPECT_EQ(Read("Audio\\Shell\\Generate Playlist\\Command"), "new");
  // Mixed-case delete removes the subtree but must keep the parent "Audio".
  EXPECT_EQ(registry_->DeleteKeyTree("aUDIO\\sHELL"), kRegistrySuccess);
  EXPECT_FALSE(Exists("Audio\\Shell\\Generate Playlist"));
  EXPECT_TRUE(Exists("Audio"));
}

TEST_P(RegistryContractTest, DeleteTakesTheSubtreeAndNothingElse) {
  // Names share prefixes (Verb, Verb2, Verbose, typ, type, type2), so a delete that compared
  // prefixes without a separator would remove too much.
  for (const char* path :
       {"type\\shell\\Verb\\command", "type\\shell\\Verb2\\command",
        "type\\shell\\Verbose\\command", "type\\DefaultIcon", "type2\\shell",
        "typ"}) {
    ASSERT_EQ(Write(path, path), kRegistrySuccess);
  }
  // A value on the parent must survive the delete of a child.
  ASSERT_EQ(Write("type\\shell", "Verb"), kRegistrySuccess);

  EXPECT_EQ(registry_->DeleteKeyTree("type\\shell\\Verb"), kRegistrySuccess);
  EXPECT_FALSE(Exists("type\\shell\\Verb"));
  EXPECT_FALSE(Exists("type\\shell\\Verb\\command"));
  EXPECT_TRUE(Exists("type\\shell\\Verb2\\command"));
  EXPECT_TRUE(Exists("type\\shell\\Verbose\\command"));
  EXPECT_EQ(Read("type\\shell"), "Verb");

  EXPECT_EQ(registry_->DeleteKeyTree("type"), kRegistrySuccess);
  for (const char* path : {"type", "type\\shell", "type\\shell\\Verb2\\command",
                           "type\\DefaultIcon"}) {
    EXPECT_FALSE(Exists(path)) << path;
  }
  EXPECT_TRUE(Exists("type2\\shell"));
  EXPECT_TRUE(Exists("typ"));
}

TEST_P(RegistryContractTest, DeleteOfAMissingKeyFails) {
  EXPECT_NE(registry_->DeleteKeyTree("nothing"), kRegistrySuccess);
  ASSERT_EQ(Write("type\\shell", ""), kRegistrySuccess);
  // Deleting a child that was never created fails even though its parent exists; deleting the same
  // key twice fails the second time.
  EXPECT_NE(registry_->DeleteKeyTree("type\\shell\\Verb"), kRegistrySuccess);
  EXPECT_EQ(registry_->DeleteKeyTree("type\\shell"), kRegistrySuccess);
  EXPECT_NE(registry_->DeleteKeyTree("type\\shell"), kRegistrySuccess);
  EXPECT_TRUE(Exists("type"));
}

TEST_P(RegistryContractTest, MalformedPathsTouchNothing) {
  ASSERT_EQ(Write("a\\b", "v"), kRegistrySuccess);
  // Each path is empty, begins or ends with a separator, or holds an empty name; open, create and
  // delete must all reject it and leave "a\\b" as it was.
  for (const char* path : {"", "\\", "\\a", "a\\", "a\\\\b"}) {
    RegistryKey key = 0;
    EXPECT_NE(registry_->OpenKeyForReading(path, &key), kRegistrySuccess)
        << '"' << path << '"';
    EXPECT_NE(registry_->CreateKey(path, &key), kRegistrySuccess)
        << '"' << path << '"';
    EXPECT_NE(registry_->DeleteKeyTree(path), kRegistrySuccess)
        << '"' << path << '"';
  }
  EXPECT_EQ(Read("a\\b"), "v");
}

TEST_P(RegistryContractTest, HandleToADeletedKeyStaysDeleted) {
  RegistryKey old_key = 0;
  ASSERT_EQ(registry_->CreateKey("type\\shell\\Verb\\command", &old_key),
            kRegistrySuccess);
  ASSERT_EQ(registry_->DeleteKeyTree("type\\shell\\Verb"), kRegistrySuccess);
  // A key made again under the same name is another key.
  ASSERT_EQ(Write("type\\shell\\Verb\\command", "new"), kRegistrySuccess);
  // The old handle points at the deleted key, not the new one of the same name, so the write
  // through it must fail and leave "new".
  EXPECT_NE(registry_->SetDefaultValue(old_key, "stale"), kRegistrySuccess);
  EXPECT_EQ(Read("type\\shell\\Verb\\command"), "new");
  EXPECT_EQ(registry_->CloseKey(old_key), kRegistrySuccess);

  ASSERT_EQ(
      registry_->OpenKeyForReading("type\\shell\\Verb\\command", &old_key),
      kRegistrySuccess);
  // Deleting an ancestor must also make a read-only handle to a descendant fail.
  ASSERT_EQ(registry_->DeleteKeyTree("type"), kRegistrySuccess);
  char buffer[16];
  uint32_t length = sizeof buffer;
  EXPECT_NE(registry_->QueryDefaultValue(old_key, buffer, &length),
            kRegistrySuccess);
  registry_->CloseKey(old_key);
}

TEST_P(RegistryContractTest, HandlesAreCheckedForTheirUse) {
  ASSERT_EQ(Write("k", "v"), kRegistrySuccess);
  RegistryKey key = 0;
  ASSERT_EQ(registry_->OpenKeyForReading("k", &key), kRegistrySuccess);
  // A handle opened for reading cannot set a value; once closed it can be neither closed again nor
  // used.
  EXPECT_NE(registry_->SetDefaultValue(key, "changed"), kRegistrySuccess);
  EXPECT_EQ(registry_->CloseKey(key), kRegistrySuccess);
  EXPECT_NE(registry_->CloseKey(key), kRegistrySuccess);
  EXPECT_NE(registry_->SetDefaultValue(key, "changed"), kRegistrySuccess);
  EXPECT_EQ(Read("k"), "v");
}

}  // namespace
}  // namespace veltrane
