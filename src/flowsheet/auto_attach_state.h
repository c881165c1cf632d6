#pragma once

// What automatic attachment keeps of the flowsheet's surroundings: the selection of the flowsheet's diagram
// (the engine draws no diagram; the host hands over what the user selected), the operation and stream
// chosen in the stream-selection question, and what it asks of template operations. Every pointer kept
// here is dropped when its object goes.

#include <vector>

#include "framework/viewable.h"

namespace vexor {

class FlowSheetObject;
class SolvableObject;

// The selected items of a flowsheet's diagram, in selection order. An item shows an object (its icon) or,
// as null, something that shows no object (a label, a connection line).
class PfdSelection : public Viewable {
 public:
  PfdSelection() = default;
  ~PfdSelection() override;

  const std::vector<Viewable*>& Items() const { return items_; }
  bool IsSelected(const Viewable* object) const;
  // Appends the item; an object already selected keeps its place.
  void AddToSelected(Viewable* object);
  void ClearSelects();
  void DisconnectDeadObject(Viewable* dead) override;

 private:
  std::vector<Viewable*> items_;
};

// The chosen-operation pair of the stream-selection question: the operation asked about and the stream
// of it that the answer names (none until answered).
class ChosenUnitOpStream : public Viewable {
 public:
  ChosenUnitOpStream() = default;
  ~ChosenUnitOpStream() override;

  FlowSheetObject* Operation() const { return operation_; }
  SolvableObject* Stream() const { return stream_; }
  void Set(FlowSheetObject* operation, SolvableObject* stream);
  void Clear() { Set(nullptr, nullptr); }
  void DisconnectDeadObject(Viewable* dead) override;

 private:
  FlowSheetObject* operation_ = nullptr;
  SolvableObject* stream_ = nullptr;
};

// What automatic attachment asks of an operation that owns a sub-flowsheet (template and column
// operations implement it). An operation of a template type that does not implement it counts as one
// without template information.
class TemplateAttachHooks {
 public:
  virtual ~TemplateAttachHooks() = default;
  // Whether the operation has its template information.
  virtual bool HasTemplateInfo() const = 0;
  // Makes `stream` the external stream of the operation's boundary record `boundary`.
  virtual bool AttachExternalProcessStream(SolvableObject* stream, SolvableObject* boundary) = 0;
};

// What automatic attachment asks of a separator (`BasicSeparator` implements it): attaching its vapour
// product.
class SeparatorAttachHooks {
 public:
  virtual ~SeparatorAttachHooks() = default;
  // Takes `stream` as the vapour product in place of `replaced` (none: the first free vapour product).
  virtual bool AutoAttachVapProd(FlowSheetObject* stream, FlowSheetObject* replaced) = 0;
};

}  // namespace vexor
