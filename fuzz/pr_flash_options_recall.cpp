// Fuzz target for the case-file class data of a fluid package's flash options: the bytes are read as the
// phase sorter's record and, separately, as the stability-test options' record (with a plain uint32 owner
// reference); a recalled sorter then sorts three phase records.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/binary_file.h"
#include "thermo/flash/phase_sorter_helper.h"
#include "thermo/flash/stability_test.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    vexor::BinaryFile file;
    if (!file.OpenBytes(data, size)) return 0;
    vexor::PhaseSorterHelper sorter;
    if (sorter.RecallClassData(file) && sorter.Length() <= 64) {
      const int n = sorter.Length();
      std::vector<double> x0(n, n > 0 ? 1.0 / n : 0.0), x1 = x0, x2 = x0;
      vexor::FlashRequest r0, r1, r2;
      r0.kind = 1;
      r0.fraction = 0.3;
      r0.composition = x0.data();
      r1.kind = 0;
      r1.fraction = 0.3;
      r1.composition = x1.data();
      r2.kind = 1;
      r2.fraction = 0.4;
      r2.composition = x2.data();
      vexor::FlashRequest* records[3] = {&r0, &r1, &r2};
      sorter.SortPhases(records);
    }
  }
  {
    vexor::BinaryFile file;
    if (!file.OpenBytes(data, size)) return 0;
    vexor::StabilityTest options(nullptr);
    std::uint32_t owner = 0;
    options.RecallClassData(file, [&](vexor::BinaryFile& f) { return f.Read(owner); });
  }
  return 0;
}
