#include "framework/topology_manager.h"

#include <algorithm>

namespace vexor {

TopologyMonitor::~TopologyMonitor() {
  // Copy: RemoveTopologyMonitor edits managers_.
  const std::vector<TopologyManager*> managers = managers_;
  for (TopologyManager* manager : managers) manager->RemoveTopologyMonitor(this);
}

TopologyManager::~TopologyManager() { RemoveAllTopologyMonitors(); }

bool TopologyManager::AddTopologyMonitor(TopologyMonitor* monitor) {
  if (monitor == nullptr || std::find(monitors_.begin(), monitors_.end(), monitor) != monitors_.end()) {
    return false;
  }
  monitors_.push_back(monitor);
  monitor->managers_.push_back(this);
  return true;
}

bool TopologyManager::RemoveTopologyMonitor(TopologyMonitor* monitor) {
  auto it = std::find(monitors_.begin(), monitors_.end(), monitor);
  if (it == monitors_.end()) return false;
  monitors_.erase(it);
  std::erase(monitor->managers_, this);
  return true;
}

void TopologyManager::RemoveAllTopologyMonitors() {
  while (!monitors_.empty()) RemoveTopologyMonitor(monitors_.back());
}

template <class Call>
void TopologyManager::Broadcast(Call call) {
  // A monitor may leave (or be destroyed) while another one is told.
  const std::vector<TopologyMonitor*> snapshot = monitors_;
  for (TopologyMonitor* monitor : snapshot) {
    if (std::find(monitors_.begin(), monitors_.end(), monitor) != monitors_.end()) call(*monitor);
  }
}

void TopologyManager::BroadcastAddedViewable(Viewable* object) {
  Broadcast([&](TopologyMonitor& m) { m.NotifyAddedObject(object); });
}

void TopologyManager::BroadcastRemovedViewable(Viewable* object) {
  Broadcast([&](TopologyMonitor& m) { m.NotifyRemovedObject(object); });
}

void TopologyManager::BroadcastNewAttachment(Viewable* object, Viewable* attached) {
  Broadcast([&](TopologyMonitor& m) { m.NotifyNewAttachment(object, attached); });
}

void TopologyManager::BroadcastNewAttachment2(Viewable* object, Viewable* attached) {
  BroadcastNewAttachment(object, attached);
}

void TopologyManager::BroadcastOldAttachment(Viewable* old_object, Viewable* owner) {
  Broadcast([&](TopologyMonitor& m) { m.NotifyOldAttachment(old_object, owner); });
}

void TopologyManager::BroadcastInternalChange(Viewable* object) {
  Broadcast([&](TopologyMonitor& m) { m.NotifyInternalChange(object); });
}

}  // namespace vexor
