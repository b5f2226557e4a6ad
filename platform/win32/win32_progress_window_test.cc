#include "platform/win32/win32_progress_window.h"

#include <windows.h>
// winbase.h still defines Yield() away, a relic of 16-bit Windows.
#undef Yield

#include <cstdlib>
#include <string>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

HWND AsHwnd(WindowHandle handle) { return reinterpret_cast<HWND>(handle); }

// The window needs a desktop; without one (Wine with no display) it is
// never created and the run goes on without it.
class Win32ProgressWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Show();
    if (window_.Handle()) return;
    if (std::getenv("VELTRANE_EXPECT_DESKTOP")) {
      FAIL() << "the window was not created on the desktop given";
    }
    GTEST_SKIP() << "no desktop to show windows on";
  }

  Win32ProgressWindow window_;
};

int Pixels(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

TEST(Win32ProgressWindowWithoutDesktopTest, EveryCallIsSafe) {
  Win32ProgressWindow window;
  window.ResetBar();
  window.UpdateProgress(10, 20);
  window.Yield();
  EXPECT_EQ(window.Handle(), 0u);  // before Show()
}

TEST_F(Win32ProgressWindowTest, LayoutAtTheScreensResolution) {
  HWND window = AsHwnd(window_.Handle());
  char caption[64] = "";
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Veltrane Progress");
  EXPECT_TRUE(IsWindowUnicode(window)) << "a window of the wide functions";
  EXPECT_TRUE(IsWindowVisible(window));

  LONG style = GetWindowLongA(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the border is fixed";
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(SendMessageA(window, WM_GETICON, ICON_BIG, 0) ||
              GetClassLongPtrA(window, GCLP_HICON));

  HDC screen = GetDC(nullptr);
  int dpi_x = GetDeviceCaps(screen, LOGPIXELSX);
  int dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, Pixels(3744, dpi_x));
  EXPECT_EQ(client.bottom, Pixels(252, dpi_y));

  HWND frame = GetWindow(window, GW_CHILD);
  ASSERT_TRUE(frame);
  RECT outer;
  GetWindowRect(frame, &outer);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&outer), 2);
  EXPECT_EQ(outer.left, 0);
  EXPECT_EQ(outer.top, 0);
  EXPECT_EQ(outer.right, Pixels(3732, dpi_x));
  EXPECT_EQ(outer.bottom, Pixels(252, dpi_y));
  RECT inner;
  GetClientRect(frame, &inner);
  EXPECT_EQ(window_.frame_width(), inner.right);
  EXPECT_GT(window_.frame_width(), 0);
  // Laid out 12 twips wide until the scan resets it.
  EXPECT_EQ(window_.bar_width(), Pixels(12, dpi_x));
}

TEST_F(Win32ProgressWindowTest, BarFollowsTheBytesRead) {
  const int full = window_.frame_width();
  window_.ResetBar();
  EXPECT_EQ(window_.bar_width(), 0);
  // Two lines of ten characters with their CR LF: 24 bytes.
  window_.UpdateProgress(12, 24);
  EXPECT_EQ(window_.bar_width(), full / 2);
  window_.UpdateProgress(24, 24);
  EXPECT_EQ(window_.bar_width(), full);
  // A last line without a line end counts two bytes more than the file
  // holds; the frame clips the bar.
  window_.UpdateProgress(26, 24);
  EXPECT_EQ(window_.bar_width(), full);
  window_.ResetBar();
  EXPECT_EQ(window_.bar_width(), 0);
}

TEST_F(Win32ProgressWindowTest, ClosedByTheUserDuringAScanItCancelsTheRun) {
  window_.UpdateProgress(1, 100);
  window_.Yield();
  EXPECT_FALSE(window_.Cancelled());
  PostMessageA(AsHwnd(window_.Handle()), WM_CLOSE, 0, 0);
  window_.Yield();
  EXPECT_EQ(window_.Handle(), 0u);
  EXPECT_TRUE(window_.Cancelled());
  // What the run does until it stops harms nothing.
  window_.UpdateProgress(50, 100);
  window_.Yield();
  window_.ResetBar();
}

}  // namespace
}  // namespace veltrane
