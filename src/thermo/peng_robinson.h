#pragma once

#include <vector>

#include "thermo/eos/pr_library.h"
#include "thermo/property_package.h"

namespace vexor {

// The Peng-Robinson family package: Peng-Robinson (type code 0, "PengRobObject"), SRK (1, "SRKObject"),
// PR-Twu (29, "PRTwuObject"), SRK-Twu (30, "SRKTwuObject") and Twu-Sim-Tassone (31, "TSTPRObject"). It owns
// its library tables and makes them current before every library call.
class PengRobinson : public PropertyPackage {
 public:
  // Default library files: <data>/thermo/pr.dat and pr.idx; prtwu.dat and prtwu.idx (with Twu constants)
  // for PR-Twu; none for SRK-Twu and Twu-Sim-Tassone. Twu parameters read for a component are written into
  // its record's L, M and N.
  explicit PengRobinson(int type_code = kPkgPengRobinson);
  ~PengRobinson() override;

  bool CanCalcFugacity() const override;
  int PPkgLibrariesStatus() const override;
  void SetPropertyPkgState() override;
  void SavePropertyPkgState() override;
  bool PhaseFugacity(double t_c, double p, const double* x, FluidPhaseKind kind, double* ln_f) override;

  // Library settings (package variables ":Boolean.510" to ":Boolean.515").
  void SetKappaOption(int on);
  void SetUseEOSLiquidDensity(int on);
  void SetSmoothLiquidDensity(int on);
  void SetModifyH2CriticalProperties(int on);
  void SetUseWaterGasKij(int on);
  // k of a pair as the library holds it (below the diagonal), kEmpty when not set.
  double Kij(int i, int j) const;
  // Sets a user k for the pair of components i, j and rebuilds the interaction matrix.
  bool SetKij(int i, int j, double k);
  // Takes over another family package's pair parameters and liquid-density settings.
  bool Copy(const PengRobinson& source);
  // Twu data of component i (the pure-component entry of a Twu package).
  const TwuComponentData& TwuData(int i) const { return twu_[static_cast<std::size_t>(i)]; }

  PRLibraryTables& Tables() { return tables_; }

  // Case-file data of the library state. RecallLibraryState starts from a fresh state block and fails
  // (false, file error text set) on a bad record, leaving the package's tables unchanged.
  bool StoreLibraryState(BinaryFile& file);
  bool RecallLibraryState(BinaryFile& file);

 protected:
  int LoadComponentDataAt(int index, CompInfo* info, const LibraryFileSet& files) override;
  int SwapComponentDataAt(int i, int j) override;

 private:
  PRLibraryTables tables_;
  std::vector<TwuComponentData> twu_;
};

}  // namespace vexor
