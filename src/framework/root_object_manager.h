#pragma once

#include "framework/object_manager.h"

namespace vexor {

// The object manager at the top of a document's manager tree (the case's): it holds the document's
// top-level objects, and every manager below it (flowsheets, fluid packages) is an object it holds, or an
// object held by one of those.
class RootObjectManager : public ObjectManager {
 public:
  explicit RootObjectManager(Viewable* document = nullptr) : ObjectManager(document) {}

  Viewable* GetDocument() const { return ManagerViewable(); }
};

// The root manager above `manager`: walks from a manager to the manager that holds its object until it
// reaches a RootObjectManager. Null when the chain ends elsewhere (or loops).
RootObjectManager* FindRootObjectManager(ObjectManager* manager);

}  // namespace vexor
