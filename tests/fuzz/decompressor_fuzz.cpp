// Feeds arbitrary bytes to the built-in decompressor and to the dictionary reader: neither
// may crash, hang or produce more plain bytes than its chunk limits allow; whatever decodes
// cleanly must encode and decode back to the same bytes.
#include "DictionnaryParser.h"
#include "FCompressionStream.h"
#include "FLzCompressionEngine.h"
#include "FMemoryStream.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FLzCompressionEngine* engine = new FLzCompressionEngine;
  FMemoryStream source(const_cast<uint8_t*>(data), static_cast<int64>(size));
  FMemoryStream plain;
  const bool ok = FCompressionStream::decodeStream(source, plain, engine);
  // Every chunk needs at least 6 encoded bytes for 65536 plain bytes at most.
  if (plain.getSize() > static_cast<int64>(size / 6 + 1) * 65536) std::abort();
  if (ok) {
    plain.rewind();
    FMemoryStream encoded;
    if (!FCompressionStream::encodeStream(plain, encoded, engine, 1.0f)) std::abort();
    encoded.rewind();
    FMemoryStream again;
    if (!FCompressionStream::decodeStream(encoded, again, engine)) std::abort();
    if (again.getSize() != plain.getSize() ||
        (plain.getSize() > 0 &&
         std::memcmp(again.getData(), plain.getData(), static_cast<size_t>(plain.getSize())) != 0))
      std::abort();
  }
  engine->release();

  DictionnaryParser parser(nullptr, true);
  if (!parser.parse(reinterpret_cast<const char*>(data), static_cast<int32>(size))) {
    if (parser.getErrorPosition() < 0 || static_cast<size_t>(parser.getErrorPosition()) > size)
      std::abort();
    (void)parser.errorReport();
  }
  return 0;
}
