#include "framework/viewable.h"

#include <algorithm>

#include "framework/attachable_objects.h"
#include "framework/empty.h"
#include "framework/name_compare.h"
#include "framework/questions.h"
#include "framework/user_variables.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

// Owner chains longer than this are taken as a cycle (a faulty SetOwnerViewable) and not followed further.
constexpr int kMaxOwnerDepth = 10000;

}  // namespace

// ---------------------------------------------------------------- PointerList

bool Viewable::PointerList::Add(Viewable* p) {
  if (p == nullptr || index_.count(p) != 0) return false;
  index_.emplace(p, items_.size());
  items_.push_back(p);
  return true;
}

bool Viewable::PointerList::Remove(Viewable* p) {
  auto it = index_.find(p);
  if (it == index_.end()) return false;
  items_[it->second] = nullptr;
  index_.erase(it);
  if (items_.size() > 16 && index_.size() * 2 < items_.size()) Compact();
  return true;
}

Viewable* Viewable::PointerList::PopFront() {
  while (front_ < items_.size() && items_[front_] == nullptr) ++front_;
  if (front_ >= items_.size()) {
    items_.clear();
    front_ = 0;
    return nullptr;
  }
  Viewable* p = items_[front_];
  Remove(p);
  return p;
}

std::vector<Viewable*> Viewable::PointerList::Items() const {
  std::vector<Viewable*> out;
  out.reserve(index_.size());
  for (Viewable* p : items_) {
    if (p != nullptr) out.push_back(p);
  }
  return out;
}

void Viewable::PointerList::Compact() {
  std::vector<Viewable*> kept;
  kept.reserve(index_.size());
  for (Viewable* p : items_) {
    if (p != nullptr) {
      index_[p] = kept.size();
      kept.push_back(p);
    }
  }
  items_ = std::move(kept);
  front_ = 0;
}

// ---------------------------------------------------------------- construction

Viewable::Viewable(Viewable* owner, const ObjectTypeInfo* type)
    : owner_(owner), type_(type != nullptr ? type : &ViewableObjectType()) {}

Viewable::Viewable(ObjectInstanceInfo& info)
    : owner_(info.owner),
      type_(info.type != nullptr ? info.type : &ViewableObjectType()),
      manager_(info.manager) {}

Viewable::Viewable(const Viewable& other, Viewable* owner, const ObjectTypeInfo* type)
    : name_(other.name_),
      owner_(owner),
      type_(type != nullptr ? type : other.type_),
      creation_build_(other.creation_build_),
      should_store_(other.should_store_) {}

Viewable::~Viewable() {
  AnnounceDeath();
  // Leave every list this object is a postee in.
  while (Viewable* subject = subjects_.PopFront()) subject->postees_.Remove(this);
}

void Viewable::AnnounceDeath() {
  if (death_announced_) return;
  death_announced_ = true;
  being_removed_ = true;
  // Each postee is taken off the list before it is told, so it is told at most once; postees removed or
  // destroyed meanwhile have left the list and are not told.
  while (Viewable* postee = postees_.PopFront()) {
    postee->subjects_.Remove(this);
    postee->DisconnectDeadObject(this);
  }
}

// ---------------------------------------------------------------- identity

Text Viewable::GetTaggedName(std::string_view separator) const {
  Text type_name;
  if (type_ != nullptr)
    type_name = !type_->DisplayName().IsEmpty() ? type_->DisplayName() : type_->ClassName();
  if (type_name.IsEmpty()) return GetName();
  return type_name + separator + GetName().str();
}

Viewable* Viewable::OwnerViewable(const ObjectTypeInfo* type) const {
  if (type == nullptr) return nullptr;
  int depth = 0;
  for (Viewable* v = owner_; v != nullptr && depth < kMaxOwnerDepth; v = v->owner_, ++depth) {
    if (v == this) return nullptr;
    if (v->IsA(type)) return v;
  }
  return nullptr;
}

Viewable* Viewable::OwnerViewable(std::string_view type_name) const {
  return OwnerViewable(FindObjectType(type_name));
}

bool Viewable::HasDistantOwner(const Viewable* object) const {
  if (object == nullptr) return false;
  int depth = 0;
  for (const Viewable* v = owner_; v != nullptr && depth < kMaxOwnerDepth; v = v->owner_, ++depth) {
    if (v == object) return true;
    if (v == this) return false;
  }
  return false;
}

Viewable* Viewable::OwnerDocument() const { return OwnerViewable("DocumentObject"); }

void Viewable::SetObjectType(const ObjectTypeInfo* type) {
  if (type != nullptr) type_ = type;
}

Viewable* Viewable::CastToClassType(std::string_view class_name) {
  if (SameNameNoCase(class_name, "Viewable")) return this;
  if (type_ == nullptr || class_name.empty()) return nullptr;
  for (const ObjectTypeInfo* level : type_->Lineage()) {
    if (SameNameNoCase(level->ClassName().str(), class_name)) return this;
  }
  return nullptr;
}

// ---------------------------------------------------------------- death notices

bool Viewable::AddDeathPostee(Viewable* postee) {
  if (postee == nullptr || postee == this || death_announced_ || postee->death_announced_) return false;
  if (!postees_.Add(postee)) return false;
  postee->subjects_.Add(this);
  return true;
}

bool Viewable::RemoveDeathPostee(Viewable* postee) {
  if (postee == nullptr || !postees_.Remove(postee)) return false;
  postee->subjects_.Remove(this);
  return true;
}

bool Viewable::IsDeathPostee(const Viewable* postee) const { return postees_.Contains(postee); }

std::vector<Viewable*> Viewable::GetAllDeathPosteeViewables() const { return postees_.Items(); }

std::vector<Viewable*> Viewable::GetDeathPosteeSubjects() const { return subjects_.Items(); }

void Viewable::DisconnectDeadObjectFromAllClientsViaOwner(Viewable* dead) {
  if (dead == nullptr) return;
  // A client may leave (or be destroyed) while another is told: ask the list again before each call.
  for (Viewable* client : postees_.Items()) {
    if (postees_.Contains(client)) client->DisconnectDeadObjectViaOwner(this, dead);
  }
}

void Viewable::SynchronizeMonikerForAllClientsViaOwner(Viewable* object, const Text& moniker,
                                                       const Text& name) {
  if (object == nullptr) return;
  for (Viewable* client : postees_.Items()) {
    if (postees_.Contains(client)) client->SynchronizeMonikerViaOwner(this, object, moniker, name);
  }
}

// ---------------------------------------------------------------- variable interface

double Viewable::Value(const VarDescription&) { return kEmpty; }

void Viewable::Specify(const VarDescription& desc, double value) {
  last_spec_ = Specification{desc.GetMoniker(), value, Text(), false};
  ++spec_count_;
}

Text Viewable::TextValue(const VarDescription&) { return Text(); }

void Viewable::SpecifyText(const VarDescription& desc, const Text& text) {
  last_spec_ = Specification{desc.GetMoniker(), 0.0, text, true};
  ++spec_count_;
}

void Viewable::VariableStatus(const VarDescription&, ModifyState& state, int& extra) {
  state = kModifyCalculated;
  extra = 0;
}

bool Viewable::CanModifyVariable(const VarDescription& desc) {
  ModifyState state = kModifyCalculated;
  int extra = 0;
  VariableStatus(desc, state, extra);
  return state != kModifyCalculated;
}

void Viewable::Dimensions(const VarDescription&, DimInfo&) {}

bool Viewable::AttachObject(const VarDescription&, Viewable*) { return false; }

Viewable* Viewable::AttachedObject(const VarDescription& desc) {
  return desc.HasObjectPart() ? nullptr : this;
}

Text Viewable::AttachedName(const Viewable*) { return Text(); }

Viewable* FollowRestOfPath(Viewable* found, const VarDescription& desc) {
  if (found == nullptr || !desc.HasObjectPart()) return found;
  const VarDescription rest = desc.GetRestOfPath();
  if (desc.ObjectPath().size() > 1 ||
      (rest.HasVariablePart() && rest.VarDescType() == VarDescription::kKindObject)) {
    return found->AttachedObject(rest);
  }
  return found;
}

bool Viewable::GetEnumInfo(const VarDescription&, std::vector<EnumEntry>& entries) {
  entries.clear();
  return false;
}

bool Viewable::GetAttachableObjects(const VarDescription&, AttachableObjects&) { return false; }

Viewable* Viewable::GetVariableAttachment(const VarDescription&) { return nullptr; }

VariableType Viewable::GetEDVarType(const VarDescription& desc) { return desc.Type(); }

Viewable* Viewable::CalculatedBy(const VarDescription&) { return nullptr; }

SolverVariable* Viewable::CreateSolverVariable(const VarDescription&, VariableType) { return nullptr; }

SolverVariable* Viewable::CloneSolverVariable(const SolverVariable&) { return nullptr; }

SolverVariable* Viewable::FindSolverVariable(const VarDescription&) { return nullptr; }

// ---------------------------------------------------------------- commands

bool Viewable::Message(const Text& command) {
  if (SameNameNoCase(command.str(), "Delete")) return DeleteObject();
  if (SameNameNoCase(command.str(), "KillViews")) {
    KillViews();
    return true;
  }
  return false;
}

bool Viewable::DeleteObject() {
  ObjectHolder* holder = holder_;
  const bool was_being_removed = being_removed_;
  being_removed_ = true;
  if (holder != nullptr) {
    // The holder destroys the object; a refusal leaves it alive with its mark as it was.
    if (holder->DestroyHeldObject(*this)) return true;
    being_removed_ = was_being_removed;
    return false;
  }
  delete this;
  return true;
}

bool SendViewableMessage(Viewable* object, const Text& command) {
  return object != nullptr && object->Message(command);
}

// ---------------------------------------------------------------- status

void Viewable::AddStatusInfo(int level, int priority, int number, const Text& message, const Text& view_name,
                             bool user, bool second_flag) {
  status_.push_back(StatusInfo{level, priority, number, message, view_name, user, second_flag});
}

void Viewable::UserStatusClear(int level) {
  std::erase_if(status_,
                [level](const StatusInfo& s) { return s.user && (level == -1 || s.level == level); });
}

void Viewable::SystemStatusClear(int level) {
  std::erase_if(status_,
                [level](const StatusInfo& s) { return !s.user && (level == -1 || s.level == level); });
}

int Viewable::HighestStatusLevel() const {
  int highest = kStatusOK;
  for (const StatusInfo& s : status_) highest = std::max(highest, s.level);
  return highest;
}

void Viewable::AddStatusTest(StatusTest test) { status_tests_.push_back(std::move(test)); }

int Viewable::GetViewableStatus() {
  SystemStatusClear(-1);
  for (const StatusTest& test : status_tests_) {
    if (test.condition && test.condition(*this)) {
      AddStatusInfo(test.level, test.priority, test.number, test.message, test.view_name, false, false);
    }
  }
  CollectViewableStatus();
  return HighestStatusLevel();
}

// ---------------------------------------------------------------- views

// The record per object is bounded so that a long run that keeps asking for views does not grow without end.
namespace {
constexpr std::size_t kMaxViewCalls = 1000;
}  // namespace

void Viewable::RecordViewCall(ViewCall::Kind kind, const Text& view_name) {
  if (view_calls_.size() >= kMaxViewCalls) view_calls_.erase(view_calls_.begin());
  view_calls_.push_back(ViewCall{kind, view_name});
}

bool Viewable::View(const Text& view_name) {
  RecordViewCall(ViewCall::Kind::kOpen, view_name);
  RequestView(GetName().str(), view_name.str());
  ++open_views_;
  return true;
}

int Viewable::ViewBlocked(const Text& view_name, int default_outcome) {
  RecordViewCall(ViewCall::Kind::kBlocked, view_name);
  // The process-wide record answers with an outcome set for the view name, else the default.
  return ::vexor::ViewBlocked(GetName().str(), view_name.str(), default_outcome);
}

void Viewable::UpdateViews() {
  if (open_views_ > 0) RecordViewCall(ViewCall::Kind::kUpdate, Text());
}

void Viewable::KillViews() {
  RecordViewCall(ViewCall::Kind::kKill, Text());
  open_views_ = 0;
}

// ---------------------------------------------------------------- user variables

UserVariable* Viewable::FindUserVariable(std::string_view name) const {
  for (const auto& v : user_variables_) {
    if (SameNameNoCase(v->Name().str(), name)) return v.get();
  }
  return nullptr;
}

UserVariable* Viewable::FindUserVariableFromMoniker(const VarDescription& desc) const {
  if (desc.HasObjectPart()) return nullptr;
  return FindUserVariable(desc.ClassName().str());
}

UserVariable* Viewable::CreateUserVariable(const Text& name, const Text& tag, int kind, VariableType var_type,
                                           int flags) {
  if (name.IsEmpty()) return nullptr;
  if (UserVariable* existing = FindUserVariable(name.str())) return existing;
  UVInfo info;
  info.name = name;
  info.tag = tag;
  info.kind = kind;
  info.var_type = var_type;
  info.flags = flags;
  user_variables_.push_back(std::make_unique<UserVariable>(std::move(info)));
  return user_variables_.back().get();
}

bool Viewable::DeleteUserVariable(std::string_view name) {
  auto it = std::find_if(user_variables_.begin(), user_variables_.end(),
                         [name](const auto& v) { return SameNameNoCase(v->Name().str(), name); });
  if (it == user_variables_.end()) return false;
  user_variables_.erase(it);
  return true;
}

}  // namespace vexor
