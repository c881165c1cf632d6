#include "core/info_callback.h"

#include "core/core_type_names.h"
#include "framework/questions.h"
#include "framework/viewable.h"

namespace vexor {

bool CInfoCallback::BasePublishVariablesInGlobal(bool publish) {
  if (!publish) return true;
  ErrorMsg("Could Not Create Bound Variables");
  return false;
}

CBoundVariableNotification::CBoundVariableNotification(Viewable* owner)
    : owner_(owner != nullptr && owner->IsA(type_names::kFlowSheetObject) ? owner : nullptr) {}

bool CBoundVariableNotification::VariableChanging(BoundDataVariable* variable) const {
  if (owner_ == nullptr) return false;
  CInfoCallback* callback = owner_->GetInfoCallback();
  return callback != nullptr && callback->NotifyVariableChanging(variable);
}

}  // namespace vexor
