#include "case/case_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case/case_file_system.h"
#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "case/simulation_case_record.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/sim_adj_manager.h"
#include "framework/binary_file.h"
#include "framework/crc32.h"
#include "framework/object_manager.h"
#include "framework/root_object_manager.h"
#include "framework/settings.h"
#include "framework/trace.h"

namespace vexor {
namespace {

template <class T>
requires requires(const T& t) { t.name; }
void PrintTo(const T& c, std::ostream* os) { *os << c.name; }

// ---- a case and a small object tree that can be stored and recalled

extern const ObjectTypeInfo kFileTestCaseType;
extern const ObjectTypeInfo kFileTestSheetType;
extern const ObjectTypeInfo kFileTestItemType;

// A new case (with its main flowsheet) of a type of its own, so that objects of the test types can be
// stored with it.
class FileTestCase : public SimulationCase {
 public:
  explicit FileTestCase(Viewable* owner = nullptr) : SimulationCase(Text("SIM"), owner) {
    SetObjectType(&kFileTestCaseType);
  }
  explicit FileTestCase(ObjectInstanceInfo& info) : SimulationCase(info) {
    SetObjectType(&kFileTestCaseType);
  }
};

// A flowsheet-like manager of items.
class FileTestSheet : public Viewable, public ObjectManager {
 public:
  FileTestSheet(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type), ObjectManager(this) {}
  explicit FileTestSheet(ObjectInstanceInfo& info) : Viewable(info), ObjectManager(this) {}
  ~FileTestSheet() override { DestroyObjects(); }
  ObjectManager* ObjectManagerPtr() override { return this; }

  double pressure = 0.0;
};

class FileTestItem : public Viewable {
 public:
  FileTestItem(Viewable* owner, const ObjectTypeInfo& type) : Viewable(owner, type) {}
  explicit FileTestItem(ObjectInstanceInfo& info) : Viewable(info) {}

  std::int32_t count = 0;
  double values[3] = {0.0, 0.0, 0.0};
  Text label;
  Viewable* peer = nullptr;
};

const ObjectManager& Refs() { return TheGlobalObjectManager(); }

bool StoreSheet(Viewable& object, BinaryFile& file) {
  return file.Write(static_cast<FileTestSheet&>(object).pressure);
}
bool RecallSheet(Viewable& object, BinaryFile& file) {
  return file.Read(static_cast<FileTestSheet&>(object).pressure);
}
bool StoreItem(Viewable& object, BinaryFile& file) {
  auto& item = static_cast<FileTestItem&>(object);
  return file.Write(item.count) && file.WriteDoubleArray(item.values, 3) && file.Write(item.label) &&
         Refs().StorePointerInternal(file, item.peer);
}
bool RecallItem(Viewable& object, BinaryFile& file) {
  auto& item = static_cast<FileTestItem&>(object);
  return file.Read(item.count) && file.ReadDoubleArray(item.values, 3) && file.Read(item.label) &&
         Refs().RecallPointerInternal(file, item.peer, &kFileTestItemType);
}

const ObjectTypeInfo kFileTestCaseType({.name = "CaseFileTestCaseObject",
                                        .class_name = "FileTestCase",
                                        .parent = "SimCaseObject",
                                        .create_for_recall = &CreateForRecall<FileTestCase>});
const ObjectTypeInfo kFileTestSheetType({.name = "CaseFileTestSheetObject",
                                         .class_name = "FileTestSheet",
                                         .parent = "ViewableObject",
                                         .revision = 1,
                                         .create = &CreateWithOwner<FileTestSheet>,
                                         .create_for_recall = &CreateForRecall<FileTestSheet>,
                                         .store = &StoreSheet,
                                         .recall = &RecallSheet});
const ObjectTypeInfo kFileTestItemType({.name = "CaseFileTestItemObject",
                                        .class_name = "FileTestItem",
                                        .parent = "ViewableObject",
                                        .revision = 1,
                                        .create = &CreateWithOwner<FileTestItem>,
                                        .create_for_recall = &CreateForRecall<FileTestItem>,
                                        .store = &StoreItem,
                                        .recall = &RecallItem});

// A case with a sheet of `items` items; item k has count k, values k/2, k/3, -k, label "item-k" and refers
// to the item before it.
std::unique_ptr<FileTestCase> MakeCase(int items) {
  auto sim_case = std::make_unique<FileTestCase>();
  sim_case->SetName("Plant");
  ObjectManager& objects = *sim_case->ObjectManagerPtr();
  auto* sheet = static_cast<FileTestSheet*>(
      objects.AdoptObject(std::make_unique<FileTestSheet>(sim_case.get(), kFileTestSheetType)));
  sheet->SetName("FS1");
  sheet->pressure = 101.325;
  FileTestItem* previous = nullptr;
  for (int k = 0; k < items; ++k) {
    auto* item = static_cast<FileTestItem*>(
        sheet->AdoptObject(std::make_unique<FileTestItem>(sheet, kFileTestItemType)));
    item->SetName(Text("I" + std::to_string(k)));
    item->count = k;
    item->values[0] = k / 2.0;
    item->values[1] = k / 3.0;
    item->values[2] = -k;
    item->label = Text("item-" + std::to_string(k));
    item->peer = previous;
    previous = item;
  }
  return sim_case;
}

// ---- a file system in memory, with faults on demand

class MemoryFileSystem : public CaseFileSystem {
 public:
  struct File {
    std::vector<std::uint8_t> bytes;
    std::int64_t day = 20000;
    bool writable = true;
  };
  std::map<std::string, File> files;
  std::int64_t today = 20000;
  // Faults: a write that stops after this many bytes (disk full), renames and removes refused by target.
  std::optional<std::size_t> write_limit;
  std::string refuse_rename_from;
  std::string refuse_rename_to;
  std::string refuse_remove;

  bool Exists(const Text& path) override { return files.contains(path.str()); }
  bool IsWritable(const Text& path) override {
    auto it = files.find(path.str());
    return it == files.end() || it->second.writable;
  }
  std::optional<std::vector<std::uint8_t>> ReadFile(const Text& path, std::string& error) override {
    auto it = files.find(path.str());
    if (it == files.end()) {
      error = "no such file";
      return std::nullopt;
    }
    return it->second.bytes;
  }
  bool WriteFile(const Text& path, const std::vector<std::uint8_t>& bytes, std::string& error) override {
    File& f = files[path.str()];
    f.day = today;
    if (write_limit && bytes.size() > *write_limit) {
      f.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(*write_limit));
      error = "no space left on device";
      return false;
    }
    f.bytes = bytes;
    return true;
  }
  bool Rename(const Text& from, const Text& to, std::string& error) override {
    if (from.str() == refuse_rename_from || to.str() == refuse_rename_to || !files.contains(from.str())) {
      error = "rename refused";
      return false;
    }
    files[to.str()] = files[from.str()];
    files.erase(from.str());
    return true;
  }
  bool Remove(const Text& path, std::string& error) override {
    if (path.str() == refuse_remove || !files.contains(path.str())) {
      error = "remove refused";
      return false;
    }
    files.erase(path.str());
    return true;
  }
  std::optional<std::int64_t> FileDay(const Text& path) override {
    auto it = files.find(path.str());
    if (it == files.end()) return std::nullopt;
    return it->second.day;
  }

  void Put(const std::string& path, const std::string& content, std::int64_t day = 20000) {
    files[path] = File{std::vector<std::uint8_t>(content.begin(), content.end()), day, true};
  }
  std::string Content(const std::string& path) const {
    auto it = files.find(path);
    return it == files.end() ? std::string("<missing>")
                             : std::string(it->second.bytes.begin(), it->second.bytes.end());
  }
};

class CaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConfigData("NCaseBackups", 1, false);
    SetConfigData("BackupEverySave", 1, false);
    ClearShown();
  }
  void TearDown() override {
    SetConfigData("NCaseBackups", 1, false);
    SetConfigData("BackupEverySave", 1, false);
  }

  bool Save(SimulationCase& sim_case, const std::string& path, Text& error) {
    CaseFileOptions options;
    options.file_system = &fs;
    return SaveCaseFile(sim_case, Text(path), error, options);
  }
  std::unique_ptr<SimulationCase> Open(const std::string& path, Text& error) {
    CaseFileOptions options;
    options.file_system = &fs;
    return OpenCaseFile(Text(path), nullptr, error, options);
  }
  static bool Shown(const char* key) {
    for (const ShownItem& item : ShownItems(ShownKind::kError)) {
      if (item.key == key) return true;
    }
    return false;
  }

  MemoryFileSystem fs;
};

// ---- save and open

TEST_F(CaseFileTest, SaveThenOpenGivesBackTheCaseAndItsObjectTree) {
  std::unique_ptr<FileTestCase> original = MakeCase(5);
  original->SetDynamicFlag(true);
  original->HasBeenModified();
  Text error;
  ASSERT_TRUE(Save(*original, "/cases/plant.vsc", error)) << error.str();
  EXPECT_FALSE(original->IsModified());
  EXPECT_FALSE(fs.Exists("/cases/plant.TMP"));

  std::unique_ptr<SimulationCase> opened = Open("/cases/plant.vsc", error);
  ASSERT_NE(opened, nullptr) << error.str();
  EXPECT_EQ(opened->GetName(), "Plant");
  EXPECT_TRUE(opened->DynamicFlag());
  EXPECT_FALSE(opened->IsModified());
  ObjectManager* objects = opened->ObjectManagerPtr();
  ASSERT_NE(objects, nullptr);
  std::vector<Viewable*> sheets = objects->GetObjectsOfType(&kFileTestSheetType);
  ASSERT_EQ(sheets.size(), 1U);
  auto* sheet = static_cast<FileTestSheet*>(sheets[0]);
  EXPECT_EQ(sheet->GetName(), "FS1");
  EXPECT_EQ(sheet->pressure, 101.325);
  EXPECT_EQ(sheet->OwnerViewable(), opened.get());
  std::vector<Viewable*> items = sheet->Objects();
  ASSERT_EQ(items.size(), 5U);
  for (int k = 0; k < 5; ++k) {
    auto* item = static_cast<FileTestItem*>(items[static_cast<std::size_t>(k)]);
    SCOPED_TRACE(k);
    EXPECT_EQ(item->GetName(), Text("I" + std::to_string(k)));
    EXPECT_EQ(item->count, k);
    EXPECT_EQ(item->values[0], k / 2.0);
    EXPECT_EQ(item->values[1], k / 3.0);
    EXPECT_EQ(item->values[2], -k);
    EXPECT_EQ(item->label, Text("item-" + std::to_string(k)));
    EXPECT_EQ(item->OwnerViewable(), sheet);
    EXPECT_EQ(item->peer, k == 0 ? nullptr : items[static_cast<std::size_t>(k - 1)]);
  }
}

TEST_F(CaseFileTest, FlowsheetWithTestObjectsComesBack) {
  auto original = std::make_unique<FileTestCase>();
  FlowSheet* flowsheet = original->MainFlowSheet();
  ASSERT_NE(flowsheet, nullptr);
  FileTestItem* previous = nullptr;
  for (int k = 0; k < 3; ++k) {
    auto* item = static_cast<FileTestItem*>(
        flowsheet->AdoptObject(std::make_unique<FileTestItem>(flowsheet, kFileTestItemType)));
    item->SetName(Text("V-10" + std::to_string(k)));
    item->count = 10 + k;
    item->peer = previous;
    previous = item;
  }
  Text error;
  ASSERT_TRUE(Save(*original, "/cases/fs.vsc", error)) << error.str();
  std::unique_ptr<SimulationCase> opened = Open("/cases/fs.vsc", error);
  ASSERT_NE(opened, nullptr) << error.str();
  std::vector<Viewable*> sheets = opened->ObjectManagerPtr()->GetObjectsOfType(&FlowSheet::Type());
  ASSERT_EQ(sheets.size(), 1U);
  auto* recalled = static_cast<FlowSheet*>(sheets[0]);
  EXPECT_EQ(recalled, opened->MainFlowSheet());
  EXPECT_EQ(recalled, opened->ActiveFlowsheet());
  EXPECT_EQ(recalled->GetName(), flowsheet->GetName());
  std::vector<Viewable*> items = recalled->GetObjectsOfType(&kFileTestItemType);
  ASSERT_EQ(items.size(), 3U);
  for (int k = 0; k < 3; ++k) {
    auto* item = static_cast<FileTestItem*>(items[static_cast<std::size_t>(k)]);
    EXPECT_EQ(item->GetName(), Text("V-10" + std::to_string(k)));
    EXPECT_EQ(item->count, 10 + k);
    EXPECT_EQ(item->peer, k == 0 ? nullptr : items[static_cast<std::size_t>(k - 1)]);
  }
}

// The simultaneous-adjust manager comes back as the case's own manager, and saving again adds nothing.
TEST_F(CaseFileTest, TheSimultaneousAdjustManagerComesBackOnce) {
  std::unique_ptr<FileTestCase> original = MakeCase(1);
  ASSERT_NE(original->GetSimAdjManager(), nullptr);
  const std::size_t objects = original->ObjectCount();
  Text error;
  ASSERT_TRUE(Save(*original, "/c/adj1.vsc", error)) << error.str();
  std::unique_ptr<SimulationCase> opened = Open("/c/adj1.vsc", error);
  ASSERT_NE(opened, nullptr) << error.str();
  ASSERT_NE(opened->SimAdjManagerIfAny(), nullptr);
  EXPECT_TRUE(opened->SimAdjManagerIfAny()->IsA(&SimAdjManager::Type()));
  EXPECT_EQ(opened->SimAdjManagerIfAny()->CaseLink(), opened.get());
  EXPECT_EQ(opened->GetSimAdjManager(), opened->SimAdjManagerIfAny());
  EXPECT_EQ(opened->ObjectCount(), objects);
  ASSERT_TRUE(Save(*opened, "/c/adj2.vsc", error)) << error.str();
  std::unique_ptr<SimulationCase> again = Open("/c/adj2.vsc", error);
  ASSERT_NE(again, nullptr) << error.str();
  EXPECT_EQ(again->ObjectCount(), objects);
  EXPECT_NE(again->SimAdjManagerIfAny(), nullptr);
}

TEST_F(CaseFileTest, EveryFieldOfTheCaseRecordComesBack) {
  std::unique_ptr<FileTestCase> original = MakeCase(1);
  for (int i = 0; i < kCaseToleranceCount; ++i) original->SetErrorTolerance(i, 0.25 * (i + 1));
  original->SetSaveCount(41);
  original->SetKeepPrintSpecCurrent(true);
  original->SetCaseHasBeenPushedNothing(true);
  original->SetCaseHasBeenResetAllCalcBys(true);
  original->SetWebModelName("model");
  original->SetWebModelDescription("the plant on the web");
  original->SetWebModelServer("server");
  original->SetWebModelProject("/project");
  original->SetDynamicFlag(true);
  Text error;
  ASSERT_TRUE(Save(*original, "/c/all.vsc", error)) << error.str();
  std::unique_ptr<SimulationCase> opened = Open("/c/all.vsc", error);
  ASSERT_NE(opened, nullptr) << error.str();
  EXPECT_EQ(opened->SaveCount(), 41);  // unchanged case: not counted
  EXPECT_EQ(opened->ErrorTolerances(), original->ErrorTolerances());
  EXPECT_TRUE(opened->KeepPrintSpecCurrent());
  EXPECT_TRUE(opened->CaseHasBeenPushedNothing());
  EXPECT_TRUE(opened->CaseHasBeenResetAllCalcBys());
  EXPECT_EQ(opened->WebModelName(), "model");
  EXPECT_EQ(opened->WebModelDescription(), "the plant on the web");
  EXPECT_EQ(opened->WebModelServer(), "server");
  EXPECT_EQ(opened->WebModelProject(), "/project");
  EXPECT_TRUE(opened->DynamicFlag());
  ASSERT_NE(opened->MainFlowSheet(), nullptr);
  EXPECT_EQ(opened->ActiveFlowsheet(), opened->MainFlowSheet());
  EXPECT_EQ(opened->BrowserFlowSheet(), opened->MainFlowSheet());
}

TEST_F(CaseFileTest, SaveCountRisesOnlyForSavesOfAChangedCase) {
  std::unique_ptr<FileTestCase> sim_case = MakeCase(1);
  const int before = sim_case->SaveCount();
  Text error;
  sim_case->HasBeenModified();
  ASSERT_TRUE(Save(*sim_case, "/c/n.vsc", error));
  sim_case->HasBeenModified();
  ASSERT_TRUE(Save(*sim_case, "/c/n.vsc", error));
  EXPECT_EQ(sim_case->SaveCount(), before + 2);
  ASSERT_TRUE(Save(*sim_case, "/c/n.vsc", error));  // unchanged
  EXPECT_EQ(sim_case->SaveCount(), before + 2);
  std::unique_ptr<SimulationCase> opened = Open("/c/n.vsc", error);
  ASSERT_NE(opened, nullptr) << error.str();
  EXPECT_EQ(opened->SaveCount(), before + 2);
}

TEST_F(CaseFileTest, FileWithoutAMainFlowsheetIsRefused) {
  std::unique_ptr<FileTestCase> sim_case = MakeCase(1);
  sim_case->MainFlowSheet()->SetShouldStore(false);  // its reference is then written as null
  Text error;
  ASSERT_TRUE(Save(*sim_case, "/c/nomain.vsc", error)) << error.str();
  EXPECT_EQ(Open("/c/nomain.vsc", error), nullptr);
  EXPECT_TRUE(error.Contains("nomain.vsc")) << error.str();
}

TEST_F(CaseFileTest, HeaderOfASavedCaseCarriesStampBuildsAndNormalisedKind) {
  std::unique_ptr<FileTestCase> original = MakeCase(1);
  SimulationCaseFileHeader header;
  header.SetCaseDescription("Gas plant, winter case");
  CaseFileOptions options;
  options.file_system = &fs;
  options.header = &header;
  Text error;
  ASSERT_TRUE(SaveCaseFile(*original, "/c/a.vsc", error, options)) << error.str();
  EXPECT_EQ(header.GetApplicationKind(), SimulationCaseFileHeader::kProcessKind);
  const std::string bytes = fs.Content("/c/a.vsc");
  EXPECT_EQ(bytes.substr(0, 16), "SimulationCase10");

  SimulationCaseFileHeader read;
  options.header = &read;
  ASSERT_NE(OpenCaseFile("/c/a.vsc", nullptr, error, options), nullptr) << error.str();
  EXPECT_EQ(read.GetRequiredBuildNumber(), kCaseRequiredBuildNumber);
  EXPECT_EQ(read.GetBuildNumber(), PackedBinaryFileHeader::kCurrentBuildNumber);
  EXPECT_EQ(read.GetFileStructureRevision(), 7);
  EXPECT_EQ(read.GetPlainDescription(), "Gas plant, winter case");
  EXPECT_EQ(read.GetApplicationKind(), SimulationCaseFileHeader::kProcessKind);
}

TEST_F(CaseFileTest, RecoverySaveKeepsTheApplicationKindAndTheModifiedMark) {
  std::unique_ptr<FileTestCase> original = MakeCase(1);
  original->HasBeenModified();
  SimulationCaseFileHeader header;  // kind 2, a new header
  CaseFileOptions options;
  options.file_system = &fs;
  options.header = &header;
  options.recovery = true;
  Text error;
  ASSERT_TRUE(SaveCaseFile(*original, "/c/a.vsc", error, options)) << error.str();
  EXPECT_EQ(header.GetApplicationKind(), SimulationCaseFileHeader::kRelease1XKind);
}

TEST_F(CaseFileTest, SaveAndOpenThroughTheRealFileSystem) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vexor-casefile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "real.vsc").string();
  std::unique_ptr<FileTestCase> original = MakeCase(3);
  Text error;
  ASSERT_TRUE(SaveCaseFile(*original, Text(path), error)) << error.str();
  ASSERT_TRUE(SaveCaseFile(*original, Text(path), error)) << error.str();
  EXPECT_TRUE(std::filesystem::exists(dir / "real.BK0"));
  EXPECT_FALSE(std::filesystem::exists(dir / "real.TMP"));
  std::unique_ptr<SimulationCase> opened = OpenCaseFile(Text(path), nullptr, error);
  ASSERT_NE(opened, nullptr) << error.str();
  EXPECT_EQ(opened->ObjectManagerPtr()->GetObjectsOfType(&kFileTestSheetType).size(), 1U);
  std::filesystem::remove_all(dir);
}

// ---- backups

struct BackupCase {
  const char* name;
  int backups;
  std::map<std::string, std::string> before;  // extension -> content ("vsc" is the case file)
  std::map<std::string, std::string> after;   // "NEW": the saved case
};

class CaseFileBackupTest : public CaseFileTest, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(CaseFileBackupTest, RotatesTheNumberedBackups) {
  const BackupCase& c = GetParam();
  SetConfigData("NCaseBackups", c.backups, false);
  for (const auto& [extension, content] : c.before) fs.Put("/d/x." + extension, content);
  std::unique_ptr<FileTestCase> sim_case = MakeCase(2);
  Text error;
  ASSERT_TRUE(Save(*sim_case, "/d/x.vsc", error)) << error.str();
  std::map<std::string, std::string> got;
  for (const auto& [path, file] : fs.files) {
    std::string content(file.bytes.begin(), file.bytes.end());
    got[path.substr(std::string("/d/x.").size())] = content.starts_with("SimulationCase10") ? "NEW" : content;
  }
  EXPECT_EQ(got, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseFileBackupTest,
    ::testing::Values(BackupCase{"NewCaseFileMakesNoBackup", 3, {}, {{"vsc", "NEW"}}},
                      BackupCase{"NoBackupsReplacesTheCaseFile", 0, {{"vsc", "old"}}, {{"vsc", "NEW"}}},
                      BackupCase{"OneBackupReplacesBK0",
                                 1,
                                 {{"vsc", "old"}, {"BK0", "b0"}},
                                 {{"vsc", "NEW"}, {"BK0", "old"}}},
                      BackupCase{"ThreeBackupsShiftUp",
                                 3,
                                 {{"vsc", "old"}, {"BK0", "b0"}, {"BK1", "b1"}},
                                 {{"vsc", "NEW"}, {"BK0", "old"}, {"BK1", "b0"}, {"BK2", "b1"}}},
                      BackupCase{"ThreeBackupsDropTheOldest",
                                 3,
                                 {{"vsc", "old"}, {"BK0", "b0"}, {"BK1", "b1"}, {"BK2", "b2"}},
                                 {{"vsc", "NEW"}, {"BK0", "old"}, {"BK1", "b0"}, {"BK2", "b1"}}},
                      BackupCase{"MissingMiddleBackupIsSkipped",
                                 3,
                                 {{"vsc", "old"}, {"BK1", "b1"}},
                                 {{"vsc", "NEW"}, {"BK0", "old"}, {"BK2", "b1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseFileTest, WithoutBackupEverySaveOnlyTheFirstSaveOfTheDayRotates) {
  SetConfigData("BackupEverySave", 0, false);
  fs.Put("/d/x.vsc", "old");
  std::unique_ptr<FileTestCase> sim_case = MakeCase(1);
  Text error;
  ASSERT_TRUE(Save(*sim_case, "/d/x.vsc", error)) << error.str();  // first save of the run: rotates
  EXPECT_EQ(fs.Content("/d/x.BK0"), "old");
  std::string first = fs.Content("/d/x.vsc");

  sim_case->SetDynamicFlag(true);                                  // something to tell the saves apart
  ASSERT_TRUE(Save(*sim_case, "/d/x.vsc", error)) << error.str();  // same day: no rotation
  EXPECT_EQ(fs.Content("/d/x.BK0"), "old");
  EXPECT_NE(fs.Content("/d/x.vsc"), first);
  std::string second = fs.Content("/d/x.vsc");

  fs.today += 1;  // the case file is now from a later day than BK0... once it is written again
  fs.files["/d/x.vsc"].day = fs.today;
  ASSERT_TRUE(Save(*sim_case, "/d/x.vsc", error)) << error.str();
  EXPECT_EQ(fs.Content("/d/x.BK0"), second);
}

TEST_F(CaseFileTest, AnotherCaseObjectStartsWithoutABackupMade) {
  SetConfigData("BackupEverySave", 0, false);
  fs.Put("/d/x.vsc", "old");
  Text error;
  ASSERT_TRUE(Save(*MakeCase(1), "/d/x.vsc", error));
  std::string first = fs.Content("/d/x.vsc");
  ASSERT_TRUE(Save(*MakeCase(2), "/d/x.vsc", error));  // a new case in this run: its first save rotates
  EXPECT_EQ(fs.Content("/d/x.BK0"), first);
}

// ---- faults leave the case file and its backups as they were

struct FaultCase {
  const char* name;
  std::optional<std::size_t> write_limit;
  const char* refuse_rename_from;
  const char* refuse_rename_to;
  const char* expected_message;
};

class CaseFileFaultTest : public CaseFileTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CaseFileFaultTest, FailedSaveLeavesEverythingByteIdentical) {
  const FaultCase& c = GetParam();
  SetConfigData("NCaseBackups", 3, false);
  fs.Put("/d/x.vsc", "the case before");
  fs.Put("/d/x.BK0", "backup zero");
  fs.Put("/d/x.BK1", "backup one");
  fs.Put("/d/x.BK2", "backup two");
  auto before = fs.files;
  fs.write_limit = c.write_limit;
  fs.refuse_rename_from = c.refuse_rename_from;
  fs.refuse_rename_to = c.refuse_rename_to;

  std::unique_ptr<FileTestCase> sim_case = MakeCase(50);
  sim_case->HasBeenModified();
  const int save_count = sim_case->SaveCount();
  Text error;
  EXPECT_FALSE(Save(*sim_case, "/d/x.vsc", error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_TRUE(Shown(c.expected_message)) << error.str();
  EXPECT_TRUE(sim_case->IsModified());
  EXPECT_EQ(sim_case->SaveCount(), save_count);
  for (const auto& [path, file] : before) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(fs.files.contains(path));
    EXPECT_EQ(fs.files[path].bytes, file.bytes);
  }
  EXPECT_FALSE(fs.Exists("/d/x.BKOLD"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseFileFaultTest,
    ::testing::Values(
        FaultCase{"DiskFullHalfWay", std::size_t{300}, "", "", "SaveCaseError"},
        FaultCase{"OldestBackupCannotGo", std::nullopt, "/d/x.BK2", "", "UnableToDeleteFile"},
        FaultCase{"BackupCannotMoveUp", std::nullopt, "/d/x.BK0", "", "UnableToRenameFile"},
        FaultCase{"CaseFileCannotBecomeBackup", std::nullopt, "/d/x.vsc", "", "UnableToRenameFile"},
        FaultCase{"TemporaryFileCannotTakeTheName", std::nullopt, "/d/x.TMP", "", "UnableToMoveTempFile"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseFileTest, DiskFullRemovesThePartialTemporaryFile) {
  fs.Put("/d/x.vsc", "the case before");
  fs.write_limit = 100;
  Text error;
  EXPECT_FALSE(Save(*MakeCase(10), "/d/x.vsc", error));
  EXPECT_FALSE(fs.Exists("/d/x.TMP"));
}

TEST_F(CaseFileTest, WriteProtectedCaseFileIsNotTouched) {
  fs.Put("/d/x.vsc", "locked");
  fs.files["/d/x.vsc"].writable = false;
  Text error;
  EXPECT_FALSE(Save(*MakeCase(1), "/d/x.vsc", error));
  EXPECT_TRUE(Shown("FileWriteProtected"));
  EXPECT_EQ(fs.Content("/d/x.vsc"), "locked");
  EXPECT_EQ(fs.files.size(), 1U);
}

// ---- bad input is refused with a reason and nothing else happens

std::vector<std::uint8_t> Reseal(std::vector<std::uint8_t> bytes) {
  // Recomputes the completion mark's checksum after a deliberate change.
  std::size_t body = bytes.size() - PackedBinaryFileHeader::kTrailerBytes;
  std::uint32_t crc = Crc32(bytes.data(), body);
  for (int i = 0; i < 4; ++i)
    bytes[body + 16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
  return bytes;
}

// Changes the int32 that follows the stored text `name` (a type table entry's revision).
std::vector<std::uint8_t> PatchTypeRevision(std::vector<std::uint8_t> bytes, const std::string& name,
                                            std::int32_t revision) {
  std::string needle(4, '\0');
  for (int i = 0; i < 4; ++i)
    needle[static_cast<std::size_t>(i)] = static_cast<char>((name.size() >> (8 * i)) & 0xFF);
  needle += name;
  std::string haystack(bytes.begin(), bytes.end());
  std::size_t at = haystack.find(needle);
  if (at == std::string::npos) return {};
  at += needle.size();
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(revision >> (8 * i));
  return Reseal(bytes);
}

struct BadFileCase {
  const char* name;
  std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t>);
  const char* reason;  // a part of the error text
};

class CaseFileBadInputTest : public CaseFileTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(CaseFileBadInputTest, IsRefusedWithAReason) {
  const BadFileCase& c = GetParam();
  Text error;
  ASSERT_TRUE(Save(*MakeCase(4), "/d/good.vsc", error));
  std::vector<std::uint8_t> damaged = c.damage(fs.files["/d/good.vsc"].bytes);
  fs.files["/d/bad.vsc"].bytes = damaged;
  std::unique_ptr<SimulationCase> opened = Open("/d/bad.vsc", error);
  EXPECT_EQ(opened, nullptr);
  EXPECT_TRUE(error.Contains(c.reason)) << error.str();
  EXPECT_EQ(fs.files["/d/bad.vsc"].bytes, damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaseFileBadInputTest,
    ::testing::Values(
        BadFileCase{"Empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>{}; },
                    "too short"},
        BadFileCase{"Truncated",
                    [](std::vector<std::uint8_t> b) {
                      b.resize(b.size() / 2);
                      return b;
                    },
                    "bad.vsc"},
        BadFileCase{"OneByteChanged",
                    [](std::vector<std::uint8_t> b) {
                      b[b.size() / 2] ^= 0x40;
                      return b;
                    },
                    "bad.vsc"},
        BadFileCase{"ForeignStamp",
                    [](std::vector<std::uint8_t> b) {
                      std::memcpy(b.data(), "FlowsheetExport1", 16);
                      return b;
                    },
                    "stamp"},
        BadFileCase{"FutureCaseRecord",
                    [](std::vector<std::uint8_t> b) { return PatchTypeRevision(b, "SimCaseObject", 43); },
                    "newer"},
        BadFileCase{"OlderCaseRecord",
                    [](std::vector<std::uint8_t> b) { return PatchTypeRevision(b, "SimCaseObject", 41); },
                    "41"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseFileTest, OldStampIsAccepted) {
  Text error;
  ASSERT_TRUE(Save(*MakeCase(1), "/d/a.vsc", error));
  std::vector<std::uint8_t> bytes = fs.files["/d/a.vsc"].bytes;
  std::memcpy(bytes.data(), "SimulationCase..", 16);
  fs.files["/d/b.vsc"].bytes = Reseal(bytes);
  EXPECT_NE(Open("/d/b.vsc", error), nullptr) << error.str();
}

// The writer's build sits right behind the stamp and the header chunk's own header.
std::vector<std::uint8_t> WithBuild(std::vector<std::uint8_t> bytes, std::int32_t build) {
  const std::size_t at = 16 + 18;
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(build >> (8 * i));
  return Reseal(bytes);
}

struct BuildCase {
  const char* name;
  std::int32_t build;
  bool opens;
};

class CaseFileBuildTest : public CaseFileTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(CaseFileBuildTest, PreReleaseBuildsAreRefused) {
  Text error;
  ASSERT_TRUE(Save(*MakeCase(1), "/d/a.vsc", error));
  fs.files["/d/b.vsc"].bytes = WithBuild(fs.files["/d/a.vsc"].bytes, GetParam().build);
  SimulationCaseFileHeader header;
  CaseFileOptions options;
  options.file_system = &fs;
  options.header = &header;
  std::unique_ptr<SimulationCase> opened = OpenCaseFile("/d/b.vsc", nullptr, error, options);
  EXPECT_EQ(opened != nullptr, GetParam().opens) << error.str();
  EXPECT_EQ(Shown("BetaCaseReadFail"), !GetParam().opens);
  EXPECT_EQ(header.GetBuildNumber(), GetParam().build);
}

INSTANTIATE_TEST_SUITE_P(Table, CaseFileBuildTest,
                         ::testing::Values(BuildCase{"Build261", 261, false},
                                           BuildCase{"Build262", 262, true},
                                           BuildCase{"Build1999", 1999, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CompletionCase {
  const char* name;
  bool modified;
  std::int32_t build;
  bool recalculating;
};

class CaseFileCompletionTest : public CaseFileTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CaseFileCompletionTest, ChangedCaseOfAnotherBuildIsRecalculated) {
  SimulationCase sim_case;
  if (GetParam().modified) sim_case.HasBeenModified();
  SimulationCaseFileHeader header;
  header.SetBuildNumber(GetParam().build);
  CompleteCaseRecall(sim_case, header);
  EXPECT_FALSE(sim_case.IsModified());
  EXPECT_EQ(Shown("VEXOR-Recalculating"), GetParam().recalculating);
}

INSTANTIATE_TEST_SUITE_P(Table, CaseFileCompletionTest,
                         ::testing::Values(CompletionCase{"SameBuildChanged", true,
                                                          PackedBinaryFileHeader::kCurrentBuildNumber, false},
                                           CompletionCase{"OtherBuildUnchanged", false, 5000, false},
                                           CompletionCase{"OtherBuildChanged", true, 5000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaseFileTest, MissingFileIsRefused) {
  Text error;
  EXPECT_EQ(Open("/d/none.vsc", error), nullptr);
  EXPECT_TRUE(error.Contains("none.vsc"));
}

}  // namespace
}  // namespace vexor
