#pragma once

// ObjectInspector: the items an object offers to the object inspector (a pop-up list of commands shown
// for the object). A GenMessage of kind 16 carries one in its `data`; each object adds its items.

#include <vector>

#include "framework/text.h"

namespace vexor {

inline constexpr int kGenMessageObjectInspector = 16;

struct ObjectInspectorItem {
  Text text;       // the item's label
  Text fly_by;     // the longer text shown while the item is pointed at
  Text separator;  // between the label and the object name
  Text command;    // sent to the object when the item is chosen
};

class ObjectInspector {
 public:
  void AddItem(ObjectInspectorItem item) { items_.push_back(std::move(item)); }
  const std::vector<ObjectInspectorItem>& Items() const { return items_; }

 private:
  std::vector<ObjectInspectorItem> items_;
};

}  // namespace vexor
