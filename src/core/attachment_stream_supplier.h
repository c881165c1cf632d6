#pragma once

// Where a parameter tree read with empties allowed gets the streams its empty attachment entries stand
// for: the active flowsheet of the session's current case. The session installs the supplier; without one
// (or without an active flowsheet) no stream is supplied.

namespace vexor {

class Viewable;

enum class SuppliedStream {
  kPreferredFeed,  // the flowsheet's preferred feed
  kNewMaterial,    // a new material stream named by the flowsheet; it becomes the preferred feed
  kNewEnergy,      // a new energy stream named by the flowsheet
};

using AttachmentStreamSupplier = Viewable* (*)(SuppliedStream kind);
void SetAttachmentStreamSupplier(AttachmentStreamSupplier supplier);
AttachmentStreamSupplier GetAttachmentStreamSupplier();

}  // namespace vexor
