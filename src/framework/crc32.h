#pragma once

#include <cstddef>
#include <cstdint>

namespace vexor {

// CRC-32 as used by zlib, PNG and Ethernet (reflected polynomial 0xEDB88320, initial value and final
// exclusive-or 0xFFFFFFFF). `Crc32Update` continues a running value, so a long buffer can be checked in
// pieces: Crc32Update(Crc32Update(0, a, n), b, m) equals the CRC of a followed by b.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);

inline std::uint32_t Crc32(const void* data, std::size_t size) { return Crc32Update(0, data, size); }

}  // namespace vexor
