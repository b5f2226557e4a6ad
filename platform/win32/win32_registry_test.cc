#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

// Works below a key of its own under HKEY_CLASSES_ROOT, removed afterwards.
class Win32RegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, root_.c_str());
  }

  bool Exists(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key))
      return false;
    RegCloseKey(key);
    return true;
  }

  void CreateWithValue(const std::string& path, const std::string& value) {
    RegistryKey key = 0;
    ASSERT_EQ(registry_.CreateKey(path, &key), 0) << path;
    ASSERT_EQ(registry_.SetDefaultValue(key, value), 0) << path;
    EXPECT_EQ(registry_.CloseKey(key), 0);
  }

  // The default value as QueryDefaultValue gives it, "<result N>" on failure.
  std::string Read(const std::string& path, uint32_t size = 255) {
    RegistryKey key = 0;
    long opened = registry_.OpenKeyForReading(path, &key);
    if (opened) return "<open " + std::to_string(opened) + ">";
    std::string buffer(size, ' ');
    uint32_t length = size;
    long result = registry_.QueryDefaultValue(key, buffer.data(), &length);
    registry_.CloseKey(key);
    if (result) return "<result " + std::to_string(result) + ">";
    EXPECT_GE(length, 1u);
    EXPECT_EQ(buffer[length - 1], '\0') << "the length counts the NUL";
    return buffer.substr(0, length - 1);
  }

  Win32Registry registry_;
  const std::string root_ =
      "VeltraneTest" + std::to_string(GetCurrentProcessId());
};

TEST_F(Win32RegistryTest, CreatesEveryMissingKeyOnThePath) {
  std::string command = root_ + "\\shell\\Generate Playlist\\command";
  CreateWithValue(command, R"("C:\Program Files\Veltrane\Veltrane.exe" "%1")");
  EXPECT_TRUE(Exists(root_ + "\\shell\\Generate Playlist"));
  EXPECT_EQ(Read(command), R"("C:\Program Files\Veltrane\Veltrane.exe" "%1")");
  // The verb's own key got no value on the way.
  EXPECT_EQ(Read(root_ + "\\shell\\Generate Playlist"),
            "<result " + std::to_string(ERROR_FILE_NOT_FOUND) + ">");
}

TEST_F(Win32RegistryTest, ValuesAreReplacedAndKeptAfterClosing) {
  CreateWithValue(root_, "first");
  CreateWithValue(root_, "second");
  EXPECT_EQ(Read(root_), "second");
  CreateWithValue(root_, "");
  EXPECT_EQ(Read(root_), "");
}

TEST_F(Win32RegistryTest, TheCreatedKeyTakesValuesAndSubkeys) {
  RegistryKey key = 0;
  ASSERT_EQ(registry_.CreateKey(root_, &key), 0);
  HKEY child;
  EXPECT_EQ(RegCreateKeyExA(reinterpret_cast<HKEY>(key), "DefaultIcon", 0,
                            nullptr, 0, KEY_READ, nullptr, &child, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(child);
  EXPECT_EQ(registry_.SetDefaultValue(key, "Playlist"), 0);
  registry_.CloseKey(key);
  EXPECT_TRUE(Exists(root_ + "\\DefaultIcon"));
}

TEST_F(Win32RegistryTest, ReadingWhatIsNotThere) {
  RegistryKey key = 0;
  EXPECT_NE(registry_.OpenKeyForReading(root_ + "\\missing", &key), 0);
  CreateWithValue(root_ + "\\long", std::string(300, 'a'));
  EXPECT_EQ(Read(root_ + "\\long"),
            "<result " + std::to_string(ERROR_MORE_DATA) + ">");
  EXPECT_EQ(Read(root_ + "\\long", 301), std::string(300, 'a'));
}

TEST_F(Win32RegistryTest, DeletingAKeyTakesEverythingBelowIt) {
  CreateWithValue(root_ + "\\shell", "open");
  CreateWithValue(root_ + "\\shell\\open\\command", "notepad.exe %1");
  CreateWithValue(root_ + "\\shell\\Generate Playlist\\command", "v.exe %1");
  EXPECT_EQ(registry_.DeleteKeyTree(root_ + "\\shell\\Generate Playlist"), 0);
  EXPECT_FALSE(Exists(root_ + "\\shell\\Generate Playlist"));
  EXPECT_EQ(Read(root_ + "\\shell"), "open");
  EXPECT_EQ(Read(root_ + "\\shell\\open\\command"), "notepad.exe %1");

  EXPECT_NE(registry_.DeleteKeyTree(root_ + "\\shell\\Generate Playlist"), 0);
  EXPECT_EQ(registry_.DeleteKeyTree(root_), 0);
  EXPECT_FALSE(Exists(root_));
}

// Paths built from an empty file type name.
TEST_F(Win32RegistryTest, NeverReachesForTheRoot) {
  CreateWithValue(root_, "still here");
  EXPECT_NE(registry_.DeleteKeyTree(""), 0);
  EXPECT_NE(registry_.DeleteKeyTree("\\"), 0);
  EXPECT_NE(registry_.DeleteKeyTree("\\" + root_), 0);
  EXPECT_EQ(Read(root_), "still here");

  RegistryKey key = 0;
  EXPECT_NE(registry_.CreateKey("\\shell\\Generate Playlist\\command", &key),
            0);
  EXPECT_FALSE(Exists("shell\\Generate Playlist"));
}

}  // namespace
}  // namespace veltrane
