/*
 * Builds test music libraries as a stream of LibraryEntry values handed to a sink. One is a seeded
 * pseudo-random library of generated artists, albums and titles; the other is a fixed demo
 * library. Each entry carries a head, a tail and a size, from which SongFileContents assembles the
 * file with zeros in between, plus the playlist path, display title and length that PlaylistLines
 * writes. ID3v1-only MP3s are SongFileHead followed, at the end of the file, by an ID3v1 tag;
 * every other song gets its bytes from WriteSongFile through a SongSpec. The generated library
 * draws from Random in a fixed order, so the same seed and options give the same library.
 */
#include "tools/library_generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/text_encoding.h"
#include "tags/genres.h"
#include "tags/id3v1_writer.h"
#include "tools/song_file_writer.h"

namespace veltrane {
namespace {

// Length of an ID3v1 tag, which even the smallest generated file must still hold after
// SongFileHead.
constexpr size_t kTagSize = 128;

// splitmix64: tiny, fast, and the same sequence on every platform, unlike
// the standard library's distributions.
class Random {
 public:
  // The seed is the whole state, so equal seeds give equal sequences.
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from `low` to `high`, both included.
  uint64_t Between(uint64_t low, uint64_t high) {
    // For example, Between(8, 13) takes Next() modulo 6 and adds 8, giving 8 to 13; it needs low
    // <= high.
    return low + Next() % (high - low + 1);
  }
  template <size_t N>
  const char* Pick(const std::array<const char*, N>& words) {
    // Uses one draw per call, like Between.
    return words[Next() % N];
  }

 private:
  uint64_t state_;
};

// Tag texts are Windows-1252, as ID3v1 tags hold them in practice; a few
// words carry Latin-1 letters so that the conversion to UTF-8 is exercised.
constexpr std::array<const char*, 32> kFirstWords = {
    "Velvet", "Silent",  "Electric", "Broken",   "Golden",   "Crimson",
    "Hollow", "Neon",    "Wild",     "Paper",    "Iron",     "Lunar",
    "Frozen", "Burning", "Quiet",    "Restless", "Caf\xE9",  "Blue",
    "Stray",  "Mirror",  "Distant",  "Scarlet",  "Gentle",   "Northern",
    "Rusty",  "Sonic",   "Amber",    "Hidden",   "Se\xF1or", "Atomic",
    "Fading", "Little"};
// The split literal "M\xE4" "dchen" stops the hex escape from swallowing the letters after it,
// since d and e are hex digits.
constexpr std::array<const char*, 32> kSecondWords = {"Foxes",
                                                      "Harbour",
                                                      "Engines",
                                                      "Sparrows",
                                                      "Tides",
                                                      "Machines",
                                                      "Orchard",
                                                      "Signals",
                                                      "Rivers",
                                                      "Ghosts",
                                                      "Lanterns",
                                                      "Pilots",
                                                      "Wolves",
                                                      "Comets",
                                                      "Gardens",
                                                      "Strangers",
                                                      "M\xE4"
                                                      "dchen",
                                                      "Echoes",
                                                      "Saints",
                                                      "Drifters",
                                                      "Owls",
                                                      "Cities",
                                                      "Kites",
                                                      "Monarchs",
                                                      "Bells",
                                                      "Shadows",
                                                      "Horses",
                                                      "Islands",
                                                      "\xC9toiles",
                                                      "Anchors",
                                                      "Radios",
                                                      "Dreamers"};
// Album names pair a word of kFirstWords with one of these.
constexpr std::array<const char*, 24> kAlbumWords = {
    "Nights",  "Summer",  "Stories", "Letters", "Weather", "Distance",
    "Morning", "Fire",    "Glass",   "Roads",   "Winter",  "Avenues",
    "Harvest", "Voltage", "Ashes",   "Colours", "Years",   "Static",
    "Oceans",  "Thunder", "Rain",    "Maps",    "Gravity", "Silver"};
// Titles pair a word of kFirstWords with one of these nouns.
constexpr std::array<const char*, 28> kTitleNouns = {
    "Heart", "Road",     "Light",   "Song",   "Dance",  "Rain",   "Fire",
    "Dream", "Train",    "Sky",     "River",  "Window", "Garden", "Storm",
    "Night", "Mirror",   "Engine",  "Letter", "Island", "Crown",  "Shadow",
    "Wheel", "Paradise", "Machine", "Canyon", "Signal", "Ocean",  "Stone"};

// Generated names hold only Windows-1252 letters of the Latin-1 range,
// which map to the same code points: Latin1ToUtf8 converts them.

// The comment of an ID3v1.1 tag: the text, zero bytes, and the track
// number in the last byte.
std::string CommentWithTrack(std::string_view text, int track) {
  // Keeps at most 28 bytes, so byte 28 is always zero, which marks ID3v1.1, and byte 29 holds the
  // track. For example, the 21-byte library text gets 8 zeros and then the track, 30 bytes in all.
  std::string comment(text.substr(0, 28));
  comment.resize(29, '\0');
  comment.push_back(static_cast<char>(track));
  return comment;
}

std::string TwoDigits(int number) {
  char text[16];
  // Pads to at least two digits for the file name: 7 gives "07", and 13 stays "13".
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

// Walks all 1024 first-and-second word pairs, starting at seed modulo 1024, so the first 1024
// artists all differ. Later artists repeat a pair and add a number: index 1024 gets " 2". With
// seed 5, index 0 is rotated 5, which gives "Crimson Foxes".
std::string ArtistName(int index, uint64_t seed) {
  const int combinations = kFirstWords.size() * kSecondWords.size();
  int rotated = static_cast<int>((index + seed) % combinations);
  std::string name = std::string(kFirstWords[rotated % kFirstWords.size()]) +
                     " " + kSecondWords[rotated / kFirstWords.size()];
  if (index >= combinations)
    name += " " + std::to_string(index / combinations + 1);
  return name;
}

// A song of the mixed library in one of today's formats, drawn by
// `variety`: its format (`pick` from 0 to 84: 50 MP3, 15 FLAC, 10 Ogg
// Vorbis, 10 M4A) and the tagger's choices.
SongSpec MixedSongSpec(Random& variety, int pick) {
  // The number of draws depends on the format and on the picture draw, so each song's choices
  // shift every later draw from `variety`.
  SongSpec spec;
  if (pick < 50) {
    spec.format = SongFormat::kMp3;
    // Half of the MP3s get ID3v2.4 and half ID3v2.3; 7 in 10 are variable bit rate.
    spec.id3v2_version = variety.Between(0, 1) ? 4 : 3;
    spec.variable_bit_rate = variety.Between(0, 9) < 7;
  } else if (pick < 65) {
    spec.format = SongFormat::kFlac;
  } else if (pick < 75) {
    spec.format = SongFormat::kOggVorbis;
  } else {
    spec.format = SongFormat::kM4a;
    // Half of the M4As put the moov atom first.
    spec.moov_first = variety.Between(0, 1) == 0;
  }
  // One song in ten carries a picture of 8 to 24 KiB, half of them ahead
  // of the texts.
  if (variety.Between(0, 9) == 0) {
    spec.picture_bytes = variety.Between(8, 24) * 1024;
    spec.picture_first = variety.Between(0, 1) == 0;
  }
  // Padding of 256 to 2048 bytes, in steps of 256.
  spec.padding = variety.Between(1, 8) * 256;
  return spec;
}

std::string GenreText(uint8_t genre) {
  // A genre number that GenreName does not know gives an empty genre text.
  return std::string(GenreName(genre).value_or(""));
}

void FillFromSpec(const SongSpec& spec, uint64_t size, LibraryEntry* entry) {
  SongFileParts parts = WriteSongFile(spec, size);
  entry->head = std::move(parts.head);
  entry->tail = std::move(parts.tail);
  // The size of the written file replaces the requested one, narrowed to 32 bits.
  entry->size = static_cast<uint32_t>(parts.size);
}

}  // namespace

// Groups songs into artists of 1 to 5 albums with 8 to 13 tracks each, numbering tracks from 1
// within each album. The last album ends short when options.songs runs out.
void PlanLibrary(const LibraryOptions& options, const EntrySink& sink) {
  Random random(options.seed);
  // The mixed library's own draws, so that its names stay those of the
  // ID3v1 library of the same seed.
  Random variety(options.seed ^ 0x6D69786564ull);
  // SongFileHead is 421 bytes, so the floor is at least 549 bytes: room for the head and the ID3v1
  // tag.
  const uint32_t smallest =
      std::max<uint32_t>(options.min_size, SongFileHead().size() + kTagSize);
  // A max_size below the floor is raised to it, so Between always gets a range with low <= high.
  const uint32_t largest = std::max(smallest, options.max_size);

  // Starts at -1 so that the first pre-increment names artist 0.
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
      // A repeated album name for the same artist gets its position appended; for example, a
      // second album drawn equal to the first ends in " 2".
      if (std::find(albums_of_artist.begin(), albums_of_artist.end(), album) !=
          albums_of_artist.end())
        album += " " + std::to_string(albums_of_artist.size() + 1);
      albums_of_artist.push_back(album);
      --albums_left;
      tracks_left = static_cast<int>(random.Between(8, 13));
      track = 0;
    }
    --tracks_left;
    ++track;

    // The draws from `random` come in a fixed order (title, year, genre, size, seconds), so a new
    // or reordered draw changes every later song.
    std::string title =
        std::string(random.Pick(kFirstWords)) + " " + random.Pick(kTitleNouns);
    std::string year = std::to_string(random.Between(1960, 2024));
    uint8_t genre = static_cast<uint8_t>(random.Between(0, 147));
    LibraryEntry entry;
    entry.size = static_cast<uint32_t>(random.Between(smallest, largest));
    // Kept as text because it goes straight into the #EXTINF line.
    entry.seconds = std::to_string(random.Between(90, 420));
    std::string id3v1 =
        MakeId3v1Tag(title, artist, album, year,
                     CommentWithTrack("Veltrane test library", track), genre);
    std::string_view extension = ".mp3";
    // A library that is not mixed takes pick 100, so every song stays ID3v1-only and `variety` is
    // never drawn.
    int pick = options.formats == LibraryFormats::kMixed
                   ? static_cast<int>(variety.Between(0, 99))
                   : 100;
    // 15 in 100 mixed songs stay ID3v1-only MP3 with playlist lengths.
    if (pick < 85) {
      SongSpec spec = MixedSongSpec(variety, pick);
      // The rich formats take UTF-8 texts, converted from the Windows-1252 tag texts.
      spec.artists = {Latin1ToUtf8(artist)};
      spec.title = Latin1ToUtf8(title);
      spec.album = Latin1ToUtf8(album);
      spec.year = year;
      spec.track = track;
      spec.genre = GenreText(genre);
      // The drawn length goes into the file, and the playlist then says -1, so a reader has to
      // take the length from the file.
      spec.seconds = std::stoi(entry.seconds);
      // The extra draw happens only for MP3s, and 4 in 10 of them also end in the same ID3v1 tag.
      if (spec.format == SongFormat::kMp3 && variety.Between(0, 9) < 4)
        spec.id3v1_tag = id3v1;
      FillFromSpec(spec, entry.size, &entry);
      entry.seconds = "-1";
      extension = SongFileExtension(spec.format);
    } else {
      // An ID3v1-only song has two frame headers at the start, the tag in its last 128 bytes and
      // zeros between them.
      entry.head = std::string(SongFileHead());
      entry.tail = std::move(id3v1);
    }
    // The playlist path is "artist/album/NN title.ext", all in UTF-8.
    entry.entry = Latin1ToUtf8(artist) + "/" + Latin1ToUtf8(album) + "/" +
                  TwoDigits(track) + " " + Latin1ToUtf8(title) +
                  std::string(extension);
    entry.display_title = Latin1ToUtf8(artist) + " - " + Latin1ToUtf8(title);
    // Marks every missing_every-th song by its 1-based position: 3 marks songs 3, 6, 9 and so on,
    // and 0 marks none.
    entry.missing = options.missing_every > 0 && i % options.missing_every == 0;
    sink(entry);
  }
}

// Sends the fixed demo library to the sink in this order: ID3v1 MP3s, then rich-tagged songs of
// each format, then an untagged MP3, then a URL entry.
void PlanDemoLibrary(const EntrySink& sink) {
  struct DemoSong {
    const char* folder;  // UTF-8
    const char* file;    // UTF-8
    const char* artist;  // the tag's Windows-1252 bytes
    const char* title;
    const char* album;
    const char* year;
    // ID3v1 genre number.
    uint8_t genre;
    // The length as the playlist writes it; "-1" is an unknown length.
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
      {"Various/100% Hits #1", "01 Rock & Roll.mp3", "Various", "Rock & Roll",
       "100% Hits #1", "1971", 78, "215", false},
  };
  for (const DemoSong& song : kSongs) {
    LibraryEntry entry;
    entry.entry = std::string(song.folder) + "/" + song.file;
    entry.display_title =
        Latin1ToUtf8(song.artist) + " - " + Latin1ToUtf8(song.title);
    entry.seconds = song.seconds;
    // 16000 bytes a second is 128 kbit/s, and a length of "-1" counts as 1 second. For example,
    // "305" gives 4,880,417 bytes, and "-1" gives 16,417.
    int seconds = std::max(1, std::atoi(song.seconds));
    entry.size = static_cast<uint32_t>(seconds) * 16000 + 417;
    entry.head = std::string(SongFileHead());
    // The tag keeps the Windows-1252 bytes as they are; only display_title is converted to UTF-8.
    entry.tail = MakeId3v1Tag(song.title, song.artist, song.album, song.year,
                              "Veltrane demo", song.genre);
    entry.missing = song.missing;
    sink(entry);
  }

  // Songs of today's formats whose lengths only the files give: after
  // "#EXTINF:-1" or on a plain entry line.
  struct RichDemoSong {
    const char* entry;  // UTF-8
    SongFormat format;
    std::vector<std::string> artists;
    const char* title;
    const char* album;
    const char* year;
    const char* genre;
    int seconds;
    // 0 for every format other than MP3 in this table.
    int id3v2_version;
    size_t picture_bytes;
    // When false, PlaylistLines writes only the bare entry line.
    bool has_extinf;
  };
  const RichDemoSong kRichSongs[] = {
      {"\u5742\u672C\u9F8D\u4E00/\u6226\u5834\u306E\u30E1\u30EA\u30FC"
       "\u30AF\u30EA\u30B9\u30DE\u30B9/01 Merry Christmas Mr. Lawrence.mp3",
       SongFormat::kMp3,
       {"\u5742\u672C\u9F8D\u4E00"},
       "\u6226\u5834\u306E\u30E1\u30EA\u30FC\u30AF\u30EA\u30B9\u30DE"
       "\u30B9",
       "Merry Christmas Mr. Lawrence (Original Soundtrack)",
       "1983",
       "Soundtrack",
       281,
       4,
       0,
       true},
      {"Daft Punk/Random Access Memories/08 Get Lucky.mp3",
       SongFormat::kMp3,
       {"Daft Punk", "Pharrell Williams", "Nile Rodgers"},
       "Get Lucky",
       "Random Access Memories",
       "2013",
       "Disco",
       369,
       4,
       24 * 1024,
       false},
      {"\u00C9dith Piaf/Olympia 1961/01 Non, je ne regrette rien.mp3",
       SongFormat::kMp3,
       {"\u00C9dith Piaf"},
       "Non, je ne regrette rien",
       "Olympia 1961",
       "1961",
       "Chanson",
       142,
       3,
       0,
       true},
      {"Sufjan Stevens/Illinois/03 The Black Hawk War.mp3",
       SongFormat::kMp3,
       {"Sufjan Stevens"},
       "The Black Hawk War, or, How to Demolish an Entire Civilization and "
       "Still Feel Good About Yourself in the Morning, or, We Apologize for "
       "the Inconvenience but You're Going to Have to Leave Now, or, \"I "
       "Have Fought the Big Knives and Will Continue to Fight Them Until They "
       "Are Off Our Lands!\"",
       "Illinois",
       "2005",
       "Folk",
       134,
       3,
       0,
       true},
      {"Kero Kero Bonito/Bonito Generation/04 Flamingo.mp3",
       SongFormat::kMp3,
       {"Kero Kero Bonito"},
       "Flamingo \U0001F9A9",
       "Bonito Generation",
       "2016",
       "Pop",
       157,
       4,
       0,
       false},
      {"Yann Tiersen/Am\u00E9lie/02 Comptine d'un autre \u00E9t\u00E9.flac",
       SongFormat::kFlac,
       {"Yann Tiersen"},
       "Comptine d'un autre \u00E9t\u00E9, l'apr\u00E8s-midi",
       "Le Fabuleux Destin d'Am\u00E9lie Poulain",
       "2001",
       "Soundtrack",
       140,
       0,
       16 * 1024,
       false},
      {"Sigur R\u00F3s/Takk/02 Hopp\u00EDpolla.ogg",
       SongFormat::kOggVorbis,
       {"Sigur R\u00F3s"},
       "Hopp\u00EDpolla",
       "Takk\u2026",
       "2005",
       "Post-Rock",
       268,
       0,
       0,
       true},
      {"Fiona Apple/When the Pawn/01 On the Bound.m4a",
       SongFormat::kM4a,
       {"Fiona Apple"},
       "On the Bound",
       "When the Pawn Hits the Conflicts He Thinks Like a King What He Knows "
       "Throws the Blows When He Goes to the Fight and He'll Win the Whole "
       "Thing 'fore He Enters the Ring There's No Body to Batter When Your "
       "Mind Is Your Might So When You Go Solo, You Hold Your Own Hand and "
       "Remember That Depth Is the Greatest of Heights and If You Know Where "
       "You Stand, Then You Know Where to Land and If You Fall It Won't "
       "Matter, Cuz You'll Know That You're Right",
       "1999",
       "Alternative",
       323,
       0,
       0,
       true},
      {"\u5B87\u591A\u7530\u30D2\u30AB\u30EB/First Love/04 First Love.m4a",
       SongFormat::kM4a,
       {"\u5B87\u591A\u7530\u30D2\u30AB\u30EB"},
       "First Love",
       "First Love",
       "1999",
       "J-Pop",
       259,
       0,
       32 * 1024,
       true},
  };
  // Flips after each M4A, so the first M4A ends with its moov atom and the second starts with it.
  bool moov_first = false;
  for (const RichDemoSong& song : kRichSongs) {
    SongSpec spec;
    spec.format = song.format;
    spec.artists = song.artists;
    spec.title = song.title;
    spec.album = song.album;
    spec.year = song.year;
    spec.genre = song.genre;
    spec.seconds = song.seconds;
    spec.id3v2_version = song.id3v2_version;
    spec.picture_bytes = song.picture_bytes;
    // Every picture goes ahead of the texts.
    spec.picture_first = song.picture_bytes > 0;
    // One M4A with its moov atom at the end, one at the start.
    spec.moov_first = moov_first;
    if (song.format == SongFormat::kM4a) moov_first = !moov_first;
    // Sizes near those of real files of the length; sparse, as above.
    const int bytes_per_second = song.format == SongFormat::kFlac  ? 88200
                                 : song.format == SongFormat::kM4a ? 32000
                                                                   : 16000;
    LibraryEntry entry;
    entry.entry = song.entry;
    // The rich texts are already UTF-8, so they need no conversion; only the first artist is
    // shown.
    entry.display_title = song.artists.front() + " - " + song.title;
    // Every rich song says -1, so its length has to come from the file.
    entry.seconds = "-1";
    entry.has_extinf = song.has_extinf;
    FillFromSpec(spec, static_cast<uint64_t>(song.seconds) * bytes_per_second,
                 &entry);
    sink(entry);
  }

  // Gets only SongFileHead and no tail, so the file is the head followed by zeros up to 2,992,000
  // bytes, with no tag.
  LibraryEntry untagged;
  untagged.entry = "Unknown Artist/track 13.mp3";
  untagged.display_title = "Track 13";
  untagged.seconds = "187";
  untagged.size = 187 * 16000;
  untagged.head = std::string(SongFileHead());
  sink(untagged);

  // An entry with no head and no size set, marked by is_url as a stream.
  LibraryEntry stream;
  stream.entry = "http://radio.example/stream";
  stream.display_title = "Radio Example";
  stream.seconds = "-1";
  stream.is_url = true;
  sink(stream);
}

// Built once; the returned view points to static storage that lasts as long as the program.
std::string_view SongFileHead() {
  // Readers accept a frame only when the next one follows where its length
  // says, and search the whole file for a tag otherwise.
  static const std::string kTwoFrameHeaders = [] {
    const std::string header = "\xFF\xFB\x90\x64";
    // 144 * 128000 / 44100 is about 417.96, truncated to 417.
    constexpr size_t kFrameLength = 144 * 128000 / 44100;  // 417 bytes
    std::string head = header;
    head.resize(kFrameLength, '\0');
    // 417 + 4 = 421 bytes: one frame padded with zeros, then the next header exactly where the
    // first frame's length says it begins.
    return head + header;
  }();
  return kTwoFrameHeaders;
}

std::string SongFileContents(const LibraryEntry& entry) {
  std::string contents(entry.head);
  // The file is the head, then zeros, then the tail ending at entry.size. A 421-byte head, a
  // 128-byte tag and a size of 549 leave no zeros at all.
  contents.resize(entry.size - entry.tail.size(), '\0');
  contents += entry.tail;
  return contents;
}

std::string PlaylistLines(const LibraryEntry& entry) {
  // With has_extinf, an "#EXTINF:seconds,display title" line comes before the path; a length of
  // "-1" gives "#EXTINF:-1," followed by the title.
  if (!entry.has_extinf) return entry.entry + "\n";
  return "#EXTINF:" + entry.seconds + "," + entry.display_title + "\n" +
         entry.entry + "\n";
}

}  // namespace veltrane
