// Feeds arbitrary bytes to the skin reader under each skin option word and section mask,
// with and without a condition evaluator, and checks that a description it accepts writes
// a form that reads back and writes the same bytes again.
#include "FMemoryStream.h"
#include "UIDescription.h"
#include "UIParser.h"
#include "UITemplateLogic.h"
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
std::string writtenForm(UIDescription& d) {
  FMemoryStream stream;
  if (!d.writeXml(&stream)) std::abort();
  return std::string(stream.getData() ? stream.getData() : "",
                     static_cast<size_t>(stream.getSize()));
}

UIDescription* read(const char* text, size_t size, int32 mask, UITemplateLogic* logic) {
  UIParser parser(text, static_cast<int32>(size));
  parser.setSectionMask(mask);
  if (!parser.parse(logic)) return nullptr;
  return parser.takeDescription(true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The scheme is not applied: the run must not depend on the application scheme.
  skinOptions = (data[0] & 0x1E) | 0x08;
  const int32 mask = data[1] == 0 ? 0xFF : data[1];
  UITemplateLogic logic;
  logic.defineName("A");
  const char* text = reinterpret_cast<const char*>(data + 2);
  UIDescription* d = read(text, size - 2, mask, (data[0] & 1) ? &logic : nullptr);
  if (!d) return 0;
  (void)d->findTemplate("A");
  (void)d->findBitmapNode("A");
  int32 value = 0;
  (void)d->getDefine("A", value);
  d->preloadResources();
  const std::string once = writtenForm(*d);
  d->dropReference();
  // The written form (without comments, which need not survive) reads back to itself.
  skinOptions &= ~kSkinComments;
  UIDescription* again = read(once.data(), once.size(), 0xFF, nullptr);
  if (!again) std::abort();
  const std::string twice = writtenForm(*again);
  again->dropReference();
  UIDescription* third = read(twice.data(), twice.size(), 0xFF, nullptr);
  if (!third) std::abort();
  if (writtenForm(*third) != twice) std::abort();
  third->dropReference();
  return 0;
}
