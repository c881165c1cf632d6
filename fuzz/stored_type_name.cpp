// Stored type names read from files: every name gives either the registered type's recall object or an
// UnknownObjectInstance that keeps the name exactly; only dead types give nothing. The objects made are
// then linked by death notices in an order the input chooses and destroyed in another, which must leave
// no dangling pointer (run under AddressSanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/object_factory.h"
#include "framework/object_type_info.h"
#include "framework/var_description.h"
#include "framework/viewable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::unique_ptr<vexor::Viewable>> objects;
  std::size_t start = 0;
  while (start <= input.size() && objects.size() < 64) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view name = input.substr(start, end - start);
    start = end + 1;

    const vexor::ObjectTypeInfo* type = vexor::FindObjectType(name);
    vexor::ObjectInstanceInfo info;
    std::unique_ptr<vexor::Viewable> object = vexor::CreateForRecallByName(name, info);
    if (object == nullptr) {
      if (type == nullptr || !type->IsDeadObjectType()) std::abort();
      continue;
    }
    if (object->GetObjectTypeInfo() == nullptr) std::abort();
    if (auto* unknown = dynamic_cast<vexor::UnknownObjectInstance*>(object.get())) {
      if (unknown->StoredTypeName().str() != name) std::abort();
      if (unknown->CastToClassType("UnknownObjectInstance") != unknown) std::abort();
    } else if (type == nullptr || !object->IsA(type)) {
      std::abort();
    }
    // The name as a moniker: the base answers this object for a local description, null otherwise.
    vexor::VarDescription desc;
    if (desc.Parse(name)) {
      vexor::Viewable* attached = object->Viewable::AttachedObject(desc);
      if (attached != (desc.HasObjectPart() ? nullptr : object.get())) std::abort();
    }
    objects.push_back(std::move(object));
  }
  // Death-notice links chosen by the input bytes, then destruction in an order chosen by them too.
  const std::size_t n = objects.size();
  if (n == 0) return 0;
  for (std::size_t i = 0; i < size; ++i) {
    objects[data[i] % n]->AddDeathPostee(objects[(data[i] / n + i) % n].get());
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t pick = (size > 0 ? data[i % size] : 0) % objects.size();
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return 0;
}
