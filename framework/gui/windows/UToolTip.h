// Tooltips. One collection follows the mouse (the controller's mouse-over tracking tells it
// the window and point): the view under the mouse, or its nearest ancestor with tooltip
// text, gets a native tool in its window (the window's tooltip control on Windows, a help
// tag shown after the mouse has rested on the view on the Mac). Tooltip displays show the
// same text in the program's own way: each registered display is told which view the
// mouse is over and keeps that view's text as its "tipValue" while the mouse moves.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "IController.h"
#include "URect.h"
#include <vector>

class UStringValue;
class UView;
class UWindow;

class IToolTipDisplay {
public:
  virtual ~IToolTipDisplay() = default;
  // The mouse is over the view (point in window coordinates).
  virtual void show(UWindow* window, const UPoint& windowPoint, UView* view) = 0;
  virtual void hide(UWindow* window, UView* view) = 0;
};

class UToolTipCollection : public CmObject {
public:
  static constexpr uint32 kNativeTools = 0x1;
  static constexpr uint32 kNotifyDisplays = 0x2;

  UToolTipCollection() = default;
  UToolTipCollection(const UToolTipCollection& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  int32 handleMessage(FMessage&) override { return 0; }

  // The program's collection.
  static UToolTipCollection& get();

  // The deepest view under the point, or its nearest ancestor with tooltip text; null
  // when none has text.
  static UView* findTipView(UWindow* window, const UPoint& windowPoint);
  // The mouse is over the window at the point (window coordinates).
  bool track(UWindow* window, const UPoint& windowPoint);
  // The current view's native tool is removed; no current view afterwards.
  bool releaseView();
  // A view is hidden, detached or destroyed; a window closes (its views with it).
  void forgetView(UView* view);
  void forgetWindow(UWindow* window);
  // Tells the displays about the view under the mouse in the window again.
  void refreshDisplays(UWindow* window);

  void addDisplay(IToolTipDisplay* display);
  void removeDisplay(IToolTipDisplay* display);
  int32 countDisplays() const { return static_cast<int32>(displays_.size()); }

  UView* getCurrentView() const { return currentView_; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }

private:
  UView* currentView_ = nullptr;
  // The window that holds the current view's tool (the view may have left it since).
  UWindow* currentWindow_ = nullptr;
  uint32 flags_ = kNativeTools | kNotifyDisplays;
  std::vector<IToolTipDisplay*> displays_;
};

// A tooltip display: a controller that keeps the text of the view the mouse is over as its
// string value "tipValue", to which a skin view can be bound, and follows the mouse inside
// that view (idle messages of the controller), so that a position-dependent tooltip stays
// current. With a window filter it follows that window only.
class UToolTipDisplay : public CmObject, public IController, public IToolTipDisplay {
public:
  UToolTipDisplay();
  UToolTipDisplay(const UToolTipDisplay& other);
  ~UToolTipDisplay() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // The controller: "tipValue" is the text shown (empty when nothing is shown); null for
  // other names, and when the value could not be made.
  UValue* getValue(const char* name) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  bool isTypeOf(const char* name) override {
    return static_cast<const UToolTipDisplay*>(this)->isTypeOf(name);
  }
  const FString& getTipText() const;

  void setWindowFilter(UWindow* window) { windowFilter_ = window; }
  UWindow* getWindowFilter() const { return windowFilter_; }
  UView* getCurrentView() const { return currentView_; }
  bool isIdleRegistered() const { return idleRegistered_ != 0; }

  void show(UWindow* window, const UPoint& windowPoint, UView* view) override;
  void hide(UWindow* window, UView* view) override;
  // The text of the current view for a point in its own coordinates.
  void updateText(const UPoint& viewPoint);

  int32 handleMessage(FMessage& message) override;
  void update(CmObject* changedObject, int32 message) override;

private:
  void setTipText(const char* text);

  UWindow* windowFilter_ = nullptr;
  // Owned; a copy holds a reference of its own.
  UStringValue* tipValue_ = nullptr;
  UView* currentView_ = nullptr;
  UPoint mousePosition_;
  uint8 idleRegistered_ = 0;
  // Copies are not registered with the collection.
  bool registered_ = false;
};
