#include "framework/object_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "framework/chunk_header.h"
#include "framework/object_factory.h"
#include "framework/packed_binary_file_header.h"
#include "framework/quick_binary_file.h"
#include "framework/root_object_manager.h"

namespace vexor {
namespace {

// Test cases print as their names.
template <class T>
requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os) { *os << c.name; }

// ---- a small registered type set

int g_live_nodes = 0;
std::vector<std::string> g_events;  // "check:<name>" and "fixup:<name>", in call order
std::string g_refuse_check;         // name of a node whose CheckRecalledPointers refuses

class Node : public Viewable {
 public:
  Node(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) { ++g_live_nodes; }
  explicit Node(ObjectInstanceInfo& info) : Viewable(info) { ++g_live_nodes; }
  ~Node() override { --g_live_nodes; }

  std::int32_t value = 0;
  double weight = 0.0;
  Text label;
  Viewable* next = nullptr;
  Viewable* other = nullptr;
};

bool StoreNode(Viewable& object, BinaryFile& file) {
  auto& n = static_cast<Node&>(object);
  const ObjectManager& m = TheGlobalObjectManager();
  return file.Write(n.value) && file.Write(n.weight) && file.Write(n.label) &&
         m.StorePointerInternal(file, n.next) && m.StorePointerInternal(file, n.other);
}

bool RecallNode(Viewable& object, BinaryFile& file) {
  auto& n = static_cast<Node&>(object);
  const ObjectManager& m = TheGlobalObjectManager();
  return file.Read(n.value) && file.Read(n.weight) && file.Read(n.label) &&
         m.RecallPointerInternal(file, n.next, "TestNodeObject") && m.RecallPointerInternal(file, n.other);
}

bool CheckNode(Viewable& object) {
  g_events.push_back("check:" + object.GetName().str());
  return object.GetName().str() != g_refuse_check;
}

bool FixUpNode(Viewable& object) {
  g_events.push_back("fixup:" + object.GetName().str());
  return true;
}

const ObjectTypeInfo kTestNodeType({.name = "TestNodeObject",
                                    .class_name = "TestNode",
                                    .parent = "ViewableObject",
                                    .revision = 2,
                                    .create = &CreateWithOwner<Node>,
                                    .create_for_recall = &CreateForRecall<Node>,
                                    .store = &StoreNode,
                                    .recall = &RecallNode,
                                    .check_recalled_pointers = &CheckNode,
                                    .recall_fix_up = &FixUpNode});

// A derived level with one field of its own (its chunk follows the base level's).
class DerivedNode : public Node {
 public:
  using Node::Node;
  std::int32_t extra = 0;
};

bool StoreDerived(Viewable& object, BinaryFile& file) {
  return file.Write(static_cast<DerivedNode&>(object).extra);
}
bool RecallDerived(Viewable& object, BinaryFile& file) {
  return file.Read(static_cast<DerivedNode&>(object).extra);
}

const ObjectTypeInfo kTestDerivedType({.name = "TestDerivedNodeObject",
                                       .class_name = "TestDerivedNode",
                                       .parent = "TestNodeObject",
                                       .revision = 1,
                                       .create = &CreateWithOwner<DerivedNode>,
                                       .create_for_recall = &CreateForRecall<DerivedNode>,
                                       .store = &StoreDerived,
                                       .recall = &RecallDerived});

// An object that is itself an object manager.
class Holder : public Node, public ObjectManager {
 public:
  Holder(Viewable* owner, const ObjectTypeInfo& type) : Node(owner, type), ObjectManager(this) {}
  explicit Holder(ObjectInstanceInfo& info) : Node(info), ObjectManager(this) {}
  ~Holder() override { DestroyObjects(); }
  ObjectManager* ObjectManagerPtr() override { return this; }
};

const ObjectTypeInfo kTestHolderType({.name = "TestHolderObject",
                                      .class_name = "TestHolder",
                                      .parent = "TestNodeObject",
                                      .revision = 1,
                                      .create = &CreateWithOwner<Holder>,
                                      .create_for_recall = &CreateForRecall<Holder>});

// A record whose revision k holds the fields 1..k; a reader defaults fields the file lacks.
class Versioned : public Viewable {
 public:
  using Viewable::Viewable;
  std::vector<std::int32_t> fields{-1, -1, -1};
};

bool StoreVersioned(Viewable& object, BinaryFile& file) {
  for (std::int32_t f : static_cast<Versioned&>(object).fields) {
    if (!file.Write(f)) return false;
  }
  return true;
}

bool RecallVersioned(Viewable& object, BinaryFile& file) {
  auto& v = static_cast<Versioned&>(object);
  for (int k = 1; k <= 3; ++k) {
    if (file.CurrentChunkRevision() >= k && !file.Read(v.fields[k - 1])) return false;
  }
  return true;
}

const ObjectTypeInfo kTestVersionedType({.name = "TestVersionedObject",
                                         .class_name = "TestVersioned",
                                         .parent = "ViewableObject",
                                         .revision = 3,
                                         .create = &CreateWithOwner<Versioned>,
                                         .create_for_recall = &CreateForRecall<Versioned>,
                                         .store = &StoreVersioned,
                                         .recall = &RecallVersioned});

// ---- helpers

template <class T = Node>
T* Make(ObjectManager& manager, const ObjectTypeInfo& type, const char* name, Viewable* owner = nullptr) {
  auto object = std::make_unique<T>(owner, type);
  object->SetName(Text(name));
  return static_cast<T*>(manager.AdoptObject(std::move(object)));
}

std::map<std::string, Viewable*> ByName(const std::vector<Viewable*>& objects) {
  std::map<std::string, Viewable*> out;
  for (Viewable* v : objects) out[v->GetName().str()] = v;
  return out;
}

std::string NameOf(const Viewable* v) { return v == nullptr ? "(null)" : v->GetName().str(); }

std::vector<std::uint8_t> Store(ObjectManager& manager) {
  QuickBinaryFile file;
  EXPECT_TRUE(file.Create());
  EXPECT_TRUE(manager.StoreObjects(file)) << file.ErrorText();
  return file.Bytes();
}

// A graph with a cycle (a -> b -> c -> a), a shared target (d -> b, a.other -> b), a null reference (e), a
// derived object, and a holder (an object manager) with two objects, one referring out of the holder.
struct Graph {
  RootObjectManager root;
  Holder* holder = nullptr;

  Graph() {
    Node* a = Make(root, kTestNodeType, "a");
    Node* b = Make(root, kTestNodeType, "b");
    Node* c = Make(root, kTestNodeType, "c", a);
    Node* d = Make(root, kTestNodeType, "d");
    Node* e = Make(root, kTestNodeType, "e");
    auto* f = Make<DerivedNode>(root, kTestDerivedType, "f");
    holder = Make<Holder>(root, kTestHolderType, "h");
    Node* h1 = Make(*holder, kTestNodeType, "h1", holder);
    Node* h2 = Make(*holder, kTestNodeType, "h2", holder);
    a->next = b;
    b->next = c;
    c->next = a;
    a->other = b;
    d->next = b;
    f->next = f;
    f->extra = 99;
    h1->next = h2;
    h2->next = a;
    holder->other = h1;
    int k = 0;
    for (Viewable* v :
         {static_cast<Viewable*>(a), static_cast<Viewable*>(b), static_cast<Viewable*>(c),
          static_cast<Viewable*>(d), static_cast<Viewable*>(e), static_cast<Viewable*>(f),
          static_cast<Viewable*>(holder), static_cast<Viewable*>(h1), static_cast<Viewable*>(h2)}) {
      auto* n = static_cast<Node*>(v);
      n->value = ++k * 10;
      n->weight = k * 0.5;
      n->label = Text("label of " + v->GetName().str());
    }
  }
};

class ObjectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_refuse_check.clear();
  }
};

TEST_F(ObjectManagerTest, GraphWithCyclesSharedAndNullReferencesRoundTrips) {
  std::vector<std::uint8_t> bytes;
  {
    Graph g;
    bytes = Store(g.root);
    EXPECT_EQ(g.root.DroppedReferenceCount(), 0U);
  }
  ASSERT_EQ(g_live_nodes, 0);

  RootObjectManager root;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(root.RecallObjects(file)) << file.ErrorText();
  EXPECT_EQ(file.BytesLeft(), 0U);

  auto top = ByName(root.Objects());
  ASSERT_EQ(top.size(), 7U);
  auto* holder = dynamic_cast<Holder*>(top.at("h"));
  ASSERT_NE(holder, nullptr);
  auto inner = ByName(holder->Objects());
  ASSERT_EQ(inner.size(), 2U);

  auto node = [&](const char* name) {
    Viewable* v = top.count(name) ? top.at(name) : inner.at(name);
    return static_cast<Node*>(v);
  };
  // References.
  EXPECT_EQ(node("a")->next, node("b"));
  EXPECT_EQ(node("b")->next, node("c"));
  EXPECT_EQ(node("c")->next, node("a"));
  EXPECT_EQ(node("a")->other, node("b"));
  EXPECT_EQ(node("d")->next, node("b")) << "shared target is one object";
  EXPECT_EQ(node("e")->next, nullptr);
  EXPECT_EQ(node("f")->next, node("f"));
  EXPECT_EQ(node("h1")->next, node("h2"));
  EXPECT_EQ(node("h2")->next, node("a")) << "reference out of a held manager";
  EXPECT_EQ(holder->other, node("h1"));
  // Values, both class levels of the derived object, owners and managers.
  EXPECT_EQ(node("d")->value, 40);
  EXPECT_EQ(node("h2")->weight, 4.5);
  EXPECT_EQ(node("c")->label, "label of c");
  EXPECT_EQ(static_cast<DerivedNode*>(node("f"))->extra, 99);
  EXPECT_EQ(node("c")->OwnerViewable(), node("a"));
  EXPECT_EQ(node("h1")->OwnerViewable(), holder);
  EXPECT_EQ(node("h1")->GetObjectManager(), static_cast<ObjectManager*>(holder));
  EXPECT_EQ(node("a")->GetObjectManager(), &root);
  EXPECT_EQ(root.SavedByBuildNumber(), PackedBinaryFileHeader::kCurrentBuildNumber);
  EXPECT_EQ(root.RecalledRevision(kTestNodeType), 2);
  EXPECT_EQ(holder->RecalledRevision("TestDerivedNodeObject"), 1);

  // Every check runs before the first fix-up, each once per object.
  ASSERT_EQ(g_events.size(), 18U);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(g_events[i].rfind("check:", 0), 0U) << g_events[i];
  for (std::size_t i = 9; i < 18; ++i) EXPECT_EQ(g_events[i].rfind("fixup:", 0), 0U) << g_events[i];
}

TEST_F(ObjectManagerTest, OwnersAndManagersAreStoredBeforeWhatTheyHold) {
  RootObjectManager root;
  // Registered in the wrong order on purpose: the owned object first.
  auto* owner_later = new Node(nullptr, kTestNodeType);
  owner_later->SetName(Text("owner"));
  auto* child = Make(root, kTestNodeType, "child", owner_later);
  root.AdoptObject(std::unique_ptr<Viewable>(owner_later));
  child->next = owner_later;
  std::vector<std::uint8_t> bytes = Store(root);

  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(copy.RecallObjects(file)) << file.ErrorText();
  auto objects = ByName(copy.Objects());
  EXPECT_EQ(objects.at("child")->OwnerViewable(), objects.at("owner"));
  EXPECT_EQ(NameOf(copy.Objects().front()), "owner");
}

TEST_F(ObjectManagerTest, ReferenceOutsideTheStoreIsWrittenAsNullAndCounted) {
  RootObjectManager root;
  RootObjectManager elsewhere;
  Node* outside = Make(elsewhere, kTestNodeType, "outside");
  Node* inside = Make(root, kTestNodeType, "inside");
  inside->next = outside;
  std::vector<std::uint8_t> bytes = Store(root);
  EXPECT_EQ(root.DroppedReferenceCount(), 1U);

  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(copy.RecallObjects(file));
  EXPECT_EQ(static_cast<Node*>(copy.Objects().front())->next, nullptr);
}

TEST_F(ObjectManagerTest, RequiredManagerIsStoredAheadSoReferencesIntoItSurvive) {
  RootObjectManager case_root;
  auto* package = Make<Holder>(case_root, kTestHolderType, "package");
  Node* component = Make(*package, kTestNodeType, "component", package);
  RootObjectManager export_root;
  Node* exported = Make(export_root, kTestNodeType, "exported");
  exported->next = component;
  ASSERT_TRUE(export_root.AddRequiredManager(package));
  EXPECT_FALSE(export_root.AddRequiredManager(package)) << "a manager is required once";
  std::vector<std::uint8_t> bytes = Store(export_root);
  EXPECT_EQ(export_root.DroppedReferenceCount(), 0U);

  RootObjectManager import;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(import.RecallObjects(file)) << file.ErrorText();
  auto objects = ByName(import.Objects());
  ASSERT_TRUE(objects.count("package") && objects.count("exported"));
  auto* recalled_package = dynamic_cast<Holder*>(objects.at("package"));
  ASSERT_NE(recalled_package, nullptr);
  ASSERT_EQ(recalled_package->ObjectCount(), 1U);
  EXPECT_EQ(static_cast<Node*>(objects.at("exported"))->next, recalled_package->Objects().front());
}

// Replaces the first occurrence of `from` in the bytes by `to` (same length).
void Patch(std::vector<std::uint8_t>& bytes, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::vector<std::uint8_t> pattern(from.begin(), from.end());
  auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
  ASSERT_NE(it, bytes.end()) << from;
  std::copy(to.begin(), to.end(), it);
}

std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

std::string ChunkStart(std::int32_t revision) {
  return std::string("VXCK", 4) + Le32(revision) + std::string("\xFF\xFF", 2);
}

TEST_F(ObjectManagerTest, UnknownTypeIsRecalledAsUnknownObjectInstance) {
  RootObjectManager root;
  Node* known = Make(root, kTestNodeType, "known");
  Node* other = Make(root, kTestNodeType, "other");
  known->next = other;
  known->other = other;
  std::vector<std::uint8_t> bytes = Store(root);
  // The file was written by a program that knew a type this one does not: the second object's type.
  // Rename the type of "other" by giving it a type name that is not registered.
  Patch(bytes, "TestNodeObject", "TestNodeObjecX");
  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(copy.RecallObjects(file)) << file.ErrorText();
  ASSERT_EQ(copy.ObjectCount(), 2U);
  for (Viewable* v : copy.Objects()) {
    auto* unknown = dynamic_cast<UnknownObjectInstance*>(v);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->StoredTypeName(), "TestNodeObjecX");
    EXPECT_NE(v->CastToClassType("UnknownObjectInstance"), nullptr);
  }
  EXPECT_EQ(g_events.size(), 0U) << "no hook of the unknown type's levels runs";
}

TEST_F(ObjectManagerTest, UnknownObjectIsNullWhereATypeIsExpectedAndItselfWhereAnyIs) {
  // "b" is of a type the reader does not know: the reference expecting a node gives null, the reference
  // expecting any object gives the placeholder.
  RootObjectManager root;
  Node* a = Make(root, kTestNodeType, "a");
  auto* b = Make<DerivedNode>(root, kTestDerivedType, "b");
  a->next = b;
  a->other = b;
  std::vector<std::uint8_t> bytes = Store(root);
  Patch(bytes, "TestDerivedNodeObject", "TestDerivedNodeObjecX");
  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  ASSERT_TRUE(copy.RecallObjects(file)) << file.ErrorText();
  auto objects = ByName(copy.Objects());
  auto* ra = static_cast<Node*>(objects.at("a"));
  EXPECT_EQ(ra->next, nullptr);
  ASSERT_NE(ra->other, nullptr);
  EXPECT_NE(ra->other->CastToClassType("UnknownObjectInstance"), nullptr);
}

struct VersionCase {
  const char* name;
  int stored_revision;  // the revision the file claims for the type
  bool accepted;
  std::vector<std::int32_t> expected;
};

class ObjectManagerVersionTest : public ObjectManagerTest,
                                 public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ObjectManagerVersionTest, OlderRecordsDefaultNewFieldsAndNewerOnesAreRefused) {
  const VersionCase& c = GetParam();
  RootObjectManager root;
  auto* v = Make<Versioned>(root, kTestVersionedType, "v");
  v->fields = {1, 2, 3};
  std::vector<std::uint8_t> bytes = Store(root);
  if (c.stored_revision != 3) {
    // Rewrite the type's revision in the type table and in its class-data chunk, as a writer of that
    // revision would have stored them (a writer of revision 2 wrote two fields; the third stays in the
    // chunk and is skipped, which is what a reader of the older layout would do with it anyway).
    Patch(bytes, std::string("TestVersionedObject") + Le32(3),
          std::string("TestVersionedObject") + Le32(c.stored_revision));
    Patch(bytes, ChunkStart(3), ChunkStart(c.stored_revision));
  }
  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  EXPECT_EQ(copy.RecallObjects(file), c.accepted) << file.ErrorText();
  if (!c.accepted) {
    EXPECT_NE(file.ErrorText().find("newer than this program reads (3)"), std::string::npos)
        << file.ErrorText();
    EXPECT_EQ(copy.ObjectCount(), 0U);
    return;
  }
  ASSERT_EQ(copy.ObjectCount(), 1U);
  EXPECT_EQ(static_cast<Versioned*>(copy.Objects().front())->fields, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Revisions, ObjectManagerVersionTest,
                         ::testing::Values(VersionCase{"Current", 3, true, {1, 2, 3}},
                                           VersionCase{"OneOlderDefaultsTheLastField", 2, true, {1, 2, -1}},
                                           VersionCase{"TwoOlder", 1, true, {1, -1, -1}},
                                           VersionCase{"NewerIsRefused", 4, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged stores: each is refused with a message, and no object of it survives.
struct DamageCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  const char* message_part;
};

class ObjectManagerDamageTest : public ObjectManagerTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ObjectManagerDamageTest, IsRefusedWholeWithAMessage) {
  std::vector<std::uint8_t> bytes;
  {
    Graph g;
    bytes = Store(g.root);
  }
  GetParam().damage(bytes);
  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  EXPECT_FALSE(copy.RecallObjects(file));
  EXPECT_NE(file.ErrorText().find(GetParam().message_part), std::string::npos) << file.ErrorText();
  EXPECT_EQ(copy.ObjectCount(), 0U);
  EXPECT_EQ(g_live_nodes, 0) << "every object made by the failed recall is gone";
  EXPECT_FALSE(copy.IsRecalling());
}

// Offsets into the store: the store chunk header (18 bytes), build (4), type count (4), then the types.
constexpr std::size_t kTypeCountAt = ChunkHeader::kHeaderBytes + 4;

std::size_t ObjectCountAt(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = kTypeCountAt;
  std::uint32_t types = 0;
  std::memcpy(&types, bytes.data() + at, 4);
  at += 4;
  for (std::uint32_t i = 0; i < types; ++i) {
    std::uint32_t len = 0;
    std::memcpy(&len, bytes.data() + at, 4);
    at += 4 + len + 4 + 2;
  }
  return at;
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  std::memcpy(bytes.data() + at, &v, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectManagerDamageTest,
    ::testing::Values(
        DamageCase{"CutShortInTheClassData", [](auto& b) { b.resize(b.size() - 30); }, "claims"},
        DamageCase{"CutShortInTheTables", [](auto& b) { b.resize(kTypeCountAt + 10); }, "only"},
        DamageCase{"TypeCountOf2To31", [](auto& b) { PutU32(b, kTypeCountAt, 0x80000000U); },
                   "exceeds the limit"},
        DamageCase{"ObjectCountOf2To31", [](auto& b) { PutU32(b, ObjectCountAt(b), 0x80000000U); },
                   "exceeds the limit"},
        DamageCase{"ObjectCountBeyondTheBytes", [](auto& b) { PutU32(b, ObjectCountAt(b), 100000U); },
                   "are left"},
        DamageCase{"TypeIndexOutOfRange", [](auto& b) { PutU32(b, ObjectCountAt(b) + 4, 77U); },
                   "the file lists"},
        DamageCase{"OwnerIsALaterObject", [](auto& b) { PutU32(b, ObjectCountAt(b) + 8, 5U); },
                   "later object"},
        DamageCase{"OwnerIsItself", [](auto& b) { PutU32(b, ObjectCountAt(b) + 8, 1U); }, "later object"},
        DamageCase{"ManagerIsNoManager",
                   [](auto& b) {
                     // The second object's manager becomes the first object (a plain node).
                     std::size_t at = ObjectCountAt(b) + 4;
                     std::uint32_t len = 0;
                     std::memcpy(&len, b.data() + at + 12, 4);
                     at += 12 + 4 + len + 2;
                     PutU32(b, at + 8, 1U);
                   },
                   "no object manager"},
        DamageCase{"ReferenceBeyondTheObjects",
                   [](auto& b) {
                     // "a" (value 10, weight 0.5, label "label of a") refers to object id 2: make it 999.
                     std::string label = "label of a";
                     auto it = std::search(b.begin(), b.end(), label.begin(), label.end());
                     PutU32(b, static_cast<std::size_t>(it - b.begin()) + label.size(), 999U);
                   },
                   "names object 999"},
        DamageCase{"StoreChunkTagBroken", [](auto& b) { b[0] ^= 0xFF; }, "no chunk starts"},
        DamageCase{"LevelChunkRevisionDisagrees",
                   [](auto& b) {
                     std::string from = ChunkStart(2);
                     std::vector<std::uint8_t> pattern(from.begin(), from.end());
                     auto it = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
                     PutU32(b, static_cast<std::size_t>(it - b.begin()) + 4, 1U);
                   },
                   "but its type was stored at 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectManagerTest, RefusedCheckUndoesTheWholeRecall) {
  std::vector<std::uint8_t> bytes;
  {
    Graph g;
    bytes = Store(g.root);
  }
  g_refuse_check = "d";
  RootObjectManager copy;
  QuickBinaryFile file;
  ASSERT_TRUE(file.OpenBytes(bytes));
  EXPECT_FALSE(copy.RecallObjects(file));
  EXPECT_NE(file.ErrorText().find("d refused its recalled references"), std::string::npos)
      << file.ErrorText();
  EXPECT_EQ(copy.ObjectCount(), 0U);
  EXPECT_EQ(g_live_nodes, 0);
  EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(),
                          [](const std::string& e) { return e.rfind("fixup:", 0) == 0; }),
            0)
      << "no fix-up runs after a refused check";
}

TEST_F(ObjectManagerTest, ReferencesOutsideAStoreOrRecallAreRefused) {
  QuickBinaryFile file;
  ASSERT_TRUE(file.Create());
  EXPECT_FALSE(TheGlobalObjectManager().StorePointerInternal(file, nullptr));
  EXPECT_NE(file.ErrorText().find("outside an object store"), std::string::npos);
}

TEST_F(ObjectManagerTest, RegisteredObjectLeavesTheManagerWhenItDies) {
  RootObjectManager root;
  {
    Node transient(nullptr, kTestNodeType);
    ASSERT_TRUE(root.AddObject(&transient));
    EXPECT_EQ(root.ObjectCount(), 1U);
  }
  EXPECT_EQ(root.ObjectCount(), 0U);
}

TEST_F(ObjectManagerTest, DeleteCommandDestroysAHeldObject) {
  RootObjectManager root;
  Node* a = Make(root, kTestNodeType, "a");
  Make(root, kTestNodeType, "b");
  EXPECT_TRUE(a->Message(Text("Delete")));
  ASSERT_EQ(root.ObjectCount(), 1U);
  EXPECT_EQ(NameOf(root.Objects().front()), "b");
  EXPECT_EQ(root.CountObjectsOfType(&kTestNodeType), 1);
  EXPECT_EQ(root.FindIndexedObjectOfType(&kTestNodeType, 1), nullptr);
}

TEST_F(ObjectManagerTest, ManagerForRecallIsCreatedUnderItsOwner) {
  RootObjectManager root;
  auto* owner = Make<Holder>(root, kTestHolderType, "owner");
  ObjectManager* made = CreateManagerForRecall(owner, kTestHolderType, Text("made"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(NameOf(made->ManagerViewable()), "made");
  EXPECT_TRUE(owner->HoldsObject(made->ManagerViewable()));
  EXPECT_EQ(made->ManagerViewable()->OwnerViewable(), owner);
  EXPECT_EQ(CreateManagerForRecall(owner, kTestNodeType, Text("plain")), nullptr)
      << "a plain node is no manager";
  EXPECT_EQ(FindRootObjectManager(made), &root);
}

}  // namespace
}  // namespace vexor
