// Fuzz target: the packed-file header (stamp, completion mark and CRC, header fields, state record) and
// the chunk reader (nested chunks of any revision, skipped or read field by field) over arbitrary bytes.
//
// Seeds: run with VEXOR_WRITE_SEEDS=<folder> to write the seed files of fuzz/corpus/packed_file/.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/chunk_header.h"
#include "framework/packed_binary_file_header.h"
#include "framework/quick_binary_file.h"
#include "recall_fuzz_support.h"

namespace vexor {
namespace {

class FuzzHeader : public PackedBinaryFileHeader {
 public:
  void GetIDStamp(char* out) const override { std::memcpy(out, "Fuzz-Packed-File", kIDStampBytes); }
  bool StoreStateInfo(BinaryFile& file) override { return file.Write(kind); }
  bool RecallStateInfo(BinaryFile& file) override { return file.Read(kind); }
  std::int32_t kind = 0;
};

// Reads a chunk: a count, that many values or nested chunks (by a selector byte), bounded in depth.
bool ReadChunk(BinaryFile& file, int depth) {
  ChunkHeader chunk;
  if (!chunk.Open(file, 1000)) return false;
  std::uint32_t count = 0;
  if (!file.ReadCount(count, 1, 64)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t selector = 0;
    if (!file.Read(selector)) return false;
    switch (selector % 5) {
      case 0: {
        std::int32_t v = 0;
        if (!file.Read(v)) return false;
        break;
      }
      case 1: {
        Text t;
        if (!file.Read(t)) return false;
        break;
      }
      case 2: {
        std::vector<double> v;
        if (!file.ReadDoubleVector(v, 1024)) return false;
        break;
      }
      case 3:
        if (depth >= 8 || !ReadChunk(file, depth + 1)) return false;
        break;
      default: {
        bool b = false;
        if (!file.ReadBit(b)) return false;
        break;
      }
    }
  }
  return chunk.Close();
}

void WriteSeeds(const std::string& folder) {
  QuickBinaryFile file;
  file.Create();
  FuzzHeader header;
  header.SetDescription(Text("seed"));
  header.kind = 1;
  header.Store(file);
  ChunkHeader outer;
  outer.Create(file, 3);
  file.Write(std::uint32_t{3});
  file.Write(std::uint8_t{0});
  file.Write(std::int32_t{7});
  file.Write(std::uint8_t{1});
  file.Write(Text("text"));
  file.Write(std::uint8_t{3});
  ChunkHeader inner;
  inner.Create(file, 1);
  file.Write(std::uint32_t{1});
  file.Write(std::uint8_t{2});
  file.WriteDoubleVector({1.0, 2.0});
  inner.Close();
  outer.Close();
  PackedBinaryFileHeader::MarkOK(file);
  fuzz::WriteSeed(folder, "complete", file.Bytes());
}

}  // namespace
}  // namespace vexor

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  return vexor::fuzz::StartRecallTarget(&vexor::WriteSeeds, false);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexor;
  // Checked as is (the checksum then rejects almost everything) ...
  {
    QuickBinaryFile file;
    file.OpenBytes(data, size);
    FuzzHeader header;
    if (header.Recall(file, true)) {
      while (file.BytesLeft() > 0 && ReadChunk(file, 0)) {
      }
    } else if (header.LastError().empty()) {
      __builtin_trap();
    }
  }
  // ... and with a valid completion mark added, so that the header and chunk readers see the bytes.
  {
    QuickBinaryFile out;
    out.Create();
    out.WriteBytes(data, size);
    PackedBinaryFileHeader::MarkOK(out);
    QuickBinaryFile file;
    file.OpenBytes(out.Bytes());
    FuzzHeader header;
    if (header.Recall(file, true)) {
      while (file.BytesLeft() > 0 && ReadChunk(file, 0)) {
      }
    }
  }
  return 0;
}
