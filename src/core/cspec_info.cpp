#include "core/cspec_info.h"

#include <cmath>

#include "case/simulation_case.h"
#include "core/attachment_stream_supplier.h"
#include "core/process_variable.h"
#include "core/simulation_object.h"
#include "framework/attachable_objects.h"
#include "framework/empty.h"
#include "framework/text_conversions.h"
#include "framework/trace.h"
#include "framework/var_description.h"
#include "framework/viewable.h"

namespace vexor {

namespace {

bool SameName(const Text& entry_name, const char* name) { return entry_name.EqualsNoCase(name ? name : ""); }

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// ---------------------------------------------------------------- building

CSpec* CSpecInfo::Append(const char* name) {
  entries_.push_back(std::make_unique<CSpec>());
  CSpec* spec = entries_.back().get();
  if (name != nullptr) spec->name_ = name;
  return spec;
}

void CSpecInfo::AddReal(const char* name, double value, const char* moniker, ModifyState state) {
  CSpec* spec = Append(name);
  spec->real_value_ = value;
  spec->moniker_ = OrEmpty(moniker);
  spec->modify_state_ = state;
  if (IsEmptyWithin10(value) && options_ != nullptr && options_->GetUseEmpties())
    spec->value_text_ = kEmptyText;
}

void CSpecInfo::AddInt(const char* name, int value) { AddReal(name, static_cast<double>(value)); }

void CSpecInfo::AddUnsignedChar(const char* name, unsigned char value) {
  AddReal(name, static_cast<double>(value));
}

void CSpecInfo::AddRealVar(const char* name, double value, const char* moniker) {
  ModifyState state = kModifySpecified;
  if (owner_ != nullptr) {
    VarDescription variable;
    if (Viewable* target = TargetAndVariable(moniker, variable)) {
      int extra = 0;
      target->VariableStatus(variable, state, extra);
    }
  }
  AddReal(name, value, moniker, state);
}

void CSpecInfo::AddText(const char* name, const Text& text, const char* moniker, ModifyState state) {
  CSpec* spec = Append(name);
  spec->value_text_ = text;
  XMLEscape(spec->value_text_);
  spec->moniker_ = OrEmpty(moniker);
  spec->modify_state_ = state;
}

void CSpecInfo::AddTextClass(const char* name, const Text& text) { AddText(name, text); }

void CSpecInfo::AddEnum(const char* name, int value, const char* moniker, ModifyState state) {
  // The label comes back escaped already; escaping it a second time would corrupt it.
  CSpec* spec = Append(name);
  spec->value_text_ = EnumToText(value, owner_, OrEmpty(moniker));
  spec->moniker_ = OrEmpty(moniker);
  spec->modify_state_ = state;
}

void CSpecInfo::AddEnumVar(const char* name, int value, const char* moniker) {
  ModifyState state = kModifySpecified;
  if (owner_ != nullptr) {
    VarDescription variable;
    if (Viewable* target = TargetAndVariable(moniker, variable)) {
      int extra = 0;
      target->VariableStatus(variable, state, extra);
    }
  }
  AddEnum(name, value, moniker, state);
}

void CSpecInfo::AddBoolean(const char* name, double value, const char* moniker, ModifyState state) {
  if (std::fabs(value) < 1e-30) {
    AddText(name, "False", moniker, state);
  } else if (std::fabs(value - 1.0) < 1e-30) {
    AddText(name, "True", moniker, state);
  } else {
    AddReal(name, value);
  }
}

void CSpecInfo::AddXML(const char* name, const Text& xml, const char* moniker, ModifyState state) {
  CSpec* spec = Append(name);
  spec->xml_info_ = xml;
  spec->moniker_ = OrEmpty(moniker);
  spec->modify_state_ = state;
}

void CSpecInfo::AddProcVar(const char* name, ProcessVariable* variable, const char* moniker) {
  CSpec* spec = Append(name);
  spec->process_variable_ = variable;
  spec->moniker_ = OrEmpty(moniker);
}

void CSpecInfo::AddProcVarStatus(ProcessVariable* variable, const char* moniker) {
  CSpec* spec = Append(nullptr);
  spec->status_variable_ = variable;
  spec->moniker_ = OrEmpty(moniker);
}

void CSpecInfo::AddAttachment(const char* name, Viewable* object, const char* moniker) {
  CSpec* spec = Append(name);
  spec->attached_object_ = object;
  spec->attachment_ = 1;
  spec->moniker_ = OrEmpty(moniker);
  if (object != nullptr && object->CastToClassType("TeeColumnStage") != nullptr) {
    spec->attachment_tagged_name_ = object->GetName();
  }
}

CSpecInfo* CSpecInfo::AddSubSpecInfo(const char* name, const char* moniker) {
  CSpec* spec = Append(name);
  spec->sub_spec_info_ = std::make_unique<CSpecInfo>();
  spec->sub_spec_info_->owner_ = owner_;
  spec->sub_spec_info_->options_ = options_;
  if (moniker != nullptr) object_moniker_ = moniker;
  return spec->sub_spec_info_.get();
}

void CSpecInfo::WriteElement(const char* name, const Text& text) {
  CSpec* spec = Append(name);
  spec->value_text_ = text;
  spec->element_ = 1;
}

void CSpecInfo::WriteElement(const char* name, double value) {
  CSpec* spec = Append(name);
  spec->real_value_ = value;
  spec->element_ = 1;
}

void CSpecInfo::AddArraySet(const char* name) {
  CSpec* spec = Append(name);
  spec->array_set_ = std::make_unique<CSpecArraySet>();
}

// ---------------------------------------------------------------- array sets

CSpecArraySet* CSpecInfo::LastArraySet() {
  return entries_.empty() ? nullptr : entries_.back()->array_set_.get();
}

CSpecArraySet* CSpecInfo::CurrentArraySet() {
  CSpec* spec = Current();
  return spec == nullptr ? nullptr : spec->array_set_.get();
}

HVector<Text>* CSpecInfo::AddHVector(const char* name) {
  CSpecArraySet* set = LastArraySet();
  return set == nullptr ? nullptr : set->AddHVector(OrEmpty(name));
}

void CSpecInfo::AddHVector(const char* name, const HVector<Text>& values) {
  if (CSpecArraySet* set = LastArraySet()) set->AddHVector(OrEmpty(name), values);
}

void CSpecInfo::AddHVector(const char* name, const HVector<double>& values) {
  if (CSpecArraySet* set = LastArraySet()) set->AddHVector(OrEmpty(name), values);
}

void CSpecInfo::AddHVector(const char* name, const HVector<int>& values) {
  if (CSpecArraySet* set = LastArraySet()) set->AddHVector(OrEmpty(name), values);
}

HVector<double>* CSpecInfo::AddRealHVector(const char* name) {
  CSpecArraySet* set = LastArraySet();
  return set == nullptr ? nullptr : set->AddRealHVector(OrEmpty(name));
}

HVector<Viewable*>* CSpecInfo::AddAttachmentHVector(const char* name) {
  CSpecArraySet* set = LastArraySet();
  return set == nullptr ? nullptr : set->AddAttachmentHVector(OrEmpty(name));
}

void CSpecInfo::AddRealVector(const char* name, const double* values, int count) {
  if (values == nullptr || count < 1) return;
  HVector<double>* vector = AddRealHVector(name);
  if (vector == nullptr) return;
  for (int i = 0; i < count; ++i) vector->Add(values[i]);
}

void CSpecInfo::AddRealVector(const char* name, const int* values, int count) {
  if (values == nullptr || count < 1) return;
  HVector<double>* vector = AddRealHVector(name);
  if (vector == nullptr) return;
  for (int i = 0; i < count; ++i) vector->Add(static_cast<double>(values[i]));
}

void CSpecInfo::AddIndexArray(const char* name, const int* values, int count) {
  HVector<double>* vector = AddRealHVector(name);
  if (vector == nullptr || values == nullptr) return;
  for (int i = 0; i < count; ++i) vector->Add(static_cast<double>(values[i]));
}

HVector<Text>* CSpecInfo::FindHVectorText(const char* name) {
  CSpecArraySet* set = CurrentArraySet();
  return set == nullptr ? nullptr : set->FindHVectorText(OrEmpty(name));
}

HVector<double>* CSpecInfo::FindHVectorReal(const char* name) {
  CSpecArraySet* set = CurrentArraySet();
  return set == nullptr ? nullptr : set->FindHVectorReal(OrEmpty(name));
}

HVector<Viewable*>* CSpecInfo::FindHVectorAttachment(const char* name) {
  CSpecArraySet* set = CurrentArraySet();
  return set == nullptr ? nullptr : set->FindHVectorAttachment(OrEmpty(name));
}

// ---------------------------------------------------------------- navigation

bool CSpecInfo::Find(const char* name) {
  const int count = static_cast<int>(entries_.size());
  const int candidate = current_ + 1;
  if (candidate < count && SameName(entries_[static_cast<std::size_t>(candidate)]->name_, name)) {
    current_ = candidate;
    return true;
  }
  for (int i = 0; i < count; ++i) {
    if (SameName(entries_[static_cast<std::size_t>(i)]->name_, name)) {
      current_ = i;
      return true;
    }
  }
  current_ = -1;
  return false;
}

bool CSpecInfo::FindNext(const char* name) {
  if (current_ < 0) return false;
  const int count = static_cast<int>(entries_.size());
  for (int i = current_ + 1; i < count; ++i) {
    if (SameName(entries_[static_cast<std::size_t>(i)]->name_, name)) {
      current_ = i;
      return true;
    }
  }
  current_ = -1;
  return false;
}

CSpec* CSpecInfo::getSpecPtr(const char* name) { return Find(name) ? Current() : nullptr; }

void CSpecInfo::SetCurrent(CSpec* spec) {
  current_ = -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].get() == spec) current_ = static_cast<int>(i);
  }
}

CSpec* CSpecInfo::Locate(const char* name) {
  if (name != nullptr) return getSpecPtr(name);
  return Current();
}

CSpecInfo* CSpecInfo::SubSpecInfo(const char* name) {
  CSpec* spec = Locate(name);
  return spec == nullptr ? nullptr : spec->sub_spec_info_.get();
}

CSpecInfo* CSpecInfo::LastSubSpecInfo() {
  if (entries_.empty()) {
    current_ = -1;
    return nullptr;
  }
  current_ = static_cast<int>(entries_.size()) - 1;
  return entries_.back()->sub_spec_info_.get();
}

// ---------------------------------------------------------------- reading

Text CSpecInfo::TextValue(const char* name) {
  CSpec* spec = Locate(name);
  return spec == nullptr ? Text() : spec->value_text_;
}

void CSpecInfo::setTextValue(const char* name, const Text& text) {
  if (CSpec* spec = Locate(name)) spec->value_text_ = text;
}

Text CSpecInfo::Moniker(const char* name) {
  CSpec* spec = Locate(name);
  return spec == nullptr ? Text() : spec->moniker_;
}

double CSpecInfo::RealValue(const char* name) {
  CSpec* spec = Locate(name);
  return spec == nullptr ? kEmpty : TextToNum(spec->value_text_);
}

int CSpecInfo::EnumValue(const char* name) {
  CSpec* spec = Locate(name);
  if (spec == nullptr) return static_cast<int>(kEmpty);
  return ConvertTextToEnum(spec->value_text_.c_str(), owner_, spec->moniker_.c_str());
}

double CSpecInfo::BooleanValue(const char* name) {
  CSpec* spec = Locate(name);
  if (spec == nullptr) return 0.0;
  if (spec->value_text_ == "False") return 0.0;
  if (spec->value_text_ == "True") return 1.0;
  return TextToNum(spec->value_text_);
}

bool CSpecInfo::Specified(const char* name) {
  CSpec* spec = Locate(name);
  return spec == nullptr ? true : spec->modify_state_ == kModifySpecified;
}

bool CSpecInfo::Adjustable(const char* name) {
  CSpec* spec = Locate(name);
  return spec != nullptr && spec->modify_state_ == kModifyDefault;
}

namespace {
AttachmentStreamSupplier attachment_stream_supplier = nullptr;
}  // namespace

void SetAttachmentStreamSupplier(AttachmentStreamSupplier supplier) { attachment_stream_supplier = supplier; }
AttachmentStreamSupplier GetAttachmentStreamSupplier() { return attachment_stream_supplier; }

Viewable* CSpecInfo::Attachment(const char* name) {
  CSpec* spec = Locate(name);
  if (spec == nullptr) return nullptr;
  if (options_ != nullptr && options_->GetUseEmpties() && spec->attached_object_ == nullptr) {
    const Text& entry = spec->name_;
    const bool feed = SameName(entry, "FeedStream");
    const bool energy = SameName(entry, "EnergyStream");
    const bool product =
        SameName(entry, "VapourProduct") || SameName(entry, "ProductStream") || SameName(entry, "LiquidProduct");
    if (feed || energy || product) {
      if (attachment_stream_supplier == nullptr) return nullptr;
      if (feed) return attachment_stream_supplier(SuppliedStream::kPreferredFeed);
      spec->attached_object_ =
          attachment_stream_supplier(energy ? SuppliedStream::kNewEnergy : SuppliedStream::kNewMaterial);
      return spec->attached_object_;
    }
  }
  return spec->attachment_tagged_name_.IsEmpty() ? spec->attached_object_ : nullptr;
}

bool CSpecInfo::GetXML(const char* name, Text& xml) {
  CSpec* spec = Locate(name);
  xml = spec == nullptr ? Text() : spec->xml_info_;
  return spec != nullptr;
}

bool CSpecInfo::WriteSpecsOnly() const { return options_ == nullptr || options_->GetSpecsOnly(); }

bool CSpecInfo::GetReal(const char* name, double& value) {
  if (Locate(name) == nullptr) return false;
  value = RealValue(nullptr);
  return true;
}

bool CSpecInfo::GetReal(const char* name, int& value) {
  if (Locate(name) == nullptr) return false;
  value = static_cast<int>(RealValue(nullptr));
  return true;
}

bool CSpecInfo::GetInt(const char* name, int& value) { return GetReal(name, value); }

bool CSpecInfo::GetReal(const char* name, unsigned char& value) {
  if (Locate(name) == nullptr) return false;
  value = static_cast<unsigned char>(static_cast<int>(RealValue(nullptr)));
  return true;
}

bool CSpecInfo::GetBoolean(const char* name, unsigned char& value) {
  if (Locate(name) == nullptr) return false;
  value = static_cast<unsigned char>(static_cast<int>(BooleanValue(nullptr)));
  return true;
}

bool CSpecInfo::GetEnum(const char* name, int& value) {
  if (Locate(name) == nullptr) return false;
  value = EnumValue(nullptr);
  return true;
}

bool CSpecInfo::GetText(const char* name, Text& text) {
  if (Locate(name) == nullptr) return false;
  text = TextValue(nullptr);
  return true;
}

bool CSpecInfo::GetAttachment(const char* name, Viewable** object) {
  if (Locate(name) == nullptr) return false;
  Viewable* attached = Attachment(nullptr);
  if (object != nullptr) *object = attached;
  return true;
}

bool CSpecInfo::GetText(const char* name, const char* /*text*/) { return Locate(name) != nullptr; }

bool CSpecInfo::GetTextClass(const char* name, Text /*text*/) { return Locate(name) != nullptr; }

bool CSpecInfo::GetUnsignedChar(const char* name, unsigned char /*value*/) { return Locate(name) != nullptr; }

bool CSpecInfo::GetAttachment(const char* name, Viewable* /*object*/) {
  if (Locate(name) == nullptr) return false;
  Attachment(nullptr);
  return true;
}

bool CSpecInfo::GetProcVar(const char* name, ProcessVariable* variable) {
  if (Locate(name) == nullptr || variable == nullptr) return false;
  if (Specified(nullptr)) {
    variable->Specify(RealValue(nullptr), false);
  } else {
    variable->DynCalc(RealValue(nullptr));
  }
  return true;
}

bool CSpecInfo::GetRealArray(const char* name, double* values, int count) {
  if (Locate(name) == nullptr) return false;
  HVector<double>* found = FindHVectorReal(name);
  if (found == nullptr || found->Count() != count || values == nullptr) return false;
  for (int i = 0; i < count; ++i) values[i] = (*found)[static_cast<std::size_t>(i)];
  return true;
}

bool CSpecInfo::GetRealArray(const char* name, int* values, int count) {
  if (Locate(name) == nullptr) return false;
  HVector<double>* found = FindHVectorReal(name);
  if (found == nullptr || found->Count() != count || values == nullptr) return false;
  for (int i = 0; i < count; ++i) values[i] = static_cast<int>((*found)[static_cast<std::size_t>(i)]);
  return true;
}

bool CSpecInfo::GetIndexArray(const char* name, int* values, int count) {
  return GetRealArray(name, values, count);
}

bool CSpecInfo::GetHVectorReal(const char* name, HVector<double>& values) {
  if (Locate(name) == nullptr) return false;
  HVector<double>* found = FindHVectorReal(name);
  if (found == nullptr) return false;
  if (values.IsEmpty()) values.Resize(found->Size(), kEmpty);
  if (values.Size() != found->Size()) return false;
  for (std::size_t i = 0; i < values.Size(); ++i) values[i] = (*found)[i];
  return true;
}

bool CSpecInfo::GetHVectorInt(const char* name, HVector<int>& values) {
  if (Locate(name) == nullptr) return false;
  HVector<double>* found = FindHVectorReal(name);
  if (found == nullptr) return false;
  if (values.IsEmpty()) values.Resize(found->Size(), static_cast<int>(kEmpty));
  if (values.Size() != found->Size()) return false;
  for (std::size_t i = 0; i < values.Size(); ++i) values[i] = static_cast<int>((*found)[i]);
  return true;
}

void CSpecInfo::SetOwner(Viewable* owner) {
  owner_ = owner;
  for (auto& spec : entries_) {
    if (spec->sub_spec_info_) spec->sub_spec_info_->SetOwner(owner);
  }
}

// ---------------------------------------------------------------- applying to the owner

Viewable* CSpecInfo::TargetAndVariable(const char* moniker, VarDescription& variable) {
  Text text;
  if (moniker != nullptr) {
    text = moniker;
  } else if (CSpec* spec = Current()) {
    text = spec->moniker_;
  }
  Viewable* target = ResolveMonikerTarget(text, owner_);
  VarDescription parsed;
  if (parsed.Parse(text.str())) variable = parsed.GetVariablePart();
  return target;
}

Viewable* CSpecInfo::Target(const char* moniker) {
  VarDescription variable;
  return TargetAndVariable(moniker, variable);
}

void CSpecInfo::SpecifyOn(double value, const char* moniker, unsigned char force) {
  VarDescription variable;
  Viewable* target = TargetAndVariable(moniker, variable);
  if (target == nullptr) return;
  if (force == 0 && std::fabs(target->Value(variable) - value) < 1e-30) return;
  target->Specify(variable, value);
}

void CSpecInfo::SpecifyFor(const char* name, const char* moniker, unsigned char force,
                           ProcessVariable* variable) {
  CSpec* spec = Locate(name);
  if (spec != nullptr && owner_ != nullptr && spec->modify_state_ == kModifySpecified) {
    SpecifyOn(RealValue(nullptr), moniker, force);
    return;
  }
  if (spec != nullptr && spec->modify_state_ != kModifySpecified && variable != nullptr &&
      options_ != nullptr && options_->GetWantDynamicsData()) {
    variable->DynCalc(RealValue(nullptr));
    return;
  }
  SpecifyNoSpecOverlayMode(name, moniker);
}

void CSpecInfo::SpecifyFor(const char* name) {
  CSpec* spec = Locate(name);
  Text moniker = spec == nullptr ? Text() : spec->moniker_;
  SpecifyFor(name, spec == nullptr ? nullptr : moniker.c_str(), 0, nullptr);
}

bool CSpecInfo::SpecifyForAdjustable(const char* name, const char* moniker, unsigned char force) {
  CSpec* spec = Locate(name);
  if (spec != nullptr && (spec->modify_state_ == kModifySpecified || spec->modify_state_ == kModifyDefault)) {
    const bool adjustable = spec->modify_state_ == kModifyDefault;
    if (owner_ != nullptr) SpecifyOn(RealValue(nullptr), moniker, force);
    return adjustable;
  }
  SpecifyNoSpecOverlayMode(name, moniker);
  return false;
}

void CSpecInfo::SpecifyForEnum(const char* name, const char* moniker, unsigned char force) {
  CSpec* spec = Locate(name);
  if (spec == nullptr || owner_ == nullptr || spec->modify_state_ != kModifySpecified) return;
  const Text used = moniker != nullptr ? Text(moniker) : spec->moniker_;
  const int value = ConvertTextToEnum(spec->value_text_.c_str(), owner_, used.c_str());
  SpecifyOn(static_cast<double>(value), moniker, force);
}

void CSpecInfo::SpecifyForBoolean(const char* name, const char* moniker, unsigned char force) {
  CSpec* spec = Locate(name);
  if (spec == nullptr || owner_ == nullptr || spec->modify_state_ != kModifySpecified) return;
  SpecifyOn(BooleanValue(nullptr), moniker, force);
}

void CSpecInfo::SpecifyForText(const char* name, const char* moniker) {
  CSpec* spec = Locate(name);
  if (spec == nullptr || owner_ == nullptr || spec->modify_state_ != kModifySpecified) return;
  VarDescription variable;
  if (Viewable* target = TargetAndVariable(moniker, variable))
    target->SpecifyText(variable, spec->value_text_);
}

void CSpecInfo::SpecifyForText(const char* name) { SpecifyForText(name, nullptr); }

void CSpecInfo::SpecifyForCurrent(const char* moniker, unsigned char force) {
  if (owner_ == nullptr || Current() == nullptr) return;
  SpecifyOn(RealValue(nullptr), moniker, force);
}

void CSpecInfo::SpecifyForCurrentText(const char* moniker) {
  CSpec* spec = Current();
  if (owner_ == nullptr || spec == nullptr || spec->modify_state_ != kModifySpecified) return;
  VarDescription variable(moniker != nullptr ? std::string_view(moniker) : std::string_view(spec->moniker_));
  owner_->SpecifyText(variable, spec->value_text_);
}

void CSpecInfo::SpecifyForCurrentEnum(const char* moniker) {
  CSpec* spec = Current();
  if (owner_ == nullptr || spec == nullptr || spec->modify_state_ != kModifySpecified) return;
  const Text used = moniker != nullptr ? Text(moniker) : spec->moniker_;
  VarDescription variable(used.str());
  owner_->Specify(variable,
                  static_cast<double>(ConvertTextToEnum(spec->value_text_.c_str(), owner_, used.c_str())));
}

void CSpecInfo::SpecifyValue(double value, const char* moniker, unsigned char force) {
  if (owner_ == nullptr) return;
  SpecifyOn(value, moniker, force);
}

void CSpecInfo::SpecifyNoSpecOverlayMode(const char* name, const char* moniker) {
  if (options_ == nullptr || options_->GetOverlaySpecifications() || owner_ == nullptr) return;
  CSpec* spec = Locate(name);
  if (spec != nullptr && spec->modify_state_ == kModifySpecified) return;
  VarDescription variable;
  Viewable* target = TargetAndVariable(moniker, variable);
  if (target == nullptr) return;
  if (std::fabs(target->Value(variable) - kEmpty) < 1e-30) return;
  ModifyState state = kModifySpecified;
  int extra = 0;
  target->VariableStatus(variable, state, extra);
  if (state == kModifySpecified || state == kModifyDefault) target->Specify(variable, kEmpty);
}

void CSpecInfo::SetProcVar(const char* name, ProcessVariable* variable) {
  if (variable == nullptr || Locate(name) == nullptr) return;
  if (Specified(nullptr)) {
    variable->Specify(RealValue(nullptr), false);
    return;
  }
  if (owner_ == nullptr || owner_->CastToClassType("FlowSheetObject") == nullptr) return;
  auto* object = dynamic_cast<SimulationObject*>(owner_);
  SimulationCase* simulation_case = object == nullptr ? nullptr : object->Case();
  if (simulation_case != nullptr && simulation_case->Dynamic()) variable->DynCalc(RealValue(nullptr));
}

void CSpecInfo::AttachFor(const char* name, const char* moniker) {
  CSpec* spec = Locate(name);
  if (spec == nullptr || owner_ == nullptr) {
    AttachNoSpecOverlayMode(name, moniker);
    return;
  }
  const Text used = moniker != nullptr ? Text(moniker) : spec->moniker_;
  VarDescription variable(used.str());
  AttachableObjects allowed;
  owner_->GetAttachableObjects(variable, allowed);
  Viewable* attachment = Attachment(nullptr);
  if (allowed.AcceptAny() || attachment == nullptr || allowed.Contains(attachment)) {
    owner_->AttachObject(variable, attachment);
    return;
  }
  TraceWarning(Text::Format("Attaching %s, to %s, is not allowed. (Check preferences?)",
                            attachment->GetName(), owner_->GetName())
                   .str());
}

void CSpecInfo::AttachFor(const char* name) {
  CSpec* spec = Locate(name);
  Text moniker = spec == nullptr ? Text() : spec->moniker_;
  AttachFor(name, spec == nullptr ? nullptr : moniker.c_str());
}

void CSpecInfo::AttachForCurrent(const char* moniker) {
  if (owner_ == nullptr || Current() == nullptr) return;
  VarDescription variable;
  if (Viewable* target = TargetAndVariable(moniker, variable))
    target->AttachObject(variable, Attachment(nullptr));
}

void CSpecInfo::AttachForName(const char* name, const char* moniker) {
  CSpec* spec = Locate(name);
  if (spec == nullptr || owner_ == nullptr) return;
  const Text used = moniker != nullptr ? Text(moniker) : spec->moniker_;
  VarDescription variable(used.str());
  AttachableObjects allowed;
  owner_->GetAttachableObjects(variable, allowed);
  if (Viewable* object = allowed.FindObject(spec->value_text_.str())) owner_->AttachObject(variable, object);
}

void CSpecInfo::AttachNoSpecOverlayMode(const char* name, const char* moniker) {
  if (options_ == nullptr || options_->GetOverlaySpecifications() || !options_->GetAttachments() ||
      owner_ == nullptr) {
    return;
  }
  if (name != nullptr && Find(name)) return;
  VarDescription variable;
  Viewable* target = TargetAndVariable(moniker, variable);
  if (target != nullptr && target->AttachedObject(variable) != nullptr)
    target->AttachObject(variable, nullptr);
}

// ---------------------------------------------------------------- iteration

bool CSpecInfoIter::FindNext() {
  if (tree_ == nullptr) return false;
  CSpecList& entries = tree_->GetSpecList();
  const int count = static_cast<int>(entries.size());
  for (++position_; position_ < count; ++position_) {
    CSpec* spec = entries[static_cast<std::size_t>(position_)].get();
    if (spec->name_ == name_ || spec->name_.EqualsNoCase(name_.str())) {
      tree_->SetCurrent(spec);
      return true;
    }
  }
  position_ = count;
  return false;
}

}  // namespace vexor
