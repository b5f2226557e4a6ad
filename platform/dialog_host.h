// The system's common dialogs, as the dialog object calls them. The records
// mirror the Windows records field by field in their 8-bit form; texts are
// byte strings that may hold NULs.
#ifndef VELTRANE_PLATFORM_DIALOG_HOST_H_
#define VELTRANE_PLATFORM_DIALOG_HOST_H_

#include <cstdint>
#include <string>

#include "platform/desktop.h"

namespace veltrane {

// Filled in by the file-dialog work; see dialogs/common_dialog.h.
struct OpenFileNameRecord;

class DialogHost {
 public:
  virtual ~DialogHost() = default;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_DIALOG_HOST_H_
