#pragma once

// FlowSheetObjectStoredList: the object collection of a flowsheet, its members in the order they joined. The
// list refers to the members (the flowsheet's object manager owns them). Its record stores no entries: a
// recalled flowsheet fills it again from the objects it holds.

#include "framework/object_type_info.h"
#include "framework/stored_list.h"

namespace vexor {

class FlowSheetObjectStoredList : public StoredList {
 public:
  static const ObjectTypeInfo& Type();
  explicit FlowSheetObjectStoredList(Viewable* owner);
  explicit FlowSheetObjectStoredList(ObjectInstanceInfo& info);
};

}  // namespace vexor
