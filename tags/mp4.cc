#include "tags/mp4.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_encoding.h"
#include "tags/byte_order.h"
#include "tags/song_window.h"
#include "tags/tag_text.h"

namespace veltrane {
namespace {

constexpr uint32_t FourCc(std::string_view name) {
  return static_cast<uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(name[3]));
}

constexpr uint32_t kMoov = FourCc("moov");
constexpr uint32_t kMvhd = FourCc("mvhd");
constexpr uint32_t kTrak = FourCc("trak");
constexpr uint32_t kMdia = FourCc("mdia");
constexpr uint32_t kMdhd = FourCc("mdhd");
constexpr uint32_t kHdlr = FourCc("hdlr");
constexpr uint32_t kUdta = FourCc("udta");
constexpr uint32_t kMeta = FourCc("meta");
constexpr uint32_t kIlst = FourCc("ilst");
constexpr uint32_t kData = FourCc("data");
constexpr uint32_t kArtist = FourCc(
    "\xA9"
    "ART");
constexpr uint32_t kTitle = FourCc(
    "\xA9"
    "nam");
constexpr uint32_t kAlbum = FourCc(
    "\xA9"
    "alb");
constexpr uint32_t kAlbumArtist = FourCc("aART");

// The well-known types of a "data" atom's value that hold text.
constexpr uint32_t kUtf8Data = 1;
constexpr uint32_t kUtf16Data = 2;

// Real files hold a few dozen atoms at a level; this only ends a walk
// through a file made of empty ones.
constexpr int kMaxAtomsAtALevel = 4096;

struct Atom {
  uint32_t type = 0;
  uint64_t body = 0;
  uint64_t end = 0;
};

// The atom whose header is at `offset`, in a parent that ends at
// `parent_end`. Size 1 means a 64-bit size follows the type, size 0 that
// the atom runs to the parent's end. An atom that claims more than its
// parent holds is cut at the parent's end, so that a truncated file still
// yields what it has.
bool ReadAtom(SongWindow& file, uint64_t offset, uint64_t parent_end,
              Atom* atom) {
  if (offset >= parent_end || parent_end - offset < 8) return false;
  std::string_view header = file.Read(offset, 16);
  if (header.size() < 8) return false;
  uint64_t size = BigEndian32(header, 0);
  uint64_t header_size = 8;
  if (size == 1) {
    header_size = 16;
    if (header.size() < header_size || parent_end - offset < header_size)
      return false;
    size = BigEndian64(header, 8);
  } else if (size == 0) {
    size = parent_end - offset;
  }
  if (size < header_size) return false;
  atom->type = BigEndian32(header, 4);
  atom->body = offset + header_size;
  atom->end = offset + std::min(size, parent_end - offset);
  return true;
}

// Calls `visit` with each atom in [begin, end) until it returns false.
template <typename Visit>
void ForEachAtom(SongWindow& file, uint64_t begin, uint64_t end, Visit visit) {
  Atom atom;
  for (int i = 0; i < kMaxAtomsAtALevel && ReadAtom(file, begin, end, &atom);
       ++i) {
    if (!visit(atom)) return;
    begin = atom.end;
  }
}

// The length an mvhd or mdhd atom gives: both hold a version, flags, two
// dates, the time scale and the duration, the dates and the duration in 64
// bits in version 1. A duration of all ones means unknown.
std::optional<double> HeaderSeconds(SongWindow& file, const Atom& atom) {
  std::string_view body =
      file.Read(atom.body, std::min<uint64_t>(atom.end - atom.body, 32));
  if (body.empty()) return std::nullopt;
  uint32_t time_scale;
  uint64_t duration;
  if (body[0] == 0 && body.size() >= 20) {
    time_scale = BigEndian32(body, 12);
    duration = BigEndian32(body, 16);
    if (duration == 0xFFFFFFFF) return std::nullopt;
  } else if (body[0] == 1 && body.size() >= 32) {
    time_scale = BigEndian32(body, 20);
    duration = BigEndian64(body, 24);
    if (duration == ~uint64_t{0}) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (time_scale == 0 || duration == 0) return std::nullopt;
  return static_cast<double>(duration) / time_scale;
}

// The length of a track when it holds sound (its handler is "soun").
std::optional<double> AudioTrackSeconds(SongWindow& file, const Atom& trak) {
  std::optional<double> seconds;
  bool sound = false;
  ForEachAtom(file, trak.body, trak.end, [&](const Atom& media) {
    if (media.type != kMdia) return true;
    ForEachAtom(file, media.body, media.end, [&](const Atom& atom) {
      if (atom.type == kMdhd) {
        seconds = HeaderSeconds(file, atom);
      } else if (atom.type == kHdlr && atom.end - atom.body >= 12) {
        // Version and flags, a predefined zero, then the handler type.
        sound = file.Read(atom.body + 8, 4) == "soun";
      }
      return true;
    });
    return false;
  });
  return sound ? seconds : std::nullopt;
}

struct Mp4Texts {
  SongTags tags;
  std::string album_artist;
};

// Adds the text of each "data" atom in an item to `field`: a version byte
// and a 24-bit type, a locale, then the value.
void ReadItemValues(SongWindow& file, const Atom& item, std::string* field) {
  ForEachAtom(file, item.body, item.end, [&](const Atom& data) {
    if (data.type != kData) return true;
    std::string_view header = file.Read(data.body, 8);
    if (header.size() < 8 || data.end - data.body < 8) return true;
    const uint32_t type = BigEndian32(header, 0) & 0xFFFFFF;
    if (type != kUtf8Data && type != kUtf16Data) return true;
    std::string_view value = file.Read(data.body + 8, data.end - data.body - 8);
    // Some writers end the text with a terminator.
    const std::string_view terminator("\0\0", type == kUtf16Data ? 2 : 1);
    while (value.size() >= terminator.size() &&
           value.substr(value.size() - terminator.size()) == terminator)
      value.remove_suffix(terminator.size());
    if (type == kUtf16Data)
      AppendFieldValue(Utf16ToUtf8(value, /*big_endian=*/true), field);
    else if (IsValidUtf8(value))
      AppendFieldValue(value, field);
    else
      AppendFieldValue(SanitisedUtf8(value), field);
    return true;
  });
}

void ReadItemList(SongWindow& file, const Atom& ilst, Mp4Texts* texts) {
  ForEachAtom(file, ilst.body, ilst.end, [&](const Atom& item) {
    std::string* field = item.type == kArtist        ? &texts->tags.artist
                         : item.type == kTitle       ? &texts->tags.title
                         : item.type == kAlbum       ? &texts->tags.album
                         : item.type == kAlbumArtist ? &texts->album_artist
                                                     : nullptr;
    if (field) ReadItemValues(file, item, field);
    return true;
  });
}

void ReadMeta(SongWindow& file, const Atom& meta, Mp4Texts* texts) {
  // In MP4 "meta" carries a version and flags before its children; in
  // QuickTime it does not, and its first child is a handler ("hdlr").
  uint64_t children = meta.body;
  if (meta.end - meta.body < 8 || file.Read(meta.body + 4, 4) != "hdlr")
    children += 4;
  ForEachAtom(file, children, meta.end, [&](const Atom& atom) {
    if (atom.type == kIlst) ReadItemList(file, atom, texts);
    return true;
  });
}

void ReadMovie(SongWindow& file, const Atom& moov, Mp4Texts* texts) {
  std::optional<double> movie_seconds;
  std::optional<double> track_seconds;
  ForEachAtom(file, moov.body, moov.end, [&](const Atom& atom) {
    if (atom.type == kMvhd) {
      movie_seconds = HeaderSeconds(file, atom);
    } else if (atom.type == kTrak && !movie_seconds && !track_seconds) {
      track_seconds = AudioTrackSeconds(file, atom);
    } else if (atom.type == kUdta) {
      ForEachAtom(file, atom.body, atom.end, [&](const Atom& child) {
        if (child.type == kMeta) ReadMeta(file, child, texts);
        return true;
      });
    }
    return true;
  });
  texts->tags.seconds = movie_seconds ? movie_seconds : track_seconds;
}

}  // namespace

SongTags ReadMp4Tags(SongWindow& file) {
  Mp4Texts texts;
  // The movie atom may come after the media data, however large: only the
  // headers of the atoms before it are read.
  ForEachAtom(file, 0, file.size(), [&](const Atom& atom) {
    if (atom.type != kMoov) return true;
    ReadMovie(file, atom, &texts);
    return false;
  });
  if (texts.tags.artist.empty())
    texts.tags.artist = std::move(texts.album_artist);
  return std::move(texts.tags);
}

}  // namespace veltrane
