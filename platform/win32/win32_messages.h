// Message boxes of user32. Errors and warnings also go to stderr, which a
// console the program was started from shows.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_MESSAGES_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_MESSAGES_H_

#include <string>

#include "platform/desktop.h"

namespace veltrane {

class Win32Messages : public Messages {
 public:
  // The boxes are modal to `window` while it is on the screen.
  explicit Win32Messages(const ProgressWindow& window) : window_(window) {}

  void ShowInformation(const std::string& title,
                       const std::string& text) override;
  void ShowError(const std::string& text) override;
  void Warn(const std::string& text) override;

 private:
  const ProgressWindow& window_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_MESSAGES_H_
