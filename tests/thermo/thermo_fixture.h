#pragma once

#include <memory>
#include <vector>

#include "pr_test_support.h"
#include "thermo/eos/pr_library.h"
#include "thermo/peng_robinson.h"
#include "thermo/thermo.h"

namespace vexor::test {

// A Peng-Robinson family package without library files holding the given components.
class PackageHolder {
 public:
  PackageHolder(int type_code, const std::vector<int>& ids, bool zero_hc_kij = false)
      : infos_(MakeCompInfos(ids)), pkg_(std::make_unique<PengRobinson>(type_code)) {
    pkg_->SetFileNames("", "", "", "");
    pkg_->SetZeroHCKij(zero_hc_kij);
    for (CompInfo& c : infos_) pkg_->AddComponent(&c);
    pkg_->MakeReady();
  }
  PengRobinson& pkg() { return *pkg_; }
  std::vector<CompInfo>& infos() { return infos_; }
  LibraryStateBlock& state() { return *pkg_->Tables().state; }
  int n() const { return static_cast<int>(infos_.size()); }

 private:
  std::vector<CompInfo> infos_;
  std::unique_ptr<PengRobinson> pkg_;
};

}  // namespace vexor::test
