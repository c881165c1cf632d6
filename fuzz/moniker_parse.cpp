// Moniker parsing: any text either fails with a message or gives a description whose moniker parses back
// to an equal description with the same text; filling and clearing running indexes, and edits of offsets
// and class, keep that true. Any text used as an object name comes back byte for byte from the moniker a
// part writes, and what follows the first attachment of a parsed moniker parses again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/var_description.h"

namespace {

// The bytes as an object name: written by a part, alone and inside a path, and read back.
void CheckObjectName(std::string_view name) {
  vexor::MonikerPart part(vexor::Text("StreamObject"));
  part.SetOffset(0, 400);
  part.SetObjectName(vexor::Text(std::string(name)));
  const std::string moniker = "FlowShtObject.400(" + vexor::MonikerPart::EscapeObjectName(name).str() + ")/" +
                              part.ToText().str() + ":Pressure.501";
  vexor::VarDescription read;
  if (!read.Parse(moniker) || read.ObjectPath().size() != 2) std::abort();
  for (const vexor::MonikerPart& element : read.ObjectPath()) {
    if (!element.HasObjectName() || element.ObjectName().str() != name) std::abort();
  }
  if (read.GetMoniker().str() != moniker) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckObjectName(text);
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
  // What follows the first attachment is a moniker of its own.
  if (first.HasObjectPart()) {
    vexor::VarDescription rest;
    if (!rest.Parse(first.GetRestOfPath().GetMoniker().str())) std::abort();
    if (!rest.IsEqual(first.GetRestOfPath())) std::abort();
  }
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
