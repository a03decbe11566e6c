/*
 * Builds a native modal window, runs it through the view services' modal loop and tears it down
 * again. The framed constructor makes the native window and switches the current scheme to the
 * dialog scheme; the destructor undoes both. Between them runModal blocks until close stops the
 * loop, with running_ telling close whether a loop is there to stop. Buttons without a controller
 * value of their own send their command to the dialog, whose update passes it to the controller's
 * object. Layout and button making take their measures from the dialog scheme.
 */
#include "UModalDialog.h"
#include "UHelpButton.h"
#include "UKeyCode.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IController.h"
#include "IViewServices.h"
#include "UControl.h"
#include "UDesktop.h"
#include "UScheme.h"
#include "UTextButton.h"
#include "UTranslator.h"
#include "UValue.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newModalDialog() { return new (std::nothrow) UModalDialog; }

bool gHelpAvailable = false;

UTranslatableString kDialogOk = {"OK", 0};
UTranslatableString kDialogCancel = {"Cancel", 0};

// The plain style is tested first because -2 read as bits would set nearly every flag. Style 0
// gives 0x400F2; style 0x10000000 gives 0x100400F2, from which the frame bits are then cleared,
// leaving 0x10040002.
uint32 dialogFlags(int32 style) {
  if (style == UModalDialog::kPlainStyle) return UModalDialog::kPlainFlags;
  uint32 flags = static_cast<uint32>(style) | UModalDialog::kDialogStyle;
  if (flags & UModalDialog::kNoFrame) flags &= ~0xF0u;
  return flags;
}
} // namespace

CM_DEFINE_CLASS(UModalDialog, UWindow, newModalDialog, 0)

UModalDialog::UModalDialog() = default;

UModalDialog::UModalDialog(const URect& frame, int32 style, const char* title)
    : UWindow(frame, title ? title : "", dialogFlags(style)) {
  // The native window has to exist before the frame can be read back from it, and centring comes
  // last, when the size is settled.
  createNativeWindow();
  syncFrameFromNative();
  fitBoundsToFrame();
  setBackgroundBrush(getScheme()->getBrush(UScheme::kWindowBack));
  // The flag is kept beside the pointer because a dialog from the default constructor never
  // switches the scheme, and its destructor must then not restore one.
  savedScheme_ = UScheme::switchCurrent(getDialogScheme());
  schemeSwitched_ = true;
  centerOnScreen();
}

// The view is detached and the default button and controller are released while the native window
// still exists. Pending messages are cancelled so that none is delivered to a destroyed dialog;
// the messenger itself may be null. The scheme comes back last, so the teardown still runs under
// the dialog scheme.
UModalDialog::~UModalDialog() {
  if (isVisible()) onDetached(nullptr);
  setDefaultButton(nullptr);
  setController(nullptr);
  destroyNativeWindow();
  if (gMessenger) gMessenger->cancelMessages(this);
  if (schemeSwitched_) UScheme::restoreCurrent(savedScheme_);
}

CmObject* UModalDialog::clone() const { return nullptr; }

UScheme* UModalDialog::getDialogScheme() { return UScheme::getDialogScheme(); }

void UModalDialog::setDialogScheme(UScheme* scheme) { UScheme::setDialogScheme(scheme); }

void UModalDialog::setHelpAvailable(bool available) { gHelpAvailable = available; }

// Layout, background and buttons therefore follow the dialog scheme, whichever scheme happens to
// be current.
UScheme* UModalDialog::getScheme() const { return getDialogScheme(); }

int32 UModalDialog::metric(int32 index) const { return getScheme()->getMetric(index); }

// OK and Cancel buttons made without a controller value use the dialog as their command, so their
// changes come through here. Without a controller, or when it names no object, the message ends
// here.
void UModalDialog::update(CmObject* changedObject, int32 message) {
  IController* controller = getController();
  if (!controller) return;
  if (CmObject* target = controller->getObject()) target->update(changedObject, message);
}

// A text button is pressed; another control gets its maximum value with notification, which has
// the effect of switching it on. A default view that is neither leaves Return and Enter to the
// window's own handling, as does a dialog without a default button.
bool UModalDialog::onKeyDown(int32 event) {
  const int32 code = keyCode(event);
  if ((code == UKeyCode::kKeyReturn || code == UKeyCode::kKeyEnter) && defaultButton_) {
    if (auto* button = static_cast<UTextButton*>(CmObjectCast("UTextButton", defaultButton_))) {
      button->press();
      return true;
    }
    if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", defaultButton_))) {
      UValue* value = control->getValue();
      value->setValueNotifying(value->getMax());
      return true;
    }
  }
  if (code == UKeyCode::kKeyEscape) {
    requestClose();
    return true;
  }
  return UWindow::onKeyDown(event);
}

bool UModalDialog::close() {
  FMessage beforeClose("Before Close");
  beforeClose.setObject("Window", this, false);
  IController* controller = getController();
  // The answer does not hold the closing back. It only decides whether a sole base view is told as
  // well: that happens when the controller returned 0 or there is no controller.
  const int32 answer = controller ? controller->notify(beforeClose) : 0;
  if (answer == 0 && countSubviews() == 1 && getFirstSubview() == getLastSubview()) {
    UView* only = getFirstSubview();
    if (only && only->isTypeOf("UBaseView")) only->handleMessage(beforeClose);
  }
  const FString name = getStateName();
  FDefaultPool& pool = FDefaultPool::get();
  // A point that finds no memory is not stored: the stored one stays (null would remove it).
  if (style_ & kStoreSize)
    if (auto* size = new (std::nothrow) UPoint(getSize()))
      pool.setObject(name.text(), "Size", size, stateSlot_);
  if (style_ & kStoreLocation)
    if (auto* location = new (std::nothrow) UPoint(getPosition()))
      pool.setObject(name.text(), "Location", location, stateSlot_);
  // This reference keeps the dialog alive while the desktop and the view services let go of it;
  // without it a member could be used after the last release.
  addReference();
  IViewServices& c = IViewServices::get();
  if (running_) {
    // Cleared before the loop is ended, so a second close, or one outside runModal, never ends a
    // loop that is not this dialog's.
    running_ = false;
    c.endModal(this);
  }
  // The window leaves the screen now; the native window goes with the last reference.
  hide();
  UDesktop::get().removeWindow(this);
  c.forgetWindow(this);
  c.forgetSubtree(this);
  dropReference();
  return true;
}

// Blocks until the loop returns. The caller must hold a reference throughout, since it reads the
// answer from the dialog afterwards.
bool UModalDialog::runModal() {
  if (!complete_) return false;
  // The constructor centred the dialog at its first size; subviews may have changed that size
  // since, so it is centred again unless its state was restored.
  if (!(state_ & kRestored)) centerOnScreen();
  running_ = true;
  IViewServices::get().runModal(this);
  // Also covers a loop that returned without close having run.
  running_ = false;
  return true;
}

namespace {
// A button with the option that gains the focus in a modal dialog becomes its default.
void takeFocusedButtonAsDefault(UWindow* window, UTextButton* button) {
  if (!window || !window->isTypeOf("UModalDialog")) return;
  auto* dialog = static_cast<UModalDialog*>(window);
  // Setting the same button again would only release it and take it back, so a focus change that
  // alters nothing is skipped.
  if (dialog->getDefaultButton() != button) dialog->setDefaultButton(button);
}

// The constructor of this static object installs the hook, so no dialog has to do it.
struct ConnectDefaultOnFocus {
  ConnectDefaultOnFocus() { UTextButton::setDefaultButtonHook(&takeFocusedButtonAsDefault); }
} gConnectDefaultOnFocus;
} // namespace

// The old button loses its default look before its reference is dropped, as the release may
// destroy it. Any view may be the default, but only controls have a look to change. The reference
// is separate from the subview list's, so the pointer stays valid even if the view leaves the
// window.
void UModalDialog::setDefaultButton(UView* button) {
  if (defaultButton_) {
    if (auto* old = static_cast<UControl*>(CmObjectCast("UControl", defaultButton_)))
      old->setDefaultLook(false);
    defaultButton_->dropReference();
  }
  defaultButton_ = button;
  if (!button) return;
  button->addReference();
  if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", button)))
    control->setDefaultLook(true);
}

UView* UModalDialog::newButton(const URect& frame, CmObject* value, const char* caption,
                               int32 style) {
  if (UView* made = getScheme()->createControl(0, frame, style, value, caption)) return made;
  // The scheme receives the value as it is, but the text button needs a UValue: an object of
  // another type becomes null and the button is made without a shared value. The result may still
  // be null when memory runs out.
  auto* shared = static_cast<UValue*>(CmObjectCast("UValue", value));
  return new (std::nothrow) UTextButton(frame, style, shared, caption);
}

UPoint* UModalDialog::addOkCancelButtons(int32 okTag, int32 cancelTag, UPoint* topLeft) {
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight),
              bw = metric(kMetricButtonWidth);
  // The rectangle begins at the right-hand place and moves left for each button. In a 300 by 200
  // client area with margin 10 and buttons of 70 by 20, Cancel gets (220, 170, 290, 190), and OK,
  // shifted by 80, gets (140, 170, 210, 190). Without Cancel there is no shift and OK takes the
  // right-hand place.
  URect r(getWidth() - m - bw, getHeight() - m - bh, getWidth() - m, getHeight() - m);
  if (style_ & kSizeGrip) r.offset(-metric(kMetricScrollBarWidth), 0);
  UValue* okValue = nullptr;
  UValue* cancelValue = nullptr;
  // A controller may supply its own "ok" and "cancel" values. A button bound to one is not given
  // the dialog as its command, so its tag is not set either.
  if (IController* controller = getController()) {
    okValue = static_cast<UValue*>(CmObjectCast("UValue", controller->getValue("ok")));
    cancelValue = static_cast<UValue*>(CmObjectCast("UValue", controller->getValue("cancel")));
  }
  UView* cancel = nullptr;
  if (cancelTag != kNoCancel) {
    cancel = newButton(r, cancelValue, UTranslatableString::get(kDialogCancel));
    if (cancel) {
      cancel->setAttachment(kAttachRight | kAttachBottom);
      if (!cancelValue)
        if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", cancel)))
          control->setCommand(this, cancelTag);
    }
    r.offset(-(bw + m), 0);
  }
  UView* ok = newButton(r, okValue, UTranslatableString::get(kDialogOk));
  if (ok) {
    ok->setAttachment(kAttachRight | kAttachBottom);
    if (!okValue)
      if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", ok)))
        control->setCommand(this, okTag);
    setDefaultButton(ok);
    addView(ok);
  }
  // Cancel was made first for its place but is added after OK, so OK comes first in the subview
  // order.
  if (cancel) addView(cancel);
  if (topLeft) *topLeft = r.getTopLeft();
  return topLeft;
}

// Hidden subviews do not count. Visible ones reaching to 200 and 120 with margins of 10 give a
// size of 210 by 130; with none visible only the margins remain.
void UModalDialog::fitToSubviews(int32 rightMargin, int32 bottomMargin) {
  int32 right = 0, bottom = 0;
  for (int32 i = 0; i < countSubviews(); ++i) {
    UView* v = getSubview(i);
    if (!v->isVisible()) continue;
    right = std::max(right, v->getFrame().right);
    bottom = std::max(bottom, v->getFrame().bottom);
  }
  // The earlier setting is put back afterwards, so a dialog whose subviews were already fixed
  // stays that way.
  const bool fixed = (getFlags() & kSubviewsFixed) != 0;
  setFlag20(true);
  setSize(UPoint(right + rightMargin, bottom + bottomMargin));
  setFlag20(fixed);
}

bool UModalDialog::isHelpAvailable() { return gHelpAvailable; }

UView* UModalDialog::makeHelpButton(UScheme* scheme, const URect& frame, const char* topic) {
  if (!gHelpAvailable || !scheme) return nullptr;
  // The scheme's help button with its default caption, for the topic.
  UView* help = scheme->createControl(1, frame, 1, nullptr, nullptr);
  // Only a real help button can take the topic; a control of another type from the scheme is
  // returned without it.
  if (help && help->isTypeOf("UHelpButton")) static_cast<UHelpButton*>(help)->setLocator(topic);
  return help;
}

void UModalDialog::addHelpButton(const char* topic) {
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight),
              bw = metric(kMetricButtonWidth);
  const URect r(m, getHeight() - m - bh, m + bw, getHeight() - m);
  if (UView* help = makeHelpButton(getScheme(), r, topic)) {
    // Attached to the bottom but not to the right, so it keeps its distance from the left edge
    // while OK and Cancel follow the right one.
    help->setAttachment(kAttachBottom);
    addView(help);
  }
}

// The root itself is not tested. Each subview is tested before its own subtree, so with duplicate
// tags the outer or earlier control wins.
UView* UModalDialog::findControlWithTag(UView* root, int32 tag) {
  if (!root) return nullptr;
  for (int32 i = 0; i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", v)))
      if (control->getTag() == tag) return v;
    if (UView* found = findControlWithTag(v, tag)) return found;
  }
  return nullptr;
}
