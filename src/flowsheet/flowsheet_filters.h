#pragma once

// The three kinds of filter a flowsheet owns, through which views and scripts browse its objects by group:
// document filters (one per kind of object), variable filters (one per kind of variable, holding objects
// picked for it) and status filters (one per status level, holding the objects at that level).

#include <string_view>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {

class FlowSheet;
class FlowSheetObject;


class DocumentFilter : public Viewable {
 public:
  static const ObjectTypeInfo& Type();
  DocumentFilter(FlowSheet* flowsheet, const ObjectTypeInfo* type);
  explicit DocumentFilter(ObjectInstanceInfo& info);

  const ObjectTypeInfo* FilterType() const { return filter_type_; }
  void SetFilterType(const ObjectTypeInfo* type) { filter_type_ = type; }
  // The objects of the filter's type in the flowsheet and its sub-flowsheets.
  std::vector<FlowSheetObject*> Objects() const;

  // ":ObjectStatus.400": the status resource of the highest level among the objects ("statusOK" for none).
  double Value(const VarDescription& desc) override;
  // "FlowSheetObject.489.i" (and 700, 701, 710, 720): the i-th object, then the rest of the moniker.
  Viewable* AttachedObject(const VarDescription& desc) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  Text AttachedName(const Viewable* object) override;

 private:
  FlowSheet* flowsheet_;
  const ObjectTypeInfo* filter_type_ = nullptr;
};

class VariableFilter : public Viewable {
 public:
  static const ObjectTypeInfo& Type();
  VariableFilter(FlowSheet* flowsheet, int kind);
  explicit VariableFilter(ObjectInstanceInfo& info);

  int Kind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  void Add(FlowSheetObject* object);
  const std::vector<FlowSheetObject*>& Entries() const { return entries_; }
  void DisconnectDeadObject(Viewable* dead) override;

  // "FlowSheetObject.700.i" and ".701.i": the i-th entry, then the rest of the moniker.
  Viewable* AttachedObject(const VarDescription& desc) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;

 private:
  FlowSheet* flowsheet_;
  int kind_;
  std::vector<FlowSheetObject*> entries_;
};

class StatusFilter : public Viewable {
 public:
  static const ObjectTypeInfo& Type();
  StatusFilter(FlowSheet* flowsheet, int level);

  int Level() const { return level_; }
  void Clear();
  void Add(FlowSheetObject* object);
  const std::vector<FlowSheetObject*>& Entries() const { return entries_; }
  void DisconnectDeadObject(Viewable* dead) override;

  // ":ObjectStatus.401": the status resource of the level.
  double Value(const VarDescription& desc) override;
  // "FlowSheetObject.487.i": the i-th entry, then the rest of the moniker.
  Viewable* AttachedObject(const VarDescription& desc) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;
  Text AttachedName(const Viewable* object) override;

 private:
  FlowSheet* flowsheet_;
  int level_;
  std::vector<FlowSheetObject*> entries_;
};

// The kinds of the document filters, the names of the variable filters and of the status filters, in the
// order a new flowsheet creates them.
const std::vector<const char*>& DocumentFilterTypeNames();
const std::vector<const char*>& VariableFilterNames();
const std::vector<const char*>& StatusFilterNames();

}  // namespace vexor
