/*
 * Presents a pasteboard as a list of drag items, counted in the constructor and walked with
 * first() and next(). Text counts as one item; failing that, each file name is one, and failing
 * that, each pasteboard type. The constructor, getType() and next() test in this same order and
 * must stay in agreement. The data returned lies in a buffer of the container, which the following
 * call overwrites.
 */
#include "CocoaDragContainer.h"

#include <cstring>

namespace qxmgui {

CocoaDragContainer::CocoaDragContainer(NSPasteboard* board) : pasteboard(board) {
  if (!pasteboard) return;
  if (pasteboard->hasType(NSStringPboardType)) {
    nbItems = 1;
  } else if (pasteboard->hasType(NSFilenamesPboardType)) {
    const std::vector<std::string>* files = pasteboard->propertyListForType(NSFilenamesPboardType);
    nbItems = files ? static_cast<int32_t>(files->size()) : 0;
  } else {
    nbItems = static_cast<int32_t>(pasteboard->types().size());
  }
}

int32_t CocoaDragContainer::getType(int32_t idx) const {
  if (!pasteboard) return kUnknown;
  if (pasteboard->hasType(NSStringPboardType)) return idx == 0 ? kUnicodeText : kError;
  if (pasteboard->hasType(NSFilenamesPboardType)) {
    const std::vector<std::string>* files = pasteboard->propertyListForType(NSFilenamesPboardType);
    const int32_t n = files ? static_cast<int32_t>(files->size()) : 0;
    return idx >= 0 && idx < n ? kFile : kUnknown;
  }
  return kUnknown;
}

void* CocoaDragContainer::first(int32_t& size, int32_t& type) {
  iterator = 0;
  return next(size, type);
}

void* CocoaDragContainer::next(int32_t& size, int32_t& type) {
  lastBuffer.clear();
  size = 0;
  type = kError;
  // Counts from 1 after the increment, so item k sits at index k - 1.
  const int32_t k = ++iterator;
  if (!pasteboard) return nullptr;
  // Every copy is bounded by the size the pasteboard reports for it.
  auto keep = [&](const char* data, size_t length, int32_t entryType, bool terminate) -> void* {
    // Keeps the length within the 32-bit size reported to the caller.
    if (length > 0x7FFFFFF0) return nullptr;
    lastBuffer.assign(data, data + length);
    // The closing zero is not counted: "abc" reports 3 and occupies 4 bytes.
    if (terminate) lastBuffer.push_back(0);
    size = static_cast<int32_t>(length);
    type = entryType;
    // Empty text still yields a pointer, to its closing zero, while empty raw data yields null
    // with its type set.
    return lastBuffer.empty() ? nullptr : lastBuffer.data();
  };
  if (pasteboard->hasType(NSStringPboardType)) {
    const std::string* text = pasteboard->stringForType(NSStringPboardType);
    if (k != 1 || !text) return nullptr;
    return keep(text->data(), text->size(), kUnicodeText, true);
  }
  if (pasteboard->hasType(NSFilenamesPboardType)) {
    const std::vector<std::string>* files = pasteboard->propertyListForType(NSFilenamesPboardType);
    if (!files || k > static_cast<int32_t>(files->size())) return nullptr;
    const std::string& path = (*files)[static_cast<size_t>(k - 1)];
    return keep(path.data(), path.size(), kFile, true);
  }
  const std::vector<std::string>& types = pasteboard->types();
  if (k > static_cast<int32_t>(types.size())) return nullptr;
  const std::vector<uint8_t>* data = pasteboard->dataForType(types[static_cast<size_t>(k - 1)]);
  if (!data) return nullptr;
  return keep(reinterpret_cast<const char*>(data->data()), data->size(), kUnknown, false);
}

} // namespace qxmgui
