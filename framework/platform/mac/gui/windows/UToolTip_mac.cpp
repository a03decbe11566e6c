// Mac bodies of the window's tooltip tools: a help tag shown once the mouse has rested on
// the view for 600 ms. While a tag is pending the tracker is one of the controller's idle
// handlers and looks at the time at each idle pass; the tag goes when the tool is removed
// (the mouse left the view, the view or its window went).
#include "FMessage.h"
#include "HIToolbox/HIToolbox.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UView.h"
#include "UWindow.h"

namespace {
class UHelpTagTracker : public CmObject {
public:
  static constexpr uint32 kDelay = 600;
  enum State { kNothing = 0, kWaiting = 1, kShown = 2 };

  static UHelpTagTracker& get() {
    static UHelpTagTracker tracker;
    return tracker;
  }

  void add(UView* view) {
    if (state_ == kShown) {
      if (view == tracked_) return;
      HMHideTag();
      shown_ = nullptr;
      state_ = kNothing;
    }
    tracked_ = view;
    start_ = IViewServices::getMilliseconds();
    if (state_ != kWaiting && enabled_) {
      IViewServices::get().addIdleHandler(this);
      state_ = kWaiting;
    }
  }

  void remove(UView* view) {
    if (view != tracked_ && view != shown_) return;
    if (state_ == kWaiting) IViewServices::get().removeIdleHandler(this);
    if (state_ == kShown) HMHideTag();
    state_ = kNothing;
    shown_ = nullptr;
    tracked_ = nullptr;
  }

  void setEnabled(bool on) {
    enabled_ = on;
    if (!on && tracked_) remove(tracked_);
  }

  int32 handleMessage(FMessage& message) override {
    if (message.getId() != static_cast<uint32>(IViewServices::kIdleMessage)) return 1;
    if (IViewServices::getMilliseconds() - start_ < kDelay) return 1;
    IViewServices::get().removeIdleHandler(this);
    if (shown_ && state_ == kShown) HMHideTag();
    shown_ = nullptr;
    state_ = kNothing;
    UView* view = tracked_;
    if (!view) return 1;
    Point mouse;
    GetGlobalMouse(&mouse);
    UWindow* window = UDesktop::get().findWindowAt(UPoint(mouse.h, mouse.v));
    // The view must still be under the mouse, in the window there.
    UPoint local(mouse.h, mouse.v);
    view->screenToView(local);
    if (!window || view->getWindow() != window || !view->isAttached() || !view->hitTest(local)) {
      tracked_ = nullptr;
      return 1;
    }
    FString text;
    view->getTooltip(text, local);
    if (!text.isEmpty() && GetCurrentButtonState() == 0) {
      // The framework's texts are in the default encoding (MacRoman, or Shift-JIS).
      CFStringRef string = text.toCFString(FString::kDefaultEncoding);
      URect frame = view->getSizeRect();
      UPoint corner;
      view->localToScreen(corner);
      frame.offset(corner.h, corner.v);
      HMHelpContentRec record{};
      record.version = kMacHelpVersion;
      record.absHotRect = Rect{static_cast<short>(frame.top), static_cast<short>(frame.left),
                               static_cast<short>(frame.bottom), static_cast<short>(frame.right)};
      record.tagSide = kHMDefaultSide;
      record.content[0].contentType = kHMCFStringContent;
      record.content[0].u.tagCFString = string;
      if (string) {
        HMDisplayTag(&record);
        CFRelease(string);
      }
    }
    // Shown, also without a tag (no text or a button down): the view has had its turn.
    shown_ = view;
    state_ = kShown;
    return 1;
  }

private:
  UView* tracked_ = nullptr;
  UView* shown_ = nullptr;
  uint32 start_ = 0;
  State state_ = kNothing;
  bool enabled_ = true;
};
} // namespace

bool UWindow::addToolTipTool(UView* view, const char*) {
  if (!view || !native_ || view->getWindow() != this) return false;
  UHelpTagTracker::get().add(view);
  return true;
}

bool UWindow::removeToolTipTool(UView* view) {
  if (!view) return false;
  UHelpTagTracker::get().remove(view);
  return true;
}

void UWindow::activateToolTips(bool on) { UHelpTagTracker::get().setEnabled(on); }

void UWindow::relayToolTipEvent(const void*) {}
