// The framework's own compression engine (flags 1: the default for compression streams).
// Encoded data: the four bytes 46 4C 5A 01, then chunks of at most 65536 plain bytes, each
// one kind byte and little-endian 32-bit sizes:
//   00                                   end of the data
//   01 <plain size> <plain bytes>        stored as it is
//   02 <plain size> <packed size> <packed bytes>  packed, packed size below plain size
// Packed bytes are groups of one flag byte (lowest bit first) and eight items: a 0 bit is
// one literal byte, a 1 bit a match of two bytes b0 b1 copying length = (b1 & 15) + 3 bytes
// from distance = ((b1 >> 4) << 8 | b0) + 1 back (1 to 4096, within the chunk). Quality 0
// stores every chunk; higher qualities search longer for matches.
#pragma once
#include "FCompressionEngine.h"
#include <vector>

class FLzCompressionEngine : public FCompressionEngine {
public:
  FLzCompressionEngine() = default;
  ~FLzCompressionEngine() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  FCompressionEncoder* newEncoder() override;
  FCompressionDecoder* newDecoder() override;
  void getClassId(FUID& id) const override { id = classId(); }
  uint32 getFlags() const override { return kDefaultEngine; }

  static FUID classId();
  static CmObject* create();

  static constexpr int32 kChunkSize = 65536;
  static constexpr int32 kWindow = 4096;
  static constexpr int32 kMinMatch = 3;
  static constexpr int32 kMaxMatch = 18;
  static constexpr uint8 kEnd = 0;
  static constexpr uint8 kStored = 1;
  static constexpr uint8 kPacked = 2;

  // Packs plain into out (cleared first); maxChain bounds the candidates tried per byte.
  static void pack(const uint8* plain, int32 size, int32 maxChain, std::vector<uint8>& out);
  // Unpacks exactly plainSize bytes from packed into out; false for damaged data.
  static bool unpack(const uint8* packed, int32 packedSize, uint8* out, int32 plainSize);
};
