/*
 * Builds the modal dialog in which a user views and changes the keys bound to commands, with a
 * pane below it for editing macros. The lists, buttons and key field report to an update() method,
 * which tells them apart by tag or by object and calls the matching action. Actions change the
 * command manager's bindings at once, then refresh the rows, the label and the menu keys.
 * Selection runs from category to command to key, so the category list has to be settled before
 * the command list, and that before the key list. The macro tables work the same way: the step
 * table watches the macro table, and macro changes are passed back to the editor view. Import,
 * export and the choice between a templated dialog and the built-in one are here too.
 */
#include "GCommandEditor.h"
#include "GCommandEditController.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "FClass.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GKeyCommandFile.h"
#include "GMacroCommand.h"
#include "UAlert.h"
#include "UColumnList.h"
#include "IViewServices.h"
#include "UDialogController.h"
#include "UDrawPort.h"
#include "UFileSelector.h"
#include "UFrame.h"
#include "UKeyCodeEdit.h"
#include "ULabel.h"
#include "UListKeyDialog.h"
#include "UScheme.h"
#include "USeparatorView.h"
#include "UStringList.h"
#include "UStringValue.h"
#include "UTextButton.h"
#include "UTextEdit.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include <algorithm>
#include <cstdio>

namespace {
CmObject* newCommandEditor() { return new (std::nothrow) GCommandEditor; }
CmObject* newCommandEditorView() { return new (std::nothrow) GCommandEditorView; }
CmObject* newMacroCommandView() { return new (std::nothrow) GMacroCommandView; }

// These are indices into the scheme's metrics, not sizes: kMargin being 0 picks the first metric
// and does not mean a margin of zero.
constexpr int32 kMargin = 0, kButtonHeight = 1, kButtonWidth = 2, kLineHeight = 3, kScrollBar = 6;
constexpr uint32 kCategoryListStyle = 0x1070012;
constexpr uint32 kKeyListStyle = 0x30012;
constexpr uint32 kMacroTableStyle = 0x7001A;
constexpr int32 kFrameKind = 2;
constexpr int32 kEditBrush = 28;
constexpr int32 kEditFont = 9;
constexpr int32 kMaxAlert = 256;

// Falls back to the current scheme when there is no view to ask.
int32 editorMetric(const UView* view, int32 index) {
  return (view ? view->getScheme() : UScheme::getCurrent())->getMetric(index);
}

// Gives null for an object that is not a UValue. The update() methods rely on this to pass such
// notifications on to their base class.
UValue* valueOf(CmObject* changed) { return static_cast<UValue*>(CmObjectCast("UValue", changed)); }

// A push button with the translated caption, telling the target with the tag: the scheme's
// text button (a plain one when the scheme makes no text button).
UTextButton* newTagButton(UScheme* scheme, const URect& frame, const char* caption,
                          CmObject* target, int32 tag) {
  const char* title = translateText(caption);
  UView* made = scheme ? scheme->createControl(0, frame, 0, nullptr, title) : nullptr;
  auto* button = static_cast<UTextButton*>(CmObjectCast("UTextButton", made));
  if (!button) {
    // The scheme made some other kind of control, so its reference is given up here before a plain
    // button replaces it.
    if (made) made->dropReference();
    button = new (std::nothrow) UTextButton(frame, 0, nullptr, title);
  }
  // A press then arrives in the target's update() as a value with this tag.
  if (button) button->setCommand(target, tag);
  return button;
}

// Sizes the view to its content without the attachment layout: its subviews keep their
// frames (grown with the view, the macro tables would reach past its bottom).
void sizeToFitKeepingSubviews(UView& view, int32 rightMargin, int32 bottomMargin) {
  // The flag's former state is put back at the end, so a view whose subviews were already fixed
  // stays that way.
  const bool fixed = (view.getFlags() & UView::kSubviewsFixed) != 0;
  view.setFlag20(true);
  view.sizeToFit(rightMargin, bottomMargin);
  view.setFlag20(fixed);
}

// "... \"%s\" ..." filled in, at most kMaxAlert characters.
FString formatted(const char* english, const char* a, const char* b = "", const char* c = "") {
  char text[kMaxAlert];
  // Three strings are passed whatever the format needs; those beyond its %s fields are ignored, as
  // C allows. The terminator takes one of the 256 bytes, so a longer message is cut after 255.
  std::snprintf(text, sizeof text, translateFormat(english), a, b, c);
  return FString(text);
}
} // namespace

// The key list stores keys as this text alone, and removeKey and resetCommand turn it back with
// fromString. Both directions pass true as the second argument and have to agree. An empty text
// counts as no key.
FString keyeditor::keyText(const UKeyCode& key) {
  FString text;
  key.toString(text, true);
  return text;
}

// The caller passes the text already translated, while the button caption is translated here. A
// result other than 1 counts as a refusal.
bool keyeditor::askYesNo(const char* text, const char* yes) {
  return UAlert::show(text, translateText(yes), translateText("Cancel"), nullptr) == 1;
}

using keyeditor::askYesNo;
using keyeditor::keyText;

CM_DEFINE_CLASS(GCommandEditor, UModalDialog, newCommandEditor, 0)
CM_DEFINE_CLASS(GCommandEditorView, UView, newCommandEditorView, 0)
CM_DEFINE_CLASS(GMacroCommandView, UView, newMacroCommandView, 0)

GCommand& GCommandEditor::lastCommand() {
  // The record outlives the dialog, so the next editor opened in the same run can start at the
  // command shown last. It is a GCommand of its own, not a pointer to one of the manager's.
  static GCommand record;
  return record;
}

// GCommandEditor ----------------------------------------------------------------------------

GCommandEditor::GCommandEditor() = default;

// The editor frame is laid out first because the buttons take their top from its bottom edge. The
// macro pane is not made here; showMacros builds it the first time it is wanted.
GCommandEditor::GCommandEditor(GCommandManager* manager)
    : UModalDialog(URect(0, 0, 540, 330), 0x3001, translateText("Key Commands")),
      manager_(manager) {
  // The area leaves room for the button row and one margin. With a margin of 10 and a button
  // height of 20, a client area of 540 by 330 gives a bottom of 300, and after the inset a frame
  // from 10,10 to 530,290.
  const int32 m0 = metric(kMargin), m1 = metric(kButtonHeight), m2 = metric(kButtonWidth);
  URect area(0, 0, getWidth(), getHeight() - m1 - m0);
  area.insetBy(m0, m0);
  auto* frame = new (std::nothrow) UFrame(area, kFrameKind, nullptr);
  if (frame) {
    frame->setAttachment(UView::kAttachAll);
    URect inner(0, 0, area.getWidth(), area.getHeight());
    inner.insetBy(m0, m0);
    editorView_ = new (std::nothrow) GCommandEditorView(inner, manager);
    if (editorView_) {
      editorView_->setAttachment(UView::kAttachAll);
      frame->addView(editorView_);
      // An empty category means no command has been remembered yet; the selection made by the
      // view's own constructor then stays.
      const GCommand& last = lastCommand();
      if (!last.getCategory().isEmpty())
        editorView_->selectCategoryAndCommand(translateText(last.getCategory().text()),
                                              last.getTitle().text());
    }
    frame->sizeToFit(m0, m0);
    addView(frame);
    editorFrame_ = frame;
  }
  // The buttons under the frame, right-aligned, from the right.
  const int32 top = (editorFrame_ ? editorFrame_->getFrame().bottom : area.bottom) + m0;
  // This is the right edge of the next button and moves left as buttons are placed. A size grip
  // takes the width of a scroll bar from the corner first.
  int32 right = getWidth() - m0;
  if (getStyle() & UWindow::kSizeGrip) right -= metric(kScrollBar);
  struct Button {
    const char* caption;
    int32 tag;
  };
  // The order here runs from right to left on screen, so OK ends up rightmost.
  const Button buttons[] = {
      {"OK", kOk}, {"Reset All", kResetAll}, {"Show Macros", kShowMacros}, {"Search", kSearch}};
  for (const Button& b : buttons) {
    UTextButton* button =
        newTagButton(getScheme(), URect(right - m2, top, right, top + m1), b.caption, this, b.tag);
    // A button that could not be made leaves no gap, since the right edge has not moved yet.
    if (!button) continue;
    button->sizeToFit(0, 0);
    URect f = button->getFrame();
    // The caption may widen the button but never shrink it below the standard width. With a
    // standard width of 80, a caption needing 95 gives 95, and the next button starts 95 plus a
    // margin further left. The height goes back to the standard one, whatever sizeToFit chose.
    const int32 w = std::max(m2, f.getWidth());
    button->setFrame(URect(right - w, top, right, top + m1), false);
    button->setAttachment(UView::kAttachRight | UView::kAttachBottom);
    addView(button);
    if (b.tag == kOk) setDefaultButton(button);
    // Kept so that showMacros can switch the caption between showing and hiding.
    if (b.tag == kShowMacros) showMacrosButton_ = button;
    right -= w + m0;
  }
  addHelpButton("keycommands");
  fitToSubviews(m0, m0);
  // Left and top hold the minimum width and height, right and bottom the maximum. showMacros
  // raises and lowers top by the height of the macro pane.
  setSizeLimits(URect(540, 330, 10000, 10000));
  centerOnScreen();
}

GCommandEditor::~GCommandEditor() {
  // A hidden pane has no parent, and its reference belongs to the dialog. A shown pane belongs to
  // the view tree, so dropping it here as well would release it twice.
  if (macroFrame_ && !macroFrame_->getParent()) macroFrame_->dropReference();
  macroFrame_ = nullptr;
}

// Whether the pane is shown is read from its parent, so there is no separate flag to keep in step.
bool GCommandEditor::areMacrosShown() const { return macroFrame_ && macroFrame_->getParent(); }

void GCommandEditor::update(CmObject* changedObject, int32 message) {
  UValue* value = valueOf(changedObject);
  if (!value) {
    UModalDialog::update(changedObject, message);
    return;
  }
  switch (value->getTag()) {
    case kOk:
      // The members are still usable after close(), because openKeyCommandEditor holds its
      // reference until runModal has returned. close() itself does not save; the request to save
      // comes from this case.
      close();
      if (manager_) static_cast<void>(manager_->saveKeyCommands());
      return;
    case kResetAll:
      if (editorView_) editorView_->resetAll(true);
      return;
    case kShowMacros: showMacros(!areMacrosShown()); return;
    case kSearch: {
      auto* search = new (std::nothrow) UCommandSearchDialog;
      if (!search) return;
      search->runModal();
      FString category, title;
      // The selection is copied into local strings before the dialog's reference is dropped, so it
      // can be used after the dialog has gone.
      const bool chosen = search->getSelection(category, title);
      search->dropReference();
      if (chosen && editorView_) {
        FMessage select("SelectCommand");
        select.setObject("Category", new (std::nothrow) CmString(category.text()), true);
        select.setObject("Title", new (std::nothrow) CmString(title.text()), true);
        // The choice takes the same route as a SelectCommand message from elsewhere, so both end
        // in selectCategoryAndCommand.
        editorView_->handleMessage(select);
      }
      return;
    }
    default: UModalDialog::update(changedObject, message); return;
  }
}

bool GCommandEditor::close() {
  // Recorded before the base class closes the window, while the editor view and its current
  // command can still be read.
  if (editorView_ && editorView_->getCurrentCommand())
    lastCommand() = *editorView_->getCurrentCommand();
  // Taking the pane out of the view tree leaves its reference with the dialog, where the
  // destructor expects to find and release it. Nothing happens if the pane is already hidden.
  showMacros(false);
  return UModalDialog::close();
}

// Shows or hides the pane by changing the window's height and its minimum height by the same
// amount. With a pane of 120 and a margin of 10, a minimum of 330 becomes 460 on showing and 330
// again on hiding.
void GCommandEditor::showMacros(bool show) {
  // This test also guarantees that macroFrame_ exists in the hiding branch below, since hiding
  // gets past it only while the pane is shown.
  if (show == areMacrosShown() || !editorFrame_) return;
  const int32 m0 = metric(kMargin);
  UPoint size = getSize();
  // The editor frame is detached while the window changes height, so that the gained or lost
  // height goes to the pane and not to the frame. Paths that leave after this point have to attach
  // it again.
  editorFrame_->setAttachment(0);
  URect limits;
  getSizeLimits(limits);
  if (!show) {
    const int32 lost = macroFrame_->getFrame().getHeight() + m0;
    if (showMacrosButton_) showMacrosButton_->setTitle(translateText("Show Macros"));
    // The frame's adopted reference stays with the dialog while it is hidden.
    removeView(macroFrame_);
    limits.top -= lost;
    size.v -= lost;
  } else {
    if (showMacrosButton_) showMacrosButton_->setTitle(translateText("Hide Macros"));
    const URect editor = editorFrame_->getFrame();
    if (macroFrame_) {
      URect f = macroFrame_->getFrame();
      // The window may have been resized while the pane was hidden, so the place and width are
      // taken from the editor frame again; just the height is kept.
      macroFrame_->setFrame(
          URect(editor.left, editor.bottom + m0, editor.right, editor.bottom + m0 + f.getHeight()),
          false);
    } else {
      // The new pane starts at a width based on 540, whatever the window's present width. Once its
      // height has been fitted to the content, it is stretched to the editor frame's right edge,
      // and the attachments set inside spread the extra width.
      auto* frame =
          new (std::nothrow) UFrame(URect(editor.left, editor.bottom + m0,
                                          editor.left + 540 - 2 * m0, editor.bottom + m0 + 10),
                                    kFrameKind, nullptr);
      if (!frame) {
        editorFrame_->setAttachment(UView::kAttachAll);
        return;
      }
      URect inner(m0, m0, frame->getWidth() - m0, 10);
      macroView_ = new (std::nothrow) GMacroCommandView(inner, editorView_);
      if (macroView_) {
        macroView_->setAttachment(UView::kAttachAll);
        frame->addView(macroView_);
      }
      sizeToFitKeepingSubviews(*frame, m0, m0);
      URect f = frame->getFrame();
      frame->setFrame(URect(editor.left, f.top, editor.right, f.bottom), false);
      frame->setAttachment(UView::kAttachLeft | UView::kAttachRight | UView::kAttachBottom);
      macroFrame_ = frame;
    }
    const int32 gained = macroFrame_->getFrame().getHeight() + m0;
    limits.top += gained;
    size.v += gained;
  }
  // The limits go first, because on hiding the new height can lie below the old minimum.
  setSizeLimits(limits);
  // The window grows (the buttons move down with its bottom edge), then the pane goes in at
  // its place below the editor frame: added before, it would move down too.
  setSize(size);
  // The view tree adopts the dialog's reference while the pane is shown.
  if (show) addView(macroFrame_);
  // From here on the editor frame follows the window's size again, while the pane keeps its height
  // at the bottom.
  editorFrame_->setAttachment(UView::kAttachAll);
}

// GCommandEditorView ------------------------------------------------------------------------

GCommandEditorView::GCommandEditorView() = default;

// Lays out three columns: categories, commands and a key panel. With a width of 500 and a margin
// of 10, a is 480 and e is 160, so the categories take 0 to 130, the commands 140 to 300 and the
// panel 310 to 500. The 30 taken from the first column goes to the panel.
GCommandEditorView::GCommandEditorView(const URect& frame, GCommandManager* manager)
    : UView(frame, nullptr), manager_(manager) {
  const int32 m0 = editorMetric(this, kMargin), m1 = editorMetric(this, kButtonHeight),
              m2 = editorMetric(this, kButtonWidth), m3 = editorMetric(this, kLineHeight);
  const int32 W = getWidth(), H = getHeight();
  const int32 a = W - 2 * m0, e = a / 3;
  categoryList_ = new (std::nothrow) UStringListWithTranslation(
      URect(0, 0, e - 30, H), kCategoryListStyle, translateText("Categories"));
  if (categoryList_) {
    // The tag tells update() which list a changed row belongs to; the other two lists get tags of
    // their own.
    categoryList_->setSelectionTarget(this, kCategoryRow);
    categoryList_->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachBottom);
    addView(categoryList_);
  }
  commandList_ = new (std::nothrow) UStringListWithTranslation(
      URect(m0 + e - 30, 0, m0 + 2 * e - 30, H), kCategoryListStyle, translateText("Commands"));
  if (commandList_) {
    commandList_->setSelectionTarget(this, kCommandRow);
    commandList_->setAttachment(UView::kAttachAll);
    addView(commandList_);
  }
  if (categoryList_ && commandList_) {
    auto* separator = new (std::nothrow) USeparatorView(categoryList_, commandList_, 0, nullptr);
    if (separator) {
      addView(separator);
      // The divider cannot squeeze either list away: with a at 480 and e at 160, the categories
      // keep at least 80 and the commands at least 65.
      separator->setMinimumBefore(a / 6);
      separator->setMinimumAfter((e - 30) / 2);
    }
  }
  const int32 panelLeft = 2 * m0 + 2 * e - 30;
  keyPanel_ = new (std::nothrow) UView(URect(panelLeft, 0, W, H), "Keyboard");
  if (!keyPanel_) return;
  keyPanel_->setAttachment(UView::kAttachTop | UView::kAttachRight | UView::kAttachBottom);
  addView(keyPanel_);
  const int32 pw = keyPanel_->getWidth();
  keyList_ =
      new (std::nothrow) UStringList(URect(0, 0, pw, 120), kKeyListStyle, 0, translateText("Keys"));
  if (keyList_) {
    keyList_->setSelectionTarget(this, kKeyRow);
    keyList_->setAttachment(UView::kAttachAll);
    keyPanel_->addView(keyList_);
  }
  auto* prompt = new (std::nothrow)
      ULabel(URect(0, 126, pw, 146), translateText("Type new Key Command"), 1, 0);
  if (prompt) {
    prompt->setAttachment(UView::kAttachBottom);
    keyPanel_->addView(prompt);
  }
  keyInput_ = new (std::nothrow) UKeyCodeEdit(URect(0, 146, pw, 146 + m3), UTextDisplay::kBorder);
  if (keyInput_) {
    keyInput_->setAttachment(UView::kAttachRight | UView::kAttachBottom);
    // The field reports changes with itself as the changed object, not with a tag, so update()
    // recognises it by pointer. The destructor ends this registration.
    keyInput_->addDependent(this);
    keyPanel_->addView(keyInput_);
  }
  assignedLabel_ = new (std::nothrow) ULabel(URect(0, 146 + m3, pw, 146 + 2 * m3), "", 1, 0);
  if (assignedLabel_) {
    assignedLabel_->setAttachment(UView::kAttachRight | UView::kAttachBottom);
    keyPanel_->addView(assignedLabel_);
  }
  // The six buttons: the right column from the bottom up, the left column likewise.
  struct Button {
    const char* caption;
    int32 tag;
    bool right;
    // Row 0 is the lowest. With a panel height of 310, a button height of 20 and a margin of 10,
    // row 2 runs from 230 to 250.
    int32 row;
  };
  const Button buttons[] = {{"Reset", kReset, true, 0},    {"Remove", kRemove, true, 1},
                            {"Assign", kAssign, true, 2},  {"Export", kExport, false, 0},
                            {"Import", kImport, false, 1}, {"Show List", kShowList, false, 2}};
  UTextButton* made[6] = {};
  // Collects the widest caption, starting from the standard width, so that all six buttons can be
  // given one common width in the second loop.
  int32 widest = m2;
  for (int32 i = 0; i < 6; ++i) {
    const Button& b = buttons[i];
    const int32 bottom = H - b.row * (m1 + m0);
    const int32 left = b.right ? pw - m2 : 0;
    made[i] = newTagButton(getScheme(), URect(left, bottom - m1, left + m2, bottom), b.caption,
                           this, b.tag);
    if (!made[i]) continue;
    made[i]->sizeToFit(0, 0);
    widest = std::max(widest, made[i]->getFrame().getWidth());
  }
  if (widest > m2) {
    // The panel takes the width of the two button columns when they need more; the key
    // views follow. Done before the buttons go in, which would move with its right edge.
    const int32 panelWidth = std::max(pw, 2 * widest + m0);
    // The panel grows to the left at the expense of the command list. With a panel of 190, a
    // widest button of 110 and a margin of 10, it becomes 230 wide, and in a view 500 wide the
    // command list then ends at 260.
    keyPanel_->setFrame(URect(W - panelWidth, 0, W, H), false);
    for (UView* v : {static_cast<UView*>(keyList_), static_cast<UView*>(keyInput_),
                     static_cast<UView*>(assignedLabel_), static_cast<UView*>(prompt)}) {
      if (!v) continue;
      URect f = v->getFrame();
      v->setFrame(URect(0, f.top, panelWidth, f.bottom), false);
    }
    if (commandList_) {
      URect f = commandList_->getFrame();
      commandList_->setFrame(URect(f.left, f.top, W - panelWidth - m0, f.bottom), false);
    }
  }
  for (int32 i = 0; i < 6; ++i) {
    if (!made[i]) continue;
    const Button& b = buttons[i];
    const int32 bottom = H - b.row * (m1 + m0);
    // When a caption exceeded the standard width, the right column starts one margin after the
    // left one, at 120 for a widest button of 110 and a margin of 10. Otherwise it stays flush
    // with the panel's right edge.
    const int32 left = b.right ? (widest > m2 ? widest + m0 : pw - m2) : 0;
    const int32 w = std::max(widest, m2);
    made[i]->setFrame(URect(left, bottom - m1, left + w, bottom), false);
    made[i]->setAttachment(b.right ? (UView::kAttachRight | UView::kAttachBottom)
                                   : (UView::kAttachLeft | UView::kAttachBottom));
    keyPanel_->addView(made[i]);
  }
  // Filling comes last because selecting a category row comes back through update(), which fills
  // the command and key lists made above.
  fillCategories();
}

GCommandEditorView::~GCommandEditorView() {
  // Ends the registration made in the constructor, while the field still exists, so that it cannot
  // report to a view that is being destroyed.
  if (keyInput_) keyInput_->removeDependent(this);
}

UView* GCommandEditorView::getButton(int32 tag) const {
  return keyPanel_ ? UModalDialog::findControlWithTag(keyPanel_, tag) : nullptr;
}

// getEntry gives the name under which the manager knows the category, whereas getString gives the
// text shown. The pointer leads into the list's own entry, so it should not be kept across a
// refill of the category list.
const char* GCommandEditorView::selectedCategoryName() const {
  const FString* name = categoryList_ ? categoryList_->getEntry(categoryIndex_, false) : nullptr;
  return name ? name->text() : nullptr;
}

void GCommandEditorView::fillCategories() {
  if (!categoryList_ || !manager_) return;
  categoryList_->removeAll();
  for (int32 i = 0; i < manager_->countCategories(); ++i)
    categoryList_->addStringWithId(manager_->getCategoryAt(i)->getName().text(), true, nullptr);
  // The rows were sorted as they came: the shown row and the commands are brought together.
  if (categoryList_->getCount() == 0) return;
  // Keeps the former row where possible and clamps it to the rows present: with 5 rows, an index
  // of 7 becomes 4 and an index of -1 becomes 0.
  const int32 row = std::min(std::max(categoryIndex_, 0), categoryList_->getCount() - 1);
  categoryList_->deselectAll();
  categoryList_->selectRow(row);
}

// Refills the command list for the selected category. The command selected before is found again
// by name, since its row number may change, but just when the category is still the one the list
// was last filled for.
void GCommandEditorView::fillCommands() {
  if (categoryIndex_ < 0 || !commandList_ || !manager_) return;
  // The command shown before, when the category stays.
  FString kept;
  const char* categoryName = selectedCategoryName();
  if (const FString* name = commandList_->getEntry(commandList_->getSelectedRow(), false))
    if (categoryName && filledCategory_ == categoryName) kept = *name;
  // Remembered for the next call, which compares it to decide whether the old selection still has
  // a meaning.
  filledCategory_ = categoryName ? categoryName : "";
  commandList_->removeAll();
  GCommandCategory* category = manager_->findCategory(categoryName);
  if (!category) return;
  for (const CmLinkedList::Node* n = category->getCommands().getHead(); n; n = n->next) {
    auto* command = static_cast<GCommand*>(n->element);
    // Inactive commands are left out, so a row number in this list is not a position in the
    // category.
    if (command->isActive())
      commandList_->addStringWithId(command->getTitle().text(), false, command->getName().text());
  }
  // The rows were sorted as they came, under a selection made when the first one came: the
  // command shown before (else the first row) is selected again, so that the keys shown are
  // those of the selected row.
  if (commandList_->getCount() == 0) return;
  // Row 0 stands when no name was kept, because the loop then does not run, and also when the kept
  // command is no longer listed.
  int32 row = 0;
  for (int32 i = 0; !kept.isEmpty() && i < commandList_->getCount(); ++i)
    if (const FString* name = commandList_->getEntry(i, false))
      if (*name == kept.text()) row = i;
  commandList_->deselectAll();
  commandList_->selectRow(row);
}

// Looks the command up by its category and command names, not by the translated texts. The result
// is null when either row has no entry or the manager has no such command.
GCommand* GCommandEditorView::getCommand(int32 commandRow) const {
  const char* category = selectedCategoryName();
  const FString* name = commandList_ ? commandList_->getEntry(commandRow, false) : nullptr;
  return category && name && manager_ ? manager_->findCommand(category, name->text()) : nullptr;
}

void GCommandEditorView::setAssignedText(const char* text) {
  if (!assignedLabel_) return;
  assignedLabel_->setTitle(text);
  assignedLabel_->invalidate();
}

// Derives currentCommand_ from the two selected rows and shows its keys. It has to run after
// either index changes, because assigning, removing and resetting act on currentCommand_.
void GCommandEditorView::fillKeyList() {
  if (!keyList_) return;
  if (commandIndex_ < 0 || categoryIndex_ < 0) {
    keyList_->removeAll();
    keyRow_ = -1;
    return;
  }
  currentCommand_ = getCommand(commandIndex_);
  keyList_->removeAll();
  keyRow_ = -1;
  if (keyInput_) keyInput_->clear();
  setAssignedText("");
  if (!currentCommand_) return;
  // The bindings come from the manager, not from the command: the command's own keys are the ones
  // resetCommand goes back to.
  CmLinkedList keys;
  manager_->findKeyCommands(currentCommand_->getCategory().text(),
                            currentCommand_->getName().text(), keys);
  for (int32 i = 0; i < keys.count(); ++i)
    keyList_->addString(keyText(static_cast<GKeyCommand*>(keys.at(i))->getKey()).text());
}

// Shows which command holds the key, following it from key to binding to command. A free key, an
// empty key or a binding whose command is not known to the manager clears the label.
void GCommandEditorView::showAssignedFor(const UKeyCode& key) {
  GKeyCommand* holder = manager_ ? manager_->findKeyCommandByKey(key) : nullptr;
  GCommand* command =
      holder ? manager_->findCommand(holder->getCategory().text(), holder->getName().text())
             : nullptr;
  if (keyText(key).isEmpty() || !command) {
    setAssignedText("");
    return;
  }
  FString text(translateText(holder->getCategory().text()));
  text += " - ";
  text += translateText(command->getTitle().text());
  setAssignedText(text.text());
}

// Has to be called after a command's bindings change, also for a command that has just lost a key
// to another one.
void GCommandEditorView::showLastKeyInMenus(GCommand* command) {
  if (manager_ && command) manager_->updateMenuKeys(command);
}

// Binds the key to the names in the selected rows, so the rows and currentCommand_ have to agree
// when this is called. fillKeyList keeps them together.
void GCommandEditorView::addKeyCommand(const UKeyCode& key) {
  const char* category = selectedCategoryName();
  const FString* name = commandList_ ? commandList_->getEntry(commandIndex_, false) : nullptr;
  if (category && name) manager_->addKeyCommand(category, name->text(), key);
}

// Makes a key available and returns true once nothing holds it. The user is asked before a key is
// taken from an existing command; a binding whose command no longer exists is removed without a
// question. On false the bindings are unchanged.
bool GCommandEditorView::confirmKeyFree(const UKeyCode& key) {
  GKeyCommand* holder = manager_->findKeyCommandByKey(key);
  if (!holder) return true;
  GCommand* owner = manager_->findCommand(holder->getCategory().text(), holder->getName().text());
  if (owner) {
    const FString text = formatted(
        "\"%s\" is already used as key command by \"%s->%s\".\nDo you want to reassign this "
        "existing key command?",
        keyText(key).text(), translateText(holder->getCategory().text()),
        translateText(owner->getTitle().text()));
    if (!askYesNo(text.text(), "Assign")) return false;
  }
  // From here on just owner is used: holder points to the very binding that is being removed. The
  // menus of the former owner are refreshed after the removal, so that they no longer show the
  // key.
  manager_->removeKeyCommandByKey(key);
  showLastKeyInMenus(owner);
  return true;
}

// Binds the typed key to the current command, doing nothing when no key was typed. A key the
// command already has is bound anew without a question; any other goes through confirmKeyFree
// first.
void GCommandEditorView::assignKey() {
  if (!keyInput_ || !keyList_ || !currentCommand_) return;
  const UKeyCode key = keyInput_->getKey();
  const FString text = keyText(key);
  if (text.isEmpty()) return;
  int32 existing = -1;
  for (int32 i = 0; i < keyList_->getCount(); ++i)
    if (keyList_->getString(i).compare(text, 1) == 0) existing = i;
  if (existing >= 0) {
    // The key moves to the end of the command's keys.
    manager_->removeKeyCommandByKey(key);
    // Row and binding are removed together so that both keep the same order: with F2 and F3
    // listed, assigning F2 again gives F3, F2.
    keyList_->removeString(existing);
  } else if (!confirmKeyFree(key)) {
    return;
  }
  keyList_->addString(text.text());
  addKeyCommand(key);
  // The menus are refreshed after the new binding is in place, otherwise they would show the state
  // before it.
  showLastKeyInMenus(currentCommand_);
  showAssignedFor(key);
}

void GCommandEditorView::removeKey() {
  if (!keyList_ || keyRow_ < 0) return;
  UKeyCode key;
  key.fromString(keyList_->getString(keyRow_).text(), true);
  // The row goes just when the manager really removed a binding, so the list does not get ahead of
  // the bindings.
  if (!manager_->removeKeyCommandByKey(key)) return;
  keyList_->removeString(keyRow_);
  showLastKeyInMenus(currentCommand_);
  if (keyInput_) keyInput_->clear();
  setAssignedText("");
  keyRow_ = 0;
}

// Replaces the bindings listed for the current command with the keys stored in the command itself.
// The old keys are read back from the list's rows, so the list may be emptied only after they have
// been removed from the manager.
void GCommandEditorView::resetCommand() {
  if (!currentCommand_ || !keyList_) return;
  for (int32 i = 0; i < keyList_->getCount(); ++i) {
    UKeyCode key;
    key.fromString(keyList_->getString(i).text(), true);
    manager_->removeKeyCommandByKey(key);
  }
  keyList_->removeAll();
  if (keyInput_) keyInput_->clear();
  keyRow_ = -1;
  for (int32 i = 0; i < currentCommand_->countKeys(); ++i) {
    const UKeyCode key = currentCommand_->getKey(i);
    // A key held by another command is taken over only if the user agrees. A refusal skips that
    // key and the loop goes on with the next, so the command can end up with fewer keys than it
    // defines.
    if (!confirmKeyFree(key)) continue;
    keyList_->addString(keyText(key).text());
    addKeyCommand(key);
  }
  showLastKeyInMenus(currentCommand_);
}

// Passing false for ask skips the question.
void GCommandEditorView::resetAll(bool ask) {
  if (ask && !askYesNo(translateText("Do you want to reset all key commands?"), "Reset All"))
    return;
  // With all bindings gone first, no key is left from an earlier assignment, so this needs no
  // question per key as resetCommand does.
  manager_->clearKeyCommands();
  for (int32 c = 0; c < manager_->countCategories(); ++c)
    for (const CmLinkedList::Node* n = manager_->getCategoryAt(c)->getCommands().getHead(); n;
         n = n->next) {
      auto* command = static_cast<GCommand*>(n->element);
      // Inactive commands get their keys back as well, although the command list does not show
      // them.
      for (int32 i = 0; i < command->countKeys(); ++i)
        manager_->addKeyCommand(command->getCategory().text(), command->getName().text(),
                                command->getKey(i));
      showLastKeyInMenus(command);
    }
  if (keyList_) keyList_->removeAll();
  if (keyInput_) keyInput_->clear();
  setAssignedText("");
  // The views were cleared above; this brings back the keys of the command that is still selected.
  fillKeyList();
}

// After a successful import the view calls its own update() with the manager, the same path a
// notification from the manager takes, so the lists are rebuilt from the start.
void GCommandEditorView::importKeys() {
  if (manager_ && GCommandEditor::importKeyFile(*manager_)) update(manager_, 1);
}

bool GCommandEditorView::exportKeyFile() {
  if (!manager_) return false;
  auto* types = new (std::nothrow) CmLinkedList;
  if (!types) return false;
  types->add(const_cast<FFileType*>(&gFileTypeKeyCommands));
  // The macro file type is offered just when there is a macro category to export.
  if (manager_->findCategory(GMacroCommand::kCategory))
    types->add(const_cast<FFileType*>(&gFileTypeMacroCommands));
  UFileSelector selector(UFileSelector::kSaveFile, translateText("Export Key Commands"), types, 0,
                         nullptr);
  types->dropReference();
  if (selector.run() < 1) return false;
  FNPath* chosen = selector.getSelectedPath(0);
  if (!chosen) return false;
  // The chosen type decides what is written: the key file's extension gives the key bindings, any
  // other the macros.
  const bool keys =
      chosen->getFileType().getExtension().compare(gFileTypeKeyCommands.getExtension(), 0) == 0;
  // The document is completed in memory first, so a failure while composing it leaves the target
  // file untouched.
  FMemoryStream document;
  if (!GKeyCommandFile::write(document, *manager_, !keys)) return false;
  const FString native = chosen->getNativePath();
  // Written whole or not at all: a file of the name stays as it was when the write fails.
  return !native.isEmpty() && FSafeFile::write(native.text(), document.getData(),
                                               static_cast<size_t>(document.getSize()));
}

// Collects copies of the bindings with texts meant for display: the category is translated and the
// title stands in place of the name. The manager's own bindings are not altered.
void GCommandEditorView::showKeyList() {
  CmLinkedList records;
  // A sharing list holds a reference to each element, so dropping the local one after add() leaves
  // the list as the holder.
  records.setOwnership(CmContainer::kSharing);
  for (int32 c = 0; c < manager_->countCategories(); ++c) {
    GCommandCategory* category = manager_->getCategoryAt(c);
    for (const CmLinkedList::Node* n = category->getCommands().getHead(); n; n = n->next) {
      auto* command = static_cast<GCommand*>(n->element);
      CmLinkedList keys;
      manager_->findKeyCommands(command->getCategory().text(), command->getName().text(), keys);
      for (int32 i = 0; i < keys.count(); ++i) {
        auto* k = static_cast<GKeyCommand*>(keys.at(i));
        // A binding without a key would give a row with nothing to show.
        if (k->getKey().isEmpty()) continue;
        auto* record = new (std::nothrow) GKeyCommand(translateText(k->getCategory().text()),
                                                      command->getTitle().text(), k->getKey());
        if (!record) continue;
        records.add(record);
        record->dropReference();
      }
    }
  }
  auto* dialog = new (std::nothrow)
      UListKeyDialog(URect(0, 0, 490, 430), 1, translateText("List of key commands"), &records);
  // The dialog works on the local list by address, so it is run and released before the list is
  // emptied and goes out of scope.
  if (dialog) {
    dialog->centerOnScreen();
    dialog->runModal();
    dialog->dropReference();
  }
  records.removeAll();
}

void GCommandEditorView::selectCategoryAndCommand(const char* categoryText,
                                                  const char* commandText) {
  // Compares the shown texts, not the names, and takes a null text as an empty one. The category
  // goes first because selecting it refills the command list through update(), so the second loop
  // searches that category's commands. If no category matches, the commands already listed are
  // searched.
  if (!categoryList_ || !commandList_) return;
  for (int32 i = 0; i < categoryList_->getCount(); ++i) {
    if (categoryList_->getString(i).compare(categoryText ? categoryText : "", 1) != 0) continue;
    categoryList_->deselectAll();
    categoryList_->makeCellVisible(0, i);
    categoryList_->selectRow(i);
    break;
  }
  for (int32 i = 0; i < commandList_->getCount(); ++i) {
    if (commandList_->getString(i).compare(commandText ? commandText : "", 1) != 0) continue;
    commandList_->deselectAll();
    commandList_->makeCellVisible(0, i);
    commandList_->selectRow(i);
    break;
  }
}

// Returns 1 for a SelectCommand message even when one of its texts is missing and nothing is
// selected; other messages go to the base class.
int32 GCommandEditorView::handleMessage(FMessage& message) {
  if (!message.isMessage("SelectCommand")) return UView::handleMessage(message);
  const char* category = message.getString("Category");
  const char* title = message.getString("Title");
  if (category && title) selectCategoryAndCommand(category, title);
  return 1;
}

// Handles notifications in a fixed order: the manager, the key field and a command category are
// recognised as objects first, and what remains is taken as a tagged value from a list or button.
void GCommandEditorView::update(CmObject* changedObject, int32 message) {
  if (!changedObject) return;
  if (changedObject == manager_) {
    // Back to the first category. The current command is forgotten before the refill because the
    // change may have removed it from the manager.
    categoryIndex_ = 0;
    currentCommand_ = nullptr;
    keyRow_ = -1;
    commandIndex_ = -1;
    fillCategories();
    fillCommands();
    return;
  }
  if (changedObject == keyInput_) {
    showAssignedFor(keyInput_->getKey());
    return;
  }
  if (auto* category =
          static_cast<GCommandCategory*>(CmObjectCast("GCommandCategory", changedObject))) {
    // A change in a category that is not on display needs no refill, as its commands are read when
    // it is selected.
    const char* selected = selectedCategoryName();
    if (selected && category->getName().compare(selected, 1) == 0) fillCommands();
    return;
  }
  UValue* value = valueOf(changedObject);
  if (!value) {
    UView::update(changedObject, message);
    return;
  }
  // Set while a category change refills the command list. The selections made during the refill
  // come back here as kCommandRow and are ignored, so the keys are filled once, at the end. Being
  // static, the flag is shared by all views of this class, and each path that sets it has to clear
  // it.
  static bool listUpdating = false;
  const int32 row = value->getValue();
  switch (value->getTag()) {
    case kCommandRow:
      if (listUpdating) return;
      commandIndex_ = row;
      fillKeyList();
      return;
    case kCategoryRow:
      listUpdating = true;
      // A row of -1 means nothing is selected; the last category is then kept, so the command list
      // does not go blank.
      if (row >= 0) categoryIndex_ = row;
      fillCommands();
      // The first row of a new category; the row kept when the category stayed.
      commandIndex_ = commandList_ ? std::max(0, commandList_->getSelectedRow()) : 0;
      fillKeyList();
      listUpdating = false;
      return;
    case kKeyRow:
      keyRow_ = row;
      if (row >= 0 && keyInput_ && keyList_) {
        UKeyCode key;
        // The row holds text alone, so the key is read back from it before it goes into the field
        // and the label is looked up.
        key.fromString(keyList_->getString(row).text(), true);
        keyInput_->setKey(key);
        showAssignedFor(key);
      }
      return;
    case kAssign:
      if (commandIndex_ >= 0) assignKey();
      return;
    case kRemove:
      // The row is checked again here because a press can come when no key is selected; removeKey
      // then works on the same keyRow_ the question named.
      if (keyRow_ >= 0 && commandIndex_ >= 0 && keyList_) {
        const FString text = formatted("Do you want to remove this key command\n\"%s\" ?",
                                       keyList_->getString(keyRow_).text());
        if (askYesNo(text.text(), "Remove")) removeKey();
      }
      return;
    case kReset:
      if (commandIndex_ >= 0 && currentCommand_) {
        const FString text = formatted("Do you want to reset this key command\n\"%s->%s\" ?",
                                       translateText(currentCommand_->getCategory().text()),
                                       translateText(currentCommand_->getTitle().text()));
        if (askYesNo(text.text(), "Reset")) resetCommand();
      }
      return;
    case kImport: importKeys(); return;
    case kExport: exportKeyFile(); return;
    case kShowList: showKeyList(); return;
    default: UView::update(changedObject, message); return;
  }
}

// The import (both editors) -------------------------------------------------------------

bool GCommandEditor::importKeyFile(GCommandManager& manager) {
  auto* types = new (std::nothrow) CmLinkedList;
  if (!types) return false;
  types->add(const_cast<FFileType*>(&gFileTypeKeyCommands));
  types->add(const_cast<FFileType*>(&gFileTypeMacroCommands));
  UFileSelector selector(UFileSelector::kOpenFile, translateText("Import Key Commands"), types, 0,
                         nullptr);
  types->dropReference();
  if (selector.run() < 1) return false;
  FNPath* chosen = selector.getSelectedPath(0);
  if (!chosen) return false;
  FStream* stream = FNFileSystem::global().openStream(chosen, FFileSystem::kRead, nullptr);
  if (!stream) return false;
  // The extension decides which reader is used; anything other than the macro type is read as a
  // key file.
  const bool macros =
      chosen->getFileType().getExtension().compare(gFileTypeMacroCommands.getExtension(), 0) == 0;
  const GKeyCommandFile::Result result = macros ? GKeyCommandFile::readMacroFile(*stream, manager)
                                                : GKeyCommandFile::readKeyFile(*stream, manager);
  // Closed before the result is examined, so the file is not held open while a message is on
  // screen.
  FNFileSystem::global().closeStream(stream);
  // Two failures have messages of their own. Other failures return false without one here, and
  // just kRead counts as success.
  if (result == GKeyCommandFile::kNotKeyFile)
    GCommandManager::showMessage("This is not a key commands file!");
  else if (result == GKeyCommandFile::kBadVersion)
    GCommandManager::showMessage("Can not import this version of key commands file!");
  return result == GKeyCommandFile::kRead;
}

int32 GCommandManager::openKeyCommandEditor(bool flag) {
  // A true flag asks for nothing to be opened. The return value is 0 on all paths, so it says
  // nothing about whether an editor appeared.
  if (flag) return 0;
  // The application's description names the editor; without its template the built-in one.
  UDialogTemplate known;
  IDialogTemplates* source = UDialogController::getTemplateSource();
  // A template that is found settles the choice: the built-in editor is not tried afterwards, even
  // if the controller could not be made.
  if (source && source->findTemplate(GCommandEditController::kTemplateName, known)) {
    if (auto* controller = new (std::nothrow)
            GCommandEditController(this, GCommandEditController::kTemplateName)) {
      (void)controller->runDialog(0x3001, translateText("Key Commands"));
      controller->dropReference();
    }
    return 0;
  }
  if (auto* editor = new (std::nothrow) GCommandEditor(this)) {
    editor->runModal();
    editor->dropReference();
  }
  return 0;
}

// GMacroCommandView -------------------------------------------------------------------------

GMacroCommandView::GMacroCommandView() = default;

// Lays out the macro table, the step table and a column of four buttons. With a width of 520 and a
// margin of 10, v is 166, so the tables take 0 to 136 and 146 to 312 and the buttons 322 to 510.
// The height h is exactly four buttons and the three margins between them.
GMacroCommandView::GMacroCommandView(const URect& frame, GCommandEditorView* editorView)
    : UView(frame, nullptr), editorView_(editorView) {
  const int32 m0 = editorMetric(this, kMargin), m1 = editorMetric(this, kButtonHeight);
  const int32 W = getWidth(), u = W - 2 * m0, v = u / 3, h = 3 * m0 + 4 * m1;
  if (GCommandManager* manager = editorView ? editorView->getManager() : nullptr)
    manager->addDependent(this);
  listDef_ = new (std::nothrow) GMacroCommandListDef(editorView);
  macroTable_ = new (std::nothrow)
      UMatrixView(URect(0, 0, v - 30, h), kMacroTableStyle, listDef_, nullptr, 16);
  if (macroTable_) {
    macroTable_->setTitle(translateText("Macros"));
    macroTable_->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachBottom);
    addView(macroTable_);
  }
  // The step definition needs the macro definition, since its rows are the steps of the macro
  // selected there.
  commandDef_ = listDef_ ? new (std::nothrow) GMacroCommandDef(listDef_) : nullptr;
  // Made after the macro table: when the step definition receives its table, setMatrixView looks
  // for the macro table in order to watch it.
  commandTable_ = new (std::nothrow) UMatrixView(URect(m0 + v - 30, 0, m0 + 2 * v - 30, h),
                                                 kMacroTableStyle, commandDef_, nullptr, 16);
  if (commandTable_) {
    commandTable_->setTitle(translateText("Commands"));
    commandTable_->setAttachment(UView::kAttachAll);
    addView(commandTable_);
  }
  if (macroTable_ && commandTable_)
    if (auto* separator =
            new (std::nothrow) USeparatorView(macroTable_, commandTable_, 0, nullptr)) {
      addView(separator);
      separator->setMinimumBefore(u / 6);
      separator->setMinimumAfter((v - 30) / 2);
    }
  // Takes the first row count; later ones follow notifications from the manager and the edits made
  // in the list definition.
  if (listDef_) listDef_->updateRowCount();
  struct Button {
    const char* caption;
    int32 tag;
  };
  const Button buttons[] = {{"New Macro", kNewMacro},
                            {"Delete Macro", kDeleteMacro},
                            {"Add Command", kAddCommand},
                            {"Remove Command", kRemoveCommand}};
  const int32 left = m0 + 2 * v - 30 + m0;
  int32 top = 0;
  for (const Button& b : buttons) {
    if (UTextButton* button =
            newTagButton(getScheme(), URect(left, top, W - m0, top + m1), b.caption, this, b.tag)) {
      button->setAttachment(UView::kAttachRight | UView::kAttachBottom);
      addView(button);
    }
    top += m1 + m0;
  }
  sizeToFitKeepingSubviews(*this, 0, 0);
}

GMacroCommandView::~GMacroCommandView() {
  // The manager is reached through the editor view, so that view has to be alive still when this
  // runs.
  if (GCommandManager* manager = editorView_ ? editorView_->getManager() : nullptr)
    manager->removeDependent(this);
}

UView* GMacroCommandView::getButton(int32 tag) const {
  return UModalDialog::findControlWithTag(const_cast<GMacroCommandView*>(this), tag);
}

void GMacroCommandView::update(CmObject* changedObject, int32 message) {
  // The manager's set of macros may have changed, so just the row count is renewed; the step table
  // follows the macro table by itself.
  if (editorView_ && changedObject == editorView_->getManager()) {
    if (listDef_) listDef_->updateRowCount();
    return;
  }
  UValue* value = valueOf(changedObject);
  if (!value) {
    UView::update(changedObject, message);
    return;
  }
  switch (value->getTag()) {
    case kNewMacro:
      if (listDef_) listDef_->newMacro();
      return;
    case kDeleteMacro:
      if (listDef_) listDef_->deleteMacro();
      return;
    case kAddCommand:
      // The step to add is the command selected in the key editor above, which links the two
      // panes.
      if (commandDef_)
        commandDef_->addCommand(editorView_ ? editorView_->getCurrentCommand() : nullptr);
      return;
    case kRemoveCommand:
      if (commandDef_) commandDef_->removeCommand();
      return;
    default: UView::update(changedObject, message); return;
  }
}

// GMacroCommandListDef ----------------------------------------------------------------------

GMacroCommandListDef::GMacroCommandListDef(GCommandEditorView* editorView)
    : editorView_(editorView) {
  GCommandManager* manager = editorView_ ? editorView_->getManager() : nullptr;
  if (!manager) return;
  // A cached pointer, null while there are no macros. updateRowCount looks it up again, because
  // the category can appear or vanish with the macros.
  macroCategory_ = manager->findCategory(GMacroCommand::kCategory);
  manager->addDependent(this);
}

GMacroCommandListDef::~GMacroCommandListDef() {
  if (GCommandManager* manager = editorView_ ? editorView_->getManager() : nullptr)
    manager->removeDependent(this);
}

// Has to run after macros are added or removed: it renews the cached category as well as the
// number of rows, and drawing and selection both read that category.
void GMacroCommandListDef::updateRowCount() {
  if (!getMatrixView()) return;
  GCommandManager* manager = editorView_ ? editorView_->getManager() : nullptr;
  macroCategory_ = manager ? manager->findCategory(GMacroCommand::kCategory) : nullptr;
  getMatrixView()->setRowCount(macroCategory_ ? macroCategory_->countCommands() : 0);
  getMatrixView()->invalidate();
}

// The checked cast gives null for a command in this category that is not a macro, so callers have
// to test the result.
GMacroCommand* GMacroCommandListDef::getMacroAt(int32 row) const {
  return macroCategory_ ? static_cast<GMacroCommand*>(
                              CmObjectCast("GMacroCommand", macroCategory_->getCommandAt(row)))
                        : nullptr;
}

GMacroCommand* GMacroCommandListDef::getSelectedMacro() const {
  return getMatrixView() ? getMacroAt(getMatrixView()->getFirstSelected()) : nullptr;
}

bool GMacroCommandListDef::drawCell(UDrawPort* port, const URect& cell, int32, int32 row) {
  GMacroCommand* macro = getMacroAt(row);
  if (!macro || !port) return true;
  port->drawStringInRect(macro->getTitle().text(),
                         URect(cell.left + 3, cell.top, cell.right, cell.bottom), 1, 0);
  return true;
}

// Opens the name of a macro for editing in its cell. Column 0 is the one that can be edited, and a
// double click is needed unless the caller forces it, as newMacro does for a macro just created.
bool GMacroCommandListDef::editCell(const URect& cell, int32 column, int32 row, bool forced) {
  GMacroCommand* macro = getMacroAt(row);
  if (column != 0 || !macro || !getMatrixView()) return false;
  if (!forced && !IViewServices::get().detectDoubleClick()) return false;
  // The finished text arrives later in update() with nothing but a tag, so the row it belongs to
  // is remembered here.
  editRow_ = row;
  UMatrixView* view = getMatrixView();
  view->editCellText(cell, macro->getTitle().text(), this, kTitleEdit);
  if (auto* edit = static_cast<UTextEdit*>(CmObjectCast("UTextEdit", view->getEditView()))) {
    edit->setTextFont(view->getScheme()->getFont(kEditFont));
    edit->setBackBrush(view->getScheme()->getBrush(kEditBrush));
  }
  return true;
}

// Receives both the manager's notifications and the text typed into a cell. An empty name or one
// equal to the present name changes nothing.
void GMacroCommandListDef::update(CmObject* changedObject, int32 message) {
  GCommandManager* manager = editorView_ ? editorView_->getManager() : nullptr;
  if (manager && changedObject == manager) {
    updateRowCount();
    return;
  }
  auto* value = static_cast<UStringValue*>(CmObjectCast("UStringValue", changedObject));
  if (!value || value->getTag() != kTitleEdit || !manager) {
    UMatrixDef::update(changedObject, message);
    return;
  }
  GMacroCommand* macro = getMacroAt(editRow_);
  const FString text = value->getString();
  if (!macro || text.isEmpty() || macro->getName().compare(text, 1) == 0) return;
  // Renamed through the manager, so that the keys bound to the macro's name follow it.
  const FString old = macro->getName();
  manager->renameCommand(GMacroCommand::kCategory, old.text(), text.text());
  // The key editor refills its command list if it is showing the macro category, so the new name
  // appears there too.
  if (macroCategory_) editorView_->update(macroCategory_, 1);
  manager->updateMacroMenus();
  if (getMatrixView()) getMatrixView()->redrawRow(editRow_);
}

void GMacroCommandListDef::newMacro() {
  GCommandManager* manager = editorView_ ? editorView_->getManager() : nullptr;
  if (!manager || !getMatrixView()) return;
  // A macro without steps is still waiting to be filled, so no second one is created beside it.
  if (GCommandCategory* category = manager->findCategory(GMacroCommand::kCategory))
    for (const CmLinkedList::Node* n = category->getCommands().getHead(); n; n = n->next)
      if (auto* m = static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", n->element)))
        if (m->countSteps() == 0) return;
  // The first macro also creates the category. The editor's category list does not have it then,
  // so the whole editor is refreshed, not just the commands of one category.
  const bool hadCategory = macroCategory_ != nullptr;
  if (!manager->findOrAddMacro("New Command", nullptr)) return;
  macroCategory_ = manager->findCategory(GMacroCommand::kCategory);
  if (!hadCategory) editorView_->update(manager, 1);
  updateRowCount();
  // The new macro is taken to be the last row, which holds as long as the manager appends to the
  // category. The rows are counted again first so that this row exists.
  const int32 last = getMatrixView()->getRowCount() - 1;
  getMatrixView()->makeCellVisible(0, last);
  getMatrixView()->deselectAll();
  getMatrixView()->selectRow(last);
  if (macroCategory_) editorView_->update(macroCategory_, 1);
  URect cell;
  // Editing starts at once, without a double click, so the user can replace the provisional name.
  if (getMatrixView()->getCellRect(0, last, cell)) editCell(cell, 0, last, true);
}

void GMacroCommandListDef::deleteMacro() {
  GMacroCommand* macro = getSelectedMacro();
  GCommandManager* manager = editorView_ ? editorView_->getManager() : nullptr;
  if (!macro || !manager) return;
  // Copied before the removal, since the macro that owns the text goes with it.
  const FString name = macro->getName();
  manager->removeCommand(GMacroCommand::kCategory, name.text());
  // Renews macroCategory_ first, so the line below passes on the present category, or nothing if
  // it has gone.
  updateRowCount();
  if (macroCategory_) editorView_->update(macroCategory_, 1);
}

// GMacroCommandDef --------------------------------------------------------------------------

GMacroCommandDef::~GMacroCommandDef() {
  // The watched table may outlive this definition, so the registration is withdrawn.
  if (watchedTable_) watchedTable_->removeDependent(this);
}

void GMacroCommandDef::setMatrixView(UMatrixView* view) {
  UMatrixDef::setMatrixView(view);
  // The command table follows the macro table's selection.
  UMatrixView* macros = listDef_ ? listDef_->getMatrixView() : nullptr;
  // Registers with the macro table once; the comparison prevents a second registration when the
  // same table is met again. A null view withdraws it.
  if (view && macros && macros != watchedTable_) {
    if (watchedTable_) watchedTable_->removeDependent(this);
    watchedTable_ = macros;
    watchedTable_->addDependent(this);
  } else if (!view && watchedTable_) {
    watchedTable_->removeDependent(this);
    watchedTable_ = nullptr;
  }
}

void GMacroCommandDef::updateRowCount() {
  if (!getMatrixView()) return;
  GMacroCommand* macro = listDef_ ? listDef_->getSelectedMacro() : nullptr;
  getMatrixView()->setRowCount(macro ? macro->countSteps() : 0);
  getMatrixView()->invalidate();
}

void GMacroCommandDef::update(CmObject* changedObject, int32 message) {
  if (changedObject && changedObject == watchedTable_ && message == UView::kDestroyed) {
    // The macro table goes, with its definition: nothing of it is touched any more.
    watchedTable_ = nullptr;
    // This is why the other methods test listDef_ before using it: the step table can exist a
    // little longer than the macro table.
    listDef_ = nullptr;
    return;
  }
  if (!changedObject || changedObject != watchedTable_ || !getMatrixView() || !listDef_) {
    UMatrixDef::update(changedObject, message);
    return;
  }
  // A notification from the macro table is taken as a possible change of selection, so the steps
  // are read anew from the macro now selected.
  GMacroCommand* macro = listDef_->getSelectedMacro();
  const int32 n = macro ? macro->countSteps() : 0;
  // Two macros can have the same number of steps, so an equal count still needs a redraw.
  if (getMatrixView()->getRowCount() == n)
    getMatrixView()->invalidate();
  else
    getMatrixView()->setRowCount(n);
  getMatrixView()->deselectAll();
  getMatrixView()->selectRow(0);
}

bool GMacroCommandDef::drawCell(UDrawPort* port, const URect& cell, int32, int32 row) {
  // The macro is looked up for each cell and no steps are kept here, so the table cannot show a
  // macro that has since been removed.
  GMacroCommand* macro = listDef_ ? listDef_->getSelectedMacro() : nullptr;
  GCommand* step = macro ? macro->getStep(row) : nullptr;
  if (!step || !port) return true;
  FString text(translateText(step->getCategory().text()));
  text += " - ";
  text += translateText(step->getName().text());
  port->drawStringInRect(text.text(), URect(cell.left + 3, cell.top, cell.right, cell.bottom), 1,
                         0);
  return true;
}

void GMacroCommandDef::addCommand(GCommand* command) {
  if (!command || !getMatrixView()) return;
  // Checked before the macro is looked up, so the user is told about a forbidden command even when
  // no macro is selected.
  if (!IsMacroStepAllowed(command->getCategory().text(), command->getName().text())) {
    UAlert::show(translateText("This command is not allowed to be used in a macro!"), nullptr,
                 nullptr, nullptr);
    return;
  }
  GMacroCommand* macro = listDef_ ? listDef_->getSelectedMacro() : nullptr;
  // A macro may not be put into itself as a step.
  if (!macro || macro == command) return;
  const int32 selected = getMatrixView()->getFirstSelected();
  // Inserts after the selected step, or at the end without a valid selection: with three steps,
  // row 0 selected gives position 1, and no selection gives 3.
  const int32 position =
      selected >= 0 && selected < macro->countSteps() ? selected + 1 : macro->countSteps();
  macro->insertStep(command, position);
  updateRowCount();
  getMatrixView()->deselectAll();
  // Selecting the new step makes the next command added follow it, so a series of additions keeps
  // its order.
  getMatrixView()->selectRow(position);
}

void GMacroCommandDef::removeCommand() {
  GMacroCommand* macro = listDef_ ? listDef_->getSelectedMacro() : nullptr;
  if (!macro || macro->countSteps() == 0 || !getMatrixView()) return;
  macro->removeStepAt(getMatrixView()->getFirstSelected());
  // Brings the rows in line with the steps left, so no row is drawn for a step that has gone.
  updateRowCount();
}
