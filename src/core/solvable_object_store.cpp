// Storage, recall, recall fix-up and parameter trees of the SolvableObject class level.

#include <fmt/format.h>

#include <algorithm>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/cspec_info.h"
#include "core/recall_settings.h"
#include "core/revision_branches.h"
#include "core/solvable_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"
#include "framework/object_manager.h"
#include "framework/plot_parameters.h"

namespace vexor {

namespace {

// Smallest stored entry chunk: the chunk header and a reference.
constexpr std::size_t kMinEntryBytes = ChunkHeader::kHeaderBytes + 4;
// Largest component count of the owner's package record.
constexpr std::uint32_t kMaxComponents = 1U << 20;
// Revisions of the class data at which fields appeared.
constexpr int kBitFlagsRevision = 3;
constexpr int kTwinRevision = 4;
constexpr int kFluidPkgRevision = 5;
constexpr int kFluidPkgFlagRelativeRevision = 9;
constexpr int kFluidPkgVariableRevision = 8;
constexpr int kCorrelationsRevision = 10;

ObjectManager& ManagerOf(const Viewable& object) {
  if (ObjectManager* manager = object.GetObjectManager()) return *manager;
  if (ObjectManager* manager = const_cast<Viewable&>(object).ObjectManagerPtr()) return *manager;
  return TheGlobalObjectManager();
}

bool WriteByte(BinaryFile& file, bool value) { return file.Write(static_cast<std::uint8_t>(value ? 1 : 0)); }

bool ReadByte(BinaryFile& file, bool& value) {
  std::uint8_t byte = 0;
  if (!file.Read(byte)) return false;
  value = byte != 0;
  return true;
}

bool StorePointerList(BinaryFile& file, const ObjectManager& manager, const std::vector<Viewable*>& list) {
  if (!file.Write(static_cast<std::int32_t>(list.size()))) return false;
  for (const Viewable* object : list) {
    if (!manager.StorePointerInternal(file, object)) return false;
  }
  return true;
}

bool RecallPointerList(BinaryFile& file, const ObjectManager& manager, std::vector<Viewable*>& list) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, 4)) return false;
  list.clear();
  for (std::int32_t i = 0; i < count; ++i) {
    Viewable* object = nullptr;
    if (!manager.RecallPointerInternal(file, object, static_cast<const ObjectTypeInfo*>(nullptr)))
      return false;
    if (object != nullptr) list.push_back(object);
  }
  return true;
}

// The fluid package of the flowsheet that owns `object` (directly, or through the flowsheet object that
// owns it); null when there is none.
Viewable* OwningFlowsheetFluidPkg(const SolvableObject& object) {
  Viewable* owner = object.OwnerViewable();
  if (owner != nullptr && owner->IsA(type_names::kFlowSheet)) {
    if (auto* flowsheet = dynamic_cast<SolvableObject*>(owner)) return flowsheet->GetFluidPkg();
  }
  if (Viewable* flowsheet_object = object.OwnerViewable(type_names::kFlowSheetObject)) {
    if (Viewable* flowsheet = flowsheet_object->OwnerViewable(type_names::kFlowSheet)) {
      if (auto* solvable = dynamic_cast<SolvableObject*>(flowsheet)) return solvable->GetFluidPkg();
    }
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- store

bool SolvableObject::StoreClassData(BinaryFile& file) {
  const ObjectManager& manager = ManagerOf(*this);
  // 1. The six marks and the level.
  if (!file.WriteBit(ignored_) || !file.WriteBit(on_calc_stack_) || !file.WriteBit(on_forget_stack_) ||
      !file.WriteBit(done_building_) || !file.WriteBit(dynamic_ready_) ||
      !file.WriteBit(material_transfer_)) {
    return false;
  }
  if (!file.Write(static_cast<std::int32_t>(calc_level_))) return false;
  // 2. The notification list.
  if (!file.IsValuesOnly()) {
    const std::vector<AttachedOper> entries = attached_opers_.Entries();
    if (!file.Write(static_cast<std::uint32_t>(entries.size()))) return false;
    for (const AttachedOper& entry : entries) {
      ChunkHeader chunk;
      if (!chunk.Create(file, kEntryStoreRevision)) return false;
      if (!manager.StorePointerInternal(file, entry.object)) return false;
      if (!WriteByte(file, entry.passive) || !file.Write(entry.refs)) return false;
      if (!chunk.Close()) return false;
    }
  }
  // 3. The cost-tool twin.
  if (!manager.StorePointerInternal(file, cost_twin_)) return false;
  // 4. The fluid package.
  store_fluid_pkg_ = !IsA(type_names::kSpreadSheetCell) && !IsA(type_names::kBoundaryStreamInfo);
  if (!WriteByte(file, store_fluid_pkg_)) return false;
  if (store_fluid_pkg_ && !manager.StorePointerInternal(file, GetFluidPkg())) return false;
  // 5. The owner's record of the package's components, in the basis environment only.
  SimulationCase* the_case = Case();
  if (the_case != nullptr && the_case->Environment() == 2) {
    const FluidPkgOwnerInfoPacket* packet = GetMyFPkgOwnerInfoPkt();
    static const FluidPkgOwnerInfoPacket kNoPacket;
    const FluidPkgOwnerInfoPacket& info = packet != nullptr ? *packet : kNoPacket;
    const std::size_t n = std::min(info.first_ids.size(), info.second_ids.size());
    if (!file.Write(static_cast<std::uint8_t>(1)) || !file.Write(static_cast<std::int32_t>(n)) ||
        !file.WriteInt32Array(info.first_ids.data(), n) || !file.WriteInt32Array(info.second_ids.data(), n) ||
        !WriteByte(file, IsModified()) || !manager.StoreObjectTypeInternal(file, info.type)) {
      return false;
    }
  } else if (!file.Write(static_cast<std::uint8_t>(0))) {
    return false;
  }
  // 6. The fluid-package variable.
  if (!GetFluidPkgVar().Store(file, nullptr)) return false;
  // 7. The plot parameters and the default plot view.
  if (!StorePlotParameters(file, plot_parameters_.get())) return false;
  if (!manager.StorePointerInternal(file, plot_view_)) return false;
  // 8. The attached correlations and plot correlations.
  if (!StorePointerList(file, manager, correlations_) ||
      !StorePointerList(file, manager, plot_correlations_)) {
    return false;
  }
  // 9. The correlation set.
  return file.Write(correlation_set_name_) && file.Write(correlation_set_modified_) &&
         file.Write(correlation_set_global_);
}

// ---------------------------------------------------------------- recall

bool SolvableObject::RecallClassData(BinaryFile& file) {
  const ObjectManager& manager = ManagerOf(*this);
  const int revision = file.CurrentChunkRevision();
  const int relative = TRUNKBase.ConvertAbsoluteToRelativeRevisionNumber(revision);
  if (revision > kStoreRevision) {
    return file.Fail(
        fmt::format("the SolvableObject data has revision {}, newer than {}", revision, kStoreRevision));
  }
  recalled_revision_ = revision;

  // 1. The marks and the level.
  bool was_on_calc = false;
  bool was_on_forget = false;
  std::int32_t level = 1;
  if (revision < kBitFlagsRevision) {
    bool dropped = false;
    if (!ReadByte(file, ignored_) || !ReadByte(file, was_on_calc) || !ReadByte(file, was_on_forget) ||
        !ReadByte(file, dropped) || !ReadByte(file, dropped) || !file.Read(level) ||
        !ReadByte(file, done_building_) || !ReadByte(file, dynamic_ready_) ||
        !ReadByte(file, material_transfer_)) {
      return false;
    }
  } else {
    if (!file.ReadBit(ignored_) || !file.ReadBit(was_on_calc) || !file.ReadBit(was_on_forget) ||
        !file.ReadBit(done_building_) || !file.ReadBit(dynamic_ready_) || !file.ReadBit(material_transfer_) ||
        !file.Read(level)) {
      return false;
    }
  }
  calc_level_ = level;
  was_on_calc_stack_ = was_on_calc;
  was_on_forget_stack_ = was_on_forget;

  // 2. The notification list.
  if (!file.IsValuesOnly()) {
    std::uint32_t count = 0;
    if (!file.ReadCount(count, kMinEntryBytes)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      ChunkHeader chunk;
      if (!chunk.Open(file, kEntryStoreRevision)) return false;
      Viewable* object = nullptr;
      bool passive = true;
      std::uint32_t refs = 1;
      if (!manager.RecallPointerInternal(file, object, static_cast<const ObjectTypeInfo*>(nullptr)))
        return false;
      if (chunk.Revision() >= 1 && !ReadByte(file, passive)) return false;
      if (chunk.Revision() >= 2 && !file.Read(refs)) return false;
      if (!chunk.Close()) return false;
      if (object == nullptr || object->CastToClassType("UnknownObjectInstance") != nullptr) continue;
      auto* solvable = dynamic_cast<SolvableObject*>(object);
      if (solvable == nullptr || solvable == this || refs == 0) continue;
      // A second entry for the same object (files of revision 1 hold such) adds to the first one.
      if (AttachedOper* existing = attached_opers_.Find(solvable)) {
        existing->refs += refs;
        continue;
      }
      attached_opers_.Append(solvable, passive, refs);
      AddDeathPostee(solvable);
      solvable->AddDeathPostee(this);
      AttachmentsChanged();
      solvable->AttachmentsChanged();
    }
  }

  // 3. The cost-tool twin.
  if (revision >= kTwinRevision) {
    Viewable* twin = nullptr;
    if (!manager.RecallPointerInternal(file, twin, static_cast<const ObjectTypeInfo*>(nullptr))) return false;
    cost_twin_ = twin;
    if (twin != nullptr) twin->AddDeathPostee(this);
  }

  // 4. The fluid package.
  Viewable* package = nullptr;
  bool package_read = false;
  if (revision >= kFluidPkgRevision && relative < kFluidPkgFlagRelativeRevision) {
    if (!manager.RecallPointerInternal(file, package, static_cast<const ObjectTypeInfo*>(nullptr)))
      return false;
    package_read = true;
  }
  if (relative >= kFluidPkgFlagRelativeRevision) {
    if (!ReadByte(file, store_fluid_pkg_)) return false;
    if (store_fluid_pkg_) {
      if (!manager.RecallPointerInternal(file, package, static_cast<const ObjectTypeInfo*>(nullptr)))
        return false;
      package_read = true;
    }
  }
  if (package_read && package != nullptr) {
    SetFluidPkg(package);
    package->AddDeathPostee(this);
  }

  // 5. The owner's record of the package's components.
  if (revision == kFluidPkgRevision || revision >= 7) {
    std::uint8_t has_info = 0;
    if (!file.Read(has_info)) return false;
    if (has_info == 1) {
      std::int32_t n = 0;
      if (!file.ReadCount(n, 8, kMaxComponents)) return false;
      auto packet = std::make_unique<FluidPkgOwnerInfoPacket>();
      packet->first_ids.resize(static_cast<std::size_t>(n));
      packet->second_ids.resize(static_cast<std::size_t>(n));
      bool modified = false;
      if (!file.ReadInt32Array(packet->first_ids.data(), packet->first_ids.size()) ||
          !file.ReadInt32Array(packet->second_ids.data(), packet->second_ids.size()) ||
          !ReadByte(file, modified) || !manager.RecallObjectTypeInternal(file, packet->type)) {
        return false;
      }
      packet->modified = modified ? 1 : 0;
      SetModified(modified);
      SetMyFPkgOwnerInfoPkt(std::move(packet));
    } else if (has_info != 0) {
      return file.Fail(fmt::format("the fluid-package record mark of {} is {}", GetName().str(), has_info));
    }
  }

  // 6. Files from before the package was stored: template operations and flowsheets count as registered.
  if (revision < kFluidPkgRevision) {
    if (IsA(type_names::kTemplateBaseOp) || IsA(type_names::kFlowSheet)) {
      fluid_pkg_user_registered_ = true;
    } else if (Viewable* inherited = OwningFlowsheetFluidPkg(*this)) {
      SetFluidPkg(inherited);
      inherited->AddDeathPostee(this);
      if (!IsA(type_names::kSpreadSheetCell)) fluid_pkg_user_registered_ = true;
    }
  }

  // 7. The fluid-package variable.
  if (revision >= kFluidPkgVariableRevision && !GetFluidPkgVar().Recall(file, nullptr)) return false;

  // 8. Plot parameters, plot view and correlations.
  if (revision >= kCorrelationsRevision) {
    Viewable* view = nullptr;
    if (!RecallPlotParameters(file, plot_parameters_)) return false;
    if (!manager.RecallPointerInternal(file, view, static_cast<const ObjectTypeInfo*>(nullptr))) return false;
    plot_view_ = view;
    if (view != nullptr) view->AddDeathPostee(this);
    if (!RecallPointerList(file, manager, correlations_) ||
        !RecallPointerList(file, manager, plot_correlations_)) {
      return false;
    }
    for (Viewable* correlation : correlations_) correlation->AddDeathPostee(this);
    for (Viewable* correlation : plot_correlations_) correlation->AddDeathPostee(this);
    if (!file.Read(correlation_set_name_) || !file.Read(correlation_set_modified_) ||
        !file.Read(correlation_set_global_)) {
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- fix-up

bool SolvableObject::RecallFixUp() {
  const int relative =
      recalled_revision_ < 0 ? -1 : TRUNKBase.ConvertAbsoluteToRelativeRevisionNumber(recalled_revision_);
  const bool template_or_flowsheet = IsA(type_names::kTemplateBaseOp) || IsA(type_names::kFlowSheet);
  // 1. An object that did not store its package takes its flowsheet's.
  if (relative >= kFluidPkgFlagRelativeRevision && !store_fluid_pkg_ && !template_or_flowsheet) {
    Viewable* owner = OwnerViewable();
    if (owner != nullptr && owner->IsA(type_names::kFlowSheet)) {
      if (auto* flowsheet = dynamic_cast<SolvableObject*>(owner);
          flowsheet != nullptr && flowsheet->GetFluidPkg()) {
        SetFluidPkg(flowsheet->GetFluidPkg());
        flowsheet->GetFluidPkg()->AddDeathPostee(this);
      }
    }
  }
  // 2. A replay of the whole case.
  if (TheRecallSettings().replay_mode == 1) HasBeenModified(true, true);
  // 3. Back onto the lists the object was on when stored.
  if (was_on_calc_stack_ && !on_calc_stack_) PushCalculateStack();
  if (was_on_forget_stack_ && !on_forget_stack_) PushForgetStack();
  was_on_calc_stack_ = false;
  was_on_forget_stack_ = false;
  // 4. (Duplicate entries of revision-1 files were merged while they were read.)
  // 5. An object without a package takes its flowsheet's.
  if (GetFluidPkg() == nullptr && !IsA(type_names::kSpreadSheetCell)) {
    if (Viewable* inherited = OwningFlowsheetFluidPkg(*this)) {
      SetFluidPkg(inherited);
      inherited->AddDeathPostee(this);
    }
  }
  // 6. Registration as a user of the package.
  if (GetFluidPkg() != nullptr) {
    if (IsA(type_names::kSpreadSheetCell)) {
      GetFluidPkg()->RemoveDeathPostee(this);
      SetFluidPkg(nullptr);
      fluid_pkg_user_registered_ = false;
    } else {
      fluid_pkg_user_registered_ = true;
    }
  }
  // 8. The plot objects are built again on demand.
  std::erase(correlations_, nullptr);
  std::erase(plot_correlations_, nullptr);
  plot_view_ = nullptr;
  plot_parameters_.reset();
  // 9. The fluid-package variable's template check.
  return GetFluidPkgVar().TemplateDefaultCheck();
}

// ---------------------------------------------------------------- parameter trees

namespace {

bool ExcludedFromFluidPackageTree(const SolvableObject& object) {
  return SolvableObject::ExcludedObjectTypeForCutting(object.GetObjectTypeInfo()) ||
         object.IsA(type_names::kHeatExOp) || object.IsA("LngOpObject") || object.IsA("HeaterCoolerOpObject");
}

}  // namespace

bool SolvableObject::ConstructParams(CSpecInfo& spec) {
  spec.AddBoolean("IsIgnored", ignored_ ? 1.0 : 0.0, ":Ignored.300");
  const Text notes = TextValue(VarDescription(":Notes.400"));
  if (!notes.IsEmpty()) spec.AddText("Notes", notes, ":Notes.400");
  if (!ExcludedFromFluidPackageTree(*this)) {
    CSpecInfo* sub = spec.AddSubSpecInfo("FluidPackage");
    if (sub != nullptr && GetFluidPkg() != nullptr) {
      sub->AddText("FluidPackage", GetFluidPkg()->GetName());
      sub->AddProcVarStatus(&GetFluidPkgVar());
    }
  }
  return true;
}

bool SolvableObject::InitFrom(CSpecInfo& spec) {
  if (spec.Find("IsIgnored") && spec.Specified("IsIgnored"))
    spec.SpecifyForBoolean("IsIgnored", ":Ignored.300", 0);
  if (spec.Find("Notes") && spec.Specified("Notes")) spec.SpecifyForText("Notes", ":Notes.400");
  return true;
}

}  // namespace vexor
