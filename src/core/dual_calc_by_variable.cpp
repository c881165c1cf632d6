#include "core/dual_calc_by_variable.h"

#include <fmt/format.h>

#include "core/solvable_object.h"
#include "framework/binary_file.h"
#include "framework/chunk_header.h"
#include "framework/object_manager.h"
#include "framework/trace.h"

namespace vexor {

VEXOR_DEFINE_BLOCK_ALLOCATOR(DualCalcByVariable, 500)
VEXOR_DEFINE_BLOCK_ALLOCATOR(DualCalcByStreamVariable, 500)

namespace {

int* recall_revision_report = nullptr;
bool old_stream_layout = false;

}  // namespace

template <class Base>
void DualChannelVariable<Base>::Init(SolvableObject* owner, std::uint8_t dynamic_only) {
  Base::Init(owner, dynamic_only);
  value2_ = kEmpty;
  status2_.specified = 1;
  status2_.known = 0;
  status2_.fresh = 0;
  status2_.initialised = 0;
  status2_.integrated = 0;
  status2_.ss_spec = 0;
  status2_.dynamic_only = dynamic_only & 3;
  calc_by2_ = nullptr;
}

template <class Base>
double DualChannelVariable<Base>::Value(std::uint8_t channel) const {
  if (channel != 0) return Base::VisibleValue(this->value_, this->status_, this->calc_by_);
  return Base::VisibleValue(value2_, status2_, calc_by2_);
}

template <class Base>
double DualChannelVariable<Base>::UnitValue(UnitSet unit_set) const {
  const double value = Value(1);
  if (IsEmpty(value)) return value;
  return calc_ounit(value, this->GetMyUnits(), unit_set);
}

template <class Base>
void DualChannelVariable<Base>::CalculateFlashValue(double value) {
  const VarDescription desc =
      this->var_type_ == kUnknownVariableType ? this->desc_ : VarDescription(this->var_type_);
  Calculate(desc, value, kEmpty, kToleranceClassDefault, 1);
}

template <class Base>
void DualChannelVariable<Base>::Calculate(const VarDescription& desc, double value, double tolerance,
                                          int check_type, std::uint8_t channel) {
  if (channel == 0) {
    Base::Calculate(desc, value, tolerance, check_type, 0);
    return;
  }
  this->CalculateChannel(desc, value, tolerance, check_type, SecondChannel(), true);
}

template <class Base>
void DualChannelVariable<Base>::ForcedErase() {
  this->calc_by_ = nullptr;
  calc_by2_ = nullptr;
}

template <class Base>
void DualChannelVariable<Base>::Erase(SolvableObject* erasing) {
  Base::Erase(erasing);
  this->EraseChannel(erasing, SecondChannel());
}

template <class Base>
void DualChannelVariable<Base>::ResetCalcStatus() {
  Base::ResetCalcStatus();
  if (status2_.specified == 0 && status2_.fresh != 0) status2_.fresh = 0;
}

template <class Base>
void DualChannelVariable<Base>::Reset(bool notify) {
  Base::Reset(notify);
  status2_.inconsistent = 0;
  status2_.initialised = 0;
  status2_.integrated = 0;
  status2_.ss_spec = 0;
  value2_ = kEmpty;
  status2_.SpecifiedOnly();
  calc_by2_ = nullptr;
  if (notify) {
    if (this->owner_ != nullptr) this->owner_->HasBeenModified(true, true);
    this->ValueChanged();
  }
}

template <class Base>
void DualChannelVariable<Base>::IntegrationVar() {
  Base::IntegrationVar();
  calc_by2_ = nullptr;
  status2_.specified = 0;
  status2_.initialised = 0;
  status2_.integrated = 1;
}

template <class Base>
void DualChannelVariable<Base>::ControlVar() {
  Base::ControlVar();
  calc_by2_ = nullptr;
  status2_.specified = 1;
  status2_.initialised = 0;
  status2_.integrated = 0;
}

template <class Base>
bool DualChannelVariable<Base>::Store(BinaryFile& file, Viewable* context) {
  ChunkHeader chunk;
  if (!chunk.Create(file, kDualStoreRevision)) return false;
  if (!Base::Store(file, context)) return false;
  if (!file.Write(value2_)) return false;
  if (!file.IsValuesOnly()) {
    if (!Base::WriteStatusBits(file, status2_)) return false;
    const SolvableObject* stored = this->InDynamicMode() ? nullptr : calc_by2_;
    if (!this->ManagerFor(context).StorePointerInternal(file, stored)) return false;
  }
  return chunk.Close();
}

template <class Base>
bool DualChannelVariable<Base>::Recall(BinaryFile& file, Viewable* context) {
  ChunkHeader chunk;
  // A chunk of revision 2 is the older stream format's plain variable (DualCalcByVariable only).
  if (!chunk.Open(file, 2)) return false;
  bool ok = true;
  if (RecallOldStreamLayout(file, chunk, context, ok)) return ok;
  if (chunk.Revision() > kDualStoreRevision) {
    return file.Fail(fmt::format("a dual variable record has revision {}, newer than {}", chunk.Revision(),
                                 kDualStoreRevision));
  }
  ok = Base::Recall(file, context) && file.Read(value2_);
  if (ok && !file.IsValuesOnly()) {
    ok = Base::ReadStatusBits(file, status2_) &&
         this->RecallCalcBy(file, this->ManagerFor(context), calc_by2_);
  }
  if (Base::RecalledCalcByIsRefused(calc_by2_, false)) {
    if (ReportSolverErrorsInProductBuild()) {
      TraceWarning("SOLVER ERR - Recalling DualCalcBy as a Flowsheet");
      TraceWarning(fmt::format("   - Description: {}", this->desc_.GetVarName().str()));
      TraceWarning(fmt::format("   - Owned By: {}", this->OwnerNameForTrace().str()));
      TraceWarning(fmt::format("   - Calc By: {}", calc_by2_->GetName().str()));
      TraceWarning(fmt::format("   - Value = {:f}", value2_));
    }
    if (this->owner_ != nullptr) SendViewableMessage(this->owner_, Text("HBM"));
    calc_by2_ = nullptr;
  }
  status2_.initialised = 0;
  if (ok) ok = chunk.Close();
  return ok;
}

template class DualChannelVariable<ProcessVariable>;
template class DualChannelVariable<StreamStateVariable>;

void DualCalcByVariable::SetRecallRevisionReport(int* revision) { recall_revision_report = revision; }
void DualCalcByVariable::SetOldStreamLayout(bool old_layout) { old_stream_layout = old_layout; }

bool DualCalcByVariable::RecallOldStreamLayout(BinaryFile& file, ChunkHeader& chunk, Viewable* context,
                                               bool& ok) {
  if (recall_revision_report != nullptr) *recall_revision_report = chunk.Revision();
  if (!old_stream_layout || chunk.Revision() != 2) return false;
  ProcessVariable plain;
  plain = *this;
  ProcessVariable::SetEmbeddedRecallChunk(&chunk);
  ok = plain.Recall(file, context);
  ProcessVariable::SetEmbeddedRecallChunk(nullptr);
  if (ok) {
    ProcessVariable::operator=(plain);
    ok = chunk.Close();
  }
  return true;
}

}  // namespace vexor
