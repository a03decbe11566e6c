/*
 * Turns the windows of the desktop's panel and document planes into UWindowState objects and
 * rebuilds the windows from them. Capture finds each window's factory through the window manager
 * and lets a state save the window; restore has the states create their windows, closes managed
 * windows that no state claimed, then settles order and activation. While a restore runs,
 * file-level pointers name the layout and, for restoreWindow, the window that stands for a state.
 * The same members are also stored as an attribute set or a versioned binary stream.
 */
#include "UWindowLayout.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "FSimpleArchive.h"
#include "FStream.h"
#include "UDesktop.h"
#include "UWindow.h"
#include "UWindowFactory.h"
#include "UWindowManager.h"
#include "UWindowState.h"
#include <new>

namespace {
CmObject* newLayout() { return new (std::nothrow) UWindowLayout; }

void desktopRectSize(int32& width, int32& height) {
  URect r;
  UDesktop::getDesktopRect(r);
  width = r.getWidth();
  height = r.getHeight();
}

// Not null at any time: setDesktopSizeSource puts the default back when given null, so
// getDesktopSize can call it untested.
UWindowLayout::DesktopSize gDesktopSize = &desktopRectSize;

// The restore context.
UWindowLayout* gRestoring = nullptr;
// Set as a pair by restoreWindow and cleared as a pair by clearReservedWindow. While they are set,
// restore leaves the window out of its close list and uses it for the reserved state instead of
// creating one.
UWindow* gReservedWindow = nullptr;
UWindowState* gReservedState = nullptr;

using WindowList = CmTArray<UWindow*>;

// The windows of a plane, front to back, as they are now.
void planeWindows(int32 plane, WindowList& out) {
  // Copies the pointers, so callers can close or raise windows while looping without disturbing
  // the plane's own list. A missing plane gives an empty result.
  UWindowPlane* p = UDesktop::get().getPlane(plane);
  if (!p) return;
  for (UWindow* w : p->getWindows()) out.add(w);
}

bool planeHolds(int32 plane, const UWindow* window) {
  UWindowPlane* p = UDesktop::get().getPlane(plane);
  return p && p->containsWindow(window);
}

// Sets the manager's restoring flag and the windows' arranging state together.
void setRestoring(bool on) {
  if (UWindowManager* manager = UWindowManager::instance()) manager->setRestoring(on);
  UWindow::setArranging(on);
}
} // namespace

CM_DEFINE_CLASS(UWindowLayout, CmObject, newLayout, 0)

UWindowLayout::UWindowLayout(const char* name) : name_(name ? name : "") {
  states_.setOwnership(CmContainer::kOwning);
}

// The states are cloned, so the copy can be captured or edited without changing the original. A
// state that cannot be cloned is left out.
UWindowLayout::UWindowLayout(const UWindowLayout& other)
    : CmObject(other),
      id_(other.id_),
      name_(other.name_),
      zOrder_(other.zOrder_),
      flags_(other.flags_),
      screenWidth_(other.screenWidth_),
      screenHeight_(other.screenHeight_) {
  states_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.countStates(); ++i) {
    auto* copy = static_cast<UWindowState*>(other.getStateAt(i)->clone());
    if (copy && !states_.append(copy)) copy->dropReference();
  }
}

// Keeps getRestoringLayout from answering a destroyed layout.
UWindowLayout::~UWindowLayout() {
  if (gRestoring == this) gRestoring = nullptr;
}

CmObject* UWindowLayout::clone() const { return new (std::nothrow) UWindowLayout(*this); }

UWindowState* UWindowLayout::getStateAt(int32 index) const {
  return static_cast<UWindowState*>(states_.at(index));
}

// The reference is used up either way: the owning list keeps it, or it is dropped here on failure.
// Callers therefore must not drop the state after this call.
bool UWindowLayout::appendState(UWindowState* state) {
  if (!state) return false;
  if (states_.append(state)) return true;
  state->dropReference();
  return false;
}

void UWindowLayout::setDesktopSizeSource(DesktopSize source) {
  gDesktopSize = source ? source : &desktopRectSize;
}

void UWindowLayout::getDesktopSize(int32& width, int32& height) { gDesktopSize(width, height); }

UWindowLayout* UWindowLayout::getRestoringLayout() { return gRestoring; }

void UWindowLayout::clearReservedWindow() {
  gReservedWindow = nullptr;
  gReservedState = nullptr;
}

// Capture and restore ---------------------------------------------------------------------

bool UWindowLayout::capture(int32 context) {
  UWindowManager* manager = UWindowManager::instance();
  if (!manager) return false;
  // Without the recording option the earlier size stays. A size of 0 makes restore skip the
  // scaling.
  if (manager->isRecordScreenSize()) getDesktopSize(screenWidth_, screenHeight_);
  states_.removeAll();
  flags_ |= kCaptured;

  WindowList zList, candidates;
  CmTArray<UWindowFactory*> factories;
  for (int32 plane : {UDesktop::kPanelPlane, UDesktop::kDocumentPlane}) {
    WindowList windows;
    planeWindows(plane, windows);
    for (int32 i = 0; i < windows.count(); ++i) {
      UWindow* w = windows.at(i);
      UWindowFactory* factory = manager->findFactoryForWindow(w);
      if (!factory) continue;
      // zList keeps the front-to-back order, while candidates and factories get reordered below
      // and must stay parallel to each other.
      zList.add(w);
      candidates.add(w);
      factories.add(factory);
    }
  }

  // Owners first: an owned window moves behind its owner.
  bool moved = true;
  // States are created in this order at restore, so an owner should exist before its owned
  // windows. For a dialog listed before its owner, [dialog, main], the owner is at 1 > 0, so the
  // dialog goes to the end: [main, dialog]. The scan then restarts, because the positions have
  // shifted. An owner that is earlier or not a candidate needs no move.
  while (moved) {
    moved = false;
    for (int32 i = 0; i < candidates.count() && !moved; ++i) {
      UWindow* owner = candidates.at(i)->getOwner();
      if (!owner || owner == &UDesktop::get()) continue;
      const int32 at = candidates.indexOf(owner);
      if (at <= i) continue;
      UWindow* w = candidates.at(i);
      UWindowFactory* f = factories.at(i);
      candidates.removeAt(i);
      factories.removeAt(i);
      candidates.add(w);
      factories.add(f);
      moved = true;
    }
  }

  WindowList captured;
  for (int32 i = 0; i < candidates.count(); ++i) {
    const char* id = factories.at(i)->getFactoryId();
    if (!id) continue;
    auto* state = new (std::nothrow) UWindowState(id);
    if (!state) continue;
    if (!state->captureWindow(factories.at(i), candidates.at(i), context)) {
      state->dropReference();
      continue;
    }
    // Added only after the state is in the list, so a position in captured equals the position of
    // the window's state.
    if (appendState(state)) captured.add(candidates.at(i));
  }

  // Translates the order on screen into state positions. With zList [dialog, main] and captured
  // [main, dialog] the result is 1, 0. Windows whose capture failed are left out.
  zOrder_.removeAll();
  for (int32 i = 0; i < zList.count(); ++i) {
    const int32 p = captured.indexOf(zList.at(i));
    if (p >= 0) zOrder_.add(p);
  }
  return true;
}

bool UWindowLayout::restore(int32 context) {
  if (!isCaptured()) return false;
  UWindowManager* manager = UWindowManager::instance();
  if (!manager) return false;

  bool scaling = false;
  double xFactor = 1.0, yFactor = 1.0;
  // Scaling starts when the recorded desktop was larger on either axis. A layout from 1920 x 1080
  // on a desktop of 1280 x 1024 gets the factors 0.667 and 0.948; on a larger desktop the stored
  // frames are used unchanged.
  if (screenWidth_ > 0 && screenHeight_ > 0) {
    int32 w = 0, h = 0;
    getDesktopSize(w, h);
    if (screenWidth_ > w || screenHeight_ > h) {
      scaling = true;
      xFactor = static_cast<double>(w) / screenWidth_;
      yFactor = static_cast<double>(h) / screenHeight_;
    }
  }
  gRestoring = this;

  // Starts with the managed windows now open. A window that a state yields again is taken off
  // below, and what remains is closed.
  WindowList closeList;
  for (int32 plane : {UDesktop::kPanelPlane, UDesktop::kDocumentPlane}) {
    WindowList windows;
    planeWindows(plane, windows);
    for (int32 i = 0; i < windows.count(); ++i) {
      UWindow* w = windows.at(i);
      if (w == gReservedWindow) continue;
      UWindowFactory* factory = manager->findFactoryForWindow(w);
      if (!factory || !factory->isManaged(w, context)) continue;
      closeList.add(w);
      if (w->isMaximized()) w->setMaximized(false);
    }
  }

  setRestoring(true);
  WindowList restored;
  UWindow* maximized = nullptr;
  for (int32 i = 0; i < countStates(); ++i) {
    UWindowState* state = getStateAt(i);
    UWindow* window = nullptr;
    if (state == gReservedState && gReservedState) {
      window = gReservedWindow;
      clearReservedWindow();
    } else {
      window = state->createWindow(context);
    }
    if (!window) continue;
    if (scaling) scaleWindow(window, state, xFactor, yFactor);
    // With several maximized windows the last one restored is the one maximized again at the end.
    if (window->isMaximized()) maximized = window;
    restored.add(window);
    closeList.remove(window);
  }

  // Closing one window may take others with it, so the planes are asked again before each
  // remembered pointer is used.
  while (closeList.count() > 0) {
    UWindow* w = closeList.at(0);
    closeList.removeAt(0);
    if (planeHolds(UDesktop::kPanelPlane, w) || planeHolds(UDesktop::kDocumentPlane, w))
      w->requestClose();
  }

  WindowList documents, panels;
  const int32 n = zOrder_.count() > 0 ? zOrder_.count() : restored.count();
  for (int32 i = 0; i < n; ++i) {
    const int32 p = zOrder_.count() > 0 ? zOrder_.at(i) : i;
    // Stored positions may come from a file, so they are checked against the windows at hand.
    if (p < 0 || p >= restored.count()) continue;
    UWindow* w = restored.at(p);
    if (!w || w->isMinimized()) continue;
    if (w->isTypeOf("UPanel"))
      panels.add(w);
    else
      documents.add(w);
  }
  // Raised from back to front so that the first entry ends in front: [A, B, C] is raised as C, B,
  // A. Panels follow the documents.
  if (!maximized) {
    for (int32 i = documents.count() - 1; i >= 0; --i)
      if (planeHolds(UDesktop::kDocumentPlane, documents.at(i))) documents.at(i)->bringToFront();
  }
  for (int32 i = panels.count() - 1; i >= 0; --i)
    if (planeHolds(UDesktop::kPanelPlane, panels.at(i))) panels.at(i)->bringToFront();
  setRestoring(false);

  if (maximized) {
    maximized->bringToFront();
    maximized->setMaximized(true);
  } else {
    for (int32 i = 0; i < documents.count(); ++i) documents.at(i)->setActiveState(i == 0);
  }
  gRestoring = nullptr;
  return true;
}

void UWindowLayout::scaleWindow(UWindow* window, const UWindowState* state, double xFactor,
                                double yFactor) {
  if (!window || !state) return;
  URect frame;
  FString id;
  static_cast<void>(state->getFrame(frame, id));
  // The position comes from the stored frame, the size from the window as it is now, and only a
  // resizable window changes size. Fractions are cut: left 301 with factor 0.5 becomes 150.
  window->moveTo(
      UPoint(static_cast<int32>(frame.left * xFactor), static_cast<int32>(frame.top * yFactor)));
  if (window->getStyleFlags() & UWindow::kResizable) {
    const UPoint size = window->getSize();
    window->setSize(
        UPoint(static_cast<int32>(size.h * xFactor), static_cast<int32>(size.v * yFactor)));
  }
}

bool UWindowLayout::restoreWindow(UWindow* window, int32 context) {
  UWindowManager* manager = UWindowManager::instance();
  UWindowFactory* factory = manager ? manager->findFactoryForWindow(window) : nullptr;
  if (!factory) return false;
  gRestoring = this;
  const FString id(factory->getFactoryId() ? factory->getFactoryId() : "");
  UWindowState* found = nullptr;
  // The first state with the factory's id is taken, so several windows of one kind share the
  // earliest state. Other windows stay open, unlike in restore.
  for (int32 i = 0; i < countStates() && !found; ++i)
    if (getStateAt(i)->getFactoryId().compare(id, 0) == 0) found = getStateAt(i);
  if (!found) {
    gRestoring = nullptr;
    return false;
  }
  setRestoring(true);
  gReservedWindow = window;
  gReservedState = found;
  UWindow* made = found->createWindow(context);
  if (made && !made->isMinimized()) made->bringToFront();
  setRestoring(false);
  gRestoring = nullptr;
  // True only when the state came back with the given window and not with another one.
  return made == window;
}

bool UWindowLayout::getStateFrame(int32 index, URect& frame, FString& id) const {
  const UWindowState* state = getStateAt(index);
  return state && state->getFrame(frame, id);
}

// The attribute set ---------------------------------------------------------------------

bool UWindowLayout::storeAttributes(FAttributes& attributes) const {
  if (!attributes.setFString("Name", name_)) return false;
  for (int32 i = 0; i < countStates(); ++i)
    if (!attributes.appendObject("Window States", *getStateAt(i))) return false;
  for (int32 i = 0; i < zOrder_.count(); ++i)
    if (!attributes.setIntList("Z-Order", zOrder_.at(i))) return false;
  // Sizes and lock are written only when set; loadAttributes reads a missing entry as 0 or
  // unlocked.
  if (screenWidth_ > 0 && !attributes.setInt("ScreenWidth", screenWidth_)) return false;
  if (screenHeight_ > 0 && !attributes.setInt("ScreenHeight", screenHeight_)) return false;
  if (isLocked() && !attributes.setInt("Locked", 1)) return false;
  return attributes.setInt("ID", id_);
}

bool UWindowLayout::loadAttributes(FAttributes& attributes) {
  flags_ |= kCaptured;
  FString name;
  if (attributes.getString("Name", name)) name_ = name;
  states_.removeAll();
  attributes.rewindList("Window States");
  while (attributes.getListCount("Window States") > 0) {
    auto* state = new (std::nothrow) UWindowState;
    if (!state) return false;
    // An unreadable entry ends the list of states, but the remaining attributes are still loaded.
    if (!attributes.takeObject("Window States", *state)) {
      state->dropReference();
      break;
    }
    if (!appendState(state)) return false;
  }
  zOrder_.removeAll();
  attributes.rewindList("Z-Order");
  int32 position = 0;
  while (attributes.getIntList("Z-Order", position)) zOrder_.add(position);
  int32 value = 0;
  screenWidth_ = attributes.getInt("ScreenWidth", value) ? value : 0;
  screenHeight_ = attributes.getInt("ScreenHeight", value) ? value : 0;
  setFlag(kLocked, attributes.getInt("Locked", value) && value != 0);
  if (attributes.getInt("ID", value)) id_ = value;
  return true;
}

// The binary form -------------------------------------------------------------------------

bool UWindowLayout::writeTo(FArchive& archive) const {
  return archive.getStream() && write(*archive.getStream());
}

bool UWindowLayout::readFrom(FArchive& archive) {
  return archive.getStream() && read(*archive.getStream());
}

bool UWindowLayout::write(FStream& stream) const {
  // The field order is fixed by the branches for versions 4 and 5 in read. A change of order or
  // content needs a new version number there.
  if (!stream.writeInt32(kBinaryVersion) || !name_.writeTo(stream)) return false;
  if (!stream.writeInt32(countStates())) return false;
  for (int32 i = 0; i < countStates(); ++i) {
    FAttributes set;
    if (!getStateAt(i)->storeAttributes(set)) return false;
    FSimpleArchive archive(&stream, true);
    if (!set.write(archive)) return false;
  }
  if (!stream.writeInt32(zOrder_.count())) return false;
  for (int32 i = 0; i < zOrder_.count(); ++i)
    if (!stream.writeInt32(zOrder_.at(i))) return false;
  return stream.writeInt16(static_cast<int16>(flags_)) && stream.writeInt32(screenWidth_) &&
         stream.writeInt32(screenHeight_);
}

// The version decides what follows. Below 4 a state is an id with raw bytes, from 4 an attribute
// set; version 3 adds a byte order before the name. Version 0 ends after the states, 1 after the
// z-order, 2 to 4 after the flags, and 5 adds the desktop size. On false the layout may be partly
// filled.
bool UWindowLayout::read(FStream& stream) {
  states_.removeAll();
  int32 version = 0;
  if (!stream.readInt32(version)) return false;
  int32 count = 0;
  if (version >= 4) {
    if (!name_.readFrom(stream) || !stream.readInt32(count) || count < 0 || count > kMaxStates)
      return false;
    for (int32 i = 0; i < count; ++i) {
      FAttributes set;
      FSimpleArchive archive(&stream, false);
      if (!set.read(archive)) return false;
      auto* state = new (std::nothrow) UWindowState;
      if (!state) return false;
      if (!state->loadAttributes(set)) {
        state->dropReference();
        return false;
      }
      if (!appendState(state)) return false;
    }
  } else {
    int16 byteOrder = 0;
    if (version >= 3 && !stream.readInt16(byteOrder)) return false;
    if (!name_.readFrom(stream) || !stream.readInt32(count) || count < 0 || count > kMaxStates)
      return false;
    for (int32 i = 0; i < count; ++i) {
      auto* state = new (std::nothrow) UWindowState;
      if (!state) return false;
      FString id;
      int32 bytes = 0;
      FMemoryStream* legacy = state->getLegacyData(true);
      bool ok = legacy && id.readFrom(stream) && stream.readInt32(bytes) && bytes >= 0 &&
                bytes <= kMaxLegacyBytes;
      if (ok) {
        state->setFactoryId(id.text());
        legacy->setByteOrder(byteOrder);
        char buffer[4096];
        // Copies through a fixed buffer: 10000 bytes go as 4096, 4096 and 1808. A short read or
        // write stops the loop and rejects the layout.
        for (int32 left = bytes; ok && left > 0;) {
          const int32 chunk = left < 4096 ? left : 4096;
          ok = stream.read(buffer, chunk) == chunk && legacy->write(buffer, chunk) == chunk;
          left -= chunk;
        }
        // Back to the start, so that the state's later reader begins with the first byte.
        legacy->seek(0, 0);
      }
      if (!ok) {
        state->dropReference();
        return false;
      }
      if (!appendState(state)) return false;
    }
    if (version == 0) return true;
  }
  int32 zCount = 0;
  if (!stream.readInt32(zCount) || zCount < 0 || zCount > count) return false;
  zOrder_.removeAll();
  for (int32 i = 0; i < zCount; ++i) {
    int32 p = 0;
    if (!stream.readInt32(p)) return false;
    zOrder_.add(p);
  }
  // Version 1 holds no flags, so the captured mark that restore requires is set here.
  if (version == 1) {
    flags_ |= kCaptured;
    return true;
  }
  int16 flags = 0;
  if (!stream.readInt16(flags)) return false;
  flags_ = static_cast<uint16>(flags);
  if (version >= 5 && (!stream.readInt32(screenWidth_) || !stream.readInt32(screenHeight_)))
    return false;
  return true;
}
