// The common dialogs with Qt: the open and save dialogs are the desktop's
// own file chooser when the session's platform theme offers one (the XDG
// desktop portal, GTK, KDE) and Qt's own dialog otherwise; the others are
// always Qt's own. Each operation
// takes the values of its record as the Windows function would and writes
// back the same outputs, so that the dialog object works the same on both
// systems.
//
// What Qt has no counterpart for is left out: the colour dialog always
// offers custom colours and only solid colours; the font dialog always
// offers effects and does not limit sizes; there are no short (8.3)
// names, device contexts or instance handles (0 in the records).
#ifndef VELTRANE_PLATFORM_QT_QT_DIALOG_HOST_H_
#define VELTRANE_PLATFORM_QT_QT_DIALOG_HOST_H_

#include <string>
#include <vector>

#include "dialogs/heap_global_blocks.h"
#include "platform/dialog_host.h"

namespace veltrane {

class QtDialogHost : public DialogHost {
 public:
  static constexpr const char* kReadOnlyBoxName = "veltrane_read_only";
  static constexpr const char* kNoPrinterText = "No printers are installed.";

  // Open and save dialogs. The owner is the Qt window whose handle is
  // `hwndOwner`. Taken from the record: the filters and the first one
  // shown, the initial folder and file name, the default extension, the
  // title, and the flags for an existing file or path, the overwrite and
  // create prompts, the read-only box, links, and multi-select. A save
  // dialog accepts new names even when OFN_FILEMUSTEXIST is set: a summary
  // is usually a new file. OFN_NOCHANGEDIR, OFN_NOVALIDATE, OFN_SHAREAWARE,
  // OFN_NOTESTFILECREATE and OFN_NONETWORKBUTTON have nothing to act on.
  // The desktop's chooser shows no read-only box, so the read-only flag
  // comes back as it was given; the checks and prompts that Qt's dialog
  // makes before it closes are made after the chooser closes, and a choice
  // that fails them opens the chooser again.
  int32_t GetOpenFileName(OpenFileNameRecord* record) override;
  int32_t GetSaveFileName(OpenFileNameRecord* record) override;
  // No short names exist: always 0.
  uint32_t GetShortPathName(const std::string& long_path, char* buffer,
                            uint32_t buffer_length) override;
  int32_t ChooseColor(ChooseColorRecord* record) override;
  int32_t ChooseFont(ChooseFontRecord* record) override;
  // The print dialog, or with PD_PRINTSETUP the page setup dialog. As on
  // Windows, with no printer installed and nothing else to print to (no
  // print-to-file), it says so in a box and fails.
  int32_t PrintDlg(PrintDlgRecord* record) override;

  GlobalHandle GlobalAlloc(uint32_t flags, size_t bytes) override;
  void* GlobalLock(GlobalHandle block) override;
  bool GlobalUnlock(GlobalHandle block) override;
  GlobalHandle GlobalFree(GlobalHandle block) override;

  DeviceContext DefaultPrinterDC() override { return 0; }
  DeviceContext WindowDC(WindowHandle) override { return 0; }
  InstanceHandle AppInstance() override { return 0; }

 protected:
  virtual bool PrintersInstalled() const;

 private:
  int32_t RunFileDialog(OpenFileNameRecord* record, bool save);

  HeapGlobalBlocks blocks_;
};

// Writes chosen files into a record's file buffer as GetOpenFileNameA
// returns them: one path, or the folder, one space and the names separated
// by spaces; then a NUL, within the buffer's length; and sets nFileOffset
// and nFileExtension. False when the text does not fit the buffer.
bool WriteChosenFiles(const std::vector<std::string>& paths,
                      OpenFileNameRecord* record);

// The filters of a record's filter text ("name", NUL, "patterns", NUL,
// ...) as Qt name filters.
std::vector<std::string> QtNameFilters(const std::string& filter_text);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_QT_QT_DIALOG_HOST_H_
