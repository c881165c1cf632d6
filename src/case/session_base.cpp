#include "case/session_base.h"

#include <algorithm>

#include "framework/name_compare.h"
#include "framework/questions.h"

namespace vexor {

namespace {

Session* g_session = nullptr;

const ObjectTypeInfo kSessionType({.name = "SessionObject",
                                   .class_name = "Session",
                                   .parent = "ViewableObject"});

}  // namespace

const ObjectTypeInfo& Session::Type() { return kSessionType; }

Session* pSession() { return g_session; }

Session::Session(const ObjectTypeInfo& type) : Viewable(nullptr, type) {
  if (g_session == nullptr) g_session = this;
}

Session::~Session() {
  CloseAllDocuments();
  if (g_session == this) g_session = nullptr;
}

Viewable* Session::AddDocument(std::unique_ptr<Viewable> document) {
  if (document == nullptr) return nullptr;
  documents_.push_back(std::move(document));
  active_document_ = documents_.back().get();
  return active_document_;
}

bool Session::CloseDocument(Viewable* document) {
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [document](const std::unique_ptr<Viewable>& d) { return d.get() == document; });
  if (it == documents_.end()) return false;
  std::unique_ptr<Viewable> closing = std::move(*it);
  documents_.erase(it);
  if (active_document_ == document) active_document_ = documents_.empty() ? nullptr : documents_.back().get();
  closing.reset();
  return true;
}

void Session::CloseAllDocuments() {
  active_document_ = nullptr;
  // Newest first, each document gone before the next is destroyed.
  while (!documents_.empty()) {
    std::unique_ptr<Viewable> closing = std::move(documents_.back());
    documents_.pop_back();
    closing.reset();
  }
}

bool Session::ActivateDocument(Viewable* document) {
  if (document == nullptr) {
    active_document_ = nullptr;
    return true;
  }
  for (const auto& d : documents_) {
    if (d.get() == document) {
      active_document_ = document;
      return true;
    }
  }
  return false;
}

std::vector<Viewable*> Session::Documents() const {
  std::vector<Viewable*> list;
  list.reserve(documents_.size());
  for (const auto& d : documents_) list.push_back(d.get());
  return list;
}

Viewable* Session::OpenDocument(const Text& /*name*/, const Text& /*default_extension*/,
                                bool /*add_to_recent*/, int /*visibility*/) {
  return nullptr;
}

bool Session::CheckCmdProtection(std::string_view command, bool report) const {
  const bool allowed = protected_commands_.find(command) == protected_commands_.end();
  if (!allowed && report) ErrorMsg("CommandProtected", command);
  return allowed;
}

void Session::SetCmdProtection(std::string_view command, bool protect) {
  if (protect) {
    protected_commands_.emplace(command);
  } else {
    auto it = protected_commands_.find(command);
    if (it != protected_commands_.end()) protected_commands_.erase(it);
  }
}

Text Session::VisibleProgramName() { return "VEXOR"; }

bool Session::Message(const Text& command) {
  Text rest = command;
  const Text word = rest.Token();
  if (SameNameNoCase(word.str(), "Delete")) return false;
  return Viewable::Message(command);
}

}  // namespace vexor
