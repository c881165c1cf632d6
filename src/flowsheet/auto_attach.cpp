// Automatic attachment of a newly created operation to the flowsheet's preferred streams. The operations
// attach nothing themselves: they call the new operation's attachment hooks.

#include <initializer_list>
#include <vector>

#include "core/core_type_names.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"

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
  return true;
}

bool FlowSheet::QualifiesForAutoAttach(const FlowSheetObject* op) {
  return op != nullptr && (op->MaterialTransferObject() || op->IsA("BalanceOpObject") ||
                           op->IsA("RecycleObject") || op->IsA("StreamCutterOpObject"));
}

namespace {

// The flowsheet objects attached to `stream`, in attach-list order (a copy: the hooks change the list).
std::vector<FlowSheetObject*> AttachedFlowObjects(SolvableObject* stream) {
  std::vector<FlowSheetObject*> objects;
  for (const AttachedOper& entry : stream->GetAttachedOpers().Entries()) {
    if (auto* object = dynamic_cast<FlowSheetObject*>(entry.object)) objects.push_back(object);
  }
  return objects;
}

}  // namespace

void FlowSheet::GetDSOper() {
  SolvableObject* feed = preferred_feed_;
  if (feed == nullptr || !QualifiesForAutoAttach(last_created_)) return;
  for (FlowSheetObject* object : AttachedFlowObjects(feed)) {
    if (object->IsFeed(feed)) object->AutoAttachFeed(AsFlowObject(preferred_product_), AsFlowObject(feed));
  }
}

void FlowSheet::GetUpOper() {
  SolvableObject* product = preferred_product_;
  if (product == nullptr || !QualifiesForAutoAttach(last_created_)) return;
  for (FlowSheetObject* object : AttachedFlowObjects(product)) {
    if (object->IsProduct(product))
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

}  // namespace vexor
