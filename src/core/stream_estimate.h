#pragma once

// Stream estimates: the guessed flow, temperature and enthalpy a material stream carries for solvers that
// need a starting point before the stream is solved. An estimate is either specified by the user and left
// alone, or refreshed from the solved stream. The stream reaches them as "StreamEstimate.500" (flow),
// ".501" (temperature) and ".502" (enthalpy); their value is the variable "ExtraData.501".

#include <cstdint>

#include "core/simulation_object.h"
#include "framework/empty.h"

namespace vexor {

class BinaryFile;

class BaseEstimate : public SimulationObject {
 public:
  static const ObjectTypeInfo& Type();

  BaseEstimate(Viewable* owner, const ObjectTypeInfo& type) : SimulationObject(owner, type) {}
  explicit BaseEstimate(ObjectInstanceInfo& info) : SimulationObject(info) {}

  virtual double GetEstimate() const { return value_; }
  // Stores the value; the estimate is specified only when `specified` is true and the value is not empty.
  virtual void SetEstimate(double value, bool specified);
  virtual void SetSpecified(bool specified) { specified_ = specified ? 1 : 0; }
  virtual bool IsSpecified() const { return specified_ != 0; }
  // Empties the estimate, unless it is specified and `keep_specified` is true.
  void Reset(bool keep_specified);

  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra) override;

  bool StoreClassData(BinaryFile& file) const;
  bool RecallClassData(BinaryFile& file);

 private:
  double value_ = kEmpty;
  std::uint8_t specified_ = 0;
};

class StreamEstimate : public BaseEstimate {
 public:
  static const ObjectTypeInfo& Type();

  // The quantities a stream answers for its estimates.
  enum class Quantity { kMolarFlow, kMassFlow, kLiquidVolumeFlow, kTemperature, kMolarEnthalpy };
  // How a stream answers a quantity (installed by the stream class); without one every quantity is empty.
  using StreamValueHook = double (*)(Viewable* stream, Quantity quantity);
  static void SetStreamValueHook(StreamValueHook hook);

  using BaseEstimate::BaseEstimate;
  // Refreshes the estimate from the solved stream; nothing for a null stream, or when
  // `only_when_not_specified` is true and the estimate is specified.
  virtual void UpdateFromStream(Viewable* stream, bool only_when_not_specified) {}

 protected:
  static double StreamValue(Viewable* stream, Quantity quantity);
};

class StreamFlowEstimate : public StreamEstimate {
 public:
  static const ObjectTypeInfo& Type();
  static constexpr int kMolarBasis = 3;
  static constexpr int kMassBasis = 4;
  static constexpr int kLiquidVolumeBasis = 5;

  StreamFlowEstimate(Viewable* owner, const ObjectTypeInfo& type = Type()) : StreamEstimate(owner, type) {}
  explicit StreamFlowEstimate(ObjectInstanceInfo& info) : StreamEstimate(info) {}

  int Basis() const { return basis_; }
  void UpdateFromStream(Viewable* stream, bool only_when_not_specified) override;
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  Text TextValue(const VarDescription& desc) override;
  VariableType GetEDVarType(const VarDescription& desc) override;

  bool StoreFlowData(BinaryFile& file) const;
  bool RecallFlowData(BinaryFile& file);

 private:
  int basis_ = kMolarBasis;
};

class StreamTempEstimate : public StreamEstimate {
 public:
  static const ObjectTypeInfo& Type();
  StreamTempEstimate(Viewable* owner, const ObjectTypeInfo& type = Type()) : StreamEstimate(owner, type) {}
  explicit StreamTempEstimate(ObjectInstanceInfo& info) : StreamEstimate(info) {}
  void UpdateFromStream(Viewable* stream, bool only_when_not_specified) override;
  VariableType GetEDVarType(const VarDescription& desc) override;
};

class StreamEnthEstimate : public StreamEstimate {
 public:
  static const ObjectTypeInfo& Type();
  StreamEnthEstimate(Viewable* owner, const ObjectTypeInfo& type = Type()) : StreamEstimate(owner, type) {}
  explicit StreamEnthEstimate(ObjectInstanceInfo& info) : StreamEstimate(info) {}
  void UpdateFromStream(Viewable* stream, bool only_when_not_specified) override;
  VariableType GetEDVarType(const VarDescription& desc) override;
};

}  // namespace vexor
