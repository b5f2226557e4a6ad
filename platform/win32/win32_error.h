// Turns a Windows error code into the run's numbered file errors.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_ERROR_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_ERROR_H_

#include "platform/file_system.h"

namespace veltrane {

// `code` is a GetLastError() value.
FileError FileErrorFromWin32(unsigned long code);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_ERROR_H_
