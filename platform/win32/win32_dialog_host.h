// The common dialogs of comdlg32.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_DIALOG_HOST_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_DIALOG_HOST_H_

#include "platform/dialog_host.h"

namespace veltrane {

class Win32DialogHost : public DialogHost {};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_DIALOG_HOST_H_
