#pragma once

// Helpers through which every operation changes its connections: an operation never writes an attachment
// slot itself but calls ReplaceProcessStream / DisconnectStream (or ReplaceAttachment / DisconnectAttachment
// for slots of other attached types), which keep notification lists, solver queues and topology notices
// consistent. Also: which attachment point of an owner holds an object, sending a command to every user of
// an object, and the pressure-drop closures of operations.
//
// The stream forms are templates over the stream class. A stream class used with them provides
//   void ResetCompStatus();                 (ReplaceProcessStream)
//   bool ValidPressureInForget();           (SolvePressureDrop)
//   ProcessVariable* PressureVariable();    (SolvePressureDrop)
// and derives from SolvableObject.

#include <memory>

#include "case/simulation_case.h"
#include "core/core_type_names.h"
#include "core/process_variable.h"
#include "core/solvable_object.h"
#include "dynamics/dynamic_flowsheet_solver.h"
#include "flowsheet/flowsheet_solver.h"
#include "framework/empty.h"
#include "framework/var_description.h"

namespace vexor {

namespace connection_detail {

// The steps of ReplaceAttachment that do not depend on the slot's type. `old_object` is the object in the
// slot; `clear_slot` empties the slot and `fill_slot` puts the new object in.
bool ReplaceAttachmentImpl(SolvableObject* old_object, SolvableObject* new_object, SolvableObject* owner,
                           bool* forgetting, bool force, void (*clear_slot)(void*), void (*fill_slot)(void*),
                           void* context);

}  // namespace connection_detail

// Puts `new_object` into `slot` on behalf of `owner` (never null). False when the object is already there
// (without force) or the case refuses the change of connectivity; the slot is then unchanged.
template <class T>
bool ReplaceAttachment(T*& slot, T* new_object, SolvableObject* owner, bool* forgetting, bool force) {
  struct Context {
    T*& slot;
    T* new_object;
  } context{slot, new_object};
  return connection_detail::ReplaceAttachmentImpl(
      slot, new_object, owner, forgetting, force, [](void* c) { static_cast<Context*>(c)->slot = nullptr; },
      [](void* c) {
        auto* ctx = static_cast<Context*>(c);
        ctx->slot = ctx->new_object;
      },
      &context);
}

// ReplaceAttachment for a stream slot; a stream that leaves the slot has its composition status reset.
template <class Stream>
bool ReplaceProcessStream(Stream*& slot, Stream* new_stream, SolvableObject* owner, bool* forgetting, bool force) {
  if (new_stream != slot && slot != nullptr) slot->ResetCompStatus();
  return ReplaceAttachment(slot, new_stream, owner, forgetting, force);
}

// Empties the slot (the object in it stops notifying the owner); the owner is queued in every case.
template <class T>
void DisconnectAttachment(T*& slot, SolvableObject* owner) {
  if (slot != nullptr) slot->DoNotNotify(owner);
  slot = nullptr;
  if (owner != nullptr) owner->HasBeenModified(true, true);
}

template <class Stream>
void DisconnectStream(Stream*& slot, SolvableObject* owner) {
  DisconnectAttachment(slot, owner);
}

// True when a utility of exactly `type` may not be attached to `operation`: an energy stream never takes
// one, and an operation that already has one shows it (its view is opened) instead.
bool CheckForAttachedUtility(const ObjectTypeInfo* type, SolvableObject* operation);

// The description of the owner's attachment point that holds `object`, or null.
std::unique_ptr<VarDescription> FindAttachmentVarDescription(Viewable* owner, Viewable* object);

// Sends `command` to every user of `object` (its notification list, then its death postees), each once.
void SendMessageToUsers(Viewable* object, const Text& command);

namespace connection_detail {
void CalculateDrop(ProcessVariable& drop, double value);
}  // namespace connection_detail

// Closes downstream pressure = upstream pressure - drop in whichever direction the known values allow.
// False when the pressure it would write is not positive (nothing is written then).
template <class Stream>
bool SolvePressureDrop(Stream* upstream, Stream* downstream, ProcessVariable* drop) {
  if (upstream == nullptr || downstream == nullptr || drop == nullptr) return true;
  ProcessVariable* up = upstream->PressureVariable();
  ProcessVariable* down = downstream->PressureVariable();
  if (up == nullptr || down == nullptr) return true;
  const bool up_usable = upstream->ValidPressureInForget() && !IsEmpty(up->Value());
  const bool down_usable = downstream->ValidPressureInForget() && !IsEmpty(down->Value());
  const double d = drop->Value();
  if (!IsEmpty(d)) {
    if (up_usable) {
      const double p = up->Value() - d;
      if (p <= 0.0) return false;
      down->Calculate(p, kEmpty, kToleranceClassDefault);
      return true;
    }
    if (down_usable) {
      const double p = down->Value() + d;
      if (p <= 0.0) return false;
      up->Calculate(p, kEmpty, kToleranceClassDefault);
    }
    return true;
  }
  if (up_usable && down_usable) connection_detail::CalculateDrop(*drop, up->Value() - down->Value());
  return true;
}

// The same closure on plain values: the value written is stored first; false when it is negative.
bool SolvePressureDropValues(double& upstream, double& downstream, ProcessVariable* drop);

}  // namespace vexor
