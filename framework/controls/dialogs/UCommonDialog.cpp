/*
 * Asks one-line questions in a modal dialog and hands back the answer. A static ask method builds
 * the dialog, adds a field and the OK and Cancel buttons, and blocks in runPrompt until the dialog
 * closes. The buttons report through update, which records the confirmation in confirmed_ that
 * runPrompt then reads. The answer must be read before the dialog's reference is dropped, since
 * the dialog owns the fields added to it. If an object cannot be allocated, the question counts as
 * not confirmed.
 */
#include "UCommonDialog.h"
#include "FClass.h"
#include "IViewServices.h"
#include "UComboBox.h"
#include "UFloatValue.h"
#include "ULabel.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include <new>

namespace {
CmObject* newCommonDialog() {
  return new (std::nothrow) UCommonDialog(URect(150, 150, 350, 300), 0, "");
}

// Puts the focus on the field, runs the dialog and answers whether it was confirmed.
bool runPrompt(UCommonDialog* dialog, UView* field) {
  // The focus has to be set before runModal, which returns only once the dialog has closed.
  dialog->setFocusView(field);
  IViewServices::get().setFocusView(field);
  dialog->runModal();
  return dialog->isConfirmed();
}
} // namespace

CM_DEFINE_CLASS(UCommonDialog, UModalDialog, newCommonDialog, 0)

UCommonDialog::UCommonDialog() = default;

UCommonDialog::UCommonDialog(const URect& frame, int32 style, const char* title)
    : UModalDialog(frame, style, title) {}

// Objects that are not a UValue are ignored, and so are values with other tags. confirmed_ is set
// before close, so isConfirmed is already right when runModal returns; a dialog closed in another
// way leaves it 0.
void UCommonDialog::update(CmObject* changedObject, int32) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) return;
  if (value->getTag() == 1) {
    confirmed_ = 1;
    close();
  } else if (value->getTag() == -1) {
    close();
  }
}

// With m 10, bh 20 and dh 20, a dialog of 250 by 100 has the area (10, 10, 240, 60). The 30 spare
// pixels are halved, which puts the field at (20, 25, 230, 45).
URect UCommonDialog::fieldFrame() const {
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight),
              dh = metric(kMetricDataFieldHeight);
  // The area above the buttons, inset by m; the field is inset by m again.
  const URect area(m, m, getWidth() - m, getHeight() - bh - m - m);
  const int32 top = area.top + (area.getHeight() - dh) / 2;
  return URect(area.left + m, top, area.right - m, top + dh);
}

int32 UCommonDialog::askInteger(const char* title, const char* label, int32 initial, int32 minimum,
                                int32 maximum, bool* confirmed) {
  // Cleared first, so that an early return also reports an unconfirmed question.
  if (confirmed) *confirmed = false;
  auto* dialog = new (std::nothrow) UCommonDialog(URect(150, 150, 400, 250), kPromptStyle, title);
  auto* value = new (std::nothrow) UIntValue(minimum, maximum);
  // Either allocation may have failed alone, so whichever object exists is released.
  if (!dialog || !value) {
    if (dialog) dialog->dropReference();
    if (value) value->dropReference();
    return 0;
  }
  // The start value goes through the value's own range before the field shows it.
  value->setValue(value->clamp(initial));
  auto* field = new (std::nothrow) UTextEdit(dialog->fieldFrame(), 1, value, label, 45);
  // From here the field's reference alone keeps the value alive, which is why the answer is later
  // read through the field.
  value->dropReference();
  int32 answer = 0;
  if (field) {
    dialog->addView(field);
    dialog->addOkCancelButtons(1, -1, nullptr);
    if (runPrompt(dialog, field)) {
      answer = field->getControlValue();
      if (confirmed) *confirmed = true;
    }
  }
  dialog->dropReference();
  return answer;
}

// Works like askInteger, but keeps its own reference to the value until the end, because the
// answer is taken from the value and not from the field.
float UCommonDialog::askFloat(const char* title, const char* label, float initial, float minimum,
                              float maximum, bool* confirmed) {
  if (confirmed) *confirmed = false;
  auto* dialog = new (std::nothrow) UCommonDialog(URect(150, 150, 400, 250), kPromptStyle, title);
  auto* value = new (std::nothrow) UFloatValue(minimum, maximum);
  if (!dialog || !value) {
    if (dialog) dialog->dropReference();
    if (value) value->dropReference();
    return 0.f;
  }
  value->setPrecision(3);
  value->setFloatValue(initial, false);
  auto* field = new (std::nothrow) UTextEdit(dialog->fieldFrame(), 1, value, label, 60);
  float answer = 0.f;
  if (field) {
    dialog->addView(field);
    dialog->addOkCancelButtons(1, -1, nullptr);
    if (runPrompt(dialog, field)) {
      answer = value->getFloatValue();
      if (confirmed) *confirmed = true;
    }
  }
  dialog->dropReference();
  value->dropReference();
  return answer;
}

UCommonDialog* UCommonDialog::makeTextPrompt(const char* title) {
  auto* dialog =
      new (std::nothrow) UCommonDialog(URect(150, 150, 500, 240), kTextPromptStyle, title);
  if (!dialog) return nullptr;
  // The limits are least width, least height, greatest width and greatest height. Both heights are
  // 90, so the dialog can only be made wider, from its initial 350 up to 1000.
  dialog->setSizeLimits(URect(350, 90, 1000, 90));
  dialog->setAttachment(kAttachAll);
  return dialog;
}

// The password form differs only in the class of its field. A null initialText counts as empty,
// and answer may be null when only the confirmation matters.
bool UCommonDialog::askText(const char* title, const char* label, const char* initialText,
                            FString* answer, bool password) {
  UCommonDialog* dialog = makeTextPrompt(title);
  if (!dialog) return false;
  const URect frame = dialog->fieldFrame();
  const char* text = initialText ? initialText : "";
  UTextEdit* field = password ? new (std::nothrow) UPasswordDisplay(frame, 17, text, label, 150)
                              : new (std::nothrow) UTextEdit(frame, 17, text, label, 150);
  bool confirmed = false;
  if (field) {
    field->setAlignment(1);
    field->setAttachment(kAttachAll);
    // The dialog takes over the field's reference here, so the field is not dropped separately
    // below.
    dialog->addView(field);
    dialog->addOkCancelButtons(1, -1, nullptr);
    confirmed = runPrompt(dialog, field);
    if (confirmed && answer) {
      FString entered;
      field->getValue()->toString(entered);
      *answer = entered;
    }
  }
  dialog->dropReference();
  return confirmed;
}

bool UCommonDialog::askPassword(const char* title, const char* label, const char* initialText,
                                FString* answer) {
  return askText(title, label, initialText, answer, true);
}

bool UCommonDialog::askTextWithChoices(const char* title, const char* label,
                                       const char* initialText, FString* answer,
                                       UStringListValue* choices) {
  UCommonDialog* dialog = makeTextPrompt(title);
  if (!dialog) return false;
  URect frame = dialog->fieldFrame();
  // The label, then the combo box over the rest of the field's width.
  if (label && *label) {
    auto* text = new (std::nothrow) ULabel(frame, label, 0, 0);
    if (text) {
      (void)text->sizeToFit(0, 0);
      // sizeToFit is used only to learn the label's width; the frame then gets the field's full
      // height back. With the field starting at 20, a label 40 wide and a margin of 10, the label
      // covers 20 to 60 and the combo box starts at 70.
      const int32 width = text->getFrame().getWidth();
      text->setFrame(URect(frame.left, frame.top, frame.left + width, frame.bottom), false);
      text->setAttachment(kAttachLeft | kAttachTop);
      dialog->addView(text);
      frame.left += width + dialog->metric(kMetricMargin);
    }
  }
  // This reference is held until after the dialog has run, because the answer is read from the
  // value directly.
  auto* value = new (std::nothrow) UStringValue(initialText ? initialText : "");
  auto* combo = value ? new (std::nothrow) UComboBox(frame, 17, value, choices, "") : nullptr;
  bool confirmed = false;
  if (combo) {
    combo->setJustification(1);
    combo->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
    dialog->addView(combo);
    dialog->addOkCancelButtons(1, -1, nullptr);
    // The keys should go to the combo box's inner edit view; the combo box itself takes the focus
    // only when it has none.
    confirmed = runPrompt(dialog, combo->getEditView() ? combo->getEditView() : combo);
    if (confirmed && answer) value->toString(*answer);
  }
  if (value) value->dropReference();
  dialog->dropReference();
  return confirmed;
}

bool UCommonDialog::askLogin(const char* title, const char* label, const char* initialName,
                             const char* initialPassword, FString* name, FString* password) {
  auto* dialog =
      new (std::nothrow) UCommonDialog(URect(150, 150, 500, 300), kTextPromptStyle, title);
  if (!dialog) return false;
  const int32 m = dialog->metric(kMetricMargin), bh = dialog->metric(kMetricButtonHeight),
              dh = dialog->metric(kMetricDataFieldHeight);
  // The metrics come from the dialog, so its final height can be set only after it exists. The 7m
  // are two above the rows, two between them, one below them and two around the buttons. With m
  // 10, bh 20 and dh 20 the height is 150, and the rows start at 20, 50 and 80.
  dialog->setFrame(URect(150, 150, 150 + 350, 150 + bh + 3 * dh + 7 * m), false);
  dialog->setAttachment(kAttachAll);
  // The fields one under the other in the area above the buttons, inset by m twice.
  const int32 left = 2 * m, right = dialog->getWidth() - 2 * m;
  int32 top = 2 * m;
  if (label && *label) {
    if (auto* text = new (std::nothrow) ULabel(URect(left, top, right, top + dh), label, 0, 0)) {
      text->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
      dialog->addView(text);
    }
    // The row is skipped even if the label could not be allocated. Without label text the fields
    // move up one row, while the dialog keeps its height.
    top += m + dh;
  }
  auto* nameField =
      new (std::nothrow) UTextEdit(URect(left, top, right, top + dh), 1,
                                   initialName ? initialName : "", translateText("Name"), 150);
  top += m + dh;
  auto* passwordField = new (std::nothrow)
      UPasswordDisplay(URect(left, top, right, top + dh), 1, initialPassword ? initialPassword : "",
                       translateText("Password"), 150);
  bool confirmed = false;
  // The dialog runs only with both fields present, since a login with one of them could not be
  // answered.
  if (nameField && passwordField) {
    UTextEdit* const fields[] = {nameField, passwordField};
    for (UTextEdit* field : fields) {
      field->setAlignment(1);
      field->setAttachment(kAttachLeft | kAttachTop | kAttachRight);
      dialog->addView(field);
    }
    dialog->addOkCancelButtons(1, -1, nullptr);
    confirmed = runPrompt(dialog, nameField);
    if (confirmed) {
      FString entered;
      nameField->getValue()->toString(entered);
      if (name) *name = entered;
      passwordField->getValue()->toString(entered);
      if (password) *password = entered;
    }
  } else {
    // These fields were never added to the dialog, so their references are still held here and
    // must be dropped.
    if (nameField) nameField->dropReference();
    if (passwordField) passwordField->dropReference();
  }
  dialog->dropReference();
  return confirmed;
}
