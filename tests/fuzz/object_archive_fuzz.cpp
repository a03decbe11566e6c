// Feeds arbitrary bytes to the two binary object archives, reading objects until the stream
// fails. Whatever was read must write again, and dropping the caller's references must
// free everything the readers built.
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "FSimpleArchive.h"
#include <cstdint>
#include <vector>

namespace {
template <class Archive>
void readAll(const uint8_t* data, size_t size) {
  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  std::vector<CmObject*> got;
  {
    Archive archive(&stream, false);
    for (int i = 0; i < 8 && archive.getStatus() == 0; ++i) {
      CmObject* o = archive.readObject(nullptr);
      if (o) got.push_back(o);
    }
  }
  {
    FMemoryStream out;
    Archive writer(&out, true);
    for (CmObject* o : got) writer.writeObject(o);
  }
  for (CmObject* o : got) o->dropReference();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAll<FNewArchive>(data, size);
  readAll<FSimpleArchive>(data, size);
  return 0;
}
