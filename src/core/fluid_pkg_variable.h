#pragma once

// FluidPkgVariable: the process variable that carries a fluid-package owner's package through the
// calculated-by protocol. Its numeric value stays empty; the package itself is held by the owner and is not
// stored in this record.

#include "core/process_variable.h"

namespace vexor {

class FluidPkgOwner;

class FluidPkgVariable : public ProcessVariable {
 public:
  VEXOR_DECLARE_BLOCK_ALLOCATOR(FluidPkgVariable)
  static constexpr int kStoreRevision = 1;  // relative to TRUNKBase

  FluidPkgVariable() { status_.specified = 1; }

  using ProcessVariable::Calculate;
  using ProcessVariable::Init;
  using ProcessVariable::InitParent;

  void SetFluidPkgOwner(FluidPkgOwner* owner) { fp_owner_ = owner; }
  FluidPkgOwner* GetFluidPkgOwner() const { return fp_owner_; }

  // Initialisation goes through the owner; the numeric operations do nothing.
  void Init(SolvableObject* /*owner*/, std::uint8_t /*dynamic_only*/) override {}
  void InitParent(SolvableObject* /*owner*/, std::uint8_t /*dynamic_only*/) override {}
  void Specify(double /*value*/, bool /*force*/ = false) override {}
  void SpecifyDefault(double /*value*/) override {}
  void Calculate(double /*value*/, double /*tolerance*/ = kEmpty,
                 int /*check_type*/ = kToleranceClassDefault) override {}
  void DynCalc(double /*value*/) override {}
  void Initialize(double /*value*/) override {}
  void InitCalc(double /*value*/) override {}
  void Erase(SolvableObject* /*erasing*/) override {}

  // A chunk on TRUNKBase around the base record.
  bool Store(BinaryFile& file, Viewable* context) override;
  bool Recall(BinaryFile& file, Viewable* context) override;

  // The check run after a template case is recalled; true.
  bool TemplateDefaultCheck() { return true; }

 private:
  FluidPkgOwner* fp_owner_ = nullptr;
};

}  // namespace vexor
