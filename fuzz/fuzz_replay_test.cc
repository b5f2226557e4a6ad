// Runs every fuzz seed (written by the build into VELTRANE_FUZZ_SEEDS_DIR)
// and every input that once made a fuzzer fail (fuzz/regressions) through
// the fuzz targets, so that `make test` keeps them fixed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "fuzz/tag_format_fuzz_targets.h"
#include "gtest/gtest.h"
#include "platform/posix/expat_xml_reader.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;

using Target = std::string (*)(const uint8_t*, size_t);

// A missing folder is skipped without failing, so a target may have no regressions folder. Each
// file is read whole, and an empty string from the target means no problem; replayed counts files
// across calls.
void ReplayFolder(const fs::path& folder, Target target, int* replayed) {
  if (!fs::exists(folder)) return;
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    std::ifstream in(file.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)),
                      std::istreambuf_iterator<char>());
    // Names the file in any failure raised by this input.
    SCOPED_TRACE(file.path().string());
    EXPECT_EQ(
        target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        "");
    ++*replayed;
  }
}

// Replays the seeds first and then the regressions under the same subfolder name. The final check
// fails only when both folders together held no file.
void Replay(const std::string& name, Target target) {
  const fs::path seeds = fs::path(VELTRANE_FUZZ_SEEDS_DIR) / name;
  int replayed = 0;
  ReplayFolder(seeds, target, &replayed);
  ReplayFolder(fs::path(VELTRANE_FUZZ_REGRESSIONS_DIR) / name, target,
               &replayed);
  EXPECT_GT(replayed, 0) << "no seeds in " << seeds;
}

TEST(FuzzReplayTest, TagReader) { Replay("tag_reader", FuzzTagReader); }
TEST(FuzzReplayTest, Report) { Replay("report", FuzzReport); }
TEST(FuzzReplayTest, SongTagReader) {
  Replay("song_tag_reader", FuzzSongTagReader);
}
TEST(FuzzReplayTest, Id3v2) { Replay("id3v2", FuzzId3v2); }
TEST(FuzzReplayTest, ApeTags) { Replay("apev2", FuzzApeTags); }
TEST(FuzzReplayTest, MpegAudio) { Replay("mpeg_audio", FuzzMpegAudio); }
TEST(FuzzReplayTest, Riff) { Replay("riff", FuzzRiff); }
TEST(FuzzReplayTest, Aiff) { Replay("aiff", FuzzAiff); }
TEST(FuzzReplayTest, Dsf) { Replay("dsf", FuzzDsf); }
TEST(FuzzReplayTest, ApeFamily) { Replay("ape_family", FuzzApeFamily); }
TEST(FuzzReplayTest, FlacReader) { Replay("flac", FuzzFlacReader); }
TEST(FuzzReplayTest, OggReader) { Replay("ogg", FuzzOggReader); }
TEST(FuzzReplayTest, Mp4Reader) { Replay("mp4", FuzzMp4Reader); }
TEST(FuzzReplayTest, AsfReader) { Replay("asf", FuzzAsfReader); }
TEST(FuzzReplayTest, M3u) { Replay("m3u", FuzzM3u); }
TEST(FuzzReplayTest, Pls) { Replay("pls", FuzzPls); }
TEST(FuzzReplayTest, Xspf) {
  // FuzzXspf also needs an XML reader factory, so this lambda builds an Expat one for each input.
  // It captures nothing, which lets it convert to Target.
  Replay("xspf", [](const uint8_t* data, size_t size) {
    ExpatXmlReaderFactory xml;
    return FuzzXspf(xml, data, size);
  });
}

}  // namespace
}  // namespace veltrane
