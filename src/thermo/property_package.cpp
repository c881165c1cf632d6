#include "thermo/property_package.h"

#include <utility>

#include "thermo/peng_robinson.h"

namespace vexor {

namespace {
PropertyPackage* g_last_package = nullptr;
}

PropertyPackage* PropertyPackage::LastPackage() { return g_last_package; }

void PropertyPackage::InvalidateCachedPropertyPackageInfo() {
  g_last_package = nullptr;
  ThermoCurrentState& cs = ThermoState();
  cs.package = nullptr;
}

PropertyPackage::PropertyPackage(int type_code) : prop_pkg_type_(type_code), enth_pkg_type_(type_code) {
  pool_.Resize(1);
}

PropertyPackage::~PropertyPackage() {
  if (g_last_package == this) g_last_package = nullptr;
  ThermoCurrentState& cs = ThermoState();
  if (cs.package == this) {
    cs.package = nullptr;
    cs.cmps = nullptr;
    cs.n = 0;
    cs.pool = nullptr;
  }
}

void PropertyPackage::SetPropPkgType(int code) {
  prop_pkg_type_ = code;
  if (ThermoState().package == this) ThermoState().prop_pkg_type = code;
}

void PropertyPackage::SetEnthPkgType(int code) {
  enth_pkg_type_ = code;
  if (ThermoState().package == this) ThermoState().enth_pkg_type = code;
}

void PropertyPackage::SetZeroHCKij(bool on) {
  zero_hc_kij_ = on;
  if (ThermoState().package == this) ThermoState().zero_hc_kij = on ? 1 : 0;
}

void PropertyPackage::Message(const std::string& key, const std::string& detail) {
  if (messages_.size() >= 1000) messages_.erase(messages_.begin());
  messages_.push_back(detail.empty() ? key : key + ": " + detail);
}

bool PropertyPackage::ComponentEstimated(int i) const {
  return i < 0 || i >= static_cast<int>(estimated_.size()) || estimated_[static_cast<std::size_t>(i)] != 0;
}

void PropertyPackage::SetComponentEstimated(int i, bool estimated) {
  if (i < 0 || i >= NumbComp()) return;
  estimated_[static_cast<std::size_t>(i)] = estimated ? 1 : 0;
}

bool PropertyPackage::IsComponentAllowed(int id, unsigned mask) const {
  const bool ionic = id >= 50001 && id <= 70000;
  return std::string(DefaultComponentType()) == "CompObject" ? !ionic : ionic;
}

bool PropertyPackage::IsComponentRecommended(unsigned mask) const {
  const int code = prop_pkg_type_;
  if (code > 24) return true;
  const int bit = ((code % 32) + 32) % 32;
  return (mask >> bit) & 1u;
}

int PropertyPackage::GetComponentStatus(int id, unsigned mask) const {
  if (!IsComponentAllowed(id, mask)) return 2;
  if (prop_pkg_type_ == 999 || IsComponentRecommended(mask)) return 0;
  return 1;
}

bool IsActivityModelPkg() {
  switch (ThermoState().prop_pkg_type) {
    case 4:
    case 5:
    case 13:
    case 14:
    case 15:
    case 22:
    case 26:
    case 39:
      return true;
    default:
      return false;
  }
}

void PropertyPackage::LoadPPkg() {
  ThermoCurrentState& cs = ThermoState();
  cs.package = this;
  cs.prop_pkg_type = prop_pkg_type_;
  cs.enth_pkg_type = enth_pkg_type_;
  cs.zero_hc_kij = zero_hc_kij_ ? 1 : 0;
  cs.free_water_index = -32767;
  cs.cmps = cmps_.data();
  cs.n = NumbComp();
  cs.solid_indexes = nullptr;
  cs.solid_count = 0;
  cs.tabular_active = tabular_flag_;
  cs.pool = &pool_;
}

bool PropertyPackage::MakeReady(bool force) {
  if (in_make_ready_) return false;
  in_make_ready_ = true;
  g_last_package = this;
  if (pool_.ArraySize() < NumbComp() || force) pool_.Resize(NumbComp());
  LoadPPkg();
  SetPropertyPkgState();
  in_make_ready_ = false;
  return true;
}

void PropertyPackage::SetFileNames(const std::string& data, const std::string& index,
                                   const std::string& user_data, const std::string& user_index) {
  file_names_[0] = data;
  file_names_[1] = index;
  file_names_[2] = user_data;
  file_names_[3] = user_index;
  for (bool& open : file_open_) open = false;
}

bool PropertyPackage::OpenLibrary(int first, int last) {
  for (int k = 0; k < 4; ++k) {
    file_open_[k] = false;
    if (file_names_[k].empty()) continue;
    std::string error;
    file_open_[k] = files_[k].Load(file_names_[k], &error);
    if (!file_open_[k] && k < 2) Message("PRLibError", error);
  }
  LibraryFileSet set;
  set.data = file_open_[0] ? &files_[0] : nullptr;
  set.index = file_open_[1] ? &files_[1] : nullptr;
  set.user_data = file_open_[2] ? &files_[2] : nullptr;
  set.user_index = file_open_[3] ? &files_[3] : nullptr;
  if (first < 0) first = 0;
  if (last >= NumbComp()) last = NumbComp() - 1;
  if (!MakeReady(true)) return false;
  for (int i = first; i <= last; ++i) {
    if (LoadComponentDataAt(i, cmps_[static_cast<std::size_t>(i)], set) != 0) {
      SavePropertyPkgState();
      Message("CannotInstallComp", cmps_[static_cast<std::size_t>(i)]->name);
      return false;
    }
  }
  SavePropertyPkgState();
  return true;
}

bool PropertyPackage::AddComponent(CompInfo* info) {
  if (!info) return false;
  cmps_.push_back(info);
  estimated_.push_back(1);
  const int index = NumbComp() - 1;
  if (!OpenLibrary(index, index)) {
    cmps_.pop_back();
    estimated_.pop_back();
    MakeReady(true);
    return false;
  }
  return true;
}

bool PropertyPackage::MoveComponent(int from, int to) {
  const int n = NumbComp();
  if (from < 0 || to < 0 || from >= n || to >= n) return false;
  if (!MakeReady()) return false;
  while (from != to) {
    const int next = from < to ? from + 1 : from - 1;
    SwapComponentDataAt(from, next);
    std::swap(cmps_[static_cast<std::size_t>(from)], cmps_[static_cast<std::size_t>(next)]);
    std::swap(estimated_[static_cast<std::size_t>(from)], estimated_[static_cast<std::size_t>(next)]);
    from = next;
  }
  SavePropertyPkgState();
  return MakeReady();
}

bool PropertyPackage::RemoveComponent(int i) {
  const int n = NumbComp();
  if (i < 0 || i >= n) return false;
  if (!MoveComponent(i, n - 1)) return false;
  MakeReady();
  const LibraryFileSet none;
  const int result = LoadComponentDataAt(-3, cmps_.back(), none);
  SavePropertyPkgState();
  cmps_.pop_back();
  estimated_.pop_back();
  MakeReady(true);
  return result == 0;
}

bool PropertyPackage::UpdateComponent(int i) {
  if (i < 0 || i >= NumbComp()) return false;
  return OpenLibrary(i, i);
}

int PropertyPackage::KValue(double t, double p, double* const* x, double* const* ln_k, int* codes,
                            int root_option) {
  if (!MakeReady()) return -3;
  return ThermoKValue(t, p, x, ln_k, codes, root_option);
}

int PropertyPackage::LnK(double t, double p, const double* x, const double* y, double* ln_k,
                         int root_option) {
  if (!MakeReady()) return -3;
  return ThermoLnKByPkgType(t, p, x, y, ln_k, root_option);
}

int PropertyPackage::GetLnK(double t, double p, const double* x, const double* y, double* ln_k,
                            double* second, int mode) {
  if (!MakeReady()) return -3;
  return ThermoGetLnK(t, p, x, y, ln_k, second, mode, 1);
}

double PropertyPackage::InitK(int i, double t, double p, int mode) {
  if (!MakeReady() || i < 0 || i >= NumbComp()) return kEmpty;
  return ThermoInitK(i, t, p, mode);
}

double PropertyPackage::DInitK(int i, double t, double p, int mode) {
  if (!MakeReady() || i < 0 || i >= NumbComp()) return kEmpty;
  return ThermoDInitK(i, t, p, mode);
}

int PropertyPackage::Enth(double t, double p, double* const* x, int* codes, const double* frac, double* h,
                          double* s, double* cp, double* v) {
  if (!MakeReady()) return -3;
  return ThermoEnth(t, p, x, codes, frac, h, s, cp, v);
}

int PropertyPackage::HtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l,
                           double* a_v, double* b_v) {
  if (!MakeReady()) return -3;
  return ThermoHtDep(t, p, x, y, a_l, b_l, a_v, b_v);
}

int PropertyPackage::HtDep1(double t, double p, const double* x1, const double* x2, double* a1, double* b1,
                            double* a2, double* b2) {
  if (!MakeReady()) return -3;
  return ThermoHtDep1ByPkgType(t, p, x1, x2, a1, b1, a2, b2);
}

int PropertyPackage::PkgFug(double t, double p, double* const* x, double* const* ln_f, int* codes,
                            int root_option) {
  if (!MakeReady()) return -3;
  return ThermoPkgFug(t, p, x, ln_f, codes, root_option);
}

int PropertyPackage::Order(double t, double p, double* const* x, int* codes, double* frac, int root_option) {
  if (!MakeReady()) return -3;
  return ThermoOrder(t, p, x, codes, frac, root_option);
}

double PropertyPackage::MoleWt(const double* x) {
  if (!MakeReady()) return kEmpty;
  return ThermoMoleWt(x);
}

double PropertyPackage::LiquidDensity(double t_c, double p, const double* x) {
  if (!MakeReady()) return kEmpty;
  const double rho = ThermoLiquidDensity(t_c + 273.15, p, x);
  return rho == 0 ? kEmpty : rho;
}

bool PropertyPackage::PhaseFugacity(double t_c, double p, const double* x, FluidPhaseKind kind,
                                    double* ln_f) {
  return false;
}

std::unique_ptr<PropertyPackage> CreatePropertyPackage(int type_code) {
  switch (type_code) {
    case kPkgPengRobinson:
    case kPkgSoaveRK:
    case kPkgPRTwu:
    case kPkgSRKTwu:
    case kPkgTwuSimTassone:
      return std::make_unique<PengRobinson>(type_code);
    default:
      return nullptr;
  }
}

const char* PropertyPackageTypeName(int type_code) {
  switch (type_code) {
    case kPkgPengRobinson:
      return "PengRobObject";
    case kPkgSoaveRK:
      return "SRKObject";
    case kPkgPRTwu:
      return "PRTwuObject";
    case kPkgSRKTwu:
      return "SRKTwuObject";
    case kPkgTwuSimTassone:
      return "TSTPRObject";
    default:
      return "";
  }
}

}  // namespace vexor
