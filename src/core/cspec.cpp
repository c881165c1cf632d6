#include "core/cspec.h"

#include "core/cspec_info.h"
#include "framework/text_conversions.h"

namespace vexor {

CSpec::CSpec() = default;
CSpec::~CSpec() = default;

CSpecArraySet::~CSpecArraySet() {
  for (std::size_t i = 0; i < converted_vectors_.Size(); ++i) delete converted_vectors_[i];
  converted_vectors_.Clear();
  text_names_.Clear();
  text_vectors_.Clear();
  real_names_.Clear();
  real_vectors_.Clear();
  attachment_vectors_.Clear();
}

HVector<Text>* CSpecArraySet::AddHVector(const Text& name) {
  text_names_.Add(name);
  std::size_t i = text_vectors_.Add(HVector<Text>());
  return &text_vectors_[i];
}

void CSpecArraySet::AddHVector(const Text& name, const HVector<Text>& values) { *AddHVector(name) = values; }

void CSpecArraySet::AddHVector(const Text& name, const HVector<double>& values) {
  HVector<Text>* texts = AddHVector(name);
  for (std::size_t i = 0; i < values.Size(); ++i) texts->Add(NumToText(values[i]));
}

void CSpecArraySet::AddHVector(const Text& name, const HVector<int>& values) {
  HVector<Text>* texts = AddHVector(name);
  for (std::size_t i = 0; i < values.Size(); ++i) texts->Add(NumToText(static_cast<double>(values[i])));
}

HVector<double>* CSpecArraySet::AddRealHVector(const Text& name) {
  real_names_.Add(name);
  std::size_t i = real_vectors_.Add(HVector<double>());
  return &real_vectors_[i];
}

HVector<Viewable*>* CSpecArraySet::AddAttachmentHVector(const Text& name) {
  real_names_.Add(name);
  std::size_t i = attachment_vectors_.Add(HVector<Viewable*>());
  return &attachment_vectors_[i];
}

int CSpecArraySet::TextIndex(const Text& name) const {
  for (std::size_t i = 0; i < text_names_.Size(); ++i) {
    if (text_names_[i].EqualsNoCase(name)) return static_cast<int>(i);
  }
  return -1;
}

HVector<Text>* CSpecArraySet::FindHVectorText(const Text& name) {
  int i = TextIndex(name);
  return i < 0 ? nullptr : text_vectors_.At(static_cast<std::size_t>(i));
}

HVector<double>* CSpecArraySet::FindHVectorReal(const Text& name) {
  HVector<Text>* texts = FindHVectorText(name);
  if (texts == nullptr) return nullptr;
  auto* reals = new HVector<double>();
  for (std::size_t i = 0; i < texts->Size(); ++i) reals->Add(TextToNum((*texts)[i]));
  converted_vectors_.Add(reals);
  return reals;
}

HVector<Viewable*>* CSpecArraySet::FindHVectorAttachment(const Text& name) {
  if (TextIndex(name) < 0) return nullptr;
  return attachment_vectors_.At(0);
}

}  // namespace vexor
