#include "core/stream_estimate.h"

#include <cmath>

#include "core/core_type_names.h"
#include "framework/binary_file.h"
#include "framework/object_type_info.h"

namespace vexor {

namespace {

bool StoreBase(Viewable& object, BinaryFile& file) {
  return static_cast<BaseEstimate&>(object).StoreClassData(file);
}
bool RecallBase(Viewable& object, BinaryFile& file) {
  return static_cast<BaseEstimate&>(object).RecallClassData(file);
}
bool StoreFlow(Viewable& object, BinaryFile& file) {
  return static_cast<StreamFlowEstimate&>(object).StoreFlowData(file);
}
bool RecallFlow(Viewable& object, BinaryFile& file) {
  return static_cast<StreamFlowEstimate&>(object).RecallFlowData(file);
}

const ObjectTypeInfo kBaseEstimateType({.name = "BaseEstimateObject",
                                        .class_name = "BaseEstimate",
                                        .parent = type_names::kSimulationObject,
                                        .revision = 1,
                                        .type_code = 0x600,
                                        .store = &StoreBase,
                                        .recall = &RecallBase});
const ObjectTypeInfo kStreamEstimateType({.name = "StreamEstimateObject",
                                          .class_name = "StreamEstimate",
                                          .parent = "BaseEstimateObject",
                                          .revision = 1,
                                          .type_code = 0x604});
const ObjectTypeInfo kStreamFlowEstimateType({.name = "StreamFlowEstimateObject",
                                              .class_name = "StreamFlowEstimate",
                                              .parent = "StreamEstimateObject",
                                              .revision = 1,
                                              .type_code = 0x605,
                                              .create_for_recall = &CreateForRecall<StreamFlowEstimate>,
                                              .store = &StoreFlow,
                                              .recall = &RecallFlow});
const ObjectTypeInfo kStreamTempEstimateType({.name = "StreamTempEstimateObject",
                                              .class_name = "StreamTempEstimate",
                                              .parent = "StreamEstimateObject",
                                              .revision = 1,
                                              .type_code = 0x606,
                                              .create_for_recall = &CreateForRecall<StreamTempEstimate>});
const ObjectTypeInfo kStreamEnthEstimateType({.name = "StreamEnthEstimateObject",
                                              .class_name = "StreamEnthEstimate",
                                              .parent = "StreamEstimateObject",
                                              .revision = 1,
                                              .type_code = 0x607,
                                              .create_for_recall = &CreateForRecall<StreamEnthEstimate>});

StreamEstimate::StreamValueHook stream_value_hook = nullptr;

bool Names(const VarDescription& desc, std::string_view name, int number) {
  return !desc.HasObjectPart() && desc.VariableIs(name) && desc.Number() == number;
}

}  // namespace

const ObjectTypeInfo& BaseEstimate::Type() { return kBaseEstimateType; }
const ObjectTypeInfo& StreamEstimate::Type() { return kStreamEstimateType; }
const ObjectTypeInfo& StreamFlowEstimate::Type() { return kStreamFlowEstimateType; }
const ObjectTypeInfo& StreamTempEstimate::Type() { return kStreamTempEstimateType; }
const ObjectTypeInfo& StreamEnthEstimate::Type() { return kStreamEnthEstimateType; }

// ---------------------------------------------------------------- BaseEstimate

void BaseEstimate::SetEstimate(double value, bool specified) {
  value_ = value;
  specified_ = specified && !IsEmpty(value) ? 1 : 0;
}

void BaseEstimate::Reset(bool keep_specified) {
  if (keep_specified && IsSpecified()) return;
  specified_ = 0;
  value_ = kEmpty;
}

double BaseEstimate::Value(const VarDescription& desc) {
  if (Names(desc, "ExtraData", 501)) return GetEstimate();
  return SimulationObject::Value(desc);
}

void BaseEstimate::Specify(const VarDescription& desc, double value) {
  if (Names(desc, "ExtraData", 501)) {
    SetEstimate(value, true);
    return;
  }
  SimulationObject::Specify(desc, value);
}

void BaseEstimate::VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) {
  if (Names(desc, "ExtraData", 501)) {
    if (!IsEmpty(GetEstimate())) {
      state = IsSpecified() ? kModifySpecifiedStored : kModifyEstimate;
      extra = 0;
    }
    return;
  }
  SimulationObject::VariableStatus(desc, state, extra);
}

bool BaseEstimate::StoreClassData(BinaryFile& file) const {
  return file.Write(value_) && file.Write(specified_);
}

bool BaseEstimate::RecallClassData(BinaryFile& file) {
  double value = kEmpty;
  std::uint8_t specified = 0;
  if (!file.Read(value) || !file.Read(specified)) return false;
  value_ = value;
  specified_ = specified != 0 ? 1 : 0;
  return true;
}

// ---------------------------------------------------------------- StreamEstimate

void StreamEstimate::SetStreamValueHook(StreamValueHook hook) { stream_value_hook = hook; }

double StreamEstimate::StreamValue(Viewable* stream, Quantity quantity) {
  return stream_value_hook != nullptr ? stream_value_hook(stream, quantity) : kEmpty;
}

// ---------------------------------------------------------------- StreamFlowEstimate

void StreamFlowEstimate::UpdateFromStream(Viewable* stream, bool only_when_not_specified) {
  if (stream == nullptr || (only_when_not_specified && IsSpecified())) return;
  Quantity quantity;
  switch (basis_) {
    case kMolarBasis:
      quantity = Quantity::kMolarFlow;
      break;
    case kMassBasis:
      quantity = Quantity::kMassFlow;
      break;
    case kLiquidVolumeBasis:
      quantity = Quantity::kLiquidVolumeFlow;
      break;
    default:
      return;
  }
  const double value = StreamValue(stream, quantity);
  if (!IsEmpty(value)) SetEstimate(value, IsSpecified());
}

double StreamFlowEstimate::Value(const VarDescription& desc) {
  if (Names(desc, "ExtraData", 500)) return basis_;
  return StreamEstimate::Value(desc);
}

void StreamFlowEstimate::Specify(const VarDescription& desc, double value) {
  if (Names(desc, "ExtraData", 500)) {
    // A value that is no number or does not fit an integer leaves the basis as it is.
    if (std::isfinite(value) && std::fabs(value) < 2147483647.0) basis_ = static_cast<int>(value);
    return;
  }
  StreamEstimate::Specify(desc, value);
}

Text StreamFlowEstimate::TextValue(const VarDescription& desc) {
  if (!desc.HasObjectPart() && desc.VariableIs("MwvEstFlowUnit")) {
    switch (basis_) {
      case kMolarBasis:
        return Text("MolarFlow");
      case kMassBasis:
        return Text("MassFlow");
      case kLiquidVolumeBasis:
        return Text("LiqVolFlow");
      default:
        return Text();
    }
  }
  return StreamEstimate::TextValue(desc);
}

VariableType StreamFlowEstimate::GetEDVarType(const VarDescription& desc) {
  if (Names(desc, "ExtraData", 500) || Names(desc, "ExtraData", 501)) return 3;
  return StreamEstimate::GetEDVarType(desc);
}

bool StreamFlowEstimate::StoreFlowData(BinaryFile& file) const {
  return file.Write(static_cast<std::int32_t>(basis_));
}

bool StreamFlowEstimate::RecallFlowData(BinaryFile& file) {
  std::int32_t basis = kMolarBasis;
  if (!file.Read(basis)) return false;
  basis_ = basis;
  return true;
}

// ---------------------------------------------------------------- temperature and enthalpy

void StreamTempEstimate::UpdateFromStream(Viewable* stream, bool only_when_not_specified) {
  if (stream == nullptr || (only_when_not_specified && IsSpecified())) return;
  const double value = StreamValue(stream, Quantity::kTemperature);
  if (!IsEmpty(value)) SetEstimate(value, false);
}

VariableType StreamTempEstimate::GetEDVarType(const VarDescription& desc) {
  if (Names(desc, "ExtraData", 501)) return 1;
  return StreamEstimate::GetEDVarType(desc);
}

void StreamEnthEstimate::UpdateFromStream(Viewable* stream, bool only_when_not_specified) {
  if (stream == nullptr || (only_when_not_specified && IsSpecified())) return;
  const double value = StreamValue(stream, Quantity::kMolarEnthalpy);
  if (!IsEmpty(value)) SetEstimate(value, false);
}

VariableType StreamEnthEstimate::GetEDVarType(const VarDescription& desc) {
  if (Names(desc, "ExtraData", 500) || Names(desc, "ExtraData", 501)) return 7;
  return StreamEstimate::GetEDVarType(desc);
}

}  // namespace vexor
