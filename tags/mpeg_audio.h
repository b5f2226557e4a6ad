// MPEG-1, 2 and 2.5 audio, Layers I, II and III (MP3, MP2): the length of
// the stream from its first frame.
#ifndef VELTRANE_TAGS_MPEG_AUDIO_H_
#define VELTRANE_TAGS_MPEG_AUDIO_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tags/song_window.h"

namespace veltrane {

struct MpegFrameHeader {
  int version;   // 1, 2, or 25 for MPEG-2.5
  int layer;     // 1 to 3
  int bit_rate;  // bits per second
  int sample_rate;
  bool mono;
  int samples;    // per frame
  size_t length;  // of the whole frame, header included
};

// The frame header the four bytes of `bytes` hold, or nothing when they
// hold none with a known bit rate and sample rate.
std::optional<MpegFrameHeader> ParseMpegFrameHeader(std::string_view bytes);

// The length of the audio between `start` and `end` (the tags at either
// end left out): a Xing or Info header's frame count (less the encoder's
// delay and padding that LAME's header gives), a VBRI header's, or else
// the first frame's bit rate over all the bytes. The first frame is
// looked for up to `search` bytes after `start`, and counts only when the
// next frame header follows it. Nothing when there is none.
std::optional<double> MpegAudioSeconds(SongWindow& file, uint64_t start,
                                       uint64_t end, uint64_t search);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_MPEG_AUDIO_H_
