// XSPF playlists ("XML shareable playlist format"), read as a stream of
// XML events from the platform's XML reader.
#ifndef VELTRANE_PLAYLIST_XSPF_PARSER_H_
#define VELTRANE_PLAYLIST_XSPF_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/xml_reader.h"
#include "playlist/playlist_parser.h"

namespace veltrane {

// Each <track> of <playlist><trackList> with a <location> is a song: its
// first <location> is the entry, <title>, <creator> and <album> what the
// playlist says of it, <duration> its length in milliseconds. A location
// that is a URI with a scheme stays as it is (file: URIs are resolved with
// the other entries); a relative reference is percent-decoded into a path
// relative to the playlist's folder. Elements of other namespaces, and
// <extension> contents, are passed over. A track without a location is no
// song: it is warned of, naming its line.
class XspfParser : public PlaylistParser {
 public:
  // The most of one field's text that is kept; a character the bound would
  // split is left out whole.
  static constexpr size_t kMaxFieldBytes = 64 * 1024;

  // `playlist_path` names the playlist in errors.
  XspfParser(InputFile& file, std::string playlist_path, XmlReaderFactory& xml,
             Messages& messages);
  ~XspfParser() override;

  // Throws RunTimeError for a document that is not well-formed, that the
  // XML reader refuses, or whose root is not an XSPF <playlist>.
  bool Next(PlaylistSong* song) override;
  uint64_t bytes_read() const override;
  bool utf8() const override { return true; }

 private:
  enum class Field { kNone, kLocation, kTitle, kCreator, kAlbum, kDuration };

  class CountingFile;

  void Start(const XmlEvent& event, PlaylistSong* song);
  // True when the element that ends is a track with a location.
  bool End(PlaylistSong* song);
  [[noreturn]] void Malformed(const XmlError& error) const;

  std::unique_ptr<CountingFile> file_;
  std::string playlist_path_;
  std::unique_ptr<XmlReader> reader_;
  Messages& messages_;
  // The depth of the element being read (the root is 1), and of the
  // <trackList> and <track> it stands in (0 outside them).
  size_t depth_ = 0;
  size_t track_list_depth_ = 0;
  size_t track_depth_ = 0;
  Field field_ = Field::kNone;
  std::string text_;       // of the field being read
  bool text_cut_ = false;  // text_ reached kMaxFieldBytes
  bool has_location_ = false;
  uint64_t track_line_ = 0;  // where the track being read starts
  bool root_seen_ = false;
  // The line of the last event, for a document that ends without a root.
  uint64_t line_ = 1;
};

// The milliseconds of an XSPF <duration> as whole seconds, rounded half to
// even; none for anything but digits (surrounding white space allowed) or
// more than 2^31 - 1 seconds.
std::optional<int64_t> ParseDurationSeconds(std::string_view milliseconds);

// The entry of an XSPF <location>: a URI with a scheme as it stands, a
// relative reference percent-decoded.
std::string EntryOfLocation(std::string_view location);

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_XSPF_PARSER_H_
