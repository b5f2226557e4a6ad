// Micro-benchmarks of the per-song work: the tag reader, the text helpers
// of a row, and whole rows written by the report over an in-memory library.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/entry_path.h"
#include "app/size_text.h"
#include "app/summary_report.h"
#include "common/text_encoding.h"
#include "platform/test_doubles.h"
#include "platform/virtual_file_system.h"
#include "playlist/m3u_parser.h"
#include "tags/id3v1_writer.h"
#include "tags/mp3_info.h"
#include "tags/song_tag_reader.h"
#include "tools/library_generator.h"

namespace veltrane {
namespace {

void BM_GetTagInfo(benchmark::State& state) {
  VirtualFileSystem files;
  files.AddFile("/m/a.mp3",
                std::string("\xFF\xFB\x90\x64") +
                    MakeId3v1Tag("Bohemian Rhapsody", "Queen",
                                 "A Night at the Opera", "1975", "", 17));
  MP3Info info(files);
  for (auto _ : state) {
    info.GetTagInfo("/m/a.mp3");
    benchmark::DoNotOptimize(info.Artist().data());
  }
}
BENCHMARK(BM_GetTagInfo);

// The tag readers over the songs of a mixed library, held in memory: items
// are songs.
void BM_ReadSongTags(benchmark::State& state) {
  std::vector<std::string> songs;
  LibraryOptions options;
  options.songs = 200;
  options.formats = LibraryFormats::kMixed;
  PlanLibrary(options, [&](const LibraryEntry& entry) {
    songs.push_back(SongFileContents(entry));
  });
  FixedTextConventions text;
  for (auto _ : state) {
    for (const std::string& song : songs) {
      MemorySongBytes bytes(song);
      benchmark::DoNotOptimize(ReadSongTags(bytes, text).title.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * songs.size());
}
BENCHMARK(BM_ReadSongTags);

void BM_HtmlEscape(benchmark::State& state) {
  const std::string text = "Simon & Garfunkel - Bridge over <Troubled> Water";
  for (auto _ : state) benchmark::DoNotOptimize(HtmlEscape(text));
}
BENCHMARK(BM_HtmlEscape);

void BM_TagTextToUtf8(benchmark::State& state) {
  const std::string text = "Sigur R\xF3s - \xC1g\xE6tis byrjun";
  for (auto _ : state) benchmark::DoNotOptimize(Utf8OrWindows1252ToUtf8(text));
}
BENCHMARK(BM_TagTextToUtf8);

void BM_FileUrl(benchmark::State& state) {
  const std::string path =
      "/home/user/Music/Velvet Foxes/Golden Nights/"
      "07 Silent River.mp3";
  for (auto _ : state)
    benchmark::DoNotOptimize(FileUrl(path, "/", kPosixPaths));
}
BENCHMARK(BM_FileUrl);

void BM_SizeTexts(benchmark::State& state) {
  uint64_t bytes = 123456789;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindKByteAmount(bytes, ","));
    benchmark::DoNotOptimize(FindMByteAmount(bytes, ","));
    bytes += 4099;
  }
}
BENCHMARK(BM_SizeTexts);

void BM_LengthTexts(benchmark::State& state) {
  for (auto _ : state) {
    PlaylistSong song;
    ReadExtinf("245,A - B", &song);
    int64_t seconds = song.seconds.value_or(0);
    benchmark::DoNotOptimize(SongLengthText(seconds));
    benchmark::DoNotOptimize(TotalTimeText(seconds * 1000));
  }
}
BENCHMARK(BM_LengthTexts);

// The ASCII test that lets a row skip the text conversions.
void BM_IsAscii(benchmark::State& state) {
  const std::string path =
      "/home/user/Music/Velvet Foxes/Golden Nights/"
      "07 Silent River.mp3";
  for (auto _ : state) benchmark::DoNotOptimize(IsAscii(path));
}
BENCHMARK(BM_IsAscii);

// The number cells as a row writes them: appended to a reused buffer.
void BM_AppendRowNumbers(benchmark::State& state) {
  std::string row;
  uint64_t bytes = 123456789;
  int64_t seconds = 0;
  for (auto _ : state) {
    row.clear();
    AppendKByteAmount(bytes, ",", &row);
    AppendSongLengthText(seconds, &row);
    benchmark::DoNotOptimize(row.data());
    bytes += 4099;
    seconds = (seconds + 7) % 1000;
  }
}
BENCHMARK(BM_AppendRowNumbers);

// Whole pages over an in-memory library; items are songs, so the rate is
// the report's own cost per row without the system's file calls.
void BM_ReportRows(benchmark::State& state) {
  VirtualFileSystem files;
  std::string playlist(kPlaylistHeader);
  LibraryOptions options;
  options.songs = static_cast<int>(state.range(0));
  options.min_size = options.max_size = 256;
  PlanLibrary(options, [&](const LibraryEntry& entry) {
    playlist += PlaylistLines(entry);
    files.AddFile("/lib/" + entry.entry, SongFileContents(entry));
  });
  files.AddFile("/lib/playlist.m3u", playlist);
  NoXmlReaderFactory xml;
  FixedTextConventions text;
  RecordingProgress progress;
  RecordingMessages messages;
  SummaryReport report(files, xml, text, kPosixPaths, progress, messages);
  const RunValues values{"/lib/playlist.m3u", "playlist.m3u", "/lib/",
                         "/lib/playlist.htm"};
  for (auto _ : state) {
    progress.updates.clear();
    report.WriteSummary(values);
  }
  state.SetItemsProcessed(state.iterations() * options.songs);
}
BENCHMARK(BM_ReportRows)->Arg(1000);

}  // namespace
}  // namespace veltrane

BENCHMARK_MAIN();
