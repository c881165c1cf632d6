#include "case/session.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "case/case_file.h"
#include "case/session_case_access.h"
#include "case/simulation_case.h"
#include "case/simulation_case_file_header.h"
#include "case/xml_case.h"
#include "core/attachment_stream_supplier.h"
#include "core/core_type_names.h"
#include "core/revision_branches.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/file_name.h"
#include "framework/messages.h"
#include "framework/questions.h"
#include "framework/registered_file_type.h"
#include "framework/variable_types.h"

namespace vexor {

namespace {

const ObjectTypeInfo kOrvanelSessionType({.name = "OrvanelSessionObject",
                                          .class_name = "OrvanelSession",
                                          .parent = "SessionObject",
                                          .tag = "orvssn"});

const std::vector<SessionPathSetting> kPathSettings = {
    {"DocumentFilePath", "Cases", "Documents"},
    {"TemplateFilePath", "Template", "TemplateFiles"},
    {"ContainerFilePath", "Paks", "ContainerFiles"},
    {"ScriptFilePath", "", "Scripts"},
    {"TraceFile", "Trace.Log", "TraceFile"},
    {"StatusListFile", "Status.Log", "StatusListFile"},
    {"WorkBookFilePath", "", "WorkbookFiles"},
    {"WorkBookFileName", "Vexor.wrk", "DefaultWorkbookFile"},
    {"DatabaseFilePath", "Support", "DatabaseFiles"},
    {"ResourceFilePath", "Support", "ResourceFiles"},
    {"ClientFilePath", "User", "ClientFiles"},
    {"DCSDriversPath", "DCS", "DCSDriversPath"},
    {"DCSSupportPath", "", "DCSSupportPath"},
    {"RecoveryFilePath", "", "RecoveryFilePath"},
    {"UserVarExportFilePath", "", "UserVarExportFilePath"},
    {"UserUnitOpExportFilePath", "", "UserUnitOpExportFilePath"},
    {"HelpFilesPath", "Help", "HelpFilesPath"},
    {"ExportedDataFilePath", "Cases", "ExportedDataFilePath"},
    {"VelgrinPrendvaleBasisFileName", "\\config\\Basis.xml", "EconomicsBasisFileName"},
    {"VelgrinSizingBasisFileName", "\\config\\Basis.xml", "EconomicsBasisFileName"},
    {"StreamCorrSetsFileName", "Support\\StreamCorrSets.xml", "StreamCorrSetsFileName"},
    {"MassbalFilePath", "Support", "MASSBALFiles"},
    {"SnapshotFilePath", "Cases", "SnapshotFilePath"},
};

const std::vector<SessionFileType> kDocumentFileTypes = {
    {"SIM", "Document", ".vsc"},     {"VSP", "Snapshot", ".vsp"},  {"Zelta", "Document", ".sim"},
    {"VFL", "Template", ".vfl"},     {"DAT", "DataBase", ".dat"},  {"IDX", "DataBase", ".idx"},
    {"WRK", "WorkBook", ".wrk"},     {"SCF", "Container", ".scf"}, {"FPK", "Container", ".fpk"},
    {"HYP", "Container", ".hyp"},    {"RXN", "Container", ".rxn"}, {"OIL", "Container", ".oil"},
    {"RST", "Container", ".rst"},    {"SEQ", "Container", ".seq"}, {"CML", "Container", ".cml"},
    {"CSV", "ExportedData", ".csv"}, {"ASS", "Container", ".ass"}, {"ADB", "Container", ".adb"},
    {"ASY", "Container", ".asy"},    {"AST", "Container", ".ast"}, {"ART", "Container", ".art"},
    {"PET", "Container", ".pet"},
};

// The document file types live as long as the program.
const std::vector<std::unique_ptr<RegisteredFileType>>& RegisteredDocumentTypes() {
  static const std::vector<std::unique_ptr<RegisteredFileType>> types = [] {
    std::vector<std::unique_ptr<RegisteredFileType>> list;
    for (const SessionFileType& t : kDocumentFileTypes) {
      list.push_back(std::make_unique<RegisteredFileType>(t.type_name, t.kind, t.extension));
    }
    return list;
  }();
  return types;
}
// Registered while the library loads, as the other static records are.
const bool kDocumentTypesRegistered = !RegisteredDocumentTypes().empty();

// The stamp of flowsheet files, which open as new cases.
constexpr std::string_view kFlowSheetFileStamp = "---FlowSheet----";

// The external cost-estimation product is not installed here.
constexpr bool kCostEstimationInstalled = false;

// The loader of each shared database, set by the subsystem that owns it and kept for the whole run.
enum class SharedDatabase { kFittingTypes, kPackingTypes, kPipeSizes, kHydrates };

template <SharedDatabase kWhich, class Loader>
Loader& LoaderOf() {
  static Loader loader;
  return loader;
}

// The database in `slot`, loaded by `loader` on the first request; null while there is no loader or it
// fails (tried again on the next request).
template <class T, class Loader>
T* LoadedOnce(std::unique_ptr<T>& slot, const Loader& loader) {
  if (slot == nullptr && loader) slot = loader();
  return slot.get();
}

bool IsVariable(const VarDescription& desc, VariableType type, int number) {
  return !desc.HasObjectPart() && desc.Type() == type && desc.Number() == number;
}

// A flag's new value: the value truncated to an integer, any non-zero integer being true.
bool FlagFrom(double value) { return static_cast<long long>(value) != 0; }

// The message-table text of an environment key, looked up once.
Text EnvironmentName(const char* key) { return FindString(key); }

}  // namespace

CaseFileKind DetectCaseFileKind(std::string_view extension, std::string_view first_bytes) {
  const Text ext(extension);
  if (ext.EqualsNoCase("xml")) return CaseFileKind::kXmlCase;
  std::string_view start = first_bytes;
  // A byte-order mark and leading white space before an XML declaration.
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  while (!start.empty() &&
         (start.front() == ' ' || start.front() == '\t' || start.front() == '\r' || start.front() == '\n')) {
    start.remove_prefix(1);
  }
  if (start.starts_with("<?xml")) return CaseFileKind::kXmlCase;
  // Case files by the case header's stamps (current and older), flowsheet files by theirs.
  SimulationCaseFileHeader header;
  if (first_bytes.size() >= PackedBinaryFileHeader::kIDStampBytes &&
      header.PackedBinaryFileHeader::MatchCustomFileHeader(first_bytes)) {
    return CaseFileKind::kBinaryCase;
  }
  if (first_bytes.starts_with(kFlowSheetFileStamp)) return CaseFileKind::kBinaryCase;
  return CaseFileKind::kNotACase;
}

const ObjectTypeInfo& OrvanelSession::Type() { return kOrvanelSessionType; }

OrvanelSession* TheOrvanelSession() {
  Session* session = pSession();
  if (session == nullptr || !session->IsA(&kOrvanelSessionType)) return nullptr;
  return static_cast<OrvanelSession*>(session);
}

namespace {

// The streams a parameter tree read with empties allowed gets for its empty attachment entries: from the
// active flowsheet of the session's current case.
Viewable* SupplyStreamFromActiveFlowsheet(SuppliedStream kind) {
  OrvanelSession* session = TheOrvanelSession();
  SimulationCase* active_case = session != nullptr ? session->ActiveCase() : nullptr;
  FlowSheet* flowsheet = active_case != nullptr ? active_case->ActiveFlowsheet() : nullptr;
  if (flowsheet == nullptr) return nullptr;
  switch (kind) {
    case SuppliedStream::kPreferredFeed:
      return flowsheet->GetPreferredFeed();
    case SuppliedStream::kNewEnergy:
      return flowsheet->CreateNewFlowObject(FindObjectType(type_names::kEnergyStream), Text());
    case SuppliedStream::kNewMaterial: {
      FlowSheetObject* stream =
          flowsheet->CreateNewFlowObject(FindObjectType(type_names::kMaterialStream), Text());
      if (stream != nullptr) flowsheet->SetPreferredFeed(stream);
      return stream;
    }
  }
  return nullptr;
}

}  // namespace

OrvanelSession::OrvanelSession() : Session(kOrvanelSessionType) {
  SetName(FormattedText("%s", VisibleProgramName()));
  SetAttachmentStreamSupplier(&SupplyStreamFromActiveFlowsheet);
  // The revision ranges of the stored-data branches come first: nothing is stored or recalled before.
  AllocateRevisionBranches();
  (void)kDocumentTypesRegistered;
  automation_start_kind_ = 0;
}

OrvanelSession::~OrvanelSession() {
  CloseAllDocuments();
  fitting_types_.reset();
  packing_types_.reset();
  pipe_size_table_.reset();
  hydrate_table_.reset();
  FreeAdvancedControlLibrary();
  black_oil_library_.reset();
}

// ---- cases

SimulationCase* OrvanelSession::OpenCase(const Text& path, Text& error) {
  struct stat info {};
  if (path.IsEmpty()) {
    error = "no case file named";
    return nullptr;
  }
  if (stat(path.c_str(), &info) != 0) {
    error = FormattedText("cannot open %s: %s", path, std::strerror(errno));
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    error = FormattedText("cannot open %s: not a regular file", path);
    return nullptr;
  }
  std::ifstream in(path.str(), std::ios::binary);
  std::string first(256, '\0');
  if (in) in.read(first.data(), static_cast<std::streamsize>(first.size()));
  if (!in && !in.eof()) {
    error = FormattedText("cannot read %s", path);
    return nullptr;
  }
  first.resize(static_cast<std::size_t>(in.gcount()));
  std::unique_ptr<SimulationCase> opened;
  switch (DetectCaseFileKind(FileName(path.str()).Extension().str(), first)) {
    case CaseFileKind::kXmlCase:
      // A case definition makes a new case, whose header records this program's build.
      opened = ReadXmlCase(path, this, error);
      if (opened != nullptr) opened->SetHeaderBuildNumber(BuildNumber());
      break;
    case CaseFileKind::kBinaryCase: {
      // A case file's case keeps the build recorded in the file.
      SimulationCaseFileHeader header;
      CaseFileOptions options;
      options.header = &header;
      opened = OpenCaseFile(path, this, error, options);
      if (opened != nullptr) opened->SetHeaderBuildNumber(header.GetBuildNumber());
      break;
    }
    case CaseFileKind::kNotACase:
      error = FormattedText("%s is not a case file", path);
      return nullptr;
  }
  if (opened == nullptr) {
    if (error.IsEmpty()) error = FormattedText("cannot open %s", path);
    return nullptr;
  }
  return AddCase(std::move(opened));
}

SimulationCase* OrvanelSession::AddCase(std::unique_ptr<SimulationCase> sim_case) {
  if (sim_case == nullptr) return nullptr;
  sim_case->SetSessionLink(this);
  // A case made new records the build of the session it joins.
  if (sim_case->HeaderBuildNumber() == 0) sim_case->SetHeaderBuildNumber(BuildNumber());
  return static_cast<SimulationCase*>(AddDocument(std::move(sim_case)));
}

SimulationCase* OrvanelSession::ActiveCase() const {
  Viewable* document = ActiveDocument();
  if (document == nullptr || !document->IsA(&SimulationCase::Type())) return nullptr;
  return static_cast<SimulationCase*>(document);
}

Viewable* OrvanelSession::OpenDocument(const Text& name, const Text& default_extension,
                                       bool /*add_to_recent*/, int /*visibility*/) {
  // Without a name the user would be asked for one; there is no one to ask.
  if (name.IsEmpty()) return nullptr;
  FileName file(name.str());
  if (!default_extension.IsEmpty()) file.SetDefaultType(default_extension.str());
  Text error;
  SimulationCase* opened = OpenCase(file.FullName(), error);
  if (opened == nullptr) ErrorMsg("SessionOpenFailed", error);
  return opened;
}

// ---- variables

double OrvanelSession::Value(const VarDescription& desc) {
  if (IsVariable(desc, kVarIndex, 100)) {
    SimulationCase* active = ActiveCase();
    if (active == nullptr) return 0.0;
    return active->Value(VarDescription(kVarBoolean, 351)) == 1.0 ? 1.0 : 0.0;
  }
  if (IsVariable(desc, kVarIndex, 101)) return 1.0;
  if (!desc.HasObjectPart() && desc.Type() == kVarBoolean) {
    const SolverSessionSwitches& s = FlowSheetSolver::SessionSwitches();
    switch (desc.Number()) {
      case 111:
        return automation_start_kind_ == 0 ? 1.0 : 0.0;
      case 113:
        return reserved_flag_113_ ? 1.0 : 0.0;
      case 121:
        return 0.0;
      case 187:
        return flag_187_ ? 1.0 : 0.0;
      case 188:
        return s.trace_solve_time ? 1.0 : 0.0;
      case 189:
        return flag_189_ ? 1.0 : 0.0;
      case 190:
        return s.trace_calculate ? 1.0 : 0.0;
      case 191:
        return s.trace_push_forget ? 1.0 : 0.0;
      case 192:
        return s.trace_push_calculate ? 1.0 : 0.0;
      case 193:
        return s.trace_pop_forget ? 1.0 : 0.0;
      case 194:
        return s.trace_pop_calculate ? 1.0 : 0.0;
      case 195:
        return s.trace_all_done ? 1.0 : 0.0;
      case 196:
        return flag_196_ ? 1.0 : 0.0;
      case 197:
        return s.trace_forget ? 1.0 : 0.0;
      case 198:
        return first_setting_ ? 1.0 : 0.0;
      case 199:
        return second_setting_ ? 1.0 : 0.0;
      default:
        break;
    }
  }
  if (IsVariable(desc, kVarSelection, 198)) return first_int_setting_;
  if (IsVariable(desc, kVarSelection, 199)) return second_int_setting_;
  return Session::Value(desc);
}

void OrvanelSession::Specify(const VarDescription& desc, double value) {
  if (!desc.HasObjectPart() && desc.Type() == kVarBoolean && desc.Number() >= 188 && desc.Number() <= 199 &&
      desc.Number() != 189) {
    SolverSessionSwitches& s = FlowSheetSolver::SessionSwitches();
    const bool on = FlagFrom(value);
    switch (desc.Number()) {
      case 188:
        s.trace_solve_time = on;
        return;
      case 190:
        s.trace_calculate = on;
        return;
      case 191:
        s.trace_push_forget = on;
        return;
      case 192:
        s.trace_push_calculate = on;
        return;
      case 193:
        s.trace_pop_forget = on;
        return;
      case 194:
        s.trace_pop_calculate = on;
        return;
      case 195:
        s.trace_all_done = on;
        return;
      case 196:
        flag_196_ = on;
        return;
      case 197:
        s.trace_forget = on;
        return;
      case 198:
        first_setting_ = on;
        return;
      case 199:
        second_setting_ = on;
        if (on) {
          second_int_setting_ = 1;
          s.solve_mode = 1;
        }
        return;
      default:
        break;
    }
  }
  if (IsVariable(desc, kVarSelection, 198)) {
    first_int_setting_ = static_cast<int>(value);
    FlowSheetSolver::SessionSwitches().open_mode = first_int_setting_;
    return;
  }
  if (IsVariable(desc, kVarSelection, 199)) {
    second_int_setting_ = static_cast<int>(value);
    FlowSheetSolver::SessionSwitches().solve_mode = second_int_setting_;
    if (second_int_setting_ != 1) second_setting_ = false;
    return;
  }
  Session::Specify(desc, value);
}

Viewable* OrvanelSession::AttachedObject(const VarDescription& desc) {
  // Elements of the fitting-type and packing groups by index.
  if (desc.HasObjectPart()) {
    const MonikerPart& first = desc.ObjectPath().front();
    const bool fitting = first.Name().EqualsNoCase("FittingType");
    const bool packing = first.Name().EqualsNoCase("PackingDBRecord");
    if ((fitting || packing) && first.Offset(0) == 100) {
      SessionObjectGroup* group = fitting ? GetFittingTypeGroup() : GetPackingTypeGroup();
      if (group == nullptr) return nullptr;
      const int index = first.NOffsets() > 1 ? first.Offset(1) : 0;
      if (index < 0 || index >= group->Count()) return nullptr;
      Viewable* element = group->Element(index);
      if (element == nullptr) return nullptr;
      // The rest of the moniker is the element's own.
      if (desc.ObjectPath().size() > 1) return element->AttachedObject(desc.GetRestOfPath());
      return element;
    }
  }
  return Session::AttachedObject(desc);
}

Text OrvanelSession::AttachedName(const Viewable* object) {
  if (fitting_types_ != nullptr) {
    const int index = fitting_types_->IndexOf(object);
    if (index >= 0) return FormattedText("FittingType.100.%d", index);
  }
  if (packing_types_ != nullptr) {
    const int index = packing_types_->IndexOf(object);
    if (index >= 0) return FormattedText("PackingDBRecord.100.%d", index);
  }
  return Session::AttachedName(object);
}

void OrvanelSession::Dimensions(const VarDescription& desc, DimInfo& dims) {
  const bool fitting = desc.VariableIs("FittingType") && desc.Number() == 100;
  const bool packing = desc.VariableIs("PackingDBRecord") && desc.Number() == 100;
  if (!desc.HasObjectPart() && (fitting || packing)) {
    SessionObjectGroup* group = fitting ? GetFittingTypeGroup() : GetPackingTypeGroup();
    dims.AddDim(group != nullptr ? group->Count() : 0);
    return;
  }
  Session::Dimensions(desc, dims);
}

// ---- environments

int OrvanelSession::EnvironmentNumber() const {
  Viewable* document = ActiveDocument();
  if (document == nullptr) return 0;
  if (SimulationCase* active = ActiveCase()) return active->Environment();
  return 0;
}

Text OrvanelSession::EnvironmentText(int number) const {
  switch (number) {
    case 0:
      return EnvironmentName("StartupEnv");
    case 2:
      return EnvironmentName("BasisEnv");
    case 4:
      return EnvironmentName("OilEnv");
    case 5:
      return EnvironmentName(kCostEstimationInstalled ? "VelgrinPrendvaleEnv" : "VelgrinSizingEnv");
    case 6:
      return EnvironmentName("PVTEnv");
    case 1:
    case 3:
      // The flowsheet of the case's active topology manager is not known to the case yet.
      return EnvironmentName("BuildEnv");
    default:
      // No extension library supplies environment names.
      return EnvironmentName("UnknownEnv");
  }
}

int OrvanelSession::ObjectGroup(const ObjectTypeInfo* type) {
  if (type == nullptr) return 99;
  if (type->IsA("WorkSheetObject")) return 0;
  if (type->IsA("PFDMgrObject")) return 1;
  if (type->IsA("StreamObject")) return 2;
  if (type->IsA("LogicalFilterType")) return 3;
  if (type->IsExactly("UnitOpObject") || type->IsA("UnitOpFilterType")) return 4;
  return 99;
}

// ---- shared databases

void OrvanelSession::SetFittingTypeGroupLoader(GroupLoader loader) {
  LoaderOf<SharedDatabase::kFittingTypes, GroupLoader>() = std::move(loader);
}
void OrvanelSession::SetPackingTypeGroupLoader(GroupLoader loader) {
  LoaderOf<SharedDatabase::kPackingTypes, GroupLoader>() = std::move(loader);
}
void OrvanelSession::SetPipeSizeTableLoader(TableLoader loader) {
  LoaderOf<SharedDatabase::kPipeSizes, TableLoader>() = std::move(loader);
}
void OrvanelSession::SetHydrateTableLoader(TableLoader loader) {
  LoaderOf<SharedDatabase::kHydrates, TableLoader>() = std::move(loader);
}

SessionObjectGroup* OrvanelSession::GetFittingTypeGroup() {
  return LoadedOnce(fitting_types_, LoaderOf<SharedDatabase::kFittingTypes, GroupLoader>());
}
SessionObjectGroup* OrvanelSession::GetPackingTypeGroup() {
  return LoadedOnce(packing_types_, LoaderOf<SharedDatabase::kPackingTypes, GroupLoader>());
}
Viewable* OrvanelSession::GetPipeSizeTable() {
  return LoadedOnce(pipe_size_table_, LoaderOf<SharedDatabase::kPipeSizes, TableLoader>());
}
Viewable* OrvanelSession::GetHydrateTable() {
  return LoadedOnce(hydrate_table_, LoaderOf<SharedDatabase::kHydrates, TableLoader>());
}

// ---- static data

const std::vector<SessionPathSetting>& OrvanelSession::PathSettings() { return kPathSettings; }

std::vector<std::pair<Text, Text>> OrvanelSession::FilePathsGroup() {
  std::vector<std::pair<Text, Text>> group;
  for (const SessionPathSetting& setting : kPathSettings) {
    const std::string_view key = setting.key;
    if (key == "VelgrinPrendvaleBasisFileName" && !kCostEstimationInstalled) continue;
    if (key == "VelgrinSizingBasisFileName" && kCostEstimationInstalled) continue;
    group.emplace_back(setting.key, FindString(setting.label_key));
  }
  return group;
}

const std::vector<SessionFileType>& OrvanelSession::DocumentFileTypes() { return kDocumentFileTypes; }

}  // namespace vexor
