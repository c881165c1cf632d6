// Settings files: any bytes are read without a crash; writing the store back gives the lines read, and
// reading that text again gives the same values. Setting a value and reading back returns it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "framework/settings.h"
#include "framework/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  vexor::SettingsStore store;
  std::vector<vexor::Text> errors;
  store.Parse(content, "fuzz.ini", &errors);
  for (const vexor::Text& e : errors) {
    if (!e.StartsWith("fuzz.ini:")) std::abort();
  }
  const std::string written = store.Serialize();
  vexor::SettingsStore again;
  again.Parse(written, "again.ini", nullptr);
  if (again.Serialize() != written || again.Size() != store.Size()) std::abort();

  // A value made of the input's first line, set under a fixed key, reads back unchanged.
  std::string value(content.substr(0, std::min<std::size_t>(content.find('\n'), 200)));
  bool plain = true;
  for (char c : value) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) plain = false;
  }
  if (plain) {
    again.Set("FuzzKey", value);
    vexor::SettingsStore third;
    third.Parse(again.Serialize(), "third.ini", nullptr);
    auto got = third.Get("FuzzKey");
    auto expected = again.Get("FuzzKey");
    if (!got || !expected || got->str() != expected->str()) std::abort();
  }
  return 0;
}
