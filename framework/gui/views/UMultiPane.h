// A tab view: it keeps any number of panes, shows one of them (the active pane) as its
// only subview, and draws a strip of tabs labelled with the panes' titles above or below
// its bounds (or none). A tab click, Ctrl+Tab, Ctrl+Shift+Tab or a change of the optional
// selection value switches the pane; the pane being activated gets "SetActivePane".
// The pane frame and the tabs are the scheme's elements; on the Mac they are the system's
// theme tab pane and tabs. The multi-pane holds one reference to every pane.
// User-interface thread only.
#pragma once
#include "UView.h"
#include <new>

class UDrawPort;
class UIntValue;

class UMultiPane : public UView {
public:
  static constexpr int32 kTabsAbove = 0;
  static constexpr int32 kTabsBelow = 1;
  static constexpr int32 kNoTabs = 2;
  static constexpr uint32 kFitIgnoresTabs = 0x1;
  // Added to the widest title.
  static constexpr int32 kTabPadding = 18;

  UMultiPane() : UMultiPane(URect(), kTabsAbove) {}
  UMultiPane(const URect& frame, int32 tabPosition);
  UMultiPane(const UMultiPane& other);
  ~UMultiPane() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UMultiPane(*this); }

  void update(CmObject* changedObject, int32 message) override;
  bool draw(const URect& update) override;
  const UBrush& getBackgroundBrush() const override;
  bool onKeyDown(int32 event) override;
  bool addView(UView* view) override;
  bool removeView(UView* view) override;
  void onResized(const URect& oldBounds) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  void fitBoundsToFrame() override;
  bool onFrameMouseDown(const UPoint& p) override;
  bool onAttached(UView* parent) override;
  virtual void setActivePane(int32 index);

  int32 getActivePane() const { return active_; }
  int32 getPaneCount() const { return static_cast<int32>(panes_.size()); }
  UView* getPane(int32 i) const;
  void setTabWidth(int32 width) { fixedTabWidth_ = width; }
  int32 getTabWidth() const { return tabWidth_; }
  void setSelectionValue(UIntValue* value);
  URect getTabRect(int32 i) const;
  void setFlags(uint32 flags) { paneFlags_ = flags; }

private:
  void layoutTabs();
  // The pane frame under the tabs (top: the tabs are above) in the window's active look or
  // not, and tab index of count with the selected index.
  void drawTabPane(UDrawPort& port, const URect& r, bool top, bool active);
  void drawTab(UDrawPort& port, const URect& r, bool top, int32 index, int32 selected, int32 count,
               bool active);
  void tellActivated(UView* pane, int32 index, bool onAttach);

  std::vector<UView*> panes_;
  int32 tabPosition_ = kTabsAbove;
  uint32 paneFlags_ = 0;
  int32 tabWidth_ = 0;
  int32 fixedTabWidth_ = 0;
  URect tabStrip_;
  int32 active_ = -1;
  UIntValue* selection_ = nullptr;
  int32 spare_ = 0;
};
