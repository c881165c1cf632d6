#include "thermo/eos/pr_parameter_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace vexor {

bool ParameterFile::Load(const std::string& path, std::string* error) {
  path_ = path;
  bytes_.clear();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    if (error) *error = "cannot open \"" + path + "\"";
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > kMaxFileSize) {
    if (error)
      *error = "\"" + path + "\" is larger than the limit of " + std::to_string(kMaxFileSize) + " bytes";
    return false;
  }
  bytes_.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes_.data()), size)) {
    bytes_.clear();
    if (error) *error = "cannot read \"" + path + "\"";
    return false;
  }
  return true;
}

void ParameterFile::Assign(std::string_view bytes) { bytes_.assign(bytes.begin(), bytes.end()); }

bool ParameterFile::ReadInt32(std::size_t offset, std::int32_t* value) const {
  if (offset > bytes_.size() || bytes_.size() - offset < 4) return false;
  const unsigned char* b = bytes_.data() + offset;
  const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  std::int32_t v;
  std::memcpy(&v, &u, 4);
  *value = v;
  return true;
}

bool ParameterFile::ReadFloat(std::size_t offset, float* value) const {
  std::int32_t bits;
  if (!ReadInt32(offset, &bits)) return false;
  std::memcpy(value, &bits, 4);
  return true;
}

long IndexSlotOffset(int id) {
  if (id >= 0 && id <= 999) return 4L * id;
  if (id >= 3000 && id <= 9999) return 4L * (id - 2000);
  return -1;
}

namespace {

int ReadEntry(const ParameterFile& index, const ParameterFile& data, int id, bool twu, ParameterEntry* entry,
              std::string* error) {
  entry->has_twu = false;
  entry->pairs.clear();
  const long slot = IndexSlotOffset(id);
  if (slot < 0 || index.Size() == 0) return 0;  // an empty index file holds no entries
  std::int32_t position = 0;
  if (!index.ReadInt32(static_cast<std::size_t>(slot), &position)) {
    if (error)
      *error = "index file \"" + index.Path() + "\" ends before the slot of id " + std::to_string(id);
    return -1;
  }
  if (position == -32767) return 0;
  if (position < 0) {
    if (error)
      *error = "index slot of id " + std::to_string(id) + " holds the negative position " +
               std::to_string(position);
    return -1;
  }
  std::size_t at = static_cast<std::size_t>(position);
  std::int32_t stored_id = 0;
  if (!data.ReadInt32(at, &stored_id)) {
    if (error)
      *error = "data position " + std::to_string(position) + " of id " + std::to_string(id) +
               " lies beyond the end of \"" + data.Path() + "\"";
    return -1;
  }
  if (stored_id != id) {
    if (error)
      *error = "data entry at " + std::to_string(position) + " holds id " + std::to_string(stored_id) +
               ", expected " + std::to_string(id);
    return -1;
  }
  at += 4;
  if (twu) {
    for (float& v : entry->twu) {
      if (!data.ReadFloat(at, &v)) {
        if (error) *error = "Twu data of id " + std::to_string(id) + " runs past the end of the data file";
        return -1;
      }
      at += 4;
    }
    entry->has_twu = true;
  }
  for (;;) {
    float partner = 0;
    if (!data.ReadFloat(at, &partner)) {
      if (error)
        *error = "pair list of id " + std::to_string(id) +
                 " is not ended by -32747 before the end of the data file";
      return -1;
    }
    at += 4;
    if (partner == kPairListEnd) break;
    if (!(partner > -2.0e9f && partner < 2.0e9f)) {
      if (error)
        *error =
            "pair list of id " + std::to_string(id) + " holds a partner id that is not a number in range";
      return -1;
    }
    float k = 0;
    if (!data.ReadFloat(at, &k)) {
      if (error) *error = "pair list of id " + std::to_string(id) + " ends inside a pair";
      return -1;
    }
    at += 4;
    if (entry->pairs.size() >= kMaxPairsPerEntry) {
      if (error)
        *error = "pair list of id " + std::to_string(id) + " exceeds " + std::to_string(kMaxPairsPerEntry) +
                 " pairs";
      return -1;
    }
    entry->pairs.emplace_back(partner, k);
  }
  return 1;
}

}  // namespace

int ReadParameterEntry(const ParameterFile& index, const ParameterFile& data, int id, bool twu,
                       ParameterEntry* entry, std::string* error) {
  const int result = ReadEntry(index, data, id, twu, entry, error);
  if (result < 0) {  // a refused entry gives nothing
    entry->has_twu = false;
    entry->pairs.clear();
  }
  return result;
}

}  // namespace vexor
