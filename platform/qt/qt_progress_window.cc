/*
 * Builds a fixed-size progress window whose bar width follows bytes read over the playlist length.
 * Sizes are given in twips and turned into pixels with the primary screen's physical DPI. A close
 * event filter sets a flag owned by the window, and Yield runs pending events so that a long scan
 * still repaints and sees the close.
 */
#include "platform/qt/qt_progress_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace veltrane {
namespace {

// The window's own icon: a small bar chart, drawn here so the program
// needs no resource files.
QIcon ProgressIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
  painter.setBrush(QColor(0xf2, 0xb1, 0x34));
  painter.drawRect(QRectF(6, 18, 5, 8));
  painter.drawRect(QRectF(13.5, 12, 5, 14));
  painter.drawRect(QRectF(21, 6, 5, 20));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

// Notes that the user closed the window, which then closes as usual.
class QtProgressWindow::CloseWatcher : public QObject {
 public:
  explicit CloseWatcher(bool* closed) : closed_(closed) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) *closed_ = true;
    // Returning false lets the close go on as usual.
    return false;
  }

 private:
  bool* closed_;
};

// There are 1440 twips in an inch, so 1440 twips at 96 dpi and ratio 1 give 96 pixels, and 48 at
// ratio 2.
int QtProgressWindow::TwipsToPixels(int twips, double dots_per_inch,
                                    double device_pixel_ratio) {
  return static_cast<int>(
      std::lround(twips * dots_per_inch / 1440.0 / device_pixel_ratio));
}

QtProgressWindow::QtProgressWindow()
    : close_watcher_(std::make_unique<CloseWatcher>(&closed_)),
      form_(std::make_unique<QWidget>(
          nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint)) {
  QScreen* screen = QGuiApplication::primaryScreen();
  double ratio = screen->devicePixelRatio();
  auto x_pixels = [&](int twips) {
    return TwipsToPixels(twips, screen->physicalDotsPerInchX(), ratio);
  };
  auto y_pixels = [&](int twips) {
    return TwipsToPixels(twips, screen->physicalDotsPerInchY(), ratio);
  };

  form_->installEventFilter(close_watcher_.get());
  form_->setWindowTitle(kCaption);
  form_->setWindowIcon(ProgressIcon());
  form_->setFixedSize(x_pixels(kClientWidthTwips),
                      y_pixels(kClientHeightTwips));

  auto* frame = new QFrame(form_.get());
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  frame->setLineWidth(1);
  frame->setGeometry(0, 0, x_pixels(kFrameWidthTwips),
                     y_pixels(kClientHeightTwips));

  area_ = new QWidget(frame);
  // The area fills the frame inside its border, and the bar, as its child, is clipped to it.
  area_->setGeometry(frame->contentsRect());
  area_->setAutoFillBackground(true);
  area_->setBackgroundRole(QPalette::Base);

  bar_ = new QWidget(area_);
  bar_->setAutoFillBackground(true);
  bar_->setBackgroundRole(QPalette::Highlight);
  bar_->setGeometry(0, 0, x_pixels(kBarLaidOutWidthTwips),
                    y_pixels(kClientHeightTwips));
}

QtProgressWindow::~QtProgressWindow() = default;

void QtProgressWindow::Show() {
  // The window is first centred by its client area.
  QPoint centre = form_->screen()->availableGeometry().center();
  form_->move(centre - form_->rect().center());
  form_->show();
  // The window manager's frame is known once the window is shown.
  form_->move(form_->pos() + centre - form_->frameGeometry().center());
}

void QtProgressWindow::ResetBar() { SetBarWidth(0); }

void QtProgressWindow::UpdateProgress(uint64_t bytes_read,
                                      uint64_t playlist_length) {
  // With a zero length there is no fraction to compute, so the bar is left as it was.
  if (playlist_length == 0) return;
  // For example, 50 bytes of 200 in an area 300 pixels wide give 75 pixels.
  float width =
      static_cast<float>(static_cast<double>(bytes_read) /
                         static_cast<double>(playlist_length) * area_->width());
  // Past the frame the bar is clipped; Qt caps widget sizes anyway.
  SetBarWidth(static_cast<int>(
      std::lround(std::min(width, static_cast<float>(QWIDGETSIZE_MAX)))));
}

void QtProgressWindow::SetBarWidth(int pixels) {
  // Resizing only when the width changes avoids a repaint on each update that moves the bar by
  // less than a pixel.
  if (pixels != bar_->width()) bar_->resize(pixels, bar_->height());
}

// Lets the window repaint and handle the close button while the caller keeps working on this
// thread.
void QtProgressWindow::Yield() { QCoreApplication::processEvents(); }

WindowHandle QtProgressWindow::Handle() const {
  return static_cast<WindowHandle>(form_->winId());
}

}  // namespace veltrane
