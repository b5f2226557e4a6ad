// Stand-ins for the platform's window side, text conventions, files and XML
// reader, for tests and fuzzers that run the core without a platform.
#ifndef VELTRANE_PLATFORM_TEST_DOUBLES_H_
#define VELTRANE_PLATFORM_TEST_DOUBLES_H_

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/text_encoding.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/xml_reader.h"

namespace veltrane {

// Windows-1252 where text is not UTF-8, "," for thousands and a fixed time.
// Paths are bytes, as on Linux, or UTF-8, as on Windows.
class FixedTextConventions : public TextConventions {
 public:
  std::string ToUtf8(std::string_view native) const override {
    return Utf8OrWindows1252ToUtf8(native);
  }
  std::string PlaylistTextToUtf8(std::string_view text) const override {
    return Utf8OrWindows1252ToUtf8(text);
  }
  std::string PathOfEntry(std::string_view entry) const override {
    return utf8_paths ? Utf8OrWindows1252ToUtf8(entry) : std::string(entry);
  }
  std::string OtherPathSpelling(std::string_view path) const override {
    return IsValidUtf8(path) ? std::string() : Windows1252ToUtf8(path);
  }
  std::string ThousandsSeparator() const override { return separator; }
  std::string TimeStamp() const override { return "3/14/2005 4:05:09 PM"; }

  std::string separator = ",";
  bool utf8_paths = false;
};

class RecordingProgress : public ProgressWindow {
 public:
  void Show() override { shown = true; }
  void ResetBar() override {
    updates.clear();
    ++resets;
  }
  void UpdateProgress(uint64_t bytes_read, uint64_t playlist_length) override {
    updates.emplace_back(bytes_read, playlist_length);
  }
  void Yield() override {}
  WindowHandle Handle() const override { return 42; }
  bool Cancelled() override { return cancelled; }

  bool cancelled = false;  // as if the user had closed the window
  bool shown = false;
  int resets = 0;
  std::vector<std::pair<uint64_t, uint64_t>> updates;
};

class RecordingMessages : public Messages {
 public:
  void ShowInformation(const std::string& title,
                       const std::string& text) override {
    information.push_back(title + ": " + text);
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void Warn(const std::string& text) override { warnings.push_back(text); }

  std::vector<std::string> information;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

class RecordingPageOpener : public PageOpener {
 public:
  void OpenPage(const std::string& path, WindowHandle owner) override {
    opened.push_back(path);
    last_owner = owner;
  }
  std::vector<std::string> opened;
  WindowHandle last_owner = 0;
};

class CountingShellNotifier : public ShellNotifier {
 public:
  void VerbsChanged() override { ++changes; }
  int changes = 0;
};

class FixedProcessInfo : public ProcessInfo {
 public:
  FixedProcessInfo(std::string folder, std::string base_name)
      : folder_(std::move(folder)), base_name_(std::move(base_name)) {}
  std::string ExecutableFolder() override { return folder_; }
  std::string ExecutableBaseName() override { return base_name_; }

 private:
  std::string folder_;
  std::string base_name_;
};

// Where no XML is expected: every document is refused.
class NoXmlReaderFactory : public XmlReaderFactory {
 public:
  std::unique_ptr<XmlReader> Open(InputFile&) override {
    return std::make_unique<Refusing>();
  }

 private:
  class Refusing : public XmlReader {
   public:
    Status Next(XmlEvent*, XmlError* error) override {
      error->description = "no XML reader in this test";
      return kMalformed;
    }
  };
};

// A file of `bytes` that hands out at most `chunk` bytes per read, so that
// readers meet every boundary, and fails reading at `fail_at` when set.
class TricklingFile : public InputFile {
 public:
  explicit TricklingFile(std::string bytes, size_t chunk = 1,
                         size_t fail_at = std::string::npos)
      : bytes_(std::move(bytes)), chunk_(chunk), fail_at_(fail_at) {}

  long long Read(char* buffer, size_t size) override {
    if (position_ >= fail_at_) return -1;
    size_t count = std::min({size, chunk_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return static_cast<long long>(count);
  }
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t, char*, size_t) override { return false; }

 private:
  std::string bytes_;
  size_t chunk_;
  size_t fail_at_;
  size_t position_ = 0;
};

// A file of `size` bytes that repeats `pattern`, made as it is read, so that
// tests can read files far larger than they may hold.
class RepeatingFile : public InputFile {
 public:
  RepeatingFile(std::string pattern, uint64_t size)
      : pattern_(std::move(pattern)), size_(size) {}

  long long Read(char* buffer, size_t size) override {
    size_t count =
        static_cast<size_t>(std::min<uint64_t>(size, size_ - position_));
    for (size_t done = 0; done < count;) {
      size_t offset = static_cast<size_t>(position_ % pattern_.size());
      size_t run = std::min(count - done, pattern_.size() - offset);
      std::memcpy(buffer + done, pattern_.data() + offset, run);
      done += run;
      position_ += run;
    }
    return static_cast<long long>(count);
  }
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t, char*, size_t) override { return false; }

 private:
  std::string pattern_;
  uint64_t size_;
  uint64_t position_ = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_TEST_DOUBLES_H_
