// Pop-up selectors: a view (a table, a strip of cells) shown in a borderless pop-up window
// under or beside the control that opened it, where the user points at an item with the
// mouse or the keys. The view keeps drawing; the selector is the small adapter that tells
// the pop-up window which item lies under a point, highlights items and reports the current
// one. popup runs the pop-up as a nested message loop until the user chooses or cancels.
// One pop-up selector at a time. User-interface thread only.
#pragma once
#include "UPopupWindow.h"

class UScrollView;
class UView;
class UWindowShape;

class UPopupSelector {
public:
  explicit UPopupSelector(UView* content) : content_(content) {}
  virtual ~UPopupSelector() = default;
  UPopupSelector(const UPopupSelector&) = delete;
  UPopupSelector& operator=(const UPopupSelector&) = delete;

  // Points are in the content's coordinates; no item is row -1 and column -1.
  virtual bool findItemAt(const UPoint& point, int32& row, int32& column) = 0;
  virtual void setHighlight(int32 row, int32 column, bool on) = 0;
  virtual bool getSelected(int32& row, int32& column) = 0;
  // True when the adapter has dealt with the click itself.
  virtual bool handleClick(const UPoint&) { return false; }
  // The outline of the pop-up window; null for a rectangle.
  virtual UWindowShape* getShape() { return nullptr; }

  // Shows the content at the screen point (kept 8 pixels inside its monitor) and runs the
  // pop-up until it ends. row and column give the starting item and return the last
  // highlighted one. True when an item was chosen; false when cancelled, or at once when
  // another pop-up selector is open.
  bool popup(const UPoint& where, int32& row, int32& column, uint32 windowFlags);
  UView* getContent() const { return content_; }
  // Whether a pop-up selector is open now.
  static bool isOpen();
  // The open pop-up selector's window, null when none is open.
  static UWindow* getOpenWindow();

  // The margin to the monitor's edges.
  static constexpr int32 kMonitorMargin = 8;

private:
  UView* content_;
};

class UPopupSelectorWindow : public UPopupWindow {
public:
  UPopupSelectorWindow(UPopupSelector* selector, uint32 windowFlags, UView* content,
                       const URect& frame, int32* row, int32* column, char* result);
  UPopupSelectorWindow(const UPopupSelectorWindow&) = delete;
  UPopupSelectorWindow& operator=(const UPopupSelectorWindow&) = delete;
  ~UPopupSelectorWindow() override;
  // Answers the class of the pop-up window.
  const char* getClassName() const override { return "UPopupWindow"; }

  bool onMouseDown(const UPoint& p) override;
  bool onMouseUp(const UPoint&) override { return true; }
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override { return onMouseMove(p); }
  bool onMouseLeave(const UPoint&) override { return true; }
  bool onKeyDown(int32 event) override;
  bool onKeyUp(int32) override { return true; }
  bool onDeactivated() override;

  bool hasEnded() const { return ended_; }
  // Ends the pop-up with the result (1 chosen, 0 cancelled).
  void end(char result);
  // Closed from outside the pop-up's loop (the desktop's windows closed, an owner gone),
  // the pop-up ends cancelled: the loop sees it ended and leaves; the content leaves the
  // window first. A second close does nothing.
  bool close() override;

private:
  // The item under a point of the window; false (and -1/-1) outside the items.
  void itemAt(const UPoint& windowPoint, int32& row, int32& column);
  void followMouse(const UPoint& windowPoint);
  void track(const UPoint& downPoint);
  static bool offerKey(UView* view, int32 event);

  UView* content_;
  UScrollView* scroll_ = nullptr;
  UPopupSelector* selector_;
  int32* row_;
  int32* column_;
  char* result_;
  bool ended_ = false;
  bool closed_ = false;
};
