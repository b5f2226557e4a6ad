/*
 * Broadcasts SHCNE_ASSOCCHANGED so that the shell rereads file associations.
 */
#include "platform/win32/win32_shell_notifier.h"

#include <windows.h>
#include <shlobj.h>

namespace veltrane {

void Win32ShellNotifier::VerbsChanged() {
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace veltrane
