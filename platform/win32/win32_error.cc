#include "platform/win32/win32_error.h"

#include <windows.h>

#include "common/run_time_error.h"

namespace veltrane {

FileError FileErrorFromWin32(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return {kErrorFileNotFound, "File not found"};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return {kErrorPathNotFound, "Path not found"};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return {kErrorPermissionDenied, "Permission denied"};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return {kErrorBadFileName, "Bad file name or number"};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {61, "Disk full"};
    default:
      return {kErrorPathFileAccess, "Path/File access error"};
  }
}

}  // namespace veltrane
