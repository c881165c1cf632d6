#pragma once

// SolverVariable: the interface through which framework code (user variables, variable lists) reaches any
// solver-side variable without knowing its class.

namespace vexor {

class BinaryFile;
class ProcessVariable;

class SolverVariable {
 public:
  SolverVariable() = default;
  SolverVariable(const SolverVariable&) = default;
  SolverVariable& operator=(const SolverVariable&) = default;
  virtual ~SolverVariable() = default;

  virtual double GetValue() = 0;
  virtual bool CanSpecify() const = 0;
  virtual void SpecifyValue(double value) = 0;
  virtual bool CanCalculate() const = 0;
  virtual void CalculateValue(double value) = 0;
  virtual bool IsInconsistent() const = 0;
  virtual int GetModifyState() const = 0;
  virtual void SetModifyState(int state) = 0;
  // Stores and recalls the variable's own record (no context).
  virtual bool StoreSolverVariable(BinaryFile& file) = 0;
  virtual bool RecallSolverVariable(BinaryFile& file) = 0;
  virtual bool IsStubSolverVariable() const { return false; }
  // The process variable behind this interface, or null.
  virtual ProcessVariable* AsProcessVariable() { return nullptr; }

 private:
  void* framework_data_ = nullptr;  // the framework's own field
};

}  // namespace vexor
