// The clipboard of another X client as the Scrap stand-in reads it: the target list and
// every text and picture target's answer come from the input (refused, whole or
// incremental, of any type and format; lists may name atoms that do not exist).
#include "HIToolbox/Scrap.h"
#include "SelectionPeer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
selectionpeer::Peer* gPeer = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gPeer =
      new selectionpeer::Peer("CLIPBOARD", {"TARGETS", "UTF8_STRING", "text/plain;charset=utf-16",
                                            "text/plain;charset=utf-8", "image/png", "TEXT"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  gPeer->setAnswers(gPeer->answersOf(input));
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) == noErr) {
    for (ScrapFlavorType type : {kScrapFlavorTypeUnicode, kScrapFlavorTypePicture}) {
      Size n = 0;
      if (GetScrapFlavorSize(scrap, type, &n) != noErr || n < 0) continue;
      std::vector<unsigned char> bytes(static_cast<size_t>(n) + 1);
      Size room = n;
      GetScrapFlavorData(scrap, type, &room, bytes.data());
    }
  }
  gPeer->setAnswers({});
  return 0;
}
