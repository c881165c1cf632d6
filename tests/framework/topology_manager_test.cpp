#include "framework/topology_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/viewable.h"

namespace vexor {
namespace {

class Recorder : public TopologyMonitor {
 public:
  std::vector<std::string> log;
  std::function<void()> on_notice;
  void NotifyAddedObject(Viewable* o) override { Note("added " + o->GetName().str()); }
  void NotifyRemovedObject(Viewable* o) override { Note("removed " + o->GetName().str()); }
  void NotifyNewAttachment(Viewable* o, Viewable* a) override {
    Note("attached " + o->GetName().str() + "-" + a->GetName().str());
  }
  void NotifyOldAttachment(Viewable* o, Viewable* owner) override {
    Note("detached " + o->GetName().str() + "-" + owner->GetName().str());
  }
  void NotifyInternalChange(Viewable* o) override { Note("changed " + o->GetName().str()); }

 private:
  void Note(std::string text) {
    log.push_back(std::move(text));
    if (on_notice) on_notice();
  }
};

TEST(TopologyManagerTest, NoticesReachEveryMonitorInOrder) {
  Viewable stream, op;
  stream.SetName("S1");
  op.SetName("Op");
  TopologyManager manager;
  Recorder a, b;
  EXPECT_TRUE(manager.AddTopologyMonitor(&a));
  EXPECT_FALSE(manager.AddTopologyMonitor(&a));
  EXPECT_TRUE(manager.AddTopologyMonitor(&b));
  manager.BroadcastAddedViewable(&stream);
  manager.BroadcastNewAttachment(&op, &stream);
  manager.BroadcastOldAttachment(&stream, &op);
  manager.BroadcastInternalChange(&op);
  manager.BroadcastRemovedViewable(&stream);
  const std::vector<std::string> expected{"added S1", "attached Op-S1", "detached S1-Op", "changed Op",
                                          "removed S1"};
  EXPECT_EQ(a.log, expected);
  EXPECT_EQ(b.log, expected);
}

TEST(TopologyManagerTest, MonitorDestroyedDuringANoticeIsNotCalled) {
  Viewable object;
  TopologyManager manager;
  auto first = std::make_unique<Recorder>();
  auto second = std::make_unique<Recorder>();
  manager.AddTopologyMonitor(first.get());
  manager.AddTopologyMonitor(second.get());
  first->on_notice = [&] { second.reset(); };
  manager.BroadcastInternalChange(&object);
  EXPECT_EQ(first->log.size(), 1u);
  EXPECT_EQ(manager.Monitors().size(), 1u);
}

TEST(TopologyManagerTest, ManagerAndMonitorForgetEachOtherWhenEitherDies) {
  Recorder monitor;
  {
    TopologyManager manager;
    manager.AddTopologyMonitor(&monitor);
    EXPECT_EQ(monitor.Managers().size(), 1u);
  }
  EXPECT_TRUE(monitor.Managers().empty());
  TopologyManager manager;
  {
    Recorder short_lived;
    manager.AddTopologyMonitor(&short_lived);
  }
  EXPECT_TRUE(manager.Monitors().empty());
}

}  // namespace
}  // namespace vexor
