// Fuzz target for the reader of the Peng-Robinson family library state in case files: the bytes are read
// as a stored library state of a three-component package, which is then used for a fugacity call.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/binary_file.h"
#include "thermo/peng_robinson.h"
#include "pr_fuzz_components.h"

namespace {

using vexor::fuzz::Component;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<vexor::CompInfo> infos = {Component(1, 190, 4600, 0.01f, true),
                                        Component(14, 304, 7377, 0.22f, false),
                                        Component(19, 647, 22064, 0.34f, false)};
  vexor::PengRobinson pkg(vexor::kPkgPengRobinson);
  pkg.SetFileNames("", "", "", "");
  for (auto& c : infos) pkg.AddComponent(&c);
  vexor::BinaryFile file;
  if (!file.OpenBytes(data, size)) return 0;
  if (pkg.RecallLibraryState(file)) {
    double x[3] = {0.5, 0.3, 0.2}, l0[3], l1[3], l2[3];
    double* comps[3] = {x, x, x};
    double* lnf[3] = {l0, l1, l2};
    int codes[3] = {4, 1, 0};
    pkg.PkgFug(300, 1000, comps, lnf, codes, 1);
  }
  return 0;
}
