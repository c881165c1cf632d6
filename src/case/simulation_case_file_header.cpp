#include "case/simulation_case_file_header.h"

#include <cstring>

#include "framework/file_name.h"
#include "framework/messages.h"

namespace vexor {

namespace {

constexpr std::int16_t kZeltaVersions[] = {10014, 10015};
constexpr std::size_t kZeltaProbeBytes = 12;  // int16, 4 bytes, int16, 4 bytes

std::int16_t LittleInt16(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

bool TagIs(const std::uint8_t* bytes, std::string_view tag) { return std::memcmp(bytes, tag.data(), 4) == 0; }

}  // namespace

SimulationCaseFileHeader::SimulationCaseFileHeader() { SetFileStructureRevision(kFileStructureRevision); }

void SimulationCaseFileHeader::GetIDStamp(char* out) const { std::memcpy(out, kMyID.data(), kIDStampBytes); }

void SimulationCaseFileHeader::GetOldIDStamp(char* out) { std::memcpy(out, kMyOldID.data(), kIDStampBytes); }

bool SimulationCaseFileHeader::CheckIDStamp(const char* from_file, const char* expected) const {
  return std::memcmp(from_file, expected, kIDStampBytes) == 0 ||
         std::memcmp(from_file, kMyOldID.data(), kIDStampBytes) == 0;
}

bool SimulationCaseFileHeader::StoreStateInfo(BinaryFile& file) {
  if (application_kind_ != kPlantKind) application_kind_ = kProcessKind;
  return file.Write(application_kind_);
}

bool SimulationCaseFileHeader::RecallStateInfo(BinaryFile& file) {
  std::int32_t kind = 0;
  if (!file.Read(kind)) return false;
  application_kind_ = kind;
  return true;
}

bool SimulationCaseFileHeader::Recall(BinaryFile& file, bool report_errors) {
  // An older-simulator case file: a version of 10014 or 10015, then the tag "xTyp", or "xAdd" followed by
  // "xTyp" after one more 16-bit word. The bytes are only looked at: the file stays at its start.
  const std::vector<std::uint8_t>& bytes = file.Bytes();
  if (!file.Failed() && bytes.size() >= kZeltaProbeBytes) {
    std::int16_t version = LittleInt16(bytes.data());
    const std::uint8_t* first_tag = bytes.data() + 2;
    const std::uint8_t* second_tag = bytes.data() + 8;
    bool known_version = version == kZeltaVersions[0] || version == kZeltaVersions[1];
    if (known_version &&
        (TagIs(first_tag, "xTyp") || (TagIs(first_tag, "xAdd") && TagIs(second_tag, "xTyp")))) {
      SetCaseDescription(FormattedText(FindString("ZeltaCaseDescription").str(), static_cast<int>(version)));
      zelta_case_revision_ = version;
      SetFileName(file.Path());
      foreign_document_name_ = true;
      application_kind_ = kZeltaKind;
      file.Seek(0);
      return true;
    }
  }
  bool ok = PackedBinaryFileHeader::Recall(file, report_errors);
  if (application_kind_ == kRelease1XKind && GetBuildNumber() >= kPlantPromotionBuild) {
    application_kind_ = kPlantKind;
  }
  return ok;
}

bool SimulationCaseFileHeader::MatchCustomFileHeader(std::string_view first_bytes) {
  if (PackedBinaryFileHeader::MatchCustomFileHeader(first_bytes)) return true;
  if (first_bytes.find("<?xml version") != std::string_view::npos) {
    SetCaseDescription(FormattedText(FindString("XMLFile").str(), GetFileName()));
    return true;
  }
  if (FileName(GetFileName()).Extension().EqualsNoCase("VFL")) {
    SetCaseDescription(FormattedText(FindString("VFLFile").str(), GetFileName()));
    return true;
  }
  return false;
}

Text SimulationCaseFileHeader::GetApplicationText() const {
  switch (application_kind_) {
    case kProcessKind:
      return FindString("Vexor_Process");
    case kPlantKind:
      return FindString("Vexor_Plant");
    case kRelease1XKind:
      return FindString("Vexor_1X");
    case kZeltaKind:
      return FindString("ZELTA");
    default:
      return FindString("Unknown");
  }
}

void SimulationCaseFileHeader::SetCaseDescription(const Text& description) {
  SetDescription(description);
  SetPlainDescription(description);
}

}  // namespace vexor
