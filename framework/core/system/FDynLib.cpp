/*
 * Holds the platform-independent part of loading a library: building the file name and tracking
 * whether something is loaded. The platform bodies do the opening, lookup and closing, and are
 * called for lookup and closing only while a library is held.
 */
#include "FDynLib.h"
#include <cctype>
#include <cstring>

bool FDynLib::makeFileName(const char* name, bool appendExtension, const char* extension,
                           const char* skipExtension, char* out, int32 outSize) {
  if (!name || !out || outSize <= 0) return false;
  size_t length = std::strlen(name);
  bool append = appendExtension && extension;
  if (append && skipExtension) {
    // Only the last characters of the name are compared with the extension to skip.
    size_t skip = std::strlen(skipExtension);
    // A shorter name cannot match, and without this test the unsigned length - skip would wrap
    // around.
    if (length >= skip) {
      bool same = true;
      for (size_t i = 0; i < skip && same; ++i)
        same = std::tolower(static_cast<unsigned char>(name[length - skip + i])) ==
               std::tolower(static_cast<unsigned char>(skipExtension[i]));
      if (same) append = false;
    }
  }
  size_t total = length + (append ? std::strlen(extension) : 0);
  // The final zero counts: "filter" with ".dll" needs 11 bytes.
  if (total + 1 > static_cast<size_t>(outSize)) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, name, length);
  out[length] = 0;
  if (append) std::strcat(out, extension);
  return true;
}

bool FDynLib::load(const char* name, bool appendExtension) {
  // The old handle is dropped without being closed, so unload must come before another load.
  loaded_ = false;
  handle_ = nullptr;
  bundle_ = false;
  if (!name) return false;
  handle_ = openNative(name, appendExtension);
  loaded_ = handle_ != nullptr;
  return loaded_;
}

void* FDynLib::getSymbol(const char* name) const {
  if (!loaded_ || !handle_ || !name) return nullptr;
  return symbolNative(name);
}

void FDynLib::unload() {
  if (!loaded_) return;
  // Closing comes before the fields are cleared, since they still describe what is to be closed.
  closeNative();
  loaded_ = false;
  handle_ = nullptr;
  bundle_ = false;
}
