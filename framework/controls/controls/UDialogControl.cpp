#include "UControl.h"
#include <algorithm>
#include <vector>

namespace {
// The dialog controls that show a native control, with it.
std::vector<std::pair<void*, UDialogControl*>>& natives() {
  static std::vector<std::pair<void*, UDialogControl*>> list;
  return list;
}
} // namespace

UDialogControl::~UDialogControl() { setNativeControl(nullptr); }

void UDialogControl::setNativeControl(void* native) {
  auto& list = natives();
  list.erase(std::remove_if(
                 list.begin(), list.end(),
                 [this](const std::pair<void*, UDialogControl*>& e) { return e.second == this; }),
             list.end());
  native_ = native;
  if (native) list.emplace_back(native, this);
}

UDialogControl* UDialogControl::fromNative(void* native) {
  if (!native) return nullptr;
  for (const auto& e : natives())
    if (e.first == native) return e.second;
  return nullptr;
}

// Whether the whole view lies inside the visible parts of its ancestors.
bool UDialogControl::isFullyVisible() const {
  URect visible;
  if (!getVisibleRect(visible)) return false;
  return visible.getWidth() == getWidth() && visible.getHeight() == getHeight();
}

void UDialogControl::setControlEnabled(bool enabled) {
  UControl::setControlEnabled(enabled);
  if (native_) enableNative(enabled);
  // Native controls draw themselves: the view's own draw adds nothing.
  draw(getSizeRect());
}
