// Feeds arbitrary bytes to the two readers of stored attribute sets: the archive form and
// the XML object archive. Whatever was read must write again without failing the reader.
#include "FArchive.h"
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FXmlArchive.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
    FArchive archive(&stream, false);
    FAttributes* set = new FAttributes;
    set->read(archive);
    FMemoryStream out;
    FArchive writer(&out, true);
    set->write(writer);
    set->dropReference();
  }
  {
    FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
    FXmlArchive archive(&stream, false);
    FAttributes* set = new FAttributes;
    if (archive.readAttributes("D", *set)) {
      FMemoryStream out;
      FXmlArchive writer(&out, true);
      writer.writeAttributes("D", *set);
    }
    set->dropReference();
  }
  return 0;
}
