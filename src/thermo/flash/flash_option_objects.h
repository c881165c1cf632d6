#pragma once

// What the phase sorter and the stability-test options need of the fluid package that owns them. The fluid
// package (a "CompListObject") implements this beside its Viewable part; the two objects find it by casting
// their owning package.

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

}  // namespace vexor
