#include "framework/object_factory.h"

namespace vexor {

// ---------------------------------------------------------------- ObjectFactory

ObjectFactory::ObjectFactory(Text base_type, Text second_type)
    : base_type_(std::move(base_type)), second_type_(std::move(second_type)) {}

bool ObjectFactory::Offers(const ObjectTypeInfo* type) const {
  if (type == nullptr || !type->IsFactoryType() || !type->CanCreateInstance()) return false;
  if (FindObjectType(type->Name().str()) != type) return false;
  if (!type->IsA(base_type_.str())) return false;
  return second_type_.IsEmpty() || type->IsA(second_type_.str());
}

std::vector<const ObjectTypeInfo*> ObjectFactory::Types() const {
  std::vector<const ObjectTypeInfo*> types;
  for (const ObjectTypeInfo* t : AllObjectTypes()) {
    if (Offers(t)) types.push_back(t);
  }
  return types;
}

std::unique_ptr<Viewable> ObjectFactory::CallCreateInstance(const ObjectTypeInfo* type) const {
  if (!Offers(type)) return nullptr;
  return type->CreateInstance(creation_arg_);
}

std::unique_ptr<Viewable> ObjectFactory::Create(Viewable* creation_arg, const ObjectTypeInfo* type) {
  creation_arg_ = creation_arg;
  return CallCreateInstance(type);
}

std::unique_ptr<Viewable> ObjectFactory::Create(Viewable* creation_arg, std::string_view type_name) {
  return Create(creation_arg, FindObjectType(type_name));
}

// ---------------------------------------------------------------- UnknownObjectInstance

UnknownObjectInstance::UnknownObjectInstance(ObjectInstanceInfo& info)
    : Viewable(info), stored_type_name_(info.stored_type_name) {
  SetObjectType(&UnknownObjectInstanceType());
}

UnknownObjectInstance::UnknownObjectInstance(Viewable* owner, const Text& stored_type_name)
    : Viewable(owner, &UnknownObjectInstanceType()), stored_type_name_(stored_type_name) {}

const ObjectTypeInfo& TypeForStoredName(std::string_view stored_type_name) {
  const ObjectTypeInfo* type = FindObjectType(stored_type_name);
  return type != nullptr ? *type : UnknownObjectInstanceType();
}

std::unique_ptr<Viewable> CreateForRecallByName(std::string_view stored_type_name, ObjectInstanceInfo& info) {
  const ObjectTypeInfo* type = FindObjectType(stored_type_name);
  if (type != nullptr && type->IsDeadObjectType()) return nullptr;
  if (type != nullptr && type->CanCreateForRecall()) {
    info.type = type;
    if (info.stored_type_name.IsEmpty()) info.stored_type_name = Text(std::string(stored_type_name));
    return type->CreateInstanceForRecall(info);
  }
  info.type = &UnknownObjectInstanceType();
  info.stored_type_name = Text(std::string(stored_type_name));
  return std::make_unique<UnknownObjectInstance>(info);
}

}  // namespace vexor
