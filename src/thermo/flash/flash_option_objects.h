#pragma once

// What the phase sorter and the stability-test options need of the objects around them: of the fluid package
// that owns them (FlashOptionsOwner; the fluid package, a "CompListObject", implements it beside its Viewable
// part and the two objects find it by casting their owning package), and of a fluid whose phase list the
// sorter rebuilds (SortableFluid and SortableFluidPhase, implemented by the material model's fluid and its
// phases).

#include <vector>

#include "framework/text.h"

namespace vexor {

class FlashOptionsOwner {
 public:
  // The property-package type codes of the two packages made for the firm Trondelvix (air and gas); their
  // stability handling is their own.
  static constexpr int kAirPackageType = 250;
  static constexpr int kGasPackageType = 251;

  virtual ~FlashOptionsOwner() = default;

  // Number of components of the package (0 without a component list).
  virtual int NumbComp() const = 0;
  // Name of component i in package order.
  virtual Text ComponentName(int i) const = 0;
  // The names of all components in package order.
  std::vector<Text> ComponentNames() const {
    std::vector<Text> names;
    for (int i = 0; i < NumbComp(); ++i) names.push_back(ComponentName(i));
    return names;
  }
  // Library number of component i's common properties (19 water).
  virtual int ComponentLibraryNumber(int i) const = 0;
  // Critical temperature of component i, K.
  virtual double ComponentCriticalTemperature(int i) const = 0;
  // The stability-test initiator attribute that component i carries (it travels with the component).
  virtual bool GetStabTestAttrib(int i) const = 0;
  virtual void SetStabTestAttrib(int i, bool on) = 0;
  // Type code of the package's property package (-1 without one).
  virtual int PropertyPackageTypeCode() const = 0;
  // Sets the package's changed flag.
  virtual void FluidPkgChanged() = 0;

  // True for a package whose property package is one of the firm's air and gas packages.
  bool IsFirmPackage() const {
    const int code = PropertyPackageTypeCode();
    return code == kAirPackageType || code == kGasPackageType;
  }
};

// One phase of a fluid as the sorter reads it.
class SortableFluidPhase {
 public:
  virtual ~SortableFluidPhase() = default;
  // The phase type (0 vapour; any other value is a liquid to the sorter).
  virtual int FluidPhaseType() const = 0;
  // The phase's mole fraction of the fluid (the empty value counts as 0).
  virtual double FracOfFluid() const = 0;
  // The phase composition, one mole fraction per component in package order.
  virtual const double* CompPtr() const = 0;
};

// The phase list of a fluid.
class SortableFluid {
 public:
  virtual ~SortableFluid() = default;
  virtual int PhaseCount() const = 0;
  // The phase at `index` (0 .. PhaseCount() - 1).
  virtual SortableFluidPhase* Phase(int index) const = 0;
  // Appends the phase unless it is already a member.
  virtual void AddPhase(SortableFluidPhase* phase) = 0;
  // Removes the phase when it is a member (later phases move up one place).
  virtual void RemovePhase(SortableFluidPhase* phase) = 0;
};

}  // namespace vexor
