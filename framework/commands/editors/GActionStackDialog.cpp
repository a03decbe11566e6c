/*
 * Shows the undo and redo stacks as one table and lets the user undo or redo many steps by moving
 * a marker through it. The rows read the processor's own stacks, undone actions above the marker
 * and done ones below. Mouse and keys both end in GActionStackDef::setPosition(), which turns the
 * marker's way into single undo() or redo() calls, so the edits change at once and not when the
 * dialog closes. The dialog runs modally from showHistory() and holds a program-wide open flag for
 * its lifetime.
 */
#include "GActionStackDialog.h"
#include "CmStack.h"
#include "CmString.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UMatrixClient.h"
#include "UControlTracking.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include <algorithm>

namespace {
constexpr int32 kUndoneColor = 7;
constexpr int32 kDoneColor = 4;
constexpr int32 kMarkerColor = 18;
constexpr uint32 kHistoryTableStyle = 27;
bool gHistoryOpen = false;

CmObject* newStackView() { return new (std::nothrow) UStackView; }
CmObject* newActionStackView() { return new (std::nothrow) GActionStackView; }
CmObject* newActionStackDialog() { return new (std::nothrow) GActionStackDialog; }
} // namespace

CM_DEFINE_CLASS(UStackView, UMatrixView, newStackView, 0)
CM_DEFINE_CLASS(GActionStackView, UView, newActionStackView, 0)
CM_DEFINE_CLASS(GActionStackDialog, UModalDialog, newActionStackDialog, 0)

void GActionProcessor::showHistory() {
  // With both stacks empty there is no row to show, so no dialog opens.
  if (undo_.count() == 0 && redo_.count() == 0) return;
  auto* dialog = new (std::nothrow) GActionStackDialog(this, &undo_, &redo_);
  if (!dialog) return;
  dialog->centerOnScreen();
  dialog->runModal();
  dialog->dropReference();
}

// GActionStackDef -------------------------------------------------------------------------

GActionStackDef::GActionStackDef(GActionProcessor* processor, CmStack* undoStack,
                                 CmStack* redoStack)
    : processor_(processor), undoStack_(undoStack), redoStack_(redoStack) {
  // The marker's position is the last undone row: with 2 actions to redo it is 1, with none it is
  // -1.
  position_ = (redoStack_ ? redoStack_->count() : 0) - 1;
}

int32 GActionStackDef::countRows() const {
  return (undoStack_ ? undoStack_->count() : 0) + (redoStack_ ? redoStack_->count() : 0);
}

GAction* GActionStackDef::getAction(int32 row) const {
  const int32 r = redoStack_ ? redoStack_->count() : 0;
  if (row < 0 || row >= countRows()) return nullptr;
  // Redo entries are listed in reverse, undo entries in stack order, so index 0 of both stacks
  // meets at the marker. With 2 redo and 3 undo entries, rows 0 and 1 are redo 1 and 0, and rows 2
  // to 4 are undo 0 to 2. A null undo stack is not reached, as the range check then ends at the
  // redo rows.
  CmObject* o = row < r ? redoStack_->at(r - 1 - row) : undoStack_->at(row - r);
  return static_cast<GAction*>(CmObjectCast("GAction", o));
}

bool GActionStackDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  GAction* action = getAction(row);
  if (column >= 2 || !action || !port) return false;
  const UScheme* scheme = getMatrixView() ? getMatrixView()->getScheme() : UScheme::getCurrent();
  port->setBrush(UBrush(scheme->getColor(row <= position_ ? kUndoneColor : kDoneColor)));
  port->fillRect(cell);
  if (column == 0) {
    port->drawStringInRect(action->getTitle().text(), cell, 1, 0);
  } else {
    CmString description;
    if (action->getDescription(description)) port->drawStringInRect(description.text(), cell, 1, 0);
  }
  // The marker line lies on the border of two rows, and each cell draws its own side of it: the
  // row at the position along its bottom, the next row along its top. Nothing is drawn at -1, when
  // no action is undone.
  if (position_ != -1 && (row == position_ || row == position_ + 1)) {
    UPen pen(scheme->getColor(kMarkerColor));
    pen.width = 2;
    port->setPen(pen);
    const int32 y = row == position_ ? cell.bottom - 1 : cell.top;
    port->moveTo(UPoint(cell.left, y));
    port->lineTo(UPoint(cell.right, y));
  }
  return true;
}

void GActionStackDef::redrawBetween(int32 a, int32 b) {
  if (!getMatrixView()) return;
  // Covers the rows that change colour and those that carry the old or new marker line. Going from
  // 1 to 3 redraws rows 0 to 4.
  for (int32 row = std::max(0, std::min(a, b) - 1); row <= std::max(a, b) + 1; ++row)
    getMatrixView()->redrawRow(row);
}

void GActionStackDef::setPosition(int32 position) {
  // An empty history gives -1 for both bounds, so the position stays -1.
  position = std::clamp(position, -1, countRows() - 1);
  if (position == position_) return;
  const int32 old = position_;
  position_ = position;
  if (!getMatrixView() || !getMatrixView()->getMatrixClient()) return;
  // Moving down undoes, moving up redoes, one call for each row passed. From 1 to 3, d starts at
  // -2 and undo() runs twice; from 3 to 0 redo() runs three times. Without a processor just the
  // marker moves.
  for (int32 d = old - position; processor_ && d != 0; d += d < 0 ? 1 : -1) {
    if (d < 0)
      processor_->undo();
    else
      processor_->redo();
  }
  redrawBetween(old, position);
}

void GActionStackDef::setPositionIfShown(int32 position) {
  if (getMatrixView() && getMatrixView()->getWindow()) setPosition(position);
}

void GActionStackDef::trackMouse() {
  if (!getMatrixView() || !getMatrixView()->getMatrixClient()) return;
  UView* client = getMatrixView()->getMatrixClient();
  const int32 h = getMatrixView()->getRowHeight();
  // The body runs before the first step(), so a plain click moves the marker too.
  do {
    UPoint p = UControlTracking::mousePosition();
    client->screenToView(p);
    // The inner max keeps the upper bound from falling below the lower one when there are no rows.
    // A pointer above or below the table counts as the first or last row.
    const int32 row = std::clamp(p.v / h, 0, std::max(0, countRows() - 1));
    // The marker goes to the nearer of the row's two edges.
    const int32 top = row * h;
    // With h 16 and p.v 37, row 2 starts at 32; 5 is less than 11, so the marker goes above the
    // row, to 1. At p.v 45 it goes to 2. The upper half of row 0 gives -1, which redoes
    // everything.
    const int32 marker = p.v - top < top + h - p.v ? row - 1 : row;
    // Asks for one row height on either side of the pointer, so dragging past an edge scrolls on.
    client->scrollRectVisible(URect(0, p.v - h, 1, p.v + h));
    setPosition(marker);
  } while (UControlTracking::step());
}

// UStackView --------------------------------------------------------------------------------

UStackView::UStackView(const URect& frame, uint32 style, GActionStackDef* def, UColumnList* columns)
    : UMatrixView(frame, style, def, columns, 16) {
  setWantsFocus(true);
}

GActionStackDef* UStackView::getStackDef() const {
  return static_cast<GActionStackDef*>(getMatrixDef());
}

bool UStackView::onKeyDown(int32 event) {
  GActionStackDef* def = getStackDef();
  if (!def) return UMatrixView::onKeyDown(event);
  const int32 position = def->getPosition();
  switch (UView::keyCode(event)) {
    // The last row as position undoes the whole history, and -1 in the next case redoes it. The
    // steps of 1 and 10 below may run past either end, since setPosition() clamps them.
    case 9: def->setPositionIfShown(def->countRows() - 1); return true;
    case 10: def->setPositionIfShown(-1); return true;
    case 12: def->setPositionIfShown(position - 1); return true;
    case 14: def->setPositionIfShown(position + 1); return true;
    case 15: def->setPositionIfShown(position - 10); return true;
    case 16: def->setPositionIfShown(position + 10); return true;
    default: return false;
  }
}

bool UStackView::onMouseDown(const UPoint& p) {
  UView* client = getMatrixClient();
  GActionStackDef* def = getStackDef();
  if (client && def && client->getFrame().pointInside(p) && getClient() &&
      getClient()->getFrame().pointInside(p)) {
    // An empty table takes the press without tracking.
    if (def->countRows() == 0) return true;
    def->trackMouse();
  }
  return UView::onMouseDown(p);
}

// GActionStackView --------------------------------------------------------------------------

GActionStackView::GActionStackView(GActionProcessor* processor, CmStack* undoStack,
                                   CmStack* redoStack)
    : UView(URect(0, 0, 350, 320), nullptr) {
  const int32 w = getWidth();
  auto* columns = new (std::nothrow) UColumnList(3);
  if (columns) {
    columns->addColumn(w / 3, translateText("Action"), 10, 0);
    columns->addColumn(2 * w, "", 10, 0);
  }
  stackDef_ = new (std::nothrow) GActionStackDef(processor, undoStack, redoStack);
  table_ = new (std::nothrow) UStackView(getSizeRect(), kHistoryTableStyle, stackDef_, columns);
  // Drops this constructor's own reference, and does so before the test of table_, so the list is
  // also released when the table could not be made.
  if (columns) columns->dropReference();
  if (!table_) return;
  table_->setAttachment(UView::kAttachAll);
  // Set once: an undo or redo moves an action between the stacks and leaves their sum as it was.
  if (stackDef_) table_->setRowCount(stackDef_->countRows());
  addView(table_);
}

// GActionStackDialog ------------------------------------------------------------------------

GActionStackDialog::GActionStackDialog(GActionProcessor* processor, CmStack* undoStack,
                                       CmStack* redoStack)
    : UModalDialog(URect(0, 0, 100, 100), 0x3001, translateText("Edit History")),
      processor_(processor),
      undoStack_(undoStack),
      redoStack_(redoStack) {
  gHistoryOpen = true;
  // While the history is open, windows take events even when all windows are blocked.
  IViewServices::get().setBlockOverride(true);
  removeAllViews();
  const int32 m0 = metric(kMetricMargin), m1 = metric(kMetricButtonHeight);
  view_ = new (std::nothrow) GActionStackView(processor, undoStack, redoStack);
  if (view_) {
    URect f = view_->getFrame();
    view_->setFrame(URect(m0, m0, m0 + f.getWidth(), m0 + f.getHeight()), false);
    // Leaves a margin above and below the button row. The view is added afterwards, so it is not
    // yet a child when the dialog changes its size.
    setSize(UPoint(view_->getFrame().right + m0, view_->getFrame().bottom + 2 * m0 + m1));
    view_->setAttachment(UView::kAttachAll);
    addView(view_);
    setFocusView(view_->getTable());
  }
  addHelpButton("edit/history");
  addOkCancelButtons(kOkTag, kNoCancel, nullptr);
}

// An empty dialog (the class registry's) never showed a history.
GActionStackDialog::~GActionStackDialog() {
  if (!processor_) return;
  gHistoryOpen = false;
  IViewServices::get().setBlockOverride(false);
}

bool GActionStackDialog::isHistoryOpen() { return gHistoryOpen; }

void GActionStackDialog::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (value && value->getTag() == kOkTag) {
    close();
    return;
  }
  UModalDialog::update(changedObject, message);
}

int32 GActionStackDialog::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(GAction::kPerform))) {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
    // The "History" command closes the dialog when it arrives while the history is open, so the
    // same command opens and shuts it.
    if (action && action->is("Edit", "History")) {
      close();
      return 1;
    }
  }
  return UModalDialog::handleMessage(message);
}
