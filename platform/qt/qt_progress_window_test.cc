/*
 * Tests the Qt progress window against a live QApplication and the primary screen. The twips
 * conversion is checked first with fixed resolutions, then a fixture builds a real window and
 * checks its layout, its centring on Show(), how UpdateProgress() sizes the bar and what closing
 * it does. Closing the window sets Cancelled() and leaves the application free to run further
 * dialogs.
 */
#include "platform/qt/qt_progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>

namespace veltrane {
namespace {

TEST(QtProgressWindowTest, TwipsBecomePixelsAtTheScreensResolution) {
  struct TwipsCase {
    int twips;
    double dpi;
    double ratio;
    int pixels;
  };
  // Each case rounds to the nearest pixel, with the resolution divided by the pixel ratio: 3744
  // twips at 96 dpi is 249.6, so 250, and 192 dpi at ratio 2 gives the same 250; 12 twips is 0.8,
  // so 1.
  const TwipsCase cases[] = {
      {3744, 96, 1, 250},  {252, 96, 1, 17},  {3732, 96, 1, 249},
      {3744, 120, 1, 312}, {252, 120, 1, 21}, {3744, 192, 2, 250},
      {12, 96, 1, 1},
  };
  for (const TwipsCase& c : cases) {
    EXPECT_EQ(QtProgressWindow::TwipsToPixels(c.twips, c.dpi, c.ratio),
              c.pixels)
        << c.twips << " twips at " << c.dpi << " dpi";
  }
}

class QtProgressWindowLayoutTest : public testing::Test {
 protected:
  int XPixels(int twips) const {
    return QtProgressWindow::TwipsToPixels(
        twips, screen_->physicalDotsPerInchX(), screen_->devicePixelRatio());
  }
  int YPixels(int twips) const {
    return QtProgressWindow::TwipsToPixels(
        twips, screen_->physicalDotsPerInchY(), screen_->devicePixelRatio());
  }

  // Widths use the screen's horizontal resolution and heights its vertical one, as the window lays
  // itself out on this screen.
  QScreen* screen_ = QGuiApplication::primaryScreen();
  QtProgressWindow window_;
};

TEST_F(QtProgressWindowLayoutTest, IsAFixedCaptionedWindowWithItsOwnIcon) {
  QWidget* form = window_.widget();
  EXPECT_EQ(form->windowTitle(), "Veltrane Progress");
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(form->size(), QSize(XPixels(3744), YPixels(252)));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // The frame's inner area lies within the frame's 3732 twips.
  EXPECT_LE(window_.frame_inner_width(), XPixels(3732));
  // The inner area may lose at most five pixels to the frame's border.
  EXPECT_GT(window_.frame_inner_width(), XPixels(3732) - 6);
  EXPECT_EQ(window_.bar_width(), XPixels(12));
}

TEST_F(QtProgressWindowLayoutTest, ShowsCentredOnTheScreen) {
  window_.Show();
  QRect available = window_.widget()->screen()->availableGeometry();
  QPoint offset =
      window_.widget()->frameGeometry().center() - available.center();
  // One pixel of slack absorbs the rounding when the frame and the available area differ by an odd
  // size.
  EXPECT_LE(offset.manhattanLength(), 1);
  EXPECT_TRUE(window_.widget()->isVisible());
  EXPECT_NE(window_.Handle(), 0u);
}

TEST_F(QtProgressWindowLayoutTest, BarFollowsTheBytesRead) {
  window_.Show();
  const int inner = window_.frame_inner_width();
  window_.ResetBar();
  EXPECT_EQ(window_.bar_width(), 0);
  // Two lines of ten characters and CR LF.
  window_.UpdateProgress(12, 24);
  // Half of the inner width, rounded up: an inner width of 249 gives 125.
  EXPECT_EQ(window_.bar_width(), (inner + 1) / 2);
  window_.UpdateProgress(24, 24);
  EXPECT_EQ(window_.bar_width(), inner);
  // A last line without CR LF counted with one: the frame clips the rest.
  window_.UpdateProgress(26, 24);
  EXPECT_GT(window_.bar_width(), inner);
}

TEST_F(QtProgressWindowLayoutTest, YieldKeepsTheLaidOutBarUntilTheReset) {
  window_.Show();
  window_.Yield();
  // Only ResetBar() takes the bar down from its laid-out 12 twips; handling events does not.
  EXPECT_EQ(window_.bar_width(), XPixels(12));
}

TEST_F(QtProgressWindowLayoutTest, ClosingDuringTheScanCancelsTheRun) {
  window_.Show();
  window_.ResetBar();
  window_.UpdateProgress(10, 100);
  window_.Yield();
  EXPECT_FALSE(window_.Cancelled());
  window_.widget()->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_.widget()->isVisible());
  EXPECT_TRUE(window_.Cancelled());

  // Updates after the close still size the bar, so the run can go on reporting until it checks
  // Cancelled().
  for (uint64_t read = 20; read <= 100; read += 10) {
    window_.UpdateProgress(read, 100);
  }
  EXPECT_EQ(window_.bar_width(), window_.frame_inner_width());

  // The application goes on: a dialog after the close (the error box, the
  // next run step) still waits for its answer.
  QDialog dialog;
  // The timer accepts the dialog after 50 ms, so exec() returns Accepted only if modal dialogs
  // still run after the progress window was closed.
  QTimer::singleShot(50, &dialog, &QDialog::accept);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

}  // namespace
}  // namespace veltrane
