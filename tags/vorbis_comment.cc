/*
 * Reads a Vorbis comment block with a state machine that takes pieces of any size. Across calls it
 * holds a half-read number, the field name and the bytes left of the current part. A shown field's
 * value is appended straight into its SongTags string: StartValue notes where to cut back, and
 * FinishValue drops an empty value or repairs invalid UTF-8. The vendor string and unshown fields
 * can be passed over with Skip instead of Feed, which FeedVorbisComment uses to avoid reading them
 * from the file.
 */
#include "tags/vorbis_comment.h"

#include <algorithm>

#include "common/text_encoding.h"

namespace veltrane {

bool VorbisCommentReader::TakeNumber(std::string_view* bytes) {
  // A number split across pieces still reads: number_bytes_ counts the bytes already in, and byte
  // k lands at bit 8k.
  while (number_bytes_ < 4 && !bytes->empty()) {
    number_ |= static_cast<uint32_t>(static_cast<unsigned char>(bytes->front()))
               << (8 * number_bytes_);
    ++number_bytes_;
    bytes->remove_prefix(1);
  }
  return number_bytes_ == 4;
}

void VorbisCommentReader::StartNextField() {
  number_ = 0;
  number_bytes_ = 0;
  // Once all counted fields are read the block is done, and bytes after it, such as a framing
  // byte, are left unread.
  if (fields_left_ == 0) {
    state_ = State::kFinished;
    return;
  }
  --fields_left_;
  state_ = State::kFieldLength;
}

std::string* VorbisCommentReader::FieldFor(std::string_view name) {
  if (name == "ARTIST") return &texts_.artist;
  if (name == "TITLE") return &texts_.title;
  if (name == "ALBUM") return &texts_.album;
  if (name == "ALBUMARTIST" || name == "ALBUM ARTIST") return &album_artist_;
  return nullptr;
}

void VorbisCommentReader::StartValue(std::string* field) {
  value_field_ = field;
  value_field_size_before_ = field->size();
  // The separator goes in before the value is known; FinishValue cuts it back if the value turns
  // out empty.
  if (!field->empty()) field->append("; ");
  value_start_ = field->size();
}

void VorbisCommentReader::FinishValue() {
  std::string& field = *value_field_;
  value_field_ = nullptr;
  if (field.size() == value_start_) {
    field.resize(value_field_size_before_);
    return;
  }
  std::string_view value = std::string_view{field}.substr(value_start_);
  // Only this value is checked, since earlier values in the field passed already.
  if (IsValidUtf8(value)) return;
  std::string sanitised = SanitisedUtf8(value);
  field.resize(value_start_);
  field.append(sanitised);
}

void VorbisCommentReader::Feed(std::string_view bytes) {
  while (!bytes.empty() && state_ != State::kFinished) {
    switch (state_) {
      case State::kVendorLength:
        if (!TakeNumber(&bytes)) break;
        left_ = number_;
        number_ = 0;
        number_bytes_ = 0;
        state_ = left_ == 0 ? State::kCount : State::kVendor;
        break;
      case State::kVendor:
      case State::kFieldRest: {
        size_t count =
            static_cast<size_t>(std::min<uint64_t>(left_, bytes.size()));
        bytes.remove_prefix(count);
        Skip(count);
        break;
      }
      case State::kCount:
        if (!TakeNumber(&bytes)) break;
        fields_left_ = number_;
        StartNextField();
        break;
      case State::kFieldLength:
        if (!TakeNumber(&bytes)) break;
        left_ = number_;
        name_length_ = 0;
        state_ = State::kFieldName;
        if (left_ == 0) StartNextField();
        break;
      case State::kFieldName: {
        char c = bytes.front();
        bytes.remove_prefix(1);
        --left_;
        // Only the first '=' ends the name, so "TITLE=a=b" has the value "a=b".
        if (c == '=') {
          std::string* field = FieldFor(std::string_view(name_, name_length_));
          if (field) {
            StartValue(field);
            state_ = State::kFieldValue;
          } else {
            state_ = State::kFieldRest;
          }
        } else if (name_length_ < kMaxNameLength) {
          // Uppercased as it is collected, so "aLbUm" matches. A name longer than 12 bytes cannot
          // be shown, so its field is skipped.
          name_[name_length_++] = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
        } else {
          state_ = State::kFieldRest;
        }
        // If the field ends right after its '=', the value is empty and FinishValue removes its
        // separator. Without an '=', the field is simply over.
        if (left_ == 0) {
          if (state_ == State::kFieldValue) FinishValue();
          StartNextField();
        }
        break;
      }
      case State::kFieldValue: {
        size_t count =
            static_cast<size_t>(std::min<uint64_t>(left_, bytes.size()));
        value_field_->append(bytes.substr(0, count));
        bytes.remove_prefix(count);
        left_ -= count;
        if (left_ == 0) {
          FinishValue();
          StartNextField();
        }
        break;
      }
      case State::kFinished:
        break;
    }
  }
}

uint64_t VorbisCommentReader::SkippableBytes() const {
  return state_ == State::kVendor || state_ == State::kFieldRest ? left_ : 0;
}

void VorbisCommentReader::Skip(uint64_t count) {
  if (count > SkippableBytes()) return;
  left_ -= count;
  if (left_ != 0) return;
  if (state_ == State::kVendor)
    state_ = State::kCount;
  else
    StartNextField();
}

SongTags VorbisCommentReader::TakeTexts() {
  // A value cut off by the end of the bytes is dropped whole, separator included.
  if (value_field_) value_field_->resize(value_field_size_before_);
  value_field_ = nullptr;
  if (texts_.artist.empty()) texts_.artist = std::move(album_artist_);
  return std::move(texts_);
}

SongTags ParseVorbisComment(std::string_view block) {
  VorbisCommentReader reader;
  reader.Feed(block);
  return reader.TakeTexts();
}

bool FeedVorbisComment(SongWindow& file, uint64_t offset, uint64_t length,
                       VorbisCommentReader& reader) {
  while (length > 0 && !reader.finished()) {
    // Skippable bytes are never read from the file, so a large picture costs no reads.
    uint64_t skip = std::min(reader.SkippableBytes(), length);
    if (skip > 0) {
      reader.Skip(skip);
    } else {
      std::string_view piece = file.ReadSome(offset, 1, length);
      if (piece.empty()) return false;
      reader.Feed(piece);
      skip = piece.size();
    }
    offset += skip;
    length -= skip;
  }
  return true;
}

}  // namespace veltrane
