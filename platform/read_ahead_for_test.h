// What tests of a read-ahead compare: what a reader learns from each file
// it hands over, against what FileSystem::OpenForReading gives.
#ifndef VELTRANE_PLATFORM_READ_AHEAD_FOR_TEST_H_
#define VELTRANE_PLATFORM_READ_AHEAD_FOR_TEST_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace veltrane {

// What a reader can learn from a file: its size, its first and last bytes,
// a read past its end and all of it read in order; or the open's error.
inline std::string Describe(std::unique_ptr<InputFile> file,
                            const FileError& error) {
  if (!file)
    return "error " + std::to_string(error.number) + " " + error.description;
  std::string text = "size " + std::to_string(file->Size());
  uint64_t size = file->Size();
  for (uint64_t length : {uint64_t{128}, uint64_t{10}, uint64_t{1}}) {
    if (length > size) continue;
    std::string head(length, '\0'), tail(length, '\0');
    bool head_read = file->ReadAt(0, head.data(), length);
    bool tail_read = file->ReadAt(size - length, tail.data(), length);
    text += " head " + std::to_string(head_read) + head + " tail " +
            std::to_string(tail_read) + tail;
  }
  char past[2];
  text += " past end " + std::to_string(file->ReadAt(size, past, 1)) +
          std::to_string(file->ReadAt(size + 5, past, 1)) +
          std::to_string(size > 0 && file->ReadAt(size - 1, past, 2));
  std::string all;
  char buffer[100];
  for (long long count; (count = file->Read(buffer, sizeof buffer)) > 0;)
    all.append(buffer, static_cast<size_t>(count));
  return text + " all " + all;
}

// Describe() of `path` as `read_ahead` hands it over, the next it expects.
inline std::string DescribeOpen(ReadAhead& read_ahead,
                                const std::string& path) {
  FileError error;
  std::unique_ptr<InputFile> file = read_ahead.Open(path, &error);
  return Describe(std::move(file), error);
}

// Describe() of `path` as `files` opens it.
inline std::string DescribeOpen(FileSystem& files, const std::string& path) {
  FileError error;
  std::unique_ptr<InputFile> file = files.OpenForReading(path, &error);
  return Describe(std::move(file), error);
}

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_READ_AHEAD_FOR_TEST_H_
