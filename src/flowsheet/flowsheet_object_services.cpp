#include "flowsheet/flowsheet_object_services.h"

#include <algorithm>
#include <map>

#include "framework/messages.h"
#include "framework/object_type_info.h"
#include "framework/viewable.h"

namespace vexor {

namespace {

std::map<const ObjectTypeInfo*, std::vector<TypeVariableSet>>& VariableSetTable() {
  static std::map<const ObjectTypeInfo*, std::vector<TypeVariableSet>> table;
  return table;
}

AddInBroadcaster*& Broadcaster() {
  static AddInBroadcaster* broadcaster = nullptr;
  return broadcaster;
}

PfdViewLookup& PfdLookup() {
  static PfdViewLookup lookup;
  return lookup;
}

FsoXmlImportExport& XmlHandler() {
  static FsoXmlImportExport handler;
  return handler;
}

MasterComponentIndexLookup& ComponentLookup() {
  static MasterComponentIndexLookup lookup;
  return lookup;
}

}  // namespace

void SetMasterComponentIndexLookup(MasterComponentIndexLookup lookup) {
  ComponentLookup() = std::move(lookup);
}

std::optional<int> MasterComponentIndex(Viewable* the_case, const Text& component) {
  const MasterComponentIndexLookup& lookup = ComponentLookup();
  if (!lookup) return std::nullopt;
  return lookup(the_case, component);
}

void SetFsoXmlImportExport(FsoXmlImportExport handler) { XmlHandler() = std::move(handler); }

bool HandleFSOXMLImportExport(Viewable* object, bool flag) {
  const FsoXmlImportExport& handler = XmlHandler();
  return handler ? handler(object, flag) : false;
}

void RegisterVariableSets(const ObjectTypeInfo* type, std::vector<TypeVariableSet> sets) {
  if (type == nullptr) return;
  VariableSetTable()[type] = std::move(sets);
}

const std::vector<TypeVariableSet>* GetVarSetList(const ObjectTypeInfo* type) {
  if (type == nullptr) return nullptr;
  const auto& table = VariableSetTable();
  for (const ObjectTypeInfo* level : type->Lineage()) {
    auto found = table.find(level);
    if (found != table.end() && !found->second.empty()) return &found->second;
  }
  return nullptr;
}

const std::vector<AddInEvent>& AddInEvents() {
  // Made on first use, so that the description comes from the loaded message texts.
  static const std::vector<AddInEvent> events = {
      {"OnFlowSheetDblClk", "IID_OnFlowSheetDblClk", "{96D95A52-1AB0-11D3-9DB8-00A0C9B45E4D}",
       FindString("AIM_OnFlowSheetDblClk"), "()"},
  };
  return events;
}

const AddInEvent* FindAddInEvent(const Text& name) {
  for (const AddInEvent& event : AddInEvents()) {
    if (event.name.EqualsNoCase(name)) return &event;
  }
  return nullptr;
}

void SetAddInBroadcaster(AddInBroadcaster* broadcaster) { Broadcaster() = broadcaster; }
AddInBroadcaster* GetAddInBroadcaster() { return Broadcaster(); }

void SetPfdViewLookup(PfdViewLookup lookup) { PfdLookup() = std::move(lookup); }

PfdView* FindPfdView(FlowSheet* flowsheet) {
  const PfdViewLookup& lookup = PfdLookup();
  return lookup && flowsheet != nullptr ? lookup(flowsheet) : nullptr;
}

const std::vector<ApplicationIcon>& StatusIcons() {
  static const std::vector<ApplicationIcon> icons = {{2132, "statusOK"},
                                                     {2133, "statusMisOptInfo"},
                                                     {2134, "statusWarning"},
                                                     {2135, "statusMissReqInfo"},
                                                     {2136, "statusError"}};
  return icons;
}

bool IsElectrolytePackage(const Viewable* package) {
  const auto* source = dynamic_cast<const ElectrolyteSpeciesSource*>(package);
  return source != nullptr && source->HasElectrolytePropertyPackage();
}

int StatusIconNumber(int status) {
  return StatusIcons()[static_cast<std::size_t>(std::clamp(status, 0, 4))].number;
}

}  // namespace vexor
