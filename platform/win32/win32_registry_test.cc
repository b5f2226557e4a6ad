/*
 * Tests Win32Registry in two ways. The shared contract suite runs against a wrapper that puts
 * every path below a per-process key under HKEY_CLASSES_ROOT. Direct tests check that
 * root-reaching paths are refused, that created keys take subkeys and values, and that UTF-8 text
 * round-trips through the wide functions. Each test removes its keys afterwards with
 * RegDeleteTreeA.
 */
#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "platform/win32/win32_unicode.h"
#include "shell/registry_contract_test.h"

namespace veltrane {
namespace {

// Names are unique per process and per call, as "VeltraneTest" plus process id 4321 plus "-3"
// gives "VeltraneTest4321-3", so concurrent runs and successive fixtures never share a key.
std::string KeyOfThisTest(const char* name) {
  static int count = 0;
  return std::string(name) + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++count);
}

// Win32Registry below a key of its own under HKEY_CLASSES_ROOT, removed
// afterwards, so that the contract's keys (".m3u" among them) leave the
// prefix's file types alone.
class SandboxedWin32Registry : public Registry {
 public:
  SandboxedWin32Registry() : root_(KeyOfThisTest("VeltraneContract")) {}
  ~SandboxedWin32Registry() override {
    // Removes the whole sandbox tree, whatever the contract test left in it, even after failed
    // assertions.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, root_.c_str());
  }

  long OpenKeyForReading(const std::string& path, RegistryKey* key) override {
    return registry_.OpenKeyForReading(Below(path), key);
  }
  long QueryDefaultValue(RegistryKey key, char* buffer,
                         uint32_t* length) override {
    // A key handle already lies below root_, so it passes through unprefixed.
    return registry_.QueryDefaultValue(key, buffer, length);
  }
  long CreateKey(const std::string& path, RegistryKey* key) override {
    return registry_.CreateKey(Below(path), key);
  }
  long SetDefaultValue(RegistryKey key, const std::string& text) override {
    return registry_.SetDefaultValue(key, text);
  }
  long DeleteKeyTree(const std::string& path) override {
    return registry_.DeleteKeyTree(Below(path));
  }
  long CloseKey(RegistryKey key) override { return registry_.CloseKey(key); }
  void RunExclusively(const std::function<void()>& body) override {
    registry_.RunExclusively(body);
  }

 private:
  // An empty path becomes root_ + "\\", which ends in a backslash, so Win32Registry refuses it
  // rather than acting on root_ itself.
  std::string Below(const std::string& path) const {
    return root_ + "\\" + path;
  }

  Win32Registry registry_;
  std::string root_;
};

// Each call of the maker builds a fresh sandbox with a new count-suffixed root.
INSTANTIATE_TEST_SUITE_P(Win32, RegistryContractTest,
                         ::testing::Values(RegistryMaker{
                             "Win32Registry", [] {
                               return std::unique_ptr<Registry>(
                                   std::make_unique<SandboxedWin32Registry>());
                             }}));

class Win32RegistryTest : public ::testing::Test {
 protected:
  // Runs even when a test fails partway, so no key outlives the test.
  void TearDown() override { RegDeleteTreeA(HKEY_CLASSES_ROOT, root_.c_str()); }

  // Uses the ANSI functions directly, bypassing the code under test; any nonzero result counts as
  // absent.
  bool Exists(const std::string& path) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key))
      return false;
    RegCloseKey(key);
    return true;
  }

  Win32Registry registry_;
  const std::string root_ = KeyOfThisTest("VeltraneTest");
};

// Paths built from an empty file type name, right at the root.
TEST_F(Win32RegistryTest, NeverReachesForTheRoot) {
  RegistryKey key = 0;
  // root_ exists first, so the test can show the refused deletions left it alone.
  ASSERT_EQ(registry_.CreateKey(root_, &key), kRegistrySuccess);
  registry_.CloseKey(key);
  for (const std::string& path :
       {std::string(""), std::string("\\"), "\\" + root_}) {
    // All three fail the path check: the first is empty, and the others begin with a backslash.
    EXPECT_EQ(registry_.DeleteKeyTree(path), kRegistryBadPathName) << path;
  }
  EXPECT_TRUE(Exists(root_));
  EXPECT_TRUE(Exists("CLSID")) << "the rest of the root is there";

  // The leading backslash is refused, so nothing appears at the root's own "shell" key.
  EXPECT_NE(registry_.CreateKey("\\shell\\Generate Playlist\\command", &key),
            kRegistrySuccess);
  EXPECT_FALSE(Exists("shell\\Generate Playlist"));
}

// Access 0x3F is enough for everything a file type's key is used for.
TEST_F(Win32RegistryTest, TheCreatedKeyTakesValuesAndSubkeys) {
  RegistryKey key = 0;
  ASSERT_EQ(registry_.CreateKey(root_, &key), kRegistrySuccess);
  HKEY child;
  // Creating a subkey through the returned handle needs KEY_CREATE_SUB_KEY from the 0x3F mask.
  EXPECT_EQ(RegCreateKeyExA(reinterpret_cast<HKEY>(key), "DefaultIcon", 0,
                            nullptr, 0, KEY_READ, nullptr, &child, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(child);
  EXPECT_EQ(registry_.SetDefaultValue(key, "Playlist"), kRegistrySuccess);
  EXPECT_EQ(registry_.CloseKey(key), kRegistrySuccess);
  EXPECT_TRUE(Exists(root_ + "\\DefaultIcon"));
}

// Key names and values outside the ANSI code page reach the registry
// whole, in UTF-16, and come back as the UTF-8 they were given.
TEST_F(Win32RegistryTest, TextsOutsideTheCodePageSurvive) {
  const std::string name =
      root_ +
      "\\\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0 \xF0\x9F\x8E\xB5";
  const std::string value =
      "\"C:\\\xCE\x9C\xCE\xBF\xCF\x85\xCF\x83\xCE\xB9\xCE\xBA\xCE\xAE\\"
      "\xE9\x9F\xB3\xE6\xA5\xBD\\Veltrane.exe\" \"%1\"";
  RegistryKey key = 0;
  ASSERT_EQ(registry_.CreateKey(name, &key), kRegistrySuccess);
  EXPECT_EQ(registry_.SetDefaultValue(key, value), kRegistrySuccess);
  registry_.CloseKey(key);

  HKEY native;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, WideFromUtf8(name).c_str(), 0,
                          KEY_READ, &native),
            ERROR_SUCCESS);
  // 128 wide characters hold the value and its NUL, on which std::wstring(stored) relies.
  wchar_t stored[128];
  DWORD size = sizeof stored;
  EXPECT_EQ(RegQueryValueExW(native, L"", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(stored), &size),
            ERROR_SUCCESS);
  RegCloseKey(native);
  EXPECT_EQ(std::wstring(stored), WideFromUtf8(value));

  // The room asked for is counted in UTF-8 bytes, NUL included.
  ASSERT_EQ(registry_.OpenKeyForReading(name, &key), kRegistrySuccess);
  char buffer[128];
  // One byte short, because the room counts the NUL: the call must report MORE_DATA and set length
  // to value.size() + 1, which the second call then fits.
  uint32_t length = static_cast<uint32_t>(value.size());
  EXPECT_EQ(registry_.QueryDefaultValue(key, buffer, &length),
            kRegistryMoreData);
  EXPECT_EQ(length, value.size() + 1);
  EXPECT_EQ(registry_.QueryDefaultValue(key, buffer, &length),
            kRegistrySuccess);
  // length includes the NUL, so length - 1 bytes are the text.
  EXPECT_EQ(std::string(buffer, length - 1), value);
  registry_.CloseKey(key);
}

}  // namespace
}  // namespace veltrane
