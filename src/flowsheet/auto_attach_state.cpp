#include "flowsheet/auto_attach_state.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/solvable_object.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/object_type_info.h"

namespace vexor {

namespace {

// Records of the types automatic attachment tests objects against before their classes exist; a real
// record of the same name hides each of them.
const PlaceholderTypeRow kAutoAttachPlaceholders[] = {
    {"FeederBlockObject", "FeederBlock", "UnitOpObject"},
    {"LumperOpObject", "LumperOp", "LumperDelumperOpObject"},
    {"DelumperOpObject", "DelumperOp", "LumperDelumperOpObject"},
    {"StreamCutterOpObject", "StreamCutterOp", "UnitOpObject"},
    {"FBControlOpObject", "FBControlOp", "UnitOpObject"},
    {"FBControlMPCOpObject", "FBControlMPCOp", "UnitOpObject"},
    {"FBControlGENOpObject", "FBControlGENOp", "UnitOpObject"},
    {"ThreePhaseObject", "ColumnOp", "ColumnOpObject"},
};

const std::vector<std::unique_ptr<ObjectTypeInfo>> kPlaceholders =
    MakePlaceholderRecords(kAutoAttachPlaceholders);

}  // namespace

PfdSelection::~PfdSelection() { ClearSelects(); }

bool PfdSelection::IsSelected(const Viewable* object) const {
  return object != nullptr && std::find(items_.begin(), items_.end(), object) != items_.end();
}

void PfdSelection::AddToSelected(Viewable* object) {
  if (object != nullptr) {
    if (IsSelected(object) || object == this) return;
    object->AddDeathPostee(this);
  }
  items_.push_back(object);
}

void PfdSelection::ClearSelects() {
  for (Viewable* item : items_) {
    if (item != nullptr) item->RemoveDeathPostee(this);
  }
  items_.clear();
}

void PfdSelection::DisconnectDeadObject(Viewable* dead) {
  if (dead != nullptr) items_.erase(std::remove(items_.begin(), items_.end(), dead), items_.end());
}

ChosenUnitOpStream::~ChosenUnitOpStream() { Clear(); }

void ChosenUnitOpStream::Set(FlowSheetObject* operation, SolvableObject* stream) {
  FlowSheetObject* old_operation = operation_;
  SolvableObject* old_stream = stream_;
  operation_ = operation;
  stream_ = stream;
  for (Viewable* old_object : {static_cast<Viewable*>(old_operation), static_cast<Viewable*>(old_stream)}) {
    if (old_object != nullptr && old_object != operation_ && old_object != stream_)
      old_object->RemoveDeathPostee(this);
  }
  for (Viewable* new_object : {static_cast<Viewable*>(operation_), static_cast<Viewable*>(stream_)}) {
    if (new_object != nullptr) new_object->AddDeathPostee(this);  // a second registration is refused
  }
}

void ChosenUnitOpStream::DisconnectDeadObject(Viewable* dead) {
  if (dead == nullptr) return;
  if (dead == operation_) operation_ = nullptr;
  if (dead == stream_) stream_ = nullptr;
}

}  // namespace vexor
