#include "framework/user_variables.h"

#include <algorithm>

#include "framework/empty.h"
#include "framework/name_compare.h"
#include "framework/viewable.h"

namespace vexor {

UserVariable::UserVariable(UVInfo info) : info_(std::move(info)), value_(kEmpty) {}

UserVariable::~UserVariable() = default;

SolverVariable* UserVariable::GetContainedSolverVariable(int i) const {
  if (i < 0 || i >= ContainedSolverVariableCount()) return nullptr;
  return solver_variables_[static_cast<std::size_t>(i)];
}

void UserVariable::AddSolverVariable(SolverVariable* variable) {
  if (variable != nullptr &&
      std::find(solver_variables_.begin(), solver_variables_.end(), variable) == solver_variables_.end()) {
    solver_variables_.push_back(variable);
  }
}

bool UserVariable::RemoveSolverVariable(const SolverVariable* variable) {
  return std::erase(solver_variables_, variable) > 0;
}

void UserVarDatabase::AddUVInfo(const Text& type_name, const UVInfo& info, int kind) {
  auto& list = by_type_[type_name.str()];
  UVInfo entry = info;
  entry.kind = kind;
  auto it = std::find_if(list.begin(), list.end(), [&](const UVInfo& u) {
    return u.kind == kind && SameNameNoCase(u.name.str(), info.name.str());
  });
  if (it != list.end()) {
    *it = std::move(entry);
  } else {
    list.push_back(std::move(entry));
  }
}

int UserVarDatabase::GetUVICount(const Text& type_name, int kind) const {
  auto it = by_type_.find(type_name.str());
  if (it == by_type_.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                        [kind](const UVInfo& u) { return u.kind == kind; }));
}

const UVInfo* UserVarDatabase::GetUVInfo(const Text& type_name, int kind, int index) const {
  auto it = by_type_.find(type_name.str());
  if (it == by_type_.end() || index < 0) return nullptr;
  int seen = 0;
  for (const UVInfo& u : it->second) {
    if (u.kind != kind) continue;
    if (seen++ == index) return &u;
  }
  return nullptr;
}

const std::vector<UVInfo>* UserVarDatabase::FindUVInfoCollection(const Text& type_name) const {
  auto it = by_type_.find(type_name.str());
  return it == by_type_.end() ? nullptr : &it->second;
}

int UserVarDatabase::GetUVICount(const Viewable& object) {
  return static_cast<int>(object.UserVariables().size());
}

UserVariable* UserVarDatabase::GetUVVar(const Viewable& object, int index) {
  const auto& vars = object.UserVariables();
  if (index < 0 || index >= static_cast<int>(vars.size())) return nullptr;
  return vars[static_cast<std::size_t>(index)].get();
}

SolverVariable* UserVarDatabase::GetContainedSolverVariable(const UserVariable& variable, int index) {
  return variable.GetContainedSolverVariable(index);
}

UserVarDatabase& UserVarDatabase::Global() {
  static UserVarDatabase database;
  return database;
}

}  // namespace vexor
