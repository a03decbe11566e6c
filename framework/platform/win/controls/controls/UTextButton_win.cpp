// The Windows bodies of the text button: a native "BUTTON" child window with the scheme's
// label font. Its key messages are offered to the framework's key handling first.
#include "FMessage.h"
#include "IViewServices.h"
#include "UFont.h"
#include "UScheme.h"
#include "UTextButton.h"
#include "UWindow.h"
#include <windows.h>

// Pixels that neededWidth adds to the width of the caption, so a caption 40 wide asks for a button
// of 65.
const int32 UTextButton::kCaptionMargin = 25;

namespace {
// The scheme font of the caption ("label").
constexpr int32 kTextButtonLabelFont = 1;

HWND buttonHwnd(void* native) { return static_cast<HWND>(native); }

// Subclass procedure of the native button. Without a button object or a saved procedure there is
// nothing to forward to, so the message gets the system default.
LRESULT CALLBACK buttonProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  UTextButton* button = UTextButton::fromNative(h);
  WNDPROC saved = button ? reinterpret_cast<WNDPROC>(button->nativeProcedure()) : nullptr;
  if (!saved) return DefWindowProcA(h, message, wp, lp);
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
      message == WM_SYSKEYUP) {
    // The key handling takes a whole MSG, so one is rebuilt from the arguments, with time and
    // point left at zero. A key it accepts ends here and the native button does not see it.
    MSG msg{};
    msg.hwnd = h;
    msg.message = message;
    msg.wParam = wp;
    msg.lParam = lp;
    if (IViewServices::get().offerNativeKey(&msg)) return 0;
  }
  return CallWindowProcA(saved, h, message, wp, lp);
}
} // namespace

UTextButton::~UTextButton() {
  if (getNativeControl()) DestroyWindow(buttonHwnd(getNativeControl()));
  setNativeControl(nullptr);
  if (font_) DeleteObject(static_cast<HFONT>(font_));
}

UTextButton* UTextButton::fromNative(void* native) {
  UDialogControl* c = UDialogControl::fromNative(native);
  // The native handle may belong to another kind of dialog control, so the type is checked before
  // the downcast; a mismatch gives null.
  return c && c->isTypeOf("UTextButton") ? static_cast<UTextButton*>(c) : nullptr;
}

int32 UTextButton::neededWidth() {
  // An empty caption needs no width at all, not even the margin.
  if (titleString().isEmpty()) return 0;
  return UFont::getStringWidth(getScheme()->getFont(kTextButtonLabelFont), titleString().text()) +
         kCaptionMargin;
}

// A change of the button's own value only refreshes the enabled state. Other messages, and changes
// that arrive before the native button exists, go to the base class.
void UTextButton::update(CmObject* changedObject, int32 message) {
  if (changedObject == getValue() && message == UValue::kChanged && getNativeControl()) {
    setControlEnabled(getValue()->isEnabled());
    return;
  }
  UDialogControl::update(changedObject, message);
}

int32 UTextButton::handleMessage(FMessage& message) {
  if (message.isMessage("Wheel")) return 0;
  return UDialogControl::handleMessage(message);
}

bool UTextButton::drawSubviews(const URect& update) { return UView::drawSubviews(update); }
bool UTextButton::draw(const URect& update) { return UDialogControl::draw(update); }
bool UTextButton::invalidateRect(const URect& r) { return UDialogControl::invalidateRect(r); }
bool UTextButton::redrawRect(const URect& r) { return UDialogControl::redrawRect(r); }
bool UTextButton::onActivate(bool activate) { return UDialogControl::onActivate(activate); }

bool UTextButton::onMouseDown(const UPoint&) {
  // A click on a disabled button still returns true, but press is not called.
  if (!getValue()->isEnabled()) return true;
  press();
  return true;
}

// Replaces the base body: the default-button hook runs first, and it runs for a disabled button
// too. The native focus moves only when the value is enabled.
void UTextButton::onFocusGained() {
  if (!getNativeControl()) return;
  // With the option, the modal dialog's default button follows the focus.
  if (options_ & kDefaultOnFocus)
    if (DefaultButtonHook hook = getDefaultButtonHook()) hook(getWindow(), this);
  if (getValue()->isEnabled()) SetFocus(buttonHwnd(getNativeControl()));
}

void UTextButton::onFocusLost() { UDialogControl::onFocusLost(); }
void UTextButton::setTitle(const char* title) { UDialogControl::setTitle(title); }
bool UTextButton::setFrame(const URect& frame, bool invalidate) {
  return UView::setFrame(frame, invalidate);
}
void UTextButton::onMoved() { UDialogControl::onMoved(); }

void UTextButton::onResized(const URect& oldBounds) {
  // The child is placed in window coordinates, so its offset is computed anew. Equal bounds need
  // no move.
  if (getNativeControl() && !(oldBounds == getBounds())) {
    UPoint offset;
    getOffsetInWindow(offset);
    MoveWindow(buttonHwnd(getNativeControl()), offset.h, offset.v, getWidth(), getHeight(), TRUE);
  }
  UView::onResized(oldBounds);
}

bool UTextButton::onAttached(UView* parent) {
  UWindow* w = getWindow();
  HWND parentWindow = w ? static_cast<HWND>(w->getNativeHandle()) : nullptr;
  // A button that already has its native control keeps it, and without a native parent window none
  // is made; the view is attached in either case.
  if (!getNativeControl() && parentWindow) {
    UPoint offset;
    getOffsetInWindow(offset);
    const DWORD style =
        WS_CHILD | WS_VISIBLE | static_cast<DWORD>(defaultLook_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND h =
        CreateWindowExA(0, "BUTTON", titleString().text(), style, offset.h, offset.v, getWidth(),
                        getHeight(), parentWindow, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (h) {
      // The handle and the object pointer are stored before buttonProc is installed, so the
      // procedure can find its button from the first message on.
      setNativeControl(h);
      SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      savedProc_ = reinterpret_cast<void*>(
          SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonProc)));
      font_ = getScheme()->getFont(kTextButtonLabelFont).createNativeFont();
      // WM_SETFONT does not hand over the font: this object keeps it and deletes it in onDetached
      // or the destructor, after the window that uses it.
      if (font_) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      // The window is created enabled, so a value that is already disabled must be carried over
      // here.
      if (!getValue()->isEnabled()) {
        EnableWindow(h, FALSE);
        setWantsFocus(false);
      }
      checkNativeVisibility();
    }
  }
  return UView::onAttached(parent);
}

bool UTextButton::onDetached(UView* parent) {
  if (getNativeControl()) DestroyWindow(buttonHwnd(getNativeControl()));
  setNativeControl(nullptr);
  // Cleared only after DestroyWindow, whose last messages still pass through buttonProc and need
  // the saved procedure. The font is set to null below so that the destructor does not delete it
  // again.
  savedProc_ = nullptr;
  if (font_) DeleteObject(static_cast<HFONT>(font_));
  font_ = nullptr;
  return UView::onDetached(parent);
}

void UTextButton::setDefaultLook(bool on) {
  // Remembered even without a native button, because onAttached picks the creation style from it.
  defaultLook_ = on;
  HWND h = buttonHwnd(getNativeControl());
  if (!h) return;
  if (on) {
    SendMessageA(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  } else {
    // BS_PUSHBUTTON is zero, so a style without button bits gives the plain look. The whole style
    // word is replaced, so the disabled bit has to be copied or it would be lost.
    LONG_PTR style = WS_CHILD | WS_VISIBLE;
    if (!IsWindowEnabled(h)) style |= WS_DISABLED;
    SetWindowLongPtrA(h, GWL_STYLE, style);
  }
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
}

void UTextButton::setControlEnabled(bool enabled) {
  UDialogControl::setControlEnabled(enabled);
  // A disabled button must also stop asking for the focus, so both states change together.
  setWantsFocus(enabled);
}

// Empty because the native button paints its own pressed state.
void UTextButton::setPressedLook(bool) {}
