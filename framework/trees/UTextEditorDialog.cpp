/*
 * Edits one text in a modal window and, at start-up, installs itself as the editor that text view
 * controls run. The text lives in text_ while the dialog is closed and in the editor view while it
 * is attached; open_ tells which of the two counts. Attaching copies text_ into the view, and OK
 * copies the view back before the dialog closes, so the result can still be read afterwards.
 */
#include "UTextEditorDialog.h"
#include "CmBuffer.h"
#include "IViewServices.h"
#include "UScheme.h"
#include "UTextEditorView.h"
#include "UTextView.h"
#include "UValue.h"
#include <new>

namespace {
bool runTextViewEditor(const URect& frame, const char* title, const UFont& font, FString& text) {
  return UTextEditorDialog::run(frame, title, font, text);
}
// The text view controls edit their texts in this dialog.
const bool gTextViewEditor = (UTextView::setEditorRunner(&runTextViewEditor), true);
} // namespace

UTextEditorDialog::UTextEditorDialog(const URect& frame, const char* title, int32 options)
    : UModalDialog(frame, kStyle, title) {
  (void)gTextViewEditor;
  const int32 m = metric(kMetricMargin), h = metric(kMetricButtonHeight);
  URect area = getSizeRect();
  area.inset(m);
  editorView_ = new (std::nothrow) UTextEditorView(area, options | UTextEditorView::kBorder);
  if (editorView_) {
    editorView_->setAttachment(kAttachAll);
    addView(editorView_); // the dialog adopts the view's reference
  }
  // The bottom space holds the button row with a margin above and below it: a margin of 10 and a
  // button height of 20 give 40. The buttons are added after this fit.
  fitToSubviews(m, h + 2 * m);
  addOkCancelButtons(kOkTag, kCancelTag, nullptr);
  // The smallest size is 200 by 150; the largest int32 leaves growth practically unlimited.
  setSizeLimits(URect(200, 150, 0x7FFFFFFF, 0x7FFFFFFF));
}

UTextEditorDialog::~UTextEditorDialog() = default;

bool UTextEditorDialog::isA(const char* className) const {
  return CmSameClassName(className, "UTextEditorDialog");
}

bool UTextEditorDialog::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UTextEditorDialog") || UModalDialog::isTypeOf(className);
}

void UTextEditorDialog::setText(const char* text) {
  // Null is stored as an empty text. Before opening, the text only waits here until onAttached
  // shows it.
  text_ = text ? text : "";
  if (open_ && editorView_) editorView_->setText(text_.text());
}

void UTextEditorDialog::setFont(const UFont& font) {
  font_ = font;
  if (open_ && editorView_) editorView_->setFont(font_);
}

const char* UTextEditorDialog::getText() {
  if (open_ && editorView_) {
    CmBuffer shown;
    editorView_->getText(shown, true);
    // An empty buffer is handled apart, so its data pointer is not used.
    text_ = shown.getFillSize() ? FString(shown.data(), static_cast<int32>(shown.getFillSize()))
                                : FString();
  }
  return text_.text();
}

bool UTextEditorDialog::onAttached(UView* parent) {
  const bool attached = UModalDialog::onAttached(parent);
  open_ = true;
  if (editorView_) {
    editorView_->setFont(font_);
    editorView_->setText(text_.text());
    IViewServices::get().setFocusView(editorView_);
  }
  return attached;
}

bool UTextEditorDialog::onDetached(UView* parent) {
  // Cleared before the base class detaches, so that from here on getText answers from text_ and
  // leaves the view alone.
  open_ = false;
  return UModalDialog::onDetached(parent);
}

void UTextEditorDialog::update(CmObject* changedObject, int32) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || (value->getTag() != kOkTag && value->getTag() != kCancelTag)) return;
  IViewServices& c = IViewServices::get();
  if (editorView_ && c.getFocusView() == editorView_) c.clearFocus();
  if (value->getTag() == kOkTag) {
    // Called for its side effect: it stores the view's text in text_ while open_ is still true.
    // After close, run reads that copy.
    getText();
    // Cancel skips this, so cancelled_ keeps its initial 1, as it does when the dialog ends
    // without either button.
    cancelled_ = 0;
  }
  close();
}

bool UTextEditorDialog::run(const URect& frame, const char* title, const UFont& font,
                            FString& text) {
  auto* dialog = new (std::nothrow) UTextEditorDialog(frame, title, 0);
  if (!dialog) return false;
  dialog->setFont(font);
  dialog->setText(text.text());
  dialog->runModal();
  const bool confirmed = dialog->isCancelled() == 0;
  // The text is copied out before the release below, because getText returns a pointer into the
  // dialog's own string.
  if (confirmed) text = dialog->getText();
  dialog->dropReference();
  return confirmed;
}
