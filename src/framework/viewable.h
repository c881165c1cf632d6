#pragma once

// Viewable: the base of every engine object. It carries the object's identity (name, owner, type record),
// the framework marks, the death-notice protocol that keeps raw references between objects safe, the
// variable interface (monikers in, values out) with neutral defaults, commands (`Message`), status
// collection, headless views and user variables.
//
// Death notices: an object A that keeps a raw pointer to B registers itself with B (`B.AddDeathPostee(&A)`).
// When B is destroyed (or announces its death earlier, `AnnounceDeath`), every registered postee is told
// exactly once through `DisconnectDeadObject(&B)`. Postees may remove themselves or other postees, or be
// destroyed, while the notice runs: a removed or destroyed postee is not told, and no pointer to a destroyed
// object remains in any list. A destroyed postee leaves every list it was registered in.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/enum_entry.h"
#include "framework/object_type_info.h"
#include "framework/text.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor {

class AttachableObjects;
class CInfoCallback;
class ObjectManager;
class SolverVariable;
class UserVariable;

// What a GenMessage carries: a message kind (6 plot request, 12 moniker redirect, 16 object-inspector items,
// others as their senders define), a text, an optional object and an answer slot.
struct MessageInfo {
  int kind = 0;
  Text text;
  Viewable* object = nullptr;
  void* data = nullptr;
  Text answer;
};

// One status entry of an object.
struct StatusInfo {
  int level = 0;  // Viewable::Status
  int priority = 100;
  int number = 0;
  Text message;  // message key (or text)
  Text view_name;
  bool user = false;  // a user status (cleared by UserStatusClear), else a system status
  bool second_flag = false;
};

// A status test: when `condition` holds for the object, GetViewableStatus adds the entry.
struct StatusTest {
  std::function<bool(const Viewable&)> condition;
  int level = 0;
  int priority = 100;
  int number = 0;
  Text message;
  Text view_name = "View";
};

// Whoever owns an object and must release it when the object is deleted by command ("Delete").
class ObjectHolder {
 public:
  virtual ~ObjectHolder() = default;
  // Destroys `object`, which this holder owns. Answers false when it does not hold the object.
  virtual bool DestroyHeldObject(Viewable& object) = 0;
};

// `found`, the object that the first element of `desc`'s object path names, followed along the rest of the
// description (VarDescription::GetRestOfPath): the object `found` attaches under the rest when the path goes
// on past its first element or ends in a variable part of an object kind; otherwise `found` itself (also for
// a description without an object path). Null stays null.
Viewable* FollowRestOfPath(Viewable* found, const VarDescription& desc);

class Viewable {
 public:
  // Status levels.
  enum Status : int {
    kStatusOK = 0,
    kStatusMissingOptional = 1,
    kStatusWarning = 2,
    kStatusMissingRequired = 3,
    kStatusError = 4,
  };

  // An object owned by `owner` (may be null) of the given type (null: the Viewable record).
  explicit Viewable(Viewable* owner = nullptr, const ObjectTypeInfo* type = nullptr);
  Viewable(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, &type) {}
  // Recall construction: owner, manager and type from the instance record.
  explicit Viewable(ObjectInstanceInfo& info);
  // Tells every death postee, leaves every list this object is registered in.
  virtual ~Viewable();

  Viewable(const Viewable&) = delete;
  Viewable& operator=(const Viewable&) = delete;

 protected:
  // Copy for a new owner: the name, the creation build and the store mark are copied; death-notice links,
  // status, views, user variables and the holder are not (they belong to the original).
  Viewable(const Viewable& other, Viewable* owner, const ObjectTypeInfo* type);

 public:
  // ---- identity
  virtual Text GetName() const { return name_; }
  virtual void SetName(const Text& name) { name_ = name; }
  // The visible type name (the record's display name, else its class name), the separator and the name;
  // the name alone when the type has neither.
  Text GetTaggedName(std::string_view separator = " ") const;
  Viewable* OwnerViewable() const { return owner_; }
  // The nearest owner (starting with the direct owner, not this object) whose type IsA `type`.
  Viewable* OwnerViewable(const ObjectTypeInfo* type) const;
  Viewable* OwnerViewable(std::string_view type_name) const;
  virtual void SetOwnerViewable(Viewable* owner) { owner_ = owner; }
  // True when `object` is one of this object's owners, at any distance.
  bool HasDistantOwner(const Viewable* object) const;
  // The nearest owner whose type is a document ("DocumentObject"), or null.
  Viewable* OwnerDocument() const;
  const ObjectTypeInfo* GetObjectTypeInfo() const { return type_; }
  void SetObjectType(const ObjectTypeInfo* type);
  bool IsA(const ObjectTypeInfo* type) const { return type_ != nullptr && type_->IsA(type); }
  bool IsA(std::string_view type_name) const { return type_ != nullptr && type_->IsA(type_name); }
  bool IsExactType(const ObjectTypeInfo* type) const { return type_ != nullptr && type_->IsExactly(type); }
  // This object when one of the classes of its type chain has the given class name (without regard to
  // case) or the name is "Viewable"; null otherwise.
  virtual Viewable* CastToClassType(std::string_view class_name);
  // The program build the object was created in (kept through store and recall).
  std::int16_t CreationBuild() const { return creation_build_; }
  void SetCreationBuild(std::int16_t build) { creation_build_ = build; }

  // ---- marks
  bool BeingDeleted() const { return being_removed_; }
  bool IsBeingRemoved() const { return being_removed_; }
  void SetBeingRemoved(bool on) { being_removed_ = on; }
  std::uint8_t ViewMark() const { return view_mark_; }
  void SetViewMark(std::uint8_t mark) { view_mark_ = mark; }
  bool ShouldStore() const { return should_store_; }
  void SetShouldStore(bool on) { should_store_ = on; }

  // ---- managers
  // Non-null only for objects that are themselves object managers.
  virtual ObjectManager* ObjectManagerPtr() { return nullptr; }
  // The object manager that holds this object (null when none).
  ObjectManager* GetObjectManager() const { return manager_; }
  void SetObjectManager(ObjectManager* manager) { manager_ = manager; }
  // The owner that destroys this object on "Delete" (null: the object deletes itself).
  ObjectHolder* GetHolder() const { return holder_; }
  void SetHolder(ObjectHolder* holder) { holder_ = holder; }

  // ---- death notices
  // Registers `postee` to be told of this object's death. Answers false for null, this object itself, a
  // postee already registered, or while this object's death is being announced.
  bool AddDeathPostee(Viewable* postee);
  // Answers false when `postee` was not registered.
  bool RemoveDeathPostee(Viewable* postee);
  bool IsDeathPostee(const Viewable* postee) const;
  std::vector<Viewable*> GetAllDeathPosteeViewables() const;
  // The objects this object is registered with as a postee.
  std::vector<Viewable*> GetDeathPosteeSubjects() const;
  // Called on each postee when `dead` dies. The base does nothing.
  virtual void DisconnectDeadObject(Viewable* /*dead*/) {}
  // Called on each postee of `owner` when `dead`, reached through `owner`, dies. The base does nothing.
  virtual void DisconnectDeadObjectViaOwner(Viewable* /*owner*/, Viewable* /*dead*/) {}
  // Called on each postee of `owner` when `object`, reached through `owner`, changes its moniker (the two
  // texts as the sender gives them: the moniker relative to the owner and the new name). Base: nothing.
  virtual void SynchronizeMonikerViaOwner(Viewable* /*owner*/, Viewable* /*object*/, const Text& /*moniker*/,
                                          const Text& /*name*/) {}
  // Tells every postee of this object that `dead`, reached through this object, dies.
  virtual void DisconnectDeadObjectFromAllClientsViaOwner(Viewable* dead);
  // Tells every postee of this object that `object`, reached through this object, changed its moniker.
  virtual void SynchronizeMonikerForAllClientsViaOwner(Viewable* object, const Text& moniker,
                                                       const Text& name);
  // Marks the object as being removed and tells every postee, once. The destructor calls it; a derived
  // destructor may call it first so that postees still see the whole object.
  void AnnounceDeath();
  bool DeathAnnounced() const { return death_announced_; }

  // ---- variable interface (monikers). The base knows no variables.
  // The value of a real variable: kEmpty.
  virtual double Value(const VarDescription& desc);
  // Records the specification (LastSpecification); derived classes end their own Specify here.
  virtual void Specify(const VarDescription& desc, double value);
  // The value of a text variable: empty.
  virtual Text TextValue(const VarDescription& desc);
  // Records the text specification.
  virtual void SpecifyText(const VarDescription& desc, const Text& text);
  // Modify state 0 (calculated, not changeable) and 0.
  virtual void VariableStatus(const VarDescription& desc, ModifyState& state, int& extra);
  // True when VariableStatus reports anything but calculated.
  virtual bool CanModifyVariable(const VarDescription& desc);
  // Adds no dimensions.
  virtual void Dimensions(const VarDescription& desc, DimInfo& dims);
  // Refuses (false).
  virtual bool AttachObject(const VarDescription& desc, Viewable* object);
  // This object for a description without an object part; null otherwise.
  virtual Viewable* AttachedObject(const VarDescription& desc);
  // The moniker under which this object reaches `object`: empty.
  virtual Text AttachedName(const Viewable* object);
  // The visible entries (value and label, in order) of the enumeration variable `desc`; false when the
  // variable has no enumeration. The base knows none: it empties `entries` and answers false.
  virtual bool GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries);
  // Offers no candidates (false).
  virtual bool GetAttachableObjects(const VarDescription& desc, AttachableObjects& objects);
  // The object attached at the variable: null.
  virtual Viewable* GetVariableAttachment(const VarDescription& desc);
  // The variable class of the description.
  virtual VariableType GetEDVarType(const VarDescription& desc);
  // The object that calculated the variable: null.
  virtual Viewable* CalculatedBy(const VarDescription& desc);
  // Solver variables of this object: none in the base. The two creating operations return a new variable
  // that the caller owns (the framework cannot name the complete class; wrap the result in a unique_ptr).
  virtual SolverVariable* CreateSolverVariable(const VarDescription& desc, VariableType type);
  virtual SolverVariable* CloneSolverVariable(const SolverVariable& variable);
  virtual SolverVariable* FindSolverVariable(const VarDescription& desc);
  // End of a specification bracket: nothing in the base.
  virtual void EndSpec() {}
  virtual void InitFromDefaults() {}

  // The last specification made through the base Specify/SpecifyText (moniker, value, text), and how many.
  struct Specification {
    Text moniker;
    double value = 0.0;
    Text text;
    bool is_text = false;
  };
  const Specification& LastSpecification() const { return last_spec_; }
  int SpecificationCount() const { return spec_count_; }

  // ---- commands
  // "Delete" deletes the object (through its holder, else itself); "KillViews" closes its views. The
  // commands compare without regard to case. Answers true when handled. After a handled "Delete" the
  // object no longer exists.
  virtual bool Message(const Text& command);
  // The base handles no message kind (false).
  virtual bool GenMessage(MessageInfo& /*info*/) { return false; }
  // Deletes the object as "Delete" does: marks it, announces its death, then the holder destroys it (or it
  // deletes itself). Answers false when the holder refuses.
  virtual bool DeleteObject();

  // ---- status
  // Refreshes the status: clears the system entries, runs the status tests, then CollectViewableStatus.
  // Answers the highest level found.
  int GetViewableStatus();
  // Adds this class's status entries. The base adds none.
  virtual void CollectViewableStatus() {}
  void AddStatusInfo(int level, int priority, int number, const Text& message, const Text& view_name,
                     bool user, bool second_flag);
  // Removes user entries of `level` (-1: all levels).
  void UserStatusClear(int level);
  // Removes system entries of `level` (-1: all levels).
  void SystemStatusClear(int level);
  const std::vector<StatusInfo>& StatusEntries() const { return status_; }
  int HighestStatusLevel() const;
  // Status tests, made once by CreateStatusTests of the class and run by GetViewableStatus.
  void AddStatusTest(StatusTest test);
  void ClearStatusTests() { status_tests_.clear(); }
  std::size_t StatusTestCount() const { return status_tests_.size(); }

  // ---- views (headless: nothing is shown; each request is recorded on the object and in the process-wide
  // record of view requests, framework/questions.h)
  struct ViewCall {
    enum class Kind { kOpen, kBlocked, kKill, kUpdate };
    Kind kind = Kind::kOpen;
    Text view_name;
  };
  // Records a request to open the view (empty name: the default view).
  bool View(const Text& view_name = Text());
  // Records the request and returns at once: nothing waits for a user. The outcome is the one set for the
  // view name in the process-wide record (SetViewOutcome), else `default_outcome`.
  int ViewBlocked(const Text& view_name = Text(), int default_outcome = 0);
  // Records an update when the object has open views.
  void UpdateViews();
  // Closes the object's views.
  void KillViews();
  virtual void UpdateDependentName() {}
  int OpenViewCount() const { return open_views_; }
  const std::vector<ViewCall>& ViewCalls() const { return view_calls_; }
  void ClearViewCalls() { view_calls_.clear(); }

  // ---- user variables
  UserVariable* FindUserVariable(std::string_view name) const;
  // The user variable that the moniker's variable part names (class "UserVariable"-style monikers are
  // matched on the text of the variable part), or null.
  UserVariable* FindUserVariableFromMoniker(const VarDescription& desc) const;
  // Creates a user variable of this object; answers the existing one when the name is taken.
  UserVariable* CreateUserVariable(const Text& name, const Text& tag, int kind, VariableType var_type,
                                   int flags);
  bool DeleteUserVariable(std::string_view name);
  const std::vector<std::unique_ptr<UserVariable>>& UserVariables() const { return user_variables_; }

  // ---- misc
  virtual CInfoCallback* GetInfoCallback() { return nullptr; }
  // Called before the object is stored; the base has nothing to prepare.
  virtual bool PrepareForStore() { return true; }

 private:
  void RecordViewCall(ViewCall::Kind kind, const Text& view_name);

  // Insertion-ordered set of object pointers with O(1) add, remove and lookup.
  class PointerList {
   public:
    bool Add(Viewable* p);
    bool Remove(Viewable* p);
    bool Contains(const Viewable* p) const { return index_.count(const_cast<Viewable*>(p)) != 0; }
    // Removes and returns the first entry; null when empty.
    Viewable* PopFront();
    std::vector<Viewable*> Items() const;
    bool Empty() const { return index_.empty(); }

   private:
    void Compact();
    std::vector<Viewable*> items_;  // null = removed entry
    std::unordered_map<Viewable*, std::size_t> index_;
    std::size_t front_ = 0;
  };

  Text name_;
  Viewable* owner_ = nullptr;
  const ObjectTypeInfo* type_ = nullptr;
  ObjectManager* manager_ = nullptr;
  ObjectHolder* holder_ = nullptr;
  std::int16_t creation_build_ = 0;
  bool being_removed_ = false;
  bool death_announced_ = false;
  bool should_store_ = true;
  std::uint8_t view_mark_ = 0;
  int open_views_ = 0;
  std::vector<ViewCall> view_calls_;
  PointerList postees_;   // told when this object dies
  PointerList subjects_;  // objects this one is a postee of
  Specification last_spec_;
  int spec_count_ = 0;
  std::vector<StatusInfo> status_;
  std::vector<StatusTest> status_tests_;
  std::vector<std::unique_ptr<UserVariable>> user_variables_;
};

// Delivers `command` to `object` (at once; headless there is no queue). Answers the object's answer, false
// for null.
bool SendViewableMessage(Viewable* object, const Text& command);

}  // namespace vexor
