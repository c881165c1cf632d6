#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexor {

// One library parameter file of the cubic family ("pr.idx", "pr.dat" and their user variants), held in
// memory and read by byte position. Every read is bounds-checked: a read past the end fails and leaves the
// output untouched. Index file: one int32 per library id (id k at byte 4k for 0 <= k <= 999 and at
// 4(k - 2000) for 3000 <= k <= 9999) holding the byte position of the id's entry in the data file, or
// -32767. Data entry: int32 id; for the Twu type codes (29 to 31) five float32 (Twu Tc in degrees C, Twu Pc
// in kPa, L, M, N); then float32 pairs {partner id, k}, ended by a partner of -32747.0.
class ParameterFile {
 public:
  static constexpr std::size_t kMaxFileSize = 64u << 20;

  ParameterFile() = default;
  // Reads the whole file. False with a message in `error` when it cannot be opened or is too large.
  bool Load(const std::string& path, std::string* error);
  void Assign(std::string_view bytes);
  const std::string& Path() const { return path_; }
  std::size_t Size() const { return bytes_.size(); }

  bool ReadInt32(std::size_t offset, std::int32_t* value) const;
  bool ReadFloat(std::size_t offset, float* value) const;

 private:
  std::string path_;
  std::vector<unsigned char> bytes_;
};

// The byte position of the index slot of a library id, or -1 when the id has no slot.
long IndexSlotOffset(int id);

// The four files of a package: library index and data, user index and data. A missing file is null.
struct LibraryFileSet {
  const ParameterFile* index = nullptr;
  const ParameterFile* data = nullptr;
  const ParameterFile* user_index = nullptr;
  const ParameterFile* user_data = nullptr;
};

// One entry of a data file as read by ReadParameterEntry.
struct ParameterEntry {
  bool has_twu = false;
  float twu[5] = {};
  std::vector<std::pair<float, float>> pairs;  // {partner id, k}
};

inline constexpr float kPairListEnd = -32747.0f;
inline constexpr std::size_t kMaxPairsPerEntry = 1u << 20;

// Reads the entry of library id `id` through an index and a data file. Returns 1 when an entry was read,
// 0 when the id has no slot or the slot holds -32767 (no data), -1 on a bad file, with the reason in
// `error` (slot past the end, entry past the end, stored id differs, list not ended).
int ReadParameterEntry(const ParameterFile& index, const ParameterFile& data, int id, bool twu,
                       ParameterEntry* entry, std::string* error);

}  // namespace vexor
