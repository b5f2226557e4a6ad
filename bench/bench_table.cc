// Runs the program, the floor and the TagLib peer over generated libraries
// and prints one table: wall time, songs per second, time per song, peak
// RSS and the ratios against the targets.
//   [BENCH_DISPLAY=:N] bench_table BUILD_DIR LIBRARY_ROOT SONGS...
// LIBRARY_ROOT/SONGS/playlist.m3u must exist for each SONGS. With
// BENCH_DISPLAY, the largest run is timed again with the progress window.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  bool ok = false;
  double seconds = 0;
  long max_rss_kib = 0;
};

// One run of `argv` with stdin, stdout and stderr on /dev/null (so stderr
// is no terminal), on the X display `display`, or with none when it is "",
// with `extra_env` ("NAME=value") added to the environment.
Run RunOnce(const std::vector<std::string>& argv, const std::string& display,
            const std::vector<std::string>& extra_env = {}) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    std::string_view var = *e;
    if (var.starts_with("DISPLAY=") || var.starts_with("WAYLAND_DISPLAY="))
      continue;
    env.push_back(*e);
  }
  std::string display_variable = "DISPLAY=" + display;
  if (!display.empty()) env.push_back(display_variable.data());
  for (const std::string& variable : extra_env)
    env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                     fd == 0 ? O_RDONLY : O_WRONLY, 0);
  Run run;
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) !=
      0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  posix_spawn_file_actions_destroy(&actions);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.seconds =
      (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
  run.max_rss_kib = usage.ru_maxrss;
  return run;
}

// A warm-up run, then the shortest wall time and the largest peak RSS of
// `repeats` runs. The shortest run is the one least disturbed by other work
// on the machine, which only ever adds time.
Run Measure(const std::vector<std::string>& argv, int repeats,
            const std::string& display = "") {
  if (access(argv[0].c_str(), X_OK) != 0) return Run{};
  RunOnce(argv, display);
  std::vector<double> times;
  Run result;
  result.ok = true;
  for (int i = 0; i < repeats; ++i) {
    Run run = RunOnce(argv, display);
    if (!run.ok) return Run{};
    times.push_back(run.seconds);
    result.max_rss_kib = std::max(result.max_rss_kib, run.max_rss_kib);
  }
  result.seconds = *std::min_element(times.begin(), times.end());
  return result;
}

std::string Seconds(const Run& run) {
  if (!run.ok) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", run.seconds);
  return text;
}

std::string PerSong(const Run& run, long songs) {
  if (!run.ok) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", run.seconds * 1e6 / songs);
  return text;
}

std::string Rate(const Run& run, long songs) {
  if (!run.ok) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", songs / run.seconds);
  return text;
}

std::string Mib(const Run& run) {
  if (!run.ok) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", run.max_rss_kib / 1024.0);
  return text;
}

std::string Ratio(const Run& top, const Run& bottom) {
  if (!top.ok || !bottom.ok) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", top.seconds / bottom.seconds);
  return text;
}

const char* Verdict(bool ok, bool met) {
  return !ok ? "n/a" : met ? "met" : "MISSED";
}

// Writes the page cache, then drops it with the cached inodes and folder
// entries; false when this process may not.
bool DropCaches() {
  sync();
  FILE* control = std::fopen("/proc/sys/vm/drop_caches", "w");
  if (!control) return false;
  bool dropped = std::fputs("3\n", control) >= 0;
  return std::fclose(control) == 0 && dropped;
}

// The median wall time and the largest peak RSS of `repeats` runs, each
// from a cold cache.
Run MeasureCold(const std::vector<std::string>& argv, int repeats,
                const std::vector<std::string>& extra_env = {}) {
  if (access(argv[0].c_str(), X_OK) != 0) return Run{};
  std::vector<double> times;
  Run result;
  result.ok = true;
  for (int i = 0; i < repeats; ++i) {
    if (!DropCaches()) return Run{};
    Run run = RunOnce(argv, "", extra_env);
    if (!run.ok) return Run{};
    times.push_back(run.seconds);
    result.max_rss_kib = std::max(result.max_rss_kib, run.max_rss_kib);
  }
  std::sort(times.begin(), times.end());
  result.seconds = times[times.size() / 2];
  return result;
}

// The cold-cache rows at `songs`: the program with each way of reading
// ahead, against one thread and 32 threads doing the floor's reads.
void PrintColdRows(const std::string& build, const std::string& playlist,
                   long songs) {
  if (geteuid() != 0) {
    std::printf(
        "\nCold cache: skipped (dropping the page cache needs "
        "root).\n");
    return;
  }
  const int repeats = 5;
  struct ColdRow {
    const char* name;
    Run run;
  } rows[] = {
      {"Veltrane (io_uring where given)",
       MeasureCold({build + "/veltrane", "--no-open", playlist}, repeats)},
      {"Veltrane, VELTRANE_IO=threads",
       MeasureCold({build + "/veltrane", "--no-open", playlist}, repeats,
                   {"VELTRANE_IO=threads"})},
      {"floor, 1 thread",
       MeasureCold({build + "/floor", "--threads", "1", playlist}, repeats)},
      {"floor, 32 threads",
       MeasureCold({build + "/floor", "--threads", "32", playlist}, repeats)},
  };
  const Run& floor32 = rows[3].run;
  std::printf(
      "\nCold cache at %ld songs: page cache, inodes and folder "
      "entries dropped before each run; median of %d runs.\n\n",
      songs, repeats);
  std::printf("%-32s | %8s %8s %9s | %s\n", "", "wall s", "us/song", "RSS MiB",
              "/ 32-thread floor");
  for (const ColdRow& row : rows)
    std::printf("%-32s | %8s %8s %9s | %s\n", row.name,
                Seconds(row.run).c_str(), PerSong(row.run, songs).c_str(),
                Mib(row.run).c_str(), Ratio(row.run, floor32).c_str());
  const Run& veltrane = rows[0].run;
  bool ok = veltrane.ok && floor32.ok;
  double ratio = ok ? veltrane.seconds / floor32.seconds : 0;
  std::printf("  cold Veltrane / 32-thread floor %.2fx (at most 1.2x)  %s\n",
              ratio, Verdict(ok, ratio <= 1.2));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: bench_table BUILD_DIR LIBRARY_ROOT SONGS...\n", stderr);
    return 2;
  }
  const std::string build = argv[1];
  const std::string root = argv[2];

  struct Row {
    long songs;
    Run veltrane, floor, peer;
  };
  std::vector<Row> rows;
  for (int i = 3; i < argc; ++i) {
    Row row;
    row.songs = std::atol(argv[i]);
    std::string playlist = root + "/" + argv[i] + "/playlist.m3u";
    int repeats = row.songs >= 100000 ? 5 : 10;
    row.floor = Measure({build + "/floor", playlist}, repeats);
    row.veltrane =
        Measure({build + "/veltrane", "--no-open", playlist}, repeats);
    row.peer = Measure(
        {build + "/taglib_peer", playlist, root + "/" + argv[i] + "/peer.htm"},
        repeats);
    rows.push_back(row);
  }

  std::printf(
      "Warm cache; wall time of the best of 10 runs (5 at 100,000 "
      "songs) after a warm-up run; RSS the largest peak.\n\n");
  std::printf("%-7s | %-38s | %-16s | %-8s | %-27s | %s\n", "",
              "Veltrane --no-open (headless)", "floor", "", "TagLib peer", "");
  std::printf("%7s | %8s %9s %8s %9s | %7s %8s | %8s | %8s %8s %9s | %s\n",
              "songs", "wall s", "songs/s", "us/song", "RSS MiB", "wall s",
              "us/song", "V/floor", "wall s", "us/song", "RSS MiB", "peer/V");
  for (const Row& r : rows) {
    std::printf("%7ld | %8s %9s %8s %9s | %7s %8s | %8s | %8s %8s %9s | %s\n",
                r.songs, Seconds(r.veltrane).c_str(),
                Rate(r.veltrane, r.songs).c_str(),
                PerSong(r.veltrane, r.songs).c_str(), Mib(r.veltrane).c_str(),
                Seconds(r.floor).c_str(), PerSong(r.floor, r.songs).c_str(),
                Ratio(r.veltrane, r.floor).c_str(), Seconds(r.peer).c_str(),
                PerSong(r.peer, r.songs).c_str(), Mib(r.peer).c_str(),
                Ratio(r.peer, r.veltrane).c_str());
  }

  const Row& first = rows.front();
  const Row& last = rows.back();
  bool ok = last.veltrane.ok && last.floor.ok;
  double floor_ratio = ok ? last.veltrane.seconds / last.floor.seconds : 0;
  bool peer_ok = last.peer.ok && last.veltrane.ok;
  double peer_ratio = peer_ok ? last.peer.seconds / last.veltrane.seconds : 0;
  long max_rss = 0;
  for (const Row& r : rows) max_rss = std::max(max_rss, r.veltrane.max_rss_kib);
  long growth = last.veltrane.max_rss_kib - first.veltrane.max_rss_kib;
  double per_song_growth = ok && first.veltrane.ok
                               ? (last.veltrane.seconds / last.songs) /
                                     (first.veltrane.seconds / first.songs)
                               : 0;
  std::printf("\nTargets at %ld songs:\n", last.songs);
  std::printf("  Veltrane / floor     %.2fx   (at most 1.3x)  %s\n",
              floor_ratio, Verdict(ok, floor_ratio <= 1.3));
  std::printf("  TagLib peer / Veltrane %.2fx (at least 5x)   %s\n", peer_ratio,
              Verdict(peer_ok, peer_ratio >= 5.0));
  std::printf("  peak RSS             %.1f MiB (under 8 MiB)  %s\n",
              max_rss / 1024.0, Verdict(last.veltrane.ok, max_rss < 8 * 1024));
  std::printf("  warm Veltrane / two-thread floor %.2fx (at most 1.1x)  %s\n",
              floor_ratio, Verdict(ok, floor_ratio <= 1.1));
  std::printf(
      "  RSS growth %ld -> %ld songs: %+.1f MiB; time per song %ld -> "
      "%ld songs: %.2fx\n",
      first.songs, last.songs, growth / 1024.0, first.songs, last.songs,
      per_song_growth);

  // The same largest run with the progress window, when the caller gave
  // an X display (run_bench.sh starts Xvfb for it).
  const char* display = std::getenv("BENCH_DISPLAY");
  if (display && *display && last.veltrane.ok) {
    std::string playlist =
        root + "/" + std::to_string(last.songs) + "/playlist.m3u";
    Run windowed =
        Measure({build + "/veltrane", "--no-open", playlist}, 5, display);
    if (windowed.ok) {
      // The windows are in a process of their own, which the run never
      // waits for: the RSS is the run's process alone.
      std::printf(
          "  with the progress window (Xvfb) at %ld songs: %.3f s, "
          "%+.1f%% over headless, peak RSS of the run's process "
          "%.1f MiB\n",
          last.songs, windowed.seconds,
          (windowed.seconds / last.veltrane.seconds - 1) * 100,
          windowed.max_rss_kib / 1024.0);
    } else {
      std::printf("  with the progress window (Xvfb): the run failed\n");
    }
  }
  PrintColdRows(build,
                root + "/" + std::to_string(last.songs) + "/playlist.m3u",
                last.songs);
  return 0;
}
