// Fuzz target for the stored records of a fluid package's flash options, the phase sorter
// ("PhaseSorterHelperObject") and the stability-test options ("StabilityTestObject"):
// - the bytes are read as the sorter's class data and, separately, as the options' class data (with a plain
//   uint32 owner reference); a refusal must say why, a record that was read must keep its invariants, store
//   and read again, and a recalled sorter then sorts three phase records;
// - the bytes are recalled as a file of objects (a small fluid package with its sorter and options among
//   them): a refused file leaves nothing behind and says why, a recalled one stores and recalls again.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/pr_flash_options_recall/.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/simulation_object.h"
#include "framework/binary_file.h"
#include "framework/object_manager.h"
#include "framework/root_object_manager.h"
#include "recall_fuzz_support.h"
#include "thermo/flash/flash_option_objects.h"
#include "thermo/flash/phase_sorter_helper.h"
#include "thermo/flash/stability_test.h"

namespace vexor {
namespace {

using fuzz::StoreOf;
using fuzz::WriteSeed;

// A fluid package with a few components, enough for its sorter and options to be stored and recalled.
class FuzzPackage : public SimulationObject, public FlashOptionsOwner {
 public:
  FuzzPackage(Viewable* owner, const ObjectTypeInfo& type) : SimulationObject(owner, type) {}
  explicit FuzzPackage(ObjectInstanceInfo& info) : SimulationObject(info) {}

  int NumbComp() const override { return static_cast<int>(ids.size()); }
  Text ComponentName(int i) const override { return Text("C" + std::to_string(i)); }
  int ComponentLibraryNumber(int i) const override { return ids.at(static_cast<std::size_t>(i)); }
  double ComponentCriticalTemperature(int i) const override { return 100.0 + 50.0 * i; }
  bool GetStabTestAttrib(int i) const override { return attributes.at(static_cast<std::size_t>(i)) != 0; }
  void SetStabTestAttrib(int i, bool on) override { attributes.at(static_cast<std::size_t>(i)) = on ? 1 : 0; }
  int PropertyPackageTypeCode() const override { return type_code; }
  void FluidPkgChanged() override {}

  std::vector<std::int32_t> ids;
  std::vector<std::uint8_t> attributes;
  std::int32_t type_code = 0;
};

constexpr std::uint32_t kMaxComponents = 64;

bool StorePackage(Viewable& object, BinaryFile& file) {
  auto& p = static_cast<FuzzPackage&>(object);
  bool ok = file.Write(p.type_code) && file.Write(static_cast<std::uint32_t>(p.ids.size()));
  for (std::size_t i = 0; i < p.ids.size(); ++i)
    ok = ok && file.Write(p.ids[i]) && file.Write(p.attributes[i]);
  return ok;
}

bool RecallPackage(Viewable& object, BinaryFile& file) {
  auto& p = static_cast<FuzzPackage&>(object);
  std::uint32_t n = 0;
  if (!file.Read(p.type_code) || !file.ReadCount(n, 5)) return false;
  if (n > kMaxComponents) return file.Fail("too many components");
  p.ids.assign(n, 0);
  p.attributes.assign(n, 0);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!file.Read(p.ids[i]) || !file.Read(p.attributes[i])) return false;
  }
  return true;
}

const ObjectTypeInfo kFuzzPackageType({.name = "FlashOptionsFuzzPackageObject",
                                       .class_name = "FlashOptionsFuzzPackage",
                                       .parent = "CompListObject",
                                       .revision = 1,
                                       .create = &CreateWithOwner<FuzzPackage>,
                                       .create_for_recall = &CreateForRecall<FuzzPackage>,
                                       .store = &StorePackage,
                                       .recall = &RecallPackage});

template <class Store>
std::vector<std::uint8_t> RecordOf(Store store) {
  BinaryFile file;
  if (!file.Create() || !store(file)) return {};
  return file.Bytes();
}

// A package of three components (water second) with its sorter and options, as a fluid package holds them.
void MakePackage(RootObjectManager& root, int type_code) {
  auto* package =
      static_cast<FuzzPackage*>(root.AdoptObject(std::make_unique<FuzzPackage>(nullptr, kFuzzPackageType)));
  package->SetName(Text("FP"));
  package->ids = {1, 19, 8};
  package->attributes = {0, 0, 0};
  package->type_code = type_code;
  auto* sorter =
      static_cast<PhaseSorterHelper*>(root.AdoptObject(PhaseSorterHelperType().CreateInstance(package)));
  sorter->SetComponentCount(3);
  sorter->Specify(VarDescription(":Enum.300"), 1);
  sorter->Specify(VarDescription(":Boolean.300.0"), 1);
  sorter->Specify(VarDescription(":Boolean.301.1"), 1);
  auto* options = static_cast<StabilityTest*>(root.AdoptObject(StabilityTestType().CreateInstance(package)));
  options->Specify(VarDescription(":StabTestMethod.300"), StabilityTest::kExtended);
  options->Specify(VarDescription(":Increment.300"), 2);
}

void WriteSeeds(const std::string& folder) {
  {
    PhaseSorterHelper sorter;
    sorter.SetComponentCount(3);
    sorter.SpecifySortMethod(1);
    sorter.SpecifyLiquid1Flag(0, 1);
    sorter.SpecifyLiquid2Flag(2, 1);
    WriteSeed(folder, "sorter_three_components",
              RecordOf([&](BinaryFile& f) { return sorter.StoreClassData(f); }));
  }
  {
    StabilityTest options(nullptr);
    WriteSeed(folder, "stability_options", RecordOf([&](BinaryFile& f) {
                return options.StoreClassData(f, [](BinaryFile& g) { return g.Write(std::uint32_t{1}); });
              }));
  }
  {
    RootObjectManager root;
    MakePackage(root, 0);
    WriteSeed(folder, "package_objects", StoreOf(root));
  }
  {
    RootObjectManager root;
    MakePackage(root, FlashOptionsOwner::kAirPackageType);
    WriteSeed(folder, "air_package_objects", StoreOf(root));
  }
}

// A recalled sorter sorts three phase records of its length.
void SortWith(const PhaseSorterHelper& sorter) {
  const int n = sorter.Length();
  if (n > static_cast<int>(kMaxComponents)) return;
  std::vector<double> x0(n, n > 0 ? 1.0 / n : 0.0), x1 = x0, x2 = x0;
  FlashRequest r0, r1, r2;
  r0.kind = 1;
  r0.fraction = 0.3;
  r0.composition = x0.data();
  r1.kind = 0;
  r1.fraction = 0.3;
  r1.composition = x1.data();
  r2.kind = 1;
  r2.fraction = 0.4;
  r2.composition = x2.data();
  FlashRequest* records[3] = {&r0, &r1, &r2};
  sorter.SortPhases(records);
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  return vexor::fuzz::StartRecallTarget(&vexor::WriteSeeds, false);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  {
    BinaryFile file;
    if (!file.OpenBytes(data, size)) return 0;
    PhaseSorterHelper sorter;
    if (sorter.RecallClassData(file)) {
      if (sorter.SortMethod() < 0 || sorter.SortMethod() > 1) std::abort();
      if (!(sorter.PrimaryThreshold() >= 0.0 && sorter.PrimaryThreshold() <= 1.0)) std::abort();
      SortWith(sorter);
      if (sorter.Length() <= static_cast<int>(kMaxComponents)) {
        const std::vector<std::uint8_t> again =
            RecordOf([&](BinaryFile& f) { return sorter.StoreClassData(f); });
        BinaryFile back;
        PhaseSorterHelper copy;
        if (again.empty() || !back.OpenBytes(again) || !copy.RecallClassData(back)) std::abort();
        if (copy.Length() != sorter.Length() || copy.SortMethod() != sorter.SortMethod()) std::abort();
      }
    } else if (file.ErrorText().empty()) {
      std::abort();
    }
  }
  {
    BinaryFile file;
    if (!file.OpenBytes(data, size)) return 0;
    StabilityTest options(nullptr);
    std::uint32_t owner = 0;
    if (options.RecallClassData(file, [&](BinaryFile& f) { return f.Read(owner); })) {
      if (options.max_phases_ != 2 && options.max_phases_ != 3) std::abort();
      if (options.debug_trace_ != 0) std::abort();
    } else if (file.ErrorText().empty()) {
      std::abort();
    }
  }
  {
    RootObjectManager root;
    BinaryFile file;
    if (!file.OpenBytes(data, size)) return 0;
    if (!root.RecallObjects(file)) {
      if (root.ObjectCount() != 0 || file.ErrorText().empty()) std::abort();
      return 0;
    }
    for (Viewable* object : root.Objects()) {
      auto* sorter = dynamic_cast<PhaseSorterHelper*>(object);
      if (sorter == nullptr) continue;
      // A sorter of a package keeps one flag per component of it.
      const auto* package = dynamic_cast<const FlashOptionsOwner*>(sorter->OwnerViewable());
      if (package != nullptr && sorter->Length() != package->NumbComp()) std::abort();
      SortWith(*sorter);
    }
    const std::vector<std::uint8_t> again = StoreOf(root);
    RootObjectManager copy;
    BinaryFile back;
    if (again.empty() || !back.OpenBytes(again) || !copy.RecallObjects(back) ||
        copy.ObjectCount() != root.ObjectCount()) {
      std::abort();
    }
  }
  return 0;
}
