// The drawing operations on one native context: a GDI device context on Windows, a Quartz
// context on the Mac. The device keeps the wanted state (pen position, pen, brush, font,
// clip) as framework objects and realises it on the context lazily, only when an operation
// needs it and only when it differs from what the context holds (the platform's realised-
// state record). UScreen and UOffscreen make the context. Without a context every drawing
// operation does nothing. Main thread only.
#pragma once
#include "UDrawDevice.h"

// The platform's realised state and native objects (defined by each platform's bodies).
struct UNativeDevice;
class UShadow;
class UBitmap;

class UPhysicalDrawDevice : public UDrawDevice {
public:
  static constexpr int32 kDefaultClip = 30000;
  // When on, fillEllipse outlines with the current pen (the radio button draws so).
  static bool fillEllipseUsesPen;

  UPhysicalDrawDevice();
  UPhysicalDrawDevice(const UPhysicalDrawDevice& other);
  UPhysicalDrawDevice& operator=(const UPhysicalDrawDevice&) = delete;
  ~UPhysicalDrawDevice() override;
  CM_DECLARE_CLASS

  // Neutral state operations.
  void moveTo(const UPoint& p) override { penPosition = p; }
  void moveBy(const UPoint& d) override {
    penPosition.h += d.h;
    penPosition.v += d.v;
  }
  void setPenColor(int32 standardIndex) override;
  void setPen(const UPen& p) override { pen = p; }
  const UPen& getPen() const override { return pen; }
  void setBrushColor(int32 standardIndex) override;
  void setBrush(const UBrush& b) override { brush = b; }
  const UBrush& getBrush() const override { return brush; }
  void setFont(const UFont& f) override;
  const UFont& getFont() const override { return font; }
  // Stores the rectangle; an inverted one collapses (left to right, top to bottom).
  void setClipRect(const URect& r) override;
  void getClipRect(URect& out) const override { out = clip; }
  bool drawChar(char c, const UPoint& p) override;
  void getStringBounds(const char* text, URect& out) override;
  bool drawBitmapAt(CmObject* bitmap, const UPoint& p, int32 mode) override;
  bool drawImage(CmObject* image, const URect& source, const URect& destination,
                 int32 mode) override;
  bool drawDIB(UDIBitmap* bitmap, const URect& source, const URect& destination, int32 alpha,
               int32 flags) override;

  // Platform bodies.
  bool lineTo(const UPoint& p) override;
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
  bool drawString(const char* text, const UPoint& p) override;
  bool drawStringInRect(const char* text, const URect& r, int32 alignment, int32 margin) override;
  int32 getStringWidth(const char* text) override;
  void getFontMetrics(FontMetrics& out) override;
  bool scrollRect(const URect& r, const UPoint& delta) override;
  bool strokePath(UDrawPath* path, bool replay) override;
  bool fillPath(UDrawPath* path, bool replay) override;
  bool clipToPath(UDrawPath* path) override;

  virtual bool selectFont();
  virtual bool selectBrush();
  virtual bool selectPen();
  virtual bool selectBackgroundBrush();
  virtual bool prepareImage();
  virtual bool applyClip();
  virtual void resetState();
  virtual void* getContext() const { return context; }
  virtual UPhysicalDrawDevice* getPhysicalDevice() { return this; }
  virtual void beginDrawing() {}
  virtual void endDrawing() {}
  virtual int32 getMinCoordinate() const;
  virtual int32 getMaxCoordinate() const;
  // Mac: the drop shadow applied by the select operations (a copy is kept; null removes it).
  virtual void setShadow(const UShadow* shadow);
  // Mac: every draw port saves the context's state when it opens and restores it on close.
  virtual void saveState();
  virtual void restoreState();

  // Blends the source part onto the device's destination with a constant alpha in software
  // (when the system's blending function is missing): the device's pixels are read into a
  // work buffer, combined with the source and drawn back. 32-bit sources blend with their
  // own (premultiplied) alpha too. False for an empty destination or without pixels.
  static bool drawBlended(UPhysicalDrawDevice& device, const URect& destination, UBitmap* source,
                          const URect& sourceRect, int32 alpha);
  // Releases what the platform's text drawing keeps (the drawing unit's terminator).
  static void releasePlatformDrawing();

  void* getOwner() const { return owner; }
  void setOwner(void* o) { owner = o; }
  const UPoint& getPenPosition() const { return penPosition; }
  UNativeDevice* getNative() const { return native; }

protected:
  // Puts the context's initial objects back and deletes the created ones (the concrete
  // devices call it before they let their context go).
  void releaseRealized();
  // White brush (mode 0, pattern 0, no pattern object), black one-pixel pen, default clip.
  void resetStyles();
  // Attaches a context; the selected record starts reset.
  void setContext(void* c);

  void* context = nullptr;
  void* owner = nullptr;
  UPoint penPosition;
  URect clip{-kDefaultClip, -kDefaultClip, kDefaultClip, kDefaultClip};
  UBrush brush{1};
  UPen pen{0};
  UFont font;
  UNativeDevice* native = nullptr;

  // The room of the platform's record inside the device (each platform's body checks that
  // its record fits), so that making it cannot fail.
  static constexpr size_t kNativeRoom = 256;

private:
  // The platform's record of what the context holds, made in the device's room and ended
  // with the device.
  static UNativeDevice* newNative(void* room);
  static UNativeDevice* copyNative(void* room, const UNativeDevice* other);
  static void deleteNative(UNativeDevice* n);
  alignas(16) unsigned char nativeRoom_[kNativeRoom];
  void fontChanged();
};
