// Default-name formats come from the user's settings: any format text with any first number gives a
// name that is free, and the search ends, even when the format ignores or repeats the number and the
// first names it gives are taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "flowsheet/default_names.h"
#include "framework/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int first_number = static_cast<std::int8_t>(data[0]) * 1000;
  const int taken_count = data[1] % 64;
  const std::string format(reinterpret_cast<const char*>(data + 2), size - 2);

  // The first names the format gives (and their fixed-name forms) are taken.
  std::set<std::string> taken;
  for (int i = 0; i < taken_count; ++i) {
    taken.insert(vexor::FirstFreeName(format, first_number, [&](const vexor::Text& name) {
                   return taken.count(name.str()) != 0;
                 }).str());
  }
  const vexor::Text name =
      vexor::FirstFreeName(format, first_number, [&](const vexor::Text& n) { return taken.count(n.str()) != 0; });
  if (taken.count(name.str()) != 0) std::abort();
  return 0;
}
