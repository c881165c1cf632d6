#pragma once

// CXMLCaseReader: writes and reads the XML case definition, the readable text form of a whole case or of
// chosen objects of it (the flowsheet hierarchy with each flowsheet's objects, every object's parameter
// tree, the case's own parameters and the drawings). The writer assembles plain text (no DOM) and can
// flush it to a text file after each section; the reader uses a DOM with XPath (pugixml).
//
// The reader treats its input as hostile: a document is checked whole before anything is created in the
// case (well-formed XML, document type, depth and size, numbers), and a refused document, or one whose
// object creation fails, leaves the case as it was, with a one-line reason naming the element at fault in
// LastError(). An object of an unknown type, an element whose target object cannot be found or created and
// an attachment whose object is missing are skipped with a trace warning naming the element; reading goes on.

#include <memory>
#include <string>
#include <vector>

#include "core/cspec_info.h"
#include "framework/text.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace vexor {

class FlowSheet;
class ObjectTypeInfo;
class SimulationCase;
class TextFile;
class Viewable;

// The case's main flowsheet (the flowsheet of its main solver), or null.
FlowSheet* MainFlowSheetOf(const SimulationCase* sim_case);
// Every flowsheet of the case: the main one, then each sub-flowsheet after the flowsheet that holds it,
// depth first in member order.
std::vector<FlowSheet*> FlowSheetsOf(const SimulationCase* sim_case);

// The object's name followed, for each flowsheet that owns it going outward, by " @" and that flowsheet's
// name, stopping before the main flowsheet. Empty for null.
Text TaggedNameOf(const Viewable* object);

// Limits on documents the reader accepts.
inline constexpr std::size_t kMaxXmlCaseBytes = 64u * 1024u * 1024u;
inline constexpr int kMaxXmlCaseDepth = 128;
inline constexpr std::size_t kMaxXmlCaseElements = 2'000'000;

class CXMLCaseReader {
 public:
  // A reader for `owner` (may be null for the text primitives alone). The case's XML-reader mark is not
  // kept here: the case class owns that flag.
  explicit CXMLCaseReader(SimulationCase* owner);
  ~CXMLCaseReader();
  CXMLCaseReader(const CXMLCaseReader&) = delete;
  CXMLCaseReader& operator=(const CXMLCaseReader&) = delete;

  // The options in force (not owned; may be null: every optional section then counts as off).
  void SetOptions(CaseReaderOptions* options) { options_ = options; }
  CaseReaderOptions* Options() const { return options_; }
  SimulationCase* Owner() const { return owner_; }
  double Version() const { return version_; }
  // The case document's file, whose base name the writer gives as "CaseName".
  void SetDocumentFile(const Text& path) { document_file_ = path; }
  // The reason of the last refused document or failed read (one line, naming the element at fault).
  const Text& LastError() const { return last_error_; }

  // ---- writing
  // Writes the whole document into `out`; with `file`, the text is written to the file and `out` emptied
  // after each section (false when a write fails). `linked` writes "\BVKT" first and object names as links.
  bool WriteCase(std::string& out, TextFile* file, bool linked);
  // Creates the file, writes the document into it and closes it; false when the file cannot be created.
  bool WriteCaseFile(const Text& path);
  // Writes the web-model document of the case (model name and server settings, the case file and the
  // main flowsheet's drawing embedded as base64 text); with `file` as WriteCase does.
  bool WriteWebModel(std::string& out, TextFile* file, bool linked);
  // Creates the file and writes the web model into it (not linked); false when it cannot be created.
  bool WriteWebModelFile(const Text& path);
  // Section writers (the output is the one WriteCase set up, or SetOutput).
  void WriteObject(Viewable* object, bool linked);
  void WriteBasis();
  void WriteParamList(Viewable* owner, const CSpecList& list, bool linked, const Text* moniker);
  std::unique_ptr<CSpecInfo> NewParamTree(Viewable* owner);
  void SetOutput(std::string* out) { out_ = out; }

  // ---- text primitives (all append to the output)
  void WriteIndent();
  // Starts a document in `out` (and through `file`): the writer's state cleared, then the link mark when
  // `linked` and the XML declaration.
  void StartDocument(std::string& out, TextFile* file, bool linked);
  void OpenElement(const Text& name);
  void CloseElement();
  void WriteTextElement(const Text& name, const Text& text);
  void WriteNumberElement(const Text& name, double number);
  void WriteComment(const Text& text);
  // Makes `name` a legal element name in place and opens the element with its attributes.
  void OpenParamElement(Text& name, Viewable* owner, const Text& kind);
  void OpenSetElement(const Text& set_name, const Text& owner_name);
  void OpenTextLine(const Text& prepared);
  void CloseParamElement(const Text& name);
  int Depth() const { return depth_; }

  // ---- reading
  // Reads a case file. Unless `skip_detection`, the file must have the extension "xml" (any case) and the
  // text "VEXOR XML" in one of its first 15 lines, else false without a message.
  bool ReadCaseFile(const Text& path, bool skip_detection, bool hold_and_build, const Text& display_name);
  // Reads a whole document from a text.
  bool ReadCaseString(const Text& text);
  // Reads the children of `element` into `tree`.
  void ReadParams(const pugi::xml_node& element, CSpecInfo& tree);
  // The object with that tagged name and type ("" = any viewable), created when `create` and missing.
  Viewable* FindTaggedObject(const Text& tagged_name, bool create, const Text& type_name);
  // Loads the file, selects the node by XPath and reads it into `tree`.
  bool LoadAndReadNode(const Text& path, const Text& xpath, CSpecInfo& tree);

 private:
  bool Flush();
  void WriteFlowSheet(FlowSheet* flowsheet);
  void WriteFlowSheetObjects();
  void WriteCaseProperties();
  void WritePFDs(bool linked);
  void WriteObjectIdentity(const Viewable* object, bool linked, const char* name_element);
  void WriteParam(Viewable* owner, CSpec& entry, bool linked);
  void WriteRealWithUnits(const CSpec& entry, double value);
  void WriteVariableStatus(const CSpec& entry, ProcessVariable* variable);
  void WriteArraySetRows(const CSpec& entry, bool linked);
  bool ShowMonikers(const Text& moniker) const;
  bool ActiveListHas(const Viewable* object) const;

  bool ReadCaseDocument(pugi::xml_document& doc, const Text& full_name, bool hold_and_build,
                        const Text& display_name);
  bool ValidateDocument(const pugi::xml_document& doc);
  bool ReadFlowSheets(const pugi::xml_node& root);
  bool ReadFlowSheetNode(FlowSheet* flowsheet, const pugi::xml_node& element);
  bool CreateListedObject(const Text& name, FlowSheet* flowsheet, const ObjectTypeInfo* type,
                          const Text& sub_flowsheet_name);
  bool ReadFlowSheetObjects(const pugi::xml_node& root);
  bool ReadCaseProperties(const pugi::xml_node& root);
  void ReadPFDList(const pugi::xml_node& root);
  std::unique_ptr<CSpecArraySet> ReadArraySet(const pugi::xml_node& element);
  bool Fail(const Text& reason);

  CaseReaderOptions* options_ = nullptr;
  SimulationCase* owner_ = nullptr;
  double version_ = 2.0;
  int depth_ = 0;
  std::vector<Text> open_elements_;
  std::string* out_ = nullptr;
  TextFile* file_ = nullptr;
  bool write_failed_ = false;
  Text document_file_;
  Text last_error_;
  // Objects made by the current read (taken back when a later step fails).
  std::vector<Viewable*> created_;
};

}  // namespace vexor
