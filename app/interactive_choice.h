// Interactive mode: the run's files chosen in the open and save dialogs.
#ifndef VELTRANE_APP_INTERACTIVE_CHOICE_H_
#define VELTRANE_APP_INTERACTIVE_CHOICE_H_

#include "app/run_values.h"
#include "dialogs/common_dialog.h"
#include "page/page_writers.h"
#include "platform/desktop.h"

namespace veltrane {

// Shows the open and then the save dialog on `dialog`; false when the user
// cancelled either (nothing is written then). On true, `values` holds the
// chosen playlist's path, name and folder and the chosen summary path.
// The options set for the open dialog stay set for the save dialog, which
// offers the file type of `format`.
bool ChooseFilesInteractively(CommonDialog& dialog, WindowHandle owner,
                              PageFormat format, RunValues* values);

}  // namespace veltrane

#endif  // VELTRANE_APP_INTERACTIVE_CHOICE_H_
