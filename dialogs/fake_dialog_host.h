// A dialog host for tests: it records every record it receives and answers
// each dialog from a queue that the test fills. An empty queue cancels.
#ifndef VELTRANE_DIALOGS_FAKE_DIALOG_HOST_H_
#define VELTRANE_DIALOGS_FAKE_DIALOG_HOST_H_

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/heap_global_blocks.h"
#include "platform/dialog_host.h"

namespace veltrane {

// A test double for the dialog host that records what each dialog receives and answers from queues
// the test fills. Each dialog first copies its record into a call log and then takes the next
// answer of its kind; a queued nullopt or an empty queue makes it return 0, as a cancelled dialog
// does. Memory blocks go through a HeapGlobalBlocks, and the handle of the latest allocation is
// kept. Colour and font calls use that handle to log whether the block was still locked when the
// dialog ran, and frees are counted the same way.
class FakeDialogHost : public DialogHost {
 public:
  static constexpr DeviceContext kPrinterDC = 0xD0;
  static constexpr InstanceHandle kInstance = 0x400000;
  // Lets a test compute the context it expects: window 0x20 gives 0x1020.
  static DeviceContext WindowDCOf(WindowHandle window) {
    return window + 0x1000;
  }

  struct FileAnswer {
    std::string chosen;  // written at the start of the file buffer, NUL-ended
    // Both offsets are copied into the record as given and are not checked against chosen.
    uint16_t file_offset;
    uint16_t extension_offset;
    bool read_only = false;
  };
  struct FontAnswer {
    std::string face;
    int32_t weight;
    // Goes into iPointSize, not into the font record.
    int32_t point_size_tenths;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
  };

  // Answers, consumed in order by the dialogs of their kind. nullopt or an
  // empty queue cancels.
  std::deque<std::optional<FileAnswer>> file_answers;
  std::deque<std::optional<uint32_t>> color_answers;
  std::deque<std::optional<FontAnswer>> font_answers;
  // Returned as is, with no nullopt form; an empty queue returns 0.
  std::deque<int32_t> print_answers;
  // Looked up by the exact long path; a path with no entry makes GetShortPathName return 0.
  std::map<std::string, std::string> short_paths;
  // When set, GlobalAlloc returns 0 and neither counts nor logs the request.
  bool fail_allocations = false;

  // What the dialogs received.
  struct FileCall {
    bool save;
    OpenFileNameRecord record;
  };
  std::vector<FileCall> file_calls;
  struct ColorCall {
    ChooseColorRecord record;
    std::vector<uint32_t> custom_colors;
    // Whether the latest allocated block had a lock when the dialog ran.
    bool block_locked;
  };
  std::vector<ColorCall> color_calls;
  struct FontCall {
    ChooseFontRecord record;
    LogFontRecord font;
    bool block_locked;
  };
  std::vector<FontCall> font_calls;
  std::vector<PrintDlgRecord> print_calls;

  // Block bookkeeping.
  int allocations = 0;
  int frees = 0;
  // Counted before the block is removed.
  int frees_while_locked = 0;
  std::vector<uint32_t> allocation_flags;
  std::vector<size_t> allocation_sizes;
  size_t live_blocks() const { return blocks_.live_blocks(); }

  int32_t GetOpenFileName(OpenFileNameRecord* record) override {
    return AnswerFile(false, record);
  }
  int32_t GetSaveFileName(OpenFileNameRecord* record) override {
    return AnswerFile(true, record);
  }

  // On success returns the length without the NUL. If the buffer is too small, it returns the
  // length with the NUL and writes nothing: a 6-character short path with buffer_length 6 returns
  // 7.
  uint32_t GetShortPathName(const std::string& long_path, char* buffer,
                            uint32_t buffer_length) override {
    auto it = short_paths.find(long_path);
    if (it == short_paths.end()) return 0;
    const std::string& short_path = it->second;
    if (short_path.size() + 1 > buffer_length) {
      return static_cast<uint32_t>(short_path.size() + 1);
    }
    std::memcpy(buffer, short_path.c_str(), short_path.size() + 1);
    return static_cast<uint32_t>(short_path.size());
  }

  int32_t ChooseColor(ChooseColorRecord* record) override {
    // The record is copied before anything is written back, so the log holds what the caller
    // passed.
    ColorCall call{*record, {}, false};
    if (record->lpCustColors != nullptr) {
      // Reads exactly 16 entries, so the caller's array must hold at least that many.
      call.custom_colors.assign(record->lpCustColors,
                                record->lpCustColors + 16);
      // Users may define custom colours; the next call must not see them.
      record->lpCustColors[3] = 0x123456;
    }
    call.block_locked = blocks_.lock_count(last_block_) > 0;
    color_calls.push_back(call);
    std::optional<uint32_t> answer = Next(color_answers);
    if (!answer) return 0;
    record->rgbResult = *answer;
    return 1;
  }

  int32_t ChooseFont(ChooseFontRecord* record) override {
    FontCall call{*record, {}, blocks_.lock_count(last_block_) > 0};
    // The caller's lpLogFont must be non-null; the whole font record is copied into the log.
    std::memcpy(&call.font, record->lpLogFont, sizeof call.font);
    font_calls.push_back(call);
    std::optional<FontAnswer> answer = Next(font_answers);
    if (!answer) return 0;
    // Starts from the caller's font, so the fields the answer does not set keep their values.
    LogFontRecord font = call.font;
    // A face shorter than the array is followed by NUL bytes; a longer one is cut at the array's
    // size.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, answer->face.data(),
                std::min(answer->face.size(), sizeof font.lfFaceName));
    font.lfWeight = answer->weight;
    font.lfItalic = answer->italic ? 1 : 0;
    font.lfUnderline = answer->underline ? 1 : 0;
    font.lfStrikeOut = answer->strike_out ? 1 : 0;
    std::memcpy(record->lpLogFont, &font, sizeof font);
    record->iPointSize = answer->point_size_tenths;
    return 1;
  }

  int32_t PrintDlg(PrintDlgRecord* record) override {
    print_calls.push_back(*record);
    if (print_answers.empty()) return 0;
    int32_t answer = print_answers.front();
    print_answers.pop_front();
    return answer;
  }

  GlobalHandle GlobalAlloc(uint32_t flags, size_t bytes) override {
    // Returns before counting, so allocations, allocation_flags and allocation_sizes cover only
    // granted blocks.
    if (fail_allocations) return 0;
    ++allocations;
    allocation_flags.push_back(flags);
    allocation_sizes.push_back(bytes);
    last_block_ = blocks_.Alloc(flags, bytes);
    return last_block_;
  }
  void* GlobalLock(GlobalHandle block) override { return blocks_.Lock(block); }
  bool GlobalUnlock(GlobalHandle block) override {
    return blocks_.Unlock(block);
  }
  GlobalHandle GlobalFree(GlobalHandle block) override {
    ++frees;
    if (blocks_.lock_count(block) > 0) ++frees_while_locked;
    return blocks_.Free(block);
  }

  DeviceContext DefaultPrinterDC() override { return kPrinterDC; }
  DeviceContext WindowDC(WindowHandle window) override {
    return WindowDCOf(window);
  }
  InstanceHandle AppInstance() override { return kInstance; }

 private:
  template <typename T>
  static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    // A queued nullopt is popped too, so it uses up one dialog.
    if (answers.empty()) return std::nullopt;
    std::optional<T> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  int32_t AnswerFile(bool save, OpenFileNameRecord* record) {
    file_calls.push_back({save, *record});
    std::optional<FileAnswer> answer = Next(file_answers);
    if (!answer) return 0;
    // The system writes over the start of the buffer and keeps its length.
    std::string text = answer->chosen + '\0';
    record->lpstrFile.replace(0, text.size(), text);
    // Pads with NULs or cuts back to nMaxFile, so a chosen name longer than nMaxFile is truncated.
    record->lpstrFile.resize(record->nMaxFile);
    record->nFileOffset = answer->file_offset;
    record->nFileExtension = answer->extension_offset;
    if (answer->read_only) {
      record->Flags |= OpenFileNameRecord::kReadOnly;
    } else {
      record->Flags &= ~OpenFileNameRecord::kReadOnly;
    }
    return 1;
  }

  HeapGlobalBlocks blocks_;
  // Stays 0 until the first allocation, and lock_count gives 0 for it.
  GlobalHandle last_block_ = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_DIALOGS_FAKE_DIALOG_HOST_H_
