/*
 * Runs an editing session around one pointer, platformControl_, which is non-null exactly while a
 * native field is open. takeFocus() creates the field, and endEditing() detaches it, commits its
 * text, releases it and tells the parent views. Typed text passes through updateText(), which
 * wraps a real change in one edit, and then setText(), which may also derive the value. Paths that
 * can run outside code while ending an edit hold an extra reference to the control.
 */
#include "CTextEdit.h"

#include "../CFrame.h"

#include "qxmeffectx.h"

#include <cstdio>
#include <string>
#include <cstring>

namespace qxmgui {

CTextEdit::CTextEdit(const CRect& s, CControlListener* l, int32_t t, const char* txt,
                     CBitmap* background, const int32_t st)
    : CTextLabel(s, txt, background, st) {
  listener = l;
  tag = t;
  setWantsFocus(true);
}

// A copy starts without a field and with the return flag cleared, since an open field reports to
// the original only.
CTextEdit::CTextEdit(const CTextEdit& v)
    : CTextLabel(v),
      IPlatformTextEditCallback(),
      textToValue_(v.textToValue_),
      textToValueUserData_(v.textToValueUserData_),
      immediateTextChange_(v.immediateTextChange_) {
  setWantsFocus(true);
}

CTextEdit::~CTextEdit() {
  // Cleared first so that the commit made by endEditing() is not reported through the listener
  // during destruction.
  listener = nullptr;
  if (platformControl_) {
    endEditing();
  }
}

bool CTextEdit::isTypeOf(const char* className) const {
  return isName(className, "CTextEdit") || CTextLabel::isTypeOf(className);
}

void CTextEdit::setStringToValueProc(CTextEditStringToValueProc proc, void* userData) {
  textToValue_ = proc;
  textToValueUserData_ = userData;
}

// The conversion starts from the current value, and if it fails the value stays while the text
// still changes. CControl::setValue is called directly because this class's setValue() calls
// setText() again and would recurse without end.
void CTextEdit::setText(const char* txt) {
  if (textToValue_) {
    float v = value;
    if (textToValue_(txt ? txt : "", v, textToValueUserData_)) {
      CControl::setValue(v);
    }
  }
  CTextLabel::setText(txt);
  if (platformControl_) {
    platformControl_->setText(getText());
  }
}

// With a conversion function installed the value makes a round trip through its text. If
// getValueText wrote two decimals, 0.126 would become "0.13" and a parsing function would then
// store 0.13.
void CTextEdit::setValue(float val) {
  CControl::setValue(val);
  char buffer[kTextBufferSize] = {};
  getValueText(buffer);
  setText(buffer);
}

void CTextEdit::draw(CDrawContext* context) {
  drawBack(context);
  if (!platformControl_) {
    drawText(context, getText());
  }
  setDirty(false);
}

namespace {

// Shifts the rectangle by the view origin's place in the frame. If the origin maps to (10, 20),
// then (5, 5, 50, 20) becomes (15, 25, 60, 40).
CRect toFrame(const CView* view, CRect r) {
  CPoint origin(0, 0);
  view->localToFrame(origin);
  r.offset(origin.x, origin.y);
  return r;
}

} // namespace

CRect CTextEdit::platformGetSize() const { return toFrame(this, size); }

CRect CTextEdit::platformGetVisibleSize() const { return toFrame(this, getVisibleSize()); }

// Unchanged text opens no edit and notifies nobody; a null current text counts as empty.
void CTextEdit::updateText(IPlatformTextEdit* field) {
  const char* typed = field->getText();
  const char* current = getText();
  if (typed && std::strcmp(typed, current ? current : "") != 0) {
    const std::string copy(typed); // the field's buffer may change while the text is set
    beginEdit();
    setText(copy.c_str());
    valueChanged();
    endEdit();
  }
}

void CTextEdit::takeFocus() {
  if (platformControl_ || getFrame() == nullptr || getFrame()->getPlatformFrame() == nullptr) {
    return;
  }
  bWasReturnPressed_ = false;
  platformControl_ = getFrame()->getPlatformFrame()->createPlatformTextEdit(this);
}

// Needs an open field, which both callers check. The pointer is cleared before the commit so that
// setText() does not write back to the field and a nested looseFocus() does nothing. The field is
// released only after its text has been read.
void CTextEdit::endEditing() {
  IPlatformTextEdit* field = platformControl_;
  platformControl_ = nullptr;
  updateText(field);
  field->forget();
  CView* receiver = getParentView() ? getParentView() : getFrame();
  // Climbs the parent chain until one view handles the message.
  while (receiver) {
    if (receiver->notify(this, kMsgLooseFocus) == kNotifyHandled) {
      break;
    }
    receiver = receiver->getParentView();
  }
}

void CTextEdit::looseFocus() {
  if (platformControl_) {
    // The commit and the notification run outside code that may drop the last other reference, so
    // this one keeps the object alive until endEditing() returns.
    remember();
    endEditing();
    forget();
  }
}

void CTextEdit::platformLooseFocus(bool returnPressed) {
  remember();
  // Stored before the focus changes, so code run by setFocusView() already sees how editing ended.
  bWasReturnPressed_ = returnPressed;
  if (getFrame()) {
    getFrame()->setFocusView(nullptr);
  }
  forget();
}

bool CTextEdit::platformOnKeyDown(const QxmKeyCode& key) {
  if (getFrame() == nullptr) {
    return false;
  }
  QxmKeyCode copy = key;
  return getFrame()->onKeyDown(copy) == 1;
}

void CTextEdit::platformTextDidChange() {
  if (platformControl_ && immediateTextChange_) {
    updateText(platformControl_);
  }
}

int32_t CTextEdit::onKeyDown(QxmKeyCode& keyCode) {
  if (!platformControl_) {
    return -1;
  }
  // Writing the stored text back first makes updateText() find no difference, so the pending
  // typing is dropped. Text already committed by immediate changes stays.
  if (keyCode.virtualKey == 6) {
    bWasReturnPressed_ = false;
    platformControl_->setText(getText());
    looseFocus();
    return 1;
  }
  if (keyCode.virtualKey == 4) {
    bWasReturnPressed_ = true;
    looseFocus();
    return 1;
  }
  return -1;
}

CMouseResult CTextEdit::onMouseDown(CPoint&, const CButtonState& buttons) {
  if ((buttons & kLButton) && getFrame() && getFrame()->getFocusView() != this &&
      (!(style & kDoubleClickStyle) || (buttons & kDoubleClick))) {
    takeFocus();
    return kMouseHandledNoMoreEvents;
  }
  return kMouseNotHandled;
}

void CTextEdit::setViewSize(const CRect& newSize, bool invalidate) {
  CView::setViewSize(newSize, invalidate);
  if (platformControl_) {
    platformControl_->updateSize();
  }
}

// The field is placed in frame coordinates, so it must follow when a parent changes even if this
// view's own size does not.
void CTextEdit::parentSizeChanged() {
  if (platformControl_) {
    platformControl_->updateSize();
  }
}

} // namespace qxmgui
