// Pictures that change over time: each timer tick advances one step and redraws the view;
// when the animation ends it stops and tells the view ("AnimationDone", object "Animation").
// Kinds: the frames of a film strip, one turn of a bitmap around its centre, a fade out and
// in. Flags: bits 0-3 repeat (0: once), bits 4-7 the play mode (0x20 backwards, 0x30 back and
// forth, else forwards; bit 0x40 also: stop at once on request), 0x1000 stop requested.
// Main thread only.
#pragma once
#include "UBitmapCollection.h"
#include <new>

class UDIBitmap;
class UFilmStrip;
class UTimer;
class UView;

class UAnimation : public CmObject {
public:
  static constexpr uint16 kRepeatMask = 0x000F;
  static constexpr uint16 kModeMask = 0x00F0;
  static constexpr uint16 kBackwards = 0x20;
  static constexpr uint16 kBackAndForth = 0x30;
  static constexpr uint16 kStopAtOnce = 0x40;
  static constexpr uint16 kStopRequested = 0x1000;
  // The controller's timer message.
  static constexpr int32 kTimerMessage = 1001;

  UAnimation(UView* view = nullptr, int32 interval = 1000);
  UAnimation(const UAnimation& other);
  ~UAnimation() override;
  CmObject* clone() const override { return new (std::nothrow) UAnimation(*this); }
  CM_DECLARE_CLASS

  virtual bool drawFrame(UPhysicalDrawDevice& device, const URect& source,
                         const URect& destination);
  virtual bool prepare() { return true; }
  // False ends the animation.
  virtual bool step() { return false; }

  // Clears a stop request; when not running and prepare agrees, starts a controller timer of
  // the interval for this animation.
  void start();
  // Kills the running timer.
  void stop();
  void requestStop() { flags_ |= kStopRequested; }
  bool isRunning() const { return timer_ != nullptr; }
  UTimer* getTimer() const { return timer_; }
  // One timer tick: a step; when it ends the animation, stops, tells the view and the
  // dependents (1).
  void tick();
  // The controller's message 1001 whose "Timer" is this animation's timer runs a tick.
  int32 handleMessage(FMessage& message) override;
  // Invalidates the view; with paintNow its window paints at once.
  void redrawView(bool paintNow);

  int32 getInterval() const { return interval_; }
  UView* getView() const { return view_; }
  uint16 getFlags() const { return flags_; }
  void setFlags(uint16 flags) { flags_ = flags; }

  // "blend" and "rotate" for an animated bitmap; none otherwise.
  static UAnimation* createForName(const char* name, UView* view, UBitmap* bitmap);

protected:
  bool repeats() const { return (flags_ & kRepeatMask) != 0; }
  bool stopRequested() const { return (flags_ & kStopRequested) != 0; }
  uint16 playMode() const { return flags_ & kModeMask; }

  int32 interval_;
  UView* view_;
  uint16 flags_ = 0;

private:
  UTimer* timer_ = nullptr;
};

// A bitmap that an attached animation draws (its delegate when the animation draws nothing).
class UAnimatedBitmap : public UDelegatedBitmap {
public:
  explicit UAnimatedBitmap(UBitmap* delegate = nullptr) : UDelegatedBitmap(delegate) {}
  // A clone has the same delegate and no animation attached.
  CmObject* clone() const override { return new (std::nothrow) UAnimatedBitmap(getDelegate()); }
  CM_DECLARE_CLASS
  void setAnimation(UAnimation* animation) { animation_ = animation; }
  UAnimation* getAnimation() const { return animation_; }
  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;

private:
  UAnimation* animation_ = nullptr;
};

class UFilmStripAnimation : public UAnimation {
public:
  static constexpr int8 kForwards = 16;
  static constexpr int8 kBackwardsDirection = 32;

  UFilmStripAnimation();
  UFilmStripAnimation(UView* view, UFilmStrip* strip);
  UFilmStripAnimation(const UFilmStripAnimation& other);
  ~UFilmStripAnimation() override;
  CmObject* clone() const override { return new (std::nothrow) UFilmStripAnimation(*this); }
  CM_DECLARE_CLASS

  bool drawFrame(UPhysicalDrawDevice& device, const URect& source,
                 const URect& destination) override;
  bool prepare() override;
  bool step() override;
  int32 getFrame() const { return frame_; }
  int8 getDirection() const { return direction_; }

private:
  UFilmStrip* strip_ = nullptr;
  int32 frame_ = 0;
  int8 direction_ = kForwards;
};

class URotateAnimation : public UAnimation {
public:
  URotateAnimation(UView* view = nullptr, UBitmap* bitmap = nullptr);
  URotateAnimation(const URotateAnimation& other);
  ~URotateAnimation() override;
  CmObject* clone() const override { return new (std::nothrow) URotateAnimation(*this); }
  CM_DECLARE_CLASS

  bool drawFrame(UPhysicalDrawDevice& device, const URect& source,
                 const URect& destination) override;
  bool prepare() override;
  bool step() override;
  float getAngle() const { return angle_; }

private:
  UBitmap* bitmap_;
  UDIBitmap* copy_ = nullptr;
  UDIBitmap* work_ = nullptr;
  float angle_ = 0;
  int32 copied_ = 0;
};

class UBlendAnimation : public UAnimation {
public:
  UBlendAnimation(UView* view = nullptr, UBitmap* bitmap = nullptr);
  CmObject* clone() const override { return new (std::nothrow) UBlendAnimation(*this); }
  CM_DECLARE_CLASS

  bool drawFrame(UPhysicalDrawDevice& device, const URect& source,
                 const URect& destination) override;
  bool prepare() override;
  bool step() override;
  int32 getAlpha() const { return alpha_; }
  int32 getPhase() const { return phase_; }
  void setHoldTime(int32 ms) { hold_ = ms; }

private:
  UBitmap* bitmap_;
  int32 alpha_ = 255;
  int32 target_ = 255;
  int32 hold_ = 0;
  int32 holdEnd_ = 0;
  int32 phase_ = 0;
};
