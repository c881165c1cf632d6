#pragma once

// What flowsheet objects need of services that other parts of the engine provide: the variable sets of an
// object type, the data-logger manager's strip charts, stream correlations, the session's add-ins and the
// flowsheet's PFD. Each is a small interface that the providing object implements; a flowsheet object finds
// the provider through the usual attachments (the case's "DataLoggerManager.300", a stream's correlation
// list) or through the process-wide hooks below. Without a provider the objects answer as they do when the
// service has nothing to offer.
//
// The unit also keeps the status icons of flowsheet objects and the add-in events that they raise.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/text.h"
#include "framework/var_description.h"
#include "framework/variable_types.h"

namespace vexor {

class FlowSheet;
class ObjectTypeInfo;
class Viewable;

// ---------------------------------------------------------------- variable sets

// A named list of variables of an object type, offered to strip charts (the selection variable 400).
struct TypeVariableSet {
  Text name;
  std::vector<Text> monikers;
};

// Registers the variable sets of `type` (replacing any given before). Types register their sets while the
// library loads, next to their type records.
void RegisterVariableSets(const ObjectTypeInfo* type, std::vector<TypeVariableSet> sets);
// The variable sets of `type`: its own, else those of the nearest ancestor that has any; null when none.
const std::vector<TypeVariableSet>* GetVarSetList(const ObjectTypeInfo* type);

// ---------------------------------------------------------------- strip charts

// The data-logger manager's part that makes strip charts (the case's "DataLoggerManager.300").
class StripChartMaker {
 public:
  virtual ~StripChartMaker() = default;
  // A new strip chart named after `name` (made unique by the manager); null when none can be made.
  virtual Viewable* NewStripChart(const Text& name) = 0;
  // Adds the variable `item` of `object` to `chart`.
  virtual bool AddStripChartItem(Viewable* chart, Viewable* object, const VarDescription& item) = 0;
  // Shows the chart.
  virtual void ShowStripChart(Viewable* chart) = 0;
};

// ---------------------------------------------------------------- stream correlations

// The part of a stream correlation (an entry of a stream's AttachedCorrelationList) that operations read.
class StreamCorrelation {
 public:
  virtual ~StreamCorrelation() = default;
  // The description of the stream variable that holds the correlation's result; empty when the correlation
  // evaluates itself.
  virtual Text ResultDescription() const = 0;
  // The correlation's own evaluation on `stream` (`mode` 3: the value shown on the operation).
  virtual double EvaluateStreamCorrelation(Viewable* stream, int mode) = 0;
};

// ---------------------------------------------------------------- add-ins

// An event that add-ins may listen to.
struct AddInEvent {
  Text name;
  Text identifier;    // "IID_" and the name
  Text interface_id;  // the identifier's GUID text
  Text description;   // the message text "AIM_" + name
  Text parameters;    // the parameter list, "()"
};

// The add-in events of the session; flowsheet objects register "OnFlowSheetDblClk".
const std::vector<AddInEvent>& AddInEvents();
const AddInEvent* FindAddInEvent(const Text& name);

// The session's add-in manager: broadcasts an event to the loaded add-ins.
class AddInBroadcaster {
 public:
  virtual ~AddInBroadcaster() = default;
  virtual void Broadcast(const Text& event_identifier, const std::vector<Text>& arguments,
                         Viewable* document) = 0;
};
// The session sets its add-in manager here (null: no add-ins are loaded).
void SetAddInBroadcaster(AddInBroadcaster* broadcaster);
AddInBroadcaster* GetAddInBroadcaster();

// ---------------------------------------------------------------- PFD

// The PFD view of a flowsheet, as "FindObjInPFD" uses it.
class PfdView {
 public:
  virtual ~PfdView() = default;
  virtual void ClearSelection() = 0;
  // The icon of `object` in the PFD; null when it has none (yet).
  virtual Viewable* FindIcon(Viewable* object) = 0;
  virtual void SelectIcon(Viewable* icon) = 0;
  virtual void ShowFullPFD() = 0;
};
// How the PFD subsystem tells the PFD view of a flowsheet (null: none exists yet).
using PfdViewLookup = std::function<PfdView*(FlowSheet* flowsheet)>;
void SetPfdViewLookup(PfdViewLookup lookup);
PfdView* FindPfdView(FlowSheet* flowsheet);

// ---------------------------------------------------------------- electrolytes

// The part of a fluid package that tells about its electrolyte property package.
class ElectrolyteSpeciesSource {
 public:
  virtual ~ElectrolyteSpeciesSource() = default;
  // True when the package's property package is an electrolyte package.
  virtual bool HasElectrolytePropertyPackage() const = 0;
  // The names of the property package's true species; null without a property package or species list.
  virtual const std::vector<Text>* TrueSpecies() const = 0;
};

// True when the fluid package `package` (may be null) uses an electrolyte property package.
bool IsElectrolytePackage(const Viewable* package);

// ---------------------------------------------------------------- matrix views

inline constexpr int kGenMessageMatrixColumn = 3;

// One column of a matrix view: numeric or text, a label and the moniker of its cells.
struct MatrixViewColumn {
  enum class Kind { kNumeric, kText };
  Kind kind = Kind::kNumeric;
  Text label;
  Text moniker;
  bool bold = false;
};

// What a GenMessage of kind 3 carries in its `data` (the message text names the matrix): the column asked
// for and the column object, which the answering object replaces when it is missing or of the wrong kind.
struct MatrixColumnRequest {
  int column = 0;
  std::unique_ptr<MatrixViewColumn> column_object;
};

// ---------------------------------------------------------------- XML import and export of one object

// How the case imports or exports one flowsheet object as an XML file (the case's FSO XML handling).
using FsoXmlImportExport = std::function<bool(Viewable* object, bool flag)>;
void SetFsoXmlImportExport(FsoXmlImportExport handler);
// Runs the handler; false when there is none.
bool HandleFSOXMLImportExport(Viewable* object, bool flag);

// ---------------------------------------------------------------- master component list

// The position (from 0) of a component, by its tag, in the master component list of `the_case`; -1 when
// the list does not hold it. The component subsystem sets the lookup; without one a case keeps no master
// component list.
using MasterComponentIndexLookup = std::function<int(Viewable* the_case, const Text& component)>;
void SetMasterComponentIndexLookup(MasterComponentIndexLookup lookup);
// The lookup's answer; nullopt without a lookup (no master component list).
std::optional<int> MasterComponentIndex(Viewable* the_case, const Text& component);

// ---------------------------------------------------------------- status icons

struct ApplicationIcon {
  int number;
  const char* name;
};
// The icons of the status numbers 0 to 4 (2132 "statusOK" to 2136 "statusError").
const std::vector<ApplicationIcon>& StatusIcons();
// The icon number of a status number (clamped to 0..4).
int StatusIconNumber(int status);

}  // namespace vexor
