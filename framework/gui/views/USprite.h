// A picture moved over a view without redrawing the view: the pixels under the sprite are
// saved before it is drawn and put back when it moves or hides. A callback draws the
// picture, clipped to the sprite. With the smooth-move flag a second buffer lets a move to
// an overlapping place restore and save only the strips that change. Main thread only.
#pragma once
#include "UBitmap.h"
#include <new>

class UDrawDevice;
class USprite;

using USpriteDrawFunction = void (*)(UDrawDevice& port, USprite& sprite);

class USprite : public CmObject {
public:
  static constexpr int32 kSmoothMoves = 0x1;

  USprite() = default;
  // offset = anchor - the rectangle's top-left; hidden; buffers made.
  USprite(const URect& rect, int32 flags, USpriteDrawFunction draw, const UPoint& anchor,
          CmObject* clientData);
  USprite(const USprite& other);
  USprite& operator=(const USprite&) = delete;
  ~USprite() override;
  CmObject* clone() const override { return new (std::nothrow) USprite(*this); }
  CM_DECLARE_CLASS

  virtual void moveTo(UDrawDevice& port, const UPoint& position);
  virtual void show(UDrawDevice& port, const URect& update);
  virtual void hide(UDrawDevice& port);

  void setPosition(const UPoint& position);
  void setSize(const UPoint& size);
  const URect& getRect() const { return rect_; }
  UBitmap* getBackground() const { return background_; }
  bool isShown() const { return shown_; }
  void setCallback(USpriteDrawFunction draw) { draw_ = draw; }
  void setClientData(CmObject* data) { clientData_ = data; }
  CmObject* getClientData() const { return clientData_; }
  void makeBuffers();

  // The pieces of a outside b (a band across a's width, a piece beside b within b's rows)
  // and a ∩ b, for two rectangles of the same size.
  static void splitRect(const URect& a, const URect& b, URect& out1, URect& out2, URect& overlap);

private:
  bool moveSmoothly(UDrawDevice& port, const UPoint& position);
  void drawClipped(UDrawDevice& port, const URect& clip);

  USpriteDrawFunction draw_ = nullptr;
  URect rect_;
  UPoint offset_;
  UPoint last_;
  bool shown_ = false;
  UBitmap* background_ = nullptr;
  UBitmap* spare_ = nullptr;
  CmObject* clientData_ = nullptr;
  int32 flags_ = 0;
};
