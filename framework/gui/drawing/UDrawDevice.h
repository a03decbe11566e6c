// The drawing interface every view draws through. Coordinates are device pixels of the
// device (a draw port maps its own coordinates first). Pen, brush and font are copied into
// the device; drawing operations return false when they drew nothing because of an empty
// clip. Text is 8-bit. Main thread only.
#pragma once
#include "UFont.h"
#include "UPen.h"
#include "UPolygon.h"
#include "URect.h"

class UDIBitmap;
class UTransform2D;
class UPhysicalDrawDevice;

// A path that can record itself into a device: the port hands it its transform, the device
// asks it to replay its figure into the native context before stroking, filling or
// clipping. How a path records itself is up to the path.
class UDrawPath : public CmObject {
public:
  CM_DECLARE_CLASS
  virtual void setTransform(const UTransform2D& transform) = 0;
  virtual void replay(UPhysicalDrawDevice& device) = 0;
};

class UDrawDevice : public CmObject {
public:
  using FontMetrics = UFont::Metrics;

  // Horizontal codes (low four bits) and vertical codes (bits 4 to 7) of drawStringInRect.
  static constexpr int32 kAlignLeft = 0x01;
  static constexpr int32 kAlignRight = 0x02;
  static constexpr int32 kAlignTop = 0x10;
  static constexpr int32 kAlignBottom = 0x20;

  CM_DECLARE_CLASS

  virtual bool lineTo(const UPoint& p) = 0;
  virtual void moveTo(const UPoint& p) = 0;
  virtual void moveBy(const UPoint& delta) = 0;
  // Every four coordinates (start h, start v, end h, end v) are one segment.
  virtual bool drawPolyline(int32* coordinates, int32 count) = 0;
  virtual bool eraseRect(const URect& r) = 0;
  virtual bool frameRect(const URect& r) = 0;
  virtual bool fillRect(const URect& r) = 0;
  virtual bool fillRoundRect(const URect& r, int32 cornerSize) = 0;
  virtual bool invertRect(const URect& r) = 0;
  virtual bool frameEllipse(const URect& r) = 0;
  virtual bool fillEllipse(const URect& r) = 0;
  virtual bool framePolygon(const UPolygon& polygon) = 0;
  virtual bool fillPolygon(const UPolygon& polygon) = 0;
  virtual bool drawPolygonLine(const UPolygon& polygon) = 0;
  virtual void setPenColor(int32 standardIndex) = 0;
  virtual void setPen(const UPen& pen) = 0;
  virtual const UPen& getPen() const = 0;
  virtual void setBrushColor(int32 standardIndex) = 0;
  virtual void setBrush(const UBrush& brush) = 0;
  virtual const UBrush& getBrush() const = 0;
  virtual void setFont(const UFont& font) = 0;
  virtual const UFont& getFont() const = 0;
  // The baseline starts at the point.
  virtual bool drawString(const char* text, const UPoint& p) = 0;
  virtual bool drawStringInRect(const char* text, const URect& r, int32 alignment,
                                int32 margin) = 0;
  virtual bool drawChar(char c, const UPoint& p) = 0;
  virtual int32 getStringWidth(const char* text) = 0;
  // (0, 0, width, font height).
  virtual void getStringBounds(const char* text, URect& out) = 0;
  virtual void getFontMetrics(FontMetrics& out) = 0;
  // The image or bitmap draws itself (modes: 4 normal, 3 transparent, 5 disabled, 8 both).
  virtual bool drawImage(CmObject* image, const URect& source, const URect& destination,
                         int32 mode) = 0;
  virtual bool drawBitmapAt(CmObject* bitmap, const UPoint& p, int32 mode) = 0;
  virtual bool scrollRect(const URect& r, const UPoint& delta) = 0;
  virtual bool drawDIB(UDIBitmap* bitmap, const URect& source, const URect& destination,
                       int32 alpha, int32 flags) = 0;
  virtual bool strokePath(UDrawPath* path, bool replay) = 0;
  virtual bool fillPath(UDrawPath* path, bool replay) = 0;
  virtual void emptyOperation() {}
  virtual bool clipToPath(UDrawPath* path) = 0;
  virtual void setClipRect(const URect& r) = 0;
  virtual void getClipRect(URect& out) const = 0;
};
