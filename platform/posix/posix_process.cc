/*
 * Finds the running executable's path through /proc/self/exe and splits it into its folder and its
 * name without the last extension.
 */
#include "platform/posix/posix_process.h"

#include <unistd.h>

#include <string>

namespace veltrane {

std::string PosixProcessInfo::ExecutablePath() {
  std::string path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return "";
  // readlink writes no terminating null, so the resize keeps only the bytes it wrote.
  path.resize(static_cast<size_t>(length));
  return path;
}

std::string PosixProcessInfo::ExecutableFolder() {
  std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // "/usr/bin/app" gives "/usr/bin", and "/app" gives "/".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PosixProcessInfo::ExecutableBaseName() {
  std::string path = ExecutablePath();
  std::string name = path.substr(path.rfind('/') + 1);
  size_t dot = name.rfind('.');
  // "app.tar.gz" gives "app.tar", while ".hidden" stays whole because its dot is at 0.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace veltrane
