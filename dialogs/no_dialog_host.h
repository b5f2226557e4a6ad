// The dialog host of a session in which no dialog can be shown (no
// display): every dialog ends as a dialog that failed, so the dialog
// object reports its cancel results.
#ifndef VELTRANE_DIALOGS_NO_DIALOG_HOST_H_
#define VELTRANE_DIALOGS_NO_DIALOG_HOST_H_

#include "dialogs/heap_global_blocks.h"
#include "platform/dialog_host.h"

namespace veltrane {

class NoDialogHost : public DialogHost {
 public:
  int32_t GetOpenFileName(OpenFileNameRecord*) override { return 0; }
  int32_t GetSaveFileName(OpenFileNameRecord*) override { return 0; }
  uint32_t GetShortPathName(const std::string&, char*, uint32_t) override {
    return 0;
  }
  int32_t ChooseColor(ChooseColorRecord*) override { return 0; }
  int32_t ChooseFont(ChooseFontRecord*) override { return 0; }
  int32_t PrintDlg(PrintDlgRecord*) override { return 0; }

  GlobalHandle GlobalAlloc(uint32_t flags, size_t bytes) override {
    return blocks_.Alloc(flags, bytes);
  }
  void* GlobalLock(GlobalHandle block) override { return blocks_.Lock(block); }
  bool GlobalUnlock(GlobalHandle block) override {
    return blocks_.Unlock(block);
  }
  GlobalHandle GlobalFree(GlobalHandle block) override {
    return blocks_.Free(block);
  }

  DeviceContext DefaultPrinterDC() override { return 0; }
  DeviceContext WindowDC(WindowHandle) override { return 0; }
  InstanceHandle AppInstance() override { return 0; }

 private:
  HeapGlobalBlocks blocks_;
};

}  // namespace veltrane

#endif  // VELTRANE_DIALOGS_NO_DIALOG_HOST_H_
