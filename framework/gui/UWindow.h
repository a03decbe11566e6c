// A top-level window as its view tree sees it: the view that ends a tree. It answers for
// the window (getWindow is itself), is attached while it is shown, draws through its own
// draw device and collects invalidations in its update region, which paint() repaints.
// The native window, its messages and placement come with the window layer; until then a
// window is shown onto the device it is given (an offscreen in the tests).
// User-interface thread only.
#pragma once
#include "UPen.h"
#include "UView.h"

class UWindow : public UView {
public:
  // Style bit: the window has a size-grip corner.
  static constexpr uint32 kSizeGrip = 0x800;

  UWindow();
  // A hidden window with a frame in screen coordinates.
  UWindow(const URect& frame, const char* title, uint32 style = 0);
  UWindow(const UWindow&) = delete;
  ~UWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  bool isDrawingSuspended() const override { return suspended_; }
  bool isAttached() const override { return isVisible(); }
  bool show() override;
  bool hide() override;
  const UBrush& getBackgroundBrush() const override { return background_; }
  bool invalidateRect(const URect& r) override;
  bool validateRect(const URect& r) override;
  UWindow* getWindow() const override { return const_cast<UWindow*>(this); }
  bool hasWindow() const override { return true; }
  UDrawDevice* getDrawDevice(UPoint& offset) const override;
  void getOffsetInWindow(UPoint&) const override {}

  // Old state returned.
  bool setDrawingSuspended(bool suspended);
  // Repaints the update region (erase, then the tree) and empties it.
  bool paint();
  // The update region's bounding rectangle (local coordinates).
  const URect& getUpdateRect() const { return update_; }
  void clearUpdate() { update_ = URect(); }
  uint32 getStyle() const { return style_; }
  void setBackgroundBrush(const UBrush& b) { background_ = b; }
  // Screen position of the window's client origin.
  UPoint getClientOrigin() const { return frame_.getTopLeft(); }

private:
  uint32 style_ = 0;
  bool suspended_ = false;
  URect update_;
  UBrush background_;
};
