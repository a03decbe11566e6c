// The draggable bar between two panes: a horizontal bar between a top and a bottom pane,
// or a vertical bar between a left and a right pane. Dragging it moves the near edges of
// the panes on both sides, keeping each pane at its minimum size; the window hears
// "Begin Manipulation" and "End Manipulation" around a drag. The positions of the bar and
// its panes are stored into and restored from attribute sets with the window's placement.
// The separator holds a reference to every pane and follower. User-interface thread only.
#pragma once
#include "UView.h"
#include <new>

class USeparatorView : public UView {
public:
  static constexpr uint32 kHorizontalBar = 0x1;
  static constexpr uint32 kTopLeftMax = 0x2;
  static constexpr uint32 kBottomRightMax = 0x4;
  static constexpr uint32 kKeepTopLeft = 0x8;
  static constexpr uint32 kKeepBottomRight = 0x10;
  static constexpr uint32 kAttachTopLeft = 0x20;
  static constexpr uint32 kLiveUpdate = 0x40;
  static constexpr uint32 kSimple = 0x80;
  static constexpr uint32 kMultiple = 0x100;
  static constexpr uint32 kDragging = 0x200;
  static constexpr int32 kThickness = 5;
  static constexpr int32 kSimpleThickness = 2;
  static constexpr int32 kDefaultMinimum = 35;

  USeparatorView();
  USeparatorView(UView* first, UView* second, uint32 style, CmObject* image);
  USeparatorView(const USeparatorView& other);
  ~USeparatorView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) USeparatorView(*this); }

  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  bool drawSubviews(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;
  void onResized(const URect& oldBounds) override;

  void setMinimumBefore(int32 m);
  void setMinimumAfter(int32 m);
  int32 getMinimumBefore() const { return minFirst_; }
  int32 getMinimumAfter() const { return minSecond_; }
  void addFirstPane(UView* view, bool align);
  void addSecondPane(UView* view, bool align);
  void addFollower(UView* view);
  UView* getFirstPane(int32 i) const { return at(firstPanes_, i); }
  UView* getSecondPane(int32 i) const { return at(secondPanes_, i); }
  UView* getFollower(int32 i) const { return at(followers_, i); }
  bool removePane(UView* view);
  bool containsPane(const UView* view) const;
  void moveBy(int32 step, bool invalidate);
  uint32 getStyle() const { return style_; }
  bool isHorizontal() const { return (style_ & kHorizontalBar) != 0; }
  // The limits of a drag for the bar's leading edge, in window coordinates.
  void getDragLimits(int32& low, int32& high);

private:
  static UView* at(const std::vector<UView*>& list, int32 i) {
    return i >= 0 && i < static_cast<int32>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
  }
  int32 lead(const URect& r) const { return isHorizontal() ? r.top : r.left; }
  int32 trail(const URect& r) const { return isHorizontal() ? r.bottom : r.right; }
  int32 extent(const URect& r) const { return trail(r) - lead(r); }
  void addPane(std::vector<UView*>& side, UView* view, bool align, bool first);
  void moveView(UView* view, int32 leadBy, int32 trailBy, bool invalidate);
  // The other horizontal bars above this one in the same parent, topmost first.
  std::vector<USeparatorView*> linkedBars() const;

  std::vector<UView*> firstPanes_;
  std::vector<UView*> secondPanes_;
  std::vector<UView*> followers_;
  uint32 style_ = 0;
  int32 minFirst_ = kDefaultMinimum;
  int32 minSecond_ = kDefaultMinimum;
  CmObject* image_ = nullptr;
};
