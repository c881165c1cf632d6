#include "case/xml_case_reader.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <pugixml.hpp>

#include "case/simulation_case.h"
#include "core/info_callback.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "engine_version.h"
#include "flowsheet/flowsheet.h"
#include "flowsheet/flowsheet_object.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/file_name.h"
#include "framework/object_type_info.h"
#include "framework/packed_binary_file_header.h"
#include "framework/questions.h"
#include "framework/settings.h"
#include "framework/text_conversions.h"
#include "framework/text_file.h"
#include "framework/trace.h"
#include "framework/var_description.h"

namespace vexor {

// ---------------------------------------------------------------- options
//
// The reader options class carries one getter and setter per flag ("GetSpecsOnly", "SetWantDynamicsData")
// and the active-object list. A flag the class in force does not carry counts as its standard default.

namespace {

#define VEXOR_XML_OPTION(Name, Default)                                     \
  template <class O>                                                        \
  bool Opt##Name(const O* o) {                                              \
    if (o == nullptr) return false;                                         \
    if constexpr (requires(const O& x) { x.Get##Name(); }) {                \
      return static_cast<bool>(o->Get##Name());                             \
    } else {                                                                \
      return Default;                                                       \
    }                                                                       \
  }                                                                         \
  template <class O>                                                        \
  void SetOpt##Name(O* o, bool on) {                                        \
    if (o == nullptr) return;                                               \
    if constexpr (requires(O & x) { x.Set##Name(true); }) o->Set##Name(on); \
  }

VEXOR_XML_OPTION(SpecsOnly, true)
VEXOR_XML_OPTION(UseUserUnits, false)
VEXOR_XML_OPTION(TreatDefaultsAsSpecs, false)
VEXOR_XML_OPTION(SelectedUnitOpData, true)
VEXOR_XML_OPTION(FlowSheetHierarchy, true)
VEXOR_XML_OPTION(Attachments, true)
VEXOR_XML_OPTION(Monikers, false)
VEXOR_XML_OPTION(BasisData, true)
VEXOR_XML_OPTION(CalcBys, false)
VEXOR_XML_OPTION(SimCaseData, true)
VEXOR_XML_OPTION(UseEmpties, false)
VEXOR_XML_OPTION(WantDynamicsData, false)
VEXOR_XML_OPTION(CondenseDataOnly, false)

#undef VEXOR_XML_OPTION

template <class O>
std::vector<Viewable*> ActiveObjectsOf(const O* o) {
  std::vector<Viewable*> list;
  if (o == nullptr) return list;
  if constexpr (requires(const O& x) { x.GetActiveObjects(); }) {
    const auto& active = o->GetActiveObjects();
    if constexpr (requires { active.Size(); }) {
      for (std::size_t i = 0; i < active.Size(); ++i) list.push_back(active[i]);
    } else {
      for (Viewable* v : active) list.push_back(v);
    }
  }
  return list;
}

// ---------------------------------------------------------------- small helpers

Text Escaped(const Text& text) {
  Text out = text;
  XMLEscape(out);
  return out;
}

bool IsFlowSheetObject(const Viewable* object) {
  return dynamic_cast<const FlowSheetObject*>(object) != nullptr;
}

bool IsExcludedFromXML(const ObjectTypeInfo* type) {
  if (type == nullptr) return false;
  return type->IsExactly("FeederBlockObject") || type->IsA("MLEOpObject");
}

bool IsExcludedFromXML(const Viewable* object) {
  return object != nullptr && IsExcludedFromXML(object->GetObjectTypeInfo());
}

// Operations that own a sub-flowsheet (template, column and other flowsheet-owner operations).
bool IsSubFlowsheetOpType(const ObjectTypeInfo* type) {
  if (type == nullptr) return false;
  return type->IsA("TemplateBaseOpObject") || type->IsA("TemplateOpObject") || type->IsA("ColumnOpObject") ||
         type->SupportsType("FlowShtOwnerObject");
}

Text TypeNameOf(const Viewable* object) {
  if (object == nullptr || object->GetObjectTypeInfo() == nullptr) return Text();
  return object->GetObjectTypeInfo()->Name();
}

Text DateText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof(buffer), "%Y-%m-%d", &tm);
  return Text(buffer);
}

// The text of a child element ("" when missing).
Text ChildText(const pugi::xml_node& node, const char* name) {
  return Text(std::string(node.child(name).text().get()));
}

// The whole text content of a node (every text below it, in order).
Text WholeText(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      out += n.value();
    } else if (n.type() == pugi::node_element) {
      out += WholeText(n).str();
    }
  }
  return Text(std::move(out));
}

// A short path of an element for messages ("CaseDefinition/FlowSheetObjects/PumpOpObject").
Text PathOf(const pugi::xml_node& node) {
  std::vector<std::string> parts;
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent())
    parts.push_back(n.name());
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += *it;
  }
  return Text(std::move(out));
}

// The tagged name split at " @", each part trimmed.
std::vector<Text> SplitTaggedName(const Text& tagged_name) {
  std::vector<Text> parts;
  std::string s = tagged_name.str();
  std::size_t start = 0;
  while (true) {
    std::size_t at = s.find(" @", start);
    Text part(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    part.TrimEndsOfWhitespace();
    parts.push_back(part);
    if (at == std::string::npos) break;
    start = at + 2;
  }
  return parts;
}

// The type a file names: the tray-section variant is read as the tray section.
const ObjectTypeInfo* MapReadType(const Text& type_name) {
  if (type_name == "BPTraySectionObject") return FindObjectType("TraySectionObject");
  return FindObjectType(type_name.str());
}

// A type the reader may create or look up on a flowsheet: a registered, creatable flowsheet-object type.
bool IsCreatableFlowsheetType(const ObjectTypeInfo* type) {
  return type != nullptr && !type->IsPlaceholder() && !type->IsOldObjectType() && !type->IsDeadObjectType() &&
         type->IsA("FlowSheetObjectObject") && type->CanCreateInstance();
}

}  // namespace

// ---------------------------------------------------------------- case structure helpers

FlowSheet* MainFlowSheetOf(const SimulationCase* sim_case) {
  if (sim_case == nullptr) return nullptr;
  if (sim_case->MainFlowSheet() != nullptr) return sim_case->MainFlowSheet();
  if (sim_case->MainSolver() == nullptr) return nullptr;
  return dynamic_cast<FlowSheet*>(sim_case->MainSolver()->OwnerViewable());
}

namespace {
void CollectFlowSheets(FlowSheet* flowsheet, std::vector<FlowSheet*>& list, int depth) {
  if (flowsheet == nullptr || depth > kMaxXmlCaseDepth) return;
  list.push_back(flowsheet);
  for (FlowSheet* sub : flowsheet->SubFlowSheets()) CollectFlowSheets(sub, list, depth + 1);
}
}  // namespace

std::vector<FlowSheet*> FlowSheetsOf(const SimulationCase* sim_case) {
  std::vector<FlowSheet*> list;
  CollectFlowSheets(MainFlowSheetOf(sim_case), list, 0);
  return list;
}

Text TaggedNameOf(const Viewable* object) {
  if (object == nullptr) return Text();
  std::string tagged = object->GetName().str();
  for (Viewable* owner = object->OwnerViewable(); owner != nullptr; owner = owner->OwnerViewable()) {
    auto* flowsheet = dynamic_cast<FlowSheet*>(owner);
    if (flowsheet == nullptr) continue;
    if (flowsheet->ParentFlowSheet() == nullptr) break;  // the main flowsheet
    tagged += " @";
    tagged += flowsheet->GetName().str();
  }
  return Text(std::move(tagged));
}

// ---------------------------------------------------------------- construction

CXMLCaseReader::CXMLCaseReader(SimulationCase* owner) : owner_(owner) {}

CXMLCaseReader::~CXMLCaseReader() = default;

std::unique_ptr<CSpecInfo> CXMLCaseReader::NewParamTree(Viewable* owner) {
  auto tree = std::make_unique<CSpecInfo>();
  tree->SetOwner(owner);
  tree->SetOptions(options_);
  return tree;
}

bool CXMLCaseReader::ShowMonikers(const Text& moniker) const {
  return !moniker.IsEmpty() && OptMonikers(options_) && !OptCondenseDataOnly(options_);
}

bool CXMLCaseReader::ActiveListHas(const Viewable* object) const {
  std::vector<Viewable*> active = ActiveObjectsOf(options_);
  return std::find(active.begin(), active.end(), object) != active.end();
}

// ---------------------------------------------------------------- text primitives

void CXMLCaseReader::WriteIndent() {
  if (out_ == nullptr) return;
  out_->append(static_cast<std::size_t>(std::max(depth_, 0)), '\t');
}

void CXMLCaseReader::OpenElement(const Text& name) {
  if (out_ == nullptr) return;
  WriteIndent();
  *out_ += '<';
  *out_ += name.str();
  *out_ += ">\n";
  open_elements_.push_back(name);
  ++depth_;
}

void CXMLCaseReader::CloseElement() {
  if (out_ == nullptr) return;
  if (depth_ > 0) --depth_;
  WriteIndent();
  *out_ += "</";
  if (open_elements_.empty()) {
    *out_ += "CODING ERROR - XML IS NOT WELL FORMED";
  } else {
    *out_ += open_elements_.back().str();
    open_elements_.pop_back();
  }
  *out_ += ">\n";
}

void CXMLCaseReader::WriteTextElement(const Text& name, const Text& text) {
  if (out_ == nullptr) return;
  WriteIndent();
  *out_ += FormattedText("<%s>%s</%s>\n", name, text, name).str();
}

void CXMLCaseReader::WriteNumberElement(const Text& name, double number) {
  WriteTextElement(name, NumToText(number));
}

void CXMLCaseReader::WriteComment(const Text& text) {
  if (out_ == nullptr) return;
  WriteIndent();
  *out_ += "<!-- ";
  *out_ += text.str();
  *out_ += " -->\n";
}

void CXMLCaseReader::OpenParamElement(Text& name, Viewable* owner, const Text& kind) {
  XMLElementName(name);
  if (out_ == nullptr) return;
  WriteIndent();
  if (OptCondenseDataOnly(options_)) {
    if (!kind.IsEmpty()) *out_ += FormattedText("<%s Type=\"%s\">\n", name, kind).str();
  } else {
    // An entry without an owner still opens its element, so that its close keeps the document well formed.
    *out_ += FormattedText("<%s OwnerType=\"%s\" OwnerName=\"%s\" Type=\"%s\">\n", name,
                           Escaped(TypeNameOf(owner)), Escaped(owner ? owner->GetName() : Text()), kind)
                 .str();
  }
  ++depth_;
}

void CXMLCaseReader::OpenSetElement(const Text& set_name, const Text& owner_name) {
  if (out_ == nullptr) return;
  WriteIndent();
  *out_ += FormattedText("<%s OwnerName=\"%s\">", set_name, Escaped(owner_name)).str();
  ++depth_;
}

void CXMLCaseReader::OpenTextLine(const Text& prepared) {
  if (out_ == nullptr) return;
  WriteIndent();
  *out_ += prepared.str();
  *out_ += '\n';
  ++depth_;
}

void CXMLCaseReader::CloseParamElement(const Text& name) {
  if (out_ == nullptr) return;
  if (depth_ > 0) --depth_;
  WriteIndent();
  *out_ += FormattedText("</%s>\n", name).str();
}

bool CXMLCaseReader::Flush() {
  if (file_ == nullptr || out_ == nullptr) return !write_failed_;
  if (!write_failed_ && !out_->empty() && !file_->PutText(*out_, false)) write_failed_ = true;
  out_->clear();
  return !write_failed_;
}

// ---------------------------------------------------------------- the document

bool CXMLCaseReader::WriteCaseFile(const Text& path) {
  TextFile file(path.str(), "xml");
  if (!file.Create()) return false;
  std::string out;
  bool ok = WriteCase(out, &file, false);
  file.Close();
  return ok;
}

// The base64 text of a file, encoded in pieces of 8,192 bytes as they are read (each piece but the last
// consumes a multiple of three bytes, so the joined pieces are the encoding of the whole file). A file that
// cannot be opened or is empty gives an empty text.
static std::string EncodedFileText(const std::string& path) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  if (path.empty()) return encoded;
  std::ifstream in(path, std::ios::binary);
  if (!in) return encoded;
  in.seekg(0, std::ios::end);
  std::streamoff length = in.tellg();
  if (length <= 0) return encoded;
  std::streamoff position = 0;
  std::string piece(8192, '\0');
  while (position < length) {
    in.seekg(position);
    std::streamoff want = std::min<std::streamoff>(8192, length - position);
    bool last = position + want >= length;
    if (!last) want -= want % 3;
    in.read(piece.data(), want);
    if (in.gcount() != want) return std::string();
    for (std::streamoff i = 0; i < want; i += 3) {
      unsigned b0 = static_cast<unsigned char>(piece[i]);
      unsigned b1 = i + 1 < want ? static_cast<unsigned char>(piece[i + 1]) : 0u;
      unsigned b2 = i + 2 < want ? static_cast<unsigned char>(piece[i + 2]) : 0u;
      unsigned triple = (b0 << 16) | (b1 << 8) | b2;
      encoded += kDigits[(triple >> 18) & 63];
      encoded += kDigits[(triple >> 12) & 63];
      encoded += i + 1 < want ? kDigits[(triple >> 6) & 63] : '=';
      encoded += i + 2 < want ? kDigits[triple & 63] : '=';
    }
    position += want;
  }
  return encoded;
}

bool CXMLCaseReader::WriteWebModelFile(const Text& path) {
  TextFile file(path.str(), "xml");
  if (!file.Create()) return false;
  std::string out;
  bool ok = WriteWebModel(out, &file, false);
  file.Close();
  return ok;
}

bool CXMLCaseReader::WriteWebModel(std::string& out, TextFile* file, bool linked) {
  Text case_path = document_file_;
  if (case_path.IsEmpty() && owner_ != nullptr) case_path = owner_->CaseFileName();
  std::string case_text = EncodedFileText(case_path.str());
  // The engine keeps no drawings yet: the flowsheet's SVG drawing is empty.
  std::string drawing_text;
  const FileName case_file(case_path.str());
  const Text file_name = Escaped(case_file.NameWithExtension());
  const Text base_name = Escaped(case_file.Name());

  CLocaleScope c_locale;
  StartDocument(out, file, linked);
  auto text_of = [&](const Text& (SimulationCase::*get)() const) {
    return owner_ != nullptr ? Escaped((owner_->*get)()) : Text();
  };
  OpenTextLine("<webmodels_root>");
  OpenTextLine(FormattedText(
      "<webmodel name=\"%s\" description=\"%s\" switch_time=\"%s\" solve_time=\"%s\" "
      "online_server=\"%s\" online_project=\"%s\">",
      text_of(&SimulationCase::WebModelName), text_of(&SimulationCase::WebModelDescription), "20", "10",
      text_of(&SimulationCase::WebModelServer), text_of(&SimulationCase::WebModelProject)));
  OpenTextLine(FormattedText("<txs_application id=\"%s\" prog_id=\"%s\">", "vexor", "VEXOR.Application"));
  WriteIndent();
  out += FormattedText("<version major=\"%s\" minor=\"%s\" revision=\"%s\"/>\n", "3", "2", "0").str();
  CloseParamElement("txs_application");
  WriteIndent();
  out += FormattedText("<file name=\"%s\" contents=\"", file_name).str() + case_text + "\">";
  out += "</file>\n";
  WriteIndent();
  out += FormattedText("<file name=\"%s_PFD.svg\" contents=\"", base_name).str() + drawing_text + "\">";
  out += "</file>\n";
  OpenTextLine(FormattedText("<flowsheet name=\"%s_PFD.svg\" >", base_name));
  // The case keeps no process data tables yet: no variable groups.
  CloseParamElement("flowsheet");
  CloseParamElement("webmodel");
  if (!Flush()) return false;
  CloseParamElement("webmodels_root");
  bool ok = Flush();
  UserStatusReport("", 2);
  return ok;
}

void CXMLCaseReader::StartDocument(std::string& out, TextFile* file, bool linked) {
  out_ = &out;
  file_ = file;
  write_failed_ = false;
  depth_ = 0;
  open_elements_.clear();
  if (linked) out += "\\BVKT";
  UserStatusReport("Writing XML File Header...", 2);
  out += "<?xml version=\"1.0\"?>\n";
}

bool CXMLCaseReader::WriteCase(std::string& out, TextFile* file, bool linked) {
  CLocaleScope c_locale;
  StartDocument(out, file, linked);

  OpenElement("CaseDefinition");
  if (!OptCondenseDataOnly(options_)) {
    OpenElement("CaseDescription");
    WriteTextElement("DocumentType", "VEXOR XML");
    WriteTextElement("XmlRecallVersion", "2.0");
    WriteTextElement("CaseAuthor", Escaped(Text("Vexor ") + EngineVersion()));
    WriteNumberElement("BuildNumber", PackedBinaryFileHeader::kCurrentBuildNumber);
    WriteTextElement("CaseName", Escaped(FileName(document_file_.str()).Name()));
    bool dynamic = owner_ != nullptr && owner_->Dynamic();
    WriteTextElement("CaseMode", dynamic ? "Dynamic" : "SteadyState");
    SetOptWantDynamicsData(options_, dynamic);
    WriteTextElement("GenerationDate", DateText());
    WriteComment("VEXOR generates a full file, but will also read back partial files.");
    WriteComment("Note: DocumentType must be set for a file to be recognized.");
    CloseElement();
  }
  if (!Flush()) return false;

  std::vector<Viewable*> active = ActiveObjectsOf(options_);
  bool only_objects = !active.empty() && std::all_of(active.begin(), active.end(), IsFlowSheetObject);

  if (OptBasisData(options_) && !only_objects) {
    UserStatusReport("Writing Property Package Information...", 2);
    WriteBasis();
    if (!Flush()) return false;
  }

  FlowSheet* main = MainFlowSheetOf(owner_);
  if (OptFlowSheetHierarchy(options_) && !(only_objects && active.size() == 1) && main != nullptr) {
    OpenElement("FlowSheets");
    WriteComment("VEXOR will recreate the flowsheets and objects as listed here.");
    UserStatusReport("Writing Flowsheet Structure...", 2);
    WriteFlowSheet(main);
    CloseElement();
    if (!Flush()) return false;
  }

  if (OptSelectedUnitOpData(options_)) {
    UserStatusReport("Writing Object Data...", 2);
    OpenElement("FlowSheetObjects");
    WriteComment("This section contains data for all objects.");
    WriteComment("Objects will be created if they do not already exist.");
    WriteFlowSheetObjects();
    CloseElement();
    if (!Flush()) return false;
  }

  if (OptSimCaseData(options_) && !only_objects) {
    UserStatusReport("Writing Case Properties...", 2);
    WriteCaseProperties();
    if (!Flush()) return false;
  }

  if (active.empty() && main != nullptr) {
    UserStatusReport("Writing PFD Information...", 2);
    WritePFDs(linked);
    if (!Flush()) return false;
  }

  do {
    CloseElement();
  } while (depth_ > 0);
  UserStatusReport("", 2);
  return Flush();
}

void CXMLCaseReader::WriteBasis() {
  // The basis manager (fluid packages and property packages) is not part of the engine yet: the section
  // holds no parameters.
}

void CXMLCaseReader::WriteObjectIdentity(const Viewable* object, bool linked, const char* name_element) {
  Text name = object ? Escaped(object->GetName()) : Text();
  if (linked && object != nullptr) name = Escaped(TaggedNameOf(object)) + ":Name";
  WriteTextElement(name_element, name);
  WriteTextElement("TaggedName", Escaped(TaggedNameOf(object)));
  WriteTextElement("Type", Escaped(TypeNameOf(object)));
  if (const auto* fso = dynamic_cast<const FlowSheetObject*>(object)) {
    WriteTextElement("IsSolved", fso->AllDone() ? "True" : "False");
  }
}

void CXMLCaseReader::WriteFlowSheet(FlowSheet* flowsheet) {
  OpenElement("FlowSheet");
  WriteObjectIdentity(flowsheet, false, "Name");
  WriteTextElement("FluidPackage", "none");
  OpenElement("Objects");
  std::vector<Viewable*> active = ActiveObjectsOf(options_);
  for (FlowSheetObject* object : flowsheet->GetFlowObjectColn()) {
    if (IsExcludedFromXML(object)) continue;
    if (!active.empty() && !ActiveListHas(object)) continue;
    OpenElement("Object");
    WriteObjectIdentity(object, false, "Name");
    if (IsSubFlowsheetOpType(object->GetObjectTypeInfo())) {
      FlowSheet* sub = object->GetSubFlowSheet();
      WriteTextElement("FlowSheetName", sub ? Escaped(sub->GetName()) : Text("none"));
    }
    CloseElement();
  }
  CloseElement();
  for (FlowSheet* sub : flowsheet->SubFlowSheets()) WriteFlowSheet(sub);
  CloseElement();
}

void CXMLCaseReader::WriteFlowSheetObjects() {
  std::vector<Viewable*> active = ActiveObjectsOf(options_);
  auto in_pass = [](const Viewable* object, int pass) {
    bool stream = object->IsA("StreamObject");
    bool column = object->IsA("ColumnOpObject");
    if (pass == 0) return stream;
    if (pass == 1) return !stream && !column;
    return column;
  };
  std::vector<FlowSheet*> flowsheets = FlowSheetsOf(owner_);
  for (int pass = 0; pass < 3; ++pass) {
    if (!active.empty()) {
      for (Viewable* object : active) {
        if (!IsFlowSheetObject(object) || IsExcludedFromXML(object) || !in_pass(object, pass)) continue;
        WriteObject(object, false);
      }
    } else {
      for (FlowSheet* flowsheet : flowsheets) {
        for (FlowSheetObject* object : flowsheet->GetFlowObjectColn()) {
          if (IsExcludedFromXML(object) || !in_pass(object, pass)) continue;
          WriteObject(object, false);
        }
      }
    }
    if (!Flush()) return;
  }
  // Then the case's utilities, in the case's order, when no active objects are given.
  if (active.empty() && owner_ != nullptr) {
    for (Viewable* utility : owner_->GetUtilityObjects()) WriteObject(utility, false);
    Flush();
  }
}

void CXMLCaseReader::WriteObject(Viewable* object, bool linked) {
  if (object == nullptr) return;
  Text type_name = TypeNameOf(object);
  Text element = type_name;
  const ObjectTypeInfo* type = object->GetObjectTypeInfo();
  // Every element name is made legal (a plug-in's type name may hold anything).
  XMLElementName(element);
  OpenElement(element);
  WriteObjectIdentity(object, linked, "Name");
  if (auto* fso = dynamic_cast<FlowSheetObject*>(object)) {
    if (type != nullptr &&
        (type->IsA("ColumnOpObject") || type->IsA("TemplateOpObject") ||
         type->SupportsType("FlowShtOwnerObject")) &&
        fso->GetSubFlowSheet() != nullptr) {
      WriteTextElement("SubFlowSheetName", Escaped(fso->GetSubFlowSheet()->GetName()));
    }
  }
  if (CInfoCallback* callback = object->GetInfoCallback()) {
    std::unique_ptr<CSpecInfo> tree = NewParamTree(object);
    if (callback->ConstructParams(*tree)) {
      OpenElement(element + "Params");
      WriteParamList(object, tree->GetSpecList(), linked, &tree->GetObjectMoniker());
      CloseElement();
    }
  }
  CloseElement();
}

void CXMLCaseReader::WriteCaseProperties() {
  if (owner_ == nullptr) return;
  std::unique_ptr<CSpecInfo> tree = NewParamTree(owner_);
  OpenElement("CaseProperties");
  CInfoCallback* callback = owner_->GetInfoCallback();
  if (callback != nullptr && callback->ConstructParams(*tree))
    WriteParamList(owner_, tree->GetSpecList(), false, nullptr);
  CloseElement();
}

void CXMLCaseReader::WritePFDs(bool linked) {
  FlowSheet* main = MainFlowSheetOf(owner_);
  OpenElement("PFDs");
  std::unique_ptr<CSpecInfo> tree = NewParamTree(main);
  std::vector<FlowSheet*> flowsheets{main};
  for (FlowSheetObject* object : main->GetFlowObjectColn()) {
    if (object->GetObjectTypeInfo() != nullptr &&
        object->GetObjectTypeInfo()->SupportsType("FlowShtOwnerObject") &&
        object->GetSubFlowSheet() != nullptr) {
      flowsheets.push_back(object->GetSubFlowSheet());
    }
  }
  for (FlowSheet* flowsheet : flowsheets) {
    CSpecInfo* set = tree->AddSubSpecInfo("PFDSForFlowSheet");
    set->WriteElement("FlowSheetName", Escaped(flowsheet->GetName()));
    // One "PFD" set per drawing of the flowsheet's drawing manager, when drawings are part of the engine.
  }
  WriteParamList(main, tree->GetSpecList(), linked, nullptr);
  CloseElement();
}

// ---------------------------------------------------------------- parameters

void CXMLCaseReader::WriteParamList(Viewable* owner, const CSpecList& list, bool linked,
                                    const Text* moniker) {
  for (const std::unique_ptr<CSpec>& entry_ptr : list) {
    CSpec& entry = *entry_ptr;
    if (entry.sub_spec_info_) {
      CSpecInfo& nested = *entry.sub_spec_info_;
      if (nested.GetSpecList().empty()) continue;
      Viewable* nested_owner = nested.GetOwner() ? nested.GetOwner() : owner;
      Text name = entry.name_;
      OpenParamElement(name, nested_owner, "ParamSet");
      if (moniker != nullptr && ShowMonikers(*moniker) && !nested.GetObjectMoniker().IsEmpty()) {
        WriteTextElement("Moniker", Escaped(nested.GetObjectMoniker()));
      }
      WriteParamList(nested_owner, nested.GetSpecList(), linked, &nested.GetObjectMoniker());
      CloseParamElement(name);
      continue;
    }
    WriteParam(owner, entry, linked);
  }
}

void CXMLCaseReader::WriteRealWithUnits(const CSpec& entry, double value) {
  // Values are written in internal units: the case keeps no display unit set yet.
  WriteTextElement("Value", NumToText(value));
  WriteTextElement("ValueType", "Real");
  if (ShowMonikers(entry.moniker_)) WriteTextElement("Moniker", Escaped(entry.moniker_));
}

namespace {
const char* StatusOfModifyState(int state) {
  if (state == kModifyDefault) return "Adjustable";
  if (state == kModifySpecified || state == kModifySpecifiedStored) return "Specified";
  return "Calculated";
}
}  // namespace

void CXMLCaseReader::WriteVariableStatus(const CSpec& /*entry*/, ProcessVariable* variable) {
  const CalcStatus& status = variable->HowCalculated();
  const char* text = status.default_value != 0 ? "Adjustable"
                     : status.specified != 0   ? "Specified"
                                               : "Calculated";
  WriteTextElement("Status", text);
  if (OptCalcBys(options_) && variable->CalculatedBy() != nullptr) {
    OpenElement("CalculatedBy");
    WriteObjectIdentity(variable->CalculatedBy(), false, "Name");
    CloseElement();
  }
}

void CXMLCaseReader::WriteParam(Viewable* owner, CSpec& entry, bool linked) {
  Text name = entry.name_;
  // 1. A written element.
  if (entry.element_ != 0) {
    OpenParamElement(name, owner, "Param");
    if (!IsEmptyWithin10(entry.real_value_)) {
      WriteTextElement("Value", NumToText(entry.real_value_));
      WriteTextElement("ValueType", "Real");
    } else {
      WriteTextElement("Value", entry.value_text_);
      WriteTextElement("ValueType", "Text");
    }
    CloseParamElement(name);
    return;
  }
  // 2. A status-only variable.
  if (entry.status_variable_ != nullptr) {
    Text status_name = "Status";
    OpenParamElement(status_name, owner, "Param");
    WriteVariableStatus(entry, entry.status_variable_);
    if (ShowMonikers(entry.moniker_)) WriteTextElement("Moniker", Escaped(entry.moniker_));
    CloseParamElement(status_name);
    return;
  }
  // 3. An array set; the checks go on.
  if (entry.array_set_) {
    Text set_name = name;
    OpenParamElement(set_name, owner, "ArraySet");
    WriteArraySetRows(entry, linked);
    CloseParamElement(set_name);
  }
  bool specs_only = options_ == nullptr || OptSpecsOnly(options_);
  bool dynamics = OptWantDynamicsData(options_);
  // 4. A process variable.
  if (entry.process_variable_ != nullptr) {
    ProcessVariable* variable = entry.process_variable_;
    const CalcStatus& status = variable->HowCalculated();
    double value = variable->Value();
    if (status.known == 0 && IsEmptyWithin10(value) && !OptUseEmpties(options_)) return;
    if (!specs_only || status.specified != 0 || dynamics) {
      OpenParamElement(name, owner, "Param");
      WriteRealWithUnits(entry, value);
      WriteVariableStatus(entry, variable);
      CloseParamElement(name);
    }
    return;
  }
  // 5. An attachment.
  if ((entry.attached_object_ != nullptr || (entry.attachment_ != 0 && OptUseEmpties(options_)))) {
    if (!OptAttachments(options_)) return;
    OpenParamElement(name, owner, "Param");
    WriteObjectIdentity(entry.attached_object_, linked, "AttachmentName");
    if (ShowMonikers(entry.moniker_)) WriteTextElement("Moniker", Escaped(entry.moniker_));
    if (!entry.attachment_tagged_name_.IsEmpty()) {
      WriteTextElement("AttachmentTaggedName", Escaped(entry.attachment_tagged_name_));
    }
    CloseParamElement(name);
    return;
  }
  if (entry.attachment_ != 0) return;
  // 6. A real value.
  if (!IsEmptyWithin10(entry.real_value_) || OptUseEmpties(options_)) {
    int state = static_cast<int>(entry.modify_state_);
    if (!specs_only || state == 1 || state == 2 || state == 4 || dynamics) {
      OpenParamElement(name, owner, "Param");
      WriteRealWithUnits(entry, entry.real_value_);
      WriteTextElement("Status", StatusOfModifyState(state));
      CloseParamElement(name);
    }
    return;
  }
  // 7. A text value (escaped when it was added).
  if (!entry.value_text_.IsEmpty()) {
    OpenParamElement(name, owner, "Param");
    WriteTextElement("Value", entry.value_text_);
    bool boolean = entry.value_text_.EqualsNoCase("True") || entry.value_text_.EqualsNoCase("False");
    WriteTextElement("ValueType", boolean ? "Boolean" : "Text");
    if (ShowMonikers(entry.moniker_)) WriteTextElement("Moniker", Escaped(entry.moniker_));
    WriteTextElement("Status", StatusOfModifyState(static_cast<int>(entry.modify_state_)));
    CloseParamElement(name);
    return;
  }
  // 8. An XML fragment, written as it is.
  if (!entry.xml_info_.IsEmpty()) {
    OpenParamElement(name, owner, "Param");
    WriteTextElement("XMLInfo", entry.xml_info_);
    CloseParamElement(name);
  }
}

void CXMLCaseReader::WriteArraySetRows(const CSpec& entry, bool linked) {
  CSpecArraySet& set = *entry.array_set_;
  // Columns as text: the text columns, then the typed columns in the order they were added (reals as
  // numbers, attached objects by name, "Attachment" columns keep their objects for the rows).
  struct Column {
    Text name;
    std::vector<Text> texts;
  };
  std::vector<Column> columns;
  for (std::size_t i = 0; i < set.TextNames().Size(); ++i) {
    Column column{set.TextNames()[i], {}};
    if (HVector<Text>* texts = set.FindHVectorText(set.TextNames()[i])) {
      for (std::size_t k = 0; k < texts->Size(); ++k) column.texts.push_back((*texts)[k]);
    }
    columns.push_back(std::move(column));
  }
  std::size_t real_index = 0;
  std::size_t attachment_index = 0;
  std::vector<const HVector<Viewable*>*> attachment_columns;
  for (std::size_t i = 0; i < set.RealNames().Size(); ++i) {
    const Text& name = set.RealNames()[i];
    Column column{name, {}};
    if (name == "Attachment" && attachment_index < set.AttachmentVectors().Size()) {
      const HVector<Viewable*>& objects = set.AttachmentVectors()[attachment_index++];
      attachment_columns.push_back(&objects);
      for (std::size_t k = 0; k < objects.Size(); ++k) {
        column.texts.push_back(objects[k] ? objects[k]->GetName() : Text());
      }
    } else if (real_index < set.RealVectors().Size()) {
      const HVector<double>& reals = set.RealVectors()[real_index++];
      for (std::size_t k = 0; k < reals.Size(); ++k) column.texts.push_back(NumToText(reals[k]));
    }
    columns.push_back(std::move(column));
  }
  if (columns.empty()) return;
  std::size_t rows = columns.front().texts.size();
  for (const Column& column : columns) rows = std::min(rows, column.texts.size());
  for (std::size_t row = 0; row < rows; ++row) {
    OpenSetElement("Set", entry.name_);
    for (const Column& column : columns) {
      const Text& text = column.texts[row];
      if (column.name != "Attachment") {
        Text element = column.name;
        XMLElementName(element);
        *out_ += FormattedText("<%s>%s</%s>", element, Escaped(text), element).str();
        continue;
      }
      if (text.IsEmpty()) {
        *out_ +=
            "<Attachment><AttachmentName>NULL</AttachmentName><TaggedName></TaggedName><Type></Type></"
            "Attachment>";
        continue;
      }
      const Viewable* match = nullptr;
      for (const HVector<Viewable*>* objects : attachment_columns) {
        for (std::size_t k = 0; k < objects->Size() && match == nullptr; ++k) {
          if ((*objects)[k] != nullptr && (*objects)[k]->GetName().EqualsNoCase(text)) match = (*objects)[k];
        }
        if (match != nullptr) break;
      }
      if (match == nullptr) continue;
      Text name = Escaped(match->GetName());
      if (linked) name = Escaped(TaggedNameOf(match)) + ":Name";
      *out_ += FormattedText(
                   "<Attachment><AttachmentName>%s</AttachmentName><TaggedName>%s</TaggedName>"
                   "<Type>%s</Type></Attachment>",
                   name, Escaped(TaggedNameOf(match)), Escaped(TypeNameOf(match)))
                   .str();
    }
    if (depth_ > 0) --depth_;
    *out_ += "</Set>\n";
  }
}

// ---------------------------------------------------------------- reading

bool CXMLCaseReader::Fail(const Text& reason) {
  last_error_ = reason;
  return false;
}

bool CXMLCaseReader::ReadCaseFile(const Text& path, bool skip_detection, bool hold_and_build,
                                  const Text& display_name) {
  last_error_ = Text();
  FileName file(path.str());
  if (file.Extension().IsEmpty()) return Fail(Text("not an XML case definition (no extension): ") + path);
  if (!skip_detection) {
    if (file.Extension().Upper() != "XML") return Fail(Text("not an XML case definition: ") + path);
    TextFile text(path.str(), "xml");
    if (!text.OpenForReading()) return Fail(Text("cannot open ") + path);
    bool found = false;
    Text line;
    for (int n = 0; n < 15 && text.ReadLine(line); ++n) {
      if (line.Contains("VEXOR XML")) {
        found = true;
        break;
      }
    }
    if (!found) return Fail(Text("not an XML case definition (no \"VEXOR XML\" document type): ") + path);
  }
  Text errors_to_trace = GetConfigString("ErrorsToTrace", "0");
  Text stream_connect = GetConfigString("StreamConnect", "0");
  SetConfigString("ErrorsToTrace", "1", false);
  SetConfigString("StreamConnect", "1", false);

  bool ok = false;
  std::ifstream in(path.str(), std::ios::binary);
  std::string content;
  if (in) {
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0 && static_cast<std::size_t>(size) <= kMaxXmlCaseBytes) {
      content.resize(static_cast<std::size_t>(size));
      in.read(content.data(), size);
      if (!in) content.clear(), size = -1;
    }
    if (size < 0 || static_cast<std::size_t>(size) > kMaxXmlCaseBytes) {
      Fail(Text("document too large (more than 64 MiB): ") + path);
      content.clear();
      in.close();
      SetConfigString("ErrorsToTrace", errors_to_trace.str(), false);
      SetConfigString("StreamConnect", stream_connect.str(), false);
      ErrorMsg("InvalidXMLFile", path);
      return false;
    }
  }
  pugi::xml_document doc;
  pugi::xml_parse_result parsed =
      in ? doc.load_buffer(content.data(), content.size()) : pugi::xml_parse_result();
  if (!in || !parsed) {
    ErrorMsg("InvalidXMLFile", path);
    last_error_ = in ? FormattedText("malformed XML in %s at byte %d: %s", path,
                                     static_cast<long long>(parsed.offset), parsed.description())
                     : Text("cannot open ") + path;
  } else {
    UserStatusReport("", 2);
    ok = ReadCaseDocument(doc, path, hold_and_build, display_name);
  }
  SetConfigString("ErrorsToTrace", errors_to_trace.str(), false);
  SetConfigString("StreamConnect", stream_connect.str(), false);
  return ok;
}

bool CXMLCaseReader::ReadCaseString(const Text& text) {
  last_error_ = Text();
  if (text.Length() > kMaxXmlCaseBytes) return Fail("document too large (more than 64 MiB)");
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.c_str(), text.Length());
  if (!parsed) {
    return Fail(FormattedText("malformed XML at byte %d: %s", static_cast<long long>(parsed.offset),
                              parsed.description()));
  }
  return ReadCaseDocument(doc, "OLE", false, Text());
}

bool CXMLCaseReader::LoadAndReadNode(const Text& path, const Text& xpath, CSpecInfo& tree) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_file(path.c_str());
  if (!parsed) {
    ErrorMsg("InvalidXMLFile", path);
    return Fail(Text("malformed XML: ") + path);
  }
  pugi::xml_node node;
  try {
    node = doc.select_node(xpath.c_str()).node();
  } catch (const pugi::xpath_exception&) {
    return Fail(Text("bad node path ") + xpath);
  }
  if (!node) return false;
  std::vector<std::pair<pugi::xml_node, int>> stack{{node, 1}};
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxXmlCaseDepth) return Fail(FormattedText("element %s is nested too deeply", n.name()));
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) stack.emplace_back(c, depth + 1);
  }
  ReadParams(node, tree);
  return true;
}

bool CXMLCaseReader::ValidateDocument(const pugi::xml_document& doc) {
  // Depth and size, without recursion.
  std::size_t elements = 0;
  std::vector<std::pair<pugi::xml_node, int>> stack;
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) stack.emplace_back(n, 1);
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (node.type() != pugi::node_element) continue;
    if (++elements > kMaxXmlCaseElements) return Fail("document has too many elements");
    if (depth > kMaxXmlCaseDepth) {
      return Fail(FormattedText("element %s is nested deeper than %d levels", node.name(), kMaxXmlCaseDepth));
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) stack.emplace_back(c, depth + 1);
  }
  pugi::xml_node root = doc.document_element();
  if (!root || std::string_view(root.name()) != "CaseDefinition") {
    return Fail(FormattedText("wrong document type: the root element is <%s>, not <CaseDefinition>",
                              root ? root.name() : ""));
  }
  pugi::xml_node description = root.child("CaseDescription");
  if (description) {
    Text type = ChildText(description, "DocumentType");
    if (!type.IsEmpty() && type != "VEXOR XML") {
      return Fail(Text("wrong document type in CaseDefinition/CaseDescription/DocumentType: ") + type);
    }
    Text version = ChildText(description, "XmlRecallVersion");
    if (!version.IsEmpty() && !version.IsNumber()) {
      return Fail(Text("bad number in CaseDefinition/CaseDescription/XmlRecallVersion: ") + version);
    }
  }
  // Numbers of the parameter sections. Unknown object types and missing attached objects are not refused
  // here: the reading skips them with a trace warning.
  std::vector<pugi::xml_node> params;
  for (pugi::xml_node object : root.child("FlowSheetObjects").children()) {
    if (object.type() == pugi::node_element) params.push_back(object);
  }
  if (pugi::xml_node props = root.child("CaseProperties")) params.push_back(props);
  while (!params.empty()) {
    pugi::xml_node node = params.back();
    params.pop_back();
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      params.push_back(child);
      Text value_type = ChildText(child, "ValueType");
      if (value_type == "Real") {
        Text value = ChildText(child, "Value");
        if (!value.IsEmpty() && !value.EqualsNoCase(kEmptyText) && !value.IsNumber()) {
          return Fail(FormattedText("bad number \"%s\" in %s/Value", value, PathOf(child)));
        }
      }
    }
  }
  return true;
}

bool CXMLCaseReader::ReadCaseDocument(pugi::xml_document& doc, const Text& full_name, bool hold_and_build,
                                      const Text& display_name_in) {
  Text display_name = display_name_in.IsEmpty() ? full_name : display_name_in;
  created_.clear();
  if (!ValidateDocument(doc)) return false;
  pugi::xml_node root = doc.document_element();

  pugi::xml_node version_node = root.child("CaseDescription").child("XmlRecallVersion");
  if (!version_node) {
    version_ = 1.0;
  } else {
    Text version_text(std::string(version_node.text().get()));
    if (!version_text.IsEmpty()) version_ = TextToNumber(version_text);
  }
  bool dynamic_file = ChildText(root.child("CaseDescription"), "CaseMode").EqualsNoCase("Dynamic");

  // The basis manager is not part of the engine yet: "Basis" has nothing to go to.
  std::vector<Viewable*> active = ActiveObjectsOf(options_);
  if (!active.empty()) {
    if (owner_ != nullptr && owner_->ActiveSolver() != nullptr && !owner_->Dynamic()) {
      owner_->ActiveSolver()->SolveTask();
    }
  }
  // With `hold_and_build` the case would enter its build environment here; the case has none yet.
  (void)hold_and_build;

  if (dynamic_file) {
    if (owner_ != nullptr && !owner_->Dynamic()) owner_->SetDynamicFlag(true);
    SetOptWantDynamicsData(options_, true);
  } else {
    SetOptWantDynamicsData(options_, false);
  }

  FlowSheet* main = MainFlowSheetOf(owner_);
  const Text main_name = main != nullptr ? main->GetName() : Text();
  bool ok = true;
  if (options_ != nullptr && OptFlowSheetHierarchy(options_)) ok = ReadFlowSheets(root);
  if (ok && options_ != nullptr && OptSelectedUnitOpData(options_)) ok = ReadFlowSheetObjects(root);
  if (ok && options_ != nullptr && OptSimCaseData(options_)) ok = ReadCaseProperties(root);
  if (ok) ReadPFDList(root);
  if (!ok) {
    // Take back what this read created, newest first.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
      auto* object = dynamic_cast<FlowSheetObject*>(*it);
      if (object != nullptr && object->GetFlowSheet() != nullptr) {
        object->GetFlowSheet()->RemoveFlowObject(object);
      } else if (object == nullptr && (*it)->IsA("UtilityObject")) {
        (*it)->Message("Delete");
      }
    }
    if (main != nullptr && main->GetName() != main_name) main->SetName(main_name);
  }
  created_.clear();
  UserStatusReport("", 2);
  if (!ok && last_error_.IsEmpty()) last_error_ = Text("cannot read ") + display_name;
  return ok;
}

bool CXMLCaseReader::ReadFlowSheets(const pugi::xml_node& root) {
  pugi::xml_node element = root.child("FlowSheets").child("FlowSheet");
  FlowSheet* main = MainFlowSheetOf(owner_);
  if (!element || main == nullptr) return true;
  Text name = ChildText(element, "Name");
  if (!name.IsEmpty() && name != main->GetName()) main->SpecifyText(VarDescription(":TagName"), name);
  return ReadFlowSheetNode(main, element);
}

bool CXMLCaseReader::ReadFlowSheetNode(FlowSheet* flowsheet, const pugi::xml_node& element) {
  for (pugi::xml_node object : element.child("Objects").children("Object")) {
    Text name = ChildText(object, "Name");
    const ObjectTypeInfo* type = MapReadType(ChildText(object, "Type"));
    if (type == nullptr) {
      TraceWarning(FormattedText("XML case: %s (object \"%s\"): unknown object type \"%s\"; skipped",
                                 PathOf(object), name, ChildText(object, "Type"))
                       .str());
      continue;
    }
    if (IsExcludedFromXML(type)) continue;
    Text sub_name = IsSubFlowsheetOpType(type) ? ChildText(object, "FlowSheetName") : Text();
    if (sub_name == "none") sub_name = Text();
    if (!CreateListedObject(name, flowsheet, type, sub_name)) {
      return Fail(FormattedText("object \"%s\" of type %s in %s could not be created", name, type->Name(),
                                PathOf(object)));
    }
  }
  for (pugi::xml_node sub : element.children("FlowSheet")) {
    Text name = ChildText(sub, "Name");
    if (FlowSheet* found = flowsheet->FindSubFlowsheet(name)) {
      if (!ReadFlowSheetNode(found, sub)) return false;
    }
  }
  return true;
}

bool CXMLCaseReader::CreateListedObject(const Text& name, FlowSheet* flowsheet, const ObjectTypeInfo* type,
                                        const Text& sub_flowsheet_name) {
  if (flowsheet->FindFlowObj(type, name, false) != nullptr) return true;
  if (type->IsA("DRUStreamObject")) return false;
  FlowSheetObject* object = flowsheet->CreateNewFlowObject(type, name);
  if (object == nullptr) return false;
  created_.push_back(object);
  if (IsSubFlowsheetOpType(type) && object->GetSubFlowSheet() != nullptr && !sub_flowsheet_name.IsEmpty()) {
    FlowSheet* sub = object->GetSubFlowSheet();
    sub->SetName(sub_flowsheet_name);
    if (!sub->GetName().EqualsNoCase(sub_flowsheet_name)) {
      TraceWarning(Text("Flowsheet name ") + sub_flowsheet_name + " in " + object->GetName() +
                   " has been renamed to " + sub->GetName() +
                   " because of a naming conflict. XML object may not recall properly.");
      static bool shown = false;
      if (!shown) {
        shown = true;
        ErrorMsg("XMLFSNameConflict");
      }
    }
  }
  return true;
}

bool CXMLCaseReader::ReadFlowSheetObjects(const pugi::xml_node& root) {
  std::vector<Viewable*> active = ActiveObjectsOf(options_);
  for (pugi::xml_node element : root.child("FlowSheetObjects").children()) {
    if (element.type() != pugi::node_element) continue;
    Text name = ChildText(element, "Name");
    Text tagged = ChildText(element, "TaggedName");
    Text type_name = ChildText(element, "Type");
    Viewable* target = nullptr;
    if (!active.empty()) {
      target = active.front();
    } else {
      const ObjectTypeInfo* type = MapReadType(type_name);
      if (type != nullptr && type->IsA("UtilityObject")) {
        // A utility the case has already (same type and name) is left as it is; any other is made.
        if (owner_ == nullptr || owner_->FindUtility(type, name) != nullptr) continue;
        target = owner_->CreateUtility(type);
        if (target != nullptr) {
          created_.push_back(target);
          if (!name.IsEmpty()) target->SetName(name);
        }
      } else {
        target = FindTaggedObject(tagged.IsEmpty() ? name : tagged, true, type_name);
      }
    }
    if (target == nullptr) {
      TraceWarning(
          FormattedText("XML case: %s (object \"%s\" of type \"%s\") has no object to go to; skipped",
                        PathOf(element), tagged.IsEmpty() ? name : tagged, type_name)
              .str());
      continue;
    }
    Text target_type = TypeNameOf(target);
    Text params_name = target_type;
    XMLElementName(params_name);
    params_name += "Params";
    pugi::xml_node params;
    if (version_ > 1.0) {
      params = element.child(params_name.c_str());
    } else {
      params = element.child("Params");
      if (!params) {
        params = element.child(params_name.c_str());
        if (params) version_ = 2.0;
      }
    }
    if (!params && target->IsA("ColumnOpObject")) {
      for (const char* column :
           {"AbsorberObject", "ReboiledAbsorberObject", "RefluxedAbsorberObject", "DistillationObject"}) {
        params = element.child((std::string(column) + "Params").c_str());
        if (params) break;
      }
    }
    if (!params) continue;
    std::unique_ptr<CSpecInfo> tree = NewParamTree(target);
    ReadParams(params, *tree);
    if (CInfoCallback* callback = target->GetInfoCallback()) {
      if (!callback->InitFrom(*tree)) {
        return Fail(FormattedText("the parameters in %s could not be applied to %s", PathOf(params),
                                  target->GetName()));
      }
    }
  }
  return true;
}

bool CXMLCaseReader::ReadCaseProperties(const pugi::xml_node& root) {
  pugi::xml_node props = root.child("CaseProperties");
  if (!props || owner_ == nullptr) return true;
  std::unique_ptr<CSpecInfo> tree = NewParamTree(owner_);
  ReadParams(props, *tree);
  CInfoCallback* callback = owner_->GetInfoCallback();
  return callback == nullptr || callback->InitFrom(*tree);
}

void CXMLCaseReader::ReadPFDList(const pugi::xml_node& root) {
  pugi::xml_node pfds = root.child("PFDs");
  FlowSheet* main = MainFlowSheetOf(owner_);
  if (!pfds || main == nullptr) return;
  std::unique_ptr<CSpecInfo> tree = NewParamTree(main);
  ReadParams(pfds, *tree);
  // Drawings are not part of the engine yet: the flowsheets are found and nothing further is applied.
}

void CXMLCaseReader::ReadParams(const pugi::xml_node& element, CSpecInfo& tree) {
  for (pugi::xml_node child : element.children()) {
    if (child.type() != pugi::node_element) continue;
    Text kind =
        version_ > 1.0 ? Text(std::string(child.attribute("Type").value())) : Text(std::string(child.name()));
    if (kind == "Name") continue;
    if (kind == "ParamSet") {
      Text name = version_ > 1.0 ? Text(std::string(child.name())) : ChildText(child, "Name");
      XMLElementNameRestore(name);
      CSpecInfo* nested = tree.AddSubSpecInfo(name.c_str());
      ReadParams(child, *nested);
    } else if (kind == "ArraySet") {
      Text name = version_ > 1.0 ? Text(std::string(child.name())) : ChildText(child, "Name");
      XMLElementNameRestore(name);
      tree.AddArraySet(name.c_str());
      CSpec* spec = tree.GetSpecList().back().get();
      spec->array_set_ = ReadArraySet(child);
    } else if (kind == "Param") {
      tree.AddText(nullptr, Text());
      CSpec* spec = tree.GetSpecList().back().get();
      spec->value_text_ = Text();
      spec->modify_state_ = kModifySpecified;
      spec->real_value_ = kEmpty;
      Text name = version_ > 1.0 ? Text(std::string(child.name())) : ChildText(child, "Name");
      Text attachment = ChildText(child, "AttachmentName");
      if (!attachment.IsEmpty()) {
        if (!OptAttachments(options_)) continue;
        XMLElementNameRestore(name);
        spec->name_ = name;
        spec->attachment_ = 1;
        Text type_name = ChildText(child, "Type");
        if (type_name.IsEmpty()) type_name = "FlowSheetObjectObject";
        if (attachment != "NULL") {
          Text tagged = ChildText(child, "TaggedName");
          spec->attached_object_ = FindTaggedObject(tagged, false, type_name);
          if (spec->attached_object_ == nullptr) {
            TraceWarning(FormattedText("XML case: %s: attached object \"%s\" not found; attachment skipped",
                                       PathOf(child), tagged)
                             .str());
          }
        }
        spec->moniker_ = ChildText(child, "Moniker");
        spec->attachment_tagged_name_ = ChildText(child, "AttachmentTaggedName");
        continue;
      }
      if (name.IsEmpty()) {
        pugi::xml_node first =
            child.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
        if (first) name = Text(std::string(first.name()));
      }
      XMLElementNameRestore(name);
      spec->name_ = name;
      Text value = ChildText(child, "Value");
      if (value.IsEmpty()) {
        pugi::xml_node info = child.child("XMLInfo");
        pugi::xml_node fragment = info.first_child();
        std::string raw;
        if (fragment) {
          struct Writer : pugi::xml_writer {
            std::string* out;
            void write(const void* data, size_t size) override {
              out->append(static_cast<const char*>(data), size);
            }
          } writer;
          writer.out = &raw;
          fragment.print(writer, "", pugi::format_raw);
        }
        if (!raw.empty()) {
          spec->xml_info_ = Text(std::move(raw));
        } else {
          value = WholeText(child);
        }
      }
      spec->moniker_ = ChildText(child, "Moniker");
      // Values come in internal units (no display unit set is kept by the case yet).
      spec->value_text_ = value;
      Text status = ChildText(child, "Status");
      if (!status.IsEmpty() && status != "Specified") spec->modify_state_ = kModifyCalculated;
      if (status == "DefaultSpecified" && OptTreatDefaultsAsSpecs(options_))
        spec->modify_state_ = kModifySpecified;
      if (status == "Adjustable") spec->modify_state_ = kModifyDefault;
    }
  }
}

std::unique_ptr<CSpecArraySet> CXMLCaseReader::ReadArraySet(const pugi::xml_node& element) {
  // Columns are gathered first and handed to the set at the end (the set's vectors move as they grow).
  std::vector<Text> names;
  std::vector<HVector<Text>> columns;
  int attachment_columns = 0;
  HVector<Viewable*> attached;
  bool first_row = true;
  for (pugi::xml_node row : element.children("Set")) {
    std::size_t position = 0;
    for (pugi::xml_node cell : row.children()) {
      if (cell.type() != pugi::node_element) continue;
      if (first_row) {
        names.emplace_back(std::string(cell.name()));
        columns.emplace_back();
      }
      if (position >= columns.size()) break;
      Text attachment = ChildText(cell, "AttachmentName");
      if (OptAttachments(options_) && !attachment.IsEmpty()) {
        if (first_row) ++attachment_columns;
        Text type_name = ChildText(cell, "Type");
        if (type_name.IsEmpty()) type_name = "FlowSheetObjectObject";
        Viewable* object = attachment == "NULL"
                               ? nullptr
                               : FindTaggedObject(ChildText(cell, "TaggedName"), false, type_name);
        if (object == nullptr && attachment != "NULL") {
          TraceWarning(FormattedText("XML case: %s: attached object \"%s\" not found; attachment skipped",
                                     PathOf(cell), ChildText(cell, "TaggedName"))
                           .str());
        }
        attached.Add(object);
        columns[position].Add(object ? object->GetName() : Text());
      } else {
        columns[position].Add(WholeText(cell));
      }
      ++position;
    }
    first_row = false;
  }
  auto set = std::make_unique<CSpecArraySet>();
  for (std::size_t i = 0; i < names.size(); ++i) set->AddHVector(names[i], columns[i]);
  for (int i = 0; i < attachment_columns; ++i) {
    HVector<Viewable*>* column = set->AddAttachmentHVector("Attachment");
    if (i == 0) *column = attached;
  }
  return set;
}

Viewable* CXMLCaseReader::FindTaggedObject(const Text& tagged_name, bool create, const Text& type_name) {
  if (tagged_name.IsEmpty()) return nullptr;
  FlowSheet* main = MainFlowSheetOf(owner_);
  if (main == nullptr) return nullptr;
  std::vector<Text> parts = SplitTaggedName(tagged_name);
  FlowSheet* current = main;
  for (std::size_t i = parts.size(); i-- > 1;) {
    for (FlowSheet* sub : current->SubFlowSheets()) {
      if (sub->GetName().EqualsNoCase(parts[i])) {
        current = sub;
        break;
      }
    }
  }
  if (current == main && parts.size() == 2) {
    FlowSheet* sub = main->FindSubFlowsheet(parts[1]);
    if (sub != nullptr) current = sub;
  }
  const ObjectTypeInfo* type = type_name.IsEmpty() ? &ViewableObjectType() : MapReadType(type_name);
  if (type == nullptr) return nullptr;
  const Text& name = parts.front();
  if (type->IsA("FlowShtObject")) {
    if (main->GetName().EqualsNoCase(name) && parts.size() == 1) return main;
    for (FlowSheet* flowsheet : FlowSheetsOf(owner_)) {
      if (flowsheet->GetName().EqualsNoCase(name) && TaggedNameOf(flowsheet).EqualsNoCase(tagged_name)) {
        return flowsheet;
      }
    }
    return nullptr;
  }
  for (FlowSheetObject* object : current->GetFlowObjectColn()) {
    if (object->GetName().EqualsNoCase(name) && (type == &ViewableObjectType() || object->IsA(type)))
      return object;
  }
  if (!create || type->IsA("DRUStreamObject") || !IsCreatableFlowsheetType(type)) return nullptr;
  bool column_flowsheet = current->IsA("ColumnFlowSheetObject");
  if (!column_flowsheet && type->IsA("TraySectionObject")) return nullptr;
  FlowSheetObject* object = current->CreateNewFlowObject(type, name);
  if (object != nullptr) created_.push_back(object);
  return object;
}

}  // namespace vexor
