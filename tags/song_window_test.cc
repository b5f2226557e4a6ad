/*
 * Table-driven tests of SongWindow over a TestSongBytes that logs each fetch. Each case starts a
 * fresh window over a numbered file and runs its steps in order. After every step the test
 * compares the returned bytes with the file, and the fetches made during that step with the
 * expected list. A separate test checks that views taken before later window fetches still read
 * correctly.
 */
#include "tags/song_window.h"

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tags/song_tag_reader.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

// Byte i is 7*i mod 251, so slices taken at offsets that are not a multiple of 251 apart differ.
std::string Numbered(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

using Fetch = std::pair<uint64_t, size_t>;

// One call on the window: Read(offset, length), or ReadSome(offset,
// minimum, length) when `some`. It must give `size` bytes of the file at
// `offset` and make the song's reads `fetched`.
struct Step {
  // `length` is the request's length for Read, or the maximum for ReadSome. `size` is the number
  // of bytes the call must return.
  uint64_t offset;
  uint64_t length;
  size_t size;
  std::vector<Fetch> fetched;
  bool some = false;
  // This is read only when `some` is set. Read steps derive their minimum from the length.
  size_t minimum = 0;
};

struct WindowCase {
  const char* name;
  uint64_t file_size;
  std::vector<Step> steps;
};

constexpr uint64_t kSize = 100000;
// kTail is where the last 4096 bytes of a 100000-byte file begin, which is 95904.
constexpr uint64_t kTail = kSize - kSongTailSize;

TEST(SongWindowTest, FetchesTheHeadAndTheTailOnceAndTheRestInWindows) {
  // The expected fetch lengths below are written as 4096, so the cases hold only while all three
  // sizes equal it.
  static_assert(kSongHeadSize == 4096 && kSongTailSize == 4096 &&
                SongWindow::kMinFetch == 4096);
  // In the "some bytes" case, ReadSome(30000, 1, 1000000) clips its maximum to 70000 and fetches a
  // 4096-byte window. The next step, at 34000, is served 96 bytes from that window without a
  // fetch. In the overlapping 6000-byte file the tail starts at 1904, so Read(3000, 2000) fetches
  // it. Read(4000, 100) is then served by the tail, because the head holds only 96 bytes from
  // 4000.
  const WindowCase kCases[] = {
      {"the head and the tail are fetched once each, when first needed",
       kSize,
       {{10, 100, 100, {{0, 4096}}},
        {4091, 5, 5, {}},
        {kSize - 128, 128, 128, {{kTail, 4096}}},
        {kTail, 10, 10, {}},
        {0, 10, 10, {}}}},
      {"bytes neither holds are fetched with room for the next reads",
       kSize,
       {{50000, 10, 10, {{50000, 4096}}},
        {50010, 100, 100, {}},
        {54000, 200, 200, {{54000, 4096}}},
        {54100, 4, 4, {}},
        {20000, 10000, 10000, {{20000, 10000}}}}},
      {"a read reaching past the head is fetched whole",
       kSize,
       {{4091, 10, 10, {{4091, 4096}}}, {100, 10, 10, {{0, 4096}}}}},
      {"reads end at the end of the file",
       kSize,
       {{kSize - 3, 10, 3, {{kTail, 4096}}},
        {kSize, 10, 0, {}},
        {kSize + 10, 10, 0, {}},
        {10, 0, 0, {}}}},
      {"a read asks for SongBytes::kMaxRead at most",
       SongBytes::kMaxRead + 10000,
       {{100,
         SongBytes::kMaxRead + 1000,
         SongBytes::kMaxRead,
         {{100, SongBytes::kMaxRead}}}}},
      {"some bytes: what is held when it is enough, else one fetch's worth",
       kSize,
       {{4000, 4096, 96, {{0, 4096}}, true, 50},
        {4050, 4096, 4096, {{4050, 4096}}, true, 50},
        {kSize - 100, 4096, 100, {{kTail, 4096}}, true, 50},
        {30000, 1000000, 4096, {{30000, 4096}}, true, 1},
        {34000, 1000000, 96, {}, true, 1},
        {40000, 8000, 8000, {{40000, 8000}}, true, 8000}}},
      {"a file the head holds is fetched once",
       4096,
       {{0, 4096, 4096, {{0, 4096}}}, {4095, 1, 1, {}}, {10, 5, 5, {}}}},
      {"a one-byte file", 1, {{0, 1, 1, {{0, 4096}}}, {0, 10, 1, {}}}},
      {"an empty file is not read", 0, {{0, 10, 0, {}}}},
      {"the head and the tail overlap: each serves what it holds",
       6000,
       {{100, 10, 10, {{0, 4096}}},
        {3000, 2000, 2000, {{6000 - 4096, 4096}}},
        {4000, 100, 100, {}},
        {4090, 6, 6, {}}}},
  };
  for (const WindowCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string contents = Numbered(c.file_size);
    TestSongBytes song(contents);
    SongWindow window(song);
    EXPECT_EQ(window.size(), c.file_size);
    // This index into the song's read log marks where the current step's fetches begin.
    size_t reads_before = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.offset);
      const std::string_view bytes =
          step.some ? window.ReadSome(step.offset, step.minimum, step.length)
                    : window.Read(step.offset, step.length);
      ASSERT_EQ(bytes.size(), step.size);
      if (step.size > 0) {
        EXPECT_TRUE(bytes ==
                    std::string_view(contents).substr(step.offset, step.size));
      }
      // Only the reads logged since the previous step are compared. An empty list in a Step
      // therefore asserts that the step was served from ranges already fetched.
      std::vector<Fetch> fetched;
      for (size_t i = reads_before; i < song.reads().size(); ++i)
        fetched.emplace_back(song.reads()[i].offset, song.reads()[i].length);
      EXPECT_EQ(fetched, step.fetched);
      reads_before = song.reads().size();
    }
  }
}

// Views stay valid while the song does: a reader may hold several.
TEST(SongWindowTest, EarlierViewsOutliveLaterFetches) {
  const std::string contents = Numbered(kSize);
  TestSongBytes song(contents);
  SongWindow window(song);
  // The second and third reads each replace the window. The earlier views point into buffers owned
  // by the song, not into the window, so they still compare equal afterwards.
  const std::string_view first = window.Read(50000, 10);
  const std::string_view second = window.Read(70000, 10);
  window.Read(90000, 10);
  EXPECT_EQ(first, std::string_view(contents).substr(50000, 10));
  EXPECT_EQ(second, std::string_view(contents).substr(70000, 10));
}

}  // namespace
}  // namespace veltrane
