// The stand-in's one display and the callbacks told of its changes.
#include "CoreGraphics.h"
#include <algorithm>
#include <utility>
#include <vector>

namespace {
constexpr CGDirectDisplayID kMainDisplay = 1;

using Callback = std::pair<CGDisplayReconfigurationCallBack, void*>;
// The list is built on the first call, so a registration made during another file's static
// initialisation still finds it ready.
std::vector<Callback>& callbacks() {
  static std::vector<Callback> list;
  return list;
}
} // namespace

CGDirectDisplayID CGMainDisplayID() { return kMainDisplay; }

CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                                 void* userInfo) {
  if (!callback) return kCGErrorIllegalArgument;
  // Duplicates are kept: a pair registered twice is called twice per pass and takes two removals.
  callbacks().emplace_back(callback, userInfo);
  return kCGErrorSuccess;
}

CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                               void* userInfo) {
  auto& list = callbacks();
  // Function and userInfo must both match, and only the earliest match is erased.
  const auto it = std::find(list.begin(), list.end(), Callback(callback, userInfo));
  if (it == list.end()) return kCGErrorIllegalArgument;
  list.erase(it);
  return kCGErrorSuccess;
}

void CGShimDisplaysReconfigured() {
  // A copy: a callback may remove itself.
  const std::vector<Callback> list = callbacks();
  // Every callback gets the begin flag before the first one gets the change flags. Entries added
  // or removed meanwhile count from the next change.
  for (const Callback& c : list) c.first(kMainDisplay, kCGDisplayBeginConfigurationFlag, c.second);
  for (const Callback& c : list)
    c.first(kMainDisplay, kCGDisplaySetModeFlag | kCGDisplayDesktopShapeChangedFlag, c.second);
}
