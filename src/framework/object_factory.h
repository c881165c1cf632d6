#pragma once

// Object factories (creation of objects by type record, limited to the types a factory offers) and the
// UnknownObjectInstance placeholder object that stands for a stored object whose type is not registered.

#include <memory>
#include <string_view>
#include <vector>

#include "framework/object_type_info.h"
#include "framework/text.h"
#include "framework/viewable.h"

namespace vexor {

// Offers the registered factory types (FactoryTypeInfo) that are a `base_type` (and, when given, also a
// `second_type`), and creates objects of them with a creation argument that the caller sets first.
class ObjectFactory {
 public:
  explicit ObjectFactory(Text base_type, Text second_type = Text());
  virtual ~ObjectFactory() = default;

  const Text& BaseTypeName() const { return base_type_; }
  const Text& SecondTypeName() const { return second_type_; }

  // True when the factory offers `type`: a registered factory type that can create instances and is a
  // base type (and second type when given).
  bool Offers(const ObjectTypeInfo* type) const;
  // The offered types in registration order.
  std::vector<const ObjectTypeInfo*> Types() const;

  // The argument passed to the type's CreateInstance (for example the case for utilities).
  void SetCreationArg(Viewable* arg) { creation_arg_ = arg; }
  Viewable* CreationArg() const { return creation_arg_; }

  // Creates an object of `type` with the current creation argument; null when the factory does not offer
  // the type.
  std::unique_ptr<Viewable> CallCreateInstance(const ObjectTypeInfo* type) const;
  // Sets the creation argument, then creates.
  std::unique_ptr<Viewable> Create(Viewable* creation_arg, const ObjectTypeInfo* type);
  std::unique_ptr<Viewable> Create(Viewable* creation_arg, std::string_view type_name);

 private:
  Text base_type_;
  Text second_type_;
  Viewable* creation_arg_ = nullptr;
};

// Stands for a recalled object whose stored type is not registered. It keeps the stored type name and
// answers to the class name "UnknownObjectInstance".
class UnknownObjectInstance : public Viewable {
 public:
  explicit UnknownObjectInstance(ObjectInstanceInfo& info);
  UnknownObjectInstance(Viewable* owner, const Text& stored_type_name);

  const Text& StoredTypeName() const { return stored_type_name_; }

 private:
  Text stored_type_name_;
};

// The record for a stored type name: the registered record when there is one (placeholders included), else
// the UnknownObjectInstance record.
const ObjectTypeInfo& TypeForStoredName(std::string_view stored_type_name);

// Creates the recall shell of an object whose file names `stored_type_name`: through the type's recall
// creation when the type can create for recall, else an UnknownObjectInstance that keeps the name.
// Dead types give null (their stored objects are dropped).
std::unique_ptr<Viewable> CreateForRecallByName(std::string_view stored_type_name, ObjectInstanceInfo& info);

}  // namespace vexor
