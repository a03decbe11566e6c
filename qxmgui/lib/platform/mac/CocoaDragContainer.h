#pragma once
// What the Mac frame hands to its views while something is dragged over the editor: the
// drag pasteboard as a sequence of typed entries (one text, or the file names, or else the
// raw data of each of the pasteboard's types). Each returned copy stays valid until the
// next call or the container's end.

#include "../../CDropSource.h"

#include "AppKit/AppKit.h"

#include <vector>

namespace qxmgui {

class CocoaDragContainer : public CDragContainer {
public:
  explicit CocoaDragContainer(NSPasteboard* pasteboard);

  void* first(int32_t& size, int32_t& type) override;
  void* next(int32_t& size, int32_t& type) override;
  int32_t getType(int32_t idx) const override;
  int32_t getCount() const override { return nbItems; }

protected:
  ~CocoaDragContainer() override = default;

private:
  NSPasteboard* pasteboard; // not retained
  int32_t nbItems = 0;
  int32_t iterator = 0;
  std::vector<char> lastBuffer;
};

} // namespace qxmgui
