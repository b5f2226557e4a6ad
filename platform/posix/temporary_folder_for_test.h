// A fresh folder under $TMPDIR for one test, removed with its contents.
#ifndef VELTRANE_PLATFORM_POSIX_TEMPORARY_FOLDER_FOR_TEST_H_
#define VELTRANE_PLATFORM_POSIX_TEMPORARY_FOLDER_FOR_TEST_H_

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace veltrane {

// Each instance makes its own folder, so tests running side by side do not share files.
class TemporaryFolder {
 public:
  // mkdtemp fills in the trailing Xs in place, which is why the pattern is a mutable string passed
  // by data(). A failure throws rather than leaving path_ empty.
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "veltrane-test-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing. A folder that cannot be removed
    // is left behind without notice.
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

 private:
  std::string path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  // Binary mode returns the bytes exactly as stored, with no newline translation.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes, and so flushes, before the function returns. A failed open goes
  // unreported.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_TEMPORARY_FOLDER_FOR_TEST_H_
