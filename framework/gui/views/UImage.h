// The view that shows a picture: a list of bitmaps with a current one drawn at the view's
// origin, and kinds that stretch or fit it, repeat it, keep fixed borders around a repeated
// middle, or play a film strip. With a message target the image reports "MouseDown",
// "MouseUp" and "MouseMove" (objects "Where", a copy of the point, and "View").
#pragma once
#include "CmArray.h"
#include "UView.h"
#include <new>

class UBitmap;
class UDrawDevice;
class UFilmStripAnimation;

class UImage : public UView {
public:
  UImage();
  // An empty frame side takes the bitmap's size; the bitmap (referenced) becomes current.
  UImage(const URect& frame, UBitmap* bitmap);
  // Resource bitmaps of count consecutive ids of the module (none: the program), the first
  // current.
  UImage(const URect& frame, int32 firstId, int32 count, void* module);
  UImage(const UImage& other);
  ~UImage() override;
  CmObject* clone() const override { return new (std::nothrow) UImage(*this); }
  CM_DECLARE_CLASS

  bool draw(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseUp(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint&) override { return target_ != nullptr; }

  void changeDrawMode(int16 mode) { mode_ = mode; }
  int16 getDrawMode() const { return mode_; }
  void setTarget(CmObject* target) { target_ = target; }
  CmObject* getTarget() const { return target_; }
  void addBitmap(UBitmap* bitmap);
  // addBitmap of a new resource bitmap (the list takes over its reference).
  void addResourceBitmap(int32 id, void* module);
  void selectBitmap(int32 index);
  void setBitmap(UBitmap* bitmap);
  UBitmap* getCurrent() const { return current_; }
  int32 countBitmaps() const { return bitmaps_.count(); }

  // Type codes (low byte): 1 scaled (flags = code without the low byte), 2/4/6 repeated
  // (flags = code), 8 animated (auto-start), 16/17 custom (only with a bitmap; type = the
  // code), 32 tiled margins of 16, other: plain.
  static UImage* createForType(const URect& frame, UBitmap* bitmap, int32 type);

  static void drawRepeatedAcross(UDrawDevice& port, UBitmap& bitmap, const URect& area,
                                 const URect& update);
  static void drawRepeatedDown(UDrawDevice& port, UBitmap& bitmap, const URect& area,
                               const URect& update);
  static void drawRepeatedBoth(UDrawDevice& port, UBitmap& bitmap, const URect& area,
                               const URect& update);
  static void drawScaledToFit(UDrawDevice& port, UBitmap& bitmap, const URect& area, bool force);
  static void drawTiledMargins(UDrawDevice& port, const URect& area, UBitmap& bitmap,
                               const URect& margins);

protected:
  void sendMouse(const char* name, const UPoint& p);

  UBitmap* current_ = nullptr;
  CmArray bitmaps_;
  CmObject* target_ = nullptr;
  int16 mode_ = 4;
};

class UScaledImage : public UImage {
public:
  static constexpr int32 kKeepProportions = 0x100;
  UScaledImage(const URect& frame = URect(), UBitmap* bitmap = nullptr, int32 flags = 0)
      : UImage(frame, bitmap), flags_(flags) {}
  CmObject* clone() const override { return new (std::nothrow) UScaledImage(*this); }
  CM_DECLARE_CLASS
  bool draw(const URect& update) override;
  void onResized(const URect& oldBounds) override;
  int32 getFlags() const { return flags_; }

private:
  int32 flags_;
};

class URepeatedImage : public UImage {
public:
  static constexpr int32 kAcross = 2;
  static constexpr int32 kDown = 4;
  URepeatedImage(const URect& frame = URect(), UBitmap* bitmap = nullptr, int32 flags = 0)
      : UImage(frame, bitmap), flags_(flags) {}
  CmObject* clone() const override { return new (std::nothrow) URepeatedImage(*this); }
  CM_DECLARE_CLASS
  bool draw(const URect& update) override;

private:
  int32 flags_;
};

class UTiledMarginImage : public UImage {
public:
  UTiledMarginImage(const URect& frame = URect(), UBitmap* bitmap = nullptr, int32 type = 0,
                    const URect& margins = URect())
      : UImage(frame, bitmap), margins_(margins), type_(type) {}
  UTiledMarginImage(const URect& frame, UBitmap* bitmap, int32 type, int32 margin)
      : UImage(frame, bitmap), margins_(margin, margin, margin, margin), type_(type) {}
  CmObject* clone() const override { return new (std::nothrow) UTiledMarginImage(*this); }
  CM_DECLARE_CLASS
  bool draw(const URect& update) override;
  const URect& getMargins() const { return margins_; }

private:
  URect margins_;
  int32 type_;
};

class UAnimatedImage : public UImage {
public:
  UAnimatedImage(const URect& frame = URect(), UBitmap* bitmap = nullptr, bool autoStart = false);
  UAnimatedImage(const UAnimatedImage& other);
  ~UAnimatedImage() override;
  CmObject* clone() const override { return new (std::nothrow) UAnimatedImage(*this); }
  CM_DECLARE_CLASS

  bool draw(const URect& update) override;
  bool show() override;
  bool hide() override;
  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  int32 handleMessage(FMessage& message) override;

  void setAnimation(UFilmStripAnimation* animation);
  UFilmStripAnimation* getAnimation() const { return animation_; }
  void setAutoStart(bool on) { autoStart_ = on ? 1 : 0; }
  bool getAutoStart() const { return autoStart_ != 0; }
  void startAnimation();
  void stopAnimation();

private:
  UFilmStripAnimation* animation_ = nullptr;
  int32 autoStart_ = 0;
};
