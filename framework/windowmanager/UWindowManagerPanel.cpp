/*
 * Builds the window in which workspaces and layouts are organised, and turns its buttons, switches
 * and table edits into calls on UWindowManager. The panel creates its values first, then has the
 * template build the controls, which ask it for the two tables by name. Each table reads its rows
 * from the manager through a UWindowManagerDef, so no list is copied here. Changes come back
 * through update: from the manager to refresh the tables, from a value to run a command. In-place
 * editors report to the table's definition instead, with the row coded in the tag. The name dialog
 * stands apart and runs modally.
 */
#include "UWindowManagerPanel.h"
#include "UBaseView.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FViewNode.h"
#include "IViewServices.h"
#include "UAlert.h"
#include "UColumnList.h"
#include "UControl.h"
#include "UDesktop.h"
#include "UDialogController.h"
#include "UDrawPort.h"
#include "UFrame.h"
#include "UKeyCode.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UTranslatedFormat.h"
#include "UWindowLayout.h"
#include "UWindowManager.h"
#include <cstdio>
#include <cstdlib>
#include <new>

// The names tie the controls to the code: buttons and checkboxes must match kValues, the two views
// createView, and layoutsTitle viewCreated. A size is left, top, width and height, and may refer
// to an earlier control: with a button height of 20, newWorkspace spans 20 to 40 and
// removeWorkspace starts at 46.
const char* const UWindowManagerPanel::kTemplate =
    "<template name=\"WindowManagerPanel\" size=\"0,0,420,420\">"
    "<label title=\"Workspaces\" size=\"0,0,300,18\"/>"
    "<view name=\"workspaceList\" size=\"0,20,300,150\"/>"
    "<button name=\"newWorkspace\" title=\"New\" size=\"310,20,110,scheme.buttonheight\"/>"
    "<button name=\"removeWorkspace\" title=\"Remove\" "
    "size=\"310,newWorkspace.bottom+6,110,scheme.buttonheight\"/>"
    "<button name=\"activateWorkspace\" title=\"Activate\" "
    "size=\"310,removeWorkspace.bottom+6,110,scheme.buttonheight\"/>"
    "<button name=\"workspace2layout\" title=\"To Preset\" "
    "size=\"310,activateWorkspace.bottom+6,110,scheme.buttonheight\"/>"
    "<label name=\"layoutsTitle\" title=\"Workspace Presets (Global)\" size=\"0,180,300,18\"/>"
    "<view name=\"layoutList\" size=\"0,200,300,130\"/>"
    "<button name=\"newLayout\" title=\"New\" size=\"310,200,110,scheme.buttonheight\"/>"
    "<button name=\"removeLayout\" title=\"Remove\" "
    "size=\"310,newLayout.bottom+6,110,scheme.buttonheight\"/>"
    "<button name=\"restoreLayout\" title=\"Restore\" "
    "size=\"310,removeLayout.bottom+6,110,scheme.buttonheight\"/>"
    "<button name=\"layout2workspace\" title=\"To Workspace\" "
    "size=\"310,restoreLayout.bottom+6,110,scheme.buttonheight\"/>"
    "<checkbox name=\"useIDs\" title=\"Use IDs\" size=\"0,342,10,20\" attach=\"left\"/>"
    "<checkbox name=\"projectLayouts\" title=\"Presets in Project\" size=\"190,342,10,20\" "
    "attach=\"left\"/>"
    "<checkbox name=\"autoInstantiateLayouts\" title=\"Open Missing Windows\" "
    "size=\"0,368,10,20\" attach=\"left\"/>"
    "<checkbox name=\"keepOpen\" title=\"Keep Open\" size=\"190,368,10,20\" attach=\"left\"/>"
    "<button name=\"ok\" title=\"OK\" size=\"310,368,110,scheme.buttonheight\"/>"
    "</template>";

namespace {
// The factory's panel comes from the default constructor, so it has no values, views or link to
// the manager.
CmObject* newPanel() { return new (std::nothrow) UWindowManagerPanel; }

constexpr const char* kDefaultsGroup = "Window Manager";
constexpr const char* kKeepOpenKey = "Keep Open";
// The table: its flags and style, the header's height.
constexpr uint32 kTableFlags = 0x121001A;
constexpr int32 kTableStyle = 16;
// Scheme indexes of the cells.
constexpr int32 kGreyColour = 7;
constexpr int32 kCrossColour = 18;
constexpr int32 kActiveColour = 19;
constexpr int32 kListTextColour = 29;
constexpr int32 kBoxBrush = 28;
constexpr int32 kEditFont = 9;
// Virtual keys.
constexpr int32 kReturnKey = 4;
constexpr int32 kEscapeKey = 6;
constexpr int32 kEnterKey = 19;

// Joins a value's tag, which update switches on, to the control name by which the template finds
// that value.
struct ValueSpec {
  int32 tag;
  const char* name;
};
// The tags must equal those of the panel's Tag enum and the names those in the template. A control
// whose name is absent here finds no value in the panel.
constexpr ValueSpec kValues[] = {{0, "newWorkspace"},
                                 {1, "removeWorkspace"},
                                 {2, "activateWorkspace"},
                                 {3, "newLayout"},
                                 {4, "removeLayout"},
                                 {5, "restoreLayout"},
                                 {6, "useIDs"},
                                 {7, "keepOpen"},
                                 {8, "projectLayouts"},
                                 {9, "ok"},
                                 {10, "layout2workspace"},
                                 {11, "workspace2layout"},
                                 {12, "autoInstantiateLayouts"}};

UWindowManager* panelManager() { return UWindowManager::instance(); }

// The longest int32, -2147483648, takes 11 characters, so the buffer has room to spare. The cast
// makes the argument fit %ld.
FString formatLong(int32 n) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(n));
  return FString(text);
}
} // namespace

CM_DEFINE_CLASS(UWindowManagerPanel, UPanel, newPanel, 0)

UWindowManagerPanel::UWindowManagerPanel() = default;

// The bool is not read; it only sets this constructor apart from the factory's. The order matters:
// build binds controls to the values by name and hands the Keep Open value to the tables, so the
// values must exist and hold the manager's options before it runs.
UWindowManagerPanel::UWindowManagerPanel(bool)
    : UPanel(URect(100, 100, 400, 400), kStyle, translateText("Organize Workspaces")) {
  UWindowManager* m = panelManager();
  // Without a manager the three option switches start off, and the panel is not registered as a
  // dependent.
  const uint16 flags = m ? m->getFlags() : 0;
  for (const ValueSpec& spec : kValues) (void)addBoolValue(this, spec.tag, spec.name);
  setValueOf(kUseIDs, (flags & UWindowManager::kUseLayoutIDs) ? 1 : 0);
  setValueOf(kKeepOpen, 1);
  setValueOf(kProjectLayouts, (flags & UWindowManager::kUseProjectLayouts) ? 1 : 0);
  setValueOf(kAutoInstantiate, (flags & UWindowManager::kAutoInstantiate) ? 1 : 0);
  build();
  if (m) {
    // Registered last, when the tables exist. The flag tells the destructor that there is a
    // registration to undo.
    m->addDependent(this);
    dependent_ = true;
  }
}

UWindowManagerPanel::~UWindowManagerPanel() {
  // A factory-made panel has no values, so it must not write a Keep Open setting.
  if (countValues() > 0)
    if (FDefaults* group = FDefaultPool::get().findDefaults(kDefaultsGroup, 0, true))
      group->setInt(kKeepOpenKey, getValueOf(kKeepOpen));
  if (dependent_)
    if (UWindowManager* m = UWindowManager::peek()) m->removeDependent(this);
  // The tables' definitions stop reading the values before they go.
  for (UMatrixView* table : {workspaceTable_, layoutTable_})
    if (table)
      if (auto* def = static_cast<UWindowManagerDef*>(table->getMatrixDef()))
        def->setKeepOpenValue(nullptr);
  // The values lose their target before they are released, so that one still held elsewhere cannot
  // send a change to a destroyed panel.
  for (int32 i = 0; i < countValues(); ++i)
    valueAt(i)->setCommand(nullptr, valueAt(i)->getTag(), false);
  removeAllValues();
}

// On an early return the panel stays without content and its table pointers may be null, which is
// why the other methods test them.
void UWindowManagerPanel::build() {
  IDialogTemplates* source = UDialogController::getTemplateSource();
  // The wizard templates serve as a fallback when no dialog template source is set.
  if (!source) source = UDialogController::getWizardTemplates();
  if (!source) return;
  UDialogTemplate known;
  // The built-in description is added only if the source has no template of that name, so a skin's
  // own version wins, and a second panel does not add it again.
  if (!source->findTemplate(kTemplateName, known)) (void)source->addDescriptionText(kTemplate);
  UScheme* scheme = getScheme();
  // The template is evaluated under the panel's scheme, since sizes such as scheme.buttonheight
  // depend on it. The former scheme must be put back before any return, hence the null test on the
  // view comes afterwards.
  UScheme* saved = UScheme::switchCurrent(scheme);
  // Passing the panel as controller makes this call come back into getValue, createView and
  // viewCreated; the table pointers are set during it.
  UView* view = source->createViewFromTemplate(kTemplateName, this, 0);
  UScheme::restoreCurrent(saved);
  if (!view) return;
  // The panel holds the root as its view: the root keeps no pointer back to its
  // controller, which is this panel, so that neither outlives the other.
  if (auto* base = static_cast<UBaseView*>(CmObjectCast("UBaseView", view)))
    base->setController(nullptr);
  const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2),
              m9 = scheme->getMetric(9);
  URect frame = view->getFrame();
  // Moves the view so that its top left corner lies at (m0, m0) with its size unchanged: with m0 =
  // 10, a frame of 0,0,420,420 becomes 10,10,430,430.
  frame.offset(m0 - frame.left, m0 - frame.top);
  (void)view->setFrame(frame, false);
  // Once added, the view belongs to the panel; if adding fails, the reference is still ours to
  // drop.
  if (!addView(view)) {
    view->dropReference();
    return;
  }
  (void)sizeToFit(m0, m0);
  // Set after the panel has been fitted around the view, so that the attachment governs later
  // resizing and not this first fit.
  view->setAttachment(kAttachAll);
  setSizeLimits(
      URect(6 * m0 + 3 * m2 + 60, 12 * m0 + 2 * m1 + 2 * m9 + 150, 10 * m0 + 6 * m2 + 140, 10000));
}

// The open panel is recognised by its class name, and the cast below relies on that test. Null
// means that memory ran out or the window could not be shown.
UWindowManagerPanel* UWindowManagerPanel::open() {
  UWindow* found =
      UDesktop::get().findWindowIf([](UWindow* w) { return w->isTypeOf("UWindowManagerPanel"); });
  if (found) {
    found->bringToFront();
    return static_cast<UWindowManagerPanel*>(found);
  }
  auto* panel = new (std::nothrow) UWindowManagerPanel(true);
  if (!panel) return nullptr;
  // The panel's own reference goes when it closes.
  if (!panel->show()) {
    (void)panel->close();
    return nullptr;
  }
  return panel;
}

// Called while the template is being built. Only the two list views are made here; null for other
// nodes leaves them to the template code. The table's size comes from the node, so a skin can
// place it freely.
UView* UWindowManagerPanel::createView(FTagNode* node, UIDescription*) {
  if (!node || !node->isKindOf(FViewNode::kType)) return nullptr;
  const FString& name = node->getName();
  const bool workspaces = name.compare("workspaceList", 1) == 0;
  if (!workspaces && name.compare("layoutList", 1) != 0) return nullptr;
  UMatrixView* table = makeTable(static_cast<FViewNode*>(node)->getRect(), workspaces);
  // The pointer is kept for later refreshes and commands without taking a reference; the view tree
  // owns the table.
  if (!table) return nullptr;
  (workspaces ? workspaceTable_ : layoutTable_) = table;
  return table;
}

// The template's title is fixed text, so the label is retitled as soon as it exists to match the
// Presets in Project switch. The view is handed back unchanged.
UView* UWindowManagerPanel::viewCreated(UView* view, FTagNode* node) {
  if (view && node && node->getName().compare("layoutsTitle", 1) == 0 && view->isTypeOf("ULabel")) {
    layoutsTitle_ = view;
    setLayoutsTitle();
  }
  return view;
}

void UWindowManagerPanel::setLayoutsTitle() {
  if (!layoutsTitle_) return;
  layoutsTitle_->setTitle(translateText(getValueOf(kProjectLayouts) > 0
                                            ? "Workspace Presets (in Project)"
                                            : "Workspace Presets (Global)"));
}

// The columns' order is a contract with drawCell and editCell: 0 number, 1 name, 2 lock, 3 ID.
// Layout tables have no ID column. Null is answered if any part cannot be made, with the parts
// already made released.
UMatrixView* UWindowManagerPanel::makeTable(const URect& rect, bool workspaces) {
  auto* columns = new (std::nothrow) UColumnList(0);
  auto* def = columns ? new (std::nothrow) UWindowManagerDef(workspaces) : nullptr;
  bool made = def && columns->addColumn(25, "#", 15) &&
              columns->addColumn(185, translateText("Name"), 50) &&
              columns->addColumn(55, translateText("Locked"), 15);
  if (made && workspaces) made = columns->addColumn(25, translateText("ID"), 15) != nullptr;
  if (!made) {
    if (def) def->dropReference();
    if (columns) columns->dropReference();
    return nullptr;
  }
  auto* table = new (std::nothrow) UMatrixView(rect, kTableFlags, def, columns, kTableStyle);
  // The table keeps its own hold on the column list, so ours is dropped in either case. The
  // definition's reference passes to the table, so it is dropped here only when there is no table.
  columns->dropReference();
  if (!table) {
    def->dropReference();
    return nullptr;
  }
  // A borrowed pointer: the panel's destructor clears it before the values go.
  def->setKeepOpenValue(findEntry(kKeepOpen));
  table->setRowCount(def->countRows());
  if (UWindowManager* m = panelManager()) {
    // The active workspace or current layout starts out selected; a negative index means there is
    // none.
    const int32 selected = workspaces ? m->getActiveWorkspaceIndex() : m->getCurrentLayoutIndex();
    if (selected >= 0) table->selectRow(selected);
  }
  return table;
}

// Brings the table into line with the manager. With an unchanged row count a repaint is enough, as
// names, locks and IDs are read afresh while drawing; otherwise the new count is set before
// redrawing.
void UWindowManagerPanel::refreshTable(UMatrixView* table) {
  if (!table) return;
  auto* def = static_cast<UWindowManagerDef*>(table->getMatrixDef());
  const int32 rows = def ? def->countRows() : 0;
  if (table->getRowCount() == rows) {
    table->invalidate();
    return;
  }
  table->setRowCount(rows);
  table->redrawRow(-1);
}

// Creates an entry and at once opens its name for editing. A negative position means that nothing
// was created, and the table is left as it is.
void UWindowManagerPanel::addEntry(bool workspaces) {
  UMatrixView* table = workspaces ? workspaceTable_ : layoutTable_;
  UWindowManager* m = panelManager();
  if (!table || !m) return;
  const int32 position = workspaces ? m->newWorkspace(false) : m->newLayout(false);
  if (position < 0) return;
  // The table must know the new row before it can be selected.
  refreshTable(table);
  table->deselectAll();
  table->selectRow(position);
  UColumnList* columns = table->getColumnList();
  const int32 h = table->getRowHeight();
  // Computes the name cell of the new row: position 3 with a row height of 18 gives top 54 and
  // bottom 72. Left and right come from column 1 of the column list.
  URect cell(0, position * h, 0, (position + 1) * h);
  if (columns) (void)columns->getColumnBounds(1, cell.left, cell.right);
  if (auto* def = static_cast<UWindowManagerDef*>(table->getMatrixDef()))
    def->beginEdit(cell, position);
}

void UWindowManagerPanel::removeSelected(bool workspaces) {
  UMatrixView* table = workspaces ? workspaceTable_ : layoutTable_;
  UWindowManager* m = panelManager();
  if (!table || !m) return;
  // Runs from the last row to the first, because removing an entry moves those after it up. With
  // rows 1 and 3 selected, removing 3 first leaves row 1 where it was.
  for (int32 row = table->getRowCount() - 1; row >= 0; --row) {
    if (!table->isRowSelected(row)) continue;
    if (workspaces) {
      // A refusal brings up an alert and the loop goes on, so the other selected workspaces are
      // still removed.
      if (!m->removeWorkspace(row))
        (void)UAlert::show(translateText("The active workspace cannot be removed!"),
                           translateText("OK"), nullptr, nullptr);
    } else {
      (void)m->removeLayout(row);
    }
  }
  table->deselectAll();
  refreshTable(table);
}

// Serves two senders. A change in the manager refreshes both tables; a change in one of the
// panel's own values runs the command of its tag. Anything else, or a value change while there is
// no manager, goes to the base class.
void UWindowManagerPanel::update(CmObject* changedObject, int32 message) {
  UWindowManager* m = UWindowManager::peek();
  if (m && changedObject == m) {
    refreshTable(workspaceTable_);
    refreshTable(layoutTable_);
    invalidate();
    return;
  }
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || indexOfValue(value) < 0 || message != UValue::kChanged || !m) {
    UPanel::update(changedObject, message);
    return;
  }
  const int32 tag = value->getTag();
  const bool isSwitch = tag == kUseIDs || tag == kKeepOpen || tag == kProjectLayouts ||
                        tag == kOk || tag == kAutoInstantiate;
  // A push button acts only when its value reaches the maximum, so the return to rest does not run
  // the command twice. Switches must act in both directions and pass; OK is let through with them.
  if (!isSwitch && value->getValue() != value->getMax()) return;
  const bool on = value->getValue() > 0;
  // The first selected row is activated (which closes the panel unless kept open); without
  // one the panel still closes unless kept open.
  auto activateFirst = [this](UMatrixView* table) {
    if (!table) return;
    // Several rows may be selected, but only the first is activated.
    const int32 row = table->getFirstSelected();
    auto* def = static_cast<UWindowManagerDef*>(table->getMatrixDef());
    if (row >= 0 && def)
      def->activateRow(row);
    else if (getValueOf(kKeepOpen) == 0)
      postCloseMessage();
  };
  // Converts every selected row of the source table. The row number doubles as the manager's
  // index, since the tables list entries in the manager's order.
  auto convert = [](UMatrixView* table, bool toWorkspace) {
    UWindowManager* wm = panelManager();
    if (!wm) return;
    for (int32 row = 0; row < table->getRowCount(); ++row)
      if (table->isRowSelected(row))
        (void)(toWorkspace ? wm->layoutToWorkspace(row) : wm->workspaceToLayout(row));
  };
  switch (tag) {
    case kNewWorkspace: addEntry(true); break;
    case kNewLayout: addEntry(false); break;
    case kRemoveWorkspace: removeSelected(true); break;
    case kRemoveLayout: removeSelected(false); break;
    case kActivateWorkspace:
    case kRestoreLayout:
      activateFirst(tag == kActivateWorkspace ? workspaceTable_ : layoutTable_);
      break;
    case kUseIDs:
      m->setUseLayoutIDs(on);
      // The number and ID columns swap their grey with this option, so the workspace table needs a
      // repaint though its rows are unchanged.
      if (workspaceTable_) workspaceTable_->invalidate();
      break;
    case kProjectLayouts:
      m->setUseProjectLayouts(on);
      // The switch changes which layouts the manager lists, so the row count may differ, and the
      // title must follow.
      refreshTable(layoutTable_);
      setLayoutsTitle();
      break;
    case kOk:
      // The menus are brought up to date before the panel is told to close.
      m->updateMenus();
      postCloseMessage();
      break;
    case kLayoutToWorkspace:
      if (workspaceTable_ && layoutTable_) convert(layoutTable_, true);
      break;
    case kWorkspaceToLayout:
      if (workspaceTable_ && layoutTable_ && workspaceTable_->getRowCount() > 0)
        convert(workspaceTable_, false);
      break;
    case kAutoInstantiate: m->setAutoInstantiate(on); break;
    default: break; // keepOpen is read when a row is activated
  }
}

// ---- The tables ----

bool UWindowManagerDef::isA(const char* className) const {
  return CmSameClassName(className, "UWindowManagerDef");
}

// Unlike isA, which accepts the exact class alone, this also accepts the base classes.
bool UWindowManagerDef::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UWindowManagerDef") || UMatrixDef::isTypeOf(className);
}

// The manager is asked each time, so this can differ from the table's own row count until
// refreshTable has run.
int32 UWindowManagerDef::countRows() const {
  UWindowManager* m = UWindowManager::peek();
  if (!m) return 0;
  return workspaces_ ? m->countWorkspaces() : m->countLayouts();
}

const char* UWindowManagerDef::getRowTitle(int32 row) const {
  UWindowManager* m = panelManager();
  if (!m) return "";
  return workspaces_ ? m->getWorkspaceName(row) : m->getLayoutName(row);
}

// Answers false if nothing can be drawn: no port or manager, a row outside the current list, or an
// unknown column. The row test matters because the manager's list may have shrunk since the table
// was last refreshed.
bool UWindowManagerDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  UWindowManager* m = UWindowManager::peek();
  if (!port || !m || row < 0 || row >= countRows()) return false;
  UScheme* scheme = UScheme::getCurrent();
  const bool useIDs = (m->getFlags() & UWindowManager::kUseLayoutIDs) != 0;
  UWindowLayout* entry = workspaces_ ? m->getWorkspace(row) : m->getLayout(row);
  // A text in the port's font; greyed, or in a colour of its own, the font's colour is put
  // back afterwards.
  auto text = [port](const char* s, const URect& r, int32 alignment, const UColor* colour) {
    // Works on a copy of the port's font, so a change of colour takes effect only through setFont,
    // and the old colour has to be set the same way.
    UFont font = port->getFont();
    const UColor old = font.getColor();
    if (colour) {
      font.setColor(*colour);
      port->setFont(font);
    }
    (void)port->drawStringInRect(s, r, alignment, 0);
    if (colour) {
      font.setColor(old);
      port->setFont(font);
    }
  };
  const UColor grey = UColor::standard(kGreyColour);
  switch (column) {
    case 0: {
      // The active workspace's number lies on a fill of its own: it takes the list's text
      // colour, which a selected row's text colour (made for the selection) is not.
      const UColor* colour = workspaces_ && useIDs ? &grey : nullptr;
      const UColor listText = scheme->getColor(kListTextColour);
      if (workspaces_ && row == m->getActiveWorkspaceIndex()) {
        URect fill = cell;
        fill.inset(1);
        port->setBrush(UBrush(scheme->getColor(kActiveColour)));
        (void)port->fillRect(fill);
        // Grey, if already chosen, wins over the list's text colour.
        if (!colour) colour = &listText;
      }
      URect r = cell;
      r.right -= 3;
      // Rows count from 0 but are shown from 1, so row 0 reads "1".
      text(formatLong(row + 1).text(), r, 2, colour);
      return true;
    }
    case 1: {
      URect r = cell;
      r.left += 3;
      text(getRowTitle(row), r, 1, nullptr);
      return true;
    }
    case 2: {
      if (!entry) return true;
      URect box = cell;
      box.inset(2);
      // Makes the box square at the left of the cell: a cell 55 wide and 18 high, inset by 2,
      // leaves a height of 14 and so a box of 14 by 14.
      box.right = box.left + box.getHeight();
      port->setBrush(scheme->getBrush(kBoxBrush));
      (void)port->fillRect(box);
      port->setPen(UPen(UColor::standard(0)));
      (void)port->frameRect(box);
      if (entry->isLocked()) {
        URect cross = box;
        cross.inset(2);
        UPen pen{UColor::standard(kCrossColour)};
        pen.width = 2;
        port->setPen(pen);
        port->moveTo(UPoint(cross.left, cross.top));
        (void)port->lineTo(UPoint(cross.right, cross.bottom));
        port->moveTo(UPoint(cross.right, cross.top));
        (void)port->lineTo(UPoint(cross.left, cross.bottom));
      }
      return true;
    }
    case 3: {
      URect r = cell;
      r.left += 3;
      const int32 id = entry ? entry->getID() : -1;
      // A negative ID means undefined. It shows as a dash while IDs are in use and as nothing
      // otherwise.
      FString shown = id >= 0 ? formatLong(id) : FString(useIDs ? "-" : "");
      text(shown.text(), r, 1, useIDs ? nullptr : &grey);
      return true;
    }
    default: return false;
  }
}

// A click or key on a valid row counts as handled even when it triggers nothing. The number and
// name columns want a double click, so that a single one can just select; a key may open the name
// editor but does not activate, lock or open the ID menu.
bool UWindowManagerDef::editCell(const URect& cell, int32 column, int32 row, bool byKey) {
  if (row < 0) return false;
  UWindowManager* m = panelManager();
  if (!m) return true;
  switch (column) {
    case 0:
      if (!byKey && IViewServices::get().detectDoubleClick()) activateRow(row);
      break;
    case 1:
      if (byKey || IViewServices::get().detectDoubleClick()) {
        URect r = cell;
        r.left += 3;
        beginEdit(r, row);
      }
      break;
    case 2:
      if (!byKey) toggleLocks();
      // Acts on all selected rows, not just the one clicked.
      break;
    case 3:
      if (!byKey && (m->getFlags() & UWindowManager::kUseLayoutIDs)) chooseID(cell, row);
      break;
    default: break;
  }
  return true;
}

// Each selected row is toggled by itself, so a mixed selection stays mixed: locked rows become
// unlocked and the others locked.
void UWindowManagerDef::toggleLocks() {
  UMatrixView* table = getMatrixView();
  UWindowManager* m = panelManager();
  if (!table || !m) return;
  for (int32 row = 0; row < table->getRowCount(); ++row)
    if (table->isRowSelected(row))
      (void)(workspaces_ ? m->toggleWorkspaceLock(row) : m->toggleLayoutLock(row));
  table->redrawRow(-1);
}

void UWindowManagerDef::chooseID(const URect& cell, int32 row) {
  UMatrixView* table = getMatrixView();
  UWindowManager* m = panelManager();
  if (!table || !m) return;
  UMenu menu;
  (void)menu.addCommandItem(translateText("Undefined"), 0, nullptr);
  (void)menu.addSeparator();
  // The menu positions are 0 for Undefined, 1 for the separator and n + 1 for ID n, so ID 1 sits
  // at 2 and ID 9 at 10.
  for (int32 n = 1; n <= 9; ++n) (void)menu.addCommandItem(formatLong(n).text(), n + 1, nullptr);
  const int32 id = workspaces_ ? m->getWorkspaceID(row) : m->getLayoutID(row);
  // Turns the present ID into a position to check: -1 gives 0 and 5 gives 6. An ID the menu does
  // not offer, such as 12, gives -1.
  const int32 check = id == -1 ? 0 : (id >= 1 && id <= 9 ? id + 1 : -1);
  // The cell's lower-left corner on the screen (cells are in the client's coordinates).
  UPoint where(cell.left, cell.bottom);
  if (UMatrixClient* client = table->getMatrixClient()) client->localToScreen(where);
  const int32 chosen = menu.popup(where, check);
  // Leaves the ID alone if the menu was dismissed or the answer is the separator's position.
  if (chosen < 0 || chosen == 1) return;
  // Undoes the shift above: position 6 gives ID 5, and position 0 gives -1, which is undefined.
  const int32 newId = chosen - 1;
  (void)(workspaces_ ? m->setWorkspaceID(row, newId) : m->setLayoutID(row, newId));
  table->redrawRow(row);
}

// Return and Enter are consumed even without a selected row. Escape asks the window to close but
// answers false, so the key is still offered to others.
bool UWindowManagerDef::onKeyDown(const UKeyCode& key) {
  UMatrixView* table = getMatrixView();
  const int32 vkey = key.virtualKey;
  if (vkey == kReturnKey || vkey == kEnterKey) {
    const int32 row = table ? table->getFirstSelected() : -1;
    if (row >= 0) activateRow(row);
    return true;
  }
  if (vkey == kEscapeKey) closePanel();
  return false;
}

void UWindowManagerDef::closePanel() {
  UMatrixView* table = getMatrixView();
  if (UWindow* window = table ? table->getWindow() : nullptr) window->postCloseMessage();
}

// Runs the manager's action first, then decides about the panel. The action's result is not looked
// at, so the panel closes or stays by the Keep Open setting alone.
void UWindowManagerDef::activateRow(int32 row) {
  UWindowManager* m = panelManager();
  if (!m) return;
  if (workspaces_)
    (void)m->activateWorkspace(row);
  else
    (void)m->restoreLayout(row);
  UMatrixView* table = getMatrixView();
  UWindow* window = table ? table->getWindow() : nullptr;
  if (!window) return;
  // Without a Keep Open value the panel closes as if the switch were off. The close is posted, not
  // done on the spot, because this runs inside a call from a table in that very window.
  if (!keepOpen_ || keepOpen_->getValue() == 0) {
    window->postCloseMessage();
    return;
  }
  // When the panel stays, the front document window gets its drawing switched on and is repainted;
  // the panel is then raised, since the action may have put other windows in front.
  if (UWindow* front = UDesktop::get().getFrontDocumentWindow()) {
    (void)front->setDrawingSuspended(false);
    front->invalidate();
  }
  window->bringToFront();
}

void UWindowManagerDef::beginEdit(const URect& cell, int32 row) {
  UMatrixView* table = getMatrixView();
  if (!table) return;
  auto* edit = new (std::nothrow) UTextEdit(cell, 0, getRowTitle(row), nullptr, 0);
  if (!edit) return;
  UScheme* scheme = UScheme::getCurrent();
  edit->setTextFont(scheme->getFont(kEditFont));
  edit->setBackBrush(scheme->getBrush(kBoxBrush));
  edit->setAlignment(1);
  // The tag carries the row to update: the editor of row 3 reports as 1003.
  edit->setCommand(this, kNameTag + row);
  table->setEditView(edit, true); // the table takes the editor's reference
}

void UWindowManagerDef::beginEditID(const URect& cell, int32 row) {
  UMatrixView* table = getMatrixView();
  UWindowManager* m = panelManager();
  if (!table || !m) return;
  const int32 id = workspaces_ ? m->getWorkspaceID(row) : m->getLayoutID(row);
  auto* edit =
      new (std::nothrow) UTextEdit(cell, 0, id < 0 ? "" : formatLong(id).text(), nullptr, 0);
  if (!edit) return;
  UScheme* scheme = UScheme::getCurrent();
  edit->setTextFont(scheme->getFont(kEditFont));
  edit->setBackBrush(scheme->getBrush(kBoxBrush));
  edit->setAlignment(1);
  edit->setCommand(this, kIDTag + row);
  table->setEditView(edit, true);
}

// Receives the text of a finished in-place edit. The tag tells which editor and row it came from:
// 1000 to 1999 are names, 23000 to 23999 IDs, so rows 0 to 999 can be told apart. Other tags are
// ignored, and what is not a string value goes to the base class.
void UWindowManagerDef::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UStringValue", changedObject));
  UWindowManager* m = UWindowManager::peek();
  if (!value || !m) {
    UMatrixDef::update(changedObject, message);
    return;
  }
  const int32 tag = value->getTag();
  FString text;
  value->toString(text);
  if (tag >= kNameTag && tag <= kNameTag + 999) {
    const int32 row = tag - kNameTag;
    (void)(workspaces_ ? m->renameWorkspace(row, text.text()) : m->renameLayout(row, text.text()));
  } else if (tag >= kIDTag && tag <= kIDTag + 999) {
    const int32 row = tag - kIDTag;
    char* end = nullptr;
    const long n = std::strtol(text.text(), &end, 10);
    // The text counts as a number only if it was read to its end: "12" gives 12, while "12a" and
    // empty text give -1, which is undefined.
    const int32 id = end && end != text.text() && *end == 0 ? static_cast<int32>(n) : -1;
    (void)(workspaces_ ? m->setWorkspaceID(row, id) : m->setLayoutID(row, id));
  } else {
    return;
  }
  if (UMatrixView* table = getMatrixView()) table->redrawRow(-1);
}

// ---- The name dialog ----

CM_DEFINE_CLASS(UNewLayoutDialog, UModalDialog, nullptr, 0)

UNewLayoutDialog::UNewLayoutDialog(UWindowLayout* layout, const char* title)
    : UModalDialog(URect(150, 150, 500, 240), kStyle, title), layout_(layout) {
  // The dialog holds the layout for its whole life; the destructor drops this reference. A null
  // layout is allowed and gives an empty name field.
  if (layout_) layout_->addReference();
  const int32 m0 = metric(0), m1 = metric(1), m3 = metric(3);
  // Leaves a strip of m1 + m0 at the bottom for the buttons. With an area of 350 by 90, m0 = 10
  // and m1 = 20, this gives 350 by 60, and 330 by 40 after the inset.
  URect inner(0, 0, getWidth(), getHeight() - m1 - m0);
  inner.inset(m0);
  auto* frame = new (std::nothrow) UFrame(inner, 3, nullptr);
  if (!frame) {
    // A constructor cannot answer failure, so the dialog is marked incomplete instead.
    setIncomplete();
    return;
  }
  addView(frame); // the dialog adopts the frame's reference
  const int32 width = inner.getWidth() - 2 * m0;
  // Centres the field in the frame's height: 40 high with m3 = 18 gives a top of 11.
  const int32 top = (inner.getHeight() - m3) / 2;
  const bool workspace = layout_ && layout_->isWorkspace();
  edit_ = new (std::nothrow)
      UTextEdit(URect(m0, top, m0 + width, top + m3), 1, layout_ ? layout_->getName().text() : "",
                translateText(workspace ? "Workspace Name" : "Layout Name"), 0);
  if (!edit_) {
    setIncomplete();
    return;
  }
  // Tag 0 matches neither button, so typing or pressing Enter in the field changes nothing in
  // update; the name is read only on OK.
  edit_->setCommand(this, 0);
  frame->addView(edit_);
  (void)addOkCancelButtons(1, -1, nullptr);
  setFocusView(edit_);
}

UNewLayoutDialog::~UNewLayoutDialog() {
  if (layout_) layout_->dropReference();
}

// The tags are those given to addOkCancelButtons: 1 for OK, -1 for Cancel. Cancel closes with the
// result still 0 and the layout's name untouched.
void UNewLayoutDialog::update(CmObject* changedObject, int32 message) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) {
    UModalDialog::update(changedObject, message);
    return;
  }
  const int32 tag = value->getTag();
  if (tag == -1) {
    (void)close();
  } else if (tag == 1) {
    result_ = 1;
    // The name is copied to the layout before the dialog closes, while the field is still there to
    // read.
    if (edit_ && layout_)
      if (UValue* text = edit_->getValue()) {
        FString name;
        text->toString(name);
        layout_->setName(name.text());
      }
    (void)close();
  }
}

// False covers Cancel, a dialog that could not run and lack of memory alike. The result is read
// before the reference is dropped, as the dialog may be gone afterwards.
bool UNewLayoutDialog::ask(UWindowLayout* layout, const char* title) {
  auto* dialog = new (std::nothrow) UNewLayoutDialog(layout, title);
  if (!dialog) return false;
  const bool ran = dialog->runModal();
  const bool ok = ran && dialog->getResult();
  dialog->dropReference();
  return ok;
}
