/*
 * Draws a text progress bar of kBarCells cells on a terminal stream, and prints message boxes as
 * lines on stdout and stderr. TerminalProgress redraws only when the count of filled cells
 * changes, going back over the same line with a carriage return. It hands SetBarLine the stream's
 * descriptor while a bar is drawn and -1 once the destructor has erased it.
 */
#include "platform/posix/terminal_desktop.h"

#include <unistd.h>

#include <string>

#include "common/text_encoding.h"
#include "platform/posix/signal_cleanup.h"

namespace veltrane {
namespace {

constexpr int kBarCells = 40;

}  // namespace

TerminalProgress::TerminalProgress(FILE* stream)
    : stream_(stream), enabled_(isatty(fileno(stream)) != 0) {}

TerminalProgress::~TerminalProgress() {
  if (enabled_ && drawn_ >= 0) {
    // A carriage return followed by ESC [K erases the bar line, so later output starts on a clean
    // line.
    fputs("\r\033[K", stream_);
    fflush(stream_);
    SetBarLine(-1);
  }
}

void TerminalProgress::ResetBar() { Draw(0); }

void TerminalProgress::UpdateProgress(uint64_t bytes_read,
                                      uint64_t playlist_length) {
  if (!enabled_ || playlist_length == 0) return;
  // Example: 30 of 120 bytes gives 30 * 40 / 120 = 10 cells. The clamp keeps bytes_read past the
  // length at a full bar.
  uint64_t filled = bytes_read * kBarCells / playlist_length;
  Draw(static_cast<int>(filled > kBarCells ? kBarCells : filled));
}

void TerminalProgress::Draw(int filled) {
  // An unchanged count is skipped, so a fast scan does not write the same line again and again.
  if (!enabled_ || filled == drawn_) return;
  drawn_ = filled;
  std::string line = "\rVeltrane [";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(kBarCells - filled), ' ');
  line += "] ";
  // Example: 10 filled cells give 10 * 100 / 40 = 25%.
  line += std::to_string(filled * 100 / kBarCells);
  line += "%";
  fputs(line.c_str(), stream_);
  fflush(stream_);
  SetBarLine(fileno(stream_));
}

void ConsoleMessages::ShowInformation(const std::string& title,
                                      const std::string& text) {
  printf("%s: %s\n", PrintableLines(title).c_str(),
         PrintableLines(text).c_str());
  fflush(stdout);
}

void ConsoleMessages::ShowError(const std::string& text) {
  fprintf(stderr, "%s\n", PrintableLines(text).c_str());
}

void ConsoleMessages::Warn(const std::string& text) {
  fprintf(stderr, "veltrane: warning: %s\n", PrintableLines(text).c_str());
}

}  // namespace veltrane
