#pragma once

// FluidPkgOwner: the part of an object that calculates with a fluid package (streams, operations,
// flowsheets). It holds the package, the owner's record of the package's components, the owner's modified
// and with-oil-streams flags and the fluid-package variable. The fluid-package subsystem moves owners
// between packages; this part keeps what the object core stores and recalls.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/fluid_pkg_variable.h"

namespace vexor {

class ObjectTypeInfo;
class Viewable;

// The owner's record of its package's components: two arrays of component numbers, the owner's modified
// flag and the object type stored with the record.
struct FluidPkgOwnerInfoPacket {
  std::vector<std::int32_t> first_ids;
  std::vector<std::int32_t> second_ids;
  std::uint8_t modified = 0;
  const ObjectTypeInfo* type = nullptr;
};

class FluidPkgOwner {
 public:
  FluidPkgOwner() { fluid_pkg_var_.SetFluidPkgOwner(this); }
  virtual ~FluidPkgOwner() = default;
  FluidPkgOwner(const FluidPkgOwner&) = delete;
  FluidPkgOwner& operator=(const FluidPkgOwner&) = delete;

  // The object that is this owner.
  virtual Viewable* FPOViewablePtr() = 0;

  // The package (a "FluidPkgObject"); null when the owner has none.
  Viewable* GetFluidPkg() const { return fluid_pkg_; }
  void SetFluidPkg(Viewable* package) { fluid_pkg_ = package; }
  bool IsModified() const { return modified_ != 0; }
  void SetModified(bool on) { modified_ = on ? 1 : 0; }
  bool WithOilStreams() const { return with_oil_streams_ != 0; }
  void SetWithOilStreams(bool on) { with_oil_streams_ = on ? 1 : 0; }
  FluidPkgOwnerInfoPacket* GetMyFPkgOwnerInfoPkt() const { return info_packet_.get(); }
  void SetMyFPkgOwnerInfoPkt(std::unique_ptr<FluidPkgOwnerInfoPacket> packet) {
    info_packet_ = std::move(packet);
  }
  FluidPkgVariable& GetFluidPkgVar() { return fluid_pkg_var_; }
  const FluidPkgVariable& GetFluidPkgVar() const { return fluid_pkg_var_; }

  // Inline defaults of the interface.
  virtual void PartialUpdate() {}
  virtual bool ResetOnePropVectorToFPDefault() { return false; }
  virtual bool ResetAllPropVectorsToFPDefault() { return false; }
  virtual void FixUpLocalPropVectorsOnUserPropDelete() {}

 private:
  Viewable* fluid_pkg_ = nullptr;
  std::uint8_t modified_ = 0;
  std::uint8_t with_oil_streams_ = 0;
  std::unique_ptr<FluidPkgOwnerInfoPacket> info_packet_;
  FluidPkgVariable fluid_pkg_var_;
  std::uint8_t propagation_guard_ = 0;
};

}  // namespace vexor
