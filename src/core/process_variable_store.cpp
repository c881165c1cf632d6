// Store and recall of process variables: one chunk holding the value, the status byte and the calculated-by
// reference, and the readers of the older layouts.

#include <fmt/format.h>

#include "core/core_type_names.h"
#include "core/process_variable.h"
#include "core/recall_settings.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"
#include "framework/object_manager.h"
#include "framework/trace.h"

namespace vexor {

namespace {

const ChunkHeader* embedded_recall_chunk = nullptr;

// Bits of the status byte.
constexpr std::uint8_t kBitSsSpec = 1U << 0;
constexpr std::uint8_t kBitIntegrated = 1U << 1;
constexpr std::uint8_t kBitFresh = 1U << 2;
constexpr std::uint8_t kBitSpecified = 1U << 3;
constexpr std::uint8_t kBitKnown = 1U << 4;
constexpr std::uint8_t kBitDynamicOnly = 1U << 5;
constexpr std::uint8_t kBitDefaultValue = 1U << 6;

// Bits of the flag word of revisions 0 and 1.
constexpr std::int32_t kWordSsSpec = 1 << 0;
constexpr std::int32_t kWordIntegrated = 1 << 1;
constexpr std::int32_t kWordInitialised = 1 << 2;
constexpr std::int32_t kWordFresh = 1 << 3;
constexpr std::int32_t kWordSpecified = 1 << 4;
constexpr std::int32_t kWordKnown = 1 << 5;
constexpr std::int32_t kWordDynamicOnly = 1 << 6;
constexpr std::int32_t kWordDefaultValue = 1 << 7;

std::uint8_t Bit(std::uint8_t field, std::uint8_t bit) { return field != 0 ? bit : 0; }
std::uint8_t Field(std::int32_t word, std::int32_t bit) { return (word & bit) != 0 ? 1 : 0; }

bool ReadFlagWord(BinaryFile& file, CalcStatus& status) {
  std::int32_t word = 0;
  if (!file.Read(word)) return false;
  status.ss_spec = Field(word, kWordSsSpec);
  status.integrated = Field(word, kWordIntegrated);
  status.initialised = Field(word, kWordInitialised);
  status.fresh = Field(word, kWordFresh);
  status.specified = Field(word, kWordSpecified);
  status.known = Field(word, kWordKnown);
  status.dynamic_only = Field(word, kWordDynamicOnly);
  status.default_value = Field(word, kWordDefaultValue);
  return true;
}

}  // namespace

std::uint8_t ProcessVariable::PackStatus(const CalcStatus& status) {
  return static_cast<std::uint8_t>(Bit(status.default_value, kBitDefaultValue) |
                                   Bit(status.dynamic_only, kBitDynamicOnly) | Bit(status.known, kBitKnown) |
                                   Bit(status.specified, kBitSpecified) | Bit(status.fresh, kBitFresh) |
                                   Bit(status.integrated, kBitIntegrated) | Bit(status.ss_spec, kBitSsSpec));
}

void ProcessVariable::UnpackStatus(std::uint8_t byte, CalcStatus& status) {
  status.default_value = (byte & kBitDefaultValue) != 0 ? 1 : 0;
  status.dynamic_only = (byte & kBitDynamicOnly) != 0 ? 1 : 0;
  status.known = (byte & kBitKnown) != 0 ? 1 : 0;
  status.specified = (byte & kBitSpecified) != 0 ? 1 : 0;
  status.fresh = (byte & kBitFresh) != 0 ? 1 : 0;
  status.integrated = (byte & kBitIntegrated) != 0 ? 1 : 0;
  status.ss_spec = (byte & kBitSsSpec) != 0 ? 1 : 0;
}

void ProcessVariable::SetEmbeddedRecallChunk(const ChunkHeader* chunk) { embedded_recall_chunk = chunk; }
const ChunkHeader* ProcessVariable::EmbeddedRecallChunk() { return embedded_recall_chunk; }

bool ProcessVariable::WriteStatusBits(BinaryFile& file, const CalcStatus& status) {
  return file.WriteBit(status.default_value != 0) && file.WriteBit(status.dynamic_only != 0) &&
         file.WriteBit(status.known != 0) && file.WriteBit(status.specified != 0) &&
         file.WriteBit(status.fresh != 0) && file.WriteBit(status.integrated != 0) &&
         file.WriteBit(status.ss_spec != 0);
}

bool ProcessVariable::ReadStatusBits(BinaryFile& file, CalcStatus& status) {
  bool bits[7] = {};
  for (bool& bit : bits) {
    if (!file.ReadBit(bit)) return false;
  }
  status.default_value = bits[0] ? 1 : 0;
  status.dynamic_only = bits[1] ? 1 : 0;
  status.known = bits[2] ? 1 : 0;
  status.specified = bits[3] ? 1 : 0;
  status.fresh = bits[4] ? 1 : 0;
  status.integrated = bits[5] ? 1 : 0;
  status.ss_spec = bits[6] ? 1 : 0;
  return true;
}

ObjectManager& ProcessVariable::ManagerFor(Viewable* context) const {
  if (context != nullptr) {
    if (ObjectManager* own = context->ObjectManagerPtr()) return *own;
    if (ObjectManager* holder = context->GetObjectManager()) return *holder;
  } else if (owner_ != nullptr) {
    if (ObjectManager* holder = owner_->GetObjectManager()) return *holder;
  }
  return TheGlobalObjectManager();
}

bool ProcessVariable::RecallCalcBy(BinaryFile& file, ObjectManager& manager, SolvableObject*& calc_by) {
  Viewable* object = nullptr;
  if (!manager.RecallPointerInternal(file, object, static_cast<const ObjectTypeInfo*>(nullptr))) return false;
  if (object != nullptr) {
    if (auto* solvable = dynamic_cast<SolvableObject*>(object);
        solvable != nullptr && object->IsA(&SolvableObject::Type())) {
      calc_by = solvable;
    }
  }
  return true;
}

bool ProcessVariable::RecalledCalcByIsRefused(const SolvableObject* object, bool adjust_counts) {
  if (object == nullptr) return false;
  if (object->IsA(type_names::kFlowSheet) && !object->IsA(type_names::kColumnFlowSheet)) {
    if (!adjust_counts) return true;  // the second channel: only column flowsheets stay
    const Viewable* owner = object->OwnerViewable();
    return owner == nullptr || !owner->IsA(type_names::kComHydraulicOp);
  }
  return adjust_counts && object->IsA(type_names::kAdjust);
}

bool ProcessVariable::Store(BinaryFile& file, Viewable* context) {
  ChunkHeader chunk;
  if (!chunk.Create(file, kStoreRevision)) return false;
  if (!file.Write(value_)) return false;
  if (!file.IsValuesOnly()) {
    if (!file.Write(PackStatus(status_))) return false;
    const SolvableObject* stored_calc_by = InDynamicMode() ? nullptr : calc_by_;
    if (!ManagerFor(context).StorePointerInternal(file, stored_calc_by)) return false;
  }
  return chunk.Close();
}

bool ProcessVariable::Recall(BinaryFile& file, Viewable* context) {
  const ChunkHeader* embedded = embedded_recall_chunk;
  ChunkHeader chunk;
  int revision = 0;
  bool ok = true;
  if (embedded != nullptr) {
    revision = embedded->Revision() >= 2 ? 2 : 0;
  } else {
    ok = chunk.Open(file, kStoreRevision);
    revision = chunk.Revision();
  }
  if (ok) ok = file.Read(value_);
  if (ok && !file.IsValuesOnly()) {
    if (revision >= 3) {
      std::uint8_t byte = 0;
      ok = file.Read(byte);
      if (ok) UnpackStatus(byte, status_);
    } else if (revision == 2) {
      ok = ReadStatusBits(file, status_);
    } else {
      ok = ReadFlagWord(file, status_);
    }
    if (ok) ok = RecallCalcBy(file, ManagerFor(context), calc_by_);
  }
  // The checks of the recalled calculator run whatever happened above.
  if (TheRecallSettings().discard_calc_by && owner_ != nullptr && !owner_->IsA(type_names::kStream)) {
    ShouldResetCalcBy();
  }
  if (RecalledCalcByIsRefused(calc_by_, true)) {
    if (ReportSolverErrorsInProductBuild()) {
      TraceWarning("SOLVER ERR - Recalling CalcBy as a Flowsheet or Adjust");
      TraceWarning(fmt::format("   - Description: {}", desc_.GetVarName().str()));
      TraceWarning(fmt::format("   - Owned By: {}", OwnerNameForTrace().str()));
      TraceWarning(fmt::format("   - Calc By: {}", calc_by_->GetName().str()));
      TraceWarning(fmt::format("   - Value = {:f}", value_));
    }
    if (owner_ != nullptr) SendViewableMessage(owner_, Text("HBM"));
    calc_by_ = nullptr;
  }
  status_.initialised = 0;
  if (ok && embedded == nullptr) ok = chunk.Close();
  return ok;
}

}  // namespace vexor
