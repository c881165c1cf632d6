// Component-data store of the Peng-Robinson family: state block, component records, interaction matrix and
// pair parameters of the current package.

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/empty.h"
#include "thermo/eos/pr_internal.h"
#include "thermo/eos/pr_library.h"
#include "thermo/thermo.h"

namespace vexor {

namespace {
PRLibraryTables* g_tables = nullptr;
std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

bool IsLightGasId(int id) { return id == 15 || id == 353 || id == 354 || id == 364; }

}  // namespace

void PRSetCurrentTables(PRLibraryTables* tables) { g_tables = tables; }
PRLibraryTables* PRCurrentTables() { return g_tables; }

const std::vector<std::string>& PRLibraryMessages() { return Messages(); }
void ClearPRLibraryMessages() { Messages().clear(); }
void PRLibraryError(const std::string& detail) {
  auto& m = Messages();
  if (m.size() >= 1000) m.erase(m.begin());
  m.push_back("PRLibError: " + detail);
}

int InitPRLibState() {
  if (!g_tables) return -3;
  auto state = std::make_unique<LibraryStateBlock>();
  const int code = ThermoState().prop_pkg_type;
  LibraryStateBlock& s = *state;
  if (code == 1 || code == 9 || code == 30) {
    s.delta1 = 1;
    s.delta2 = 0;
    s.omega_a = 0.42747;
    s.omega_b = 0.08664;
    s.kappa0 = 0.48;
    s.kappa1 = 1.57;
    s.kappa2 = 0.17;
  } else if (code == 31) {
    s.delta1 = 3;
    s.delta2 = -0.5;
    s.omega_a = 0.470508;
    s.omega_b = 0.074074;
    s.kappa0 = 0.37464;
    s.kappa1 = 1.54226;
    s.kappa2 = 0.26992;
  } else {
    s.delta1 = 2.41421;
    s.delta2 = 2 - 2.41421;
    s.omega_a = 0.457235;
    s.omega_b = 0.077796;
    s.kappa0 = 0.37464;
    s.kappa1 = 1.54226;
    s.kappa2 = 0.26992;
  }
  s.delta_diff = s.delta2 - s.delta1;
  s.delta_sum = s.delta1 + s.delta2;
  s.delta_prod = s.delta1 * s.delta2;
  s.r = 8.31432;
  g_tables->state = std::move(state);
  g_tables->records.clear();
  g_tables->matrix.clear();
  g_tables->pairs.clear();
  return 0;
}

double EosAcentricFactor(int i) {
  const CompInfo& c = *ThermoState().cmps[i];
  if (ThermoState().prop_pkg_type == 1 && c.wsrk != -32767.0f && c.id < 1000) {
    if (c.id == 19) return 0.32445;
    if (c.id == 20 || c.id == 357) return 0;
    if (c.id < 16) return c.wsrk;
  }
  return c.w;
}

double KappaOf(double omega) {
  const LibraryStateBlock& s = *g_tables->state;
  const int code = ThermoState().prop_pkg_type;
  if (s.kappa_option != 1 && omega >= 0.49 && code != 1 && code != 9) {
    return 0.379642 + 1.48503 * omega - 0.164423 * omega * omega + 0.016666 * omega * omega * omega;
  }
  return s.kappa0 + s.kappa1 * omega - s.kappa2 * omega * omega;
}

double ApiPropertyCorrelation(int partner_id, double liqden, double boil) {
  const double c = 0.001 * liqden * (1.8 * boil) * (1.8 * boil);
  const double api = 141500.0 / liqden - 131.5;
  if (partner_id == 364) return 0.021 + 1.06e-7 * c - 1.05e-13 * c * c;
  if (partner_id == 15) return 0.0883 - 2.06e-8 * c - 4e-14 * c * c + 2.252 / (api * api + 1);
  return 0.059 + 4.5e-8 * c - 9.27e-14 * c * c - 43.18 / (api * api + 1);
}

double HydrocarbonPairEstimate(double vc_i, double vc_j) {
  return 1 - 2 * std::pow(vc_i * vc_j, 0.16667) / (std::pow(vc_j, 0.333) + std::pow(vc_i, 0.333));
}

void RemovePairParameters(int id) {
  auto& pairs = g_tables->pairs;
  std::size_t i = 0;
  while (i < pairs.size()) {
    if (pairs[i].owner == id) {
      pairs[i] = pairs.back();
      pairs.pop_back();
    } else {
      ++i;
    }
  }
}

int ResizeInteractionMatrix(int new_count, int old_count) {
  auto& m = g_tables->matrix;
  const auto n = static_cast<std::size_t>(std::max(new_count, 0));
  m.resize(n);
  for (auto& row : m) row.resize(n, -32767.0f);
  (void)old_count;
  return 0;
}

int ResizeEosRecords(int new_count) {
  auto& r = g_tables->records;
  const auto n = static_cast<std::size_t>(std::max(new_count, 0));
  r.resize(n);
  for (auto& rec : r) rec.a_ij.resize(n, 0.0);
  return 0;
}

namespace {

// k of the pair (i, j) as held below the diagonal.
float& KBelow(int i, int j) {
  auto& m = g_tables->matrix;
  return i > j ? m[i][j] : m[j][i];
}
float& ABove(int i, int j) {
  auto& m = g_tables->matrix;
  return i < j ? m[i][j] : m[j][i];
}

void CriticalTerms(int i, double tc, double pc) {
  const LibraryStateBlock& s = *g_tables->state;
  EosComponentRecord& rec = g_tables->records[i];
  const double rtc = s.r * tc;
  rec.b = s.omega_b * rtc / pc;
  rec.a_c = s.omega_a * rtc * (rtc / pc);
}

// Steps 8.2 to 8.8 of a component load: the matrix entries of component `index` with the components in
// [0, limit). `estimated(j)` says whether component j counts as estimated; `first_new_pair` is the first
// pair read for this component (the first with partner -2 from there sets the non-hydrocarbon rule);
// `own_minus2_only` selects the first -2 parameter owned by this component instead.
template <typename Estimated>
void BuildInteractionEntries(int index, int limit, std::size_t first_new_pair, bool own_minus2_only,
                             Estimated estimated) {
  ThermoCurrentState& cs = ThermoState();
  auto& m = g_tables->matrix;
  auto& recs = g_tables->records;
  const CompInfo& me = *cs.cmps[index];
  const bool me_hc = (me.type & kCompHc) != 0;
  for (int j = 0; j < limit; ++j) {
    if (j == index) continue;
    m[index][j] = -32767.0f;
    m[j][index] = -32767.0f;
  }
  const auto& pairs = g_tables->pairs;
  if (me_hc) {
    for (const PairParameter& pp : pairs) {
      if (pp.partner != -2) continue;
      for (int j = 0; j < limit; ++j) {
        if (j != index && cs.cmps[j]->id == pp.owner) KBelow(index, j) = pp.k;
      }
    }
    if (!cs.zero_hc_kij) {
      for (int j = 0; j < limit; ++j) {
        if (j == index || !estimated(j)) continue;
        const CompInfo& o = *cs.cmps[j];
        if (!(o.type & kCompHc)) continue;
        if (me.vc < 0 || o.vc < 0) continue;
        KBelow(index, j) = ToFloat(HydrocarbonPairEstimate(me.vc, o.vc));
      }
    }
  } else {
    for (std::size_t q = own_minus2_only ? 0 : first_new_pair; q < pairs.size(); ++q) {
      const PairParameter& pp = pairs[q];
      if (pp.partner != -2) continue;
      if (own_minus2_only && pp.owner != me.id) continue;
      for (int j = 0; j < limit; ++j) {
        if (j != index && (cs.cmps[j]->type & kCompHc)) KBelow(index, j) = pp.k;
      }
      break;
    }
  }
  for (const PairParameter& pp : pairs) {
    if (pp.owner == me.id) {
      for (int j = 0; j < limit; ++j) {
        if (j != index && cs.cmps[j]->id == pp.partner) KBelow(index, j) = pp.k;
      }
    } else if (pp.partner == me.id) {
      for (int j = 0; j < limit; ++j) {
        if (j != index && cs.cmps[j]->id == pp.owner) KBelow(index, j) = pp.k;
      }
    }
  }
  for (int j = 0; j < limit; ++j) {
    if (j == index || !estimated(j)) continue;
    float& k = KBelow(index, j);
    if (k != -32767.0f) continue;
    const CompInfo& o = *cs.cmps[j];
    const bool o_hc = (o.type & kCompHc) != 0;
    if (me_hc && IsLightGasId(o.id)) {
      k = ToFloat(ApiPropertyCorrelation(o.id, me.liqden, me.boil));
    } else if (o_hc && IsLightGasId(me.id)) {
      k = ToFloat(ApiPropertyCorrelation(me.id, o.liqden, o.boil));
    } else if ((me_hc && (o.id == 19 || o.id == 54)) || (o_hc && (me.id == 19 || me.id == 54))) {
      k = 0.5f;
    } else {
      k = 0.0f;
    }
  }
  for (int j = 0; j < limit; ++j) {
    if (j == index) continue;
    ABove(index, j) = KBelow(index, j);
  }
  m[index][index] = ToFloat(recs[index].a_c);
  for (int j = 0; j < limit; ++j) {
    if (j == index || !estimated(j)) continue;
    if (recs[index].a_c >= 0 && recs[j].a_c >= 0) {
      ABove(index, j) = ToFloat(std::sqrt(recs[index].a_c * recs[j].a_c) * (1.0 - KBelow(index, j)));
    }
  }
}

void SetTwuLightFlag() {
  ThermoCurrentState& cs = ThermoState();
  LibraryStateBlock& s = *g_tables->state;
  const int code = cs.prop_pkg_type;
  if (code >= 29 && code <= 31) {
    int light = 0;
    for (int j = 0; j < s.count && j < cs.n; ++j) {
      const int id = cs.cmps[j]->id;
      if (id == 1 || id == 2 || id == 3 || id == 13 || id == 19 || id == 20 || id == 21 || id == 22) ++light;
    }
    s.twu_light_flag = light >= 2 ? 1 : 0;
  } else {
    s.twu_light_flag = 0;
  }
}

void MarkName(CompInfo* info) {
  for (int c = 0; c < 11; ++c) {
    if (info->name[c] == ' ' || info->name[c] == '*' || info->name[c] == '\0') {
      info->name[c] = '*';
      return;
    }
  }
  info->name[11] = '*';
  info->name[12] = '\0';
}

}  // namespace

int LoadComponentData(int index, CompInfo* info, const LibraryFileSet& files,
                      const ComponentLoadContext* ctx) {
  if (!g_tables || !g_tables->state) return -3;
  ThermoCurrentState& cs = ThermoState();
  LibraryStateBlock& s = *g_tables->state;
  s.t_cache = -32767.0;
  if (index == -3) {
    const int n = cs.n;
    if (n <= 0) return -3;
    RemovePairParameters(cs.cmps[n - 1]->id);
    ResizeInteractionMatrix(n - 1, n);
    ResizeEosRecords(n - 1);
    s.count = n - 1;
    return 0;
  }
  if (index < 0 || index > s.count || !info) return -3;
  const std::size_t pairs_before = g_tables->pairs.size();
  const bool estimated = !ctx || ctx->estimated;
  const int old_count = s.count;
  if (index == s.count) {
    ResizeEosRecords(index + 1);
    if (ResizeInteractionMatrix(index + 1, s.count) != 0) {
      ResizeEosRecords(s.count);
      return -3;
    }
    s.count = index + 1;
  } else {
    const CompInfo* now = index < cs.n ? cs.cmps[index] : info;
    RemovePairParameters(now->id);
  }
  TwuComponentData* twu = ctx ? ctx->twu : nullptr;
  if (twu) {
    twu->tc = kEmpty;
    twu->pc = kEmpty;
  }
  const int code = cs.prop_pkg_type;
  const bool twu_code = code >= 29 && code <= 31;
  const std::size_t first_read = g_tables->pairs.size();
  for (int pass = 0; pass < 2; ++pass) {
    const ParameterFile* idx = pass == 0 ? files.index : files.user_index;
    const ParameterFile* dat = pass == 0 ? files.data : files.user_data;
    if (!idx || !dat || IndexSlotOffset(info->id) < 0) continue;
    ParameterEntry entry;
    std::string error;
    const int got = ReadParameterEntry(*idx, *dat, info->id, twu_code, &entry, &error);
    if (got < 0) {
      PRLibraryError(error);
      if (pass == 0) {
        g_tables->pairs.resize(pairs_before < g_tables->pairs.size() ? pairs_before : g_tables->pairs.size());
        if (index == old_count) {
          ResizeEosRecords(old_count);
          ResizeInteractionMatrix(old_count, old_count + 1);
          s.count = old_count;
        }
        return -3;
      }
      break;
    }
    if (got == 0) continue;
    if (entry.has_twu && twu) {
      twu->tc = entry.twu[0] + 273.15;
      twu->pc = entry.twu[1];
      twu->l = entry.twu[2];
      twu->m = entry.twu[3];
      twu->n = entry.twu[4];
    }
    for (const auto& [partner, k] : entry.pairs) {
      g_tables->pairs.push_back(PairParameter{info->id, static_cast<std::int32_t>(partner), k});
      if (pass == 1) MarkName(info);
    }
  }
  EosComponentRecord& rec = g_tables->records[index];
  rec.estimated = estimated;
  if ((info->type & kCompSolid) || !estimated) {
    rec.b = 1;
    rec.kappa = 1;
    rec.a_c = 1;
  } else {
    rec.kappa = KappaOf(EosAcentricFactor(index));
    double tc = info->tc;
    double pc = info->pc;
    if (twu_code && twu) {
      if (IsEmpty(twu->tc)) twu->tc = info->tc;
      if (IsEmpty(twu->pc)) twu->pc = info->pc;
      tc = twu->tc;
      pc = twu->pc;
    }
    CriticalTerms(index, tc, pc);
  }
  auto& m = g_tables->matrix;
  if (s.count == 1) {
    m[0][0] = ToFloat(rec.a_c);
    SetTwuLightFlag();
    return 0;
  }
  if (!estimated) {
    for (int j = 0; j < s.count; ++j) {
      m[index][j] = -32767.0f;
      m[j][index] = -32767.0f;
    }
    m[index][index] = 1.0f;
    SetTwuLightFlag();
    return 0;
  }
  auto est = [&](int j) { return g_tables->records[j].estimated; };
  BuildInteractionEntries(index, std::min(s.count, cs.n), first_read, false, est);
  SetTwuLightFlag();
  return 0;
}

void RecomputeKappa(int i) {
  if (!g_tables || !g_tables->state || i < 0 || i >= g_tables->state->count) return;
  g_tables->records[i].kappa = KappaOf(EosAcentricFactor(i));
}

void RecomputeCriticalTerms(int i) {
  if (!g_tables || !g_tables->state || i < 0 || i >= g_tables->state->count) return;
  const CompInfo& c = *ThermoState().cmps[i];
  CriticalTerms(i, c.tc, c.pc);
}

void RecomputeInteractionRow(int i) {
  if (!g_tables || !g_tables->state || i < 0 || i >= g_tables->state->count) return;
  if (i == 0) {
    g_tables->matrix[0][0] = ToFloat(g_tables->records[0].a_c);
    return;
  }
  BuildInteractionEntries(i, i + 1, 0, true, [](int) { return true; });
}

int SwapComponentData(int i, int j) {
  if (!g_tables) return 0;
  auto& recs = g_tables->records;
  auto& m = g_tables->matrix;
  const int n = static_cast<int>(recs.size());
  if (i < 0 || j < 0 || i >= n || j >= n || i == j) return 0;
  std::swap(recs[i], recs[j]);
  std::swap(m[i], m[j]);
  for (auto& rec : recs) std::swap(rec.a_ij[i], rec.a_ij[j]);
  for (auto& row : m) std::swap(row[i], row[j]);
  std::swap(m[i][j], m[j][i]);
  return 0;
}

void FreeComponentData() {
  if (!g_tables) return;
  g_tables->pairs.clear();
  g_tables->pairs.shrink_to_fit();
  g_tables->records.clear();
  g_tables->records.shrink_to_fit();
  g_tables->matrix.clear();
  g_tables->matrix.shrink_to_fit();
  g_tables->state.reset();
  FreePRDerivativeCache();
  g_tables = nullptr;
}

}  // namespace vexor
