#pragma once

// StreamStateVariable: the state variables of a stream. The same fields as ProcessVariable, its own block
// allocator, and a different change notice: for a stream that is a material stream (or anything but an
// energy stream) a change marks the stream's fluid out of date instead of telling the owner
// VariableChanged.

#include "core/process_variable.h"

namespace vexor {

class StreamStateVariable : public ProcessVariable {
 public:
  VEXOR_DECLARE_BLOCK_ALLOCATOR(StreamStateVariable)

  // How a stream's fluid is marked out of date. The stream class installs it; without one nothing is
  // marked.
  using FluidMarkHook = void (*)(SolvableObject* stream);
  static void SetFluidMarkHook(FluidMarkHook hook);
  static FluidMarkHook GetFluidMarkHook();

  StreamStateVariable() = default;
  StreamStateVariable(const StreamStateVariable&) = default;
  StreamStateVariable& operator=(const StreamStateVariable&) = default;

  void ValueChanged() override;
};

}  // namespace vexor
