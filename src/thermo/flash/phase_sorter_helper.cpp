#include "thermo/flash/phase_sorter_helper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/cspec_info.h"
#include "framework/binary_file.h"
#include "framework/empty.h"
#include "framework/messages.h"
#include "framework/object_type_info.h"
#include "framework/whole_number.h"
#include "thermo/flash/flash_option_objects.h"

namespace vexor {

namespace {

// A variable of the object itself with the given class name and number.
bool Names(const VarDescription& desc, std::string_view name, int number) {
  return !desc.HasObjectPart() && desc.VariableIs(name) && desc.Number() == number;
}

constexpr const char* kMethodMoniker = ":Enum.300";

}  // namespace

PhaseSorterHelper::PhaseSorterHelper() : PhaseSorterHelper(nullptr, PhaseSorterHelperType()) {}

PhaseSorterHelper::PhaseSorterHelper(Viewable* owner, const ObjectTypeInfo& type)
    : Viewable(owner, type), CInfoCallback(this) {}

PhaseSorterHelper::PhaseSorterHelper(ObjectInstanceInfo& info) : Viewable(info), CInfoCallback(this) {}

const ObjectTypeInfo& PhaseSorterHelper::Type() { return PhaseSorterHelperType(); }

FlashOptionsOwner* PhaseSorterHelper::OwnerServices() const {
  return dynamic_cast<FlashOptionsOwner*>(OwnerViewable());
}

int PhaseSorterHelper::ClassifyLiquidPair(double beta1, const double* x1, double beta2,
                                          const double* x2) const {
  if (IsEmpty(beta1)) beta1 = 0.0;
  if (IsEmpty(beta2)) beta2 = 0.0;
  if (x1 == nullptr) return kNoFirstLiquid;
  const int n = Length();
  const int n2 = static_cast<int>(liquid2_primary_.size());
  auto in1 = [&](int i) { return liquid1_primary_[i] != 0; };
  auto in2 = [&](int i) { return i < n2 && liquid2_primary_[i] != 0; };
  double s1 = 0.0;
  for (int i = 0; i < n; ++i) {
    if (in1(i)) s1 += x1[i];
  }
  if (x2 == nullptr || std::fabs(beta2) < 1e-12) return s1 >= primary_threshold_ ? kLiquid1 : kLiquid2;
  double p1 = 0.0, q2 = 0.0, r2 = 0.0;
  for (int i = 0; i < n; ++i) {
    if (in2(i)) p1 += x1[i];
    if (in1(i)) q2 += x2[i];
    if (in2(i)) r2 += x2[i];
  }
  const double t1 = s1 + p1;
  const double t2 = q2 + r2;
  const bool has_r1 = std::fabs(t1) >= 1e-30;
  const bool has_r2 = std::fabs(t2) >= 1e-30;
  if (!has_r1 && !has_r2) return kNoPrimary;
  if (!has_r1) return q2 < primary_threshold_ ? kLiquid1 : kLiquid2;
  if (!has_r2) return s1 >= primary_threshold_ ? kLiquid1 : kLiquid2;
  const double r1v = s1 / t1;
  const double r2v = q2 / t2;
  if (std::fabs(r1v - r2v) >= 1e-5 * std::max(r1v, r2v)) return r1v >= r2v ? kLiquid1 : kLiquid2;
  if (beta1 > beta2) return s1 >= primary_threshold_ ? kLiquid1 : kLiquid2;
  return q2 < primary_threshold_ ? kLiquid1 : kLiquid2;
}

void PhaseSorterHelper::SortPhases(FlashRequest* records[3]) const {
  if (sort_method_ == 0) return;
  int v = 0;
  int a = -1, b = -1;
  for (int k = 0; k < 3; ++k) {
    if (records[k] == nullptr) continue;
    if (records[k]->kind == FlashRequest::kVapour) {
      v = k;
    } else if (a < 0) {
      a = k;
    } else if (b < 0) {
      b = k;
    }
  }
  if (a < 0) return;
  auto fraction = [](const FlashRequest* r) { return IsEmpty(r->fraction) ? 0.0 : r->fraction; };
  if (b >= 0 && fraction(records[b]) > fraction(records[a])) std::swap(a, b);
  const int r =
      ClassifyLiquidPair(records[a]->fraction, records[a]->composition, b >= 0 ? records[b]->fraction : 0.0,
                         b >= 0 ? records[b]->composition : nullptr);
  if ((r != kLiquid1 && r != kLiquid2) || r == a) {
    if (v == 0) return;
  }
  if (v != 0) {
    std::swap(records[0], records[v]);
    if (a == 0) a = v;
  }
  if (r != a) std::swap(records[1], records[2]);
}

void PhaseSorterHelper::SortPhases(SortableFluid& fluid) const {
  if (sort_method_ == 0) return;
  const int count = fluid.PhaseCount();
  int v = 0;
  SortableFluidPhase* vapour = nullptr;
  int a = -1, b = -1;
  for (int k = 0; k < count; ++k) {
    SortableFluidPhase* phase = fluid.Phase(k);
    if (phase == nullptr) continue;
    if (phase->FluidPhaseType() == 0) {
      v = k;
      vapour = phase;
    } else if (a < 0) {
      a = k;
    } else if (b < 0) {
      b = k;
    }
  }
  SortableFluidPhase* liquid_a = a >= 0 ? fluid.Phase(a) : nullptr;
  SortableFluidPhase* liquid_b = b >= 0 ? fluid.Phase(b) : nullptr;
  auto fraction = [](const SortableFluidPhase* p) {
    const double f = p->FracOfFluid();
    return IsEmpty(f) ? 0.0 : f;
  };
  if (liquid_a != nullptr && liquid_b != nullptr && fraction(liquid_b) > fraction(liquid_a)) {
    std::swap(a, b);
    std::swap(liquid_a, liquid_b);
  }
  const int r = ClassifyLiquidPair(liquid_a != nullptr ? liquid_a->FracOfFluid() : 0.0,
                                   liquid_a != nullptr ? liquid_a->CompPtr() : nullptr,
                                   liquid_b != nullptr ? liquid_b->FracOfFluid() : 0.0,
                                   liquid_b != nullptr ? liquid_b->CompPtr() : nullptr);
  if ((r != kLiquid1 && r != kLiquid2) && v == 0) return;
  // The order wanted: the vapour, the two liquids as labelled, then the other phases as they stand. A list
  // already in that order stays untouched. (A fluid has no vapour slot of its own, so the position test of
  // the record form would leave a vapour-free fluid with its Liquid2 first when the larger liquid is second.)
  std::vector<SortableFluidPhase*> aside;
  std::vector<SortableFluidPhase*> current;
  for (int k = 0; k < count; ++k) {
    SortableFluidPhase* phase = fluid.Phase(k);
    current.push_back(phase);
    if (phase != nullptr && phase != vapour && phase != liquid_a && phase != liquid_b) aside.push_back(phase);
  }
  SortableFluidPhase* first = r == kLiquid1 ? liquid_a : liquid_b;
  SortableFluidPhase* second = r == kLiquid1 ? liquid_b : liquid_a;
  std::vector<SortableFluidPhase*> wanted;
  for (SortableFluidPhase* phase : {vapour, first, second}) {
    if (phase != nullptr) wanted.push_back(phase);
  }
  wanted.insert(wanted.end(), aside.begin(), aside.end());
  if (wanted == current) return;
  // Empty the list from its front; a list that does not shrink is left as it stands.
  for (int left = fluid.PhaseCount(); left > 0; --left) {
    SortableFluidPhase* first = fluid.Phase(0);
    if (first == nullptr) break;
    fluid.RemovePhase(first);
    if (fluid.PhaseCount() >= left) break;
  }
  for (SortableFluidPhase* phase : wanted) fluid.AddPhase(phase);
}

void PhaseSorterHelper::SpecifySortMethod(double value) {
  if (IsEmpty(value)) value = 0.0;
  sort_method_ = std::clamp(TruncToInt(value), 0, 1);
}

void PhaseSorterHelper::SpecifyPrimaryThreshold(double value) {
  if (IsEmpty(value) || std::isnan(value)) value = 0.5;
  primary_threshold_ = std::clamp(value, 0.0, 1.0);
}

void PhaseSorterHelper::SpecifyLiquid1Flag(int i, double value) {
  if (i < 0 || i >= Length()) return;
  liquid1_primary_[i] = static_cast<unsigned char>(TruncToInt(value));
}

void PhaseSorterHelper::SpecifyLiquid2Flag(int i, double value) {
  if (i < 0 || i >= static_cast<int>(liquid2_primary_.size())) return;
  liquid2_primary_[i] = static_cast<unsigned char>(TruncToInt(value));
}

int PhaseSorterHelper::Liquid1Flag(int i) const { return i >= 0 && i < Length() ? liquid1_primary_[i] : 0; }

int PhaseSorterHelper::Liquid2Flag(int i) const {
  return i >= 0 && i < static_cast<int>(liquid2_primary_.size()) ? liquid2_primary_[i] : 0;
}

void PhaseSorterHelper::InsertComponentFlags(int pos) {
  if (hold_count_ != 0) return;
  for (auto* v : {&liquid1_primary_, &liquid2_primary_}) {
    const int len = static_cast<int>(v->size());
    const int at = (pos < 0 || pos > len) ? len : pos;
    v->insert(v->begin() + at, 0);
  }
}

void PhaseSorterHelper::RemoveComponentFlags(int pos) {
  if (hold_count_ != 0) return;
  for (auto* v : {&liquid1_primary_, &liquid2_primary_}) {
    const int len = static_cast<int>(v->size());
    if (pos == -1) {
      if (len > 0) v->pop_back();
    } else if (pos >= 0 && pos < len) {
      v->erase(v->begin() + pos);
    }
  }
}

void PhaseSorterHelper::SwapComponentFlags(int i, int j) {
  if (hold_count_ != 0) return;
  if (i < 0 || j < 0 || i >= Length() || j >= static_cast<int>(liquid2_primary_.size())) return;
  if (i >= static_cast<int>(liquid2_primary_.size()) || j >= Length()) return;
  std::swap(liquid1_primary_[i], liquid1_primary_[j]);
  std::swap(liquid2_primary_[i], liquid2_primary_[j]);
}

void PhaseSorterHelper::FitToComponentCount(int n) {
  if (hold_count_ != 0) return;
  if (liquid1_primary_.empty() && n != 0) {
    liquid1_primary_.assign(n, 0);
    liquid2_primary_.assign(n, 0);
  }
  while (Length() < n) InsertComponentFlags(-1);
  while (Length() > n) RemoveComponentFlags(-1);
}

void PhaseSorterHelper::SetComponentCount(int n) {
  if (n < 0) n = 0;
  liquid1_primary_.resize(n, 0);
  liquid2_primary_.resize(n, 0);
}

// ---------------------------------------------------------------- variables

double PhaseSorterHelper::Value(const VarDescription& desc) {
  if (Names(desc, "Enum", 300)) return sort_method_;
  if (Names(desc, "ExtraData", 300)) return primary_threshold_;
  if (Names(desc, "Boolean", 300)) {
    const int i = desc.FirstIndex();
    if (i >= 0 && i < Length()) return liquid1_primary_[static_cast<std::size_t>(i)];
  } else if (Names(desc, "Boolean", 301)) {
    const int i = desc.FirstIndex();
    if (i >= 0 && i < static_cast<int>(liquid2_primary_.size()))
      return liquid2_primary_[static_cast<std::size_t>(i)];
  }
  return Viewable::Value(desc);
}

void PhaseSorterHelper::Specify(const VarDescription& desc, double value) {
  if (Names(desc, "Enum", 300)) {
    SpecifySortMethod(value);
    return;
  }
  if (Names(desc, "ExtraData", 300)) {
    SpecifyPrimaryThreshold(value);
    return;
  }
  if (Names(desc, "Boolean", 300)) {
    SpecifyLiquid1Flag(desc.FirstIndex(), value);
    return;
  }
  if (Names(desc, "Boolean", 301)) {
    SpecifyLiquid2Flag(desc.FirstIndex(), value);
    return;
  }
  Viewable::Specify(desc, value);
}

void PhaseSorterHelper::Dimensions(const VarDescription& desc, DimInfo& dims) {
  if (Names(desc, "Boolean", 300) || Names(desc, "Boolean", 301)) {
    dims.AddDim(0, Length() - 1);
    return;
  }
  Viewable::Dimensions(desc, dims);
}

bool PhaseSorterHelper::GetEnumInfo(const VarDescription& desc, std::vector<EnumEntry>& entries) {
  entries.clear();
  if (!Names(desc, "Enum", 300)) return false;
  entries = {{0, FindString("PhaseSort-NoSorting")}, {1, FindString("PhaseSort-PrimaryComponents")}};
  return true;
}

// ---------------------------------------------------------------- case file

bool PhaseSorterHelper::StoreClassData(BinaryFile& file) const {
  const auto n = static_cast<std::int32_t>(liquid1_primary_.size());
  bool ok =
      file.Write(static_cast<std::int32_t>(sort_method_)) && file.Write(primary_threshold_) && file.Write(n);
  if (ok && n > 0) ok = file.WriteBytes(liquid1_primary_.data(), liquid1_primary_.size());
  if (ok && n > 0) {
    std::vector<unsigned char> second(liquid2_primary_);
    second.resize(liquid1_primary_.size(), 0);
    ok = file.WriteBytes(second.data(), second.size());
  }
  return ok;
}

bool PhaseSorterHelper::RecallClassData(BinaryFile& file) {
  std::int32_t method = 0;
  if (!file.Read(method)) return false;
  if (method != 0 && method != 1) return file.Fail("the phase sorter's sort method is neither 0 nor 1");
  sort_method_ = method;
  double threshold = 0;
  if (!file.Read(threshold)) return false;
  if (!(threshold >= 0.0 && threshold <= 1.0)) {
    return file.Fail("the phase sorter's primary threshold is not a number from 0 to 1");
  }
  primary_threshold_ = threshold;
  std::int32_t n = 0;
  if (!file.ReadCount(n, 2)) return false;
  liquid1_primary_.resize(static_cast<std::size_t>(n), 0);
  liquid2_primary_.resize(static_cast<std::size_t>(n), 0);
  for (std::size_t k = 0; k < liquid1_primary_.size(); ++k) {
    std::uint8_t b = 0;
    if (!file.Read(b)) return false;
    liquid1_primary_[k] = b;
  }
  for (std::size_t k = 0; k < liquid2_primary_.size(); ++k) {
    std::uint8_t b = 0;
    if (!file.Read(b)) return false;
    liquid2_primary_[k] = b;
  }
  return true;
}

// ---------------------------------------------------------------- parameter tree

bool PhaseSorterHelper::ConstructParams(CSpecInfo& tree) {
  const FlashOptionsOwner* owner = OwnerServices();
  return ConstructParams(tree, owner != nullptr ? owner->ComponentNames() : std::vector<Text>{});
}

bool PhaseSorterHelper::ConstructParams(CSpecInfo& tree, const std::vector<Text>& component_names) const {
  tree.AddEnum("PhaseSortMethod", sort_method_, kMethodMoniker);
  if (sort_method_ != 0) {
    tree.AddArraySet("PrimaryPhaseComponents");
    HVector<Text> names;
    HVector<double> l1, l2;
    for (int i = 0; i < Length(); ++i) {
      names.Add(i < static_cast<int>(component_names.size()) ? component_names[i] : Text());
      l1.Add(liquid1_primary_[i]);
      l2.Add(i < static_cast<int>(liquid2_primary_.size()) ? liquid2_primary_[i] : 0);
    }
    tree.AddHVector("Component", names);
    tree.AddHVector("Liquid1", l1);
    tree.AddHVector("Liquid2", l2);
  }
  return true;
}

bool PhaseSorterHelper::InitFrom(CSpecInfo& tree) {
  if (tree.Find("PhaseSortMethod") && tree.Specified(nullptr)) {
    const Text text = tree.TextValue(nullptr);
    Specify(VarDescription(kMethodMoniker), ConvertTextToEnum(text.c_str(), this, kMethodMoniker));
  }
  if (sort_method_ != 0 && tree.Find("PrimaryPhaseComponents")) {
    // The flags follow the package's component list: with an owning package each vector keeps one entry
    // per component whatever the tree holds (a longer list would let the sorter read past the phase
    // compositions); without one it takes as many entries as its source.
    const FlashOptionsOwner* owner = OwnerServices();
    auto take = [owner](const HVector<double>* from, std::vector<unsigned char>& to) {
      if (from == nullptr) return;
      const std::size_t count =
          owner != nullptr ? static_cast<std::size_t>(std::max(owner->NumbComp(), 0)) : from->Size();
      to.assign(count, 0);
      for (std::size_t i = 0; i < count && i < from->Size(); ++i) {
        const double v = (*from)[i];
        to[i] = static_cast<unsigned char>(TruncToInt(v));
      }
    };
    take(tree.FindHVectorReal("Liquid1"), liquid1_primary_);
    take(tree.FindHVectorReal("Liquid2"), liquid2_primary_);
  }
  return true;
}

namespace {

bool StorePhaseSorter(Viewable& object, BinaryFile& file) {
  auto* sorter = dynamic_cast<PhaseSorterHelper*>(&object);
  if (sorter == nullptr) return file.Fail("a phase-sorter record of another class");
  return sorter->StoreClassData(file);
}

bool RecallPhaseSorter(Viewable& object, BinaryFile& file) {
  auto* sorter = dynamic_cast<PhaseSorterHelper*>(&object);
  if (sorter == nullptr) return file.Fail("a phase-sorter record of another class");
  return sorter->RecallClassData(file);
}

// Once the owning package is known, the flags follow its component list: a file whose flag count differs
// from the package's would let the sorter read past the phase compositions.
bool FixUpPhaseSorter(Viewable& object) {
  auto* sorter = dynamic_cast<PhaseSorterHelper*>(&object);
  if (sorter == nullptr) return true;
  if (const auto* owner = dynamic_cast<const FlashOptionsOwner*>(sorter->OwnerViewable())) {
    sorter->SetComponentCount(owner->NumbComp());
  }
  return true;
}

}  // namespace

const ObjectTypeInfo& PhaseSorterHelperType() {
  static const ObjectTypeInfo record(ObjectTypeSetup{.name = "PhaseSorterHelperObject",
                                                     .class_name = "PhaseSorterHelper",
                                                     .parent = "ViewableObject",
                                                     .tag = "phassort",
                                                     .revision = PhaseSorterHelper::kClassDataRevision,
                                                     .create = &CreateWithOwner<PhaseSorterHelper>,
                                                     .create_for_recall = &CreateForRecall<PhaseSorterHelper>,
                                                     .store = &StorePhaseSorter,
                                                     .recall = &RecallPhaseSorter,
                                                     .recall_fix_up = &FixUpPhaseSorter});
  return record;
}

namespace {
// Registered while the library loads.
[[maybe_unused]] const ObjectTypeInfo& kPhaseSorterHelperRecord = PhaseSorterHelperType();
}  // namespace

}  // namespace vexor
