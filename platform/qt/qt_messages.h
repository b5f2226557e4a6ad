// Message boxes with Qt. Errors and warnings also go to stderr, so that a
// run started from a terminal or a script leaves its reason there.
#ifndef VELTRANE_PLATFORM_QT_QT_MESSAGES_H_
#define VELTRANE_PLATFORM_QT_QT_MESSAGES_H_

#include "platform/desktop.h"
#include "platform/posix/terminal_desktop.h"

namespace veltrane {

class QtMessages : public Messages {
 public:
  static constexpr const char* kErrorTitle = "Veltrane";

  // A modal box with the information icon.
  void ShowInformation(const std::string& title,
                       const std::string& text) override;
  // stderr, then a modal error box.
  void ShowError(const std::string& text) override;
  // stderr only: a skipped song must not stop the scan for a box.
  void Warn(const std::string& text) override;

 private:
  ConsoleMessages console_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_QT_QT_MESSAGES_H_
