// Outside bytes as an HTTP response header: the reader must end with a whole header or a
// refusal, within its bounds, and never crash or hang.
#include "NHttpResponse.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  NHttpResponse response;
  const int32 used = response.parse(reinterpret_cast<const char*>(data), static_cast<int32>(size));
  if (used > static_cast<int32>(size)) std::abort();
  if (used > 0 && !response.isComplete()) std::abort();
  if (response.getLineCount() > NHttpResponse::kMaxLines + 1) std::abort();
  if (response.getContentLength() < 0) std::abort();
  return 0;
}
