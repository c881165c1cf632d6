#pragma once

// Case translator plug-ins (kind "SimCaseTranslator"): a registered plug-in becomes a type record derived
// from "SimCaseTranslatorObject"; a translator object stands for one plug-in and makes its one call,
// "ReadCase". Plug-ins of this kind cannot be loaded here, so every translation reports the plug-in as not
// available ("ExtnLoadFail") and answers false.

#include <memory>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/text.h"
#include "framework/viewable.h"

namespace vexor {

// The plug-in kind and its one method.
inline constexpr std::string_view kCaseTranslatorKind = "SimCaseTranslator";
inline constexpr std::string_view kCaseTranslatorMethod = "ReadCase";

class SimCaseTranslator : public Viewable {
 public:
  // A translator of plug-in type `type` (null: none) owned by `owner` (the case it reads into).
  SimCaseTranslator(Viewable* owner, const ObjectTypeInfo* type);

  // Runs the plug-in's "ReadCase". False without a plug-in type, or when the plug-in cannot be loaded
  // (reported with "ExtnLoadFail", the plug-in's display name and the error code).
  bool Translate();

  // The error code reported when a plug-in cannot be loaded.
  static constexpr int kNotAvailable = -2147221164;  // class not registered
};

// Makes the type record of a registered plug-in (name and class text) of the kind "SimCaseTranslator":
// parent "SimCaseTranslatorObject", created as a SimCaseTranslator. The record lives until the program
// ends. Answers the record (null for an empty name).
const ObjectTypeInfo* MakeCaseTranslatorType(const Text& name, const Text& class_text);

}  // namespace vexor
