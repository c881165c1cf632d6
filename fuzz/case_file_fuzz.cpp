// Fuzz target: opening a binary case file from arbitrary bytes (header, object tree with the case record and
// a small registered tree of sheets and items, completion mark). An open either refuses the bytes with a
// reason and leaves nothing behind, or gives a case that saves and opens again.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/case_file_fuzz/.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "case/case_file.h"
#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "framework/binary_file.h"
#include "framework/crc32.h"
#include "framework/object_manager.h"
#include "framework/root_object_manager.h"
#include "framework/trace.h"
#include "recall_fuzz_support.h"

namespace vexor {
namespace {

extern const ObjectTypeInfo kFuzzCaseType;
extern const ObjectTypeInfo kFuzzSheetType;
extern const ObjectTypeInfo kFuzzItemType;

class FuzzCase : public SimulationCase {
 public:
  FuzzCase() : SimulationCase(Text("SIM"), nullptr) { SetObjectType(&kFuzzCaseType); }
  explicit FuzzCase(ObjectInstanceInfo& info) : SimulationCase(info) { SetObjectType(&kFuzzCaseType); }
};

class FuzzSheet : public Viewable, public ObjectManager {
 public:
  FuzzSheet(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type), ObjectManager(this) {}
  explicit FuzzSheet(ObjectInstanceInfo& info) : Viewable(info), ObjectManager(this) {}
  ~FuzzSheet() override { DestroyObjects(); }
  ObjectManager* ObjectManagerPtr() override { return this; }
  double pressure = 0.0;
};

class FuzzItem : public Viewable {
 public:
  FuzzItem(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {}
  explicit FuzzItem(ObjectInstanceInfo& info) : Viewable(info) {}
  std::int32_t count = 0;
  Text label;
  Viewable* peer = nullptr;
};

bool StoreSheet(Viewable& o, BinaryFile& f) { return f.Write(static_cast<FuzzSheet&>(o).pressure); }
bool RecallSheet(Viewable& o, BinaryFile& f) { return f.Read(static_cast<FuzzSheet&>(o).pressure); }
bool StoreItem(Viewable& o, BinaryFile& f) {
  auto& i = static_cast<FuzzItem&>(o);
  return f.Write(i.count) && f.Write(i.label) && TheGlobalObjectManager().StorePointerInternal(f, i.peer);
}
bool RecallItem(Viewable& o, BinaryFile& f) {
  auto& i = static_cast<FuzzItem&>(o);
  return f.Read(i.count) && f.Read(i.label) &&
         TheGlobalObjectManager().RecallPointerInternal(f, i.peer, &kFuzzItemType);
}

const ObjectTypeInfo kFuzzCaseType({.name = "CaseFileFuzzCaseObject",
                                    .class_name = "FuzzCase",
                                    .parent = "SimCaseObject",
                                    .create_for_recall = &CreateForRecall<FuzzCase>});
const ObjectTypeInfo kFuzzSheetType({.name = "CaseFileFuzzSheetObject",
                                     .class_name = "FuzzSheet",
                                     .parent = "ViewableObject",
                                     .revision = 1,
                                     .create_for_recall = &CreateForRecall<FuzzSheet>,
                                     .store = &StoreSheet,
                                     .recall = &RecallSheet});
const ObjectTypeInfo kFuzzItemType({.name = "CaseFileFuzzItemObject",
                                    .class_name = "FuzzItem",
                                    .parent = "ViewableObject",
                                    .revision = 1,
                                    .create_for_recall = &CreateForRecall<FuzzItem>,
                                    .store = &StoreItem,
                                    .recall = &RecallItem});

std::unique_ptr<SimulationCase> Open(const std::uint8_t* data, std::size_t size, Text& error) {
  BinaryFile file;
  if (!file.OpenBytes(data, size)) return nullptr;
  file.SetPath("fuzz.vsc");
  SimulationCaseFileHeader header;
  if (!header.Recall(file, true)) return nullptr;
  return RecallCase(file, nullptr, header, error);
}

// The bytes with the completion mark made to fit them, so that mutations reach the readers behind the
// checksum.
std::vector<std::uint8_t> Resealed(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  const std::size_t trailer = PackedBinaryFileHeader::kTrailerBytes;
  if (size < SimulationCaseFileHeader::kIDStampBytes + trailer) return bytes;
  const std::size_t body = size - trailer;
  std::memcpy(bytes.data() + body, PackedBinaryFileHeader::kCompletionMark.data(), 8);
  for (int i = 0; i < 8; ++i)
    bytes[body + 8 + i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(body) >> (8 * i));
  const std::uint32_t crc = Crc32(bytes.data(), body);
  for (int i = 0; i < 4; ++i) bytes[body + 16 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return bytes;
}

std::vector<std::uint8_t> Saved(SimulationCase& sim_case) {
  BinaryFile file;
  SimulationCaseFileHeader header;
  header.SetCaseDescription("seed case");
  if (!file.Create() || !StoreCase(sim_case, header, file)) std::abort();
  return file.TakeBytes();
}

// A seed that cannot be written stops the run.
void WriteSeed(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  if (!fuzz::WriteSeed(folder, name, bytes)) std::abort();
}

void WriteSeeds(const std::string& folder) {
  {
    FuzzCase empty;
    WriteSeed(folder, "empty_case", Saved(empty));
  }
  {
    FuzzCase sim_case;
    sim_case.SetDynamicFlag(true);
    auto sheet = std::make_unique<FuzzSheet>(&sim_case, kFuzzSheetType);
    sheet->SetName("FS1");
    sheet->pressure = 101.325;
    Viewable* previous = nullptr;
    for (int k = 0; k < 4; ++k) {
      auto item = std::make_unique<FuzzItem>(sheet.get(), kFuzzItemType);
      item->SetName(Text("I" + std::to_string(k)));
      item->count = k;
      item->label = Text("item");
      item->peer = previous;
      previous = sheet->AdoptObject(std::move(item));
    }
    sim_case.ObjectManagerPtr()->AdoptObject(std::move(sheet));
    WriteSeed(folder, "sheet_with_items", Saved(sim_case));
  }
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  return vexor::fuzz::StartRecallTarget(&vexor::WriteSeeds, false);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  const std::vector<std::uint8_t> resealed = Resealed(data, size);
  for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>(data, data + size), resealed}) {
    Text error;
    std::unique_ptr<SimulationCase> sim_case = Open(bytes.data(), bytes.size(), error);
    if (sim_case != nullptr) {
      // A case that was accepted saves and opens again.
      std::vector<std::uint8_t> again = Saved(*sim_case);
      Text second_error;
      if (Open(again.data(), again.size(), second_error) == nullptr) std::abort();
    }
  }
  ClearShown();
  return 0;
}
