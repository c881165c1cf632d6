#include "framework/packed_binary_file_header.h"

#include <fmt/format.h>

#include <cstring>

#include "framework/chunk_header.h"
#include "framework/crc32.h"

namespace vexor {

namespace {

std::string Printable(const char* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return out;
}

}  // namespace

bool PackedBinaryFileHeader::CheckIDStamp(const char* from_file, const char* expected) const {
  return std::memcmp(from_file, expected, kIDStampBytes) == 0;
}

bool PackedBinaryFileHeader::Refuse(BinaryFile& file, bool report_errors, std::string message) {
  file.Fail(message);
  if (report_errors) last_error_ = file.ErrorText();
  return false;
}

bool PackedBinaryFileHeader::Store(BinaryFile& file) {
  if (file.Failed()) return false;
  if (file.Tell() != 0) return file.Fail("a file header must be stored at the start of the file");
  char stamp[kIDStampBytes];
  GetIDStamp(stamp);
  if (!file.WriteBytes(stamp, kIDStampBytes)) return false;
  ChunkHeader chunk;
  if (!chunk.Create(file, kHeaderRevision)) return false;
  if (!file.Write(build_number_) || !file.Write(required_build_number_) ||
      !file.Write(file_structure_revision_) || !file.Write(original_name_) || !file.Write(description_) ||
      !file.Write(plain_description_)) {
    return false;
  }
  ChunkHeader state;
  if (!state.Create(file, kStateRevision) || !StoreStateInfo(file) || !state.Close()) return false;
  return chunk.Close();
}

bool PackedBinaryFileHeader::Recall(BinaryFile& file, bool report_errors) {
  last_error_.clear();
  if (file.Failed()) return Refuse(file, report_errors, file.ErrorText());
  file_name_ = file.Path();
  if (!file.Seek(0)) return Refuse(file, report_errors, file.ErrorText());
  char stamp[kIDStampBytes];
  char expected[kIDStampBytes];
  GetIDStamp(expected);
  if (file.Size() < kIDStampBytes) {
    return Refuse(file, report_errors,
                  fmt::format("\"{}\" is too short ({} bytes) to be a {} file", file_name_, file.Size(),
                              Printable(expected, kIDStampBytes)));
  }
  if (!file.ReadBytes(stamp, kIDStampBytes)) return Refuse(file, report_errors, file.ErrorText());
  if (!CheckIDStamp(stamp, expected)) {
    return Refuse(file, report_errors,
                  fmt::format("\"{}\" is not a {} file (its stamp is \"{}\")", file_name_,
                              Printable(expected, kIDStampBytes), Printable(stamp, kIDStampBytes)));
  }
  if (!CheckCompletionMark(file)) return Refuse(file, report_errors, file.ErrorText());
  if (!file.Seek(kIDStampBytes)) return Refuse(file, report_errors, file.ErrorText());

  ChunkHeader chunk;
  std::int32_t build = 0;
  std::int32_t required = 0;
  std::uint8_t structure = 0;
  Text original;
  Text description;
  Text plain;
  if (!chunk.Open(file, kHeaderRevision) || !file.Read(build) || !file.Read(required) ||
      !file.Read(structure) || !file.Read(original) || !file.Read(description) || !file.Read(plain)) {
    return Refuse(file, report_errors, file.ErrorText());
  }
  if (required > kCurrentBuildNumber) {
    return Refuse(file, report_errors,
                  fmt::format("\"{}\" needs build {} or later of this program; this is build {}", file_name_,
                              required, kCurrentBuildNumber));
  }
  build_number_ = build;
  required_build_number_ = required;
  file_structure_revision_ = structure;
  original_name_ = std::move(original);
  description_ = std::move(description);
  plain_description_ = std::move(plain);
  ChunkHeader state;
  if (!state.Open(file, kStateRevision) || !RecallStateInfo(file) || !state.Close() || !chunk.Close()) {
    if (!file.Failed()) file.Fail("the header's state record could not be read");
    return Refuse(file, report_errors, file.ErrorText());
  }
  return true;
}

bool PackedBinaryFileHeader::MatchCustomFileHeader(std::string_view first_bytes) {
  if (first_bytes.size() < kIDStampBytes) return false;
  char expected[kIDStampBytes];
  GetIDStamp(expected);
  return CheckIDStamp(first_bytes.data(), expected);
}

bool PackedBinaryFileHeader::MarkOK(BinaryFile& file) {
  if (file.Failed()) return false;
  if (!file.OpenChunks().empty()) return file.Fail("the completion mark was written while a chunk is open");
  if (!file.SeekToEnd()) return false;
  std::uint64_t length = file.Size();
  std::uint32_t crc = Crc32(file.Bytes().data(), file.Bytes().size());
  return file.WriteBytes(kCompletionMark.data(), kCompletionMark.size()) && file.Write(length) &&
         file.Write(crc);
}

bool PackedBinaryFileHeader::CheckCompletionMark(BinaryFile& file) {
  if (file.Failed()) return false;
  const std::vector<std::uint8_t>& bytes = file.Bytes();
  if (bytes.size() < kTrailerBytes)
    return file.Fail("the file has no completion mark: it is unfinished or cut short");
  std::size_t at = bytes.size() - kTrailerBytes;
  if (std::memcmp(bytes.data() + at, kCompletionMark.data(), kCompletionMark.size()) != 0) {
    return file.Fail("the file has no completion mark: it is unfinished or cut short");
  }
  std::uint64_t length = 0;
  std::uint32_t crc = 0;
  for (int i = 7; i >= 0; --i) length = (length << 8) | bytes[at + 8 + i];
  for (int i = 3; i >= 0; --i) crc = (crc << 8) | bytes[at + 16 + i];
  if (length != at) {
    return file.Fail(fmt::format("the completion mark covers {} bytes but {} precede it: the file is damaged",
                                 length, at));
  }
  std::uint32_t actual = Crc32(bytes.data(), at);
  if (actual != crc) {
    return file.Fail(
        fmt::format("the file's checksum does not match (stored {:08x}, computed {:08x}): the file is "
                    "damaged",
                    crc, actual));
  }
  file.SetContentEnd(at);
  return true;
}

}  // namespace vexor
