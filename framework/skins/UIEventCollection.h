// Skin events of views: a skin gives a switch up to six event texts, and the view builder
// turns each into a handler (an animation executor plays a film strip of the switch's
// animated bitmap). The program's one event collection maps views to their handlers,
// follows the mouse to send "over" and "out", and hears of presses and releases from the
// windows and of switch changes from the switches. User-interface thread only.
#pragma once
#include "CmDictionary.h"
#include "CmObject.h"
#include "URect.h"
#include <new>

class UView;
class UWindow;
class UAnimation;
class UAnimatedBitmap;
class UIEventEntry;

// One handler of an event: started when its event comes, stopped when another starts.
class UIEventHandler : public CmObject {
public:
  UIEventHandler() = default;
  UIEventHandler(const UIEventHandler& other) : CmObject(other), entry_(other.entry_) {}
  UIEventHandler& operator=(const UIEventHandler&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UIEventHandler(*this); }

  virtual void start() {}
  // interrupted: another handler of the entry starts now; otherwise the event has ended.
  virtual void stop(bool /*interrupted*/) {}
  // The entry forgets this handler as its active one.
  virtual void detach();

  void setEntry(UIEventEntry* entry) { entry_ = entry; }
  UIEventEntry* getEntry() const { return entry_; }

private:
  UIEventEntry* entry_ = nullptr;
};

// The six handlers of one view, by event index, and the one started last.
class UIEventEntry : public CmObject {
public:
  // The event indexes: "onMouseover", "onMouseout", "onMousedown", "onMouseup",
  // "onSwitchon", "onSwitchoff"; -1 is no event.
  enum Event : int32 {
    kNone = -1,
    kMouseOver = 0,
    kMouseOut,
    kMouseDown,
    kMouseUp,
    kSwitchOn,
    kSwitchOff,
    kEventCount
  };
  static const char* const kEventNames[kEventCount];
  // The index of an event text, -1 for any other text.
  static int32 eventIndex(const char* name);

  UIEventEntry() = default;
  // A copy holds the same handlers (a reference each) and no active one.
  UIEventEntry(const UIEventEntry& other);
  UIEventEntry& operator=(const UIEventEntry&) = delete;
  ~UIEventEntry() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UIEventEntry(*this); }

  // With a handler at the index: a different active handler is stopped (interrupted), the
  // handler becomes active and starts. Otherwise the active handler is told its event
  // ended and stays recorded. True.
  bool activate(int32 index);
  // The handler takes over the caller's reference; null clears the slot.
  void setHandler(int32 index, UIEventHandler* handler);
  UIEventHandler* getHandler(int32 index) const;
  UIEventHandler* getActive() const { return active_; }
  void clearActive() { active_ = nullptr; }

private:
  UIEventHandler* handlers_[kEventCount] = {};
  UIEventHandler* active_ = nullptr;
};

// The program's one collection of view events.
class UIEventCollection : public CmObject {
public:
  UIEventCollection() = default;
  UIEventCollection(const UIEventCollection& other);
  UIEventCollection& operator=(const UIEventCollection&) = delete;
  ~UIEventCollection() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UIEventCollection(*this); }

  // The program's collection; it lives from start to exit.
  static UIEventCollection& get();
  // The program's collection when it has been made and not yet ended, else null.
  static UIEventCollection* existing();
  // Whether any view of the program has handlers (the windows ask before they pass events).
  static bool anyHandlers();
  // The view destructor's call: the program's collection, when it exists, forgets the view.
  static void forgetView(UView* view);

  // The caller's reference of the handler passes to the view's entry (made when missing);
  // the handler in the slot before is released. A null handler clears the slot. False for
  // an index outside the six or when the entry cannot be made (the handler is released).
  bool setHandler(UView* view, int32 index, UIEventHandler* handler);
  // The view's entry activates the index; false when the view has no entry.
  bool fire(UView* view, int32 index);
  bool hasHandlers(UView* view) const;
  UIEventHandler* getHandler(UView* view, int32 index) const;
  UIEventEntry* getEntry(UView* view) const;
  int32 countEntries() const { return entries_.count(); }

  // The window's mouse handling, the point in window coordinates.
  bool mouseMoved(UWindow* window, const UPoint& point);
  void mousePressed(UWindow* window, const UPoint& point);
  void mouseReleased(UWindow* window, const UPoint& point);
  // A view is being destroyed: its entry goes, and it is no longer the hovered view.
  void viewDestroyed(UView* view);

  UView* getHoveredView() const { return hoveredView_; }
  UIEventEntry* getHoveredEntry() const { return hoveredEntry_; }

private:
  static bool blockedByModal(UWindow* window);
  // The entry of the deepest attached view under the point that has one (depth first).
  UIEventEntry* findEntryAt(UView* view, const UPoint& local) const;
  void press(UWindow* window, const UPoint& point, int32 index);

  CmDictionary entries_; // view -> entry; the entries are this collection's
  UView* hoveredView_ = nullptr;
  UIEventEntry* hoveredEntry_ = nullptr;
};

// Plays an animation in its animated bitmap while its event lasts.
class UAnimationExecutor : public UIEventHandler {
public:
  // Takes a reference to the animation and hears of its end.
  UAnimationExecutor(UAnimation* animation = nullptr, UAnimatedBitmap* bitmap = nullptr);
  UAnimationExecutor(const UAnimationExecutor& other);
  UAnimationExecutor& operator=(const UAnimationExecutor&) = delete;
  ~UAnimationExecutor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UAnimationExecutor(*this); }

  // Starts the animation and makes it the bitmap's current one.
  void start() override;
  // Interrupted: stops the animation at once; otherwise it ends after its current pass.
  void stop(bool interrupted) override;
  // The animation ended: the bitmap shows its picture again and the entry forgets this.
  void update(CmObject* changedObject, int32 message) override;

  UAnimation* getAnimation() const { return animation_; }
  UAnimatedBitmap* getBitmap() const { return bitmap_; }

private:
  UAnimation* animation_ = nullptr;
  UAnimatedBitmap* bitmap_ = nullptr;
};

// Runs a skin script with its view when the event starts (through the description's
// script hooks; nothing without them).
class UIScriptExecutor : public UIEventHandler {
public:
  // Takes a reference to the script; the view is not owned.
  UIScriptExecutor(CmObject* script = nullptr, UView* view = nullptr);
  UIScriptExecutor(const UIScriptExecutor& other);
  UIScriptExecutor& operator=(const UIScriptExecutor&) = delete;
  ~UIScriptExecutor() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UIScriptExecutor(*this); }

  void start() override;
  CmObject* getScript() const { return script_; }
  UView* getView() const { return view_; }

private:
  CmObject* script_ = nullptr;
  UView* view_ = nullptr;
};
