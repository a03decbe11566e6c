// Rows and columns: a URowColumn places its subviews one after another along an axis,
// flows them into several rows or columns, divides its area equally, or aligns the items
// of several rows as a table, and sizes itself to its content. The rules live in the
// plain record UViewLayouter. URackView is a column that knows the expand views it holds;
// USlotsView is a column of numbered slots supplied by another object.
// User-interface thread only.
#pragma once
#include "UView.h"
#include <new>

class UExpandView;
class CmBitSet;
class FAttributes;

class UViewLayouter {
public:
  static constexpr uint32 kHorizontal = 0x1;
  static constexpr uint32 kVertical = 0x2;
  static constexpr uint32 kNoAutoSize = 0x8;
  static constexpr uint32 kWordWrap = 0x10;
  static constexpr uint32 kClip = 0x20;
  static constexpr uint32 kClipFirst = 0x40;
  static constexpr uint32 kEqualSize = 0x100;
  static constexpr uint32 kEqualDivision = 0x200;
  static constexpr uint32 kTable = 0x400;

  explicit UViewLayouter(uint32 flags = 0) : layoutFlags(flags) {}

  void layout(UView& view);
  void onResized(UView& view, const URect& oldBounds);
  bool sizeToFit(UView& view, int32 widthMargin, int32 heightMargin);

  int32 marginH = 0;
  int32 marginV = 0;
  int32 spacingH = 0;
  int32 spacingV = 0;
  int32 cellSize = -1;
  uint32 layoutFlags = 0;
  uint8 suspended = 0;

private:
  bool horizontal() const { return (layoutFlags & kHorizontal) != 0; }
  void flow(UView& view);
  void overflow(UView& view);
  void divide(UView& view);
  void table(UView& view);
  void stack(UView& view);
  // The view's new frame, set with the subviews fixed when asked.
  void resizeTo(UView& view, const URect& frame, bool fixSubviews);
};

class URowColumn : public UView, public UViewLayouter {
public:
  URowColumn() = default;
  URowColumn(const URect& frame, uint32 flags) : UView(frame, nullptr), UViewLayouter(flags) {}
  URowColumn(const URowColumn& other) : UView(other), UViewLayouter(other) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) URowColumn(*this); }

  bool addView(UView* view) override;
  bool removeView(UView* view) override;
  void onResized(const URect& oldBounds) override;
  bool setSubviewFrame(UView* subview, const URect& frame, bool invalidate) override;
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  bool onAttached(UView* parent) override;

  void setSpacing(int32 h, int32 v);
  void setLayout(int32 mH, int32 mV, int32 sH, int32 sV);
  bool insertViewBefore(UView* view, UView* before);
  bool insertViewAt(UView* view, int32 index);
  void layout() { UViewLayouter::layout(*this); }
  // The plain view's fitting, for the layouter.
  bool sizeToFitView(int32 rightMargin, int32 bottomMargin) {
    return UView::sizeToFit(rightMargin, bottomMargin);
  }
};

class URackView : public URowColumn {
public:
  URackView() : URowColumn(URect(), kVertical) {}
  explicit URackView(const URect& frame) : URowColumn(frame, kVertical) {}
  URackView(const URackView&) = delete;
  ~URackView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  int32 handleMessage(FMessage& message) override;
  bool addView(UView* view) override;

  int32 getExpandedIndex() const;
  bool isAllCollapsed() const { return getExpandedIndex() < 0; }
  void setExpandedView(UExpandView* view, bool expanded);
  void setAllExpanded(bool expanded);
  void expandNext();
  void expandPrevious();
  void expandFirst();
  UExpandView* findExpandView(const char* name) const;
  bool setExpandedByName(const char* name, bool expanded, bool exclusive);
  bool isExpandedByName(const char* name) const;
  void restoreExpandedStates(FAttributes& attributes);
  void expandByBits(const CmBitSet& bits);
  void storeExpandedStates(FAttributes& attributes) const;
  int32 countExpandViews() const { return static_cast<int32>(expandViews_.size()); }

private:
  void expandAlone(int32 index);
  std::vector<UExpandView*> expandViews_;
};

// What a slots view asks of the object that supplies its slots.
class USlotProvider {
public:
  virtual int32 countSlots(int32 kind) = 0;
  virtual bool isSlotEmpty(int32 kind, int32 index) = 0;
  // A new view for the slot (the caller's reference), or null.
  [[nodiscard]] virtual UView* makeSlotView(int32 kind, int32 index) = 0;

protected:
  ~USlotProvider() = default;
};

class USlotsView : public URowColumn {
public:
  USlotsView(const URect& frame, int32 kind, USlotProvider* provider);
  USlotsView(const USlotsView&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  int32 handleMessage(FMessage& message) override;
  bool updateSlot(int32 index);

private:
  int32 kind_;
  USlotProvider* provider_;
};
