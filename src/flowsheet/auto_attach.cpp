// Automatic attachment of a newly created operation to the flowsheet's preferred streams. The operations
// attach nothing themselves: they call the new operation's attachment hooks.

#include <initializer_list>
#include <vector>

#include "core/core_type_names.h"
#include "flowsheet/auto_attach_state.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/var_description.h"

namespace vexor {

bool FlowSheet::NamesStream(const SolvableObject* stream) const {
  return stream != nullptr &&
         (stream == preferred_feed_ || stream == preferred_product_ || stream == preferred_energy_ ||
          stream == last_preferred_feed_ || stream == last_preferred_product_);
}

void FlowSheet::SetStreamSlot(SolvableObject*& slot, SolvableObject* value) {
  SolvableObject* old = slot;
  slot = value;
  if (old != nullptr && old != value && !NamesStream(old)) old->RemoveDeathPostee(this);
  if (value != nullptr) value->AddDeathPostee(this);
}

bool FlowSheet::SetPreferredFeed(SolvableObject* stream) {
  if (stream != nullptr) SetStreamSlot(last_preferred_feed_, stream);
  SetStreamSlot(preferred_feed_, stream);
  return true;
}

bool FlowSheet::SetPreferredProduct(SolvableObject* stream) {
  if (stream != nullptr) SetStreamSlot(last_preferred_product_, stream);
  SetStreamSlot(preferred_product_, stream);
  return true;
}

bool FlowSheet::SetPreferredEnergy(SolvableObject* stream) {
  ac_mode_ = kNoAutoCreate;
  SetStreamSlot(preferred_energy_, stream);
  return true;
}

FlowSheetObject* FlowSheet::CreatePreferredFeed() {
  return CreateNewFlowObject(FindObjectType(type_names::kMaterialStream), Text());
}

FlowSheetObject* FlowSheet::CreatePreferredProduct() {
  return CreateNewFlowObject(FindObjectType(type_names::kMaterialStream), Text());
}

FlowSheetObject* FlowSheet::CreatePreferredEnergy() {
  return CreateNewFlowObject(FindObjectType(type_names::kEnergyStream), Text());
}

SolvableObject* FlowSheet::GetPreferredFeed() {
  SolvableObject* stream = preferred_feed_ != nullptr ? preferred_feed_ : CreatePreferredFeed();
  SetPreferredProduct(stream);
  SetPreferredFeed(nullptr);
  return stream;
}

SolvableObject* FlowSheet::GetPreferredProduct() {
  SolvableObject* stream = preferred_product_ != nullptr ? preferred_product_ : CreatePreferredProduct();
  SetPreferredFeed(stream);
  SetPreferredProduct(nullptr);
  return stream;
}

SolvableObject* FlowSheet::GetPreferredEnergy() {
  SolvableObject* stream = preferred_energy_ != nullptr ? preferred_energy_ : CreatePreferredEnergy();
  SetStreamSlot(preferred_energy_, nullptr);
  return stream;
}

namespace {

FlowSheetObject* AsFlowObject(SolvableObject* stream) { return dynamic_cast<FlowSheetObject*>(stream); }

}  // namespace

bool FlowSheet::AutoAttachDown() {
  auto_attach_allowed_ = preferred_product_ != nullptr || preferred_feed_ != nullptr;
  FlowSheetObject* op = last_created_;
  if (op == nullptr) return false;
  if (preferred_feed_ != nullptr) op->AutoAttachFeed(AsFlowObject(preferred_feed_), nullptr);
  if (cancel_auto_attach_) {
    cancel_auto_attach_ = false;
    return false;
  }
  op->AutoAttachProd1(AsFlowObject(GetPreferredProduct()), nullptr);
  op->AutoAttachProd2(nullptr, nullptr);
  op->AutoAttachEnergy(nullptr, nullptr);
  op->AutoAttachFinal();
  SelectPreferredStream();
  return true;
}

bool FlowSheet::AutoAttachUp() {
  auto_attach_allowed_ = preferred_product_ != nullptr || preferred_feed_ != nullptr;
  FlowSheetObject* op = last_created_;
  if (op == nullptr) return false;
  if (preferred_product_ != nullptr) op->AutoAttachProd1(AsFlowObject(preferred_product_), nullptr);
  if (cancel_auto_attach_) {
    cancel_auto_attach_ = false;
    return false;
  }
  op->AutoAttachProd2(nullptr, nullptr);
  op->AutoAttachFeed(AsFlowObject(GetPreferredFeed()), nullptr);
  op->AutoAttachEnergy(nullptr, nullptr);
  op->AutoAttachFinal();
  SelectPreferredStream();
  return true;
}

bool FlowSheet::QualifiesForAutoAttach(const FlowSheetObject* op) {
  return op != nullptr && (op->MaterialTransferObject() || op->IsA("BalanceOpObject") ||
                           op->IsA("RecycleObject") || op->IsA("StreamCutterOpObject"));
}

namespace {

// An entry of a stream's attach list as automatic attachment sees it: a boundary-stream record of a
// sub-flowsheet stands for the flowsheet object that owns it.
struct AttachedEntry {
  SolvableObject* entry = nullptr;
  FlowSheetObject* object = nullptr;
  bool via_boundary_record = false;
};

FlowSheetObject* StandIn(SolvableObject* entry, bool* via_record) {
  if (entry == nullptr) return nullptr;
  const bool record = entry->IsA(type_names::kBoundaryStreamInfo);
  if (via_record != nullptr) *via_record = record;
  if (record) return dynamic_cast<FlowSheetObject*>(entry->OwnerViewable(&FlowSheetObject::Type()));
  return dynamic_cast<FlowSheetObject*>(entry);
}

// The entries attached to `stream`, in attach-list order (a copy: the hooks change the list).
std::vector<AttachedEntry> AttachedEntries(SolvableObject* stream) {
  std::vector<AttachedEntry> entries;
  for (const AttachedOper& attached : stream->GetAttachedOpers().Entries()) {
    AttachedEntry entry;
    entry.entry = attached.object;
    entry.object = StandIn(attached.object, &entry.via_boundary_record);
    if (entry.object != nullptr && entry.object != stream) entries.push_back(entry);
  }
  return entries;
}

// The first operation for which `stream` is a product (above) or a feed (below).
FlowSheetObject* OperationAbove(SolvableObject* stream) {
  for (const AttachedEntry& entry : AttachedEntries(stream)) {
    if (entry.object->IsProduct(stream)) return entry.object;
  }
  return nullptr;
}

FlowSheetObject* OperationBelow(SolvableObject* stream) {
  for (const AttachedEntry& entry : AttachedEntries(stream)) {
    if (entry.object->IsFeed(stream)) return entry.object;
  }
  return nullptr;
}

// An end of a stream is free when no operation is there, or only a dynamic feeder block.
bool EndIsFree(const FlowSheetObject* op) { return op == nullptr || op->IsA("FeederBlockObject"); }

// The operation's feeds and products, material and energy together.
struct PortCounts {
  std::size_t feeds = 0;
  std::size_t products = 0;
};

PortCounts CountPorts(FlowSheetObject* op) {
  op->RebuildAttachLists();
  return {op->GetListOfMaterialFeeds().size() + op->GetListOfEnergyFeeds().size(),
          op->GetListOfMaterialProducts().size() + op->GetListOfEnergyProducts().size()};
}

// The button set of a question answered yes, no or cancel.
constexpr int kResponseYesNoCancel = 3;

bool IsControllerType(const ObjectTypeInfo* type) {
  return type->IsA("FBControlOpObject") || type->IsA("FBControlMPCOpObject") ||
         type->IsA("FBControlGENOpObject");
}

}  // namespace

void FlowSheet::GetDSOper() {
  SolvableObject* feed = preferred_feed_;
  if (feed == nullptr || !QualifiesForAutoAttach(last_created_)) return;
  for (const AttachedEntry& entry : AttachedEntries(feed)) {
    if (entry.object->IsFeed(feed))
      entry.object->AutoAttachFeed(AsFlowObject(preferred_product_), AsFlowObject(feed));
  }
}

void FlowSheet::GetUpOper() {
  SolvableObject* product = preferred_product_;
  if (product == nullptr || !QualifiesForAutoAttach(last_created_)) return;
  bool external_attached = false;
  for (const AttachedEntry& entry : AttachedEntries(product)) {
    FlowSheetObject* object = entry.object;
    if (!object->IsProduct(product)) continue;
    if (insert_through_template_ && entry.via_boundary_record &&
        (object->IsA("TemplateOpObject") || object->IsA("ColumnOpObject"))) {
      // Only the first boundary record of a template takes the new stream.
      if (!external_attached) {
        if (auto* hooks = dynamic_cast<TemplateAttachHooks*>(object))
          hooks->AttachExternalProcessStream(preferred_feed_, entry.entry);
        external_attached = true;
      }
      continue;
    }
    object->AutoAttachProd1(AsFlowObject(preferred_feed_), AsFlowObject(product));
  }
}

bool FlowSheet::InsertDownstream() {
  FlowSheetObject* op = last_created_;
  SolvableObject* feed = preferred_feed_;
  if (op == nullptr || feed == nullptr) return false;
  // The new stream does not replace the operation as the last object created.
  SolvableObject* product = CreatePreferredProduct();
  last_created_ = op;
  if (product == nullptr) return false;
  SetPreferredProduct(product);
  GetDSOper();
  SetPreferredFeed(feed);
  SetPreferredProduct(product);
  const bool attached = AutoAttachDown();
  pfd_fix_pending_ = true;
  return attached;
}

bool FlowSheet::InsertUpstream() {
  FlowSheetObject* op = last_created_;
  SolvableObject* product = preferred_product_;
  if (op == nullptr || product == nullptr) return false;
  SolvableObject* feed = CreatePreferredFeed();
  last_created_ = op;
  if (feed == nullptr) return false;
  SetPreferredFeed(feed);
  GetUpOper();
  SetPreferredFeed(feed);
  SetPreferredProduct(product);
  const bool attached = AutoAttachUp();
  pfd_fix_pending_ = true;
  return attached;
}

// ---------------------------------------------------------------- the diagram's selection

PfdSelection& FlowSheet::CreatePfdSelection() {
  if (!pfd_selection_) pfd_selection_ = std::make_unique<PfdSelection>();
  return *pfd_selection_;
}

void FlowSheet::SelectPreferredStream() {
  SolvableObject* stream = preferred_feed_ != nullptr ? preferred_feed_ : preferred_product_;
  if (stream == nullptr || !pfd_selection_) return;
  // Every member of the flowsheet has its icon on the diagram.
  auto* object = dynamic_cast<FlowSheetObject*>(stream);
  if (object == nullptr || !IsMember(object) || pfd_selection_->IsSelected(object)) return;
  pfd_selection_->ClearSelects();
  pfd_selection_->AddToSelected(object);
}

// ---------------------------------------------------------------- the command "DoAutoConnect"

bool FlowSheet::DoAutoConnect() {
  static const Text kCommand("DoAutoConnect");
  if (ac_mode_ == kNoAutoCreate) return true;
  ac_mode_ = kAttachDownstream;
  FlowSheetObject* object = last_created_;
  if (object != nullptr && object->IsA(type_names::kMaterialStream)) object->Message("SetPreferredStream");
  if (object == nullptr || !object->IsA("UnitOpObject")) return SolvableObject::Message(kCommand);
  bool has_template_info = true;
  if (object->IsA(type_names::kTemplateBaseOp)) {
    const auto* hooks = dynamic_cast<const TemplateAttachHooks*>(object);
    has_template_info = hooks != nullptr && hooks->HasTemplateInfo();
  }
  if (!QualifiesForAutoAttach(object)) {
    object->AutoAttachFeed(nullptr, nullptr);
    object->AutoAttachProd1(nullptr, nullptr);
    object->AutoAttachProd2(nullptr, nullptr);
    return true;
  }
  if (!has_template_info) return false;
  selection_attached_ = false;
  question_asked_ = false;
  AutoAttachOtherSelectedStreams(object);
  if (selection_attached_) {
    pfd_fix_pending_ = true;
    return true;
  }
  if (!question_asked_) {
    SolvableObject* stream = preferred_feed_ != nullptr ? preferred_feed_ : preferred_product_;
    if (stream != nullptr && NotConnectToTmpOp(stream)) stream->Message("SetPreferredStream Ask");
  }
  if (cancel_auto_attach_) {
    cancel_auto_attach_ = false;
    return false;
  }
  if (object->IsA("ThreePhaseObject") && GetConfigData("UseWizards", 0) != 0) {
    object->Message("View");
    return true;
  }
  switch (ac_mode_) {
    case kAttachDownstream:
      return AutoAttachDown();
    case kAttachUpstream:
      return AutoAttachUp();
    case kInsertDownstream:
    case kInsertUpstream: {
      const bool attached = ac_mode_ == kInsertDownstream ? InsertDownstream() : InsertUpstream();
      SolvableObject::Message(kCommand);
      return attached;
    }
    default:
      return SolvableObject::Message(kCommand);
  }
}

// ---------------------------------------------------------------- streams selected on the diagram

void FlowSheet::AutoAttachOtherSelectedStreams(FlowSheetObject* op) {
  selection_attached_ = false;
  if (op == nullptr) return;
  // 1. The operation's multi-port monikers.
  const char* feed_moniker = nullptr;
  const char* product_moniker = nullptr;
  bool energy_accepted = false;
  bool exchanger = false;
  bool go_on = true;
  if (op->IsA("MixerOpObject")) {
    feed_moniker = ":Stream.501.%d";
    energy_accepted = true;
  } else if (op->IsA("TeeOpObject")) {
    product_moniker = ":MaterialStream.501.%d";
  } else if (op->IsA("BasicSepOpObject")) {
    feed_moniker = ":MaterialStream.502.%d";
  } else if (op->IsA("LngOpObject") || op->IsA(type_names::kHeatExOp)) {
    exchanger = true;
  } else if (op->IsA("LumperOpObject") || op->IsA("DelumperOpObject")) {
    feed_moniker = ":MaterialStream.501.%d";
  } else {
    go_on = QualifiesForAutoAttach(op);
  }
  // 2. Without a diagram nothing is selected and the preferred streams stay as they are.
  if (!pfd_selection_) return;
  const std::vector<Viewable*> selection = pfd_selection_->Items();
  if (selection.empty()) {
    SetPreferredFeed(nullptr);
    SetPreferredProduct(nullptr);
  }
  // 3.
  if (!go_on) return;

  // 4. The selected objects, in selection order.
  int selected_ops = 0;
  FlowSheetObject* selected_op = nullptr;
  bool feed_selected = false;
  bool product_selected = false;
  bool feed_attached = false;
  bool product_attached = false;
  FlowSheetObject* candidate_feed = nullptr;
  FlowSheetObject* candidate_product = nullptr;
  int candidate_feeds = 0;
  int candidate_products = 0;
  for (Viewable* item : selection) {
    // An item whose object went while the hooks ran has left the selection.
    if (item == nullptr || !pfd_selection_->IsSelected(item)) continue;
    auto* object = dynamic_cast<FlowSheetObject*>(item);
    // The operation being attached is not one of its own neighbours.
    if (object == nullptr || object == op) continue;
    const bool stream = object->IsA(type_names::kStream);
    if (!stream) {
      if (object->MaterialTransferObject()) {
        ++selected_ops;
        selected_op = object;
      }
      continue;
    }
    if (object->IsA(type_names::kEnergyStream) && !energy_accepted) continue;
    const bool is_preferred_feed = object == preferred_feed_;
    const bool is_preferred_product = object == preferred_product_;
    feed_selected = feed_selected || is_preferred_feed;
    product_selected = product_selected || is_preferred_product;
    if (exchanger) continue;
    const bool down_free = EndIsFree(OperationBelow(object));
    const bool up_free = EndIsFree(OperationAbove(object));
    const PortCounts counts = CountPorts(op);
    bool attached = false;
    if (down_free) {
      if (feed_moniker != nullptr) {
        const VarDescription desc(FormattedText(feed_moniker, static_cast<int>(counts.feeds)).str());
        if (op->AttachObject(desc, object)) {
          ac_mode_ = kAttachDownstream;
          feed_attached = true;
          attached = true;
        }
      } else if (!up_free) {
        candidate_feed = object;
        ++candidate_feeds;
      }
    }
    if (up_free && !attached) {
      if (product_moniker != nullptr) {
        const VarDescription desc(FormattedText(product_moniker, static_cast<int>(counts.products)).str());
        if (op->AttachObject(desc, object)) {
          ac_mode_ = kAttachUpstream;
          product_attached = true;
          attached = true;
        }
      } else if (!down_free) {
        candidate_product = object;
        ++candidate_products;
      }
    }
    if (attached && is_preferred_feed) SetPreferredFeed(nullptr);
    if (attached && is_preferred_product) SetPreferredProduct(nullptr);
  }

  // 5.
  if (!feed_selected) SetPreferredFeed(nullptr);
  if (!product_selected) SetPreferredProduct(nullptr);
  if (feed_attached) SetPreferredFeed(nullptr);
  if (product_attached) SetPreferredProduct(nullptr);
  if (feed_attached && product_attached) {
    op->AutoAttachFinal();
    selection_attached_ = true;
    SelectPreferredStream();
  }
  const bool attached_from_selection = feed_attached || product_attached;

  // 6. One stream that can only come out of the operation.
  PortCounts counts = CountPorts(op);
  if (candidate_products == 1 && product_moniker == nullptr && counts.products == 0) {
    op->AutoAttachProd1(candidate_product, nullptr);
    counts = CountPorts(op);
    product_attached = true;
    if (feed_attached) {
      op->AutoAttachFinal();
      selection_attached_ = true;
      SetPreferredProduct(candidate_product);
      SelectPreferredStream();
    } else {
      ac_mode_ = kAttachUpstream;
      SetPreferredProduct(nullptr);
    }
  }
  // 7. One stream that can only go into the operation.
  if (candidate_feeds == 1 && feed_moniker == nullptr && counts.feeds == 0) {
    op->AutoAttachFeed(candidate_feed, nullptr);
    counts = CountPorts(op);
    feed_attached = true;
    if (product_attached) {
      op->AutoAttachFinal();
      selection_attached_ = true;
      SetPreferredProduct(candidate_feed);
      SelectPreferredStream();
    } else {
      ac_mode_ = kAttachDownstream;
      SetPreferredFeed(nullptr);
    }
  }
  // 8. Several candidates on one side while the other side is attached: a new stream takes that side.
  if (candidate_products > 1 && feed_attached && counts.products == 0) {
    SetPreferredFeed(nullptr);
    SetPreferredProduct(nullptr);
    op->AutoAttachProd1(AsFlowObject(GetPreferredProduct()), nullptr);
    op->AutoAttachFinal();
    selection_attached_ = true;
    SelectPreferredStream();
  } else if (candidate_feeds > 1 && product_attached && counts.feeds == 0) {
    SetPreferredFeed(nullptr);
    SetPreferredProduct(nullptr);
    op->AutoAttachFeed(AsFlowObject(GetPreferredFeed()), nullptr);
    op->AutoAttachFinal();
    selection_attached_ = true;
    SelectPreferredStream();
  }

  // 9. Selected operations.
  if (selected_ops > 1) {
    SetPreferredFeed(nullptr);
    SetPreferredProduct(nullptr);
    return;
  }
  if (selected_ops != 1 || attached_from_selection || feed_attached || product_attached) return;
  FlowSheetObject* x = selected_op;
  x->AutoAttachFinal();
  const PortCounts x_counts = CountPorts(x);
  bool answer = false;
  SolvableObject* chosen = nullptr;
  if (x_counts.feeds >= 2 || x_counts.products >= 2) {
    // An answer given beforehand for this operation stands; any other is dropped.
    if (chosen_unit_op_stream_.Operation() != x) chosen_unit_op_stream_.Set(x, nullptr);
    const int outcome = ViewBlocked("SelectUnitOpStream", insert_upstream_ ? 1 : 0);
    if (outcome == 0 || outcome == 1) insert_upstream_ = outcome == 1;
    answer = insert_upstream_;
    chosen = chosen_unit_op_stream_.Stream();
    if (chosen != nullptr && !x->IsAttachedFlowObj(chosen)) chosen = nullptr;
  } else {
    const int outcome = ViewBlocked("UpDownStreamOfUnitOp", insert_upstream_ ? 1 : 0);
    if (outcome == 0 || outcome == 1) insert_upstream_ = outcome == 1;
    answer = !insert_upstream_;
  }
  chosen_unit_op_stream_.Clear();
  question_asked_ = true;
  FlowSheetObject* keep_last = last_created_;
  if (answer) {
    // The new operation goes below one of X's products.
    SolvableObject* stream = chosen;
    if (stream == nullptr && !x->GetListOfMaterialProducts().empty())
      stream = x->GetListOfMaterialProducts().front();
    if (stream == nullptr) {
      stream = CreatePreferredProduct();
      last_created_ = keep_last;
      if (stream != nullptr) x->AutoAttachProd1(AsFlowObject(stream), nullptr);
    }
    if (stream != nullptr && !EndIsFree(OperationBelow(stream))) {
      SetPreferredProduct(stream);
      SetPreferredFeed(nullptr);
      ac_mode_ = kInsertUpstream;
    } else {
      // Nothing below the product yet: the new operation takes it as its feed.
      SetPreferredFeed(stream);
      SetPreferredProduct(nullptr);
      ac_mode_ = kAttachDownstream;
    }
  } else {
    // The new operation goes above one of X's feeds.
    SolvableObject* stream = chosen;
    if (stream == nullptr && !x->GetListOfMaterialFeeds().empty())
      stream = x->GetListOfMaterialFeeds().front();
    if (stream == nullptr) {
      stream = CreatePreferredFeed();
      last_created_ = keep_last;
      if (stream != nullptr) x->AutoAttachFeed(AsFlowObject(stream), nullptr);
    }
    if (stream != nullptr && !EndIsFree(OperationAbove(stream))) {
      SetPreferredFeed(stream);
      SetPreferredProduct(nullptr);
      ac_mode_ = kInsertDownstream;
    } else {
      // Nothing above the feed yet: the new operation takes it as its product.
      SetPreferredProduct(stream);
      SetPreferredFeed(nullptr);
      ac_mode_ = kAttachUpstream;
    }
  }
}

bool FlowSheet::AnswerStreamSelection(FlowSheetObject* op, SolvableObject* stream) {
  if (op == nullptr || (stream != nullptr && !op->IsAttachedFlowObj(stream))) return false;
  chosen_unit_op_stream_.Set(op, stream);
  return true;
}

FlowSheetObject* FlowSheet::ChosenUnitOp() const { return chosen_unit_op_stream_.Operation(); }
SolvableObject* FlowSheet::ChosenStream() const { return chosen_unit_op_stream_.Stream(); }

// ---------------------------------------------------------------- exchangers

void FlowSheet::AutoAttachWhichHXSide(Viewable* exchanger) {
  if (exchanger == nullptr || !auto_attach_allowed_) return;
  for (const char* moniker :
       {":MaterialStream.400.0", ":MaterialStream.401.0", ":MaterialStream.400.1", ":MaterialStream.401.1"}) {
    Viewable* attached = exchanger->AttachedObject(VarDescription(moniker));
    // A description the exchanger does not know names the exchanger itself.
    if (attached != nullptr && attached != exchanger) return;
  }
  SolvableObject* stream = preferred_feed_ != nullptr ? preferred_feed_ : preferred_product_;
  if (stream == nullptr) return;
  // Yes: the second (shell) side; no: the first (tube) side; cancel stops the automatic attachment.
  const int answer =
      ResponseMsg("AutoAttachSide", kResponseYesNoCancel, stream->GetName(), exchanger->GetName());
  if (answer == kAnswerCancel) {
    cancel_auto_attach_ = true;
    return;
  }
  const int side = answer > 0 ? answer : 0;
  if (exchanger->IsA(type_names::kHeatExOp)) {
    exchanger->Specify(VarDescription(":Boolean.580"), side == 0 ? 1.0 : 0.0);
  } else {
    exchanger->Specify(VarDescription(":Boolean.531"), static_cast<double>(side));
  }
}

// ---------------------------------------------------------------- valves inserted by operations

FlowSheetObject* FlowSheet::AutoInsertValve(bool vapour, const ObjectTypeInfo* type,
                                            SolvableObject** out_stream, SolvableObject* stream,
                                            FlowSheetObject* op) {
  if (out_stream != nullptr) *out_stream = nullptr;
  if (type == nullptr) return nullptr;
  FlowSheetObject* valve = CreateNewFlowObject(type, Text());
  last_created_ = valve;
  // Nothing is rewired for a valve that could not be made.
  if (valve == nullptr || IsControllerType(type)) return valve;
  SolvableObject* new_stream = CreatePreferredFeed();
  last_created_ = valve;
  if (new_stream == nullptr) return valve;
  SetPreferredFeed(new_stream);
  if (out_stream != nullptr) *out_stream = new_stream;
  if (op != nullptr) {
    if (!vapour) {
      op->AutoAttachReflux(AsFlowObject(new_stream), nullptr);
    } else if (op->IsA("BasicSepOpObject")) {
      if (auto* hooks = dynamic_cast<SeparatorAttachHooks*>(op))
        hooks->AutoAttachVapProd(AsFlowObject(new_stream), AsFlowObject(stream));
    } else {
      op->AutoAttachProd1(AsFlowObject(new_stream), AsFlowObject(stream));
    }
  }
  SetPreferredProduct(stream);
  AutoAttachUp();
  SetPreferredFeed(nullptr);
  SetPreferredProduct(nullptr);
  ac_mode_ = kNoAutoCreate;
  return valve;
}

FlowSheetObject* FlowSheet::AutoInsertVaporValve(const ObjectTypeInfo* type, SolvableObject** out_stream,
                                                 SolvableObject* stream, FlowSheetObject* op) {
  return AutoInsertValve(true, type, out_stream, stream, op);
}

FlowSheetObject* FlowSheet::AutoInsertRefluxValve(const ObjectTypeInfo* type, SolvableObject** out_stream,
                                                  SolvableObject* stream, FlowSheetObject* op) {
  return AutoInsertValve(false, type, out_stream, stream, op);
}

// ---------------------------------------------------------------- recycles

bool FlowSheet::NotConnectToTmpOp(SolvableObject* stream) {
  if (stream == nullptr) return true;
  for (const AttachedEntry& entry : AttachedEntries(stream)) {
    if (!entry.via_boundary_record || !entry.object->IsA("TemplateOpObject")) continue;
    if (entry.object->IsProduct(stream)) {
      insert_upstream_ = false;
      return false;
    }
    if (entry.object->IsFeed(stream)) {
      insert_upstream_ = true;
      return false;
    }
  }
  return true;
}

bool FlowSheet::InsertRecycleOp() {
  FlowSheetObject* recycle = last_created_;
  SolvableObject* stream = preferred_feed_;
  if (recycle == nullptr || stream == nullptr) return false;
  // 1. The side of the stream the recycle goes to.
  bool upstream = false;
  if (NotConnectToTmpOp(stream)) {
    FlowSheetObject* above = OperationAbove(stream);
    FlowSheetObject* below = OperationBelow(stream);
    if (EndIsFree(below)) {
      upstream = true;
    } else if (EndIsFree(above)) {
      upstream = false;
    } else {
      const int outcome = stream->ViewBlocked("InsertUpDownStream", insert_upstream_ ? 1 : 0);
      if (outcome == 0 || outcome == 1) insert_upstream_ = outcome == 1;
      upstream = insert_upstream_;
    }
  } else {
    upstream = insert_upstream_;
  }
  // 2.
  ac_mode_ = kNoAutoCreate;
  // 3.
  if (upstream) {
    SetPreferredProduct(stream);
    SolvableObject* feed = CreatePreferredFeed();
    last_created_ = recycle;
    if (feed == nullptr) return false;
    SetPreferredFeed(feed);
    insert_through_template_ = true;
    GetUpOper();
    SetPreferredFeed(feed);
    SetPreferredProduct(stream);
  } else {
    SetPreferredFeed(stream);
    SolvableObject* product = CreatePreferredProduct();
    last_created_ = recycle;
    if (product == nullptr) return false;
    SetPreferredProduct(product);
    GetDSOper();
    SetPreferredFeed(stream);
    SetPreferredProduct(product);
  }
  // 4.
  recycle->AutoAttachProd1(AsFlowObject(preferred_product_), nullptr);
  recycle->AutoAttachFeed(AsFlowObject(preferred_feed_), nullptr);
  recycle->AutoAttachFinal();
  pfd_fix_pending_ = true;
  insert_through_template_ = false;
  return true;
}

}  // namespace vexor
