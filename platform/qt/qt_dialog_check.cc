// dialog_check: shows one common dialog through the dialog object and the
// Qt desktop, and prints what the object reports, so that the dialogs can
// be answered by keystrokes in the desktop tests.
//
//   veltrane_dialog_check open|save|color|font|print|printsetup
//
// Exit status: 0 when the dialog was confirmed, 1 when it was cancelled, 2
// when no display can be used.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "dialogs/common_dialog.h"
#include "platform/qt/qt_desktop.h"

namespace {

void PrintFileResults(const veltrane::CommonDialog& dialog) {
  std::printf("OSRPathFile=%s\nOSRPath=%s\nOSRFile=%s\nOSRExtension=%s\n",
              dialog.OSRPathFile().c_str(), dialog.OSRPath().c_str(),
              dialog.OSRFile().c_str(), dialog.OSRExtension().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs(
        "usage: veltrane_dialog_check "
        "open|save|color|font|print|printsetup\n",
        stderr);
    return 2;
  }
  std::unique_ptr<veltrane::QtDesktop> desktop =
      veltrane::QtDesktop::Start(argc, argv);
  if (!desktop) {
    std::fputs("veltrane_dialog_check: no display\n", stderr);
    return 2;
  }
  desktop->window().Show();
  veltrane::WindowHandle owner = desktop->window().Handle();
  veltrane::CommonDialog dialog(desktop->dialogs());
  veltrane::FilterList names{1, {"M3U Playlist (*.m3u)"}};
  veltrane::FilterList types{1, {"*.m3u"}};

  const std::string which = argv[1];
  bool confirmed = false;
  if (which == "open") {
    dialog.set_OSPFileMustExist(true);
    confirmed = dialog.ShowOpen(owner, "", "", names, types, 1, "m3u",
                                "Check Open", false);
    PrintFileResults(dialog);
  } else if (which == "save") {
    confirmed =
        dialog.ShowSave(owner, "", "", names, types, 1, "m3u", "Check Save");
    PrintFileResults(dialog);
  } else if (which == "color") {
    int32_t color = dialog.ShowColor(owner, 0x0000FF);
    confirmed = color != -1;
    std::printf("Color=%d\n", color);
  } else if (which == "font") {
    confirmed =
        dialog.ShowFont(owner, "DejaVu Sans", 12, true, false, false, false);
    std::printf("FontName=%s\nFontSize=%d\nFontBold=%d\n",
                dialog.FontName().c_str(), dialog.FontSize(),
                dialog.FontBold());
  } else if (which == "print") {
    confirmed = dialog.ShowPrint(owner);
  } else if (which == "printsetup") {
    confirmed = dialog.ShowPrintSetup(owner);
  } else {
    std::fprintf(stderr, "veltrane_dialog_check: unknown dialog %s\n",
                 which.c_str());
    return 2;
  }
  std::printf("Confirmed=%d\n", confirmed);
  return confirmed ? 0 : 1;
}
