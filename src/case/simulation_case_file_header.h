#pragma once

// The header of binary case files (".vsc") and dynamic snapshots (".vsp").

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/packed_binary_file_header.h"
#include "framework/text.h"

namespace vexor {

// The framework's packed-file header with what is particular to case files: the 16-byte ID stamps, the
// application kind kept in the header's state record, the recognition of older-simulator case files and of
// documents that are case documents without a binary header (XML case definitions, flowsheet files).
class SimulationCaseFileHeader : public PackedBinaryFileHeader {
 public:
  // The current stamp and the older one, still accepted when reading (exactly 16 bytes, no terminator).
  static constexpr std::string_view kMyID = "SimulationCase10";
  static constexpr std::string_view kMyOldID = "SimulationCase..";
  // The file-structure revision of files of the current structure.
  static constexpr std::uint8_t kFileStructureRevision = 7;

  // Application kinds.
  static constexpr std::int32_t kProcessKind = 0;
  static constexpr std::int32_t kPlantKind = 1;
  static constexpr std::int32_t kRelease1XKind = 2;  // the kind of a new header
  static constexpr std::int32_t kZeltaKind = 3;
  // Files of kind 2 written by this build or later are plant files.
  static constexpr std::int32_t kPlantPromotionBuild = 2000;

  SimulationCaseFileHeader();
  SimulationCaseFileHeader(const SimulationCaseFileHeader&) = default;
  SimulationCaseFileHeader& operator=(const SimulationCaseFileHeader&) = default;
  ~SimulationCaseFileHeader() override = default;

  void GetIDStamp(char* out) const override;
  static void GetOldIDStamp(char* out);
  // True when the 16 bytes from the file equal the expected stamp or the older stamp.
  bool CheckIDStamp(const char* from_file, const char* expected) const override;

  // Normalises the kind (anything but 1 becomes 0, in the header too) and writes it as one int32.
  bool StoreStateInfo(BinaryFile& file) override;
  // Reads one int32 into the kind; the kind is unchanged when the read fails.
  bool RecallStateInfo(BinaryFile& file) override;

  // Recognises an older-simulator case file (answering true without reading further), else reads the
  // framework header. A file of kind 2 written by build 2000 or later becomes kind 1.
  bool Recall(BinaryFile& file, bool report_errors) override;

  // Recognises, from the first bytes of a file, a binary case file (the framework's test), an XML case
  // definition ("<?xml version" anywhere in them) or a flowsheet file (the extension ".vfl"). The latter
  // two set the description.
  bool MatchCustomFileHeader(std::string_view first_bytes) override;

  // The message text of the application kind.
  Text GetApplicationText() const;

  std::int32_t GetApplicationKind() const { return application_kind_; }
  void SetApplicationKind(std::int32_t kind) { application_kind_ = kind; }
  // The version of an older-simulator case file this header recognised (10014 or 10015), else 0.
  std::int16_t GetZeltaCaseRevision() const { return zelta_case_revision_; }
  // Set when the file name is not the name of a case document of this program (a later save must ask for
  // one): an older-simulator case file.
  bool IsForeignDocumentName() const { return foreign_document_name_; }

  // The description and its plain-text copy together.
  void SetCaseDescription(const Text& description);

 private:
  std::int16_t zelta_case_revision_ = 0;
  std::int32_t application_kind_ = kRelease1XKind;
  bool foreign_document_name_ = false;
};

}  // namespace vexor
