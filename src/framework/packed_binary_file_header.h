#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/binary_file.h"
#include "framework/text.h"

namespace vexor {

// The header of every packed binary file (case files, snapshots, exports). Layout:
//   offset 0   the kind's 16-byte ID stamp (no terminator, no padding)
//   offset 16  a chunk of revision 1: int32 writer build, int32 required build, uint8 file-structure
//              revision, original name, description, plain description (texts), then a nested chunk of
//              revision 1 holding the kind's state record (StoreStateInfo / RecallStateInfo)
//   ...        the file's contents
//   trailer    the completion mark written by MarkOK: the 8 bytes "VEXOR-OK", uint64 length of everything
//              before the trailer, uint32 CRC-32 of everything before the trailer
// Recall refuses a file with another kind's stamp, a file without a valid completion mark (unfinished,
// truncated or damaged), and a file that requires a newer build than this program's.
class PackedBinaryFileHeader {
 public:
  static constexpr std::size_t kIDStampBytes = 16;
  static constexpr std::int32_t kCurrentBuildNumber = 6150;  // the build this program records
  static constexpr std::int32_t kHeaderRevision = 1;
  static constexpr std::int32_t kStateRevision = 1;
  static constexpr std::size_t kTrailerBytes = 20;
  static constexpr std::string_view kCompletionMark = "VEXOR-OK";

  PackedBinaryFileHeader() = default;
  virtual ~PackedBinaryFileHeader() = default;
  PackedBinaryFileHeader(const PackedBinaryFileHeader&) = default;
  PackedBinaryFileHeader& operator=(const PackedBinaryFileHeader&) = default;

  // The kind's stamp: exactly kIDStampBytes bytes copied into `out`.
  virtual void GetIDStamp(char* out) const = 0;
  // True when the 16 bytes read from a file are acceptable for the 16 expected bytes (by default: equal).
  virtual bool CheckIDStamp(const char* from_file, const char* expected) const;
  // Writes the stamp and the header fields at the start of a created file.
  virtual bool Store(BinaryFile& file);
  // Reads the header of an open file, after checking the stamp and the completion mark. Afterwards the
  // file is positioned behind the header and its readable content ends before the trailer. With
  // `report_errors` the reason of a refusal is also kept in `LastError`.
  virtual bool Recall(BinaryFile& file, bool report_errors);
  // The kind's own state record, inside the header.
  virtual bool StoreStateInfo(BinaryFile& file) { return true; }
  virtual bool RecallStateInfo(BinaryFile& file) { return true; }
  // Recognises a file of this kind from its first bytes: true when they begin with a stamp that
  // CheckIDStamp accepts.
  virtual bool MatchCustomFileHeader(std::string_view first_bytes);

  // Appends the completion mark. Written last, after every other part of the file succeeded.
  static bool MarkOK(BinaryFile& file);
  // Checks the completion mark of a file held in `file` and limits its readable content to what the mark
  // covers. False with a message when the mark is missing or the checksum does not match.
  static bool CheckCompletionMark(BinaryFile& file);

  const Text& GetDescription() const { return description_; }
  void SetDescription(Text description) { description_ = std::move(description); }
  const Text& GetPlainDescription() const { return plain_description_; }
  void SetPlainDescription(Text description) { plain_description_ = std::move(description); }
  const Text& GetOriginalName() const { return original_name_; }
  void SetOriginalName(Text name) { original_name_ = std::move(name); }
  const std::string& GetFileName() const { return file_name_; }
  void SetFileName(std::string name) { file_name_ = std::move(name); }
  std::int32_t GetBuildNumber() const { return build_number_; }
  void SetBuildNumber(std::int32_t build) { build_number_ = build; }
  std::int32_t GetRequiredBuildNumber() const { return required_build_number_; }
  void SetRequiredBuildNumber(std::int32_t build) { required_build_number_ = build; }
  std::uint8_t GetFileStructureRevision() const { return file_structure_revision_; }
  void SetFileStructureRevision(std::uint8_t revision) { file_structure_revision_ = revision; }
  // Files of an older container layout cannot exist in this format; kept so that callers read naturally.
  bool IsOlderLayout() const { return false; }
  const std::string& LastError() const { return last_error_; }

 private:
  bool Refuse(BinaryFile& file, bool report_errors, std::string message);

  Text description_;
  Text plain_description_;
  Text original_name_;
  std::string file_name_;
  std::int32_t build_number_ = kCurrentBuildNumber;
  std::int32_t required_build_number_ = 0;
  std::uint8_t file_structure_revision_ = 0;
  std::string last_error_;
};

}  // namespace vexor
