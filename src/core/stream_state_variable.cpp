#include "core/stream_state_variable.h"

#include "core/core_type_names.h"
#include "core/solvable_object.h"

namespace vexor {

VEXOR_DEFINE_BLOCK_ALLOCATOR(StreamStateVariable, 500)

namespace {

StreamStateVariable::FluidMarkHook& Hook() {
  static StreamStateVariable::FluidMarkHook hook = nullptr;
  return hook;
}

}  // namespace

void StreamStateVariable::SetFluidMarkHook(FluidMarkHook hook) { Hook() = hook; }

StreamStateVariable::FluidMarkHook StreamStateVariable::GetFluidMarkHook() { return Hook(); }

void StreamStateVariable::ValueChanged() {
  if (owner_ == nullptr) return;
  const ObjectTypeInfo* type = owner_->GetObjectTypeInfo();
  const bool exactly_material = type != nullptr && type->IsExactly(type_names::kMaterialStream);
  const bool energy = owner_->IsA(type_names::kEnergyStream);
  if (exactly_material || !energy) {
    if (Hook() != nullptr) Hook()(owner_);
    return;
  }
  owner_->VariableChanged(this);
}

}  // namespace vexor
