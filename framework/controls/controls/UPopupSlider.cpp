#include "UPopupSlider.h"
#include "FClass.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UFrame.h"
#include "UScheme.h"
#include "USlider.h"
#include "UValue.h"
#include "FTagNode.h"
#include "UIWizard.h"
#include <cstring>
#include <new>

namespace {
CmObject* newPopupSlider() { return new (std::nothrow) UPopupSlider; }

UPopupSlider::SliderFactory gSliderFactory = nullptr;
UPopupSlider::TemplateBuilder gTemplateBuilder = nullptr;

constexpr int32 kLength = 150;
constexpr int32 kThickness = 20;
// The scheme's control kind of a slider.
constexpr int32 kSliderKind = 5;

URect popupFrame(int32 flags) {
  return (flags & UPopupSlider::kVertical) ? URect(0, 0, kThickness, kLength)
                                           : URect(0, 0, kLength, kThickness);
}
} // namespace

CM_DEFINE_CLASS(UPopupSlider, UPopupWindow, newPopupSlider, 0)

void UPopupSlider::setSliderFactory(SliderFactory factory) { gSliderFactory = factory; }
UPopupSlider::SliderFactory UPopupSlider::getSliderFactory() { return gSliderFactory; }
void UPopupSlider::setTemplateBuilder(TemplateBuilder builder) { gTemplateBuilder = builder; }

UPopupSlider::UPopupSlider() = default;

UPopupSlider::UPopupSlider(UValue* value, int32 flags)
    : UPopupWindow(popupFrame(flags), 0, ""), value_(value), flags_(flags) {
  if (value_) value_->addReference();
  URect limits;
  getSizeLimits(limits);
  setSizeLimits(URect(kThickness, kThickness, limits.right, limits.bottom));
  setFrame(popupFrame(flags), false);

  // The skin's template of the orientation (the UI wizard's, once there is one).
  const char* name = isVertical() ? kVerticalTemplate : kHorizontalTemplate;
  UView* built = nullptr;
  if (gTemplateBuilder)
    built = gTemplateBuilder(name, this);
  else if (UIWizard* wizard = UIWizard::getCurrent())
    built = wizard->createViewFromTemplate(name, this);
  // The popup holds the root as its view: the root keeps no pointer back to its
  // controller, which is this popup, so that neither outlives the other.
  if (built && UIWizard::getTemplateRootHooks().setController)
    UIWizard::getTemplateRootHooks().setController(built, nullptr);
  if (built && slider_) {
    setFrame(URect(0, 0, built->getFrame().getWidth(), built->getFrame().getHeight()), true);
    addView(built);
    return;
  }
  if (built) built->dropReference();
  slider_ = nullptr;
  // The plain layout: the slider inset by 3 pixels, a dialog frame over the window.
  int32 sliderFlags = flags;
  if (!isVertical()) sliderFlags |= USlider::kNoReverse;
  const URect r = isVertical() ? URect(3, 3, 17, 147) : URect(3, 3, 147, 17);
  UView* slider = nullptr;
  if (gSliderFactory)
    slider = gSliderFactory(r, value_, sliderFlags);
  else if (UScheme* scheme = getScheme())
    slider = scheme->createControl(kSliderKind, r, sliderFlags, value_, nullptr);
  // A scheme without a control factory: the framework's own slider.
  if (!slider && value_) slider = new (std::nothrow) USlider(r, sliderFlags, value_);
  if (slider) {
    slider_ = slider;
    addView(slider);
  }
  if (auto* frame = new (std::nothrow) UFrame(getSizeRect(), UFrame::kDialogFrame, nullptr))
    addView(frame);
}

UPopupSlider::~UPopupSlider() {
  if (value_) value_->dropReference();
  value_ = nullptr;
  if (pointerSaved_) UControlTracking::moveMouse(savedPointer_);
}

CmObject* UPopupSlider::clone() const {
  // A popup is made for one value and one drag: a copy would share a native window.
  return nullptr;
}

void UPopupSlider::update(CmObject* changedObject, int32 message) {
  if (message == UValue::kChanged && changedObject && changedObject->isTypeOf("UValue") &&
      static_cast<UValue*>(changedObject)->getTag() == 1) {
    changed(2);
    close();
    return;
  }
  UPopupWindow::update(changedObject, message);
}

UValue* UPopupSlider::getValue(const char* name) {
  return name && std::strcmp(name, kSliderName) == 0 ? value_ : nullptr;
}

UView* UPopupSlider::viewCreated(UView* view, FTagNode* node) {
  return node ? viewCreatedNamed(view, node->getName().text()) : view;
}

UView* UPopupSlider::viewCreatedNamed(UView* view, const char* nodeName) {
  if (nodeName && std::strcmp(nodeName, kSliderName) == 0) slider_ = view;
  return view;
}

UPoint UPopupSlider::placeFor(const UPoint& p, const URect& frame, const URect& screen,
                              bool vertical) {
  const int32 size = vertical ? frame.getHeight() : frame.getWidth();
  const int32 low = vertical ? screen.top : screen.left;
  const int32 high = vertical ? screen.bottom : screen.right;
  int32 start = (vertical ? p.v : p.h) - size / 2;
  if (start + size > high) start = high - size;
  if (start < low) start = low;
  return vertical ? UPoint(p.h, start) : UPoint(start, p.v);
}

UPoint UPopupSlider::handlePoint() const {
  if (!slider_ || !value_) return UPoint(getWidth() / 2, getHeight() / 2);
  float x = value_->getNormalized();
  if (value_->getStyle() & 0x4) x = 1.f - x;
  const URect& f = slider_->getFrame();
  const int32 hs =
      slider_->isTypeOf("USlider") ? static_cast<USlider*>(slider_)->getHandleSize() : 0;
  if (isVertical()) {
    const int32 l = f.getHeight();
    return UPoint(f.left + getWidth() / 2,
                  f.bottom - hs / 2 - 1 - static_cast<int32>(static_cast<float>(l - hs) * x));
  }
  const int32 l = f.getWidth();
  return UPoint(f.left + static_cast<int32>(static_cast<float>(l - hs) * x) + hs / 2 - 1,
                f.top + getHeight() / 2);
}

void UPopupSlider::show(UView* caller, const UPoint& screenPoint, UValue* value, int32 flags) {
  if (!value) return;
  if (caller) caller->addReference();
  // Whether a press is going on, as the press's own message left it.
  const bool pressed = IViewServices::get().getMouseButtons() != 0;
  UDesktop& desktop = UDesktop::get();
  if (UWindow* open = desktop.findWindowIf([](UWindow* w) { return w->isTypeOf("UPopupSlider"); }))
    open->close();
  auto* popup = new (std::nothrow) UPopupSlider(value, flags);
  bool hidden = false;
  if (popup && popup->getNativeHandle()) {
    URect screen;
    UDesktop::getDesktopRect(screen);
    popup->moveTo(placeFor(screenPoint, popup->getFrame(), screen, popup->isVertical()));
    IViewServices& controller = IViewServices::get();
    popup->savedPointer_ = UControlTracking::mousePosition();
    popup->pointerSaved_ = true;
    UPoint handle = popup->handlePoint();
    popup->localToScreen(handle);
    UControlTracking::moveMouse(handle);
    hidePointer();
    hidden = true;
    popup->UPopupWindow::show();
    controller.pumpMessages();
    // The press that opened the popup goes on as the slider's drag; a press already let
    // go (the click was quicker than the popup) drags nothing.
    UView* slider = popup->slider_;
    if (slider && pressed && UControlTracking::mouseButtons() != 0) {
      UPoint local = UControlTracking::mousePosition();
      slider->screenToView(local);
      slider->onMouseDown(local);
    }
    // Closing releases the window: its destructor moves the pointer back.
    popup->close();
  } else if (popup) {
    popup->dropReference();
  }
  if (caller) {
    UWindow* w = caller->getWindow();
    IViewServices& controller = IViewServices::get();
    if (w && w->getFocusView() == caller) w->setFocusView(nullptr);
    if (controller.getFocusView() == caller) controller.killFocus();
    caller->dropReference();
  }
  if (hidden) showPointer();
}
