#include "tools/library_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tags/id3v1_writer.h"

namespace veltrane {
namespace {

constexpr size_t kTagSize = 128;

// splitmix64: tiny, fast, and the same sequence on every platform, unlike
// the standard library's distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from `low` to `high`, both included.
  uint64_t Between(uint64_t low, uint64_t high) {
    return low + Next() % (high - low + 1);
  }
  template <size_t N>
  const char* Pick(const std::array<const char*, N>& words) {
    return words[Next() % N];
  }

 private:
  uint64_t state_;
};

// Tag texts are Windows-1252, as ID3v1 tags hold them in practice; a few
// words carry Latin-1 letters so that the conversion to UTF-8 is exercised.
constexpr std::array<const char*, 32> kFirstWords = {
    "Velvet",  "Silent",  "Electric", "Broken",   "Golden", "Crimson",
    "Hollow",  "Neon",    "Wild",     "Paper",    "Iron",   "Lunar",
    "Frozen",  "Burning", "Quiet",    "Restless", "Caf\xE9", "Blue",
    "Stray",   "Mirror",  "Distant",  "Scarlet",  "Gentle", "Northern",
    "Rusty",   "Sonic",   "Amber",    "Hidden",   "Se\xF1or", "Atomic",
    "Fading",  "Little"};
constexpr std::array<const char*, 32> kSecondWords = {
    "Foxes",   "Harbour", "Engines", "Sparrows", "Tides",   "Machines",
    "Orchard", "Signals", "Rivers",  "Ghosts",   "Lanterns", "Pilots",
    "Wolves",  "Comets",  "Gardens", "Strangers", "M\xE4" "dchen", "Echoes",
    "Saints",  "Drifters", "Owls",   "Cities",   "Kites",   "Monarchs",
    "Bells",   "Shadows", "Horses",  "Islands",  "\xC9toiles", "Anchors",
    "Radios",  "Dreamers"};
constexpr std::array<const char*, 24> kAlbumWords = {
    "Nights",  "Summer",   "Stories", "Letters", "Weather", "Distance",
    "Morning", "Fire",     "Glass",   "Roads",   "Winter",  "Avenues",
    "Harvest", "Voltage",  "Ashes",   "Colours", "Years",   "Static",
    "Oceans",  "Thunder",  "Rain",    "Maps",    "Gravity", "Silver"};
constexpr std::array<const char*, 28> kTitleNouns = {
    "Heart",  "Road",    "Light",   "Song",   "Dance",  "Rain",   "Fire",
    "Dream",  "Train",   "Sky",     "River",  "Window", "Garden", "Storm",
    "Night",  "Mirror",  "Engine",  "Letter", "Island", "Crown",  "Shadow",
    "Wheel",  "Paradise", "Machine", "Canyon", "Signal", "Ocean",  "Stone"};

// Windows-1252 letters of the Latin-1 range, the only ones used in
// generated names, map to the same code points.
std::string Latin1ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size() + 8);
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return utf8;
}

// The comment of an ID3v1.1 tag: the text, zero bytes, and the track
// number in the last byte.
std::string CommentWithTrack(std::string_view text, int track) {
  std::string comment(text.substr(0, 28));
  comment.resize(29, '\0');
  comment.push_back(static_cast<char>(track));
  return comment;
}

std::string TwoDigits(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

std::string ArtistName(int index, uint64_t seed) {
  const int combinations = kFirstWords.size() * kSecondWords.size();
  int rotated = static_cast<int>((index + seed) % combinations);
  std::string name =
      std::string(kFirstWords[rotated % kFirstWords.size()]) + " " +
      kSecondWords[rotated / kFirstWords.size()];
  if (index >= combinations)
    name += " " + std::to_string(index / combinations + 1);
  return name;
}

}  // namespace

void PlanLibrary(const LibraryOptions& options, const EntrySink& sink) {
  Random random(options.seed);
  const uint32_t smallest =
      std::max<uint32_t>(options.min_size, SongFileHead().size() + kTagSize);
  const uint32_t largest = std::max(smallest, options.max_size);

  int artist_index = -1;
  int albums_left = 0;
  std::string artist;
  std::vector<std::string> albums_of_artist;
  std::string album;
  int tracks_left = 0;
  int track = 0;
  for (int i = 1; i <= options.songs; ++i) {
    if (tracks_left == 0) {
      if (albums_left == 0) {
        artist = ArtistName(++artist_index, options.seed);
        albums_of_artist.clear();
        albums_left = static_cast<int>(random.Between(1, 5));
      }
      album = std::string(random.Pick(kFirstWords)) + " " +
              random.Pick(kAlbumWords);
      if (std::find(albums_of_artist.begin(), albums_of_artist.end(),
                    album) != albums_of_artist.end())
        album += " " + std::to_string(albums_of_artist.size() + 1);
      albums_of_artist.push_back(album);
      --albums_left;
      tracks_left = static_cast<int>(random.Between(8, 13));
      track = 0;
    }
    --tracks_left;
    ++track;

    std::string title = std::string(random.Pick(kFirstWords)) + " " +
                        random.Pick(kTitleNouns);
    std::string year = std::to_string(random.Between(1960, 2024));
    uint8_t genre = static_cast<uint8_t>(random.Between(0, 147));
    LibraryEntry entry;
    entry.size = static_cast<uint32_t>(random.Between(smallest, largest));
    entry.seconds = std::to_string(random.Between(90, 420));
    entry.tag = MakeId3v1Tag(title, artist, album, year,
                             CommentWithTrack("Veltrane test library", track),
                             genre);
    entry.entry = Latin1ToUtf8(artist) + "/" + Latin1ToUtf8(album) + "/" +
                  TwoDigits(track) + " " + Latin1ToUtf8(title) + ".mp3";
    entry.display_title = Latin1ToUtf8(artist) + " - " + Latin1ToUtf8(title);
    entry.missing = options.missing_every > 0 && i % options.missing_every == 0;
    sink(entry);
  }
}

void PlanDemoLibrary(const EntrySink& sink) {
  struct DemoSong {
    const char* folder;  // UTF-8
    const char* file;    // UTF-8
    const char* artist;  // the tag's Windows-1252 bytes
    const char* title;
    const char* album;
    const char* year;
    uint8_t genre;
    const char* seconds;
    bool missing;
  };
  // Sizes follow the length at 128 kbit/s; the files are sparse, so a
  // realistic size costs no disk space.
  static const DemoSong kSongs[] = {
      {"Bj\u00F6rk/Homogenic", "01 J\u00F3ga.mp3", "Bj\xF6rk", "J\xF3ga",
       "Homogenic", "1997", 52, "305", false},
      {"Bj\u00F6rk/Homogenic", "04 Bachelorette.mp3", "Bj\xF6rk",
       "Bachelorette", "Homogenic", "1997", 52, "312", false},
      {"Mot\u00F6rhead/Ace of Spades", "01 Ace of Spades.mp3", "Mot\xF6rhead",
       "Ace of Spades", "Ace of Spades", "1980", 137, "169", false},
      {"Sigur R\u00F3s/\u00C1g\u00E6tis byrjun", "02 Svefn-g-englar.mp3",
       "Sigur R\xF3s", "Svefn-g-englar", "\xC1g\xE6tis byrjun", "1999", 26,
       "604", false},
      {"Simon & Garfunkel/Bookends", "06 Mrs. Robinson.mp3",
       "Simon & Garfunkel", "Mrs. Robinson", "Bookends", "1968", 80, "244",
       false},
      {"The Bold Type/Markup", "01 Say Hello & Goodbye.mp3",
       "The <b>Bold</b> Type", "Say \"Hello\" & Goodbye",
       "<script>alert(1)</script>", "2001", 13, "201", false},
      {"Miles Davis/Kind of Blue", "01 So What.mp3", "Miles Davis", "So What",
       "Kind of Blue", "1959", 8, "562", false},
      {"Nina Simone/Pastel Blues", "05 Sinnerman.mp3", "Nina Simone",
       "Sinnerman", "Pastel Blues", "1965", 8, "622", true},
      {"Kraftwerk/Computer World", "03 Numbers.mp3", "Kraftwerk", "Numbers",
       "Computer World", "1981", 52, "-1", false},
      {"Daft Punk/Discovery", "01 One More Time.mp3", "Daft Punk",
       "One More Time", "Discovery", "2001", 3, "320", true},
      {"Caf\u00E9 Tacvba/Re", "07 El Baile y el Sal\u00F3n.mp3",
       "Caf\xE9 Tacvba", "El Baile y el Sal\xF3n", "Re", "1994", 86, "290",
       false},
      {"Various/100% Hits #1", "01 Rock & Roll.mp3", "Various",
       "Rock & Roll", "100% Hits #1", "1971", 78, "215", false},
  };
  for (const DemoSong& song : kSongs) {
    LibraryEntry entry;
    entry.entry = std::string(song.folder) + "/" + song.file;
    entry.display_title =
        Latin1ToUtf8(song.artist) + " - " + Latin1ToUtf8(song.title);
    entry.seconds = song.seconds;
    int seconds = std::max(1, std::atoi(song.seconds));
    entry.size = static_cast<uint32_t>(seconds) * 16000 + 417;
    entry.tag = MakeId3v1Tag(song.title, song.artist, song.album, song.year,
                             "Veltrane demo", song.genre);
    entry.missing = song.missing;
    sink(entry);
  }

  LibraryEntry untagged;
  untagged.entry = "Unknown Artist/track 13.mp3";
  untagged.display_title = "Track 13";
  untagged.seconds = "187";
  untagged.size = 187 * 16000;
  sink(untagged);

  LibraryEntry stream;
  stream.entry = "http://radio.example/stream";
  stream.display_title = "Radio Example";
  stream.seconds = "-1";
  stream.is_url = true;
  sink(stream);
}

std::string_view SongFileHead() {
  // Readers accept a frame only when the next one follows where its length
  // says, and search the whole file for a tag otherwise.
  static const std::string kTwoFrameHeaders = [] {
    const std::string header = "\xFF\xFB\x90\x64";
    constexpr size_t kFrameLength = 144 * 128000 / 44100;  // 417 bytes
    std::string head = header;
    head.resize(kFrameLength, '\0');
    return head + header;
  }();
  return kTwoFrameHeaders;
}

std::string SongFileContents(const LibraryEntry& entry) {
  std::string contents(SongFileHead());
  contents.resize(entry.size - entry.tag.size(), '\0');
  contents += entry.tag;
  return contents;
}

std::string PlaylistLines(const LibraryEntry& entry) {
  return "#EXTINF:" + entry.seconds + "," + entry.display_title + "\n" +
         entry.entry + "\n";
}

}  // namespace veltrane
