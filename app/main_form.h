// One run of the program: the service objects, the dispatch on the command
// tail, and the report.
#ifndef VELTRANE_APP_MAIN_FORM_H_
#define VELTRANE_APP_MAIN_FORM_H_

#include <string>

#include "page/page_writers.h"
#include "platform/platform.h"

namespace veltrane {

enum ExitStatus {
  kExitDone = 0,         // page written, switch done, or a dialog cancelled
  kExitError = 1,        // ended with an error message
  kExitNotAPlaylist = 2  // tail is no playlist, or no dialog can be shown
};

class MainForm {
 public:
  // `page_options` choose the summary's style and format.
  explicit MainForm(const Platform& platform, PageOptions page_options = {});
  // Runs the whole job for one command tail; every error has been shown
  // through Messages::ShowError when this returns kExitError.
  ExitStatus Load(const std::string& command_tail);

 private:
  const Platform& platform_;
  const PageOptions page_options_;
};

}  // namespace veltrane

#endif  // VELTRANE_APP_MAIN_FORM_H_
