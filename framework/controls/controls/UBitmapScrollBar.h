// A scroll bar drawn wholly from a bitmap collection: two arrow buttons (normal and pressed
// states in one bitmap each), a track and a thumb of two end caps and a middle piece,
// vertical or horizontal. Bound to a scroll value, whose line step, page step and visible
// size it uses. While the user scrolls it tells its window "VerticalScroll" or
// "HorizontalScroll" at the start and "ScrollDone" at the end. A bar too short for a track
// shows two half-size arrows; a bar without room or range for a thumb fills the track
// with it. Holds one reference on its bitmaps. User-interface thread only.
#pragma once
#include "UControl.h"

class UBitmap;
class UBitmapCollection;
class UDrawDevice;

class UBitmapScrollBar : public UControl {
public:
  // Bitmap indexes: vertical bars use 0 to 5, horizontal ones 6 to 11 (first arrow, second
  // arrow, track, thumb middle, first cap, second cap).
  static constexpr int32 kVerticalBase = 0;
  static constexpr int32 kHorizontalBase = 6;
  // Pressed parts.
  static constexpr int32 kNone = 0;
  static constexpr int32 kFirstArrow = 1;
  static constexpr int32 kSecondArrow = 2;
  static constexpr int32 kPageBack = 3;
  static constexpr int32 kPageForward = 4;
  static constexpr int32 kThumb = 5;
  static constexpr uint32 kRepeatDelayMs = 500;
  static constexpr uint32 kRepeatMs = 20;

  UBitmapScrollBar() = default;
  UBitmapScrollBar(const URect& frame, UBitmapCollection* bitmaps, int32 orientation, UValue* value,
                   bool stretch, int32 minimumMiddle, int32 drawMode);
  UBitmapScrollBar(const UBitmapScrollBar& other);
  ~UBitmapScrollBar() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UBitmapScrollBar(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  void onResized(const URect& oldBounds) override;

  virtual int32 getRange() const;
  virtual int32 getOrientation() const { return orientation_; }
  // Clears the pressed part and the thumb fill and applies the step rules again.
  void reset();

  // The thumb rectangle for the current value (sets the thumb length and the fill flag).
  URect computeThumb();
  int32 getThumbLength() const { return thumbLength_; }
  int32 getTrackLength() const { return trackLength_; }
  int32 getArrowLength() const { return arrowLength_; }
  bool thumbFills() const { return thumbFills_; }
  bool arrowsOnly() const { return arrowsOnly_; }
  int32 getPressedPart() const { return pressedPart_; }
  int32 getLineStep() const { return lineStep_; }
  int32 getPageStep() const { return pageStep_; }
  // The arrow rectangles as drawn (half the view each while the bar shows arrows only).
  URect firstArrowRect() const;
  URect secondArrowRect() const;

private:
  UBitmap* bitmap(int32 index) const;
  int32 visibleSize() const;
  int32 along(const UPoint& p) const { return vertical_ ? p.v : p.h; }
  void drawBar(UDrawDevice& port, const URect& r);
  void drawTrackPiece(UDrawDevice& port, const URect& area, const URect& update);
  void drawThumb(UDrawDevice& port, const URect& thumb);
  void drawArrow(UDrawDevice& port, int32 which);
  void fillAlong(UDrawDevice& port, UBitmap* piece, const URect& area);
  void sendToWindow(const char* name);

  bool tile_ = true;
  bool thumbFills_ = false;
  bool arrowsOnly_ = false;
  bool vertical_ = false;
  int32 trackLength_ = 1;
  int32 minimumMiddle_ = 0;
  int32 drawMode_ = 4;
  int32 pressedPart_ = kNone;
  UBitmapCollection* bitmaps_ = nullptr;
  int32 range_ = 1;
  int32 lineStep_ = 1;
  int32 pageStep_ = 5;
  int32 thumbLength_ = 0;
  int16 arrowLength_ = 0;
  int16 thickness_ = 0;
  int32 orientation_ = 0;
};
