// Fuzz target for the reader of the Peng-Robinson family parameter files (index and data file) and the
// component load that consumes them. Input layout: a little-endian uint16 length L, then L bytes of index
// file, then the data file.

#include "thermo/eos/pr_parameter_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "thermo/eos/pr_library.h"
#include "thermo/peng_robinson.h"
#include "pr_fuzz_components.h"

namespace {

using vexor::fuzz::Component;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t index_len = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  vexor::ParameterFile index, dat;
  index.Assign(bytes.substr(0, index_len));
  dat.Assign(bytes.substr(index_len));

  static const int kIds[] = {0, 1, 2, 5, 19, 999, 3000, 5000, 9999};
  vexor::ParameterEntry entry;
  std::string error;
  for (int id : kIds) {
    vexor::ReadParameterEntry(index, dat, id, false, &entry, &error);
    vexor::ReadParameterEntry(index, dat, id, true, &entry, &error);
  }

  // The full component load with these files as library and user pair.
  for (int code : {vexor::kPkgPengRobinson, vexor::kPkgPRTwu}) {
    std::vector<vexor::CompInfo> infos = {Component(1, 190, 4600, 0.01f, true),
                                          Component(2, 305, 4870, 0.1f, true),
                                          Component(19, 647, 22064, 0.34f, false)};
    vexor::PengRobinson pkg(code);
    pkg.SetFileNames("", "", "", "");
    for (auto& c : infos) pkg.AddComponent(&c);
    pkg.MakeReady();
    vexor::LibraryFileSet files{&index, &dat, &index, &dat};
    for (int i = 0; i < pkg.NumbComp(); ++i) vexor::LoadComponentData(i, pkg.Component(i), files, nullptr);
    double x[3] = {0.5, 0.3, 0.2}, l0[3], l1[3], l2[3];
    double* comps[3] = {x, x, x};
    double* lnf[3] = {l0, l1, l2};
    int codes[3] = {4, 1, 0};
    pkg.PkgFug(300, 1000, comps, lnf, codes, 1);
  }
  vexor::ClearPRLibraryMessages();
  return 0;
}
