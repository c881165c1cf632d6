#include "framework/viewable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/attachable_objects.h"
#include "framework/empty.h"
#include "framework/object_factory.h"
#include "framework/questions.h"
#include "framework/user_variables.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor {
namespace {

// A postee that counts the notices it gets and can run an action while it is told.
class Watcher : public Viewable {
 public:
  explicit Watcher(std::string name, std::map<std::string, int>* told = nullptr) : told_(told) {
    SetName(Text(std::move(name)));
  }
  void DisconnectDeadObject(Viewable* dead) override {
    ++notices;
    last_dead = dead;
    if (told_ != nullptr) ++(*told_)[GetName().str()];
    if (on_notice) on_notice(dead);
  }
  void DisconnectDeadObjectViaOwner(Viewable* owner, Viewable* dead) override {
    ++via_owner_notices;
    last_owner = owner;
    last_dead = dead;
    if (on_notice) on_notice(dead);
  }
  void SynchronizeMonikerViaOwner(Viewable* owner, Viewable* /*object*/, const Text& moniker,
                                  const Text& name) override {
    last_owner = owner;
    last_moniker = moniker;
    last_new_name = name;
  }

  int notices = 0;
  int via_owner_notices = 0;
  Viewable* last_dead = nullptr;
  Viewable* last_owner = nullptr;
  Text last_moniker;
  Text last_new_name;
  std::function<void(Viewable*)> on_notice;

 private:
  std::map<std::string, int>* told_;
};

TEST(ViewableTest, EveryPosteeIsToldOnceWhenTheSubjectDies) {
  std::map<std::string, int> told;
  Watcher a("a", &told), b("b", &told), c("c", &told);
  {
    Viewable subject;
    EXPECT_TRUE(subject.AddDeathPostee(&a));
    EXPECT_TRUE(subject.AddDeathPostee(&b));
    EXPECT_FALSE(subject.AddDeathPostee(&a));  // already registered
    EXPECT_TRUE(subject.AddDeathPostee(&c));
    EXPECT_TRUE(subject.RemoveDeathPostee(&c));
    EXPECT_FALSE(subject.RemoveDeathPostee(&c));
    EXPECT_EQ(subject.GetAllDeathPosteeViewables(), (std::vector<Viewable*>{&a, &b}));
  }
  EXPECT_EQ(told, (std::map<std::string, int>{{"a", 1}, {"b", 1}}));
  EXPECT_TRUE(a.GetDeathPosteeSubjects().empty());
}

TEST(ViewableTest, RegistrationWithItselfOrNullIsRefused) {
  Viewable subject;
  EXPECT_FALSE(subject.AddDeathPostee(nullptr));
  EXPECT_FALSE(subject.AddDeathPostee(&subject));
  EXPECT_TRUE(subject.GetAllDeathPosteeViewables().empty());
}

// What a postee does while it is told of the subject's death.
enum class DuringNotice {
  kNothing,
  kRemoveItself,
  kRemoveNext,
  kDeleteNext,
  kDeleteItselfLater,
  kAddNewPostee
};

struct NoticeCase {
  const char* test_name;
  DuringNotice action;
  std::map<std::string, int> expected_told;
};

class ViewableDeathNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(ViewableDeathNoticeTest, PosteesChangingTheListDuringTheNoticeAreHandledSafely) {
  const NoticeCase& c = GetParam();
  std::map<std::string, int> told;
  auto subject = std::make_unique<Viewable>();
  auto first = std::make_unique<Watcher>("first", &told);
  auto second = std::make_unique<Watcher>("second", &told);
  auto third = std::make_unique<Watcher>("third", &told);
  Watcher late("late", &told);
  subject->AddDeathPostee(first.get());
  subject->AddDeathPostee(second.get());
  subject->AddDeathPostee(third.get());
  Viewable* subject_ptr = subject.get();
  // The first postee told acts; "second" is the next one.
  first->on_notice = [&](Viewable*) {
    switch (c.action) {
      case DuringNotice::kNothing:
        break;
      case DuringNotice::kRemoveItself:
        subject_ptr->RemoveDeathPostee(first.get());
        break;
      case DuringNotice::kRemoveNext:
        subject_ptr->RemoveDeathPostee(second.get());
        break;
      case DuringNotice::kDeleteNext:
        second.reset();
        break;
      case DuringNotice::kDeleteItselfLater:
        break;
      case DuringNotice::kAddNewPostee:
        subject_ptr->AddDeathPostee(&late);
        break;
    }
  };
  if (c.action == DuringNotice::kDeleteItselfLater) {
    // The second postee deletes the first (already told) one and then itself.
    second->on_notice = [&](Viewable*) {
      first.reset();
      second.reset();
    };
  }
  subject.reset();
  EXPECT_EQ(told, c.expected_told);
  // Nothing refers to the dead subject any longer.
  for (Watcher* w : {first.get(), second.get(), third.get(), &late}) {
    if (w != nullptr) {
      EXPECT_TRUE(w->GetDeathPosteeSubjects().empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    DeathNotices, ViewableDeathNoticeTest,
    ::testing::Values(
        NoticeCase{"Plain", DuringNotice::kNothing, {{"first", 1}, {"second", 1}, {"third", 1}}},
        NoticeCase{
            "PosteeRemovesItself", DuringNotice::kRemoveItself, {{"first", 1}, {"second", 1}, {"third", 1}}},
        NoticeCase{"PosteeRemovesAnother", DuringNotice::kRemoveNext, {{"first", 1}, {"third", 1}}},
        NoticeCase{"PosteeDeletesAnother", DuringNotice::kDeleteNext, {{"first", 1}, {"third", 1}}},
        NoticeCase{"PosteesDieDuringTheNotice",
                   DuringNotice::kDeleteItselfLater,
                   {{"first", 1}, {"second", 1}, {"third", 1}}},
        NoticeCase{"NoNewPosteeWhileDying",
                   DuringNotice::kAddNewPostee,
                   {{"first", 1}, {"second", 1}, {"third", 1}}}),
    [](const auto& info) { return std::string(info.param.test_name); });

TEST(ViewableTest, DestroyedPosteeLeavesTheSubjectsList) {
  Viewable subject;
  {
    Watcher postee("gone");
    subject.AddDeathPostee(&postee);
  }
  EXPECT_TRUE(subject.GetAllDeathPosteeViewables().empty());
}

TEST(ViewableTest, ManyPosteesComeAndGo) {
  Viewable subject;
  std::vector<std::unique_ptr<Watcher>> postees;
  for (int i = 0; i < 200; ++i) {
    postees.push_back(std::make_unique<Watcher>("w" + std::to_string(i)));
    subject.AddDeathPostee(postees.back().get());
  }
  for (int i = 0; i < 200; i += 2) postees[static_cast<std::size_t>(i)].reset();
  const auto left = subject.GetAllDeathPosteeViewables();
  ASSERT_EQ(left.size(), 100u);
  EXPECT_EQ(left.front(), postees[1].get());  // registration order is kept
  EXPECT_EQ(left.back(), postees[199].get());
}

TEST(ViewableTest, ClientsOfAnOwnerHearOfItsSubObjects) {
  Viewable owner;
  Viewable part;
  Watcher client("client");
  owner.AddDeathPostee(&client);
  owner.DisconnectDeadObjectFromAllClientsViaOwner(&part);
  EXPECT_EQ(client.via_owner_notices, 1);
  EXPECT_EQ(client.last_owner, &owner);
  EXPECT_EQ(client.last_dead, &part);
  owner.SynchronizeMonikerForAllClientsViaOwner(&part, "Spec.500:", "NewName");
  EXPECT_EQ(client.last_moniker, "Spec.500:");
  EXPECT_EQ(client.last_new_name, "NewName");
}

TEST(ViewableTest, ClientThatDiesDuringAViaOwnerNoticeIsNotCalled) {
  Viewable owner;
  Viewable part;
  auto first = std::make_unique<Watcher>("first");
  auto second = std::make_unique<Watcher>("second");
  owner.AddDeathPostee(first.get());
  owner.AddDeathPostee(second.get());
  first->on_notice = [&](Viewable*) { second.reset(); };
  owner.DisconnectDeadObjectFromAllClientsViaOwner(&part);
  EXPECT_EQ(first->via_owner_notices, 1);
  EXPECT_EQ(second, nullptr);
}

// An object whose deletion the test can see.
class Doomed : public Viewable {
 public:
  explicit Doomed(bool* deleted) : deleted_(deleted) {}
  ~Doomed() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

class RefusingHolder : public ObjectHolder {
 public:
  bool DestroyHeldObject(Viewable&) override { return false; }
};

class OwningHolder : public ObjectHolder {
 public:
  std::unique_ptr<Viewable> held;
  bool DestroyHeldObject(Viewable& object) override {
    if (held.get() != &object) return false;
    held.reset();
    return true;
  }
};

TEST(ViewableTest, DeleteMessageDeletesTheObjectAndTellsItsPostees) {
  bool deleted = false;
  Watcher postee("postee");
  auto* object = new Doomed(&deleted);
  object->AddDeathPostee(&postee);
  EXPECT_TRUE(object->Message("delete"));  // commands compare without regard to case
  EXPECT_TRUE(deleted);
  EXPECT_EQ(postee.notices, 1);
}

TEST(ViewableTest, DeleteGoesThroughTheHolder) {
  bool deleted = false;
  OwningHolder holder;
  holder.held = std::make_unique<Doomed>(&deleted);
  holder.held->SetHolder(&holder);
  EXPECT_TRUE(SendViewableMessage(holder.held.get(), "Delete"));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(holder.held, nullptr);
}

TEST(ViewableTest, RefusedDeleteLeavesTheObjectUnmarked) {
  bool deleted = false;
  RefusingHolder holder;
  Doomed object(&deleted);
  object.SetHolder(&holder);
  EXPECT_FALSE(object.Message("Delete"));
  EXPECT_FALSE(deleted);
  EXPECT_FALSE(object.BeingDeleted());
}

struct MessageCase {
  const char* test_name;
  const char* command;
  bool handled;
};

class ViewableMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ViewableMessageTest, BaseHandlesOnlyItsOwnCommands) {
  Viewable object;
  RefusingHolder holder;  // keeps a "Delete" from destroying a stack object
  object.SetHolder(&holder);
  object.View("Main");
  EXPECT_EQ(object.Message(GetParam().command), GetParam().handled);
}

INSTANTIATE_TEST_SUITE_P(Commands, ViewableMessageTest,
                         ::testing::Values(MessageCase{"KillViews", "KillViews", true},
                                           MessageCase{"KillViewsAnyCase", "killviews", true},
                                           MessageCase{"Unknown", "Ignore", false},
                                           MessageCase{"DeleteWithMoreWords", "Delete now", false},
                                           MessageCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.test_name); });

TEST(ViewableTest, ViewRequestsReachTheProcessRecordAndBlockedViewsTakeTheSetOutcome) {
  ClearViewRequests();
  ClearViewOutcomes();
  Viewable object;
  object.SetName("V-100");
  SetViewOutcome("SizingView", 2);
  EXPECT_EQ(object.ViewBlocked("SizingView", 0), 2);
  EXPECT_EQ(object.ViewBlocked("OtherView", 5), 5);
  object.View("Main");
  const auto requests = ViewRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].object_name, "V-100");
  EXPECT_EQ(requests[0].view_name, "SizingView");
  EXPECT_TRUE(requests[0].blocked);
  EXPECT_EQ(requests[2].view_name, "Main");
  EXPECT_FALSE(requests[2].blocked);
  ClearViewOutcomes();
  ClearViewRequests();
}

TEST(ViewableTest, KillViewsClosesTheViews) {
  Viewable object;
  object.View();
  object.View("Other");
  EXPECT_EQ(object.OpenViewCount(), 2);
  EXPECT_TRUE(object.Message("KillViews"));
  EXPECT_EQ(object.OpenViewCount(), 0);
}

TEST(ViewableTest, ViewRequestsAreRecordedAndBlockedViewsReturnAtOnce) {
  Viewable object;
  object.UpdateViews();  // no open view: nothing to update
  EXPECT_TRUE(object.View("CorrelationPlotsView"));
  EXPECT_EQ(object.ViewBlocked("XMLImportExportView", 7), 7);
  object.UpdateViews();
  const auto& calls = object.ViewCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, Viewable::ViewCall::Kind::kOpen);
  EXPECT_EQ(calls[0].view_name, "CorrelationPlotsView");
  EXPECT_EQ(calls[1].kind, Viewable::ViewCall::Kind::kBlocked);
  EXPECT_EQ(calls[1].view_name, "XMLImportExportView");
  EXPECT_EQ(calls[2].kind, Viewable::ViewCall::Kind::kUpdate);
}

// An object with two status tests and one entry of its own.
class StatusObject : public Viewable {
 public:
  double temperature = kEmpty;
  bool ignored = false;
  StatusObject() {
    AddStatusTest(
        {[](const Viewable& v) { return static_cast<const StatusObject&>(v).temperature == kEmpty; },
         kStatusMissingRequired, 100, 1, "MissingTemperature", "View"});
    AddStatusTest({[](const Viewable& v) { return static_cast<const StatusObject&>(v).temperature > 1000.0; },
                   kStatusWarning, 100, 2, "HighTemperature", "View"});
  }
  void CollectViewableStatus() override {
    if (ignored) AddStatusInfo(kStatusMissingOptional, 100, 3, "UnitOpIsIgnored", "View", false, false);
  }
};

struct StatusCase {
  const char* test_name;
  double temperature;
  bool ignored;
  int highest;
  std::vector<std::string> messages;
};

class ViewableStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ViewableStatusTest, RefreshRunsTestsAndCollectsEntries) {
  const StatusCase& c = GetParam();
  StatusObject object;
  object.AddStatusInfo(Viewable::kStatusError, 100, 9, "StaleEntry", "View", false,
                       false);  // system: refreshed away
  object.AddStatusInfo(Viewable::kStatusWarning, 100, 8, "UserNote", "View", true, false);  // user: kept
  object.temperature = c.temperature;
  object.ignored = c.ignored;
  const int highest = object.GetViewableStatus();
  std::vector<std::string> messages;
  for (const StatusInfo& s : object.StatusEntries()) messages.push_back(s.message.str());
  EXPECT_EQ(highest, c.highest);
  EXPECT_EQ(messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Status, ViewableStatusTest,
    ::testing::Values(
        StatusCase{
            "Missing", kEmpty, false, Viewable::kStatusMissingRequired, {"UserNote", "MissingTemperature"}},
        StatusCase{"Fine", 300.0, false, Viewable::kStatusWarning, {"UserNote"}},
        StatusCase{"High", 1200.0, false, Viewable::kStatusWarning, {"UserNote", "HighTemperature"}},
        StatusCase{"Ignored", 300.0, true, Viewable::kStatusWarning, {"UserNote", "UnitOpIsIgnored"}}),
    [](const auto& info) { return std::string(info.param.test_name); });

TEST(ViewableTest, UserStatusClearRemovesOnlyUserEntriesOfTheLevel) {
  Viewable object;
  object.AddStatusInfo(2, 100, 1, "a", "View", true, false);
  object.AddStatusInfo(3, 100, 2, "b", "View", true, false);
  object.AddStatusInfo(2, 100, 3, "c", "View", false, false);
  object.UserStatusClear(2);
  ASSERT_EQ(object.StatusEntries().size(), 2u);
  EXPECT_EQ(object.StatusEntries()[0].message, "b");
  EXPECT_EQ(object.StatusEntries()[1].message, "c");
  object.UserStatusClear(-1);
  ASSERT_EQ(object.StatusEntries().size(), 1u);
  EXPECT_EQ(object.StatusEntries()[0].message, "c");
}

TEST(ViewableTest, BaseVariableInterfaceDefaults) {
  Viewable object;
  const VarDescription local(":Temperature.500");
  const VarDescription remote("MaterialStream.500:Pressure.501.0");
  EXPECT_EQ(object.Value(local), kEmpty);
  EXPECT_EQ(object.TextValue(local), "");
  EXPECT_EQ(object.AttachedObject(local), &object);
  EXPECT_EQ(object.AttachedObject(remote), nullptr);
  EXPECT_EQ(object.GetEDVarType(local), kVarTemperature);
  EXPECT_FALSE(object.CanModifyVariable(local));
  EXPECT_FALSE(object.AttachObject(remote, &object));
  EXPECT_EQ(object.CalculatedBy(local), nullptr);
  DimInfo dims;
  object.Dimensions(local, dims);
  EXPECT_EQ(dims.NDims(), 0);
  object.Specify(local, 350.0);
  EXPECT_EQ(object.SpecificationCount(), 1);
  EXPECT_EQ(object.LastSpecification().moniker, local.GetMoniker());
  EXPECT_EQ(object.LastSpecification().value, 350.0);
}

class Copyable : public Viewable {
 public:
  Copyable() = default;
  Copyable(const Copyable& other, Viewable* owner) : Viewable(other, owner, nullptr) {}
};

TEST(ViewableTest, CopyForANewOwnerTakesIdentityButNoLinks) {
  Copyable original;
  original.SetName("P-100");
  original.SetCreationBuild(420);
  Watcher postee("postee");
  original.AddDeathPostee(&postee);
  original.AddStatusInfo(Viewable::kStatusError, 100, 1, "x", "View", true, false);
  Viewable new_owner;
  {
    Copyable copy(original, &new_owner);
    EXPECT_EQ(copy.GetName(), "P-100");
    EXPECT_EQ(copy.CreationBuild(), 420);
    EXPECT_EQ(copy.OwnerViewable(), &new_owner);
    EXPECT_EQ(copy.GetObjectTypeInfo(), original.GetObjectTypeInfo());
    EXPECT_TRUE(copy.GetAllDeathPosteeViewables().empty());
    EXPECT_TRUE(copy.StatusEntries().empty());
  }
  EXPECT_EQ(postee.notices, 0);  // the copy's death concerns nobody
}

TEST(ViewableTest, OwnersAreFoundByType) {
  const ObjectTypeInfo* flowsheet = FindObjectType("FlowShtObject");
  ASSERT_NE(flowsheet, nullptr);
  Viewable document(nullptr, FindObjectType("DocumentObject"));
  Viewable outer(&document, flowsheet);
  Viewable inner(&outer, flowsheet);
  Viewable leaf(&inner, nullptr);
  EXPECT_EQ(leaf.OwnerViewable(flowsheet), &inner);
  EXPECT_EQ(inner.OwnerViewable(flowsheet), &outer);  // the object itself does not count
  EXPECT_EQ(leaf.OwnerDocument(), &document);
  EXPECT_TRUE(leaf.HasDistantOwner(&document));
  EXPECT_FALSE(outer.HasDistantOwner(&leaf));
}

TEST(ViewableTest, CastToClassTypeFollowsTheClassesOfTheTypeChain) {
  Viewable stream(nullptr, FindObjectType("MaterialStreamObject"));
  EXPECT_EQ(stream.CastToClassType("ProcessStream"), &stream);
  EXPECT_EQ(stream.CastToClassType("solvableobject"), &stream);
  EXPECT_EQ(stream.CastToClassType("Viewable"), &stream);
  EXPECT_EQ(stream.CastToClassType("FlowSheet"), nullptr);
  UnknownObjectInstance unknown(nullptr, "GoneObject");
  EXPECT_EQ(unknown.CastToClassType("UnknownObjectInstance"), &unknown);
}

TEST(ViewableTest, TaggedNameJoinsTypeNameAndName) {
  Viewable stream(nullptr, FindObjectType("MaterialStreamObject"));
  stream.SetName("Feed");
  EXPECT_EQ(stream.GetTaggedName(), "ProcessStream Feed");
  Viewable kindless(nullptr, FindObjectType("FluidPkgOwnerObject"));
  kindless.SetName("X");
  EXPECT_EQ(kindless.GetTaggedName(), "X");
}

TEST(ViewableTest, UserVariablesAreCreatedOnceAndFoundByName) {
  Viewable object;
  UserVariable* v = object.CreateUserVariable("Margin", "margin", 1, kVarTemperature, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(object.CreateUserVariable("margin", "other", 2, kVarPressure, 0), v);
  EXPECT_EQ(object.FindUserVariable("MARGIN"), v);
  EXPECT_EQ(object.FindUserVariableFromMoniker(VarDescription(":Margin")), v);
  EXPECT_EQ(object.FindUserVariable("Other"), nullptr);
  EXPECT_EQ(object.CreateUserVariable("", "t", 1, kVarTemperature, 0), nullptr);
  EXPECT_EQ(UserVarDatabase::GetUVICount(object), 1);
  EXPECT_EQ(UserVarDatabase::GetUVVar(object, 0), v);
  EXPECT_EQ(UserVarDatabase::GetUVVar(object, 1), nullptr);
  EXPECT_TRUE(IsEmpty(v->Value()));
  EXPECT_TRUE(object.DeleteUserVariable("Margin"));
  EXPECT_EQ(object.FindUserVariable("Margin"), nullptr);
}

TEST(ViewableTest, AttachableObjectsFindsByName) {
  Viewable a, b;
  a.SetName("Feed");
  b.SetName("feed");
  AttachableObjects list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&a);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindObject("feed"), &b);  // exact match first
  EXPECT_EQ(list.FindObject("FEED"), &a);
  EXPECT_EQ(list.FindObject("Product"), nullptr);
  EXPECT_FALSE(list.AcceptAny());
}

// Following the rest of a moniker: each object in this chain attaches its child under "Child.1" and its
// second child under "Other.1"; a path goes on past its first element with ':' or '/' alike.
class Linked : public Viewable {
 public:
  explicit Linked(const char* name) { SetName(Text(name)); }
  Viewable* AttachedObject(const VarDescription& desc) override {
    if (!desc.HasObjectPart()) return this;
    const MonikerPart& first = desc.FirstPart();
    Viewable* found = first.Name().str() == "Child" ? child : first.Name().str() == "Other" ? other : nullptr;
    return FollowRestOfPath(found, desc);
  }
  Viewable* child = nullptr;
  Viewable* other = nullptr;
};

struct FollowCase {
  const char* label;
  const char* moniker;
  const char* expected;  // name of the object reached; "" for none
};

class FollowRestOfPathTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowRestOfPathTest, ReachesTheObjectTheRestNames) {
  Linked a("A"), b("B"), c("C"), d("D");
  a.child = &b;
  b.child = &c;
  b.other = &d;
  const FollowCase& t = GetParam();
  const VarDescription desc(t.moniker);
  // A resolves the first element ("Child.1" names B); FollowRestOfPath takes it from there.
  Viewable* found = FollowRestOfPath(a.child, desc);
  EXPECT_EQ(found != nullptr ? found->GetName().str() : "", t.expected) << t.moniker;
}

INSTANTIATE_TEST_SUITE_P(
    Monikers, FollowRestOfPathTest,
    ::testing::Values(FollowCase{"FirstElementOnly", "Child.1:Pressure.501", "B"},
                      FollowCase{"ColonPath", "Child.1:Child.1:Pressure.501", "C"},
                      FollowCase{"SlashPath", "Child.1/Other.1:Pressure.501", "D"},
                      FollowCase{"MissingOnTheWay", "Child.1:Child.1:Child.1:Pressure.501", ""},
                      FollowCase{"NameWithSeparators", "Child.1(a:b/c):Other.1:Pressure.501", "D"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FollowRestOfPathNullTest, NullStaysNullAndNoPathGivesTheObject) {
  Linked a("A");
  EXPECT_EQ(FollowRestOfPath(nullptr, VarDescription("Child.1:Child.1:Pressure.501")), nullptr);
  EXPECT_EQ(FollowRestOfPath(&a, VarDescription(":Pressure.501")), &a);
}

}  // namespace
}  // namespace vexor
