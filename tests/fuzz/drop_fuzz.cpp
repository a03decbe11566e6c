// What a drop of another program's drag reads: the bytes its targets answered with (file
// URL lists, texts, other flavours) become the drag's items and then the package the
// target view gets (paths of local file URLs, strings through the converter).
#include "CmObject.h"
#include "HIToolbox/Drag.h"
#include "UDragPack.h"
#include "UDropTarget.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// The flavours a drop may carry: the two the framework reads, a text flavour of the
// converter's, one it does not know.
const FlavorType kTypes[] = {kDragFlavorTypeFileURL, kDragFlavorTypeUTF8, qxmFourCC("TEXT"),
                             qxmFourCC("junk")};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const UInt16 count = input.ConsumeIntegralInRange<UInt16>(0, 4);
  std::vector<FlavorType> types;
  std::vector<std::string> bytes;
  for (UInt16 i = 0; i < count; ++i) {
    types.push_back(kTypes[input.ConsumeIntegralInRange<size_t>(0, 3)]);
    bytes.push_back(i + 1 < count ? input.ConsumeRandomLengthString(4096)
                                  : input.ConsumeRemainingBytesAsString());
  }
  std::vector<const void*> pointers;
  std::vector<Size> sizes;
  for (const std::string& b : bytes) {
    pointers.push_back(b.data());
    sizes.push_back(static_cast<Size>(b.size()));
  }
  DragRef drag = nullptr;
  if (QxmNewForeignDrag(&drag, count, types.data(), pointers.data(), sizes.data()) != noErr)
    return 0;
  if (UDragPack* pack = udrop::newIncomingPack(drag)) {
    for (int32 i = 0; i < pack->count(); ++i) {
      if (CmObject* text = pack->getConverted(i, "CmString")) text->dropReference();
    }
    pack->dropReference();
  }
  DisposeDrag(drag);
  return 0;
}
