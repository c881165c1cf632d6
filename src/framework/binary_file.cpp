#include "framework/binary_file.h"

#include <fmt/format.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace vexor {

namespace {

std::string SystemError() { return std::strerror(errno); }

}  // namespace

void BinaryFile::Reset(Mode mode) {
  data_.clear();
  pos_ = 0;
  content_end_ = UINT64_MAX;
  mode_ = mode;
  failed_ = false;
  error_.clear();
  chunks_.clear();
}

bool BinaryFile::Create() {
  Reset(Mode::kWrite);
  return true;
}

bool BinaryFile::Open(bool for_update) {
  Reset(Mode::kClosed);
  if (!ReadFromDisk()) return false;
  mode_ = for_update ? Mode::kUpdate : Mode::kRead;
  return true;
}

bool BinaryFile::ReadFromDisk() {
  if (path_.empty()) return Fail("cannot open a binary file without a name");
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  if (f == nullptr) return Fail(fmt::format("cannot open \"{}\": {}", path_, SystemError()));
  bool ok = true;
  std::vector<std::uint8_t> bytes;
  unsigned char buffer[1 << 16];
  for (;;) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    if (n > 0) {
      if (bytes.size() + n > kMaxFileBytes) {
        ok = Fail(fmt::format("\"{}\" is larger than {} bytes", path_, kMaxFileBytes));
        break;
      }
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    if (n < sizeof buffer) {
      if (std::ferror(f) != 0) ok = Fail(fmt::format("cannot read \"{}\": {}", path_, SystemError()));
      break;
    }
  }
  std::fclose(f);
  if (!ok) return false;
  data_ = std::move(bytes);
  pos_ = 0;
  return true;
}

bool BinaryFile::WriteToDisk() {
  if (path_.empty()) return true;  // an in-memory file
  std::FILE* f = std::fopen(path_.c_str(), "wb");
  if (f == nullptr) return Fail(fmt::format("cannot create \"{}\": {}", path_, SystemError()));
  bool ok = data_.empty() || std::fwrite(data_.data(), 1, data_.size(), f) == data_.size();
  if (std::fflush(f) != 0) ok = false;
  std::string reason = ok ? std::string() : SystemError();
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    reason = SystemError();
  }
  if (!ok) return Fail(fmt::format("cannot write \"{}\": {}", path_, reason));
  return true;
}

bool BinaryFile::Close() {
  bool ok = !failed_;
  if (mode_ == Mode::kWrite || mode_ == Mode::kUpdate) {
    if (!failed_ && !chunks_.empty()) ok = Fail("file closed while a chunk is still open");
    // A failed store must not reach the disk as if it were complete.
    if (ok) ok = WriteToDisk();
  }
  mode_ = Mode::kClosed;
  chunks_.clear();
  return ok;
}

bool BinaryFile::OpenBytes(std::vector<std::uint8_t> bytes) {
  Reset(Mode::kRead);
  if (bytes.size() > kMaxFileBytes) return Fail("the data is larger than a binary file may be");
  data_ = std::move(bytes);
  return true;
}

bool BinaryFile::OpenBytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  return OpenBytes(std::vector<std::uint8_t>(p, p + size));
}

std::vector<std::uint8_t> BinaryFile::TakeBytes() {
  std::vector<std::uint8_t> out = std::move(data_);
  data_.clear();
  pos_ = 0;
  return out;
}

void BinaryFile::SetContentEnd(std::uint64_t end) { content_end_ = end; }

std::uint64_t BinaryFile::ContentEnd() const {
  return content_end_ < data_.size() ? content_end_ : data_.size();
}

std::uint64_t BinaryFile::ReadEnd() const {
  std::uint64_t end = ContentEnd();
  if (!chunks_.empty() && !chunks_.back().writing && chunks_.back().payload_end < end) {
    end = chunks_.back().payload_end;
  }
  return end;
}

std::uint64_t BinaryFile::BytesLeft() const {
  std::uint64_t end = ReadEnd();
  return pos_ < end ? end - pos_ : 0;
}

bool BinaryFile::Seek(std::uint64_t position) {
  if (failed_) return false;
  if (mode_ == Mode::kClosed) return Fail("seek in a file that is not open");
  if (position > data_.size()) {
    return Fail(
        fmt::format("seek to offset {} beyond the end of the file ({} bytes)", position, data_.size()));
  }
  pos_ = position;
  return true;
}

bool BinaryFile::Fail(std::string message) {
  if (!failed_) {
    failed_ = true;
    error_ = std::move(message);
  }
  return false;
}

void BinaryFile::ClearError() {
  failed_ = false;
  error_.clear();
}

bool BinaryFile::WriteRaw(const void* data, std::size_t size) {
  if (failed_) return false;
  if (mode_ != Mode::kWrite && mode_ != Mode::kUpdate)
    return Fail("write to a file that is not open for writing");
  if (pos_ + size > kMaxFileBytes) return Fail("the file would grow beyond the largest size allowed");
  if (size == 0) return true;
  if (pos_ == data_.size()) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    data_.insert(data_.end(), p, p + size);
  } else {
    if (pos_ + size > data_.size()) data_.resize(pos_ + size);
    std::memcpy(data_.data() + pos_, data, size);
  }
  pos_ += size;
  return true;
}

bool BinaryFile::PatchRaw(std::uint64_t position, const void* data, std::size_t size) {
  if (failed_) return false;
  if (position + size > data_.size()) return Fail("patch beyond the end of the file");
  std::memcpy(data_.data() + position, data, size);
  return true;
}

bool BinaryFile::ReadRaw(void* data, std::size_t size) {
  if (failed_) return false;
  if (mode_ == Mode::kClosed) return Fail("read from a file that is not open");
  if (size > BytesLeft()) {
    if (!chunks_.empty() && !chunks_.back().writing && chunks_.back().payload_end <= ContentEnd()) {
      return Fail(fmt::format("read of {} bytes at offset {} runs past the end of its chunk (offset {})",
                              size, pos_, chunks_.back().payload_end));
    }
    return Fail(
        fmt::format("the file ends early: {} bytes wanted at offset {}, {} left", size, pos_, BytesLeft()));
  }
  if (size > 0) std::memcpy(data, data_.data() + pos_, size);
  pos_ += size;
  return true;
}

bool BinaryFile::WriteBit(bool value) {
  std::uint8_t b = value ? 1 : 0;
  return WriteRaw(&b, 1);
}

bool BinaryFile::ReadBit(bool& value) {
  std::uint8_t b = 0;
  if (!ReadRaw(&b, 1)) return false;
  if (b > 1) return Fail(fmt::format("a stored bit at offset {} holds {}, not 0 or 1", pos_ - 1, b));
  value = b != 0;
  return true;
}

bool BinaryFile::Write(double value) { return WriteLittle(std::bit_cast<std::uint64_t>(value)); }

bool BinaryFile::Read(double& value) {
  std::uint64_t bits = 0;
  if (!ReadLittle(bits)) return false;
  value = std::bit_cast<double>(bits);
  return true;
}

bool BinaryFile::WriteText(std::string_view value) {
  if (value.size() > kMaxTextBytes) {
    return Fail(
        fmt::format("a text of {} bytes is longer than a file may hold ({})", value.size(), kMaxTextBytes));
  }
  return WriteLittle(static_cast<std::uint32_t>(value.size())) && WriteRaw(value.data(), value.size());
}

bool BinaryFile::ReadText(std::string& value) {
  std::uint32_t length = 0;
  std::uint64_t at = pos_;
  if (!ReadLittle(length)) return false;
  if (length > kMaxTextBytes) {
    return Fail(fmt::format("a text at offset {} claims {} bytes, more than the {} allowed", at, length,
                            kMaxTextBytes));
  }
  if (length > BytesLeft()) {
    return Fail(
        fmt::format("a text at offset {} claims {} bytes but only {} are left", at, length, BytesLeft()));
  }
  value.assign(reinterpret_cast<const char*>(data_.data() + pos_), length);
  pos_ += length;
  return true;
}

bool BinaryFile::Read(Text& value) {
  std::string s;
  if (!ReadText(s)) return false;
  value = Text(std::move(s));
  return true;
}

bool BinaryFile::WriteDoubleArray(const double* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!Write(values[i])) return false;
  }
  return true;
}

bool BinaryFile::WriteInt32Array(const std::int32_t* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!WriteLittle(values[i])) return false;
  }
  return true;
}

bool BinaryFile::ReadDoubleArray(double* values, std::size_t count) {
  if (!CheckCount(count, 8, kMaxCount, "doubles")) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!Read(values[i])) return false;
  }
  return true;
}

bool BinaryFile::ReadInt32Array(std::int32_t* values, std::size_t count) {
  if (!CheckCount(count, 4, kMaxCount, "integers")) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ReadLittle(values[i])) return false;
  }
  return true;
}

bool BinaryFile::WriteDoubleVector(const std::vector<double>& values) {
  if (values.size() > kMaxCount) return Fail("an array is longer than a file may hold");
  return WriteLittle(static_cast<std::uint32_t>(values.size())) &&
         WriteDoubleArray(values.data(), values.size());
}

bool BinaryFile::WriteInt32Vector(const std::vector<std::int32_t>& values) {
  if (values.size() > kMaxCount) return Fail("an array is longer than a file may hold");
  return WriteLittle(static_cast<std::uint32_t>(values.size())) &&
         WriteInt32Array(values.data(), values.size());
}

bool BinaryFile::ReadDoubleVector(std::vector<double>& values, std::uint32_t limit) {
  std::uint32_t n = 0;
  if (!ReadCount(n, 8, limit)) return false;
  std::vector<double> v(n);
  if (!ReadDoubleArray(v.data(), n)) return false;
  values = std::move(v);
  return true;
}

bool BinaryFile::ReadInt32Vector(std::vector<std::int32_t>& values, std::uint32_t limit) {
  std::uint32_t n = 0;
  if (!ReadCount(n, 4, limit)) return false;
  std::vector<std::int32_t> v(n);
  if (!ReadInt32Array(v.data(), n)) return false;
  values = std::move(v);
  return true;
}

bool BinaryFile::CheckCount(std::uint64_t count, std::size_t min_item_bytes, std::uint64_t limit,
                            std::string_view what) {
  if (failed_) return false;
  if (count > limit) {
    return Fail(
        fmt::format("a count of {} {} at offset {} exceeds the limit of {}", count, what, pos_, limit));
  }
  if (min_item_bytes > 0 && count > BytesLeft() / min_item_bytes) {
    return Fail(fmt::format("a count of {} {} at offset {} needs at least {} bytes but only {} are left",
                            count, what, pos_, count * min_item_bytes, BytesLeft()));
  }
  return true;
}

bool BinaryFile::ReadCount(std::uint32_t& count, std::size_t min_item_bytes, std::uint32_t limit) {
  std::uint32_t n = 0;
  if (!ReadLittle(n)) return false;
  if (!CheckCount(n, min_item_bytes, limit, "items")) return false;
  count = n;
  return true;
}

bool BinaryFile::ReadCount(std::int32_t& count, std::size_t min_item_bytes, std::uint32_t limit) {
  std::int32_t n = 0;
  if (!ReadLittle(n)) return false;
  if (n < 0) return Fail(fmt::format("a negative count ({}) at offset {}", n, pos_ - 4));
  if (!CheckCount(static_cast<std::uint64_t>(n), min_item_bytes, limit, "items")) return false;
  count = n;
  return true;
}

}  // namespace vexor
