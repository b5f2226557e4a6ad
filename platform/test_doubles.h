// Stand-ins for the platform's window side and text conventions, for tests
// and fuzzers that run the core without a platform.
#ifndef VELTRANE_PLATFORM_TEST_DOUBLES_H_
#define VELTRANE_PLATFORM_TEST_DOUBLES_H_

#include <string>
#include <utility>
#include <vector>

#include "common/text_encoding.h"
#include "platform/desktop.h"
#include "platform/process.h"
#include "platform/text.h"

namespace veltrane {

// Windows-1252 where text is not UTF-8, "," for thousands and a fixed time.
class FixedTextConventions : public TextConventions {
 public:
  std::string ToUtf8(std::string_view native) const override {
    return Utf8OrWindows1252ToUtf8(native);
  }
  std::string PathBytesForUrl(std::string_view path) const override {
    return std::string(path);
  }
  std::string ThousandsSeparator() const override { return separator; }
  std::string TimeStamp() const override { return "3/14/2005 4:05:09 PM"; }

  std::string separator = ",";
};

class RecordingProgress : public ProgressWindow {
 public:
  void Show() override { shown = true; }
  void ResetBar() override { updates.clear(); ++resets; }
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

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_TEST_DOUBLES_H_
