#pragma once

#include <memory>
#include <vector>

#include "case/case_reader_options.h"
#include "core/cspec.h"
#include "framework/containers/hvector.h"
#include "framework/text.h"
#include "framework/variable_types.h"

namespace vexor {

class ProcessVariable;
class VarDescription;
class Viewable;

// The ordered entries of a tree; the tree owns them.
using CSpecList = std::vector<std::unique_ptr<CSpec>>;

// A parameter tree: one object's input as an ordered list of named entries (names compared without
// regard to case; duplicates allowed). Building operations append and leave the current entry alone;
// look-ups move the current entry.
class CSpecInfo {
 public:
  CSpecInfo() = default;
  virtual ~CSpecInfo() = default;
  CSpecInfo(const CSpecInfo&) = delete;
  CSpecInfo& operator=(const CSpecInfo&) = delete;

  // Building.
  void AddReal(const char* name, double value, const char* moniker = nullptr,
               ModifyState state = kModifySpecified);
  void AddInt(const char* name, int value);
  void AddUnsignedChar(const char* name, unsigned char value);
  void AddRealVar(const char* name, double value, const char* moniker);
  void AddText(const char* name, const Text& text, const char* moniker = nullptr,
               ModifyState state = kModifySpecified);
  void AddTextClass(const char* name, const Text& text);
  void AddEnum(const char* name, int value, const char* moniker = nullptr,
               ModifyState state = kModifySpecified);
  void AddEnumVar(const char* name, int value, const char* moniker);
  void AddBoolean(const char* name, double value, const char* moniker = nullptr,
                  ModifyState state = kModifySpecified);
  void AddXML(const char* name, const Text& xml, const char* moniker = nullptr,
              ModifyState state = kModifySpecified);
  void AddProcVar(const char* name, ProcessVariable* variable, const char* moniker = nullptr);
  void AddProcVarStatus(ProcessVariable* variable, const char* moniker = nullptr);
  void AddAttachment(const char* name, Viewable* object, const char* moniker = nullptr);
  CSpecInfo* AddSubSpecInfo(const char* name, const char* moniker = nullptr);
  void WriteElement(const char* name, const Text& text);
  void WriteElement(const char* name, double value);
  void AddArraySet(const char* name);

  // Array sets: Add forms act on the last entry, Find forms on the current entry.
  HVector<Text>* AddHVector(const char* name);
  void AddHVector(const char* name, const HVector<Text>& values);
  void AddHVector(const char* name, const HVector<double>& values);
  void AddHVector(const char* name, const HVector<int>& values);
  HVector<double>* AddRealHVector(const char* name);
  HVector<Viewable*>* AddAttachmentHVector(const char* name);
  void AddRealVector(const char* name, const double* values, int count);
  void AddRealVector(const char* name, const int* values, int count);
  void AddIndexArray(const char* name, const int* values, int count);
  HVector<Text>* FindHVectorText(const char* name);
  HVector<double>* FindHVectorReal(const char* name);
  HVector<Viewable*>* FindHVectorAttachment(const char* name);

  // Navigation.
  bool Find(const char* name);
  bool FindNext(const char* name);
  CSpec* getSpecPtr(const char* name);
  void SetCurrent(CSpec* spec);
  CSpec* Current() const {
    return current_ >= 0 ? entries_[static_cast<std::size_t>(current_)].get() : nullptr;
  }
  CSpecInfo* SubSpecInfo(const char* name);
  CSpecInfo* LastSubSpecInfo();

  // Reading (a null name reads the current entry).
  Text TextValue(const char* name);
  void setTextValue(const char* name, const Text& text);
  Text Moniker(const char* name);
  double RealValue(const char* name);
  int EnumValue(const char* name);
  double BooleanValue(const char* name);
  bool Specified(const char* name);
  bool Adjustable(const char* name);
  Viewable* Attachment(const char* name);
  bool GetXML(const char* name, Text& xml);
  bool HasSpecs() const { return !entries_.empty(); }
  bool WriteSpecsOnly() const;

  bool GetReal(const char* name, double& value);
  bool GetReal(const char* name, int& value);
  bool GetInt(const char* name, int& value);
  bool GetReal(const char* name, unsigned char& value);
  bool GetBoolean(const char* name, unsigned char& value);
  bool GetEnum(const char* name, int& value);
  bool GetText(const char* name, Text& text);
  bool GetAttachment(const char* name, Viewable** object);
  bool GetText(const char* name, const char* text);
  bool GetTextClass(const char* name, Text text);
  bool GetUnsignedChar(const char* name, unsigned char value);
  bool GetAttachment(const char* name, Viewable* object);
  bool GetProcVar(const char* name, ProcessVariable* variable);
  bool GetRealArray(const char* name, double* values, int count);
  bool GetRealArray(const char* name, int* values, int count);
  bool GetIndexArray(const char* name, int* values, int count);
  bool GetHVectorReal(const char* name, HVector<double>& values);
  bool GetHVectorInt(const char* name, HVector<int>& values);

  Viewable* GetOwner() const { return owner_; }
  void SetOwner(Viewable* owner);
  CaseReaderOptions* GetOptions() const { return options_; }
  void SetOptions(CaseReaderOptions* options) { options_ = options; }
  const Text& GetObjectMoniker() const { return object_moniker_; }
  void SetObjectMoniker(const Text& moniker) { object_moniker_ = moniker; }
  CSpecList& GetSpecList() { return entries_; }
  const CSpecList& GetSpecList() const { return entries_; }

  // Applying the tree to its owner.
  Viewable* Target(const char* moniker);
  void SpecifyFor(const char* name, const char* moniker, unsigned char force, ProcessVariable* variable);
  void SpecifyFor(const char* name);
  bool SpecifyForAdjustable(const char* name, const char* moniker, unsigned char force);
  void SpecifyForEnum(const char* name, const char* moniker, unsigned char force);
  void SpecifyForBoolean(const char* name, const char* moniker, unsigned char force);
  void SpecifyForText(const char* name, const char* moniker);
  void SpecifyForText(const char* name);
  void SpecifyForCurrent(const char* moniker, unsigned char force);
  void SpecifyForCurrentText(const char* moniker);
  void SpecifyForCurrentEnum(const char* moniker);
  void SpecifyValue(double value, const char* moniker, unsigned char force);
  void SetProcVar(const char* name, ProcessVariable* variable);
  void AttachFor(const char* name, const char* moniker);
  void AttachFor(const char* name);
  void AttachForCurrent(const char* moniker);
  void AttachForName(const char* name, const char* moniker);

 private:
  CSpec* Append(const char* name);
  CSpec* Locate(const char* name);
  CSpecArraySet* LastArraySet();
  CSpecArraySet* CurrentArraySet();
  // The target of the moniker (null: the current entry's) and the variable it names there.
  Viewable* TargetAndVariable(const char* moniker, VarDescription& variable);
  void SpecifyOn(double value, const char* moniker, unsigned char force);
  void SpecifyNoSpecOverlayMode(const char* name, const char* moniker);
  void AttachNoSpecOverlayMode(const char* name, const char* moniker);

  int current_ = -1;
  Text object_moniker_;
  Viewable* owner_ = nullptr;
  CSpecList entries_;
  CaseReaderOptions* options_ = nullptr;
};

// Iterates the entries of one name by position.
class CSpecInfoIter {
 public:
  CSpecInfoIter(CSpecInfo* tree, const char* name) : tree_(tree), name_(name) {}
  void Reset() { position_ = -1; }
  bool FindNext();

 private:
  CSpecInfo* tree_;
  int position_ = -1;
  Text name_;
};

}  // namespace vexor
