// The type records of the flowsheet-object unit besides the base class's own: the unit-operation record and
// the abstract kinds by which operation types group themselves (palette filter types and creation marks).
// Operation types declare the kinds they are with `supports` in their own records.

#include <memory>
#include <vector>

#include "core/core_type_names.h"
#include "framework/object_type_info.h"

namespace vexor {

namespace {

struct KindRow {
  const char* name;
  const char* supports;  // null: supports nothing
};

// In the order they are registered.
constexpr KindRow kKinds[] = {
    {type_names::kLogicalOp, "LogicalFilterType"},
    {"NoCreateWhileIntegratorRunningType", nullptr},
    {"SupportsFacePlateOpObject", "UnitOpFilterType"},
    {"OtherObjectFilterType", nullptr},
    {"VesselFilterType", "UnitOpFilterType"},
    {"HeatTransferFilterType", "UnitOpFilterType"},
    {"RotatingFilterType", "UnitOpFilterType"},
    {"PipingFilterType", "UnitOpFilterType"},
    {"SolidsHandlingFilterType", "UnitOpFilterType"},
    {"ReactorFilterType", "UnitOpFilterType"},
    {"ElecOpFilterType", "UnitOpFilterType"},
    {"SubFlowsheetFilterType", "UnitOpFilterType"},
    {"ColumnFilterType", "SubFlowsheetFilterType"},
    {"PrebuiltColumnFilterType", "ColumnFilterType"},
    {"ShortCutColumnFilterType", "UnitOpFilterType"},
    {"RefinOpFilterType", "UnitOpFilterType"},
    {"LogicalFilterType", "UnitOpFilterType"},
    {"UpstreamOpFilterType", "UnitOpFilterType"},
    {"UnitOpFilterType", nullptr},
};

std::vector<std::unique_ptr<ObjectTypeInfo>> MakeRecords() {
  std::vector<std::unique_ptr<ObjectTypeInfo>> records;
  // The unit-operation level stores nothing of its own: its objects store the flowsheet-object record once.
  records.push_back(std::make_unique<ObjectTypeInfo>(ObjectTypeSetup{.name = "UnitOpObject",
                                                                     .class_name = "UnitOp",
                                                                     .parent = type_names::kFlowSheetObject,
                                                                     .tag = "unitop",
                                                                     .revision = 0,
                                                                     .type_code = 0x3100}));
  for (const KindRow& row : kKinds) {
    ObjectTypeSetup setup;
    setup.name = row.name;
    if (row.supports != nullptr) setup.supports.emplace_back(row.supports);
    records.push_back(std::make_unique<ObjectTypeInfo>(std::move(setup)));
  }
  return records;
}

// Registered while the library loads; released when it unloads.
const std::vector<std::unique_ptr<ObjectTypeInfo>> kRecords = MakeRecords();

}  // namespace

}  // namespace vexor
