// Feeds outside bytes to the path readers: the archived path record and the native text.
#include "FArchive.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    FMemoryStream stream;
    stream.write(data, static_cast<int64>(size));
    stream.seek(0, 0);
    FArchive archive(&stream, false);
    FNPath path;
    // The outcome is not checked, so a path from a failed or partial read takes the same
    // conversions.
    path.readFrom(archive);
    char native[FNPath::kNativeBufferSize];
    path.getNativePath(native);
    FNPath base(FPath::kFolder);
    base.setFolder("/base/");
    // May be null; otherwise the result carries a reference that must be released here.
    if (FNPath* resolved = path.resolveRelative(&base)) resolved->release();
  }
  {
    // The copy adds the closing zero that raw input lacks; a zero byte inside ends the path early,
    // so "a", 0, "b" is taken as "a".
    const std::string text(reinterpret_cast<const char*>(data), size);
    FNPath path(text.c_str(), FPath::kFile);
    path.ascend();
    path.normalize(0);
    path.countParentSteps();
  }
  return 0;
}
