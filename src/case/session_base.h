#pragma once

// Session: the application-wide object that holds the open documents, the active document and the
// session-wide marks that documents and commands read. There is one per process; `pSession()` reaches it.
// OrvanelSession (case/session.h) derives from it and adds what is particular to the simulator.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/text.h"
#include "framework/viewable.h"

namespace vexor {

class Session : public Viewable {
 public:
  // The session record ("SessionObject").
  static const ObjectTypeInfo& Type();

  explicit Session(const ObjectTypeInfo& type);
  ~Session() override;

  // ---- documents (owned by the session)
  // Takes `document` into the session and makes it the active document; answers it.
  Viewable* AddDocument(std::unique_ptr<Viewable> document);
  // Closes (destroys) one of the session's documents; false when it is not one of them.
  bool CloseDocument(Viewable* document);
  void CloseAllDocuments();
  // The document the user works in; null when none.
  Viewable* ActiveDocument() const { return active_document_; }
  // Makes one of the session's documents active (null: none). False when it is not one of them.
  bool ActivateDocument(Viewable* document);
  std::vector<Viewable*> Documents() const;
  // Opens a document by name with a default extension. The base opens nothing (null).
  virtual Viewable* OpenDocument(const Text& name, const Text& default_extension, bool add_to_recent,
                                 int visibility);

  // ---- command protection: commands the host has switched off ("cpOpenDocument", ...)
  // True when the command may run. With `report`, a refusal is shown as an error.
  bool CheckCmdProtection(std::string_view command, bool report) const;
  void SetCmdProtection(std::string_view command, bool protect);

  // ---- marks read by other parts of the engine
  // The PFD-deletion mode (0 to 3) that the PFD manager reads while a case's PFDs are recalled.
  int PFDDeletionMode() const { return pfd_deletion_mode_; }
  void SetPFDDeletionMode(int mode) { pfd_deletion_mode_ = mode; }
  // While set, fluid packages keep their built-in property packages.
  bool KeepBuiltInPropertyPackages() const { return keep_built_in_property_packages_; }
  void SetKeepBuiltInPropertyPackages(bool on) { keep_built_in_property_packages_ = on; }

  // The program's name as the user sees it.
  static Text VisibleProgramName();

  // "Delete" is refused (the session lives until the program ends); other commands go to the base.
  bool Message(const Text& command) override;

 private:
  std::vector<std::unique_ptr<Viewable>> documents_;
  Viewable* active_document_ = nullptr;
  std::set<std::string, std::less<>> protected_commands_;
  int pfd_deletion_mode_ = 0;
  bool keep_built_in_property_packages_ = false;
};

// The session of the process; null before one is made and after it is destroyed.
Session* pSession();

}  // namespace vexor
