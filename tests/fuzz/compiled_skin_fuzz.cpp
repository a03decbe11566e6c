// Feeds arbitrary bytes to the compiled description reader (whole and header only) and
// checks that a description it accepts writes a form that reads back and writes the same
// bytes again.
#include "FMemoryStream.h"
#include "UICompiledDescription.h"
#include "UIDescription.h"
#include "UTranslator.h"
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
UIDescription* read(const void* data, size_t size, bool headerOnly) {
  FMemoryStream stream(const_cast<void*>(data), static_cast<int64>(size));
  UIBinaryContext context(&stream);
  return uicompiled::readDescription(context, headerOnly);
}

std::string writtenForm(UIDescription& d) {
  FMemoryStream stream;
  if (!uicompiled::writeDescription(d, stream)) std::abort();
  return std::string(stream.getData() ? stream.getData() : "",
                     static_cast<size_t>(stream.getSize()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file's language must be the current one: "us", as the seeds are written.
  UTranslator::global().setCurrentLanguage("us");
  skinOptions = 0x1C;
  if (UIDescription* header = read(data, size, true)) header->release();
  UIDescription* d = read(data, size, false);
  if (!d) return 0;
  const std::string once = writtenForm(*d);
  d->release();
  UIDescription* again = read(once.data(), once.size(), false);
  if (!again) std::abort();
  if (writtenForm(*again) != once) std::abort();
  again->release();
  return 0;
}
