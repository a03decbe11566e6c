// The rectangle (or line) dragged while selecting or sizing with the mouse. Drawing it twice
// removes it. On Windows it is a one-pixel frame inverted in the view (or on the screen
// without one); on the Mac it is drawn translucently on a transparent overlay window over
// the view's window, which all bands of that window share, and erased by letting the
// overlay redraw itself. Edges follow the mouse as the mode flags say; a band can be kept
// inside a limit. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "URect.h"

class UTransparentWindow;
class UView;

class URubberBand : public CmObject {
  CM_DECLARE_CLASS
public:
  // Mode flags.
  static constexpr uint16 kLine = 0x1;
  static constexpr uint16 kMove = 0x2;
  static constexpr uint16 kLeft = 0x4;
  static constexpr uint16 kRight = 0x8;
  static constexpr uint16 kTop = 0x10;
  static constexpr uint16 kBottom = 0x20;
  static constexpr uint16 kMayTurn = 0x8000;

  URubberBand();
  // In a view (local coordinates); the grab offset is always computed.
  URubberBand(UView* view, const URect& rect, const UPoint& point, uint16 mode);
  // On the screen; the grab offset only in move mode.
  URubberBand(const URect& rect, const UPoint& point, uint16 mode);
  URubberBand(const URubberBand& other);
  URubberBand& operator=(const URubberBand&) = delete;
  ~URubberBand() override;
  CmObject* clone() const override;
  // Mac: a scroll of the view's scroll view (message 1) makes the next drawing redraw the
  // whole overlay.
  void update(CmObject* changedObject, int32 message) override;

  virtual void setLimit(const URect& limit) { limit_ = limit; }
  // The band's reaction to a mouse position.
  virtual void track(const UPoint& point);
  virtual void draw();
  // Draws again when drawn (which removes it).
  virtual void erase();
  virtual void getRect(URect& out) const { out = rect_; }

  bool isDrawn() const { return drawn_; }
  uint16 getMode() const { return mode_; }
  const URect& getLimit() const { return limit_; }
  // The overlay the band draws on (Mac), null for none.
  UTransparentWindow* getOverlay() const { return overlay_; }
  bool isOverlayDirty() const { return overlayDirty_; }

private:
  // One axis of the edge mode: the following edges take the coordinate.
  void followAxis(int32& low, int32& high, int32 to, uint16 lowFlag, uint16 highFlag);
  // The platform's part of making and destroying a band in a view (Mac: the shared overlay
  // and the scroll view's values).
  void attachPlatform();
  void detachPlatform();

  UView* view_ = nullptr;
  URect rect_;
  URect limit_{-2147483647, -2147483647, 2147483647, 2147483647};
  UPoint grabOffset_;
  UPoint lastPoint_;
  uint16 mode_ = 0;
  bool drawn_ = false;
  UTransparentWindow* overlay_ = nullptr;
  bool overlayDirty_ = true;
  UView* scrollView_ = nullptr;
};
