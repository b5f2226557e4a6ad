// The Qt desktop of a Linux run: the application object with the progress
// window, the message boxes and the common dialogs.
#ifndef VELTRANE_PLATFORM_QT_QT_DESKTOP_H_
#define VELTRANE_PLATFORM_QT_QT_DESKTOP_H_

#include <memory>

#include "platform/desktop_session.h"

class QApplication;

namespace veltrane {

class QtDialogHost;
class QtMessages;
class QtProgressWindow;

// Owns the QApplication and the three objects. It is made on the process's
// main thread, as Qt wants, which then handles its events in Run; other
// threads reach it only through Post and Quit.
class QtDesktop : public DesktopSession {
 public:
  // nullptr when no display can be used: no reachable X server or Wayland
  // compositor, no Qt platform plugin that loads for it, or a platform
  // requested in QT_QPA_PLATFORM that shows nothing to a user (offscreen).
  // Never aborts or hangs on a bad display. Qt sees only the program's
  // name, so no part of the command line is taken as a Qt option; `argc`
  // and `argv` stay as they are.
  static std::unique_ptr<QtDesktop> Start(int& argc, char** argv);
  ~QtDesktop() override;

  ProgressWindow& window() override;
  Messages& messages() override;
  DialogHost& dialogs() override;
  void Post(std::function<void()> task, int delay_ms) override;
  void Run() override;
  void Quit() override;

 private:
  explicit QtDesktop(char* program_name);

  int qt_argc_ = 1;
  char* qt_argv_[2];
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<QtProgressWindow> window_;
  std::unique_ptr<QtMessages> messages_;
  std::unique_ptr<QtDialogHost> dialogs_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_QT_QT_DESKTOP_H_
