#include "framework/plot_parameters.h"

#include <fmt/format.h>

#include "framework/chunk_header.h"

namespace vexor {

namespace {
constexpr int kPlotParametersRevision = 1;
}

bool StorePlotParameters(BinaryFile& file, const PlotParameters* parameters) {
  ChunkHeader chunk;
  if (!chunk.Create(file, kPlotParametersRevision)) return false;
  if (parameters == nullptr) return file.Write(std::uint8_t{0}) && chunk.Close();
  const std::vector<std::uint8_t>& data = parameters->Data();
  if (data.size() > PlotParameters::kMaxBytes)
    return file.Fail("plot parameters are larger than a file may hold");
  return file.Write(std::uint8_t{1}) && file.Write(static_cast<std::uint32_t>(data.size())) &&
         file.WriteBytes(data.data(), data.size()) && chunk.Close();
}

bool RecallPlotParameters(BinaryFile& file, std::unique_ptr<PlotParameters>& parameters) {
  ChunkHeader chunk;
  std::uint8_t present = 0;
  if (!chunk.Open(file, kPlotParametersRevision) || !file.Read(present)) return false;
  if (present > 1) return file.Fail(fmt::format("plot parameters carry the presence byte {}", present));
  std::unique_ptr<PlotParameters> read;
  if (present == 1) {
    std::uint32_t size = 0;
    if (!file.ReadCount(size, 1, PlotParameters::kMaxBytes)) return false;
    std::vector<std::uint8_t> data(size);
    if (!file.ReadBytes(data.data(), size)) return false;
    read = std::make_unique<PlotParameters>(std::move(data));
  }
  if (!chunk.Close()) return false;
  parameters = std::move(read);
  return true;
}

}  // namespace vexor
