// SolvableObject: attachment monikers, the stream lists, stream replacement and logical connections.

#include <algorithm>
#include <cstdio>

#include "core/core_type_names.h"
#include "core/solvable_object.h"
#include "framework/name_compare.h"
#include "framework/object_type_info.h"
#include "framework/text_file.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

constexpr int kFirstSolvableMoniker = 300;
constexpr int kLastSolvableMoniker = 318;

bool IsSolvableAttachmentNumber(int number) {
  return (number >= 300 && number <= 307) || number == 317 || number == 318;
}

void AppendUnique(std::vector<SolvableObject*>& list, SolvableObject* object) {
  if (std::find(list.begin(), list.end(), object) == list.end()) list.push_back(object);
}

SolvableObject* AsSolvable(Viewable* object) {
  if (object == nullptr) return nullptr;
  return static_cast<SolvableObject*>(object->CastToClassType("SolvableObject"));
}

}  // namespace

// ---------------------------------------------------------------- effective attached objects

SolvableObject* SolvableObject::EffectiveAttachedObject(SolvableObject* entry) const {
  if (entry == nullptr || !entry->IsA(type_names::kBoundaryStreamInfo)) return entry;
  // A boundary-stream record is seen from outside its template operation as that operation.
  Viewable* template_op = entry->OwnerViewable(type_names::kTemplateBaseOp);
  if (template_op != nullptr && !HasDistantOwner(template_op)) {
    if (SolvableObject* op = AsSolvable(template_op)) return op;
  }
  return entry;
}

// ---------------------------------------------------------------- monikers 300 to 318

Viewable* SolvableObject::ResolveSolvableAttachment(int number, int index) {
  if (index < 0) return nullptr;
  auto nth = [index](const std::vector<SolvableObject*>& list) -> Viewable* {
    return index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
  };
  auto nth_attached = [this, index](auto&& accept, auto&& map) -> Viewable* {
    int found = 0;
    for (const AttachedOper& entry : attached_opers_.Entries()) {
      if (entry.object == nullptr || !accept(entry.object)) continue;
      if (found++ == index) return map(entry.object);
    }
    return nullptr;
  };
  auto identity = [](SolvableObject* object) -> Viewable* { return object; };
  auto cell_to_sheet = [](SolvableObject* object) -> Viewable* {
    if (object->IsA(type_names::kSpreadSheetCell)) {
      if (Viewable* sheet = object->OwnerViewable(type_names::kSpreadSheet)) return sheet;
    }
    return object;
  };
  auto logical_or_cell = [](SolvableObject* object) {
    return object->IsA(type_names::kLogicalOp) || object->IsA(type_names::kSpreadSheetCell);
  };
  auto flowsheet_object = [](SolvableObject* object) { return object->IsA(type_names::kFlowSheetObject); };

  switch (number) {
    case 300:
      if (IsA(type_names::kStream)) {
        int found = 0;
        for (const AttachedOper& entry : attached_opers_.Entries()) {
          SolvableObject* object = EffectiveAttachedObject(entry.object);
          if (object == nullptr) continue;
          if (found++ == index) return object;
        }
        return nullptr;
      }
      return nth(GetListOfStreams());
    case 301:
      return nth_attached(logical_or_cell, identity);
    case 302: {
      const auto& material = GetListOfMaterialFeeds();
      if (index < static_cast<int>(material.size())) return material[static_cast<std::size_t>(index)];
      const auto& energy = GetListOfEnergyFeeds();
      const int i = index - static_cast<int>(material.size());
      return i < static_cast<int>(energy.size()) ? energy[static_cast<std::size_t>(i)] : nullptr;
    }
    case 303: {
      const auto& material = GetListOfMaterialProducts();
      if (index < static_cast<int>(material.size())) return material[static_cast<std::size_t>(index)];
      const auto& energy = GetListOfEnergyProducts();
      const int i = index - static_cast<int>(material.size());
      return i < static_cast<int>(energy.size()) ? energy[static_cast<std::size_t>(i)] : nullptr;
    }
    case 304: {
      const auto& feeds = GetListOfMaterialFeeds();
      if (index < static_cast<int>(feeds.size())) return feeds[static_cast<std::size_t>(index)];
      const auto& products = GetListOfMaterialProducts();
      const int i = index - static_cast<int>(feeds.size());
      return i < static_cast<int>(products.size()) ? products[static_cast<std::size_t>(i)] : nullptr;
    }
    case 305:
      if (!IsA(type_names::kStream)) return nullptr;
      return nth_attached(flowsheet_object, identity);
    case 306:
      if (!IsA(type_names::kStream)) return nullptr;
      return nth_attached(flowsheet_object, cell_to_sheet);
    case 307:
      return nth_attached(logical_or_cell, cell_to_sheet);
    case 317: {
      Viewable* connection = nullptr;
      Viewable* owner = nullptr;
      MGetConnectionInfo(index, nullptr, &connection, &owner, nullptr);
      return connection;
    }
    case 318: {
      int count = 0;
      MGetConnectionInfo(-1, &count, nullptr, nullptr, nullptr);
      return index < count ? this : nullptr;
    }
    default:
      return nullptr;
  }
}

int SolvableObject::SolvableAttachmentCount(int number) {
  auto count_attached = [this](auto&& accept) {
    int count = 0;
    for (const AttachedOper& entry : attached_opers_.Entries()) {
      if (entry.object != nullptr && accept(entry.object)) ++count;
    }
    return count;
  };
  auto logical_or_cell = [](SolvableObject* object) {
    return object->IsA(type_names::kLogicalOp) || object->IsA(type_names::kSpreadSheetCell);
  };
  switch (number) {
    case 300:
      if (IsA(type_names::kStream)) {
        int count = 0;
        for (const AttachedOper& entry : attached_opers_.Entries()) {
          if (EffectiveAttachedObject(entry.object) != nullptr) ++count;
        }
        return count;
      }
      return static_cast<int>(GetListOfStreams().size());
    case 301:
    case 307:
      return count_attached(logical_or_cell);
    case 302:
      return static_cast<int>(GetListOfMaterialFeeds().size() + GetListOfEnergyFeeds().size());
    case 303:
      return static_cast<int>(GetListOfMaterialProducts().size() + GetListOfEnergyProducts().size());
    case 304:
      return static_cast<int>(GetListOfMaterialFeeds().size() + GetListOfMaterialProducts().size());
    case 305:
    case 306:
      if (!IsA(type_names::kStream)) return 0;
      return count_attached([](SolvableObject* object) { return object->IsA(type_names::kFlowSheetObject); });
    case 317:
    case 318: {
      int count = 0;
      MGetConnectionInfo(-1, &count, nullptr, nullptr, nullptr);
      return count;
    }
    default:
      return 0;
  }
}

Viewable* SolvableObject::AttachedObject(const VarDescription& desc) {
  if (!desc.HasObjectPart()) return this;
  const MonikerPart& first = desc.ObjectPath().front();
  if (SameNameNoCase(first.Name().str(), "SolvableObject")) {
    const int number = first.Offset(0);
    if (number >= kFirstSolvableMoniker && number <= kLastSolvableMoniker &&
        IsSolvableAttachmentNumber(number)) {
      const int index = first.NOffsets() > 1 ? first.Offset(1) : 0;
      Viewable* found = ResolveSolvableAttachment(number, index);
      if (found == nullptr) return nullptr;
      if (desc.ObjectPath().size() > 1) return found->AttachedObject(desc.GetRestOfPath());
      return found;
    }
  }
  return SimulationObject::AttachedObject(desc);
}

void SolvableObject::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (desc.HasObjectPart()) {
    const MonikerPart& first = desc.ObjectPath().front();
    const int number = first.Offset(0);
    if (SameNameNoCase(first.Name().str(), "SolvableObject") && IsSolvableAttachmentNumber(number)) {
      dims.AddDim(SolvableAttachmentCount(number));
      return;
    }
  }
  SimulationObject::Dimensions(desc, dims);
}

Text SolvableObject::AttachedName(const Viewable* object) {
  if (object != nullptr) {
    auto* solvable = const_cast<Viewable*>(object)->CastToClassType("SolvableObject");
    if (solvable != nullptr) {
      int position = 0;
      for (const AttachedOper& entry : attached_opers_.Entries()) {
        if (EffectiveAttachedObject(entry.object) == solvable) {
          char text[64];
          std::snprintf(text, sizeof text, "SolvableObject.300.%d", position);
          return Text(text);
        }
        ++position;
      }
    }
  }
  return SimulationObject::AttachedName(object);
}

// ---------------------------------------------------------------- stream lists

void SolvableObject::RebuildAttachLists() {
  material_feeds_.clear();
  energy_feeds_.clear();
  material_products_.clear();
  energy_products_.clear();
  streams_.clear();
  if (BeingDeleted()) return;
  attach_lists_need_rebuild_ = false;
  const ObjectTypeInfo* type = GetObjectTypeInfo();
  if (type == nullptr) return;
  const bool material_stream = IsA(type_names::kMaterialStream);
  auto sort = [this](Viewable* attached, int direction) {
    SolvableObject* stream = AsSolvable(attached);
    if (stream == nullptr) return;
    if (stream->IsA(type_names::kMaterialStream)) {
      if (direction == kDirectionFeed) AppendUnique(material_feeds_, stream);
      if (direction == kDirectionProduct) AppendUnique(material_products_, stream);
    } else if (stream->IsA(type_names::kEnergyStream)) {
      if (direction == kDirectionFeed) AppendUnique(energy_feeds_, stream);
      if (direction == kDirectionProduct) AppendUnique(energy_products_, stream);
    }
  };
  for (const VariableDefinition& definition : type->GetVariables()) {
    if (definition.kind != kVariableKindAttachment) continue;
    if (material_stream && definition.moniker.str().find("VexorCorrelation") != std::string::npos) continue;
    VarDescription desc(definition.moniker.str());
    if (!desc.IsFlexible() && definition.dimensions.empty()) {
      sort(GetVariableAttachment(desc), definition.direction);
      continue;
    }
    DimInfo dims;
    Dimensions(desc, dims);
    if (dims.NDims() == 0) continue;
    for (int i = dims.Lower(0); i <= dims.Upper(0); ++i) {
      VarDescription indexed = desc;
      if (indexed.IsFlexible()) {
        indexed.FillRunning(i);
      } else {
        indexed.SetOffset(1, i);
      }
      sort(GetVariableAttachment(indexed), definition.direction);
    }
  }
  streams_ = material_feeds_;
  for (auto* list : {&material_products_, &energy_feeds_, &energy_products_}) {
    for (SolvableObject* stream : *list) AppendUnique(streams_, stream);
  }
}

const std::vector<SolvableObject*>& SolvableObject::GetListOfStreams() {
  if (attach_lists_need_rebuild_) RebuildAttachLists();
  return streams_;
}

const std::vector<SolvableObject*>& SolvableObject::GetListOfMaterialFeeds() {
  if (attach_lists_need_rebuild_) RebuildAttachLists();
  return material_feeds_;
}

const std::vector<SolvableObject*>& SolvableObject::GetListOfEnergyFeeds() {
  if (attach_lists_need_rebuild_) RebuildAttachLists();
  return energy_feeds_;
}

const std::vector<SolvableObject*>& SolvableObject::GetListOfMaterialProducts() {
  if (attach_lists_need_rebuild_) RebuildAttachLists();
  return material_products_;
}

const std::vector<SolvableObject*>& SolvableObject::GetListOfEnergyProducts() {
  if (attach_lists_need_rebuild_) RebuildAttachLists();
  return energy_products_;
}

// ---------------------------------------------------------------- stream replacement

bool SolvableObject::ReplaceStream(SolvableObject* old_stream, SolvableObject* new_stream, bool flag) {
  if (old_stream == nullptr || new_stream == nullptr) return false;
  if (!IsA(type_names::kFlowSheetObject)) return false;
  const ObjectTypeInfo* type = GetObjectTypeInfo();
  if (type == nullptr) return false;
  bool replaced = false;
  for (const VariableDefinition& definition : type->GetVariables()) {
    VarDescription definition_desc(definition.moniker.str());
    if (definition_desc.IsAny()) continue;
    std::string part = definition.moniker.str();
    part.erase(0, part.find_first_not_of(":/"));
    part += ":";
    VarDescription attachment(part);
    const bool indexed = attachment.IsFlexible() || !definition.dimensions.empty();
    auto try_one = [&](const VarDescription& desc) -> bool {
      Viewable* attached = AttachedObject(desc);
      if (attached == nullptr) return false;
      if (attached == old_stream) {
        AttachObject(desc, new_stream);
        if (IsFeed(new_stream) || IsProduct(new_stream)) replaced = true;
      }
      return true;
    };
    if (!indexed) {
      try_one(attachment);
      continue;
    }
    for (int i = 0; !replaced; ++i) {
      VarDescription desc = attachment;
      if (desc.IsFlexible()) {
        desc.FillRunning(i);
      } else {
        desc.SetOffset(1, i);
      }
      if (!try_one(desc)) break;
    }
  }
  return replaced;
}

bool SolvableObject::FlexibleAttachmentChanged(SolvableObject* owner, Viewable* old_object,
                                               Viewable* new_object) {
  if (!IsA(type_names::kMaterialStream)) return false;
  for (const AttachedOper& entry : attached_opers_.Entries()) {
    SolvableObject* object = entry.object;
    if (object == nullptr) continue;
    if (object->IsA(type_names::kSpreadSheetCell) || object->IsA(type_names::kLogicalOp)) {
      object->NotifyFlexibleAttachmentChanged(owner, old_object, new_object);
    }
  }
  return true;
}

bool SolvableObject::ExcludedObjectTypeForCutting(const ObjectTypeInfo* type) {
  if (type == nullptr) return false;
  return type->IsA(type_names::kLogicalOp) || type->IsA(type_names::kBalanceOp) ||
         type->IsA(type_names::kUtility) || type->IsA(type_names::kSpreadSheetCell) ||
         type->IsA(type_names::kOpt);
}

// ---------------------------------------------------------------- logical connections

int SolvableObject::MGetConnectionInfo(int index, int* count, Viewable** connection, Viewable** owner,
                                       Viewable* excluded) {
  std::vector<Viewable*> candidates = GetAllDeathPosteeViewables();
  for (const AttachedOper& entry : attached_opers_.Entries()) candidates.push_back(entry.object);

  auto logical_kind = [](Viewable* object) {
    return object->IsA(type_names::kLogicalOp) || object->OwnerViewable(type_names::kLogicalOp) != nullptr ||
           object->IsA(type_names::kSequenceEvent) || object->IsA(type_names::kEventLogic) ||
           object->IsA(type_names::kProcessDataTable);
  };
  const bool this_is_cell = IsA(type_names::kSpreadSheetCell);
  std::vector<Viewable*> included;
  for (Viewable* candidate : candidates) {
    if (candidate == nullptr) continue;
    if (!connection_listing_) {
      if (!logical_kind(candidate) || candidate == excluded) continue;
      if (this_is_cell && candidate->IsA(type_names::kSpreadSheetCell) &&
          candidate->OwnerViewable() == OwnerViewable()) {
        continue;
      }
    }
    if (std::find(included.begin(), included.end(), candidate) == included.end())
      included.push_back(candidate);
  }
  const int n = static_cast<int>(included.size());
  if (count != nullptr) *count = n;
  if (index >= 0 && index < n) {
    if (connection != nullptr) *connection = included[static_cast<std::size_t>(index)];
    if (owner != nullptr) *owner = this;
    return 0;
  }
  if (connection != nullptr) *connection = nullptr;
  if (owner != nullptr) *owner = nullptr;
  return n;
}

// ---------------------------------------------------------------- dump

std::vector<SolvableObject*>* SolvableObject::collected_sub_objects_ = nullptr;

void SolvableObject::CollectSubObjectFunct(SolvableObject& object) {
  if (collected_sub_objects_ != nullptr) collected_sub_objects_->push_back(&object);
}

bool SolvableObject::DumpAttachedOpers(TextFile& file) {
  file.PutText("\tSO::DumpAttachedOpers for Object \"" + GetName().str() + "\"\n", false);
  file.PutText("\t    Public Attachments ( via AttachedOper )\n", false);
  for (const AttachedOper& entry : attached_opers_.Entries()) {
    if (entry.object == nullptr) continue;
    file.PutText("\t    " + entry.object->GetName().str() + "\n", false);
  }
  file.PutText("\n\t    Private Attachments ( via ApplyToObjects )\n", false);
  std::vector<SolvableObject*> sub_objects;
  std::vector<SolvableObject*>* saved = collected_sub_objects_;
  collected_sub_objects_ = &sub_objects;
  ApplyToObjects(&SolvableObject::CollectSubObjectFunct);
  collected_sub_objects_ = saved;
  for (SolvableObject* object : sub_objects) file.PutText("\t    " + object->GetName().str() + "\n", false);
  file.PutText("\n", false);
  return true;
}

bool SolvableObject::DumpAttachedOper(TextFile& file, const SolvableObject* attached) {
  if (attached == nullptr) return false;
  return file.PutText("\t\tAttached to SO:: -> " + attached->GetName().str() + "\n", false);
}

}  // namespace vexor
