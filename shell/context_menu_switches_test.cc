/*
 * Checks the context-menu switches against a MemoryRegistry wrapped in a FileAssociation, a
 * FixedProcessInfo for the program's location and a recorder for messages. Parsing and command
 * text are checked alone with tables of cases. Each fixture test starts with ".m3u" pointing at
 * "audio/x-mpegurl" and runs switches through Run or RunFailing, always with POSIX paths. It then
 * compares the keys and values left behind and the messages shown, in order.
 */
#include "shell/context_menu_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/test_doubles.h"
#include "shell/memory_registry_for_test.h"

namespace veltrane {
namespace {

// The verb's command key under the file type that SetUp registers: "audio/x-mpegurl" joined with
// "shell", the verb and "command".
constexpr char kCommandKey[] =
    "audio/x-mpegurl\\shell\\Generate Playlist\\command";
// The toggle's "added" text is spelled out here rather than shared, so the exact wording is
// checked, CR LF break included.
constexpr char kAddedText[] =
    "M3U context item has been added.\r\nRight-click any M3U file and select "
    "Generate Playlist to run Veltrane.";

// Keeps every message in the order shown as one string, with the title or "error"/"warning" in
// front. A whole vector comparison then checks both the text and the kind of each message.
class RecordedMessages : public Messages {
 public:
  void ShowInformation(const std::string& title,
                       const std::string& text) override {
    shown.push_back(title + "|" + text);
  }
  void ShowError(const std::string& text) override {
    shown.push_back("error|" + text);
  }
  void Warn(const std::string& text) override {
    shown.push_back("warning|" + text);
  }
  std::vector<std::string> shown;
};

TEST(ParseContextMenuSwitchTest, OnlyTheExactSwitchesCount) {
  const struct {
    const char* tail;
    ContextMenuSwitch which;
  } switches[] = {{"/a", ContextMenuSwitch::kAdd},
                  {"/r", ContextMenuSwitch::kRemove},
                  {"/t", ContextMenuSwitch::kToggle}};
  for (const auto& c : switches) {
    ContextMenuSwitch which = ContextMenuSwitch::kRemove;
    ASSERT_TRUE(ParseContextMenuSwitch(c.tail, &which)) << c.tail;
    EXPECT_EQ(which, c.which) << c.tail;
  }
  // Rejected tails show there is no case folding, no trimming of spaces, no prefix match and no
  // other switch character.
  for (const char* tail :
       {"/A", "/R", "/T", "-a", "a", "/", "", " /a", "/a ", "/at", "\"/t\""}) {
    ContextMenuSwitch which;
    EXPECT_FALSE(ParseContextMenuSwitch(tail, &which)) << tail;
  }
}

// The separator is added only when the folder lacks one, so "/opt/veltrane/bin/" and "/" give no
// double slash. A backslash is no POSIX separator, so "odd\\" still gets "/". The Windows style
// appends ".exe". Spaces stay inside the quotes.
TEST(VerbCommandTextTest, QuotesTheProgramAndThePlaylist) {
  const struct {
    const PathStyle& paths;
    const char* folder;
    const char* base_name;
    const char* command;
  } cases[] = {
      {kPosixPaths, "/opt/veltrane/bin", "veltrane",
       "\"/opt/veltrane/bin/veltrane\" \"%1\""},
      {kPosixPaths, "/opt/veltrane/bin/", "veltrane",
       "\"/opt/veltrane/bin/veltrane\" \"%1\""},
      {kPosixPaths, "/", "veltrane", "\"/veltrane\" \"%1\""},
      {kPosixPaths, "/home/u/My Programs", "veltrane",
       "\"/home/u/My Programs/veltrane\" \"%1\""},
      {kPosixPaths, "/home/u/odd\\", "veltrane",
       "\"/home/u/odd\\/veltrane\" \"%1\""},
      {kWindowsPaths, "C:\\Program Files\\Veltrane", "Veltrane",
       "\"C:\\Program Files\\Veltrane\\Veltrane.exe\" \"%1\""},
      {kWindowsPaths, "C:\\", "Veltrane", "\"C:\\Veltrane.exe\" \"%1\""},
  };
  for (const auto& c : cases) {
    FixedProcessInfo process(c.folder, c.base_name);
    EXPECT_EQ(VerbCommandText(process, c.paths), c.command) << c.folder;
  }
}

class ContextMenuSwitchTest : public ::testing::Test {
 protected:
  // Every test's verb keys live under the file type registered here.
  void SetUp() override { SetFileType(".m3u", "audio/x-mpegurl"); }

  // Writes straight through the registry, not FileAssociation, so tests can set odd cases such as
  // other capitalisation or an empty file type.
  void SetFileType(const std::string& extension, const std::string& type) {
    RegistryKey key = 0;
    ASSERT_EQ(registry_.CreateKey(extension, &key), kRegistrySuccess);
    registry_.SetDefaultValue(key, type);
    registry_.CloseKey(key);
  }

  // POSIX paths give "/" as separator and no suffix: "/opt/my apps" and "veltrane" make "\"/opt/my
  // apps/veltrane\" \"%1\"".
  void Run(ContextMenuSwitch which) {
    RunContextMenuSwitch(which, associations_, process_, messages_,
                         kPosixPaths);
  }

  // Runs the switch, which must fail with `number` and `description`.
  void RunFailing(ContextMenuSwitch which, int number,
                  const std::string& description) {
    // A run that returns normally is a test failure. Exceptions other than RunTimeError pass
    // through.
    try {
      Run(which);
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), number);
      EXPECT_EQ(error.description(), description);
    }
  }

  MemoryRegistry registry_;
  // Declared after registry_, which it holds by reference from construction, so the registry must
  // exist first.
  FileAssociation associations_{registry_};
  // A folder with a space checks that the quotes keep the path whole.
  FixedProcessInfo process_{"/opt/my apps", "veltrane"};
  RecordedMessages messages_;
};

// "play" is already the default verb. The add writes its verb without touching the "shell" value
// and shows no message.
TEST_F(ContextMenuSwitchTest, AddWritesTheVerbSilently) {
  associations_.AddVerb("audio/x-mpegurl", "play", "player");
  Run(ContextMenuSwitch::kAdd);
  EXPECT_EQ(registry_.Value(kCommandKey), "\"/opt/my apps/veltrane\" \"%1\"");
  EXPECT_EQ(registry_.Value("audio/x-mpegurl\\shell"), "play");
  EXPECT_TRUE(messages_.shown.empty());

  // Again, from another folder: the command is rewritten.
  process_ = FixedProcessInfo("/usr/bin", "veltrane");
  // A second add rewrites the command with the new folder instead of failing on the existing verb.
  Run(ContextMenuSwitch::kAdd);
  EXPECT_EQ(registry_.Value(kCommandKey), "\"/usr/bin/veltrane\" \"%1\"");
  EXPECT_TRUE(messages_.shown.empty());
}

// Only the "Generate Playlist" tree goes. "shell" and the "play" verb stay.
TEST_F(ContextMenuSwitchTest, RemoveTakesOnlyTheVerb) {
  associations_.AddVerb("audio/x-mpegurl", "play", "player");
  Run(ContextMenuSwitch::kAdd);
  Run(ContextMenuSwitch::kRemove);
  EXPECT_EQ(registry_.KeyPaths(),
            (std::vector<std::string>{
                ".m3u", "audio/x-mpegurl", "audio/x-mpegurl\\shell",
                "audio/x-mpegurl\\shell\\play",
                "audio/x-mpegurl\\shell\\play\\command"}));
  EXPECT_TRUE(messages_.shown.empty());

  // The verb is already gone, so Delete's 255 error passes unchanged out of the switch.
  RunFailing(ContextMenuSwitch::kRemove, 255, "Key Doesn't Exist");
  EXPECT_TRUE(messages_.shown.empty());
}

// The first toggle finds no command key and adds. The second finds it and deletes the verb,
// keeping "shell". Each run shows one message.
TEST_F(ContextMenuSwitchTest, ToggleAddsThenRemovesAndSaysWhichItDid) {
  Run(ContextMenuSwitch::kToggle);
  EXPECT_EQ(registry_.Value(kCommandKey), "\"/opt/my apps/veltrane\" \"%1\"");
  Run(ContextMenuSwitch::kToggle);
  EXPECT_FALSE(registry_.HasKey("audio/x-mpegurl\\shell\\Generate Playlist"));
  EXPECT_TRUE(registry_.HasKey("audio/x-mpegurl\\shell"));
  EXPECT_EQ(messages_.shown,
            (std::vector<std::string>{
                std::string("Veltrane|") + kAddedText,
                "Veltrane|M3U context item has been removed."}));
}

// A verb key with no "command" subkey counts as absent, so the toggle adds and reports it added.
TEST_F(ContextMenuSwitchTest, ToggleCountsAVerbWithoutCommandAsAbsent) {
  RegistryKey key = 0;
  ASSERT_EQ(
      registry_.CreateKey("audio/x-mpegurl\\shell\\Generate Playlist", &key),
      kRegistrySuccess);
  registry_.CloseKey(key);
  Run(ContextMenuSwitch::kToggle);
  EXPECT_EQ(registry_.Value(kCommandKey), "\"/opt/my apps/veltrane\" \"%1\"");
  EXPECT_EQ(messages_.shown,
            (std::vector<std::string>{std::string("Veltrane|") + kAddedText}));
}

// Names match regardless of case: ".m3u" finds ".M3U", and the file type and verb are found in
// other capitalisations. So the toggle removes the old verb.
TEST_F(ContextMenuSwitchTest, NamesMatchWhateverTheirCase) {
  ASSERT_TRUE(registry_.DeleteKeyTree(".m3u") == kRegistrySuccess);
  SetFileType(".M3U", "Audio/X-MpegURL");
  associations_.AddVerbNoDefault("AUDIO/X-MPEGURL", "GENERATE PLAYLIST", "old");
  Run(ContextMenuSwitch::kToggle);
  EXPECT_FALSE(registry_.HasKey(kCommandKey));
  EXPECT_EQ(messages_.shown,
            (std::vector<std::string>{
                "Veltrane|M3U context item has been removed."}));
}

// Each switch is tried on three states of ".m3u": no key, a key without a value, and an empty
// value. Each fails with 255 before anything is written.
TEST_F(ContextMenuSwitchTest, NoFileTypeForM3uWritesNothing) {
  const std::string no_file_type = "No file type is registered for .m3u.";
  for (ContextMenuSwitch which :
       {ContextMenuSwitch::kAdd, ContextMenuSwitch::kRemove,
        ContextMenuSwitch::kToggle}) {
    // No key at all, a key without a value, an empty value.
    ASSERT_EQ(registry_.DeleteKeyTree(".m3u"), kRegistrySuccess);
    RunFailing(which, 255, no_file_type);
    // Nothing was created, not even the file type's key.
    EXPECT_TRUE(registry_.KeyPaths().empty());

    RegistryKey key = 0;
    ASSERT_EQ(registry_.CreateKey(".m3u", &key), kRegistrySuccess);
    registry_.CloseKey(key);
    RunFailing(which, 255, no_file_type);
    SetFileType(".m3u", "");
    RunFailing(which, 255, no_file_type);
    // Only ".m3u" remains after the failing runs.
    EXPECT_EQ(registry_.KeyPaths(), (std::vector<std::string>{".m3u"}));
  }
  EXPECT_TRUE(messages_.shown.empty());
}

// The writes under the denied file type fail silently. The check after them finds no command key
// and raises 70. The toggle takes the same add path. The error escapes before any message step.
TEST_F(ContextMenuSwitchTest, AdditionThatDoesNotStickIsAnError) {
  registry_.DenyChanges("audio/x-mpegurl");
  const std::string not_added = "M3U context item could not be added.";
  RunFailing(ContextMenuSwitch::kAdd, 70, not_added);
  RunFailing(ContextMenuSwitch::kToggle, 70, not_added);
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(registry_.KeyPaths(), (std::vector<std::string>{".m3u"}));
}

// The refused delete raises 255 inside the exclusive block, so the toggle's message step is never
// reached and the verb stays.
TEST_F(ContextMenuSwitchTest, RemovalThatIsRefusedShowsNoMessage) {
  Run(ContextMenuSwitch::kAdd);
  registry_.DenyChanges("audio/x-mpegurl\\shell\\Generate Playlist");
  RunFailing(ContextMenuSwitch::kToggle, 255, "Key Doesn't Exist");
  EXPECT_TRUE(registry_.HasKey(kCommandKey));
  EXPECT_TRUE(messages_.shown.empty());
}

// The quote is found while the command text is built, before any write, so not even "shell" is
// created. The message carries the whole program path.
TEST_F(ContextMenuSwitchTest, ProgramPathWithAQuoteIsRefused) {
  process_ = FixedProcessInfo("/tmp/x\" \"--evil", "veltrane");
  RunFailing(ContextMenuSwitch::kAdd, 52,
             "The program's path cannot be used in a command line: "
             "/tmp/x\" \"--evil/veltrane");
  EXPECT_FALSE(registry_.HasKey("audio/x-mpegurl\\shell"));
}

}  // namespace
}  // namespace veltrane
