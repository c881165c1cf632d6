#include "framework/root_object_manager.h"

namespace vexor {

RootObjectManager* FindRootObjectManager(ObjectManager* manager) {
  // A manager tree is shallow; the bound only guards against a chain that loops.
  for (int depth = 0; manager != nullptr && depth < 1024; ++depth) {
    if (auto* root = dynamic_cast<RootObjectManager*>(manager)) return root;
    Viewable* object = manager->ManagerViewable();
    if (object == nullptr) return nullptr;
    manager = object->GetObjectManager();
  }
  return nullptr;
}

}  // namespace vexor
