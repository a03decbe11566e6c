/*
 * Compresses byte streams by replacing repeated runs with references to earlier bytes of the same
 * chunk. The encoder gathers input into chunks, passes each to pack and writes it packed or
 * stored; the decoder checks the magic, then restores one chunk at a time and serves reads from
 * it. Chunks share no history, so each is unpacked on its own. An encoder must be opened, written
 * and then closed, because close writes the last partial chunk and the end marker. A static object
 * registers the engine at start-up.
 */
#include "FLzCompressionEngine.h"
#include "FClass.h"
#include "FStream.h"
#include <cstring>
#include <new>

CM_DEFINE_CLASS(FLzCompressionEngine, FCompressionEngine, FLzCompressionEngine::create, 0)

namespace {
const uint8 kMagic[4] = {0x46, 0x4C, 0x5A, 0x01};

// Writes the lowest byte first on every machine, as getU32 expects: 300 becomes 2C 01 00 00.
void putU32(std::vector<uint8>& out, uint32 v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8>(v >> (8 * i)));
}

uint32 getU32(const uint8* p) {
  return static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8 |
         static_cast<uint32>(p[2]) << 16 | static_cast<uint32>(p[3]) << 24;
}

bool writeAll(FStream* target, const void* bytes, int64 n) {
  return n == 0 || target->write(bytes, n) == n;
}

// A short read counts as failure, so callers never work on a partly filled buffer.
bool readAll(FStream* source, void* bytes, int64 n) {
  return n == 0 || source->read(bytes, n) == n;
}

class LzEncoder : public FCompressionEncoder {
public:
  bool open(FStream* target, float quality) override {
    if (!target) return false;
    target_ = target;
    // Quality sets how many earlier positions pack tries for each match: 0 or less turns packing
    // off, 0.5 gives 1 + 31 = 32, and 1 or more gives 64.
    maxChain_ =
        quality <= 0.0f ? 0 : 1 + static_cast<int32>((quality > 1.0f ? 1.0f : quality) * 63.0f);
    pending_.reserve(FLzCompressionEngine::kChunkSize);
    ok_ = writeAll(target_, kMagic, 4);
    return ok_;
  }
  bool write(const void* bytes, int32 count) override {
    if (!target_ || !ok_ || count < 0) return false;
    const uint8* in = static_cast<const uint8*>(bytes);
    while (count > 0) {
      // A full chunk is emitted at once, so room is at least 1 here and each round makes progress.
      const int32 room = FLzCompressionEngine::kChunkSize - static_cast<int32>(pending_.size());
      const int32 n = count < room ? count : room;
      pending_.insert(pending_.end(), in, in + n);
      in += n;
      count -= n;
      if (static_cast<int32>(pending_.size()) == FLzCompressionEngine::kChunkSize && !emitChunk())
        return false;
    }
    return true;
  }
  void close() override {
    if (!target_) return;
    if (ok_ && !pending_.empty()) emitChunk();
    // After a failed write no end marker follows, so a broken stream is not finished off as if it
    // were complete.
    if (ok_) {
      const uint8 end = FLzCompressionEngine::kEnd;
      ok_ = writeAll(target_, &end, 1);
    }
    target_ = nullptr;
  }

private:
  bool emitChunk() {
    const int32 size = static_cast<int32>(pending_.size());
    if (maxChain_ > 0) FLzCompressionEngine::pack(pending_.data(), size, maxChain_, packed_);
    header_.clear();
    // Packing must save at least one byte, because the decoder rejects a packed size that is not
    // below the plain size. The test of maxChain_ is needed as well: with packing off, packed_ is
    // empty and would look smaller.
    if (maxChain_ > 0 && static_cast<int32>(packed_.size()) < size) {
      header_.push_back(FLzCompressionEngine::kPacked);
      putU32(header_, static_cast<uint32>(size));
      putU32(header_, static_cast<uint32>(packed_.size()));
      ok_ = writeAll(target_, header_.data(), 9) &&
            writeAll(target_, packed_.data(), static_cast<int64>(packed_.size()));
    } else {
      header_.push_back(FLzCompressionEngine::kStored);
      putU32(header_, static_cast<uint32>(size));
      ok_ = writeAll(target_, header_.data(), 5) && writeAll(target_, pending_.data(), size);
    }
    pending_.clear();
    return ok_;
  }

  FStream* target_ = nullptr;
  int32 maxChain_ = 0;
  bool ok_ = false;
  std::vector<uint8> pending_;
  std::vector<uint8> packed_;
  std::vector<uint8> header_;
};

class LzDecoder : public FCompressionDecoder {
public:
  bool open(FStream* source) override {
    source_ = source;
    error_ = ended_ = false;
    plain_.clear();
    served_ = 0;
    uint8 magic[4] = {};
    if (!source_ || !readAll(source_, magic, 4) || std::memcmp(magic, kMagic, 4) != 0) {
      error_ = true;
      return false;
    }
    return true;
  }
  // Fills the buffer across chunk borders. From an open decoder, fewer bytes than asked for mean
  // the end marker or a failure, and hasError tells which.
  int32 read(void* buffer, int32 count) override {
    if (!source_ || count <= 0) return 0;
    uint8* out = static_cast<uint8*>(buffer);
    int32 delivered = 0;
    while (delivered < count) {
      if (served_ == plain_.size()) {
        if (ended_ || error_ || !nextChunk()) break;
        continue;
      }
      const size_t left = plain_.size() - served_;
      const size_t n = left < static_cast<size_t>(count - delivered)
                           ? left
                           : static_cast<size_t>(count - delivered);
      std::memcpy(out + delivered, plain_.data() + served_, n);
      served_ += n;
      delivered += static_cast<int32>(n);
    }
    return delivered;
  }
  void close() override { source_ = nullptr; }
  bool hasError() const override { return error_; }

private:
  // plain_ is sized before its data is read or unpacked, so it is emptied here to keep
  // half-restored bytes from being served.
  bool fail() {
    error_ = true;
    plain_.clear();
    served_ = 0;
    return false;
  }
  bool nextChunk() {
    plain_.clear();
    served_ = 0;
    uint8 header[9];
    // The tag is read alone because nothing follows an end marker. One size follows the tag of a
    // stored chunk, two that of a packed one, hence at most 9 bytes.
    if (!readAll(source_, header, 1)) return fail();
    if (header[0] == FLzCompressionEngine::kEnd) {
      ended_ = true;
      return false;
    }
    if (header[0] != FLzCompressionEngine::kStored && header[0] != FLzCompressionEngine::kPacked)
      return fail();
    const int32 sizes = header[0] == FLzCompressionEngine::kPacked ? 8 : 4;
    if (!readAll(source_, header + 1, sizes)) return fail();
    const uint32 plainSize = getU32(header + 1);
    // Checked before the resize, so a damaged size cannot ask for more than one chunk of memory.
    // The encoder emits no empty chunks, so zero is damage too.
    if (plainSize == 0 || plainSize > static_cast<uint32>(FLzCompressionEngine::kChunkSize))
      return fail();
    plain_.resize(plainSize);
    if (header[0] == FLzCompressionEngine::kStored) {
      if (!readAll(source_, plain_.data(), plainSize)) return fail();
      return true;
    }
    const uint32 packedSize = getU32(header + 5);
    if (packedSize == 0 || packedSize >= plainSize) return fail();
    packed_.resize(packedSize);
    if (!readAll(source_, packed_.data(), packedSize)) return fail();
    if (!FLzCompressionEngine::unpack(packed_.data(), static_cast<int32>(packedSize), plain_.data(),
                                      static_cast<int32>(plainSize)))
      return fail();
    return true;
  }

  FStream* source_ = nullptr;
  bool error_ = false;
  bool ended_ = false;
  std::vector<uint8> plain_;
  std::vector<uint8> packed_;
  size_t served_ = 0;
};

constexpr int32 kHashSize = 1 << 14;

// Needs three readable bytes. The product wraps at 32 bits and the shift keeps its top 14, which
// gives 0 to 16383, the range of the head table. Different triples may share a slot; that only
// costs tries, since pack compares the real bytes.
inline int32 hash3(const uint8* p) {
  const uint32 v = static_cast<uint32>(p[0]) << 16 | static_cast<uint32>(p[1]) << 8 | p[2];
  return static_cast<int32>((v * 2654435761u) >> 18) & (kHashSize - 1);
}
} // namespace

CmObject* FLzCompressionEngine::create() { return new (std::nothrow) FLzCompressionEngine; }

CmObject* FLzCompressionEngine::clone() const { return new (std::nothrow) FLzCompressionEngine; }

FUID FLzCompressionEngine::classId() {
  return FUID(0x5C1E0A37, 0x2B8D4F61, 0x9A03C7E4, 0x71D2B58F);
}

FCompressionEncoder* FLzCompressionEngine::newEncoder() { return new (std::nothrow) LzEncoder; }

FCompressionDecoder* FLzCompressionEngine::newDecoder() { return new (std::nothrow) LzDecoder; }

void FLzCompressionEngine::pack(const uint8* plain, int32 size, int32 maxChain,
                                std::vector<uint8>& out) {
  out.clear();
  if (size <= 0) return;
  // head holds the latest position for each hash and prev links each position to the one before it
  // with the same hash; -1 ends a chain.
  std::vector<int32> head(kHashSize, -1);
  std::vector<int32> prev(static_cast<size_t>(size), -1);
  size_t flagAt = 0;
  int32 items = 8;
  // Each flag byte precedes up to eight items, lowest bit first, with a set bit for a match.
  // Starting items at 8 makes the first item open a flag byte. flagAt is an index because out may
  // move as it grows.
  auto startItem = [&](bool match) {
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    if (match) out[flagAt] = static_cast<uint8>(out[flagAt] | (1u << items));
    ++items;
  };
  auto insert = [&](int32 at) {
    if (at + kMinMatch > size) return;
    const int32 h = hash3(plain + at);
    prev[static_cast<size_t>(at)] = head[static_cast<size_t>(h)];
    head[static_cast<size_t>(h)] = at;
  };
  int32 pos = 0;
  while (pos < size) {
    int32 bestLength = 0;
    int32 bestDistance = 0;
    if (pos + kMinMatch <= size) {
      const int32 limit = size - pos < kMaxMatch ? size - pos : kMaxMatch;
      int32 candidate = head[static_cast<size_t>(hash3(plain + pos))];
      for (int32 tries = 0; candidate >= 0 && tries < maxChain; ++tries) {
        const int32 distance = pos - candidate;
        // Chains run from newest to oldest, so every later candidate would be farther away still.
        if (distance > kWindow) break;
        int32 length = 0;
        while (length < limit && plain[candidate + length] == plain[pos + length]) ++length;
        // Only a strictly longer match replaces the best one, so the nearest of equal length is
        // kept.
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length == limit) break;
        }
        candidate = prev[static_cast<size_t>(candidate)];
      }
    }
    if (bestLength >= kMinMatch) {
      startItem(true);
      // Distance less one takes 12 bits and length less kMinMatch takes 4, so kWindow may not
      // exceed 4096 nor kMaxMatch exceed kMinMatch + 15. Distance 300 with length kMinMatch + 2
      // gives d = 0x12B and the bytes 2B 12.
      const uint32 d = static_cast<uint32>(bestDistance - 1);
      out.push_back(static_cast<uint8>(d & 0xFF));
      out.push_back(
          static_cast<uint8>((d >> 8) << 4 | static_cast<uint32>(bestLength - kMinMatch)));
      // The positions inside the match are entered too, so that later matches can start there.
      for (int32 i = 0; i < bestLength; ++i) insert(pos + i);
      pos += bestLength;
    } else {
      startItem(false);
      out.push_back(plain[pos]);
      insert(pos);
      ++pos;
    }
  }
}

bool FLzCompressionEngine::unpack(const uint8* packed, int32 packedSize, uint8* out,
                                  int32 plainSize) {
  int32 in = 0;
  int32 produced = 0;
  while (produced < plainSize) {
    if (in >= packedSize) return false;
    const uint8 flags = packed[in++];
    // The last flag byte may have unused bits; the loop leaves them alone once plainSize bytes are
    // produced.
    for (int32 bit = 0; bit < 8 && produced < plainSize; ++bit) {
      if (flags & (1u << bit)) {
        if (in + 2 > packedSize) return false;
        const int32 b0 = packed[in];
        const int32 b1 = packed[in + 1];
        in += 2;
        const int32 distance = ((b1 >> 4) << 8 | b0) + 1;
        const int32 length = (b1 & 15) + kMinMatch;
        // Refuses a reference to before the start of the output or a run past its end, before
        // anything is copied.
        if (distance > produced || length > plainSize - produced) return false;
        // Must go byte by byte, because source and target may overlap: distance 1 with length 5
        // repeats the last byte five times.
        for (int32 i = 0; i < length; ++i, ++produced) out[produced] = out[produced - distance];
      } else {
        if (in >= packedSize) return false;
        out[produced++] = packed[in++];
      }
    }
  }
  // Every packed byte must have been used.
  return in == packedSize;
}

namespace {
// The constructor runs during static initialisation, possibly before the static objects of other
// files are built.
struct RegisterLzEngine {
  RegisterLzEngine() {
    FCompressionEngine::registerEngine(FLzCompressionEngine::classId(),
                                       FLzCompressionEngine::create);
  }
} gRegisterLzEngine;
} // namespace
