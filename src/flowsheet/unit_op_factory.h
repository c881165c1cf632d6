#pragma once

// The factories through which a flowsheet creates its objects by type: four unit-operation factories
// (ordinary flowsheets, electrolyte flowsheets, the sub-flowsheets of mass-balance and of hydraulics-network
// operations) and one stream factory. Each offers the registered factory types below its base type that
// support its filter type, and refuses the types excluded from it with the exclusion's message.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object_factory.h"
#include "framework/object_type_info.h"
#include "framework/text.h"

namespace vexor {

class FlowSheet;
class FlowSheetObject;

class UnitOpFactory : public ObjectFactory {
 public:
  UnitOpFactory(Text base_type, Text filter_type);

  // Excludes `type_name` (and the types derived from it); a request for it shows `message_key` with the
  // type's display name.
  void ExcludeType(std::string_view type_name, std::string_view message_key);
  // The message key of the exclusion that `type` falls under; null when it is not excluded.
  const Text* ExclusionOf(const ObjectTypeInfo* type) const;
  bool IsExcluded(const ObjectTypeInfo* type) const { return ExclusionOf(type) != nullptr; }

  void SetPreferredTypeFilters(std::vector<Text> filters) { preferred_filters_ = std::move(filters); }
  const std::vector<Text>& PreferredTypeFilters() const { return preferred_filters_; }

  // The types offered and not excluded, in registration order.
  std::vector<const ObjectTypeInfo*> GetAllowedTypes() const;

  // Creates an object of `type` for `flowsheet` (the flowsheet is the creation argument). An excluded type
  // shows its message and gives null; a type the factory does not offer gives null without a message.
  std::unique_ptr<FlowSheetObject> Create(FlowSheet* flowsheet, const ObjectTypeInfo* type);

  // The flowsheet of the creation under way (null outside a creation).
  static FlowSheet* CtorArg();

 private:
  struct Exclusion {
    Text type_name;
    Text message_key;
  };
  std::vector<Exclusion> exclusions_;
  std::vector<Text> preferred_filters_;
};

// The stream factory: the same, for stream types.
class ProcessStreamFactory : public UnitOpFactory {
 public:
  ProcessStreamFactory();
};

// The process-wide factories, set up on first use (exclusions and preferred filters included).
UnitOpFactory& TheUnitOpFactory();
UnitOpFactory& TheElectrolyteUnitOpFactory();
UnitOpFactory& TheMassBalUnitOpFactory();
UnitOpFactory& TheComHydraulicUnitOpFactory();
ProcessStreamFactory& TheStreamFactory();

}  // namespace vexor
