// The checks a library file passes before a document is written into it, and the image
// checksum of its optional header: plain reading of the file's bytes (PE format), the same
// on every build.
#pragma once
#include <cstddef>
#include <cstdint>

namespace peimage {

// True when the bytes are one whole PE image: the MS-DOS header and its pointer, the PE
// signature, the file header, an optional header of a 32-bit or 64-bit image, the section
// table, the headers and every section's raw data all within the bytes (a COFF symbol
// table is not looked at: the system's resource writer leaves its pointer stale).
bool IsWhole(const uint8_t* bytes, size_t size);
// The machine type of the file header of a whole image (0x14C x86, 0x8664 x64), or 0.
uint32_t Machine(const uint8_t* bytes, size_t size);
// The machine type read from the first bytes of a file (its MS-DOS header and PE file
// header, the rest of the image unchecked), or 0 when they are not those of a PE image.
uint32_t HeaderMachine(const uint8_t* bytes, size_t size);
// The file offset of the optional header's checksum field, read from the headers only
// (0 when there is none).
size_t ChecksumOffset(const uint8_t* bytes, size_t size);
// The checksum the system's tools write there: the sum of the file's 16-bit words (the
// checksum field itself taken as zero) folded into 16 bits, plus the file's length.
uint32_t Checksum(const uint8_t* bytes, size_t size);

} // namespace peimage
