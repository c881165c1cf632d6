#include "case/session_translators.h"

#include <deque>

#include "case/case_settings.h"
#include "framework/questions.h"

namespace vexor {

namespace {

std::unique_ptr<Viewable> CreateTranslator(Viewable* owner, const ObjectTypeInfo& type) {
  return std::make_unique<SimCaseTranslator>(owner, &type);
}

std::deque<std::unique_ptr<ObjectTypeInfo>>& TranslatorTypes() {
  static std::deque<std::unique_ptr<ObjectTypeInfo>> types;
  return types;
}

}  // namespace

SimCaseTranslator::SimCaseTranslator(Viewable* owner, const ObjectTypeInfo* type)
    : Viewable(owner, type != nullptr ? type : &SimCaseTranslatorType()) {}

bool SimCaseTranslator::Translate() {
  const ObjectTypeInfo* type = GetObjectTypeInfo();
  // Without a plug-in type there is nothing to call.
  if (type == nullptr || type == &SimCaseTranslatorType()) return false;
  const Text name = !GetName().IsEmpty()            ? GetName()
                    : type->DisplayName().IsEmpty() ? type->Name()
                                                    : type->DisplayName();
  // Plug-ins cannot be loaded in this build: the plug-in is reported as not available.
  ErrorMsg("ExtnLoadFail", name, kNotAvailable);
  return false;
}

const ObjectTypeInfo* MakeCaseTranslatorType(const Text& name, const Text& class_text) {
  if (name.IsEmpty()) return nullptr;
  TranslatorTypes().push_back(std::make_unique<ObjectTypeInfo>(ObjectTypeSetup{
      .name = name.str(),
      .class_name = "SimCaseTranslator",
      .parent = "SimCaseTranslatorObject",
      .display_name = name.str(),
      .record_text = class_text.str(),
      .supports = {"RegisteredObjectType"},
      .factory_type = true,
      .extension_type = true,
      .create = &CreateTranslator,
  }));
  return TranslatorTypes().back().get();
}

}  // namespace vexor
