/*
 * Checks FileAssociation against a MemoryRegistry. After each call it compares the full key list
 * and the default values, where Value gives nullopt for a key without one. TearDown also checks
 * that no handle was left open. Cases cover writing, replacing an existing verb, case-insensitive
 * names, Delete's errors, and writes or deletions that the registry refuses.
 */
#include "shell/file_association.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "shell/memory_registry_for_test.h"

namespace veltrane {
namespace {

using Paths = std::vector<std::string>;

class FileAssociationTest : public ::testing::Test {
 protected:
  // No method may leave a key open.
  void TearDown() override { EXPECT_EQ(registry_.open_handles(), 0u); }

  // Besides number and description, this checks the empty source and the full message built from
  // them.
  void ExpectKeyDoesNotExist(const std::string& extension,
                             const std::string& app_key_name,
                             const std::string& verb) {
    try {
      associations_.Delete(extension, app_key_name, verb);
      ADD_FAILURE() << "Delete did not raise";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), 255);
      EXPECT_EQ(error.source(), "");
      EXPECT_EQ(error.description(), "Key Doesn't Exist");
      EXPECT_EQ(error.Message(), "Run-time error 255: Key Doesn't Exist");
    }
  }

  MemoryRegistry registry_;
  FileAssociation associations_{registry_};
};

// Exactly three keys appear and no "shell". GetAppKeyName reads back what Create wrote.
TEST_F(FileAssociationTest, CreateWritesExtensionFileTypeAndIcon) {
  associations_.Create(".m3u", "m3ufile", "M3U Playlist",
                       "C:\\Program Files\\Veltrane\\Veltrane.exe", 2);
  EXPECT_EQ(registry_.KeyPaths(),
            (Paths{".m3u", "m3ufile", "m3ufile\\DefaultIcon"}));
  EXPECT_EQ(registry_.Value(".m3u"), "m3ufile");
  EXPECT_EQ(registry_.Value("m3ufile"), "M3U Playlist");
  EXPECT_EQ(registry_.Value("m3ufile\\DefaultIcon"),
            "C:\\Program Files\\Veltrane\\Veltrane.exe,2");
  EXPECT_EQ(associations_.GetAppKeyName(".m3u"), "m3ufile");
}

// The icon index is written as signed decimal across the whole int16_t range, both ends included.
TEST_F(FileAssociationTest, IconIndexIsWrittenInDecimal) {
  const struct {
    int16_t index;
    const char* value;
  } cases[] = {{0, "icons.dll,0"},
               {-1, "icons.dll,-1"},
               {12, "icons.dll,12"},
               {32767, "icons.dll,32767"},
               {-32768, "icons.dll,-32768"}};
  for (const auto& c : cases) {
    associations_.Create(".x", "xfile", "X", "icons.dll", c.index);
    EXPECT_EQ(registry_.Value("xfile\\DefaultIcon"), c.value);
  }
}

// Parent keys are created on the way but get no value: neither the verb's key nor "m3ufile", which
// Create never named.
TEST_F(FileAssociationTest, AddVerbMakesTheVerbTheDefault) {
  associations_.AddVerb("m3ufile", "Generate Playlist", "gen \"%1\"");
  EXPECT_EQ(
      registry_.KeyPaths(),
      (Paths{"m3ufile", "m3ufile\\shell", "m3ufile\\shell\\Generate Playlist",
             "m3ufile\\shell\\Generate Playlist\\command"}));
  EXPECT_EQ(registry_.Value("m3ufile\\shell"), "Generate Playlist");
  EXPECT_EQ(registry_.Value("m3ufile\\shell\\Generate Playlist"), std::nullopt);
  EXPECT_EQ(registry_.Value("m3ufile\\shell\\Generate Playlist\\command"),
            "gen \"%1\"");
  EXPECT_EQ(registry_.Value("m3ufile"), std::nullopt);
}

// Without a default verb, "shell" exists with no value. A later AddVerbNoDefault leaves the
// default that AddVerb set.
TEST_F(FileAssociationTest, AddVerbNoDefaultLeavesTheDefaultVerbAlone) {
  associations_.AddVerbNoDefault("m3ufile", "Generate Playlist", "gen");
  EXPECT_TRUE(registry_.HasKey("m3ufile\\shell"));
  EXPECT_EQ(registry_.Value("m3ufile\\shell"), std::nullopt);
  EXPECT_EQ(registry_.Value("m3ufile\\shell\\Generate Playlist\\command"),
            "gen");

  associations_.AddVerb("m3ufile", "play", "player");
  associations_.AddVerbNoDefault("m3ufile", "enqueue", "player -q");
  EXPECT_EQ(registry_.Value("m3ufile\\shell"), "play");
}

// "PLAY" finds the existing "play" key and replaces its command. The four keys show that no second
// verb key was made.
TEST_F(FileAssociationTest, AddingAnExistingVerbReplacesItsCommand) {
  associations_.AddVerb("m3ufile", "play", "old");
  associations_.AddVerbNoDefault("m3ufile", "PLAY", "new");
  EXPECT_EQ(registry_.Value("m3ufile\\shell\\play\\command"), "new");
  associations_.AddVerb("m3ufile", "play", "newer");
  EXPECT_EQ(registry_.Value("m3ufile\\shell\\play\\command"), "newer");
  EXPECT_EQ(registry_.KeyPaths().size(), 4u);
}

// The verb key alone is not enough. Matching ignores case but needs the whole name, so "pla"
// fails. An empty verb builds a path with an empty key name, which is not found.
TEST_F(FileAssociationTest, IsAssocNeedsTheCommandKey) {
  EXPECT_FALSE(associations_.IsAssoc("m3ufile", "play"));
  RegistryKey key = 0;
  ASSERT_EQ(registry_.CreateKey("m3ufile\\shell\\play", &key),
            kRegistrySuccess);
  registry_.CloseKey(key);
  EXPECT_FALSE(associations_.IsAssoc("m3ufile", "play"));
  // The command key counts, with or without a value.
  ASSERT_EQ(registry_.CreateKey("m3ufile\\shell\\play\\command", &key),
            kRegistrySuccess);
  registry_.CloseKey(key);
  EXPECT_TRUE(associations_.IsAssoc("m3ufile", "play"));
  EXPECT_TRUE(associations_.IsAssoc("M3UFILE", "Play"));
  EXPECT_FALSE(associations_.IsAssoc("m3ufile", "pla"));
  EXPECT_FALSE(associations_.IsAssoc("m3ufile", ""));
}

// Deleting "generate playlist" ignores case but matches whole names, so "Generate Playlists"
// survives. The default "play" is untouched.
TEST_F(FileAssociationTest, DeleteWithAVerbRemovesOnlyThatVerb) {
  associations_.Create(".m3u", "m3ufile", "M3U Playlist", "v.exe", 0);
  associations_.AddVerb("m3ufile", "play", "player");
  associations_.AddVerbNoDefault("m3ufile", "Generate Playlist", "gen");
  associations_.AddVerbNoDefault("m3ufile", "Generate Playlists", "gens");

  associations_.Delete(".m3u", "m3ufile", "generate playlist");
  EXPECT_EQ(registry_.KeyPaths(),
            (Paths{".m3u", "m3ufile", "m3ufile\\DefaultIcon", "m3ufile\\shell",
                   "m3ufile\\shell\\Generate Playlists",
                   "m3ufile\\shell\\Generate Playlists\\command",
                   "m3ufile\\shell\\play", "m3ufile\\shell\\play\\command"}));
  EXPECT_EQ(registry_.Value("m3ufile\\shell"), "play");

  // The verb is already gone, so the same call now raises.
  ExpectKeyDoesNotExist(".m3u", "m3ufile", "Generate Playlist");
  // The extension plays no part when a verb is given.
  associations_.Delete(".nothing", "m3ufile", "play");
  EXPECT_FALSE(registry_.HasKey("m3ufile\\shell\\play"));
}

// Without a verb, ".M3U" and "M3UFILE" remove the extension and the whole file type tree, "shell"
// included. The ".m3u8" association is untouched.
TEST_F(FileAssociationTest, DeleteWithoutAVerbRemovesTheAssociation) {
  associations_.Create(".m3u", "m3ufile", "M3U Playlist", "v.exe", 0);
  associations_.AddVerb("m3ufile", "play", "player");
  associations_.Create(".m3u8", "m3ufile8", "M3U8 Playlist", "v.exe", 0);

  associations_.Delete(".M3U", "M3UFILE");
  EXPECT_EQ(registry_.KeyPaths(),
            (Paths{".m3u8", "m3ufile8", "m3ufile8\\DefaultIcon"}));
}

// Only the extension's deletion decides the error. A missing file type is ignored.
TEST_F(FileAssociationTest, DeleteWithoutAVerbTestsOnlyTheExtension) {
  associations_.Create(".m3u", "m3ufile", "M3U Playlist", "v.exe", 0);
  // No extension key: error, and the file type stays.
  ExpectKeyDoesNotExist(".pls", "m3ufile", "");
  EXPECT_TRUE(registry_.HasKey("m3ufile\\DefaultIcon"));
  // No file type: the extension's key goes all the same, silently.
  associations_.Delete(".m3u", "otherfile", "");
  EXPECT_EQ(registry_.KeyPaths(), (Paths{"m3ufile", "m3ufile\\DefaultIcon"}));
}

// Both refused deletions raise 255. All six keys stay: three from Create and three from the verb.
// With the extension refused, the file type is never deleted.
TEST_F(FileAssociationTest, DeleteThatIsRefusedRaises) {
  associations_.Create(".m3u", "m3ufile", "M3U Playlist", "v.exe", 0);
  associations_.AddVerbNoDefault("m3ufile", "play", "player");
  registry_.DenyChanges("m3ufile\\shell\\play");
  registry_.DenyChanges(".m3u");
  ExpectKeyDoesNotExist(".m3u", "m3ufile", "play");
  ExpectKeyDoesNotExist(".m3u", "m3ufile", "");
  EXPECT_EQ(registry_.KeyPaths().size(), 6u);
}

// The denied verb key blocks the verb and command keys, yet "shell" is created and its default
// set. With ".m3u" denied, Create still writes the name and icon.
TEST_F(FileAssociationTest, EachWriteRunsWhenAnEarlierOneWasRefused) {
  registry_.DenyChanges("m3ufile\\shell\\play");
  associations_.AddVerb("m3ufile", "play", "player");
  EXPECT_EQ(registry_.KeyPaths(), (Paths{"m3ufile", "m3ufile\\shell"}));
  EXPECT_EQ(registry_.Value("m3ufile\\shell"), "play");

  registry_.DenyChanges(".m3u");
  associations_.Create(".m3u", "m3ufile", "M3U Playlist", "v.exe", 0);
  EXPECT_FALSE(registry_.HasKey(".m3u"));
  EXPECT_EQ(registry_.Value("m3ufile"), "M3U Playlist");
  EXPECT_EQ(registry_.Value("m3ufile\\DefaultIcon"), "v.exe,0");
}

// Cases at the buffer's edge: 254 characters fit with the NUL and 255 give "". A single space is
// returned as is, with no trimming. A key without a value, a missing key and an empty value all
// give "". ".M3U" finds ".m3u".
TEST_F(FileAssociationTest, GetAppKeyNameReadsTheExtensionsDefaultValue) {
  RegistryKey key = 0;
  ASSERT_EQ(registry_.CreateKey(".nothing", &key), kRegistrySuccess);
  registry_.CloseKey(key);
  // One less than the 255-byte buffer, leaving room for the NUL.
  const std::string longest(254, 'n');
  const struct {
    const char* extension;
    std::string value;  // written when not empty
    std::string expected;
  } cases[] = {
      {".m3u", "audio/x-mpegurl", "audio/x-mpegurl"},
      {".blank", " ", " "},
      {".long", longest, longest},
      {".toolong", longest + "n", ""},  // does not fit the buffer
      {".nothing", "", ""},             // key without a value
      {".missing", "", ""},             // no key
  };
  for (const auto& c : cases) {
    if (!c.value.empty()) {
      // Create writes the value as the extension's file type. The other arguments play no part
      // here.
      associations_.Create(c.extension, c.value, "t", "i", 0);
    }
  }
  for (const auto& c : cases) {
    EXPECT_EQ(associations_.GetAppKeyName(c.extension), c.expected)
        << c.extension;
  }
  ASSERT_EQ(registry_.CreateKey(".empty", &key), kRegistrySuccess);
  registry_.SetDefaultValue(key, "");
  registry_.CloseKey(key);
  EXPECT_EQ(associations_.GetAppKeyName(".empty"), "");
  EXPECT_EQ(associations_.GetAppKeyName(".M3U"), "audio/x-mpegurl");
}

}  // namespace
}  // namespace veltrane
