/*
 * Maps genre numbers to names through a fixed table. The number 255 gives an empty name, meaning
 * no genre, while a negative number, one past the table or the gap at 145 gives nullopt. The table
 * holds 148 entries, so 147 ("Synthpop") is the last number with a name. Callers can therefore
 * tell a missing genre from an unknown number.
 */
#include "tags/genres.h"

#include <iterator>

namespace veltrane {
namespace {

// Indexed by genre number; nullptr marks the one gap below the end (145).
constexpr const char* kGenreNames[] = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    // 10
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    // 20
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    // 30
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    // 40
    "Alt. Rock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    // 50
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta Rap",
    // 60
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychedelic",
    "Rave",
    "Showtunes",
    // 70
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    // 80
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebop",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    // 90
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    // 100
    "Humor",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    // 110
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    // 120
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "Acapella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    // 130
    "Terror",
    "Indie",
    "BritPop",
    "Anarcho-Punk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    // 140
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    nullptr,
    "JPop",
    "Synthpop",
};

// Lies outside the table, so it is checked before the range test.
constexpr int kNoGenre = 255;

}  // namespace

std::optional<std::string_view> GenreName(int number) {
  // An engaged empty view, unlike the nullopt that unknown numbers give.
  if (number == kNoGenre) return std::string_view();
  // The range is checked before indexing, so -1 and 148 never read the array; 145 passes the range
  // test but hits the nullptr gap.
  if (number < 0 || number >= static_cast<int>(std::size(kGenreNames)) ||
      kGenreNames[number] == nullptr)
    return std::nullopt;
  // Example: 17 gives "Rock". The view points at a string literal, so it stays valid after return.
  return std::string_view(kGenreNames[number]);
}

}  // namespace veltrane
