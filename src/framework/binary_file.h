#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/text.h"

namespace vexor {

class ObjectIdTable;

// A binary file of the engine's own format: little-endian integers in two's complement, IEEE-754 doubles,
// a stored bit as one byte (0 or 1), texts as a uint32 byte count followed by UTF-8 bytes. The whole file is
// held in memory: `Create` starts an empty file, `Open` reads the file from disk, and `Close` writes a
// created (or updated) file back. Every operation returns success; the first failure is remembered with a
// message (`ErrorText`) and makes every later read and write fail too, so that a reader that forgets one
// check cannot go on reading garbage.
//
// Every count and length that a reader takes from the file is checked against the bytes left before
// anything is allocated (`ReadCount`, the vector and text reads). Inside an open chunk (`ChunkHeader`) the
// bytes left end at the chunk's end.
class BinaryFile {
 public:
  static constexpr std::uint32_t kMaxTextBytes = 64U << 20;   // longest text a reader accepts
  static constexpr std::uint32_t kMaxCount = 1U << 28;        // largest count a reader accepts
  static constexpr std::uint64_t kMaxFileBytes = 1ULL << 34;  // largest file written or read (16 GiB)
  static constexpr std::size_t kMaxChunkDepth = 256;          // deepest nesting of open chunks

  BinaryFile() = default;
  explicit BinaryFile(std::string path) : path_(std::move(path)) {}
  virtual ~BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  // Starts an empty file for writing; nothing reaches the disk before `Close`.
  virtual bool Create();
  // Reads the file at `Path()`. With `for_update` the file may be written and `Close` writes it back.
  virtual bool Open(bool for_update = false);
  // Ends the file: a created or updated file with a path is written to disk. False when that fails.
  virtual bool Close();

  // Reading from and writing to memory only (no path involved).
  bool OpenBytes(std::vector<std::uint8_t> bytes);
  bool OpenBytes(const void* data, std::size_t size);
  const std::vector<std::uint8_t>& Bytes() const { return data_; }
  std::vector<std::uint8_t> TakeBytes();

  bool IsOpen() const { return mode_ != Mode::kClosed; }
  bool IsWritable() const { return mode_ == Mode::kWrite || mode_ == Mode::kUpdate; }

  // Position. `Size` is the whole file; `BytesLeft` is what a reader may still read (up to the end of the
  // innermost open chunk, or of the readable content).
  std::uint64_t Tell() const { return pos_; }
  std::uint64_t Size() const { return data_.size(); }
  std::uint64_t BytesLeft() const;
  bool Seek(std::uint64_t position);
  bool SeekToEnd() { return Seek(data_.size()); }

  // Where readable content ends (the file's trailer lies beyond it). Defaults to the file's size.
  void SetContentEnd(std::uint64_t end);
  std::uint64_t ContentEnd() const;

  // Typed writes.
  bool WriteBit(bool value);
  bool Write(std::int8_t value) { return WriteRaw(&value, 1); }
  bool Write(std::uint8_t value) { return WriteRaw(&value, 1); }
  bool Write(std::int16_t value) { return WriteLittle(value); }
  bool Write(std::uint16_t value) { return WriteLittle(value); }
  bool Write(std::int32_t value) { return WriteLittle(value); }
  bool Write(std::uint32_t value) { return WriteLittle(value); }
  bool Write(std::int64_t value) { return WriteLittle(value); }
  bool Write(std::uint64_t value) { return WriteLittle(value); }
  bool Write(double value);
  bool Write(const Text& value) { return WriteText(value.str()); }
  bool Write(bool value) = delete;  // a stored flag is WriteBit or an explicit byte
  bool WriteText(std::string_view value);
  bool WriteBytes(const void* data, std::size_t size) { return WriteRaw(data, size); }
  // Arrays of known length (the count is stored separately by the caller).
  bool WriteDoubleArray(const double* values, std::size_t count);
  bool WriteInt32Array(const std::int32_t* values, std::size_t count);
  // Arrays with their own uint32 count in front.
  bool WriteDoubleVector(const std::vector<double>& values);
  bool WriteInt32Vector(const std::vector<std::int32_t>& values);
  // A four-byte size or offset; with `Seek` it fills a placeholder written earlier.
  bool WriteFourByteSize(std::uint32_t size) { return WriteLittle(size); }

  // Typed reads. On failure the target keeps its value.
  bool ReadBit(bool& value);
  bool Read(std::int8_t& value) { return ReadRaw(&value, 1); }
  bool Read(std::uint8_t& value) { return ReadRaw(&value, 1); }
  bool Read(std::int16_t& value) { return ReadLittle(value); }
  bool Read(std::uint16_t& value) { return ReadLittle(value); }
  bool Read(std::int32_t& value) { return ReadLittle(value); }
  bool Read(std::uint32_t& value) { return ReadLittle(value); }
  bool Read(std::int64_t& value) { return ReadLittle(value); }
  bool Read(std::uint64_t& value) { return ReadLittle(value); }
  bool Read(double& value);
  bool Read(Text& value);
  bool Read(bool& value) = delete;
  bool ReadText(std::string& value);
  bool ReadBytes(void* data, std::size_t size) { return ReadRaw(data, size); }
  bool ReadDoubleArray(double* values, std::size_t count);
  bool ReadInt32Array(std::int32_t* values, std::size_t count);
  bool ReadDoubleVector(std::vector<double>& values, std::uint32_t limit = kMaxCount);
  bool ReadInt32Vector(std::vector<std::int32_t>& values, std::uint32_t limit = kMaxCount);
  bool ReadFourByteSize(std::uint32_t& size) { return ReadLittle(size); }

  // Reads a count of items that each take at least `min_item_bytes` bytes further on, and refuses it when it
  // exceeds `limit` or cannot fit in the bytes left. The signed form also refuses a negative count.
  bool ReadCount(std::uint32_t& count, std::size_t min_item_bytes, std::uint32_t limit = kMaxCount);
  bool ReadCount(std::int32_t& count, std::size_t min_item_bytes, std::uint32_t limit = kMaxCount);
  // The same check for a count obtained otherwise.
  bool CheckCount(std::uint64_t count, std::size_t min_item_bytes, std::uint64_t limit,
                  std::string_view what);

  // Failure state. The first message is kept; `Fail` records one from a caller (always returns false).
  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return error_; }
  bool Fail(std::string message);
  void ClearError();

  // Marks a caller sets on the file. Values-only: the file refreshes existing objects in place (pointers
  // and status are neither written nor read). Snapshot: a dynamic snapshot read back into existing
  // objects. Reuse storage: recall must not reallocate arrays. Skip: values are read but not kept.
  // Uncounted: this store does not count as a save of the document.
  bool IsValuesOnly() const { return values_only_; }
  void SetValuesOnly(bool on) { values_only_ = on; }
  bool IsSnapshotMode() const { return snapshot_mode_; }
  void SetSnapshotMode(bool on) { snapshot_mode_ = on; }
  bool ReuseExistingStorage() const { return reuse_storage_; }
  void SetReuseExistingStorage(bool on) { reuse_storage_ = on; }
  bool SkipFlag() const { return skip_flag_; }
  void SetSkipFlag(bool on) { skip_flag_ = on; }
  bool IsUncountedStore() const { return uncounted_store_; }
  void SetUncountedStore(bool on) { uncounted_store_ = on; }
  // An opaque state a writer may note beside a placeholder and put back when it fills the placeholder.
  std::int32_t GetWriteState() const { return write_state_; }
  void SetWriteState(std::int32_t state) { write_state_ = state; }

  // Open chunks, innermost last (maintained by ChunkHeader).
  struct ChunkFrame {
    std::uint64_t header_position = 0;
    std::uint64_t payload_start = 0;
    std::uint64_t payload_end = 0;  // reading only
    std::int32_t revision = 0;
    std::uint16_t branch_id = 0;
    bool writing = false;
  };
  const std::vector<ChunkFrame>& OpenChunks() const { return chunks_; }
  // Revision of the innermost open chunk, or -1 when none is open.
  std::int32_t CurrentChunkRevision() const { return chunks_.empty() ? -1 : chunks_.back().revision; }

  // The ids of the objects of the object store or recall running on this file (set by ObjectManager).
  ObjectIdTable* GetObjectIdTable() const { return object_ids_; }
  void SetObjectIdTable(ObjectIdTable* table) { object_ids_ = table; }

 protected:
  enum class Mode { kClosed, kRead, kWrite, kUpdate };
  Mode mode() const { return mode_; }
  bool WriteToDisk();
  bool ReadFromDisk();

 private:
  friend class ChunkHeader;

  bool WriteRaw(const void* data, std::size_t size);
  bool ReadRaw(void* data, std::size_t size);
  bool PatchRaw(std::uint64_t position, const void* data, std::size_t size);
  std::uint64_t ReadEnd() const;
  template <typename T>
  bool WriteLittle(T value);
  template <typename T>
  bool ReadLittle(T& value);
  void Reset(Mode mode);

  std::string path_;
  std::vector<std::uint8_t> data_;
  std::uint64_t pos_ = 0;
  std::uint64_t content_end_ = UINT64_MAX;
  Mode mode_ = Mode::kClosed;
  bool failed_ = false;
  std::string error_;
  std::vector<ChunkFrame> chunks_;
  bool values_only_ = false;
  bool snapshot_mode_ = false;
  bool reuse_storage_ = false;
  bool skip_flag_ = false;
  bool uncounted_store_ = false;
  std::int32_t write_state_ = 0;
  ObjectIdTable* object_ids_ = nullptr;
};

template <typename T>
bool BinaryFile::WriteLittle(T value) {
  unsigned char bytes[sizeof(T)];
  using U = std::make_unsigned_t<T>;
  auto u = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[i] = static_cast<unsigned char>(u & 0xFFU);
    if constexpr (sizeof(T) > 1) u = static_cast<U>(u >> 8);
  }
  return WriteRaw(bytes, sizeof(T));
}

template <typename T>
bool BinaryFile::ReadLittle(T& value) {
  unsigned char bytes[sizeof(T)];
  if (!ReadRaw(bytes, sizeof(T))) return false;
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) {
    if constexpr (sizeof(T) > 1) u = static_cast<U>(u << 8);
    u = static_cast<U>(u | bytes[i]);
  }
  value = static_cast<T>(u);
  return true;
}

}  // namespace vexor
