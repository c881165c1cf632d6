#pragma once

// OrvanelSession: the engine's one session. It builds the engine's global services in order, holds the
// path settings and registered document file types, the environment names, the session-wide solver
// diagnostic flags (exposed as session variables), the lazily loaded shared databases and the handles of
// the external libraries; it opens cases, dispatches the session's text commands (Hold, Go, Stop,
// PushEverything, TrashCalcBys, opening documents), answers the version and About texts, and keeps the
// hidden text field whose access codes are settings.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "case/session_base.h"
#include "case/session_libraries.h"
#include "case/simulation_case.h"
#include "framework/text.h"

namespace vexor {

class FlowSheet;

// A group of shared database records that the session hands out by index (fitting types, packings).
class SessionObjectGroup {
 public:
  virtual ~SessionObjectGroup() = default;
  virtual int Count() const = 0;
  // The element at `index` (0-based); null outside 0..Count()-1.
  virtual Viewable* Element(int index) const = 0;
  // The position of `object` in the group; -1 when it is not an element.
  virtual int IndexOf(const Viewable* object) const = 0;
};

// One path setting: key, default value and the message key of its label in the "FilePaths" group.
struct SessionPathSetting {
  const char* key;
  const char* default_value;
  const char* label_key;
};

// One registered document file type: type name, kind and extension.
struct SessionFileType {
  const char* type_name;
  const char* kind;
  const char* extension;
};

// How a file named on the command line or in an open command is read.
enum class CaseFileKind { kXmlCase, kBinaryCase, kNotACase };

// The kind of a file from its extension and first bytes: XML case definitions by the extension "xml" or
// an XML declaration in the first bytes; binary case and flowsheet files by their 16-byte stamp.
CaseFileKind DetectCaseFileKind(std::string_view extension, std::string_view first_bytes);

class OrvanelSession : public Session, public CaseSessionLink {
 public:
  // The session record ("OrvanelSessionObject", tag "orvssn").
  static const ObjectTypeInfo& Type();

  // Version constants.
  static constexpr int kMarketingVersion = 2004;
  static constexpr int kVersionMajor = 13;
  static constexpr int kVersionMinor = 1;
  static constexpr int kVersionRelease = 0;
  static constexpr int kBuildNumber = 6150;

  // Builds the session: revision ranges of the stored data, then the engine's global services.
  OrvanelSession();
  ~OrvanelSession() override;

  // ---- cases
  // Opens the case file `path` (an XML case definition or a binary case file), makes it the active
  // document and answers it; null with `error` set to a one-line reason when it cannot be opened.
  SimulationCase* OpenCase(const Text& path, Text& error);
  // The active document when it is a simulation case; null otherwise.
  SimulationCase* ActiveCase() const;
  // Takes `sim_case` into the session as the active document, linked to the session (CaseSessionLink);
  // answers it.
  SimulationCase* AddCase(std::unique_ptr<SimulationCase> sim_case);

  // ---- what a case asks of its session (CaseSessionLink): no script is ever played and no recovery
  // file is saved here; stores are never forced.
  void PlayNextScriptCommand(double /*time*/) override {}
  void SaveRecoveryFile(SimulationCase& /*the_case*/) override {}
  bool ForcedStore() const override { return false; }
  bool PlayingScript() const override { return false; }
  // Opens a document by name (empty name: there is no dialog to ask for one, nothing opens). A failure is
  // shown as an error.
  Viewable* OpenDocument(const Text& name, const Text& default_extension, bool add_to_recent,
                         int visibility) override;

  // ---- commands (session_commands.cpp)
  // The session's text commands; see the command table in session_commands.cpp. Others go to the base.
  bool Message(const Text& command) override;

  // ---- variables
  double Value(const VarDescription& desc) override;
  void Specify(const VarDescription& desc, double value) override;
  Text TextValue(const VarDescription& desc) override;
  // The hidden text field ("SecretText" 199); other text specifications go to the base.
  void SpecifyText(const VarDescription& desc, const Text& text) override;
  Viewable* AttachedObject(const VarDescription& desc) override;
  Text AttachedName(const Viewable* object) override;
  void Dimensions(const VarDescription& desc, DimInfo& dims) override;

  // ---- version and About texts (session_about.cpp)
  // "Version 2004", with the program name in front when `with_name`; then " (13.1.0.6150)" when `full`,
  // else " (13.1)".
  static Text VersionText(bool full, bool with_name);
  int BuildNumber() const override { return kBuildNumber; }
  Text HelpAboutDetails() const;
  // The version of the external thermodynamics framework: "Not Found" when it is not installed.
  Text ThermoFrameworkVersion() const;

  // ---- environments
  // The active document's environment number; 0 without one.
  int EnvironmentNumber() const;
  // The name of the environment `number` (the active case's for 1 and 3).
  Text EnvironmentText(int number) const;
  Text EnvironmentText() const { return EnvironmentText(EnvironmentNumber()); }

  // ---- type classification for palettes and filters: 0 worksheets, 1 PFD managers, 2 streams,
  // 3 logical operations, 4 unit operations, 99 anything else.
  static int ObjectGroup(const ObjectTypeInfo* type);

  // ---- diagnostic flags (session variables 104/187 to 104/197)
  bool HiddenFlag187() const { return flag_187_; }
  bool HiddenFlag189() const { return flag_189_; }
  bool Flag196() const { return flag_196_; }

  // ---- the settings pairs that a hidden view fills for "OpenDocAndPlayWithSolver"
  bool FirstSessionSetting() const { return first_setting_; }
  bool SecondSessionSetting() const { return second_setting_; }
  int FirstIntegerSetting() const { return first_int_setting_; }
  int SecondIntegerSetting() const { return second_int_setting_; }

  // ---- shared databases, loaded on first request by the loader that the subsystem owning them sets;
  // null (and tried again next time) while no loader is set or loading failed.
  using GroupLoader = std::function<std::unique_ptr<SessionObjectGroup>()>;
  using TableLoader = std::function<std::unique_ptr<Viewable>()>;
  static void SetFittingTypeGroupLoader(GroupLoader loader);
  static void SetPackingTypeGroupLoader(GroupLoader loader);
  static void SetPipeSizeTableLoader(TableLoader loader);
  static void SetHydrateTableLoader(TableLoader loader);
  SessionObjectGroup* GetFittingTypeGroup();
  SessionObjectGroup* GetPackingTypeGroup();
  Viewable* GetPipeSizeTable();
  Viewable* GetHydrateTable();

  // ---- external libraries (session_libraries.cpp)
  // The advanced-control API library; null (with a warning in `reporter`'s trace) when not found.
  ExternalLibrary* GetAdvancedControlLibrary(Viewable* reporter);
  // The black-oil blending library; null (with a trace line) when not found.
  ExternalLibrary* GetBlackOilBlendingLibrary();

  // ---- static data
  // The path settings in the order of the "FilePaths" group (both basis-file settings included).
  static const std::vector<SessionPathSetting>& PathSettings();
  // The "FilePaths" group: (setting key, label text) for every setting shown, one basis-file setting.
  static std::vector<std::pair<Text, Text>> FilePathsGroup();
  static const std::vector<SessionFileType>& DocumentFileTypes();

 private:
  // The objects a command acts on; see session_commands.cpp.
  bool RelayToSolvers(const Text& command_word);
  void PushEverything();
  void TrashCalcBys();
  bool OpenDocAndPlayWithSolver(const Text& name);
  bool OpenDocAndKillPFD(const Text& name);
  bool OpenWithExtension(const Text& extension);
  void AcceptAccessCode(const Text& text);

  bool flag_187_ = false;
  bool flag_189_ = false;
  bool flag_196_ = false;
  bool reserved_flag_113_ = false;
  int automation_start_kind_ = 0;
  bool first_setting_ = false;
  bool second_setting_ = false;
  int first_int_setting_ = 0;
  int second_int_setting_ = 0;
  std::unique_ptr<SessionObjectGroup> fitting_types_;
  std::unique_ptr<SessionObjectGroup> packing_types_;
  std::unique_ptr<Viewable> pipe_size_table_;
  std::unique_ptr<Viewable> hydrate_table_;
  std::unique_ptr<ExternalLibrary> black_oil_library_;
};

// The session as an OrvanelSession; null when there is none.
OrvanelSession* TheOrvanelSession();

}  // namespace vexor
