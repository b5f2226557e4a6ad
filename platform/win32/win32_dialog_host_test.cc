#include "platform/win32/win32_dialog_host.h"

#include <windows.h>
// windows.h maps this name to GetShortPathNameA; here it is the host's.
#undef GetShortPathName

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "dialogs/common_dialog.h"
#include "gtest/gtest.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_unicode.h"

namespace veltrane {
namespace {

// The first visible dialog box of this process, or null.
HWND FindOwnDialog() {
  struct Search {
    DWORD process = GetCurrentProcessId();
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        if (process != wanted->process || !IsWindowVisible(window) ||
            std::string(name) != "#32770") {
          return TRUE;
        }
        wanted->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Confirms the next dialog box of this process with its OK button, as a
// user would, from a thread of its own while the dialog runs.
class ConfirmNextDialog {
 public:
  ConfirmNextDialog()
      : thread_([this] {
          for (int tries = 0; tries < 300 && !stop_; ++tries) {
            if (HWND dialog = FindOwnDialog()) {
              PostMessageA(dialog, WM_COMMAND, IDOK, 0);
              confirmed_ = true;
              return;
            }
            Sleep(50);
          }
        }) {}
  ~ConfirmNextDialog() {
    stop_ = true;
    thread_.join();
  }
  bool confirmed() const { return confirmed_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> confirmed_{false};
  std::thread thread_;
};

// The colour and font dialogs have no caller in the program; these runs
// show that their records reach comdlg32 and come back whole.
class Win32DialogHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HasInteractiveDesktop()) return;
    if (std::getenv("VELTRANE_EXPECT_DESKTOP")) {
      FAIL() << "no desktop for the dialogs";
    }
    GTEST_SKIP() << "no desktop to show dialogs on";
  }

  Win32DialogHost host_;
  CommonDialog dialog_{host_};
};

TEST_F(Win32DialogHostTest, ColourDialogGivesBackTheColourItStartedWith) {
  int32_t colour;
  {
    ConfirmNextDialog user;
    colour = dialog_.ShowColor(0, 0x00C08040);
  }
  EXPECT_EQ(colour, 0x00C08040);
}

// Wine's font dialog starts on its first font whatever the record asks for,
// so only the way back is checked: the face and size the dialog chose.
TEST_F(Win32DialogHostTest, FontDialogGivesBackTheChosenFont) {
  bool chosen;
  {
    ConfirmNextDialog user;
    chosen = dialog_.ShowFont(0, "Tahoma", 14, true, true, false, false);
  }
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(dialog_.FontName().empty());
  EXPECT_NE(dialog_.FontName(), CommonDialog::kErrorResult);
  EXPECT_GT(dialog_.FontSize(), 0);
}

TEST_F(Win32DialogHostTest, ShortPathOfAMissingFileIsNone) {
  char buffer[256];
  EXPECT_EQ(host_.GetShortPathName("C:\\no such folder\\x.m3u", buffer, 256),
            0u);
  ASSERT_GT(host_.GetShortPathName("C:\\windows", buffer, 256), 0u);
  EXPECT_EQ(std::string(buffer).substr(0, 3), "C:\\");
}

// The 8.3 form of a path outside the ANSI code page and past MAX_PATH names
// the same file; a buffer too small for it gets nothing but the size.
TEST(Win32DialogHostShortPathTest, AnyNameAndAnyLength) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::string folder = Utf8FromWide(temp) + "veltrane-short-" +
                             std::to_string(GetCurrentProcessId()) + "\\";
  const std::string inner =
      folder + "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0 " +
      std::string(200, 'x');
  const std::string path =
      inner + "\\\xE9\x9F\xB3\xE6\xA5\xBD \xF0\x9F\x8E\xB5.m3u";
  ASSERT_TRUE(CreateDirectoryW(WidePath(folder).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(WidePath(inner).c_str(), nullptr));
  HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  Win32DialogHost host;
  char buffer[MAX_PATH * 2];
  uint32_t length = host.GetShortPathName(path, buffer, sizeof buffer);
  Win32FileSystem files;
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, sizeof buffer);
  std::string short_path(buffer, length);
  EXPECT_EQ(short_path.substr(0, 3), folder.substr(0, 3))
      << "no \\\\?\\ prefix";
  EXPECT_LT(short_path.size(), path.size());
  EXPECT_TRUE(files.IsSameFile(short_path, path)) << short_path;
  EXPECT_EQ(host.GetShortPathName(path, buffer, length), length + 1);

  DeleteFileW(WidePath(path).c_str());
  RemoveDirectoryW(WidePath(inner).c_str());
  RemoveDirectoryW(WidePath(folder).c_str());
}

}  // namespace
}  // namespace veltrane
