#pragma once

#include <memory>

#include "framework/containers/hvector.h"
#include "framework/empty.h"
#include "framework/text.h"
#include "framework/variable_types.h"

namespace vexor {

class CSpecInfo;
class ProcessVariable;
class Viewable;

// Named vectors of one tree entry: text vectors by text name, real and attachment vectors by a shared
// list of real-and-attachment names, and the converted vectors FindHVectorReal hands out (owned).
class CSpecArraySet {
 public:
  CSpecArraySet() = default;
  virtual ~CSpecArraySet();
  CSpecArraySet(const CSpecArraySet&) = delete;
  CSpecArraySet& operator=(const CSpecArraySet&) = delete;

  HVector<Text>* AddHVector(const Text& name);
  void AddHVector(const Text& name, const HVector<Text>& values);
  void AddHVector(const Text& name, const HVector<double>& values);
  void AddHVector(const Text& name, const HVector<int>& values);
  HVector<double>* AddRealHVector(const Text& name);
  HVector<Viewable*>* AddAttachmentHVector(const Text& name);

  HVector<Text>* FindHVectorText(const Text& name);
  // A new vector of the text vector's elements as numbers; the set keeps and later deletes it.
  HVector<double>* FindHVectorReal(const Text& name);
  // The first attachment vector of the set when the name is among the text names (as the case files
  // expect it); null otherwise.
  HVector<Viewable*>* FindHVectorAttachment(const Text& name);

  const HVector<Text>& TextNames() const { return text_names_; }
  const HVector<Text>& RealNames() const { return real_names_; }
  const HVector<HVector<double>>& RealVectors() const { return real_vectors_; }
  const HVector<HVector<Viewable*>>& AttachmentVectors() const { return attachment_vectors_; }

 private:
  int TextIndex(const Text& name) const;

  HVector<Text> text_names_;
  HVector<HVector<Text>> text_vectors_;
  HVector<Text> real_names_;
  HVector<HVector<double>> real_vectors_;
  HVector<HVector<double>*> converted_vectors_;
  HVector<HVector<Viewable*>> attachment_vectors_;
};

// One entry of a parameter tree.
class CSpec {
 public:
  CSpec();
  virtual ~CSpec();
  CSpec(const CSpec&) = delete;
  CSpec& operator=(const CSpec&) = delete;

  ProcessVariable* process_variable_ = nullptr;
  ProcessVariable* status_variable_ = nullptr;
  std::unique_ptr<CSpecInfo> sub_spec_info_;
  unsigned char element_ = 0;
  Text moniker_;
  Viewable* attached_object_ = nullptr;
  Text attachment_tagged_name_;
  unsigned char attachment_ = 0;
  Text name_;
  Text value_text_;
  double real_value_ = kEmpty;
  ModifyState modify_state_ = kModifySpecified;
  std::unique_ptr<CSpecArraySet> array_set_;
  Text xml_info_;
};

}  // namespace vexor
