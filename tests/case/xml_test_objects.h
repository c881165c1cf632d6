#pragma once

// Flowsheet object types of the XML case tests: a stream, an operation with every kind of parameter
// (reals, texts, a Boolean, an attachment, an array set with an attachment column and a nested set) and a
// template operation that owns a sub-flowsheet. Each writes its input into a parameter tree and reads it
// back, as the engine's objects do.

#include <memory>
#include <string>
#include <vector>

#include "case/simulation_case.h"
#include "case/xml_case_reader.h"
#include "core/cspec_info.h"
#include "core/info_callback.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "framework/object_type_info.h"

namespace vexor::testing {

// A flowsheet object that takes part in parameter trees through its own info callback; the owning class
// gives ConstructParams and InitFrom.
class XmlTestCallbackObject : public FlowSheetObject, public CInfoCallback {
 public:
  XmlTestCallbackObject(Viewable* owner, const ObjectTypeInfo& type)
      : FlowSheetObject(owner, type), CInfoCallback(this) {}
  CInfoCallback* GetInfoCallback() override { return this; }
  bool PostImportCleanUp() override { return true; }
  bool PublishVariablesInGlobal(bool publish) override {
    BasePublishVariablesInGlobal(publish);
    return true;
  }
  bool NotifyVariableChanging(BoundDataVariable* /*variable*/) override { return true; }
};

class XmlTestStream : public XmlTestCallbackObject {
 public:
  using XmlTestCallbackObject::XmlTestCallbackObject;
  bool ConstructParams(CSpecInfo& tree) override {
    tree.AddReal("Temperature", temperature_);
    return true;
  }
  bool InitFrom(CSpecInfo& tree) override {
    tree.GetReal("Temperature", temperature_);
    return true;
  }
  double temperature_ = 300.0;
};

class XmlTestOp : public XmlTestCallbackObject {
 public:
  using XmlTestCallbackObject::XmlTestCallbackObject;
  bool ConstructParams(CSpecInfo& tree) override {
    tree.AddReal("Duty", duty_);
    tree.AddText("Label", label_);
    tree.AddBoolean("Active", active_ ? 1.0 : 0.0);
    tree.AddText("Enabled", active_ ? "True" : "False");
    tree.AddAttachment("Feed", feed_);
    tree.AddArraySet("Stages");
    tree.AddHVector("Stage", stage_names_);
    HVector<double>* heights = tree.AddRealHVector("Height");
    for (double h : heights_) heights->Add(h);
    HVector<Viewable*>* draws = tree.AddAttachmentHVector("Attachment");
    for (Viewable* v : draws_) draws->Add(v);
    CSpecInfo* nested = tree.AddSubSpecInfo("Tuning");
    nested->AddReal("Gain", gain_);
    tree.AddSubSpecInfo("Unused");  // an empty nested tree writes nothing
    return true;
  }
  bool InitFrom(CSpecInfo& tree) override {
    tree.GetReal("Duty", duty_);
    tree.GetText("Label", label_);
    Text active;
    if (tree.GetText("Active", active)) active_ = active.EqualsNoCase("True") || active == "1";
    Viewable* feed = nullptr;
    if (tree.GetAttachment("Feed", &feed)) feed_ = feed;
    if (tree.Find("Stages")) {
      stage_names_.Clear();
      heights_.clear();
      draws_.clear();
      if (HVector<Text>* names = tree.FindHVectorText("Stage")) stage_names_ = *names;
      if (HVector<double>* heights = tree.FindHVectorReal("Height")) {
        for (std::size_t i = 0; i < heights->Size(); ++i) heights_.push_back((*heights)[i]);
      }
      if (HVector<Viewable*>* draws = tree.FindHVectorAttachment("Attachment")) {
        for (std::size_t i = 0; i < draws->Size(); ++i) draws_.push_back((*draws)[i]);
      }
    }
    if (CSpecInfo* nested = tree.SubSpecInfo("Tuning")) nested->GetReal("Gain", gain_);
    return true;
  }
  double duty_ = 1250.5;
  Text label_ = "plain";
  bool active_ = true;
  Viewable* feed_ = nullptr;
  HVector<Text> stage_names_;
  std::vector<double> heights_;
  std::vector<Viewable*> draws_;
  double gain_ = 0.5;
};

// An operation that refuses every parameter tree.
class XmlTestRefusingOp : public XmlTestCallbackObject {
 public:
  using XmlTestCallbackObject::XmlTestCallbackObject;
  bool ConstructParams(CSpecInfo& tree) override { return true; }
  bool InitFrom(CSpecInfo& tree) override { return false; }
};

// An operation that owns a sub-flowsheet, as template operations do.
class XmlTestTemplate : public FlowSheetObject {
 public:
  XmlTestTemplate(Viewable* owner, const ObjectTypeInfo& type) : FlowSheetObject(owner, type) {
    sub_ = std::make_unique<FlowSheet>(this, "SUB");
  }
  ~XmlTestTemplate() override { sub_.reset(); }
  FlowSheet* GetSubFlowSheet() const override { return sub_.get(); }

 private:
  std::unique_ptr<FlowSheet> sub_;
};

inline const FactoryTypeInfo& XmlStreamType() {
  static const FactoryTypeInfo type({.name = "XmlTestStreamObject",
                                     .class_name = "XmlTestStream",
                                     .parent = "MaterialStreamObject",
                                     .factory_type = true,
                                     .create = &CreateWithOwner<XmlTestStream>});
  return type;
}
inline const FactoryTypeInfo& XmlOpType() {
  static const FactoryTypeInfo type({.name = "XmlTestOpObject",
                                     .class_name = "XmlTestOp",
                                     .parent = "UnitOpObject",
                                     .supports = {"FlowsheetEnabledType"},
                                     .factory_type = true,
                                     .create = &CreateWithOwner<XmlTestOp>});
  return type;
}
inline const FactoryTypeInfo& XmlOtherOpType() {
  static const FactoryTypeInfo type({.name = "XmlTestOtherOpObject",
                                     .class_name = "XmlTestOp",
                                     .parent = "UnitOpObject",
                                     .supports = {"FlowsheetEnabledType"},
                                     .factory_type = true,
                                     .create = &CreateWithOwner<XmlTestOp>});
  return type;
}
inline const FactoryTypeInfo& XmlRefusingOpType() {
  static const FactoryTypeInfo type({.name = "XmlTestRefusingOpObject",
                                     .class_name = "XmlTestRefusingOp",
                                     .parent = "UnitOpObject",
                                     .supports = {"FlowsheetEnabledType"},
                                     .factory_type = true,
                                     .create = &CreateWithOwner<XmlTestRefusingOp>});
  return type;
}
inline const FactoryTypeInfo& XmlTemplateType() {
  static const FactoryTypeInfo type({.name = "XmlTestTemplateObject",
                                     .class_name = "XmlTestTemplate",
                                     .parent = "UnitOpObject",
                                     .supports = {"FlowsheetEnabledType", "FlowShtOwnerObject"},
                                     .factory_type = true,
                                     .create = &CreateWithOwner<XmlTestTemplate>});
  return type;
}
inline void RegisterXmlTestTypes() {
  XmlStreamType();
  XmlOpType();
  XmlOtherOpType();
  XmlTemplateType();
  XmlRefusingOpType();
}

// Options at the standard defaults (attachments on).
template <class O = CaseReaderOptions>
O StandardTestOptions() {
  O options;
  if constexpr (requires(O & o) { o.RestoreDefaults(); }) {
    options.RestoreDefaults();
  } else {
    options.attachments = true;
  }
  return options;
}

// Switches CondenseDataOnly on; false when the options class has no such flag.
template <class O>
bool SetCondenseDataOnly(O& options) {
  if constexpr (requires(O & o) { o.SetCondenseDataOnly(true); }) {
    options.SetCondenseDataOnly(true);
    return true;
  } else {
    return false;
  }
}

// Switches TreatDefaultsAsSpecs on; false when the options class has no such flag.
template <class O>
bool SetTreatDefaultsAsSpecs(O& options) {
  if constexpr (requires(O & o) { o.SetTreatDefaultsAsSpecs(true); }) {
    options.SetTreatDefaultsAsSpecs(true);
    return true;
  } else {
    return false;
  }
}

// Switches SelectedUnitOpData off; false when the options class has no such flag.
template <class O>
bool ClearSelectedUnitOpData(O& options) {
  if constexpr (requires(O & o) { o.SetSelectedUnitOpData(false); }) {
    options.SetSelectedUnitOpData(false);
    return true;
  } else {
    return false;
  }
}

// True when the options class keeps an active-object list.
template <class O = CaseReaderOptions>
constexpr bool HasActiveObjectList() {
  return requires(O & o) { o.AppendActiveObject(nullptr); };
}

// A new case with its main flowsheet.
class CaseWithMain {
 public:
  CaseWithMain() {
    RegisterXmlTestTypes();
    if (MainFlowSheetOf(&case_) == nullptr) own_main_ = CreateMainFlowSheet(case_);
  }
  ~CaseWithMain() { own_main_.reset(); }
  SimulationCase& Case() { return case_; }
  FlowSheet* Main() { return MainFlowSheetOf(&case_); }

 private:
  SimulationCase case_{Text("SIM"), nullptr};
  std::unique_ptr<FlowSheet> own_main_;
};

}  // namespace vexor::testing
