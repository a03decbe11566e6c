// Feeds outside bytes to the Resource Manager stand-in as a resource file and loads every
// resource a program asks for by number.
#include "Carbon/Resources.h"
#include <cstddef>
#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ResFileRefNum file = QxmShimOpenResourceData(data, size);
  if (file <= 0) return 0;
  const ResType types[] = {0x50494354, 0x43555253, 0x44415441, 0x54455854}; // PICT CURS DATA TEXT
  for (ResType type : types)
    for (ResID id : {ResID(0), ResID(1), ResID(7), ResID(128), ResID(1000), ResID(1010), ResID(-1)})
      if (Handle h = Get1Resource(type, id)) {
        volatile char sink = GetHandleSize(h) > 0 ? (*h)[GetHandleSize(h) - 1] : 0;
        (void)sink;
        ReleaseResource(h);
      }
  CloseResFile(file);
  return 0;
}
