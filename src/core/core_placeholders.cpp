// Placeholder type records of types that the object core tests objects against before their classes are
// built. A real record of the same name hides its placeholder.

#include "core/core_type_names.h"
#include "framework/object_type_info.h"

namespace vexor {
namespace {

const ObjectTypeInfo kAdjustPlaceholder({.name = type_names::kAdjust,
                                         .class_name = "AdjustOp",
                                         .parent = "UnitOpObject",
                                         .kind = TypeRecordKind::kPlaceholder});

}  // namespace
}  // namespace vexor
