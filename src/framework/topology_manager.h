#pragma once

// Topology notices of a flowsheet: objects added or removed, attachments made or broken, internal changes.
// A TopologyManager (a base of flowsheets) passes each notice to its registered monitors. Monitors and
// managers know each other both ways, so that a destroyed monitor or manager leaves no pointer behind.

#include <vector>

namespace vexor {

class TopologyManager;
class Viewable;

class TopologyMonitor {
 public:
  TopologyMonitor() = default;
  TopologyMonitor(const TopologyMonitor&) = delete;
  TopologyMonitor& operator=(const TopologyMonitor&) = delete;
  // Leaves every manager it is registered with.
  virtual ~TopologyMonitor();

  virtual void NotifyAddedObject(Viewable* /*object*/) {}
  virtual void NotifyRemovedObject(Viewable* /*object*/) {}
  virtual void NotifyNewAttachment(Viewable* /*object*/, Viewable* /*attached*/) {}
  virtual void NotifyOldAttachment(Viewable* /*old_object*/, Viewable* /*owner*/) {}
  virtual void NotifyInternalChange(Viewable* /*object*/) {}

  const std::vector<TopologyManager*>& Managers() const { return managers_; }

 private:
  friend class TopologyManager;
  std::vector<TopologyManager*> managers_;
};

class TopologyManager {
 public:
  TopologyManager() = default;
  TopologyManager(const TopologyManager&) = delete;
  TopologyManager& operator=(const TopologyManager&) = delete;
  // Releases every monitor (the monitors themselves stay).
  virtual ~TopologyManager();

  // Answers false for null or a monitor already registered.
  bool AddTopologyMonitor(TopologyMonitor* monitor);
  bool RemoveTopologyMonitor(TopologyMonitor* monitor);
  void RemoveAllTopologyMonitors();
  const std::vector<TopologyMonitor*>& Monitors() const { return monitors_; }

  // Each notice goes to every monitor registered when it is sent and still registered when its turn comes.
  virtual void BroadcastAddedViewable(Viewable* object);
  virtual void BroadcastRemovedViewable(Viewable* object);
  virtual void BroadcastNewAttachment(Viewable* object, Viewable* attached);
  virtual void BroadcastNewAttachment2(Viewable* object, Viewable* attached);
  virtual void BroadcastOldAttachment(Viewable* old_object, Viewable* owner);
  virtual void BroadcastInternalChange(Viewable* object);

 private:
  template <class Call>
  void Broadcast(Call call);

  std::vector<TopologyMonitor*> monitors_;
};

}  // namespace vexor
