// Window groups over the stand-in's window list: the window's group and scope are kept here,
// keyed by the window, and forgotten when the window is no longer in the list.
#include "WindowGroups.h"
#include "HIInternal.h"
#include <algorithm>
#include <map>

// A group made by CreateWindowGroup lives on the heap and is deleted when its reference count
// reaches zero. The standard ones are static objects, so the flag must keep them away from the
// counting and the delete.
struct OpaqueWindowGroupRef {
  WindowGroupAttributes attributes = 0;
  int32_t level = kDocumentWindowLevel;
  int32_t references = 1;
  bool standard = false;
  WindowGroupRef parent = nullptr;
};

namespace {
// A record holds its group without a reference of its own; ReleaseWindowGroup clears the pointer
// before the group is deleted.
struct WindowRecord {
  ::Window xid = 0; // tells a reused address from the window that was recorded
  // Null means no group was set, and GetWindowGroup then answers by the window's class.
  WindowGroupRef group = nullptr;
  WindowActivationScope scope = kWindowActivationScopeAll;
};

bool isLive(WindowRef w) {
  const auto& list = hitoolbox::windows();
  return w && std::find(list.begin(), list.end(), w) != list.end();
}

// Every access goes through here, so stale entries are purged before a caller sees the map. isLive
// must come first in the test: a key that left the list may point to freed memory, and only a
// listed window may be asked for its xid.
std::map<WindowRef, WindowRecord>& records() {
  static std::map<WindowRef, WindowRecord> map;
  // Windows that left the list leave the records (a later window may reuse the address).
  for (auto it = map.begin(); it != map.end();)
    it = isLive(it->first) && it->first->xid == it->second.xid ? std::next(it) : map.erase(it);
  return map;
}

WindowRecord& recordOf(WindowRef w) {
  WindowRecord& r = records()[w];
  // A new record starts with xid 0; without this line the next purge would take it for another
  // window's and erase it. Callers check isLive first, as w is dereferenced here.
  r.xid = w->xid;
  return r;
}

OpaqueWindowGroupRef gDocumentGroup{0, kDocumentWindowLevel, 1, true};
OpaqueWindowGroupRef gFloatingGroup{0, kFloatingWindowLevel, 1, true};
OpaqueWindowGroupRef gModalGroup{0, kModalWindowLevel, 1, true};

// A null group means the document level. Level 2 stays in the normal band, while 3 and above is
// topmost.
void applyLevel(WindowRef w, const OpaqueWindowGroupRef* group) {
  // A window whose band and level stay keeps its place among the others.
  const int32_t level = group ? group->level : kDocumentWindowLevel;
  const bool topmost = level >= kFloatingWindowLevel;
  if (topmost == w->topmost && level == w->level) return;
  w->level = level;
  QxmSetWindowTopmost(w, topmost);
}
} // namespace

OSStatus CreateWindowGroup(WindowGroupAttributes attributes, WindowGroupRef* outGroup) {
  if (!outGroup) return paramErr;
  *outGroup = nullptr;
  // 0x1F is the union of the five attribute bits, 0x1 to 0x10; with any higher bit set, the caller
  // gets paramErr and a null group.
  if (attributes & ~0x1Fu) return paramErr;
  auto* g = new OpaqueWindowGroupRef;
  g->attributes = attributes;
  *outGroup = g;
  return noErr;
}

OSStatus RetainWindowGroup(WindowGroupRef group) {
  if (!group) return errInvalidWindowGroup;
  if (!group->standard) ++group->references;
  return noErr;
}

OSStatus ReleaseWindowGroup(WindowGroupRef group) {
  if (!group) return errInvalidWindowGroup;
  if (group->standard) return noErr;
  // Only the last reference goes on to the cleanup below; with two references the first release
  // just leaves one.
  if (--group->references > 0) return noErr;
  for (auto& [window, record] : records())
    if (record.group == group) {
      // The record itself stays, because it also carries the activation scope.
      record.group = nullptr;
      applyLevel(window, nullptr);
    }
  // Child groups lose the parent that goes.
  for (auto& [window, record] : records())
    for (WindowGroupRef g = record.group; g; g = g->parent)
      if (g->parent == group) g->parent = nullptr;
  delete group;
  return noErr;
}

OSStatus SetWindowGroup(WindowRef window, WindowGroupRef group) {
  if (!isLive(window)) return paramErr;
  if (!group) return errInvalidWindowGroup;
  // The group's count is not raised, so a window does not keep its group alive. The record is
  // written even if the level stays the same and applyLevel returns early.
  recordOf(window).group = group;
  applyLevel(window, group);
  return noErr;
}

WindowGroupRef GetWindowGroup(WindowRef window) {
  if (!isLive(window)) return nullptr;
  auto& map = records();
  auto it = map.find(window);
  if (it != map.end() && it->second.group) return it->second.group;
  return GetWindowGroupOfClass(GetWindowClassOf(window));
}

OSStatus SetWindowGroupLevel(WindowGroupRef group, int32_t level) {
  if (!group) return errInvalidWindowGroup;
  // The standard groups are shared by all windows of their classes, so their level is fixed.
  if (group->standard) return paramErr;
  group->level = level;
  // Only windows put in this very group follow the new level; those of its child groups keep
  // theirs.
  for (auto& [window, record] : records())
    if (record.group == group) applyLevel(window, group);
  return noErr;
}

OSStatus GetWindowGroupLevel(WindowGroupRef group, int32_t* outLevel) {
  if (!group || !outLevel) return paramErr;
  *outLevel = group->level;
  return noErr;
}

OSStatus GetWindowGroupAttributes(WindowGroupRef group, WindowGroupAttributes* out) {
  if (!group || !out) return paramErr;
  *out = group->attributes;
  return noErr;
}

OSStatus ChangeWindowGroupAttributes(WindowGroupRef group, WindowGroupAttributes setThese,
                                     WindowGroupAttributes clearThese) {
  if (!group) return errInvalidWindowGroup;
  if ((setThese | clearThese) & ~0x1Fu) return paramErr;
  if (group->standard) return paramErr;
  // Clearing comes last, so a bit named in both arguments ends up clear: 0x2 with 0x6 set and 0x2
  // cleared gives 0x4.
  group->attributes = (group->attributes | setThese) & ~clearThese;
  return noErr;
}

OSStatus SetWindowGroupParent(WindowGroupRef group, WindowGroupRef parent) {
  if (!group || !parent) return errInvalidWindowGroup;
  if (group->standard) return paramErr;
  // Walks up from the proposed parent. If B already lies in A, putting A in B meets A on the
  // second step and is refused; a group as its own parent is refused on the first. This keeps
  // every walk along the parents finite.
  for (WindowGroupRef g = parent; g; g = g->parent)
    if (g == group) return paramErr;
  group->parent = parent;
  return noErr;
}

WindowGroupRef GetWindowGroupParent(WindowGroupRef group) {
  return group ? group->parent : nullptr;
}

namespace hitoolbox {
// The other windows set to the same group, without the window itself. A window that has its group
// only by class gets an empty list, as do windows of the standard groups, whose attributes stay 0.
std::vector<WindowRef> movingTogether(WindowRef window) {
  std::vector<WindowRef> out;
  auto& map = records();
  auto it = map.find(window);
  if (it == map.end() || !it->second.group) return out;
  const WindowGroupRef group = it->second.group;
  if (!(group->attributes & kWindowGroupAttrMoveTogether)) return out;
  for (auto& [other, record] : map)
    if (other != window && record.group == group) out.push_back(other);
  return out;
}

// Works as movingTogether does, but on the layering bit, so a group can have either behaviour
// without the other.
std::vector<WindowRef> layeringTogether(WindowRef window) {
  std::vector<WindowRef> out;
  auto& map = records();
  auto it = map.find(window);
  if (it == map.end() || !it->second.group) return out;
  const WindowGroupRef group = it->second.group;
  if (!(group->attributes & kWindowGroupAttrLayerTogether)) return out;
  for (auto& [other, record] : map)
    if (other != window && record.group == group) out.push_back(other);
  return out;
}
} // namespace hitoolbox

WindowGroupRef GetWindowGroupOfClass(WindowClass windowClass) {
  switch (windowClass) {
    case kFloatingWindowClass: return &gFloatingGroup;
    case kMovableModalWindowClass: return &gModalGroup;
    case kDocumentWindowClass:
    case kUtilityWindowClass:
    case kHelpWindowClass:
    case kOverlayWindowClass:
    case kSimpleWindowClass: return &gDocumentGroup;
    default: return nullptr;
  }
}

OSStatus SetWindowActivationScope(WindowRef window, WindowActivationScope scope) {
  if (!isLive(window)) return paramErr;
  // The scope is unsigned, so this one comparison limits it to 0, 1 and 2.
  if (scope > kWindowActivationScopeAll) return paramErr;
  recordOf(window).scope = scope;
  return noErr;
}

OSStatus GetWindowActivationScope(WindowRef window, WindowActivationScope* out) {
  if (!isLive(window) || !out) return paramErr;
  // Looks up with find rather than recordOf, so that asking does not create a record; a window
  // without one has the same scope as a fresh record.
  auto& map = records();
  auto it = map.find(window);
  *out = it == map.end() ? kWindowActivationScopeAll : it->second.scope;
  return noErr;
}
