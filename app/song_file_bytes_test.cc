/*
 * Drives SongFileBytes over a file fake that counts its ReadAt calls, can hold its first and last
 * bytes as a read-ahead's file does, and fails any read past a chosen offset. Each case gives a
 * file size, held bytes and a series of reads, and checks the bytes returned, the number of reads
 * the file saw, construction included, and whether a failure was recorded.
 */
#include "app/song_file_bytes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

// A file that counts its reads, may hold its first and last bytes as a
// read-ahead's file does, and fails any read that reaches past `fail_from`.
class CountingFile : public InputFile {
 public:
  CountingFile(std::string contents, size_t held_head, size_t held_tail,
               uint64_t fail_from)
      : contents_(std::move(contents)),
        held_head_(held_head),
        held_tail_(held_tail),
        fail_from_(fail_from) {}

  // The sequential read always fails; SongFileBytes uses only ReadAt and Held.
  long long Read(char*, size_t) override { return -1; }
  uint64_t Size() const override { return contents_.size(); }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
    ++reads;
    // A read past the end fails like one past `fail_from`, so any read that was clipped wrongly
    // shows up as a failure.
    if (offset + size > contents_.size() || offset + size > fail_from_)
      return false;
    std::memcpy(buffer, contents_.data() + offset, size);
    return true;
  }
  std::string_view Held(uint64_t offset, size_t size) const override {
    const std::string_view all(contents_);
    if (offset + size <= held_head_) return all.substr(offset, size);
    // The tail is held only for a range that starts in it and stays inside the file.
    if (offset >= all.size() - held_tail_ && offset + size <= all.size())
      return all.substr(offset, size);
    return {};
  }

  int reads = 0;

 private:
  std::string contents_;
  size_t held_head_;
  size_t held_tail_;
  uint64_t fail_from_;
};

// No read can reach past this offset, so no read fails.
constexpr uint64_t kNoFailure = ~uint64_t{0};

struct Read {
  uint64_t offset;
  size_t length;
};

TEST(SongFileBytesTest, EachReadGivesTheFileBytesWithFewReadsOfItsOwn) {
  struct Case {
    const char* name;
    size_t size;
    size_t tail_size;  // the reader's; its head is 4096 bytes
    size_t held_head, held_tail;
    uint64_t fail_from;
    std::vector<Read> reads;
    // Counts the ReadAt calls only; bytes from Held are not counted.
    int file_reads;  // the file's reads, the head's and tail's among them
    bool read_failed;
  } cases[] = {
      {"held head and tail",
       20000,
       4096,
       4096,
       4096,
       kNoFailure,
       {{0, 10}, {4000, 96}, {19990, 10}, {15904, 4096}, {19999, 5}},
       0,
       false},
      {"head and tail read",
       20000,
       4096,
       0,
       0,
       kNoFailure,
       {{0, 4096}, {19000, 1000}},
       2,
       false},
      {"a small file is read whole in one go",
       6000,
       4096,
       0,
       0,
       kNoFailure,
       {{0, 6000}, {2000, 4000}, {4090, 10}},
       1,
       false},
      {"a small file held whole",
       8192,
       4096,
       8192,
       0,
       kNoFailure,
       {{0, 8192}, {4000, 200}},
       0,
       false},
      {"a walk past the head takes one read",
       30000,
       4096,
       4096,
       4096,
       kNoFailure,
       {{12000, 10}, {12000, 4096}, {12010, 4086}, {12000, 180}},
       1,
       false},
      {"each stretch past the head its own read",
       30000,
       4096,
       4096,
       4096,
       kNoFailure,
       {{9000, 4}, {9004, 2000}, {13096, 10}, {13000, 4096}},
       3,
       false},
      {"a read near the end reads to the end",
       20000,
       100,
       4096,
       100,
       kNoFailure,
       {{18000, 10}, {18010, 1990}, {19000, 1000}},
       1,
       false},
      {"trouble past what was asked for",
       30000,
       4096,
       4096,
       4096,
       12100,
       {{12000, 100}, {12000, 50}, {12050, 100}},
       4,
       true},
      {"a failed read", 30000, 4096, 4096, 4096, 5000, {{6000, 100}}, 2, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::string contents(test.size, '\0');
    // Bytes cycle through 251 values, so a view taken at a wrong offset mostly differs from the
    // expected bytes.
    for (size_t i = 0; i < contents.size(); ++i)
      contents[i] = static_cast<char>(i * 7 % 251);
    CountingFile file(contents, test.held_head, test.held_tail, test.fail_from);
    SongFileBytes bytes(file, 4096, test.tail_size);
    EXPECT_EQ(bytes.size(), test.size);
    for (const Read& read : test.reads) {
      SCOPED_TRACE(std::to_string(read.offset) + "+" +
                   std::to_string(read.length));
      // A read the fake refuses must come back empty; any other must equal the file's bytes at
      // that offset, clipped to its end by substr.
      const bool fails = read.offset + read.length > test.fail_from;
      EXPECT_EQ(bytes.Read(read.offset, read.length),
                fails ? "" : contents.substr(read.offset, read.length));
    }
    EXPECT_EQ(file.reads, test.file_reads);
    EXPECT_EQ(bytes.read_failed(), test.read_failed);
  }
}

// Nothing is held: the head and the tail are read at construction, and then each read is clipped
// to the file's end.
TEST(SongFileBytesTest, ReadsAreClippedToTheFile) {
  std::string contents(10000, 'x');
  CountingFile file(contents, 0, 0, kNoFailure);
  SongFileBytes bytes(file, 4096, 4096);
  EXPECT_EQ(bytes.Read(9990, 100).size(), 10u);
  EXPECT_EQ(bytes.Read(5000, 10000).size(), 5000u);
  // An offset at or past the end is empty and is no failure.
  EXPECT_EQ(bytes.Read(10000, 1), "");
  EXPECT_EQ(bytes.Read(20000, 1), "");
  EXPECT_FALSE(bytes.read_failed());
}

}  // namespace
}  // namespace veltrane
