// A view that shows part of a larger content view. The content lies in a clip view
// (UScrollClient) that fills the scroll view apart from the scroll bars, an optional header
// strip and an optional border. One scroll value per axis holds the position in scroll
// units; every change of a value moves the content and scrolls the client's pixels.
// The scroll view takes the mouse wheel, right-button panning, page keys and requests to
// make a rectangle visible. User-interface thread only.
#pragma once
#include "UPen.h"
#include "UView.h"
#include <new>

class UScrollValue;
class UScrollView;
class FMessage;

class UScrollClient : public UView {
public:
  UScrollClient() = default;
  explicit UScrollClient(const URect& frame);
  UScrollClient(const UScrollClient& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UScrollClient(*this); }

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  const UBrush& getBackgroundBrush() const override { return brush_; }
  void onResized(const URect& oldBounds) override;
  bool setSubviewFrame(UView* subview, const URect& frame, bool invalidate) override;

  void setBrush(const UBrush& b) { brush_ = b; }
  UView* getContent() const { return getFirstSubview(); }

private:
  UScrollView* scrollView() const;
  UBrush brush_;
};

class UScrollView : public UView {
public:
  static constexpr uint32 kHorizontalBar = 0x1;
  static constexpr uint32 kVerticalBar = 0x2;
  static constexpr uint32 kHeader = 0x8;
  static constexpr uint32 kThickBorder = 0x10;
  static constexpr uint32 kThinBorder = 0x20;
  static constexpr uint32 kHeaderFollows = 0x40;
  static constexpr uint32 kOpaqueContent = 0x80;
  static constexpr uint32 kFillAround = 0x100;
  static constexpr uint32 kFixedRanges = 0x200;
  static constexpr uint32 kInvalidateOnScroll = 0x400;
  static constexpr uint32 kWheelHorizontal = 0x800;
  static constexpr uint32 kInsetZones = 0x1000;
  static constexpr uint32 kKeepCapture = 0x2000;
  // Bars shorter than this give up their inset zones.
  static constexpr int32 kShortBar = 45;

  UScrollView();
  UScrollView(const URect& frame, uint32 style, UView* content, int32 headerHeight);
  UScrollView(const UScrollView&) = delete;
  ~UScrollView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool draw(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  void onResized(const URect& oldBounds) override;
  void fitBoundsToFrame() override;
  // Forgets the client, header or bar that is removed.
  bool removeView(UView* view) override;

  UView* getContentView() const { return client_ ? client_->getContent() : nullptr; }
  bool setContentView(UView* content);
  UView* getHeaderView() const { return header_; }
  bool setHeaderView(UView* header);
  void setHeaderHeight(int32 height);
  UScrollClient* getClient() const { return client_; }
  UScrollValue* getHScrollValue() const { return valueH_; }
  UScrollValue* getVScrollValue() const { return valueV_; }
  void setHorizontalValue(UScrollValue* value);
  void setVerticalValue(UScrollValue* value);
  void setHorizontalPosition(int32 v);
  int32 getHorizontalPosition() const;
  void setVerticalPosition(int32 v);
  int32 getVerticalPosition() const;
  bool setScrollSteps(int32 h, int32 v);
  void setWheelSteps(int32 h, int32 v) {
    wheelStepH_ = h;
    wheelStepV_ = v;
  }
  void setHBarInsets(int32 left, int32 right);
  void setVBarInsets(int32 top, int32 bottom);
  void addScrollBars(uint32 bits);
  void removeScrollBars(uint32 bits);
  URect getClientRect() const;
  URect getHBarRect();
  URect getVBarRect();
  int32 getClientWidth() const { return client_ ? client_->getFrame().getWidth() : 0; }
  int32 getClientHeight() const { return client_ ? client_->getFrame().getHeight() : 0; }
  bool scrollPage(int32 direction);
  bool scrollLine(int32 direction);
  // Moves the vertical position by the amount (in the vertical value's units), telling the
  // value's dependents; false without a vertical value.
  bool scrollVerticallyBy(int32 amount);
  void updateScrollBars();
  bool isPointInContent(const UPoint& p) const;
  void setClientBackground(const UBrush& b) {
    if (client_) client_->setBrush(b);
  }
  const UBrush& getClientBackgroundBrush() const {
    return client_ ? client_->getBackgroundBrush() : getBackgroundBrush();
  }
  uint32 getStyle() const { return style_; }
  // Turns style bits on or off; the layout follows the next time it is computed.
  void setStyleFlag(uint32 flag, bool on) { style_ = on ? (style_ | flag) : (style_ & ~flag); }
  int32 getStepH() const { return stepH_; }
  int32 getStepV() const { return stepV_; }
  UView* getHBar() const { return barH_; }
  UView* getVBar() const { return barV_; }

private:
  int32 barThickness() const;
  void computeGripCorner();
  void createBar(bool horizontal);
  void placeBar(bool horizontal, bool invalidate);
  void updateAxis(UScrollValue* value, int32 step, int32 visible, int32 total);
  void replaceValue(UScrollValue*& slot, UScrollValue* value, UView* bar);
  bool stepBy(int32 direction, bool page);
  void forgetBar(UView* bar);

  uint32 style_ = 0;
  bool gripCorner_ = false;
  UScrollClient* client_ = nullptr;
  UView* header_ = nullptr;
  int32 headerHeight_ = 0;
  URect barInsets_{-1, -1, -1, -1};
  UView* barH_ = nullptr;
  UView* barV_ = nullptr;
  UScrollValue* valueH_ = nullptr;
  UScrollValue* valueV_ = nullptr;
  int32 posH_ = 0;
  int32 posV_ = 0;
  int32 stepH_ = -1;
  int32 stepV_ = -1;
  int32 wheelStepH_ = -1;
  int32 wheelStepV_ = -1;
};

// Scrolls the scroll view under a drag when the mouse comes near its edge.
class UScroller : public CmObject {
public:
  explicit UScroller(int32 margin = 20) : margin_(margin) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UScroller(margin_); }

  void reset();
  // True when the view's scroll view should move (the deltas are kept for apply).
  bool computeAutoScroll(UView* view);
  void applyAutoScroll();
  void stop() {}
  int32 getDeltaH() const { return deltaH_; }
  int32 getDeltaV() const { return deltaV_; }

private:
  UScrollView* scrollView_ = nullptr;
  int32 margin_;
  int32 deltaH_ = 0;
  int32 deltaV_ = 0;
  int32 startH_ = -1;
  int32 startV_ = -1;
};
