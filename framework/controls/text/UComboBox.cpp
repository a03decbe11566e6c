/*
 * Joins a text field, an arrow button and a list of strings into one control. The arrow's press
 * and the Down key lead to dropDown, which copies the list's texts into a popup; the picked row
 * goes through choose, first into the list value and then into the control's text value.
 * showAsMenu offers the same texts in a menu. The child views belong to the view tree, while the
 * list is held by a reference of its own. A maker for UI descriptions is registered at the end.
 */
#include "UComboBox.h"
#include "FInitializer.h"
#include "IController.h"
#include "UIViewNodes.h"
#include "UKeyCode.h"
#include "IViewServices.h"
#include "UMenu.h"
#include "UPopupList.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextDisplay.h"
#include "UTextEdit.h"
#include "UUpDownBox.h"
#include <cstring>

namespace {
constexpr int32 kListWidthMetric = 6;

URect editFrame(const URect& frame) {
  return URect(0, 0, frame.getWidth() - UComboBox::kArrowWidth, frame.getHeight());
}

// The list's texts from its minimum to its maximum (muted while it steps).
std::vector<FString> listTexts(UStringListValue* list) {
  std::vector<FString> texts;
  // The texts are read by stepping the list value itself, so its position is saved here and put
  // back before notification is turned on again.
  const int32 current = list->getValue();
  list->setNotify(false);
  // The 64-bit counter lets the loop end even when the maximum is the largest int32.
  for (int64 v = list->getMin(); v <= list->getMax(); ++v) {
    list->setValue(static_cast<int32>(v));
    FString text;
    list->toString(text);
    texts.push_back(text);
  }
  list->setValue(current);
  list->setNotify(true);
  return texts;
}
} // namespace

// The edit view and the control share textValue, so typing and picking act on the same value. If
// the edit view cannot be made, edit_ stays null, which the other methods check for.
UComboBox::UComboBox(const URect& frame, int32 editStyle, UValue* textValue, UStringListValue* list,
                     const char* name, int32 valueWidth)
    : UControl(frame, "", textValue) {
  setList(list);
  UTextEdit* edit = new (std::nothrow)
      UTextEdit(editFrame(frame), editStyle, textValue, name ? name : "", valueWidth);
  if (edit) {
    edit->setAttachment(kAttachLeft | kAttachRight);
    addView(edit); // the view tree adopts the reference
    edit_ = edit;
  }
  makeArrow();
}

UComboBox::UComboBox(const URect& frame, UValue* textValue, UStringListValue* list, UView* editView)
    : UControl(frame, "", textValue) {
  setList(list);
  setEditView(editView);
  makeArrow();
}

void UComboBox::makeArrow() {
  // A momentary down-arrow button over the right edge; its value, pressed, drops the list
  // down through update (its command is the combo box with the arrow's tag).
  const URect& f = getFrame();
  UUpDownBox* arrow = new (std::nothrow)
      UUpDownBox(URect(f.getWidth() - kArrowWidth, 0, f.getWidth(), f.getHeight() - 1),
                 UUpDownBox::kDown, nullptr, "");
  if (!arrow) return;
  arrow->setAttachment(kAttachRight);
  arrow->getValue()->setCommand(this, kArrowTag, false);
  addView(arrow); // the view tree adopts the reference
  arrow_ = arrow;
  flags_ |= kUpdateTargetOnSelect;
}

UComboBox::~UComboBox() {
  // The arrow's value still names this combo box as its command; it is detached before the base
  // destructor runs, so that it cannot notify a half-destroyed object.
  if (arrow_) arrow_->getValue()->setCommand(nullptr, 0, false);
  if (list_) list_->dropReference();
}

bool UComboBox::isA(const char* className) const {
  return className && std::strcmp(className, "UComboBox") == 0;
}

bool UComboBox::isTypeOf(const char* className) const {
  return isA(className) || UControl::isTypeOf(className);
}

// Null leaves the combo box without an edit view; a given view is resized to end where the arrow
// begins.
void UComboBox::setEditView(UView* view) {
  // The old view leaves the tree and the reference the tree adopted goes with it.
  if (edit_ && edit_->getParent() == this && removeView(edit_)) edit_->dropReference();
  edit_ = view;
  if (!view) return;
  view->setFrame(editFrame(getFrame()), false);
  addView(view); // adopts the caller's reference
}

void UComboBox::setList(UStringListValue* list) {
  // Referencing first keeps the list alive when the same one is set again.
  if (list) list->addReference();
  if (list_) list_->dropReference();
  list_ = list;
}

void UComboBox::setJustification(int32 justification) {
  if (edit_ && edit_->isTypeOf("UTextEdit"))
    static_cast<UTextEdit*>(edit_)->setAlignment(justification);
}

void UComboBox::setFont(const UFont& font) {
  if (edit_ && edit_->isTypeOf("UTextDisplay"))
    static_cast<UTextDisplay*>(edit_)->setTextFont(font);
}

void UComboBox::update(CmObject* changedObject, int32 message) {
  // The arrow is recognized by its tag, and the control's own text value is excluded because it
  // could carry the same tag. A value of 0 is the release and must not open the list again.
  UValue* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (value && value != getValue() && value->getTag() == kArrowTag && value->getValue() != 0 &&
      list_) {
    dropDown();
    return;
  }
  UControl::update(changedObject, message);
}

bool UComboBox::onKeyDown(int32 event) {
  // The Down key drops the list down whatever modifier keys are held with it.
  if (keyCode(event) == UKeyCode::kKeyDown && list_) {
    dropDown();
    return true;
  }
  return UControl::onKeyDown(event);
}

void UComboBox::onFocusGained() {
  if (edit_) IViewServices::get().setFocusView(edit_);
}

// state is a value of the list, not a row, and list_ must be set. The list changes the same way in
// both modes; the flag decides whether the text value's command hears of the new text.
void UComboBox::choose(int32 state) {
  list_->setValueNotifying(state);
  FString text;
  list_->toString(text);
  UValue* textValue = getValue();
  if (flags_ & kUpdateTargetOnSelect) {
    textValue->getInterface()->setText(text.text());
    return;
  }
  // The text changes silently: the command is away for the moment of the change.
  CmObject* command = textValue->getCommand();
  const int32 tag = textValue->getTag();
  textValue->setCommand(nullptr, tag, false);
  textValue->getInterface()->setText(text.text());
  textValue->setCommand(command, tag, false);
}

int32 UComboBox::dropDown() {
  if (!list_) return -1;
  const int32 low = list_->getMin();
  std::vector<FString> texts = listTexts(list_);
  const int32 width = getWidth() + UScheme::getCurrent()->getMetric(kListWidthMetric);
  UPoint where(0, getHeight());
  localToScreen(where);
  // Messages handled while the popup is open could release the combo box; this reference covers
  // everything up to the focus change.
  addReference();
  // Rows count from 0 and list values from the minimum: with a minimum of 5 and a value of 7, row
  // 2 is preselected, and picking row 3 chooses 8.
  const int32 row = UPopupList::show(width, listHeight_, std::move(texts), list_->getValue() - low,
                                     where, UPopupList::kComboListStyle, true);
  if (row >= 0) choose(low + row);
  if (edit_) IViewServices::get().setFocusView(edit_);
  dropReference();
  return row;
}

int32 UComboBox::showAsMenu() {
  if (!list_) return -1;
  UMenu* menu = new (std::nothrow) UMenu(nullptr, UMenuItem::kFixedMnemonic);
  if (!menu) return -1;
  const int32 low = list_->getMin();
  const std::vector<FString> texts = listTexts(list_);
  FString current;
  getValue()->toString(current);
  for (size_t i = 0; i < texts.size(); ++i) {
    UMenuItem* item = menu->addCommandItem(texts[i].text(), low + static_cast<int32>(i), nullptr);
    // The check mark follows the current text, not the list's value, so typed text that matches no
    // entry leaves all items unchecked.
    if (item && texts[i] == current) item->setChecked(true);
  }
  UPoint where(0, getHeight());
  localToScreen(where);
  const int32 chosen = menu->popup(where, -1, nullptr, 0);
  if (chosen >= 0) choose(low + chosen);
  menu->dropReference();
  return chosen;
}

namespace {
// A UI description's "combobox" control: the text value of the node's name, the list
// value named by "menu", the edit style, justification and font of the node.
UView* comboBoxForNode(FControlNode* node, IController* controller) {
  if (!node || !controller) return nullptr;
  UValue* text = controller->getValue(node->getName().text());
  FString menu;
  UValue* list = node->getCustomAttribute("menu", menu) && !menu.isEmpty()
                     ? controller->getValue(menu.text())
                     : nullptr;
  // A value of another class is treated as no list; the combo box then has nothing to drop down.
  auto* strings =
      list && list->isTypeOf("UStringListValue") ? static_cast<UStringListValue*>(list) : nullptr;
  int32 style = 0;
  (void)node->getEditStyle(style);
  URect frame = node->getRect();
  UScheme* scheme = UScheme::getCurrent();
  if (frame.getWidth() == 0) frame.right = frame.left + scheme->getMetric(4);
  if (frame.getHeight() == 0) frame.bottom = frame.top + scheme->getMetric(3);
  auto* combo = new (std::nothrow) UComboBox(frame, style, text, strings, nullptr);
  if (!combo) return nullptr;
  // The constructor turns the update flag on by default, so the node's style can just take it
  // away.
  const FString styleText = node->getAttributeText("style");
  if (std::strstr(styleText.text(), "noTargetUpdateOnSelect"))
    combo->setFlags(combo->getComboFlags() & ~UComboBox::kUpdateTargetOnSelect);
  int32 just = 0;
  if (node->getJust(just)) combo->setJustification(just);
  UFont font;
  if (node->getFont(font)) combo->setFont(font);
  return combo;
}

bool registerComboBox() { return UControlClass::registerClass("combobox", comboBoxForNode); }
FInitializer gComboBoxInitializer(registerComboBox, "UComboBox", nullptr);
} // namespace
