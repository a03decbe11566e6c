/*
 * Runs a find dialog over a text buffer, from loading its settings to saving them again. The
 * constructor creates the named values and fills them from the defaults group; showFindDialog then
 * builds the controls with this object as their controller. Changes come back through update,
 * which picks a search or the closing by the value's tag. A search acts on the buffer's current
 * view and reorders the history value in memory only, and closeDialog writes the history and both
 * options to the group.
 */
#include "UTextFindConroller.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IViewServices.h"
#include "UControl.h"
#include "UDesktop.h"
#include "UDialogController.h"
#include "UPanel.h"
#include "UStringValue.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorView.h"
#include <new>

const char* const UTextFindConroller::kTemplateName = "FindTextDialog";
// The control names and the menu name here must match the names the constructor gives its values,
// or a control has no value of this controller to work on.
const char* const UTextFindConroller::kTemplate =
    "<template name=\"FindTextDialog\" title=\"Find\" style=\"panelstyle|rememberpos\" "
    "size=\"50,50,320,90\"><font name=\"label\"><control class=\"combobox\" name=\"findText\" "
    "menu=\"history\" size=\"10,10,200,20\" style=\"border|always-notify|no-navigation\" "
    "just=\"left\" /></font><checkbox name=\"matchCase\" title=\"Match case\" "
    "size=\"10,40,10,20\" attach=\"left\"/><checkbox name=\"matchWholeWord\" title=\"Match "
    "whole word\" size=\"10,60,10,20\" attach=\"left\"/><button name=\"findNext\" title=\"Find "
    "Next\" size=\"230,10,80,scheme.buttonheight\" attach=\"left\"/><button name=\"close\" "
    "title=\"Close\" size=\"230,findNext.bottom+5,80,scheme.buttonheight\" "
    "attach=\"left\"/></template>";

namespace {
constexpr const char* kHistoryKey = "FindHistory";
constexpr const char* kMatchCaseKey = "Match Case";
constexpr const char* kWholeWordKey = "Match Whole Word";

// The first control below the view (depth first) that is bound to the value and, with
// wantsFocus, takes the keyboard focus.
UControl* controlBoundTo(UView* root, UValue* value, bool wantsFocus) {
  // Ruling out a null value keeps a control that has no value from counting as a match.
  if (!root || !value) return nullptr;
  for (int32 i = 0; i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", v)))
      if (control->getValue() == value && (!wantsFocus || control->wantsFocus())) return control;
    // A control that does not match is still searched below, so controls nested in other controls
    // are found.
    if (UControl* found = controlBoundTo(v, value, wantsFocus)) return found;
  }
  return nullptr;
}
} // namespace

UTextFindConroller::UTextFindConroller(UTextEditorBuffer* buffer, const char* groupName)
    : buffer_(buffer), groupName_(groupName ? groupName : "") {
  if (buffer_) buffer_->addReference();
  FDefaults* group = FDefaultPool::get().findDefaults(groupName_.text(), 0, true);
  // The group gets an empty list only when it holds none, so a history from an earlier dialog
  // survives.
  if (group && !storedHistory()) {
    if (auto* list = new (std::nothrow) CmLinkedList) {
      list->setOwnership(CmContainer::kOwning);
      group->setObject(kHistoryKey, list);
    }
  }
  addStringValue(this, kFindText, "findText");
  UValue* matchCase = addBoolValue(this, kMatchCase, "matchCase");
  UValue* wholeWord = addBoolValue(this, kMatchWholeWord, "matchWholeWord");
  addBoolValue(this, kFindNext, "findNext");
  addBoolValue(this, kClose, "close");
  auto* history = static_cast<UStringListValue*>(addStringListValue(this, kHistory, "history"));
  if (group) {
    if (matchCase) matchCase->setValue(group->getInt(kMatchCaseKey) ? 1 : 0);
    if (wholeWord) wholeWord->setValue(group->getInt(kWholeWordKey) ? 1 : 0);
  }
  if (CmLinkedList* stored = storedHistory()) {
    // Counts only the entries that are strings; an entry of another class is skipped without using
    // up one of the 31 places.
    int32 shown = 0;
    for (int32 i = 0; i < stored->count() && shown < kHistoryShown; ++i)
      if (auto* entry = static_cast<CmString*>(CmObjectCast("CmString", stored->at(i)))) {
        if (history) history->addString(entry->text());
        ++shown;
      }
  }
  // The first search text: a short selection of the buffer's view, else the last search.
  FString first;
  if (UTextEditorView* view = buffer_ ? buffer_->getView() : nullptr) {
    FString selected;
    // A selection of 49 bytes is still taken, one of 50 is not, and the last search is used
    // instead.
    if (view->getSelectedText(selected) && selected.length() < kSelectionLimit) first = selected;
  }
  // Entry 0 is the latest search, since search inserts at the front and closeDialog stores the
  // list in the same order.
  if (first.isEmpty() && history && history->countStrings() > 0) first = history->getString(0);
  // Set without notification, so that filling in the first text does not start a search through
  // update.
  if (UValue* text = findEntry(kFindText)) text->setTextNotify(first.text(), false);
}

UTextFindConroller::~UTextFindConroller() {
  // The values stop telling this controller before it goes.
  for (int32 i = 0; i < countValues(); ++i)
    valueAt(i)->setCommand(nullptr, valueAt(i)->getTag(), false);
  // Messages still waiting for this controller are withdrawn, so that none is delivered to a
  // destroyed object.
  if (gMessenger) gMessenger->cancelMessages(this);
  if (buffer_) buffer_->dropReference();
}

bool UTextFindConroller::isA(const char* className) const {
  return CmSameClassName(className, "UTextFindConroller");
}

bool UTextFindConroller::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UTextFindConroller") ||
         CmSameClassName(className, "FController") || CmObject::isTypeOf(className);
}

CmLinkedList* UTextFindConroller::storedHistory() const {
  // Does not create a missing group, unlike the lookups in the constructor and closeDialog, so
  // asking for the history leaves the defaults unchanged.
  FDefaults* group = FDefaultPool::get().findDefaults(groupName_.text(), 0, false);
  return group ? static_cast<CmLinkedList*>(group->getObject(kHistoryKey, "CmLinkedList"))
               : nullptr;
}

void UTextFindConroller::update(CmObject* changedObject, int32) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  // Tags are small numbers that another container's values may share, so the value must be one of
  // this controller's before its tag is trusted.
  if (!value || indexOfValue(value) < 0) return;
  switch (value->getTag()) {
    case kFindText: search(true); break;
    case kFindNext:
      // Only a value above 0 counts as a press; a change back to 0 starts no second search.
      if (value->getValue() > 0) search(false);
      break;
    case kClose:
      if (value->getValue() > 0) closeDialog();
      break;
    default: break;
  }
}

void UTextFindConroller::search(bool fromTextField) {
  FString text;
  if (UValue* field = findEntry(kFindText)) field->toString(text);
  UTextEditorView* view = buffer_ ? buffer_->getView() : nullptr;
  // Leaving here also keeps an empty text, or one that could not be searched for, out of the
  // history.
  if (text.isEmpty() || !view) return;
  if (auto* history = static_cast<UStringListValue*>(findEntry(kHistory))) {
    // A repeated text moves to the front instead of appearing twice: with a, b, c in the list, a
    // search for c removes index 2 and gives c, a, b.
    const int32 old = history->indexOfText(text.text());
    if (old >= 0) history->removeAt(old);
    history->insertAt(0, text.text());
  }
  int32 flags = 0;
  if (getValueOf(kMatchCase) > 0) flags |= UTextEditorView::kMatchCase;
  if (getValueOf(kMatchWholeWord) > 0) flags |= UTextEditorView::kWholeWord;
  // The extra reference keeps the view alive until findText has returned.
  view->addReference();
  const bool found = view->findText(text.text(), flags);
  view->dropReference();
  // The focus moves on to the find button only after a hit from the text field; after a miss it
  // stays, so the text can be changed.
  if (!found || !fromTextField) return;
  if (UWindow* window = UDesktop::get().findWindowByController(this))
    if (UControl* next = controlBoundTo(window, findEntry(kFindNext), false))
      IViewServices::get().setFocusView(next);
}

void UTextFindConroller::closeDialog() {
  // The steps below still read the controller's values, so they rely on the close being posted
  // rather than carried out at once.
  if (UWindow* window = UDesktop::get().findWindowByController(this)) window->postCloseMessage();
  FDefaults* group = FDefaultPool::get().findDefaults(groupName_.text(), 0, true);
  if (!group) return;
  if (CmLinkedList* stored = storedHistory()) {
    // The stored list is rebuilt from the dialog's list, newest first. An entry that cannot be
    // appended is not taken over by the list, so its reference is dropped here.
    stored->removeAll();
    if (auto* history = static_cast<UStringListValue*>(findEntry(kHistory)))
      for (int32 i = 0; i < history->countStrings(); ++i)
        if (auto* entry = new (std::nothrow) CmString(history->getString(i)))
          if (!stored->append(entry)) entry->dropReference();
  }
  group->setInt(kMatchCaseKey, getValueOf(kMatchCase) > 0 ? 1 : 0);
  group->setInt(kWholeWordKey, getValueOf(kMatchWholeWord) > 0 ? 1 : 0);
}

int32 UTextFindConroller::handleMessage(FMessage& message) {
  if (message.isMessage("ModelCompare"))
    return buffer_ && message.getObject("Model") == static_cast<CmObject*>(buffer_) ? 1 : 0;
  if (message.isMessage("Windowized")) {
    auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", message.getObject("Window")));
    if (window)
      if (UControl* field = controlBoundTo(window, findEntry(kFindText), true)) {
        window->setFocusView(field);
        IViewServices::get().activateWindowFocus(window);
      }
    return 1;
  }
  return 0;
}

UWindow* UTextFindConroller::showFindDialog(UWindow* owner, const char* templateName) {
  IDialogTemplates* source = UDialogController::getTemplateSource();
  if (!source) return nullptr;
  const char* name = templateName && *templateName ? templateName : kTemplateName;
  // Compares pointers, not text: it holds for the fallback name or when the caller passes
  // kTemplateName itself. The built-in text is added only while the source does not know the
  // template, so showing the dialog again does not add it twice.
  if (name == kTemplateName) {
    UDialogTemplate known;
    if (!source->findTemplate(name, known)) source->addDescriptionText(kTemplate);
  }
  UView* view = source->createViewFromTemplate(name, this, 0);
  if (!view) return nullptr;
  // A view that is not a window yet goes into a panel of its size and title.
  auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", view));
  // The view may already sit inside a window, which is then used as it is.
  if (!window) window = view->getWindow();
  if (!window) {
    window = new (std::nothrow) UPanel(view->getFrame(), 0, view->titleString().text());
    if (!window) {
      view->dropReference();
      return nullptr;
    }
    // The panel has taken over the view's position, so the view moves to the panel's origin: a 320
    // by 90 view at 50,50 now starts at 0,0. This must follow the panel's construction, which
    // reads the old frame.
    view->setFrame(view->getSizeRect(), false);
    window->addView(view); // the panel adopts the view's reference
  }
  window->setStateName(groupName_.text());
  // A controller the window already has is kept. Both search and closeDialog find the window
  // through its controller.
  if (!window->getController()) window->setController(this);
  (owner ? owner : &UDesktop::get())->addChildWindow(window);
  window->show();
  FMessage windowized("Windowized");
  windowized.setObject("Window", window, false);
  // Handled directly once the window is shown, to put the focus into the text field.
  handleMessage(windowized);
  return window;
}
