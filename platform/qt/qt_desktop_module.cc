// The Qt desktop as a module that the Linux program loads only when a
// display can be used, so that a run without one never maps Qt at all.
#include "platform/posix/desktop_module.h"
#include "platform/qt/qt_desktop.h"

extern "C" __attribute__((visibility("default"))) veltrane::DesktopSession*
veltrane_start_desktop(int* argc, char** argv) {
  return veltrane::QtDesktop::Start(*argc, argv).release();
}
