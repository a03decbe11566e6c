/*
 * Reads a PE image straight from its bytes to tell its machine type, whether it is whole, where
 * its checksum field lies and what the checksum amounts to. signatureOffset finds the PE signature
 * for every query; headerOffset adds the checks of the optional header, section table and raw data
 * for IsWhole and Machine. Offset 0 stands for failure, which is unambiguous because a signature
 * is accepted only from 0x40 on.
 */
#include "QXMPeImage.h"

namespace peimage {
namespace {
uint32_t read16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// Only the top byte needs the cast: shifted by 24 as an int, a value from 0x80 up would run into
// the sign bit.
uint32_t read32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kChecksumInOptionalHeader = 64;

// The offset of the PE signature after the MS-DOS header, with the file header after it
// within the bytes, or 0.
size_t signatureOffset(const uint8_t* bytes, size_t size) {
  if (!bytes || size < 0x40 || bytes[0] != 'M' || bytes[1] != 'Z') return 0;
  const size_t pe = read32(bytes + 0x3C);
  // pe > size is tested first, so the subtraction cannot wrap. 24 bytes must remain: 0x100 bytes
  // with pe at 0xF0 leave 16 and fail.
  if (pe < 0x40 || pe > size || size - pe < 4 + kFileHeaderSize) return 0;
  if (bytes[pe] != 'P' || bytes[pe + 1] != 'E' || bytes[pe + 2] != 0 || bytes[pe + 3] != 0)
    return 0;
  return pe;
}

// The offset of the PE signature of a whole image, or 0.
size_t headerOffset(const uint8_t* bytes, size_t size) {
  const size_t pe = signatureOffset(bytes, size);
  if (pe == 0) return 0;
  const uint8_t* file = bytes + pe + 4;
  const size_t sections = read16(file + 2);
  const size_t optionalSize = read16(file + 16);
  const size_t optional = pe + 4 + kFileHeaderSize;
  if (optionalSize < 0x60 || size - optional < optionalSize) return 0;
  const uint32_t magic = read16(bytes + optional);
  if (magic != 0x10B && magic != 0x20B) return 0;
  const size_t table = optional + optionalSize;
  // Counts whole 40-byte headers: 100 bytes left hold two, so three sections fail.
  if (sections == 0 || (size - table) / kSectionHeaderSize < sections) return 0;
  const uint32_t headersSize = read32(bytes + optional + 60);
  if (headersSize > size || headersSize < table + sections * kSectionHeaderSize) return 0;
  for (size_t i = 0; i < sections; ++i) {
    const uint8_t* section = bytes + table + i * kSectionHeaderSize;
    // Held in 64 bits, so that the sum of two large 32-bit fields cannot wrap.
    const uint64_t rawSize = read32(section + 16), rawStart = read32(section + 20);
    if (rawSize != 0 && rawStart + rawSize > size) return 0;
  }
  return pe;
}
} // namespace

bool IsWhole(const uint8_t* bytes, size_t size) { return headerOffset(bytes, size) != 0; }

uint32_t Machine(const uint8_t* bytes, size_t size) {
  const size_t pe = headerOffset(bytes, size);
  return pe ? read16(bytes + pe + 4) : 0;
}

uint32_t HeaderMachine(const uint8_t* bytes, size_t size) {
  const size_t pe = signatureOffset(bytes, size);
  return pe ? read16(bytes + pe + 4) : 0;
}

size_t ChecksumOffset(const uint8_t* bytes, size_t size) {
  // The headers alone: a resource update may leave other parts (a COFF symbol table's
  // pointer) as they were.
  const size_t pe = signatureOffset(bytes, size);
  const size_t field = pe ? pe + 4 + kFileHeaderSize + kChecksumInOptionalHeader : 0;
  return field && read16(bytes + pe + 4 + 16) >= kChecksumInOptionalHeader + 4 && size - field >= 4
             ? field
             : 0;
}

uint32_t Checksum(const uint8_t* bytes, size_t size) {
  const size_t field = ChecksumOffset(bytes, size);
  uint64_t sum = 0;
  for (size_t i = 0; i < size; i += 2) {
    if (field && i >= field && i < field + 4) continue;
    // An odd last byte counts as a word with a zero high byte.
    sum += i + 1 < size ? read16(bytes + i) : bytes[i];
    // Adds the carry back in: 0xFFFF + 2 is 0x10001, which folds to 2.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum & 0xFFFF) + static_cast<uint32_t>(size);
}

} // namespace peimage
