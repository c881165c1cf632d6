#include "thermo/peng_robinson.h"

#include <algorithm>
#include <cmath>

#include "framework/binary_file.h"
#include "thermo/eos/pr_library.h"

namespace vexor {

namespace {
std::string DataFile(const char* name) { return std::string(VEXOR_DEFAULT_DATA_DIR) + "/thermo/" + name; }
}  // namespace

PengRobinson::PengRobinson(int type_code) : PropertyPackage(type_code) {
  if (type_code == kPkgPRTwu) {
    SetFileNames(DataFile("prtwu.dat"), DataFile("prtwu.idx"), "", "");
  } else if (type_code == kPkgSRKTwu || type_code == kPkgTwuSimTassone) {
    SetFileNames("", "", "", "");  // no library of their own: generalized alpha, default pair rules
  } else {
    SetFileNames(DataFile("pr.dat"), DataFile("pr.idx"), "", "");
  }
  MakeReady(true);
  InitPRLibState();
  SavePropertyPkgState();
}

PengRobinson::~PengRobinson() {
  LoadPPkg();
  SetPropertyPkgState();
  FreeComponentData();
}

bool PengRobinson::CanCalcFugacity() const { return PropPkgType() == 0 || PropPkgType() == 1; }

int PengRobinson::PPkgLibrariesStatus() const {
  return (file_open_[0] && file_open_[1]) || (file_names_[0].empty() && file_names_[1].empty()) ? 0 : 1;
}

void PengRobinson::SetPropertyPkgState() { PRSetCurrentTables(&tables_); }

void PengRobinson::SavePropertyPkgState() {}

bool PengRobinson::PhaseFugacity(double t_c, double p, const double* x, FluidPhaseKind kind, double* ln_f) {
  if (!MakeReady()) return false;
  int slot = 1, code = 1;
  if (kind == FluidPhaseKind::kVapour) {
    slot = 0;
    code = 4;
  } else if (kind == FluidPhaseKind::kAqueous) {
    slot = 2;
  }
  return PRPhaseFugacity(t_c + 273.15, p, x, slot, code, ln_f) == 0;
}

int PengRobinson::LoadComponentDataAt(int index, CompInfo* info, const LibraryFileSet& files) {
  if (index >= 0) {
    if (static_cast<int>(twu_.size()) < NumbComp()) twu_.resize(static_cast<std::size_t>(NumbComp()));
  }
  ComponentLoadContext ctx;
  ctx.estimated = index < 0 || ComponentEstimated(index);
  ctx.twu =
      index >= 0 && index < static_cast<int>(twu_.size()) ? &twu_[static_cast<std::size_t>(index)] : nullptr;
  const int result = LoadComponentData(index, info, files, &ctx);
  if (index == -3 && !twu_.empty()) twu_.pop_back();
  // The Twu parameters read for the component become its alpha parameters, as the pure component's Twu
  // setters make them.
  if (result == 0 && ctx.twu && PropPkgType() >= kPkgPRTwu && PropPkgType() <= kPkgTwuSimTassone &&
      !IsEmpty(ctx.twu->l) && !IsEmpty(ctx.twu->m) && !IsEmpty(ctx.twu->n)) {
    info->L = ctx.twu->l;
    info->M = ctx.twu->m;
    info->N = ctx.twu->n;
  }
  return result;
}

int PengRobinson::SwapComponentDataAt(int i, int j) {
  if (i < static_cast<int>(twu_.size()) && j < static_cast<int>(twu_.size())) {
    std::swap(twu_[static_cast<std::size_t>(i)], twu_[static_cast<std::size_t>(j)]);
  }
  return SwapComponentData(i, j);
}

void PengRobinson::SetKappaOption(int on) {
  if (tables_.state) tables_.state->kappa_option = on;
  if (!MakeReady()) return;
  for (int i = 0; i < NumbComp(); ++i) RecomputeKappa(i);
  tables_.state->t_cache = kEmpty;
}
void PengRobinson::SetUseEOSLiquidDensity(int on) {
  if (tables_.state) tables_.state->use_eos_liquid_density = on;
}
void PengRobinson::SetSmoothLiquidDensity(int on) {
  if (tables_.state) tables_.state->smooth_liquid_density = on;
}
void PengRobinson::SetModifyH2CriticalProperties(int on) {
  if (tables_.state) tables_.state->modify_h2_critical = on;
}
void PengRobinson::SetUseWaterGasKij(int on) {
  if (tables_.state) tables_.state->use_water_gas_kij = on;
}

double PengRobinson::Kij(int i, int j) const {
  const int n = static_cast<int>(tables_.matrix.size());
  if (i < 0 || j < 0 || i >= n || j >= n || i == j) return kEmpty;
  return i > j ? tables_.matrix[i][j] : tables_.matrix[j][i];
}

bool PengRobinson::SetKij(int i, int j, double k) {
  const int n = NumbComp();
  if (i < 0 || j < 0 || i >= n || j >= n || i == j || !MakeReady()) return false;
  const int id_i = Component(i)->id;
  const int id_j = Component(j)->id;
  auto& pairs = tables_.pairs;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                             [&](const PairParameter& pp) {
                               return (pp.owner == id_i && pp.partner == id_j) ||
                                      (pp.owner == id_j && pp.partner == id_i);
                             }),
              pairs.end());
  pairs.push_back(PairParameter{id_i, id_j, static_cast<float>(k)});
  for (int r = 0; r < n; ++r) RecomputeInteractionRow(r);
  tables_.state->t_cache = kEmpty;
  return true;
}

bool PengRobinson::Copy(const PengRobinson& source) {
  if (!tables_.state || !source.tables_.state) return false;
  tables_.pairs = source.tables_.pairs;
  tables_.state->use_eos_liquid_density = source.tables_.state->use_eos_liquid_density;
  tables_.state->smooth_liquid_density = source.tables_.state->smooth_liquid_density;
  tables_.state->modify_h2_critical = source.tables_.state->modify_h2_critical;
  tables_.state->t_cache = kEmpty;
  return true;
}

bool PengRobinson::StoreLibraryState(BinaryFile& file) {
  if (!MakeReady()) return false;
  StoreComponentData(file);
  return !file.Failed();
}

bool PengRobinson::RecallLibraryState(BinaryFile& file) {
  if (!MakeReady()) return false;
  PRLibraryTables saved;
  saved.state = std::move(tables_.state);
  saved.records = std::move(tables_.records);
  saved.matrix = std::move(tables_.matrix);
  saved.pairs = std::move(tables_.pairs);
  InitPRLibState();
  if (RecallComponentData(file, NumbComp()) != 0) {
    tables_.state = std::move(saved.state);
    tables_.records = std::move(saved.records);
    tables_.matrix = std::move(saved.matrix);
    tables_.pairs = std::move(saved.pairs);
    return false;
  }
  return true;
}

}  // namespace vexor
