// Moniker parsing: any text either fails with a message or gives a description whose moniker parses back
// to an equal description with the same text; filling and clearing running indexes, and edits of offsets
// and class, keep that true.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/var_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vexor::VarDescription first;
  if (!first.Parse(text)) {
    if (first.ParseError().IsEmpty() || !first.IsEmpty()) std::abort();
    return 0;
  }
  const vexor::Text moniker = first.GetMoniker();
  vexor::VarDescription second;
  if (!second.Parse(moniker.str())) std::abort();
  if (!second.IsEqual(first) || !first.IsEqual(second)) std::abort();
  if (second.GetMoniker().str() != moniker.str()) std::abort();
  if (second.VarDescType() != first.VarDescType() || second.Type() != first.Type()) std::abort();
  if (second.NFlexDimensions() != first.NFlexDimensions()) std::abort();
  // Running indexes: the filled moniker parses, and clearing gives the original text back.
  second.FillRunning(3, 7);
  vexor::VarDescription filled;
  if (!filled.Parse(second.GetFilledMoniker().str())) std::abort();
  const int left = first.NFlexDimensions() > 2 ? first.NFlexDimensions() - 2 : 0;
  if (filled.NFlexDimensions() != left) std::abort();
  second.ClearRunningOffset();
  if (second.GetMoniker().str() != moniker.str()) std::abort();
  // Edits through the interface keep the moniker readable: offsets and class codes taken from the input.
  const auto types = vexor::pVarTypes->All();
  for (std::size_t i = 0; i < size && i < 8; ++i) {
    const int op = data[i] % 4;
    const int value = static_cast<int>(data[i]) * 131 - 4000;
    if (op == 0) second.SetOffset(data[i] % 5, value);
    if (op == 1) second.SetOffset(data[i] % 4, vexor::VarDescription::kRunningOffset);
    if (op == 2) second.SetOffset(data[i] % 4, vexor::VarDescription::kNoOffset);
    if (op == 3) second.SetVarType(types[data[i] % types.size()].code, data[i] % 2);
    vexor::VarDescription edited;
    if (!edited.Parse(second.GetMoniker().str())) std::abort();
    if (!edited.IsEqual(second)) std::abort();
  }
  return 0;
}
