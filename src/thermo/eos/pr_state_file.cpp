// Case-file data of the Peng-Robinson family library: component records, interaction matrix, state block
// and pair parameters.

#include <cstring>
#include <string>

#include "framework/binary_file.h"
#include "thermo/eos/pr_internal.h"
#include "thermo/eos/pr_library.h"

namespace vexor {

namespace {

bool WriteFloat(BinaryFile& f, float v) {
  std::int32_t bits;
  std::memcpy(&bits, &v, 4);
  return f.Write(bits);
}

bool ReadFloat(BinaryFile& f, float& v) {
  std::int32_t bits = 0;
  if (!f.Read(bits)) return false;
  std::memcpy(&v, &bits, 4);
  return true;
}

// The 34 doubles from Omega_a to the last working double, in stored order.
double* StateDouble(LibraryStateBlock& s, int k) {
  double* head[16] = {&s.omega_a, &s.omega_b,    &s.kappa0,     &s.kappa1,     &s.kappa2, &s.delta1,
                      &s.delta2,  &s.delta_diff, &s.delta_sum,  &s.delta_prod, &s.r,      &s.t,
                      &s.p,       &s.rt,         &s.p_over_rt2, &s.p_over_rt};
  return k < 16 ? head[k] : &s.work[k - 16];
}

}  // namespace

int StoreComponentData(BinaryFile& file) {
  PRLibraryTables* tables = PRCurrentTables();
  if (!tables || !tables->state) return 0;
  LibraryStateBlock& s = *tables->state;
  const int n = static_cast<int>(tables->records.size());
  for (int i = 0; i < n; ++i) {
    const EosComponentRecord& r = tables->records[i];
    file.Write(std::int32_t{0});
    for (double v : {r.b, r.kappa, r.a_c, r.sqrt_alpha}) file.Write(v);
    file.WriteDoubleArray(r.a_ij.data(), r.a_ij.size());
    file.WriteDoubleArray(r.ln_f, 3);
    file.WriteDoubleArray(r.sum, 3);
    file.Write(r.fug_term);
    for (float m : tables->matrix[i]) WriteFloat(file, m);
  }
  file.Write(std::int32_t{7});
  file.Write(std::int32_t{s.count});
  for (int k = 0; k < 34; ++k) file.Write(*StateDouble(s, k));
  file.Write(s.t_cache);
  file.WriteDoubleArray(s.b_m, 3);
  file.WriteDoubleArray(s.a_m, 3);
  file.WriteDoubleArray(s.v, 3);
  file.WriteDoubleArray(s.z, 3);
  file.Write(s.a);
  file.Write(s.b);
  file.Write(s.c2);
  file.Write(s.c1);
  file.Write(s.c0);
  file.WriteDoubleArray(s.fug, 7);
  for (std::int32_t v : {s.kappa_option, s.use_eos_liquid_density, s.smooth_liquid_density,
                         s.modify_h2_critical, s.use_water_gas_kij, s.twu_light_flag}) {
    file.Write(v);
  }
  file.Write(static_cast<std::int32_t>(tables->pairs.size()));
  for (const PairParameter& pp : tables->pairs) {
    file.Write(std::int32_t{0});
    file.Write(pp.owner);
    file.Write(pp.partner);
    WriteFloat(file, pp.k);
  }
  return 0;
}

int RecallComponentData(BinaryFile& file, int count) {
  PRLibraryTables* tables = PRCurrentTables();
  if (!tables || !tables->state || count < 0) return -3;
  const auto n = static_cast<std::size_t>(count);
  // Each component record takes at least 4 + 8 (12 + n) + 4 n bytes: refuse a count the file cannot hold
  // before anything is allocated.
  if (!file.CheckCount(n, 4 + 8 * (12 + n) + 4 * n, 100000, "component records")) return -3;
  // Read into fresh tables; the package's tables change only when everything was read.
  PRLibraryTables fresh;
  fresh.state = std::make_unique<LibraryStateBlock>(*tables->state);
  fresh.records.resize(n);
  fresh.matrix.assign(n, std::vector<float>(n, -32767.0f));
  for (std::size_t i = 0; i < n; ++i) {
    EosComponentRecord& r = fresh.records[i];
    r.a_ij.assign(n, 0.0);
    std::int32_t revision = -1;
    if (!file.Read(revision)) return -3;
    if (revision != 0)
      return file.Fail("component record " + std::to_string(i) + " has revision " + std::to_string(revision)),
             -3;
    file.Read(r.b);
    file.Read(r.kappa);
    file.Read(r.a_c);
    file.Read(r.sqrt_alpha);
    file.ReadDoubleArray(r.a_ij.data(), n);
    file.ReadDoubleArray(r.ln_f, 3);
    file.ReadDoubleArray(r.sum, 3);
    file.Read(r.fug_term);
    for (float& m : fresh.matrix[i]) ReadFloat(file, m);
    if (file.Failed()) return -3;
  }
  LibraryStateBlock& s = *fresh.state;
  std::int32_t revision = -1, stored_count = -1;
  if (!file.Read(revision) || !file.Read(stored_count)) return -3;
  if (revision < 0 || revision > 7) {
    file.Fail("library state revision " + std::to_string(revision) + " is not known (0 to 7)");
    return -3;
  }
  if (stored_count != count) {
    file.Fail("library state holds " + std::to_string(stored_count) + " components, the package " +
              std::to_string(count));
    return -3;
  }
  s.count = count;
  for (int k = 0; k < 34; ++k) file.Read(*StateDouble(s, k));
  if (revision == 0) {
    std::uint8_t skip[8];
    file.ReadBytes(skip, 8);
  }
  file.Read(s.t_cache);
  file.ReadDoubleArray(s.b_m, 3);
  file.ReadDoubleArray(s.a_m, 3);
  file.ReadDoubleArray(s.v, 3);
  file.ReadDoubleArray(s.z, 3);
  file.Read(s.a);
  file.Read(s.b);
  file.Read(s.c2);
  file.Read(s.c1);
  file.Read(s.c0);
  file.ReadDoubleArray(s.fug, 7);
  s.kappa_option = 0;
  s.use_eos_liquid_density = 0;
  s.smooth_liquid_density = 0;
  s.modify_h2_critical = 1;
  s.use_water_gas_kij = 0;
  s.twu_light_flag = 0;
  if (revision == 2) {
    double option = 0;
    file.Read(option);
    s.kappa_option =
        option >= -2147483648.0 && option <= 2147483647.0 ? static_cast<std::int32_t>(option) : 0;
  } else if (revision >= 3) {
    file.Read(s.kappa_option);
    file.Read(s.use_eos_liquid_density);
    if (revision >= 4) file.Read(s.smooth_liquid_density);
    if (revision >= 6) file.Read(s.modify_h2_critical);
    if (revision >= 7) {
      file.Read(s.use_water_gas_kij);
      file.Read(s.twu_light_flag);
    }
  }
  if (file.Failed()) return -3;
  s.t_cache = -32767.0;
  std::int32_t pairs = 0;
  if (!file.ReadCount(pairs, 16)) return -3;
  fresh.pairs.resize(static_cast<std::size_t>(pairs));
  for (PairParameter& pp : fresh.pairs) {
    std::int32_t rev = -1;
    if (!file.Read(rev)) return -3;
    if (rev != 0) {
      file.Fail("pair parameter has revision " + std::to_string(rev));
      return -3;
    }
    file.Read(pp.owner);
    file.Read(pp.partner);
    ReadFloat(file, pp.k);
  }
  if (file.Failed()) return -3;
  tables->state = std::move(fresh.state);
  tables->records = std::move(fresh.records);
  tables->matrix = std::move(fresh.matrix);
  tables->pairs = std::move(fresh.pairs);
  return 0;
}

}  // namespace vexor
