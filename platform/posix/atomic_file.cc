/*
 * Whole-file reads and one-step replacements built on raw POSIX calls. ReplaceFile resolves a
 * symbolic link and writes the bytes to a dot-named temporary file beside the target. It then sets
 * the file's mode, flushes it, renames it over the target and flushes the folder. ReadSmallFile
 * and RemoveFile treat a missing file as no error. Every failure message is the path followed by
 * the text of the current errno.
 */
#include "platform/posix/atomic_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace veltrane {

namespace {

// Must run right after the failing call, before anything else can change errno.
std::string Failure(const std::string& path) {
  return path + ": " + std::strerror(errno);
}

bool WriteAll(int file, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t count = write(file, text.data() + written, text.size() - written);
    // A signal interrupted the write before anything was written, so it is tried again; a count of
    // zero counts as failure, so the loop cannot spin forever.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  return true;
}

// The file a symbolic link at `path` leads to; `path` itself otherwise.
std::string FollowLink(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
    return path;
  // realpath gives the link's final target. When it fails, the path itself is used, so the link is
  // what gets replaced.
  char* target = realpath(path.c_str(), nullptr);
  if (target == nullptr) return path;
  std::string resolved = target;
  free(target);
  return resolved;
}

}  // namespace

bool ReadSmallFile(const std::string& path, std::string* text,
                   std::string* error) {
  error->clear();
  int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    // A missing file leaves error empty, which callers read as absent rather than unreadable.
    if (errno != ENOENT) *error = Failure(path);
    return false;
  }
  text->clear();
  char buffer[8192];
  for (;;) {
    ssize_t count = read(file, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      *error = Failure(path);
      close(file);
      return false;
    }
    if (count == 0) break;
    text->append(buffer, static_cast<size_t>(count));
  }
  close(file);
  return true;
}

bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode,
                 bool keep_mode, std::string* error) {
  const std::string target = FollowLink(path);
  struct stat status;
  // Only the permission bits are kept; the file type bits of st_mode are dropped.
  if (keep_mode && stat(target.c_str(), &status) == 0)
    mode = status.st_mode & 07777;
  // For a target without a slash, such as "notes", the folder is "." and the temporary name is
  // "./.notes.new-XXXXXX".
  size_t slash = target.rfind('/');
  std::string folder =
      slash == std::string::npos ? "." : target.substr(0, slash);
  std::string base = target.substr(slash + 1);
  std::string temporary = folder + "/." + base + ".new-XXXXXX";
  int file = mkostemp(temporary.data(), O_CLOEXEC);
  if (file < 0) {
    *error = Failure(folder);
    return false;
  }
  // mkostemp creates the file with mode 0600, so fchmod gives it its mode, and fsync puts the
  // bytes on disk, before the rename makes the file visible.
  bool ok = WriteAll(file, text) && fchmod(file, mode) == 0 && fsync(file) == 0;
  // close always runs, and its own failure counts as well.
  ok = close(file) == 0 && ok;
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    *error = Failure(target);
    // The temporary file goes, so a failed replacement leaves only the old file behind.
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int folder_file = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_file >= 0) {
    fsync(folder_file);
    close(folder_file);
  }
  return true;
}

bool RemoveFile(const std::string& path, std::string* error) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  *error = Failure(path);
  return false;
}

}  // namespace veltrane
