#pragma once

// User variables: named variables that users (and importers) add to an object at run time, and the
// database of user-variable definitions kept per object type.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/text.h"

namespace vexor {

class SolverVariable;
class Viewable;
using VariableType = int;

// A user-variable definition.
struct UVInfo {
  Text name;
  Text tag;
  int kind = 0;  // the user-variable kind (0 = the usual kind of a type's definitions)
  VariableType var_type = -32767;
  int flags = 0;
  bool export_flag = false;
  Text macro;

  const Text& Macro() const { return macro; }
  void SetMacro(const Text& text) { macro = text; }
};

// One user variable of an object.
class UserVariable {
 public:
  explicit UserVariable(UVInfo info);
  ~UserVariable();
  UserVariable(const UserVariable&) = delete;
  UserVariable& operator=(const UserVariable&) = delete;

  const UVInfo& Info() const { return info_; }
  const Text& Name() const { return info_.name; }
  const Text& Tag() const { return info_.tag; }
  int Kind() const { return info_.kind; }
  VariableType VarType() const { return info_.var_type; }
  int Flags() const { return info_.flags; }

  double Value() const { return value_; }
  void SetValue(double value) { value_ = value; }
  const Text& TextValue() const { return text_; }
  void SetTextValue(const Text& text) { text_ = text; }

  // Solver variables the user variable holds (kept by reference; whoever creates them owns them and
  // removes them here before destroying them).
  int ContainedSolverVariableCount() const { return static_cast<int>(solver_variables_.size()); }
  SolverVariable* GetContainedSolverVariable(int i) const;
  void AddSolverVariable(SolverVariable* variable);
  bool RemoveSolverVariable(const SolverVariable* variable);

 private:
  UVInfo info_;
  double value_;
  Text text_;
  std::vector<SolverVariable*> solver_variables_;
};

using UVVar = UserVariable;

// The definitions of user variables per object type (keyed by type record name), and enumeration of the
// user variables an object holds.
class UserVarDatabase {
 public:
  // Adds a definition under `type_name` for `kind`; a definition of the same name (without regard to case)
  // and kind is replaced.
  void AddUVInfo(const Text& type_name, const UVInfo& info, int kind = 0);
  int GetUVICount(const Text& type_name, int kind = 0) const;
  const UVInfo* GetUVInfo(const Text& type_name, int kind, int index) const;
  // The definitions of a type (all kinds), or null when it has none.
  const std::vector<UVInfo>* FindUVInfoCollection(const Text& type_name) const;
  void Clear() { by_type_.clear(); }

  // The user variables an object holds: count, the i-th, and the solver variables held in it.
  static int GetUVICount(const Viewable& object);
  static UserVariable* GetUVVar(const Viewable& object, int index);
  static SolverVariable* GetContainedSolverVariable(const UserVariable& variable, int index);

  // The process-wide database.
  static UserVarDatabase& Global();

 private:
  std::unordered_map<std::string, std::vector<UVInfo>> by_type_;
};

}  // namespace vexor
