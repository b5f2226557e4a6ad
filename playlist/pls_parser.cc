/*
 * Turns a PLS playlist into songs one at a time. ReadLine reads a line, skips blanks, comments and
 * other sections, and hands keys of the [playlist] section to ReadKey, which files them by their
 * number N in held_, a map ordered by N. Next releases the lowest-numbered entry whenever
 * MustSendFirst allows and otherwise reads another line. Songs therefore leave in number order
 * while held_bytes_ and the entry count keep memory bounded, and last_gone_ lets ReadKey spot keys
 * that arrive after their song left.
 */
#include "playlist/pls_parser.h"

#include <utility>

#include "common/run_time_error.h"
#include "playlist/playlist_fields.h"

namespace veltrane {
namespace {

constexpr int kErrorInvalidFileFormat = 321;

// ASCII only: every other byte passes unchanged, so non-ASCII letters never match without regard
// to case.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view lower) {
  return text.size() >= lower.size() &&
         EqualsNoCase(text.substr(0, lower.size()), lower);
}

enum class Key { kFile, kTitle, kLength, kOther };

// The key's kind and the text after its name ("12" of "File12").
Key KindOf(std::string_view key, std::string_view* number) {
  // No name is a prefix of another, so at most one matches. "Length12" gives kLength and "12";
  // "FileName" gives kFile and "Name", which ParseNumber then rejects.
  for (auto [name, kind] :
       {std::pair{std::string_view("file"), Key::kFile},
        std::pair{std::string_view("title"), Key::kTitle},
        std::pair{std::string_view("length"), Key::kLength}}) {
    if (StartsWithNoCase(key, name)) {
      *number = key.substr(name.size());
      return kind;
    }
  }
  return Key::kOther;
}

// Up to 18 digits, so that the number fits.
std::optional<uint64_t> ParseNumber(std::string_view digits) {
  // Eighteen nines stay below 2^64, so the sum cannot overflow. "File01" and "File1" name the same
  // entry; "File" alone leaves no digits and gives none.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  uint64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  return number;
}

}  // namespace

PlsParser::PlsParser(InputFile& file, std::string playlist_path,
                     Messages& messages)
    : reader_(file),
      playlist_path_(std::move(playlist_path)),
      messages_(messages) {}

void PlsParser::Malformed(const std::string& what) const {
  throw RunTimeError(kErrorInvalidFileFormat, "WriteSummary",
                     "Invalid file format: line " +
                         std::to_string(reader_.line_number()) +
                         " of the playlist " + playlist_path_ + " " + what);
}

bool PlsParser::MustSendFirst() const {
  // Only the lowest entry is tested: if entry 2 is complete but entry 1 lacks its Length, nothing
  // leaves until entry 1 completes, the input ends or a bound is passed.
  const HeldEntry& first = held_.begin()->second;
  return (first.has_file && first.has_title && first.has_length) || ended_ ||
         held_.size() > kMaxHeldEntries || held_bytes_ > kMaxHeldBytes;
}

bool PlsParser::Next(PlaylistSong* song) {
  for (;;) {
    while (!held_.empty() && MustSendFirst()) {
      auto first = held_.begin();
      HeldEntry& held = first->second;
      // Set even for an entry that is dropped, so later Title or Length keys of that number count
      // as late.
      last_gone_ = first->first;
      held_bytes_ -= held.entry.size() + held.title.size();
      // An entry with no File key, or an empty File value, leaves without a song or a warning.
      if (!held.has_file || held.entry.empty()) {
        held_.erase(first);
        continue;
      }
      song->entry.swap(held.entry);
      SetArtistAndTitle(held.title, song);
      // PLS gives no album, and the caller reuses one song value from song to song.
      song->album.clear();
      song->seconds = held.seconds;
      song->line = held.line;
      held_.erase(first);
      return true;
    }
    if (ended_) return false;
    // At the end ended_ makes MustSendFirst true, so the loop drains every held entry and from
    // then on returns false.
    ended_ = !ReadLine();
  }
}

bool PlsParser::ReadLine() {
  if (!reader_.ReadLine(&line_)) {
    if (!header_seen_)
      throw RunTimeError(kErrorInvalidFileFormat, "WriteSummary",
                         "Invalid file format: the playlist " + playlist_path_ +
                             " has no [playlist] line");
    return false;
  }
  WarnWhenCut(reader_, messages_);
  std::string_view text = TrimBlanks(line_);
  if (text.empty() || text.front() == ';' || text.front() == '#') return true;
  if (text.front() == '[') {
    // Another section turns key reading off, but its lines must still be key=value lines.
    in_playlist_section_ = EqualsNoCase(text, "[playlist]");
    header_seen_ = header_seen_ || in_playlist_section_;
    return true;
  }
  if (!header_seen_) Malformed("comes before its [playlist] line");
  // The first '=' splits, so "File1=a=b.mp3" keeps "a=b.mp3" as its value.
  size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0)
    Malformed("is no key=value line");
  if (in_playlist_section_)
    ReadKey(TrimBlanks(text.substr(0, equals)),
            TrimBlanks(text.substr(equals + 1)));
  return true;
}

void PlsParser::ReadKey(std::string_view key, std::string_view value) {
  std::string_view number_text;
  Key kind = KindOf(key, &number_text);
  if (kind == Key::kOther) return;  // NumberOfEntries, Version and others
  std::optional<uint64_t> number = ParseNumber(number_text);
  if (!number) Malformed("has no number in its key " + std::string(key));

  auto found = held_.find(*number);
  if (found == held_.end()) {
    // A File key for a gone number starts a new entry; only a late Title or Length is dropped,
    // with one warning per playlist.
    if (kind != Key::kFile && last_gone_ && *number <= *last_gone_) {
      if (!late_key_warned_) {
        messages_.Warn("line " + std::to_string(reader_.line_number()) +
                       " of the playlist: " + std::string(key) +
                       " comes too long after its song's File; it and "
                       "later such keys are ignored");
        late_key_warned_ = true;
      }
      return;
    }
    found = held_.emplace(*number, HeldEntry()).first;
  }
  HeldEntry& held = found->second;
  switch (kind) {
    case Key::kFile:
      held_bytes_ -= held.entry.size();
      held.entry.assign(value);
      held_bytes_ += held.entry.size();
      held.line = reader_.line_number();
      held.has_file = true;
      break;
    case Key::kTitle:
      held_bytes_ -= held.title.size();
      held.title.assign(value);
      held_bytes_ += held.title.size();
      held.has_title = true;
      break;
    case Key::kLength:
      // has_length is set even when ParseSeconds gives none, so an unusable length still completes
      // the entry.
      held.seconds = ParseSeconds(value);
      held.has_length = true;
      break;
    case Key::kOther:
      break;
  }
}

}  // namespace veltrane
