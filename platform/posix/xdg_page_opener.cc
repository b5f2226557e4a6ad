#include "platform/posix/xdg_page_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrane {

void XdgPageOpener::OpenPage(const std::string& path, WindowHandle) {
  // A path that begins with "-" must not be read as an option.
  std::string argument = path.empty() || path[0] != '-' ? path : "./" + path;
  // Fork twice so that the opener belongs to init at once and never waits
  // as a zombie of ours; its output goes nowhere.
  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    setsid();
    if (fork() != 0) _exit(0);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execlp("xdg-open", "xdg-open", argument.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  waitpid(child, nullptr, 0);  // the first child ends at once
}

}  // namespace veltrane
