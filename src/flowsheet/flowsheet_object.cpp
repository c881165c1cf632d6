#include "flowsheet/flowsheet_object.h"

#include "core/core_type_names.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/name_compare.h"

namespace vexor {

namespace {

const ObjectTypeInfo kFlowSheetObjectType({.name = type_names::kFlowSheetObject,
                                           .class_name = "FlowSheetObject",
                                           .parent = type_names::kSolvableObject,
                                           .tag = "fsobject",
                                           .revision = 1});

constexpr int kPortProducers = 400;
constexpr int kPortConsumers = 401;
constexpr int kPortEither = 402;

bool IsFlowSheetPort(const MonikerPart& part) {
  return SameNameNoCase(part.Name().str(), "FlowSht") && (part.Offset(0) == 0 || part.Offset(0) == 600);
}

bool IsObjectPort(const MonikerPart& part) {
  const int number = part.Offset(0);
  return SameNameNoCase(part.Name().str(), "FlowSheetObject") &&
         (number == kPortProducers || number == kPortConsumers || number == kPortEither);
}

// The part that names the port: the first part of the object path, else the variable part.
const MonikerPart& PortPart(const VarDescription& desc) {
  return desc.HasObjectPart() ? desc.ObjectPath().front() : desc.VariablePart();
}

// The rest of a moniker behind its first object part, as a description of its own.
VarDescription RestAfterFirst(const VarDescription& desc) {
  const Text moniker = desc.GetMoniker();
  const std::string& s = moniker.str();
  std::size_t start = s.empty() ? 0 : (s[0] == ':' || s[0] == '/' ? 1 : 0);
  std::size_t colon = s.find(':', start);
  if (colon == std::string::npos) return VarDescription();
  return VarDescription(std::string_view(s).substr(colon));
}

}  // namespace

const ObjectTypeInfo& FlowSheetObject::Type() { return kFlowSheetObjectType; }

FlowSheetObject::FlowSheetObject(Viewable* owner, const ObjectTypeInfo& type) : SolvableObject(owner, type) {
  if (owner != nullptr) flowsheet_ = dynamic_cast<FlowSheet*>(owner);
  CalcLevel(kDefaultCalcLevel);
}

FlowSheetObject::FlowSheetObject(ObjectInstanceInfo& info) : SolvableObject(info) {
  if (info.owner != nullptr) flowsheet_ = dynamic_cast<FlowSheet*>(info.owner);
  CalcLevel(kDefaultCalcLevel);
}

FlowSheetObject::~FlowSheetObject() = default;

void FlowSheetObject::SetFlowSheet(FlowSheet* flowsheet) {
  flowsheet_ = flowsheet;
  SetOwnerViewable(flowsheet);
}

FlowSheetSolver* FlowSheetObject::Solver() const {
  if (flowsheet_ != nullptr && flowsheet_->GetSolver() != nullptr) return flowsheet_->GetSolver();
  return SolvableObject::Solver();
}

Viewable* FlowSheetObject::PortObject(int number, int index, int* count) const {
  Viewable* result = nullptr;
  int hits = 0;
  int remaining = number == kPortEither ? 0 : index;
  bool stopped = false;
  auto* self = const_cast<FlowSheetObject*>(this);
  for (const AttachedOper& entry : GetAttachedOpers().Entries()) {
    auto* other = dynamic_cast<FlowSheetObject*>(entry.object);
    if (other == nullptr || other == this) continue;
    bool hit = false;
    if (number == kPortProducers) hit = other->IsProduct(self);
    if (number == kPortConsumers) hit = other->IsFeed(self);
    if (number == kPortEither) hit = other->IsProduct(self) || other->IsFeed(self);
    if (!hit) continue;
    ++hits;
    if (stopped) continue;
    result = other;
    if (remaining <= 0) {
      stopped = true;
      if (count == nullptr) break;
    } else {
      --remaining;
    }
  }
  if (count != nullptr) *count = hits;
  return result;
}

Viewable* FlowSheetObject::AttachedObject(const VarDescription& desc) {
  if (desc.IsEmpty()) return SolvableObject::AttachedObject(desc);
  const MonikerPart& part = PortPart(desc);
  Viewable* found = nullptr;
  bool handled = false;
  if (IsFlowSheetPort(part)) {
    found = flowsheet_;
    handled = true;
  } else if (IsObjectPort(part)) {
    const int index = part.NOffsets() > 1 && part.Offset(1) >= 0 ? part.Offset(1) : 0;
    found = PortObject(part.Offset(0), index);
    handled = true;
  }
  if (!handled) return SolvableObject::AttachedObject(desc);
  if (found == nullptr) return nullptr;
  // A further object part behind the port is resolved by the object found.
  // A further part behind the port that names an object is resolved by the object found.
  if (desc.HasObjectPart()) {
    const VarDescription rest = RestAfterFirst(desc);
    if (desc.ObjectPath().size() > 1 || (rest.HasVariablePart() && rest.VarDescType() == VarDescription::kKindObject)) {
      return found->AttachedObject(rest);
    }
  }
  return found;
}

Text FlowSheetObject::AttachedName(const Viewable* object) {
  if (object != nullptr && object == flowsheet_) return Text("FlowSht.0");
  return SolvableObject::AttachedName(object);
}

void FlowSheetObject::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (!desc.IsEmpty()) {
    const MonikerPart& part = PortPart(desc);
    if (IsObjectPort(part) && part.Offset(0) != kPortEither) {
      int count = 0;
      PortObject(part.Offset(0), 0, &count);
      dims.AddDim(count);
      return;
    }
  }
  SolvableObject::Dimensions(desc, dims);
}

void FlowSheetObject::VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) {
  if (!desc.IsEmpty() && !desc.HasObjectPart() && IsFlowSheetPort(desc.VariablePart()) &&
      desc.VariablePart().Offset(0) == 0) {
    state = kModifyCalculated;
    extra = 0;
    return;
  }
  SolvableObject::VariableStatus(desc, state, extra);
}

Viewable* FlowSheetObject::CastToClassType(std::string_view class_name) {
  if (SameNameNoCase(class_name, "FlowSheetObject")) return this;
  return SolvableObject::CastToClassType(class_name);
}

}  // namespace vexor
