#pragma once

// CInfoCallback: the part of an engine object through which the rest of the system reaches its parameter
// tree (XML export and import, templates). Owners implement the five operations; the object's
// `GetInfoCallback` answers the callback.
//
// Publishing the parameters to an outside data-manager server is not available in this engine: the
// server is a remote component reached without authentication. BasePublishVariablesInGlobal reports that
// the published collection cannot be created and leaves nothing published.

namespace vexor {

class CSpecInfo;
class Viewable;

// What a published variable is to the engine (kept opaque).
struct BoundDataVariable;

class CInfoCallback {
 public:
  explicit CInfoCallback(Viewable* owner = nullptr) : owner_(owner) {}
  CInfoCallback(const CInfoCallback&) = default;
  CInfoCallback& operator=(const CInfoCallback&) = default;
  virtual ~CInfoCallback() = default;

  virtual bool InitFrom(CSpecInfo& spec) = 0;
  virtual bool PostImportCleanUp() = 0;
  virtual bool ConstructParams(CSpecInfo& spec) = 0;
  virtual bool PublishVariablesInGlobal(bool publish) = 0;
  virtual bool NotifyVariableChanging(BoundDataVariable* variable) = 0;

  // Publishing: nothing can be published here (see above): false with the error "Could Not Create Bound
  // Variables". Withdrawing: true (nothing is held).
  bool BasePublishVariablesInGlobal(bool publish);
  // Refreshes published values: true, nothing is published.
  bool BaseUpdateVariablesInGlobal() { return true; }

  bool GetPublishInGlobal() const { return publish_in_global_; }
  void SetPublishInGlobal(bool on) { publish_in_global_ = on; }
  bool IsPublished() const { return false; }
  Viewable* GetOwner() const { return owner_; }

 private:
  bool publish_in_global_ = false;
  Viewable* owner_ = nullptr;
};

// The notification a published variable sends before it changes: answered by the owner's callback when the
// owner is a flowsheet object (true: the change may go ahead), false otherwise.
class CBoundVariableNotification {
 public:
  explicit CBoundVariableNotification(Viewable* owner);
  bool VariableChanging(BoundDataVariable* variable) const;
  // The second notification always answers false.
  bool SecondNotification() const { return false; }
  Viewable* GetOwner() const { return owner_; }

 private:
  Viewable* owner_ = nullptr;
};

}  // namespace vexor
