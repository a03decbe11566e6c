/*
 * Builds and runs the page on which the user gives modifier keys to the actions of a
 * GEditModifierPool. build lays out the controls and shows the first category; choosing another
 * arrives in update, which passes its name to showSet, and showSet points the table's definition
 * at that set. PToolActionDef then draws straight from the set, so a changed entry needs a redraw
 * but no copying. Idle calls keep the display of held keys current while the page is attached. The
 * "Assign" button also reports through update, which reads the keys at that moment and hands them
 * to assign.
 */
#include "GEditModifierView.h"
#include "UCrossHairColorChooser.h"
#include "FClass.h"
#include "FInitializer.h"
#include "GEditModifierPool.h"
#include "GEditModifierPreference.h"
#include "IViewServices.h"
#include "UAlert.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UFrame.h"
#include "UKeyCode.h"
#include "ULabel.h"
#include "UMatrixView.h"
#include "UScheme.h"
#include "USeparatorView.h"
#include "UStringList.h"
#include "UStringValue.h"
#include "UTextButton.h"
#include "UTextDisplay.h"
#include "UTranslatedFormat.h"
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {
CmObject* newEditModifierView() { return new (std::nothrow) GEditModifierView; }

// The scheme's metrics used for the spacing: the margin and a button's height and width.
constexpr int32 kMargin = 0, kButtonHeight = 1, kButtonWidth = 2;
constexpr int32 kListWidth = 150, kActionWidth = 150, kModifierWidth = 80;
constexpr uint32 kCategoryListStyle = 0x1070012;
// Rows selected one at a time, always one; scroll bars both ways, since the two columns may
// be wider than the table.
constexpr uint32 kTableStyle = 0x7001B;
constexpr int32 kHeaderHeight = 18;
constexpr int32 kFrameKind = 2;
constexpr size_t kMaxQuestion = 1024;

int32 pageMetric(const UView* view, int32 index) {
  // A null view falls back to the current scheme.
  return (view ? view->getScheme() : UScheme::getCurrent())->getMetric(index);
}

UView* makePage(const URect& rect, GEditModifierPool* pool) {
  return new (std::nothrow) GEditModifierView(rect, pool);
}

// The pages of the graphic editor's preferences that need the views above their own folder.
bool installPage() {
  installEditModifierPage();
  installCrossHairColorChooser();
  return true;
}
// As a namespace-scope object it receives installPage during static initialization, so no other
// code here has to call the two install functions.
FInitializer gPageInitializer(&installPage, "GEditModifierView", nullptr);
} // namespace

void installEditModifierPage() { GEditModifierPreference::setEditViewMaker(&makePage); }

// PToolActionDef ------------------------------------------------------------------------

bool PToolActionDef::isA(const char* className) const {
  return className && std::strcmp(className, "PToolActionDef") == 0;
}

bool PToolActionDef::isTypeOf(const char* className) const {
  return isA(className) || UMatrixDef::isTypeOf(className);
}

bool PToolActionDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  // The table's row count and the set are changed separately in showSet, so a row is checked
  // against the set before it is read.
  if (!port || !set_ || row < 0 || row >= set_->entryCount()) return false;
  URect r = cell;
  r.left += 4;
  if (column == 0) {
    const char* name = set_->entryName(row);
    return port->drawStringInRect(translateText(name ? name : ""), r, UDrawDevice::kAlignLeft, 0);
  }
  // The temporary FString lives until the end of the full expression, so its text stays valid
  // throughout the draw call.
  if (column == 1)
    return port->drawStringInRect(GEditModifierView::modifierText(set_->entryValue(row)).text(), r,
                                  UDrawDevice::kAlignLeft, 0);
  return false;
}

// GEditModifierView ---------------------------------------------------------------------

CM_DEFINE_CLASS(GEditModifierView, UView, newEditModifierView, 0)

GEditModifierView::GEditModifierView() = default;

GEditModifierView::GEditModifierView(const URect& frame, GEditModifierPool* pool)
    : UView(frame, nullptr), pool_(pool) {
  build();
}

// A copy is a page of its own over the same pool.
GEditModifierView::GEditModifierView(const GEditModifierView& other)
    : GEditModifierView(other.getFrame(), other.pool_) {}

// Covers a page destroyed without having been detached, which would otherwise still be registered
// for idle calls.
GEditModifierView::~GEditModifierView() { setIdleEnabled(false); }

// The key-code text of a key of these modifiers only ("Alt+Shift"); empty for none.
static FString heldKeysText(int32 modifiers) {
  FString text;
  if (modifiers == 0) return text;
  UKeyCode(0, 0, static_cast<uint8>(modifiers)).toString(text, true, false);
  // With no key after the modifiers the text can end in a separator: "Alt+Shift+" is cut to
  // "Alt+Shift".
  std::string trimmed = text.text();
  while (!trimmed.empty() && trimmed.back() == '+') trimmed.pop_back();
  return FString(trimmed.c_str());
}

FString GEditModifierView::modifierText(int32 modifiers) {
  // The table needs a visible word for an entry without modifiers, whereas the held-keys display
  // uses heldKeysText directly and stays empty.
  if (modifiers == 0) return FString(translateText("(none)"));
  return heldKeysText(modifiers);
}

void GEditModifierView::build() {
  const int32 m = pageMetric(this, kMargin), bh = pageMetric(this, kButtonHeight),
              bw = pageMetric(this, kButtonWidth);
  const int32 w = getWidth(), h = getHeight();
  // The list and table take three quarters of the height inside the margins: with m = 10 and h =
  // 420, listBottom is 10 + 400 * 3 / 4 = 310. The controls below are placed from there.
  const int32 listBottom = m + (h - 2 * m) * 3 / 4;
  categories_ = new (std::nothrow) UStringList(URect(m, m, m + kListWidth, listBottom),
                                               kCategoryListStyle, 0, translateText("Categories"));
  if (categories_) {
    if (pool_)
      for (int32 i = 0; i < pool_->countSets(); ++i)
        (void)categories_->addString(pool_->getSetAt(i)->getName().text());
    categories_->setSelectionTarget(this, kCategoryTag);
    // Attached to top and bottom, the list takes up a change in the page's height, while the row
    // and hint below keep their distance from the bottom edge.
    categories_->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachBottom);
    addView(categories_);
  }
  auto* columns = new (std::nothrow) UColumnList(0);
  // Ownership of the definition passes to the table once that is made, so it is dropped here just
  // on the paths without a table. The reference to the columns is dropped either way.
  def_ = columns ? new (std::nothrow) PToolActionDef : nullptr;
  const bool made = def_ && columns->addColumn(kActionWidth, translateText("Action")) &&
                    columns->addColumn(kModifierWidth, translateText("Modifiers"));
  if (made) {
    const int32 left = m + kListWidth + m;
    table_ = new (std::nothrow)
        UMatrixView(URect(left, m, w - m, listBottom), kTableStyle, def_, columns, kHeaderHeight);
    if (table_) {
      table_->setAttachment(UView::kAttachAll);
      addView(table_);
    } else {
      def_->dropReference();
    }
  } else if (def_) {
    def_->dropReference();
  }
  // Without a table the definition has been released above, and clearing the pointer lets showSet
  // and assign return early instead of using it.
  if (!table_) def_ = nullptr;
  if (columns) columns->dropReference();
  if (categories_ && table_) {
    const int32 tableWidth = table_->getWidth();
    if (auto* bar = new (std::nothrow) USeparatorView(categories_, table_, 0, nullptr)) {
      addView(bar);
      // The limits come from the table's initial width: 480 gives 120 before the bar and 80 after
      // it.
      bar->setMinimumBefore(tableWidth / 4);
      bar->setMinimumAfter(tableWidth / 6);
    }
  }
  // Below the list: the held modifiers, "Assign" and the hint.
  const int32 rowTop = listBottom + m;
  held_ = new (std::nothrow)
      UTextDisplay(URect(m, rowTop, m + kListWidth, rowTop + bh),
                   UTextDisplay::kBorder | UTextDisplay::kNoTitle, nullptr, nullptr, kListWidth);
  if (held_) {
    held_->setAttachment(UView::kAttachLeft | UView::kAttachBottom);
    addView(held_);
  }
  const int32 buttonLeft = m + kListWidth + m;
  if (auto* button =
          new (std::nothrow) UTextButton(URect(buttonLeft, rowTop, buttonLeft + bw, rowTop + bh), 0,
                                         nullptr, translateText("Assign"))) {
    // The tag is how update tells a press of this button from a category selection.
    button->setCommand(this, kAssignTag);
    button->setAttachment(UView::kAttachLeft | UView::kAttachBottom);
    addView(button);
  }
  // The hint in a frame across the page, below them.
  const int32 hintTop = rowTop + bh + m;
  // The frame is one button height plus a margin tall, cut off at the page's lower margin if space
  // is short. With m = 10, bh = 20, h = 420 and rowTop = 320 it runs from 350 to 380.
  if (auto* frame = new (std::nothrow) UFrame(
          URect(m, hintTop, w - m, std::min(h - m, hintTop + bh + m)), kFrameKind, nullptr)) {
    frame->setAttachment(UView::kAttachLeft | UView::kAttachRight | UView::kAttachBottom);
    addView(frame);
    if (auto* hint = new (std::nothrow) ULabel(
            URect(m / 2, 0, frame->getWidth() - m / 2, frame->getHeight()),
            translateText("Press the 'Assign' Button while Holding Down Modifier Keys"), 0, 0)) {
      hint->setAttachment(UView::kAttachAll);
      frame->addView(hint);
    }
  }
  // The first category shown is the list's selection.
  if (categories_ && categories_->getCount() > 0) {
    categories_->setSelectedRow(0);
    // Called directly so that the first table does not depend on the list reporting its selection.
    // It has to come after the table is made, since showSet does nothing without one.
    showSet(categories_->getString(0).text());
  }
}

bool GEditModifierView::onAttached(UView* parent) {
  const bool result = UView::onAttached(parent);
  setIdleEnabled(true);
  return result;
}

bool GEditModifierView::onDetached(UView* parent) {
  // Idle calls stop before the base class detaches the view, the reverse of the order in
  // onAttached.
  setIdleEnabled(false);
  return UView::onDetached(parent);
}

bool GEditModifierView::onIdle() {
  const int32 now = IViewServices::get().getModifierFlags() & 0xF;
  // shownModifiers_ starts at -1, which the masked flags (0 to 15) cannot equal, so the first idle
  // call writes the display even with no key held.
  if (now == shownModifiers_ || !held_) return false;
  shownModifiers_ = now;
  held_->getValue()->setTextNotifying(heldKeysText(now).text());
  return true;
}

void GEditModifierView::showSet(const char* name) {
  if (!def_ || !table_) return;
  // A null pool, a null name or an unknown set all end as a null set, which empties the table.
  GEditModifiers* set = pool_ && name ? pool_->findSet(name) : nullptr;
  def_->setSet(set);
  table_->setRowCount(set ? set->entryCount() : 0);
  // Two sets can have the same number of entries, so the repaint is requested regardless of the
  // row count.
  table_->invalidate();
}

bool GEditModifierView::assign(int32 modifiers) {
  GEditModifiers* set = def_ ? def_->getSet() : nullptr;
  if (!set || !table_) return false;
  const int32 row = table_->getFirstSelected();
  if (row < 0 || row >= set->entryCount()) return false;
  // No modifiers is not a combination that can clash: any number of entries may have 0, and
  // assigning it clears the selected entry without a question.
  if (modifiers != 0)
    for (int32 i = 0; i < set->entryCount(); ++i) {
      // The selected row is skipped so that giving it the keys it already holds raises no
      // question.
      if (i == row || set->entryValue(i) != modifiers) continue;
      char question[kMaxQuestion];
      const char* other = set->entryName(i);
      std::snprintf(question, sizeof question,
                    translateFormat("This modifier combination is used by %s.\nDo you want to "
                                    "overwrite it?"),
                    translateText(other ? other : ""));
      // Anything but the first button returns before either entry is touched. With row 0 selected
      // and row 2 holding 3, agreeing sets row 2 to 0 and then row 0 to 3.
      if (UAlert::show(question, translateText("Overwrite"), translateText("Cancel"), nullptr) != 1)
        return false;
      (void)set->setEntryValue(i, 0);
      table_->redrawRow(i);
      // Just the first other holder is asked about and cleared.
      break;
    }
  (void)set->setEntryValue(row, modifiers);
  table_->redrawRow(row);
  return true;
}

void GEditModifierView::update(CmObject* changedObject, int32 message) {
  // This check also keeps a null object from matching a null pool_ in the comparison below.
  if (!changedObject) return;
  if (changedObject == pool_) {
    if (table_) table_->invalidate();
    return;
  }
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) {
    UView::update(changedObject, message);
    return;
  }
  if (value->getTag() == kCategoryTag && categories_) {
    const int32 row = categories_->getSelectedRow();
    // With no valid row selected, the table goes on showing the previous set.
    if (row >= 0 && row < categories_->getCount()) showSet(categories_->getString(row).text());
    return;
  }
  // The keys are read when the press is reported, not taken from shownModifiers_, which may lag
  // behind by an idle call.
  if (value->getTag() == kAssignTag) (void)assign(IViewServices::get().getModifierFlags() & 0xF);
}
