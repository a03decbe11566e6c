// A short-lived drawing context for one view. It finds the physical device of the view's
// window (or of an ancestor's own device), maps the view's local coordinates onto it and
// clips everything to the part of the view that is visible. Destroying the port restores
// the device's clip. Ports live on the stack; main thread only.
#pragma once
#include "UDrawDevice.h"
#include "UTransform2D.h"
#include <new>

class UOffscreen;
class UView;
class UWindow;

class UDrawPort : public UDrawDevice {
public:
  // An empty port: no view, no device; draws nothing.
  UDrawPort();
  explicit UDrawPort(UView* view);
  // A buffered port: the port takes the offscreen's reference (an offscreen made for the
  // view and an area). When the offscreen can be prepared the view and its sub-views draw
  // into it, and destroying the port copies the buffer (the blit rectangle when one is
  // given, in port coordinates, else the limit) onto the parent's device or the window's
  // screen; mode 2 combines by exclusive-nor. Otherwise the port draws straight onto the
  // view's device, clipped to the offscreen's area.
  UDrawPort(UView* view, UOffscreen* offscreen, const URect* blitRect, int32 blitMode);
  // A display port: a port on a new device on the whole display for the window (the
  // desktop, for feedback drawn over all windows), clipped to the window's bounds. The Mac
  // has no display context: such a port draws nothing there.
  struct WholeDisplay {};
  UDrawPort(WholeDisplay, UWindow* window);
  // A port drawing the view onto a given device (an offscreen on a bitmap): the view's point
  // origin lands on the device's (0, 0), clipped to the view's visible part and the device's
  // clip. The port holds a reference to the device.
  UDrawPort(UView* view, UPhysicalDrawDevice* device, const UPoint& origin);
  UDrawPort(const UDrawPort& other);
  UDrawPort& operator=(const UDrawPort&) = delete;
  ~UDrawPort() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UDrawPort(*this); }

  bool lineTo(const UPoint& p) override;
  void moveTo(const UPoint& p) override;
  void moveBy(const UPoint& delta) override;
  bool drawPolyline(int32* coordinates, int32 count) override;
  bool eraseRect(const URect& r) override;
  bool frameRect(const URect& r) override;
  bool fillRect(const URect& r) override;
  bool fillRoundRect(const URect& r, int32 cornerSize) override;
  bool invertRect(const URect& r) override;
  bool frameEllipse(const URect& r) override;
  bool fillEllipse(const URect& r) override;
  bool framePolygon(const UPolygon& polygon) override;
  bool fillPolygon(const UPolygon& polygon) override;
  bool drawPolygonLine(const UPolygon& polygon) override;
  void setPenColor(int32 standardIndex) override;
  void setPen(const UPen& pen) override;
  const UPen& getPen() const override;
  void setBrushColor(int32 standardIndex) override;
  void setBrush(const UBrush& brush) override;
  const UBrush& getBrush() const override;
  void setFont(const UFont& font) override;
  const UFont& getFont() const override;
  bool drawString(const char* text, const UPoint& p) override;
  bool drawStringInRect(const char* text, const URect& r, int32 alignment, int32 margin) override;
  bool drawChar(char c, const UPoint& p) override;
  int32 getStringWidth(const char* text) override;
  void getStringBounds(const char* text, URect& out) override;
  void getFontMetrics(FontMetrics& out) override;
  bool drawImage(CmObject* image, const URect& source, const URect& destination,
                 int32 mode) override;
  bool drawBitmapAt(CmObject* bitmap, const UPoint& p, int32 mode) override;
  bool scrollRect(const URect& r, const UPoint& delta) override;
  bool drawDIB(UDIBitmap* bitmap, const URect& source, const URect& destination, int32 alpha,
               int32 flags) override;
  bool strokePath(UDrawPath* path, bool replay) override;
  bool fillPath(UDrawPath* path, bool replay) override;
  void emptyOperation() override;
  bool clipToPath(UDrawPath* path) override;
  void setClipRect(const URect& r) override;
  void getClipRect(URect& out) const override;

  // Frame mode: (0, 0) becomes the frame's top-left corner and the clip the visible frame.
  virtual void close();
  virtual void open();
  virtual const UTransform2D& getTransform() const { return transform_; }
  virtual void scaleBy(const UPoint& p) { transform_.scaleBy(p); }
  virtual void getScale(UPoint& out) const { out = UPoint(transform_.scaleH, transform_.scaleV); }
  virtual bool selectFont();
  virtual bool selectBrush();

  UView* getView() const { return view_; }
  UPhysicalDrawDevice* getDevice() const { return device_; }
  bool isBuffered() const { return buffered_; }
  const URect& getLimit() const { return limit_; }

private:
  URect mapped(const URect& r) const {
    URect out = r;
    transform_.transformRect(out);
    return out;
  }
  UPoint mapped(const UPoint& p) const {
    UPoint out = p;
    transform_.transformPoint(out);
    return out;
  }
  UPolygon mapped(const UPolygon& polygon) const;
  // The limit becomes the visible rectangle clipped by the clip, and the device clips to it.
  void resetLimit(const URect& visible, const URect& clip);
  // Begins drawing on the device: the saved clip and the limit.
  void beginOnDevice(const UPoint& offset);
  // Copies the buffer of a buffered port onto the device below the view.
  void blitBuffer();

  UView* view_ = nullptr;
  bool opened_ = false;
  URect savedClip_;
  URect limit_;
  UTransform2D transform_;
  UPhysicalDrawDevice* device_ = nullptr;
  bool buffered_ = false;
  bool hasBlitRect_ = false;
  URect blitRect_;
  int32 blitMode_ = 0;
  // The device's clip before a refused buffer narrowed it (restored at the end).
  URect originalClip_;
  bool narrowed_ = false;
};
