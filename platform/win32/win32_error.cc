/*
 * Maps a GetLastError() code to a FileError: the run's error number, its message and a kind. Codes
 * about the named file come back as kMissing, codes about the disk, memory or device as kFatal,
 * and Win32FileSystem::OpenForReading tries an open once more only when the kind is kFatal.
 */
#include "platform/win32/win32_error.h"

#include <windows.h>

#include "common/run_time_error.h"

namespace veltrane {

FileError FileErrorFromWin32(unsigned long code) {
  using Kind = FileError::Kind;
  switch (code) {
    // No such file.
    case ERROR_FILE_NOT_FOUND:
      return {kErrorFileNotFound, "File not found", Kind::kMissing};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:              // a drive without its medium
    case ERROR_CANT_RESOLVE_FILENAME:  // a loop of links
      return {kErrorPathNotFound, "Path not found", Kind::kMissing};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return {kErrorBadFileName, "Bad file name or number", Kind::kMissing};
    // No access.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      // Sharing and lock violations share the permission-denied number and stay kMissing, so a
      // file held by another program gets no second open.
      return {kErrorPermissionDenied, "Permission denied", Kind::kMissing};
    // A folder.
    case ERROR_DIRECTORY:
      // OpenOnce asks for this code itself when the path names a folder.
      return {kErrorPathFileAccess, "Path/File access error (a folder)",
              Kind::kMissing};
    // The rest says nothing about the file.
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {kErrorDiskFull, "Disk full", Kind::kFatal};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {kErrorTooManyFiles, "Too many files", Kind::kFatal};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {kErrorOutOfMemory, "Out of memory", Kind::kFatal};
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return {kErrorDeviceIO, "Device I/O error", Kind::kFatal};
    default:
      // Any code not listed here is kFatal, so it too earns one more open.
      return {kErrorPathFileAccess, "Path/File access error", Kind::kFatal};
  }
}

}  // namespace veltrane
