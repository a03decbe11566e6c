/*
 * Builds the about or splash box, places it, and handles its status text and mouse clicks. Both
 * public constructors turn their picture into a checked bitmap with one reference, or null, and
 * hand it to the private one, which picks the style and calls layOut. After that, present either
 * shows the box and returns, or runs it modally and releases it. Status texts come through
 * setStatusText, directly or by message, and need a label set beforehand.
 */
#include "UAboutDialog.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "IWindowMover.h"
#include "UApplication.h"
#include "UBitmapResource.h"
#include "UDesktop.h"
#include "UFont.h"
#include "UImage.h"
#include "ULabel.h"
#include <new>

// There is no factory, since the class has no default constructor.
CM_DEFINE_CLASS(UAboutDialog, UModalDialog, nullptr, 0)

namespace {
// The bitmap when it has pixels, else null (the caller's reference is dropped then).
UBitmap* validBitmap(UBitmap* bitmap) {
  // The size is read only after load has succeeded. A bitmap that fails a test is released here,
  // so the caller holds a reference only if it gets the pointer back.
  if (bitmap && bitmap->load() && bitmap->getWidth() > 0 && bitmap->getHeight() > 0) return bitmap;
  if (bitmap) bitmap->dropReference();
  return nullptr;
}

UBitmap* resourceBitmap(int32 id) {
  return validBitmap(new (std::nothrow) UBitmapResource(id, nullptr));
}

UBitmap* givenBitmap(UBitmap* bitmap) {
  // validBitmap may drop a reference; taking one first keeps the caller's own reference untouched.
  if (bitmap) bitmap->addReference();
  return validBitmap(bitmap);
}

URect boxFrame(UBitmap* bitmap) {
  if (bitmap) return URect(0, 0, bitmap->getWidth(), bitmap->getHeight());
  return URect(0, 0, UAboutDialog::kNameBoxWidth, UAboutDialog::kNameBoxHeight);
}

} // namespace

uint32 UAboutDialog::styleFor(bool splashMode, bool framed, bool withPicture) {
  uint32 style = !framed ? kUnframedStyle
                         : (splashMode ? static_cast<uint32>(kFramedSplashStyle) : kFramedStyle);
  // Without a picture two bits are cleared and 0xF0 is set: kUnframedStyle 0x10008200 becomes
  // 0x80F0, and kFramedStyle 0x280 becomes 0xF0.
  if (!withPicture) style = (style & ~(0x10000000u | 0x200u)) | 0xF0u;
  return style;
}

UAboutDialog::UAboutDialog(bool splashMode, const char* title, int32 bitmapId, bool framed)
    : UAboutDialog(splashMode, title, resourceBitmap(bitmapId), framed, 0) {}

UAboutDialog::UAboutDialog(bool splashMode, const char* title, UBitmap* bitmap, bool framed)
    : UAboutDialog(splashMode, title, givenBitmap(bitmap), framed, 0) {}

// The unnamed int only sets this overload apart from the public one with a UBitmap pointer, which
// takes a reference of its own.
UAboutDialog::UAboutDialog(bool splashMode, const char* title, UBitmap* valid, bool framed, int)
    : UModalDialog(boxFrame(valid), static_cast<int32>(styleFor(splashMode, framed, valid)), title),
      splashMode_(splashMode) {
  layOut(valid);
}

void UAboutDialog::layOut(UBitmap* bitmap) {
  if (bitmap) {
    auto* image = new (std::nothrow) UImage(boxFrame(bitmap), bitmap);
    bitmap->dropReference();
    if (image && addView(image)) picture_ = image;
    setSize(UPoint(boxFrame(bitmap).getWidth(), boxFrame(bitmap).getHeight()));
  } else {
    setSize(UPoint(kNameBoxWidth, kNameBoxHeight));
    UApplication* app = UApplication::getApplication();
    const char* name = app ? app->getName().text() : "";
    auto* label = new (std::nothrow) ULabel(getSizeRect(), name, 0, 0);
    if (label) {
      label->setAttachment(kAttachAll);
      addView(label);
    }
  }
  // Centred on the desktop with one monitor, else on the main monitor.
  URect area;
  UDesktop& desktop = UDesktop::get();
  if (desktop.getMonitorCount() <= 1)
    UDesktop::getDesktopRect(area);
  else
    UDesktop::getMainScreenRect(area);
  // Without a usable area the formula below has no meaning, so the base class does the centring.
  if (area.isEmpty()) {
    centerOnScreen();
    return;
  }
  // A 300 x 200 box in a 1920 x 1080 area at 0, 0 goes to 810, 440. The area's left and top are
  // added because the main monitor need not start at 0.
  const UPoint size = getSize();
  moveTo(UPoint(area.left + (area.getWidth() - size.h) / 2,
                area.top + (area.getHeight() - size.v) / 2));
}

// In splash mode the caller keeps its reference and closes the box later. Otherwise the reference
// is given up after the modal run, so the box must come from new and must not be used after this
// call.
void UAboutDialog::present() {
  if (splashMode_) {
    show();
    paint(true);
    return;
  }
  static_cast<void>(runModal());
  dropReference();
}

void UAboutDialog::setStatusText(const char* text) {
  if (!statusLabel_) return;
  statusLabel_->setTitle(text);
  statusLabel_->invalidate();
  // Painted immediately, so the text shows even while the start-up is busy and handles no paint
  // messages.
  paint(true);
}

int32 UAboutDialog::handleMessage(FMessage& message) {
  if (!message.isMessage("Startup Status")) return UModalDialog::handleMessage(message);
  setStatusText(message.getString("Text"));
  return 1;
}

// The font is set before the label is fitted, because the size depends on it. Null means no label
// was added, and nothing is left to release.
UView* UAboutDialog::addLabel(const URect& rect, const char* text, const UFont* font, int32 flags) {
  auto* label = new (std::nothrow) ULabel(rect, text, flags, ULabel::kSizeToText);
  if (!label) return nullptr;
  if (font) label->setFont(*font);
  label->sizeToFit(0, 0);
  if (!addView(label)) {
    label->dropReference();
    return nullptr;
  }
  return label;
}

UView* UAboutDialog::addLabelInset(const char* text, const UFont* font, int32 flags, int32 dx,
                                   int32 dy) {
  // In a 300 x 200 box, flags 0x21 with dx 10 and dy 8 give left 10 and bottom 192; the other
  // edges stay at the bounds. The same flags then align the text to that corner.
  URect r = getSizeRect();
  if (flags & 0x1) r.left += dx;
  if (flags & 0x2) r.right -= dx;
  if (flags & 0x10) r.top += dy;
  if (flags & 0x20) r.bottom -= dy;
  return addLabel(r, text, font, flags);
}

// A press on a control goes to the base class first. A press elsewhere moves the box if it turns
// into a drag that the mover accepts; otherwise it closes the box.
bool UAboutDialog::onMouseDown(const UPoint& p) {
  UView* hit = findViewAt(p, false);
  // Pictures and labels do not take clicks; any other view does.
  if (hit && hit != this && hit != picture_ && !hit->isTypeOf("ULabel") &&
      UModalDialog::onMouseDown(p))
    return true;
  // Pressed and moved: the mover moves the box. It grabs the box where it was pressed: the
  // drag test has read the later mouse positions meanwhile.
  IWindowMover* mover = IWindowMover::get();
  IViewServices& services = IViewServices::get();
  UPoint pressed;
  services.getMousePosition(pressed);
  if (mover && services.detectMouseDrag()) {
    // Must come before mouseDown, or the box would jump by the distance covered during the drag
    // test.
    services.setMousePosition(pressed);
    if (mover->mouseDown(this)) return true;
  }
  close();
  return true;
}
