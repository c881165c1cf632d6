#pragma once

#include <memory>
#include <string>
#include <vector>

#include "thermo/comp_info.h"
#include "thermo/eos/pr_parameter_file.h"
#include "thermo/thermo.h"
#include "thermo/work_array_pool.h"

namespace vexor {

// Phase kinds of PropertyPackage::PhaseFugacity: vapour -> slot 0 code 4, liquid -> slot 1 code 1,
// aqueous -> slot 2 code 1.
enum class FluidPhaseKind { kVapour, kLiquid, kAqueous };

// Base of every property package (record "PropertyPackage", type "PropPkgObject"). A package holds its
// component list (CompInfo records owned by the components, referenced here in package order), its type
// codes and settings, its library files and its model library's tables. Thermodynamic operations make the
// package current (MakeReady) and call the dispatchers of thermo.h. T is in K unless a name says C.
class PropertyPackage {
 public:
  explicit PropertyPackage(int type_code);
  virtual ~PropertyPackage();
  PropertyPackage(const PropertyPackage&) = delete;
  PropertyPackage& operator=(const PropertyPackage&) = delete;

  // The package made current last (null when none or after InvalidateCachedPropertyPackageInfo).
  static PropertyPackage* LastPackage();
  static void InvalidateCachedPropertyPackageInfo();

  // ---- identity -----------------------------------------------------------------------------------------
  int PropPkgType() const { return prop_pkg_type_; }
  void SetPropPkgType(int code);
  int EnthPkgType() const { return enth_pkg_type_; }
  void SetEnthPkgType(int code);
  bool ZeroHCKij() const { return zero_hc_kij_; }
  void SetZeroHCKij(bool on);
  virtual bool IsBlackOilPPKG() const { return false; }
  virtual bool IsActivityMethod() const { return false; }
  // True only for the exact Peng-Robinson and SRK packages.
  virtual bool CanCalcFugacity() const { return false; }
  virtual bool CanEvaluateGibbs() const { return false; }
  virtual double EvaluateGibbs(double t, long id) { return kEmpty; }
  virtual bool IsValid() const { return true; }
  virtual bool IsPackageReallyOK() { return true; }
  // 0 when the package's library files are usable (or it has none).
  virtual int PPkgLibrariesStatus() const { return 0; }
  virtual bool ModelsHFormBasis() const { return false; }
  virtual bool CheckValidRanges() const { return false; }
  virtual int NHardWiredComponents() const { return 0; }
  virtual const int* GetHardWiredComponentIDs() const { return nullptr; }
  virtual bool CanExchangeComponentPositions() const { return true; }
  virtual double GetComponentEnthalpyBasis(int id) const { return kEmpty; }
  virtual void InformDatabaseChange() {}
  // The type record of the package's components ("CompObject": pure components).
  virtual const char* DefaultComponentType() const { return "CompObject"; }
  // Base rule: library ids 50001 to 70000 are refused for the pure-component type, every other id is
  // refused for another component type.
  virtual bool IsComponentAllowed(int id, unsigned mask) const;
  // Whether the recommended-package mask names this package (bit: type code mod 32; codes above 24 pass).
  virtual bool IsComponentRecommended(unsigned mask) const;
  // 2 incompatible, 1 not recommended, 0 fine.
  int GetComponentStatus(int id, unsigned mask) const;
  virtual bool IsNonCondensable(int id) const { return false; }
  int TabularStatus() const { return tabular_flag_ != 0; }
  void SetTabularFlag(int flag) { tabular_flag_ = flag; }
  int GetTabularFlag() const { return tabular_flag_; }

  // ---- components ---------------------------------------------------------------------------------------
  int NumbComp() const { return static_cast<int>(cmps_.size()); }
  CompInfo* Component(int i) const { return cmps_[static_cast<std::size_t>(i)]; }
  CompInfo* const* ComponentTable() const { return cmps_.data(); }
  // Appends a component and loads it into the library. False (component not added) on failure, with
  // "CannotInstallComp" in the messages.
  bool AddComponent(CompInfo* info);
  // Moves component i to the end and removes it from the library and the list.
  bool RemoveComponent(int i);
  // Moves a component by neighbour exchanges.
  bool MoveComponent(int from, int to);
  // Reloads component i (after its data changed).
  bool UpdateComponent(int i);
  // Library files: data, index, user data, user index. An empty name is a missing file.
  void SetFileNames(const std::string& data, const std::string& index, const std::string& user_data,
                    const std::string& user_index);
  // Opens the four files and loads components first..last; stops at the first failure.
  bool OpenLibrary(int first, int last);
  // Whether a component counts as estimated (unestimated hypotheticals get neutral library terms).
  void SetComponentEstimated(int i, bool estimated);

  // ---- readiness ----------------------------------------------------------------------------------------
  // Makes the package the current one of the model libraries. False when re-entered.
  virtual bool MakeReady(bool force = false);
  void LoadPPkg();
  virtual void SetPropertyPkgState() {}
  virtual void SavePropertyPkgState() {}
  WorkArrayPool& Pool() { return pool_; }

  // ---- thermodynamics (T in K, P in kPa) ------------------------------------------------------------------
  int KValue(double t, double p, double* const* x, double* const* ln_k, int* codes, int root_option = 1);
  int LnK(double t, double p, const double* x, const double* y, double* ln_k, int root_option = 1);
  int GetLnK(double t, double p, const double* x, const double* y, double* ln_k, double* second, int mode);
  double InitK(int i, double t, double p, int mode);
  double DInitK(int i, double t, double p, int mode);
  int Enth(double t, double p, double* const* x, int* codes, const double* frac, double* h, double* s,
           double* cp, double* v);
  int HtDep(double t, double p, const double* x, const double* y, double* a_l, double* b_l, double* a_v,
            double* b_v);
  int HtDep1(double t, double p, const double* x1, const double* x2, double* a1, double* b1, double* a2,
             double* b2);
  int PkgFug(double t, double p, double* const* x, double* const* ln_f, int* codes, int root_option = 1);
  int Order(double t, double p, double* const* x, int* codes, double* frac, int root_option = 1);
  double MoleWt(const double* x);

  // ---- convenience (T in degrees C)
  // ------------------------------------------------------------------------ Liquid molar density kgmole/m3;
  // 0 becomes kEmpty.
  double LiquidDensity(double t_c, double p, const double* x);
  // ln f of one phase; false when the phase has no valid root (output untouched) or no library.
  virtual bool PhaseFugacity(double t_c, double p, const double* x, FluidPhaseKind kind, double* ln_f);

  // Messages reported by the package (message key first, then detail), oldest first.
  const std::vector<std::string>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

 protected:
  // The library hooks: load component `index` (-3 removes the last one) and exchange neighbours i, j.
  virtual int LoadComponentDataAt(int index, CompInfo* info, const LibraryFileSet& files) = 0;
  virtual int SwapComponentDataAt(int i, int j) = 0;
  bool ComponentEstimated(int i) const;
  void Message(const std::string& key, const std::string& detail = {});

  std::vector<CompInfo*> cmps_;
  std::vector<char> estimated_;
  std::string file_names_[4];  // data, index, user data, user index
  ParameterFile files_[4];
  bool file_open_[4] = {};

 private:
  int prop_pkg_type_;
  int enth_pkg_type_;
  bool zero_hc_kij_ = false;
  bool in_make_ready_ = false;
  int tabular_flag_ = 0;
  WorkArrayPool pool_;
  std::vector<std::string> messages_;
};

// True for the activity-model type codes (4, 5, 13 to 15, 22, 26, 39) of the current package.
bool IsActivityModelPkg();

// The package of a type code (0, 1, 29, 30, 31 so far); null for a code without a package.
std::unique_ptr<PropertyPackage> CreatePropertyPackage(int type_code);
// The type-record name of a type code ("PengRobObject", ...); empty for an unknown code.
const char* PropertyPackageTypeName(int type_code);

}  // namespace vexor
