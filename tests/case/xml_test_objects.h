#pragma once

// Flowsheet object types of the XML case tests: a stream, an operation with every kind of parameter
// (reals, texts, a Boolean, an attachment, an array set with an attachment column and a nested set) and a
// template operation that owns a sub-flowsheet. Each writes its input into a parameter tree and reads it
// back, as the engine's objects do.

#include <memory>
#include <string>
#include <utility>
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

// The record of a test type of class T that flowsheets create: by default a unit operation.
template <class T>
ObjectTypeSetup XmlTestTypeSetup(const char* name, const char* class_name,
                                 const char* parent = "UnitOpObject",
                                 std::vector<std::string> supports = {"FlowsheetEnabledType"}) {
  return {.name = name,
          .class_name = class_name,
          .parent = parent,
          .supports = std::move(supports),
          .factory_type = true,
          .create = &CreateWithOwner<T>};
}

inline const FactoryTypeInfo& XmlStreamType() {
  static const FactoryTypeInfo type(
      XmlTestTypeSetup<XmlTestStream>("XmlTestStreamObject", "XmlTestStream", "MaterialStreamObject", {}));
  return type;
}
inline const FactoryTypeInfo& XmlOpType() {
  static const FactoryTypeInfo type(XmlTestTypeSetup<XmlTestOp>("XmlTestOpObject", "XmlTestOp"));
  return type;
}
inline const FactoryTypeInfo& XmlOtherOpType() {
  static const FactoryTypeInfo type(XmlTestTypeSetup<XmlTestOp>("XmlTestOtherOpObject", "XmlTestOp"));
  return type;
}
inline const FactoryTypeInfo& XmlRefusingOpType() {
  static const FactoryTypeInfo type(
      XmlTestTypeSetup<XmlTestRefusingOp>("XmlTestRefusingOpObject", "XmlTestRefusingOp"));
  return type;
}
inline const FactoryTypeInfo& XmlTemplateType() {
  static const FactoryTypeInfo type(
      XmlTestTypeSetup<XmlTestTemplate>("XmlTestTemplateObject", "XmlTestTemplate", "UnitOpObject",
                                        {"FlowsheetEnabledType", "FlowShtOwnerObject"}));
  return type;
}
inline void RegisterXmlTestTypes() {
  XmlStreamType();
  XmlOpType();
  XmlOtherOpType();
  XmlTemplateType();
  XmlRefusingOpType();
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
