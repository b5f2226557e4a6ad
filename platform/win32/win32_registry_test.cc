#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "shell/registry_contract_test.h"

namespace veltrane {
namespace {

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
    RegDeleteTreeA(HKEY_CLASSES_ROOT, root_.c_str());
  }

  long OpenKeyForReading(const std::string& path, RegistryKey* key) override {
    return registry_.OpenKeyForReading(Below(path), key);
  }
  long QueryDefaultValue(RegistryKey key, char* buffer,
                         uint32_t* length) override {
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
  std::string Below(const std::string& path) const {
    return root_ + "\\" + path;
  }

  Win32Registry registry_;
  std::string root_;
};

INSTANTIATE_TEST_SUITE_P(Win32, RegistryContractTest,
                         ::testing::Values(RegistryMaker{
                             "Win32Registry", [] {
                               return std::unique_ptr<Registry>(
                                   std::make_unique<SandboxedWin32Registry>());
                             }}));

class Win32RegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeA(HKEY_CLASSES_ROOT, root_.c_str()); }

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
  ASSERT_EQ(registry_.CreateKey(root_, &key), kRegistrySuccess);
  registry_.CloseKey(key);
  for (const std::string& path :
       {std::string(""), std::string("\\"), "\\" + root_}) {
    EXPECT_EQ(registry_.DeleteKeyTree(path), kRegistryBadPathName) << path;
  }
  EXPECT_TRUE(Exists(root_));
  EXPECT_TRUE(Exists("CLSID")) << "the rest of the root is there";

  EXPECT_NE(registry_.CreateKey("\\shell\\Generate Playlist\\command", &key),
            kRegistrySuccess);
  EXPECT_FALSE(Exists("shell\\Generate Playlist"));
}

// Access 0x3F is enough for everything a file type's key is used for.
TEST_F(Win32RegistryTest, TheCreatedKeyTakesValuesAndSubkeys) {
  RegistryKey key = 0;
  ASSERT_EQ(registry_.CreateKey(root_, &key), kRegistrySuccess);
  HKEY child;
  EXPECT_EQ(RegCreateKeyExA(reinterpret_cast<HKEY>(key), "DefaultIcon", 0,
                            nullptr, 0, KEY_READ, nullptr, &child, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(child);
  EXPECT_EQ(registry_.SetDefaultValue(key, "Playlist"), kRegistrySuccess);
  EXPECT_EQ(registry_.CloseKey(key), kRegistrySuccess);
  EXPECT_TRUE(Exists(root_ + "\\DefaultIcon"));
}

}  // namespace
}  // namespace veltrane
