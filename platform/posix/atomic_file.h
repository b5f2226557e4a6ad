// Whole-file reads and one-step replacements for the small files that the
// desktop integration writes and edits.
#ifndef VELTRANE_PLATFORM_POSIX_ATOMIC_FILE_H_
#define VELTRANE_PLATFORM_POSIX_ATOMIC_FILE_H_

#include <sys/types.h>

#include <string>

namespace veltrane {

// Reads the file at `path` into `text`. False with `error` set when it
// cannot be read; a missing file is no error: false with `error` empty.
bool ReadSmallFile(const std::string& path, std::string* text,
                   std::string* error);

// Replaces the file at `path` with `text` in one step: a temporary file in
// the same folder, whose name starts with a dot and does not end like the
// file's, is renamed over it. A reader sees the old or the new bytes, and a
// crash leaves one of them. A symbolic link is followed, so that the file
// it points to is replaced and the link stays. The file gets `mode`, or
// keeps its own when it exists and `keep_mode` is set.
bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode,
                 bool keep_mode, std::string* error);

// Removes the file; one that is already missing is no error.
bool RemoveFile(const std::string& path, std::string* error);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_ATOMIC_FILE_H_
