#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/binary_file.h"

namespace vexor {

// The plot settings an object keeps for its plots, held as an opaque block of bytes: the engine stores and
// recalls them with the object and otherwise leaves them to whoever draws the plots.
class PlotParameters {
 public:
  static constexpr std::uint32_t kMaxBytes = 16U << 20;

  PlotParameters() = default;
  explicit PlotParameters(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

  const std::vector<std::uint8_t>& Data() const { return data_; }
  void SetData(std::vector<std::uint8_t> data) { data_ = std::move(data); }

 private:
  std::vector<std::uint8_t> data_;
};

// Stored as a chunk of revision 1: a presence byte (0 none, 1 present), then for present parameters a
// uint32 byte count and the bytes.
bool StorePlotParameters(BinaryFile& file, const PlotParameters* parameters);
// Replaces `parameters` with what was stored (null for none). On failure `parameters` is unchanged.
bool RecallPlotParameters(BinaryFile& file, std::unique_ptr<PlotParameters>& parameters);

}  // namespace vexor
