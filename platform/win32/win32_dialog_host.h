// The common dialogs of comdlg32 through its wide functions: the records'
// UTF-8 texts go to them in UTF-16 and come back in UTF-8.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_DIALOG_HOST_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_DIALOG_HOST_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_host.h"

namespace veltrane {

class Win32DialogHost : public DialogHost {
 public:
  Win32DialogHost() = default;
  ~Win32DialogHost() override;
  Win32DialogHost(const Win32DialogHost&) = delete;
  Win32DialogHost& operator=(const Win32DialogHost&) = delete;

  int32_t GetOpenFileName(OpenFileNameRecord* record) override;
  int32_t GetSaveFileName(OpenFileNameRecord* record) override;
  uint32_t GetShortPathName(const std::string& long_path, char* buffer,
                            uint32_t buffer_length) override;
  int32_t ChooseColor(ChooseColorRecord* record) override;
  int32_t ChooseFont(ChooseFontRecord* record) override;
  int32_t PrintDlg(PrintDlgRecord* record) override;
  GlobalHandle GlobalAlloc(uint32_t flags, size_t bytes) override;
  void* GlobalLock(GlobalHandle block) override;
  bool GlobalUnlock(GlobalHandle block) override;
  GlobalHandle GlobalFree(GlobalHandle block) override;
  DeviceContext DefaultPrinterDC() override;
  DeviceContext WindowDC(WindowHandle window) override;
  InstanceHandle AppInstance() override;

 private:
  DeviceContext printer_dc_ = 0;
  bool printer_looked_up_ = false;
  // Window device contexts handed out, released with the host.
  std::vector<std::pair<WindowHandle, DeviceContext>> window_dcs_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_DIALOG_HOST_H_
