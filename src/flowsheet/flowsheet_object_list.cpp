#include "flowsheet/flowsheet_object_list.h"

#include <memory>

namespace vexor {

namespace {

const ObjectTypeInfo kFlowSheetObjectListType(
    {.name = "FlowSheetObjectListObject",
     .class_name = "FlowSheetObjectStoredList",
     .parent = "StoredListObject",
     .type_code = 1136,
     .create_for_recall = &CreateForRecall<FlowSheetObjectStoredList>});

}  // namespace

const ObjectTypeInfo& FlowSheetObjectStoredList::Type() { return kFlowSheetObjectListType; }

FlowSheetObjectStoredList::FlowSheetObjectStoredList(Viewable* owner)
    : StoredList(owner, &kFlowSheetObjectListType, false) {}

FlowSheetObjectStoredList::FlowSheetObjectStoredList(ObjectInstanceInfo& info) : StoredList(info, false) {}

}  // namespace vexor
