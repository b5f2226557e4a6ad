#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <utility>

#include "common/run_time_error.h"
#include "platform/win32/win32_console_control.h"
#include "platform/win32/win32_error.h"
#include "platform/win32/win32_read_ahead.h"
#include "platform/win32/win32_unicode.h"

namespace veltrane {

namespace {

// The most one ReadFile or WriteFile call is asked to move.
constexpr DWORD kMaxTransfer = 1 << 30;

void SetError(FileError* error, DWORD code) {
  if (error) *error = FileErrorFromWin32(code);
}

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE handle, uint64_t size) : handle_(handle), size_(size) {}
  ~Win32InputFile() override { CloseHandle(handle_); }

  long long Read(char* buffer, size_t size) override {
    DWORD read = 0;
    DWORD wanted =
        size < kMaxTransfer ? static_cast<DWORD>(size) : kMaxTransfer;
    if (!ReadFile(handle_, buffer, wanted, &read, nullptr)) return -1;
    return read;
  }

  uint64_t Size() const override { return size_; }

  // Reads at `offset` without moving the position that Read() goes on from.
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
    LARGE_INTEGER zero{}, position{};
    if (!SetFilePointerEx(handle_, zero, &position, FILE_CURRENT)) return false;
    bool complete = true;
    while (size > 0 && complete) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD wanted =
          size < kMaxTransfer ? static_cast<DWORD>(size) : kMaxTransfer;
      DWORD read = 0;
      complete = ReadFile(handle_, buffer, wanted, &read, &at) && read > 0;
      offset += read;
      buffer += read;
      size -= read;
    }
    SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN);
    return complete;
  }

 private:
  HANDLE handle_;
  uint64_t size_;
};

// The page, written under a temporary name in the target's folder and
// renamed over the target when committed; removed otherwise.
class Win32OutputFile : public OutputFile {
 public:
  Win32OutputFile(HANDLE handle, std::string temporary_path, std::string target)
      : handle_(handle),
        temporary_path_(std::move(temporary_path)),
        target_(std::move(target)),
        removed_on_interrupt_(temporary_path_) {
    pending_.reserve(kBufferSize);
  }
  ~Win32OutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!temporary_path_.empty())
      DeleteFileW(WidePath(temporary_path_).c_str());
  }

  bool Write(const char* data, size_t size, FileError* error) override {
    if (failure_ == ERROR_SUCCESS) {
      pending_.append(data, size);
      if (pending_.size() >= kBufferSize) Flush();
    }
    if (failure_ == ERROR_SUCCESS) return true;
    SetError(error, failure_);
    return false;
  }

  bool Commit(FileError* error) override {
    Flush();
    // The file is renamed over the user's page next; it has to be complete
    // on the disk before that.
    if (failure_ == ERROR_SUCCESS && !FlushFileBuffers(handle_))
      failure_ = GetLastError();
    if (!CloseHandle(handle_) && failure_ == ERROR_SUCCESS)
      failure_ = GetLastError();
    handle_ = INVALID_HANDLE_VALUE;
    if (failure_ == ERROR_SUCCESS &&
        !MoveFileExW(WidePath(temporary_path_).c_str(),
                     WidePath(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      failure_ = GetLastError();
    }
    if (failure_ != ERROR_SUCCESS) {
      SetError(error, failure_);
      return false;
    }
    temporary_path_.clear();
    removed_on_interrupt_.Forget();
    return true;
  }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;

  void Flush() {
    const char* data = pending_.data();
    size_t left = pending_.size();
    while (left > 0 && failure_ == ERROR_SUCCESS) {
      DWORD wanted =
          left < kMaxTransfer ? static_cast<DWORD>(left) : kMaxTransfer;
      DWORD written = 0;
      if (!WriteFile(handle_, data, wanted, &written, nullptr))
        failure_ = GetLastError();
      data += written;
      left -= written;
    }
    pending_.clear();
  }

  HANDLE handle_;
  std::string temporary_path_;
  std::string target_;
  FileRemovedOnConsoleControl removed_on_interrupt_;
  std::string pending_;
  DWORD failure_ = ERROR_SUCCESS;
};

// The folder part of `path`, with its separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) {
    // "C:name" lies in the current folder of drive C.
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : "";
  }
  return path.substr(0, separator + 1);
}

std::string Hex(unsigned long long value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value);
  return text;
}

}  // namespace

std::unique_ptr<ReadAhead> Win32FileSystem::StartReadAhead(size_t head_size,
                                                           size_t tail_size) {
  // Enough to keep a disk's queue busy while each waits for its read.
  constexpr size_t kReadAheadThreads = 4;
  return std::make_unique<Win32ReadAhead>(*this, head_size, tail_size,
                                          kReadAheadThreads);
}

std::unique_ptr<InputFile> Win32FileSystem::OpenForReading(
    const std::string& path, FileError* error) {
  FileError first;
  std::unique_ptr<InputFile> file = OpenOnce(path, &first);
  // A failure that says nothing about the file may pass: one more try.
  if (!file && first.kind == FileError::kFatal) return OpenOnce(path, error);
  if (!file && error) *error = std::move(first);
  return file;
}

std::unique_ptr<InputFile> Win32FileSystem::OpenOnce(const std::string& path,
                                                     FileError* error) {
  // The system would read such a name only up to its NUL byte, which names
  // another file.
  if (path.find('\0') != std::string::npos) {
    if (error) *error = {kErrorBadFileName, "Bad file name or number"};
    return nullptr;
  }
  const std::wstring wide_path = WidePath(path);
  DWORD attributes = GetFileAttributesW(wide_path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (error) *error = FileErrorFromWin32(ERROR_DIRECTORY);
    return nullptr;
  }
  // Other programs may go on reading, writing or renaming the file.
  HANDLE handle =
      CreateFileW(wide_path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetError(error, GetLastError());
    return nullptr;
  }
  // A device name ("CON", "COM1", "C:\Music\nul.mp3") or a pipe would make
  // a read wait for input that never comes.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    SetError(error, ERROR_ACCESS_DENIED);
    return nullptr;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    SetError(error, GetLastError());
    CloseHandle(handle);
    return nullptr;
  }
  return std::make_unique<Win32InputFile>(handle,
                                          static_cast<uint64_t>(size.QuadPart));
}

std::unique_ptr<OutputFile> Win32FileSystem::CreateReplacement(
    const std::string& target, FileError* error) {
  // Windows keeps a read-only file from being replaced; asked first so
  // that the run stops before it writes anything, and so that every
  // implementation of the calls (Wine's too) keeps it.
  DWORD attributes = GetFileAttributesW(WidePath(target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetError(error, ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::string folder = FolderOf(target);
  const std::string stem = folder + "~veltrane-" + Hex(GetCurrentProcessId()) +
                           "-" + Hex(GetTickCount64()) + "-";
  for (unsigned attempt = 0;; ++attempt) {
    std::string path = stem + Hex(attempt) + ".tmp";
    // FILE_SHARE_DELETE: the console's Ctrl-C handler can remove it while
    // it is open.
    HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
      return std::make_unique<Win32OutputFile>(handle, std::move(path), target);
    DWORD code = GetLastError();
    if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) ||
        attempt == 1000) {
      SetError(error, code);
      return nullptr;
    }
  }
}

bool Win32FileSystem::IsSameFile(const std::string& a, const std::string& b) {
  auto identity = [](const std::string& path,
                     BY_HANDLE_FILE_INFORMATION* info) {
    // No access rights are needed to read a file's identity, and folders
    // open only with backup semantics.
    HANDLE handle = CreateFileW(
        WidePath(path).c_str(), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool known = GetFileInformationByHandle(handle, info);
    CloseHandle(handle);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return identity(a, &first) && identity(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

std::string Win32FileSystem::CurrentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    DWORD length =
        GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) return ".\\";
    if (length < folder.size()) {
      folder.resize(length);
      break;
    }
    folder.resize(length);  // the size needed, NUL included
  }
  if (folder.back() != L'\\') folder += L'\\';
  return Utf8FromWide(folder);
}

}  // namespace veltrane
