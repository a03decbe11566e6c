/*
 * Runs timed picture animations that can draw in place of a bitmap's delegate. start calls prepare
 * and gets a controller timer; each timer message reaches tick, whose step changes the frame,
 * angle or opacity and has the view redrawn. When the view then draws the animated bitmap,
 * UAnimatedBitmap::draw hands over to drawFrame, which reads that state. A step that returns false
 * ends the run. The view and the animated bitmap are held as plain pointers without a counted
 * reference, so they must outlive their use here.
 */
#include "UAnimation.h"
#include "FClass.h"
#include "FMessage.h"
#include "UDIBitmap.h"
#include "UFilmStrip.h"
#include "IViewServices.h"
#include "UPhysicalDrawDevice.h"
#include "UTimer.h"
#include "UView.h"
#include "UWindow.h"
#include <chrono>
#include <cstring>
#include <new>

namespace {
CmObject* newAnimation() { return new (std::nothrow) UAnimation; }
CmObject* newAnimatedBitmap() { return new (std::nothrow) UAnimatedBitmap; }
CmObject* newFilmStripAnimation() { return new (std::nothrow) UFilmStripAnimation; }
CmObject* newRotateAnimation() { return new (std::nothrow) URotateAnimation; }
CmObject* newBlendAnimation() { return new (std::nothrow) UBlendAnimation; }

// The system's millisecond tick count.
int32 ticks() {
  using namespace std::chrono;
  return static_cast<int32>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr double kFullTurn = 6.283185307179586;
} // namespace

CM_DEFINE_CLASS(UAnimation, CmObject, newAnimation, 0)
CM_DEFINE_CLASS(UAnimatedBitmap, UDelegatedBitmap, newAnimatedBitmap, 0)
CM_DEFINE_CLASS(UFilmStripAnimation, UAnimation, newFilmStripAnimation, 0)
CM_DEFINE_CLASS(URotateAnimation, UAnimation, newRotateAnimation, 0)
CM_DEFINE_CLASS(UBlendAnimation, UAnimation, newBlendAnimation, 0)

UAnimation::UAnimation(UView* view, int32 interval) : interval_(interval), view_(view) {}

// A clone is not running.
UAnimation::UAnimation(const UAnimation& other)
    : CmObject(other), interval_(other.interval_), view_(other.view_), flags_(other.flags_) {}

// The timer has this object as its target, so it must be removed before the object goes.
UAnimation::~UAnimation() { stop(); }

bool UAnimation::drawFrame(UPhysicalDrawDevice&, const URect&, const URect&) { return false; }

void UAnimation::start() {
  // Also on a running animation this withdraws a pending stop request; prepare, which resets the
  // state to its beginning, runs only when there is no timer.
  flags_ &= static_cast<uint16>(~kStopRequested);
  if (timer_ || !prepare()) return;
  timer_ = IViewServices::get().addTimer(this, 0, interval_);
}

// The controller kills the timers of this animation (its one timer), so a timer the
// controller already dropped (a reset) is not touched again.
void UAnimation::stop() {
  if (!timer_) return;
  timer_ = nullptr;
  IViewServices::get().removeTimersOf(this);
}

void UAnimation::tick() {
  if (step()) return;
  // The timer is gone before the view hears of the end, so its handler finds isRunning false and
  // may call start again. It must not destroy the animation, because changed follows.
  stop();
  if (view_) {
    FMessage done("AnimationDone");
    done.setObject("Animation", this, false);
    view_->handleMessage(done);
  }
  changed(1);
}

int32 UAnimation::handleMessage(FMessage& message) {
  // After stop timer_ is null, so a timer message still arriving goes to the base class and causes
  // no step.
  if (message.getId() != static_cast<uint32>(kTimerMessage) || !timer_ ||
      message.getObject("Timer") != timer_)
    return CmObject::handleMessage(message);
  tick();
  return 1;
}

void UAnimation::redrawView(bool paintNow) {
  if (!view_ || !view_->isTypeOf("UView")) return;
  view_->invalidate();
  if (paintNow)
    if (UWindow* window = view_->getWindow()) window->paint();
}

UAnimation* UAnimation::createForName(const char* name, UView* view, UBitmap* bitmap) {
  if (!name || !bitmap || !bitmap->isTypeOf("UAnimatedBitmap")) return nullptr;
  if (std::strcmp(name, "blend") == 0) {
    auto* blend = new (std::nothrow) UBlendAnimation(view, bitmap);
    // The whole mode field is replaced, the stop-at-once bit included. With no hold time, back and
    // forth keeps fading until a stop is requested, even though the repeat bits are 0.
    if (blend) blend->setFlags(static_cast<uint16>((blend->getFlags() & ~0xF0) | kBackAndForth));
    return blend;
  }
  if (std::strcmp(name, "rotate") == 0) return new (std::nothrow) URotateAnimation(view, bitmap);
  return nullptr;
}

bool UAnimatedBitmap::draw(UPhysicalDrawDevice& device, const URect& source,
                           const URect& destination, int16 mode) {
  // True from drawFrame means the picture is dealt with, even if nothing was painted; false lets
  // the delegate draw.
  if (animation_ && animation_->drawFrame(device, source, destination)) return true;
  return UDelegatedBitmap::draw(device, source, destination, mode);
}

// ---- Film strips

UFilmStripAnimation::UFilmStripAnimation() : UAnimation(nullptr, 1000) {}

UFilmStripAnimation::UFilmStripAnimation(UView* view, UFilmStrip* strip)
    : UAnimation(view, strip ? strip->getInterval() : 1000),
      strip_(strip),
      frame_(strip ? strip->getCurrentFrame() : 0) {
  if (strip_) strip_->addReference();
}

UFilmStripAnimation::UFilmStripAnimation(const UFilmStripAnimation& other)
    : UAnimation(other), strip_(other.strip_), frame_(other.frame_), direction_(other.direction_) {
  // Each copy takes its own reference, because each destructor drops one.
  if (strip_) strip_->addReference();
}

UFilmStripAnimation::~UFilmStripAnimation() {
  if (strip_) strip_->dropReference();
}

bool UFilmStripAnimation::prepare() {
  const int32 n = strip_ ? strip_->getFrameCount() : 1;
  if (playMode() == kBackwards) {
    direction_ = kBackwardsDirection;
    frame_ = n - 1;
  } else {
    direction_ = kForwards;
    frame_ = 0;
  }
  return true;
}

bool UFilmStripAnimation::drawFrame(UPhysicalDrawDevice& device, const URect&,
                                    const URect& destination) {
  // step moves frame_ on after painting, so between ticks it can be -1 or the frame count.
  if (!strip_ || frame_ < 0 || frame_ >= strip_->getFrameCount()) return false;
  const URect frame = strip_->getBounds();
  // Centres the frame: 40 wide in a destination of 100, it starts 30 from the left.
  const UPoint at(destination.left + (destination.getWidth() - frame.getWidth()) / 2,
                  destination.top + (destination.getHeight() - frame.getHeight()) / 2);
  strip_->drawFrameIndex(device, at, frame_);
  return true;
}

bool UFilmStripAnimation::step() {
  if ((flags_ & kStopAtOnce) && stopRequested()) return false;
  const int32 n = strip_ ? strip_->getFrameCount() : 1;
  const bool ends = !repeats() || stopRequested();
  // With 4 frames, 0 to 3 are painted and frame_ reaches 4 here. Back and forth turns to frame 2,
  // as 3 was just shown; the forward mode returns to 0 and ends there unless it repeats.
  if (direction_ == kForwards && frame_ >= n) {
    if (playMode() == kBackAndForth) {
      direction_ = kBackwardsDirection;
      frame_ = n - 2;
    } else {
      frame_ = 0;
      if (ends) return false;
    }
  } else if (direction_ == kBackwardsDirection && frame_ < 0) {
    if (playMode() == kBackAndForth) {
      direction_ = kForwards;
      frame_ = 0;
    } else {
      frame_ = n - 1;
    }
    // A backward pass is the end of a run in both modes, so back and forth ends only after the way
    // back.
    if (ends) return false;
  }
  // Painting has to happen at once, before frame_ moves on, since drawFrame reads frame_.
  redrawView(true);
  frame_ += direction_ == kForwards ? 1 : -1;
  return true;
}

// ---- Rotation

URotateAnimation::URotateAnimation(UView* view, UBitmap* bitmap)
    : UAnimation(view, 10), bitmap_(bitmap) {}

// The two work pictures are left out, so the clone makes its own and each destructor drops only
// what its object created.
URotateAnimation::URotateAnimation(const URotateAnimation& other)
    : UAnimation(other), bitmap_(other.bitmap_), angle_(other.angle_) {}

URotateAnimation::~URotateAnimation() {
  if (copy_) copy_->dropReference();
  if (work_) work_->dropReference();
}

bool URotateAnimation::prepare() {
  // The picture is fetched again for each run, while the two buffers stay allocated.
  copied_ = 0;
  angle_ = 0;
  return true;
}

bool URotateAnimation::drawFrame(UPhysicalDrawDevice& device, const URect& source,
                                 const URect& destination) {
  if (!copy_) {
    copy_ =
        new (std::nothrow) UDIBitmap(UPoint(source.getWidth(), source.getHeight()), 32, nullptr);
    work_ =
        new (std::nothrow) UDIBitmap(UPoint(source.getWidth(), source.getHeight()), 32, nullptr);
    if (!copy_ || !work_) {
      // Without memory for both pictures the frame is not drawn (tried again next time).
      if (copy_) copy_->dropReference();
      if (work_) work_->dropReference();
      copy_ = work_ = nullptr;
      return true;
    }
  }
  if (!copy_->getBits() || !work_->getBits()) return true;
  const URect r(copy_->getWidth(), copy_->getHeight());
  if (!copied_) {
    // The delegate's picture, copied once per run.
    UBitmap* picture = bitmap_ && bitmap_->isTypeOf("UDelegatedBitmap")
                           ? static_cast<UDelegatedBitmap*>(bitmap_)->getDelegate()
                           : bitmap_;
    if (picture && picture->getPixels()) {
      // Both loops stop at the edge of the copy or of the picture, whichever comes first, so a
      // source reaching beyond the picture reads nothing past it.
      for (int32 y = 0; y < r.bottom && source.top + y < picture->getHeight(); ++y) {
        const uint8* in = picture->getPixels() +
                          static_cast<size_t>(source.top + y) * picture->getRowBytes() +
                          4 * source.left;
        uint8* out = copy_->rowFromTop(y);
        for (int32 x = 0; x < r.right && source.left + x < picture->getWidth(); ++x)
          out[4 * x] = in[4 * x], out[4 * x + 1] = in[4 * x + 1], out[4 * x + 2] = in[4 * x + 2],
                  out[4 * x + 3] = picture->getDepth() == 32 ? in[4 * x + 3] : 255;
      }
    }
    copied_ = 1;
  }
  work_->setAlpha(0);
  // Each frame is turned from the unrotated copy by the full angle, so losses from one rotation
  // don't add up in the next.
  UDIBitmap::rotate(*work_, *copy_, angle_);
  device.drawImage(work_, r, destination, UBitmap::kModeNormal);
  return true;
}

bool URotateAnimation::step() {
  // The test uses the angle before the increase: 63 steps redraw, at about 0.1 to 6.3, and the
  // next one ends the run. Repeat and stop flags are not consulted.
  const bool more = angle_ < kFullTurn;
  angle_ += 0.1f;
  if (more) redrawView(true);
  return more;
}

// ---- Fading

UBlendAnimation::UBlendAnimation(UView* view, UBitmap* bitmap)
    : UAnimation(view, 20), bitmap_(bitmap) {}

bool UBlendAnimation::prepare() {
  target_ = 255;
  UBitmap* picture = bitmap_ && bitmap_->isTypeOf("UDelegatedBitmap")
                         ? static_cast<UDelegatedBitmap*>(bitmap_)->getDelegate()
                         : nullptr;
  if (picture && picture->isTypeOf("UDIBitmap")) {
    const int32 opacity = static_cast<UDIBitmap*>(picture)->getOpacity();
    // A negative opacity counts as fully opaque. A translucent picture begins by fading in from
    // its own opacity, an opaque one by fading out.
    target_ = opacity < 0 ? 255 : opacity;
  }
  alpha_ = target_;
  phase_ = target_ < 255 ? 2 : 0;
  return true;
}

bool UBlendAnimation::drawFrame(UPhysicalDrawDevice& device, const URect& source,
                                const URect& destination) {
  UBitmap* picture = bitmap_ && bitmap_->isTypeOf("UDelegatedBitmap")
                         ? static_cast<UDelegatedBitmap*>(bitmap_)->getDelegate()
                         : nullptr;
  if (picture && picture->isTypeOf("UDIBitmap"))
    device.drawDIB(static_cast<UDIBitmap*>(picture), source, destination, alpha_ & 0xFF, 6);
  // True even when there was no suitable picture, so the delegate is not drawn at full strength
  // instead.
  return true;
}

bool UBlendAnimation::step() {
  if ((flags_ & kStopAtOnce) && stopRequested()) return false;
  const bool ends = !repeats() || stopRequested();
  if (phase_ == 0) {
    // From 255, 31 steps leave 7 and the 32nd is cut off at 0.
    alpha_ -= 8;
    if (alpha_ <= 0) {
      alpha_ = 0;
      if (hold_ > 0) {
        phase_ = 1;
        holdEnd_ = ticks() + hold_;
      } else {
        phase_ = 2;
      }
      // Without back and forth, a run that doesn't repeat ends here, faded out.
      if (playMode() != kBackAndForth && ends) return false;
    }
  } else if (phase_ == 2) {
    alpha_ += 8;
    if (alpha_ > 254) {
      alpha_ = 255;
      if (hold_ > 0) {
        phase_ = 3;
        holdEnd_ = ticks() + hold_;
      } else {
        phase_ = 0;
      }
    }
    // A requested stop waits in this phase until the rising value is within one step of the
    // picture's own opacity: for a target of 128 it ends at 120 and is set to 128.
    if (stopRequested() && target_ >= alpha_ - 8 && alpha_ + 8 >= target_) {
      alpha_ = target_;
      return false;
    }
  } else {
    // Phase 1 holds the picture faded out and leads to fading in; phase 3 holds it at full
    // strength and leads to fading out.
    if (ticks() - holdEnd_ >= 0) phase_ = phase_ == 3 ? 0 : 2;
    if (ends) return false;
  }
  // Only invalidated, not painted at once: drawFrame uses the current alpha_, so a late paint
  // merely skips some levels.
  if (view_) view_->invalidate();
  return true;
}
