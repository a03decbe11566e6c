/*
 * Runs the editor for key commands and macros, and handles the files that hold alternative key
 * sets. The controller makes the trees, lists and key field that the template names, and the two
 * informers tell the trees which objects, texts and columns to show. Button and text values, the
 * command tree's viewer, the key field and renamed macros all report to update(), while window
 * events arrive in notify(). Edits go straight to the manager and its macros; the views are then
 * refreshed and modified_ is set, so that the menus are brought up to date when the controller
 * goes. The view pointers are borrowed and have to be cleared by forgetViews() before the views
 * die. The functions for set files are static and find a set by its position in the folder
 * listing, so the toggle between sets also works with no editor open.
 */
#include "GCommandEditController.h"
#include "CmLinkedList.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FFileType.h"
#include "FInitializer.h"
#include "FMemoryStream.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "FPresetPool.h"
#include "FXmlArchive.h"
#include "CmRegularExpression.h"
#include "FMessage.h"
#include "FViewNode.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandEditor.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "UAlert.h"
#include "UCommonDialog.h"
#include "UModalDialog.h"
#include "URowColumn.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UDesktop.h"
#include "UDrawPort.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include "UKeyCodeEdit.h"
#include "UPopupWindow.h"
#include "UPresetControls.h"
#include "UScheme.h"
#include "UStringList.h"
#include "UStringValue.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include "UWindow.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Gives the entry the viewer's focus, expanding its ancestors (and with foldOld folding those
// of the old focus), and selects its row; the row is answered.
TreeRowRef focusRowOf(GTreeViewer& viewer, GTreeEntry* entry, bool foldOld) {
  // Unfolding and folding ancestors changes which rows exist, so the extent is recomputed before
  // the row is activated. The row is identified by its entry alone; callers may look up its
  // rectangle with it afterwards.
  viewer.setFocusEntry(entry, foldOld, true);
  viewer.updateExtent(true, true);
  TreeRowRef row;
  row.entry = entry;
  (void)viewer.activateRow(row, true);
  return row;
}

// Position, in the folder listing, of the set that the next toggle loads. It is shared by the
// whole process and starts again at 0 with each run.
int32 gTogglePosition = 0;

// Compares the end of the name with a dot and the extension, ignoring the case of letters through
// the 0x20 bit. With "Mine.XML" and "xml", n is 8 and e is 3, so the dot is expected at index 4
// and the letters from index 5. The length test comes first because n - e - 1 is unsigned and
// would wrap for a shorter name.
bool setNameHasExtension(const char* name, const char* extension) {
  const size_t n = std::strlen(name), e = std::strlen(extension);
  if (n < e + 1 || name[n - e - 1] != '.') return false;
  for (size_t i = 0; i < e; ++i)
    if ((name[n - e + i] | 0x20) != (extension[i] | 0x20)) return false;
  return true;
}

// A copy that fails leaves the user without the sets; the start-up goes on.
bool initAlternateSets() {
  (void)GCommandEditController::copyAlternateSetsToUserFolder();
  return true;
}

// The application's description gets the framework's template at start-up.
bool initTemplate() {
  (void)GCommandEditController::addBuiltInTemplate();
  // The result is dropped on purpose of the answer: a missing wizard or a template that cannot be
  // added does not make this initializer report failure.
  return true;
}
FInitializer gTemplateInitializer(&initTemplate, "GCommandEditor", nullptr);

// The command manager's toggle of the alternative key sets.
struct AlternateSetToggleInstaller {
  // Hands over a static function, so the toggle needs no controller object. This constructor runs
  // during static initialisation, whose order against the static objects of other source files is
  // not fixed.
  AlternateSetToggleInstaller() {
    GCommandManager::setAlternateSetToggle(&GCommandEditController::loadNextAlternateSet);
  }
} gAlternateSetToggleInstaller;
FInitializer gAlternateSetsInitializer(&initAlternateSets, "GCommandEditController", nullptr);

// Passes the elements on in list order. An element that the container refuses is skipped without
// notice.
void addElements(const CmLinkedList& list, CmContainer& out) {
  for (const CmLinkedList::Node* n = list.getHead(); n; n = n->next) (void)out.add(n->element);
}

// The entry's position among its parent's children, or -1.
int32 childIndex(const GTreeEntry* parent, const GTreeEntry* entry) {
  // Compares entries, not their data objects, so two steps that run the same command still have
  // different positions. A null parent has no children and gives -1.
  int32 i = 0;
  for (GTreeEntry* e = parent ? parent->firstChild() : nullptr; e; e = e->nextSibling(), ++i)
    if (e == entry) return i;
  return -1;
}

// The manager is touched only after the file was read completely. The root name has to be the one
// that storeAlternateSet() writes, or stored sets could not be read back.
bool loadAlternateSetFile(GCommandManager& manager, FNPath& path) {
  FAttributes set;
  const FString native = path.getNativePath();
  return FXmlArchive::readAttributesFile(native.text(), GCommandManager::kSettingsRoot, set) &&
         manager.loadAttributes(set);
}
} // namespace

CM_DEFINE_CLASS(GCommandEditController, UDialogController, nullptr, 0)

GCommandEditController::GCommandEditController(GCommandManager* manager, const char* templateName)
    : UDialogController(templateName), manager_(manager) {
  // The name ties a value to the template's control, the tag ties it to the action in update(). A
  // new button therefore needs a control of that name, a tag, a row here and a case in update().
  static const struct {
    const char* name;
    int32 tag;
  } kButtons[] = {{"ok", kOk},
                  {"resetAll", kResetAll},
                  {"resetCurrent", kResetCurrent},
                  {"showMacros", kShowMacros},
                  {"newMacro", kNewMacro},
                  {"deleteMacro", kDeleteMacro},
                  {"addToMacro", kAddToMacro},
                  {"expandAll", kExpandAll},
                  {"collapseAll", kCollapseAll},
                  {"removeKeyCommand", kRemoveKeyCommand},
                  {"assignKeyCommand", kAssignKeyCommand},
                  {"findCommandFromKey", kFindCommandFromKey},
                  {"search", kSearch},
                  {"storageFilter", kStorageFilter},
                  {"importKeyFile", kImportKeyFile},
                  {"storeAlternateSet", kStoreAlternateSet},
                  {"deleteAlternateSet", kDeleteAlternateSet},
                  {"loadAlternateSet", kLoadAlternateSet}};
  for (const auto& b : kButtons) (void)values_.addBoolValue(this, b.tag, b.name);
  (void)values_.addStringValue(this, kSearchText, "searchText");
  (void)values_.addStringValue(this, kAssignedCommand, "assignedCommand");
}

// Takes over the manager, the template name, the options and the modified state. Views belong to
// one open window and the preset controller to one editor, so neither is copied; clone() adds the
// values afterwards.
GCommandEditController::GCommandEditController(const GCommandEditController& other)
    : UDialogController(other.getTemplateName(), other.getOptions()),
      manager_(other.manager_),
      modified_(other.modified_) {}

// Copies the controller and then each value with its present state, tag and name. The answer is a
// complete copy or null, since a copy lacking some values would have dead controls.
CmObject* GCommandEditController::clone() const {
  auto* copy = new (std::nothrow) GCommandEditController(*this);
  if (!copy) return nullptr;
  for (int32 i = 0; i < values_.countValues(); ++i) {
    UValue* value = values_.valueAt(i);
    auto* twin = static_cast<UValue*>(CmObjectCast("UValue", value->clone()));
    const char* name = values_.getValueName(i);
    // The twin gets the copy as its target. If it kept this controller, a button pressed in the
    // copy's window would act on this editor.
    if (!twin || !copy->values_.addValue(twin, copy, value->getTag(), name ? name : "")) {
      copy->dropReference();
      return nullptr;
    }
  }
  return copy;
}

// Lets go of the views first, then silences the values, and refreshes the menus last, when nothing
// can call back into this controller through them.
GCommandEditController::~GCommandEditController() {
  forgetViews();
  // The values stop telling this controller before it goes.
  for (int32 i = 0; i < values_.countValues(); ++i)
    values_.valueAt(i)->setCommand(nullptr, values_.valueAt(i)->getTag(), false);
  // The menus are refreshed once here and not after each edit. Code that changes keys or macros
  // has to set modified_, or this step is left out and the menus can go on showing the old state.
  if (modified_ && manager_) {
    manager_->updateAllMenuKeys();
    manager_->updateMacroMenus();
  }
  // getController() makes this object on demand and keeps one reference for the controller; that
  // reference ends here.
  if (presetController_) presetController_->dropReference();
}

// ---- The template and its views

const char* const GCommandEditController::kTemplate =
    "<template name=\"KeyCommands\" style=\"sizable\"><col attach=\"all\">"
    "<row><label title=\"Search\"/><edit name=\"searchText\" style=\"border immediate\" "
    "size=\"0,0,200,0\" attach=\"left right\"/><button name=\"search\" title=\"Find Next\" "
    "attach=\"right\"/></row>"
    "<row attach=\"all\"><view name=\"commandTree\" size=\"0,0,330,250\" attach=\"all\"/>"
    "<col attach=\"top bottom right\"><view name=\"keyList\" size=\"0,0,170,100\" "
    "attach=\"top bottom right\"/><label title=\"Type new Key Command\" attach=\"bottom right\"/>"
    "<view name=\"keyInput\" size=\"0,0,170,20\" attach=\"bottom right\"/>"
    "<text name=\"assignedCommand\" size=\"0,0,170,20\" attach=\"bottom right\"/>"
    "<row attach=\"bottom right\" style=\"equalsize\"><button name=\"assignKeyCommand\" "
    "title=\"Assign\"/><button name=\"removeKeyCommand\" title=\"Remove\"/></row>"
    "<row attach=\"bottom right\" style=\"equalsize\"><button name=\"resetCurrent\" "
    "title=\"Reset\"/><button name=\"findCommandFromKey\" title=\"Find\"/></row></col></row>"
    "<decor name=\"macroControls\" style=\"groupframe\" attach=\"left right bottom\">"
    "<row margin=\"8\"><view name=\"macroView\" size=\"0,0,330,100\"/>"
    "<col style=\"equalsize\"><button name=\"newMacro\" title=\"New Macro\"/>"
    "<button name=\"deleteMacro\" title=\"Delete\"/>"
    "<button name=\"addToMacro\" title=\"Add to Macro\"/></col></row></decor>"
    "<row attach=\"bottom left right\"><view name=\"altKeySetList\" size=\"0,0,330,70\" "
    "attach=\"left right bottom\"/><col style=\"equalsize\" attach=\"right bottom\">"
    "<button name=\"storeAlternateSet\" title=\"Store Set\"/>"
    "<button name=\"loadAlternateSet\" title=\"Load Set\"/>"
    "<button name=\"deleteAlternateSet\" title=\"Delete Set\"/></col></row>"
    "<row attach=\"bottom left right\"><button name=\"expandAll\" title=\"Expand All\" "
    "attach=\"left bottom\"/><button name=\"collapseAll\" title=\"Collapse All\" "
    "attach=\"left bottom\"/><button name=\"resetAll\" title=\"Reset All\" "
    "attach=\"left bottom\"/><button name=\"importKeyFile\" title=\"Import\" "
    "attach=\"left bottom\"/><button name=\"showMacros\" title=\"Show Macros\" "
    "attach=\"left bottom\"/><button name=\"ok\" title=\"OK\" attach=\"right bottom\"/>"
    "</row></col></template>";

bool GCommandEditController::addBuiltInTemplate() {
  UIWizard* wizard = UIWizard::instance();
  UIDescription* description = wizard ? wizard->getDescription() : nullptr;
  if (!description) return false;
  // An application that brings its own template of this name keeps it. For the same reason a
  // second call adds nothing and still answers true.
  if (description->findTemplate(kTemplateName)) return true;
  return wizard->addDescriptionText(kTemplate);
}

UValue* GCommandEditController::getValue(const char* name, int32) {
  return name ? values_.getValue(name) : nullptr;
}

// Makes the views that the template only names. Each name is served once: a second node of the
// same name gets null, because the controller can follow only one view of each kind. The stored
// pointers hold no reference and are valid until forgetViews().
UView* GCommandEditController::createView(FTagNode* node, UIDescription*) {
  if (!node || !node->isKindOf(FViewNode::kType) || !manager_) return nullptr;
  const FString& name = node->getName();
  const URect rect = static_cast<FViewNode*>(node)->getRect();
  if (name.compare("commandTree", 1) == 0 && !commandView_) {
    auto* tree = new (std::nothrow) GTree(nullptr, manager_, GTree::kSortedEntries);
    if (!tree) return nullptr;
    // The store column starts hidden, which also means that storeCheckedCommands() stores
    // everything until setStorageFilter() turns the column on.
    auto* informer = new (std::nothrow) GCommandInformer(
        tree, manager_,
        GTreeInformer::kNoNameEditing | GTreeInformer::kNoDragging | GCommandInformer::kHideStore);
    // The informer holds the tree now.
    tree->dropReference();
    if (!informer) return nullptr;
    auto* view = new (std::nothrow) GTreeView(
        rect, informer, GTreeViewerBase::kHideRoot | GTreeViewerBase::kColumnHeader, 19, 16);
    // Dropped before the view is tested, which serves both outcomes: a view that was made holds
    // the informer itself, and without one this lets the informer go, and the tree with it.
    informer->dropReference();
    if (!view) return nullptr;
    commandView_ = view;
    commandInformer_ = informer;
    // From here on a change in the viewer reaches update(), which refills the key list.
    // forgetViews() has to undo this while the viewer still exists.
    if (GTreeViewer* viewer = view->getViewer()) viewer->addDependent(this);
    return view;
  }
  if (name.compare("keyList", 1) == 0 && !keyList_) {
    keyList_ = new (std::nothrow) UStringList(rect, 0x30012, 0, translateText("Keys"));
    if (keyList_) keyList_->setSelectionTarget(this, kKeyListSelection);
    return keyList_;
  }
  if (name.compare("keyInput", 1) == 0 && !keyInput_) {
    keyInput_ = new (std::nothrow) UKeyCodeEdit(rect, 1);
    if (keyInput_) keyInput_->addDependent(this);
    return keyInput_;
  }
  if (name.compare("macroView", 1) == 0 && !macroView_) {
    auto* tree = new (std::nothrow) GTree(nullptr, manager_, 0);
    if (!tree) return nullptr;
    // The controller is passed as observer, so a macro renamed in this tree is reported to
    // update() with the macro as the changed object.
    auto* informer = new (std::nothrow) GMacroCommandInformer(tree, manager_, this);
    tree->dropReference();
    if (!informer) return nullptr;
    auto* view = new (std::nothrow) GTreeView(
        rect, informer, GTreeViewerBase::kHideRoot | GTreeViewerBase::kColumnHeader, 19, 16);
    informer->dropReference();
    if (!view) return nullptr;
    view->setTitle(translateText("Macros"));
    macroView_ = view;
    macroInformer_ = informer;
    return view;
  }
  if (name.compare("altKeySetList", 1) == 0 && !altKeySetList_) {
    altKeySetList_ =
        new (std::nothrow) UStringList(rect, 0x30012, 0, translateText("Alternative Key Sets"));
    return altKeySetList_;
  }
  return nullptr;
}

// Picks up two controls that the template describes in full and that createView() therefore does
// not make. The view is handed back unchanged.
UView* GCommandEditController::viewCreated(UView* view, FTagNode* node) {
  if (!view || !node) return view;
  if (node->getName().compare("showMacros", 1) == 0) showMacrosButton_ = view;
  if (node->getName().compare("macroControls", 1) == 0) macroControls_ = view;
  return view;
}

void GCommandEditController::templateBuilt(UView* root, FTagNode*) {
  root_ = root;
  macroControlsParent_ = macroControls_ ? macroControls_->getParent() : nullptr;
  if (macroControlsParent_) {
    // The place among the siblings is noted while the panel still has a parent. Once hidden it has
    // none, and placeMacroControls() needs this index to put it back in the same order.
    macroControlsIndex_ = macroControlsParent_->indexOfSubview(macroControls_);
    // A row or column around the panel keeps the places it has now: the panel's going and
    // coming moves the views after it, and its own layout would undo that.
    if (macroControlsParent_->isTypeOf("URowColumn"))
      ++static_cast<URowColumn*>(macroControlsParent_)->suspended;
    // The template describes the editor with the panel in place, so opening without it means
    // taking it out once here. No dialog surrounds the root yet, and resizeForMacroControls() then
    // shrinks the root alone.
    placeMacroControls(false);
  }
  if (showMacrosButton_) showMacrosButton_->setTitle(translateText("Show Macros"));
}

// Cuts the links between the views and this controller. It runs before the window closes and again
// from the destructor; the second run finds null pointers and does nothing. It must come while the
// views still exist, because it calls into them.
void GCommandEditController::forgetViews() {
  if (GTreeViewer* viewer = commandViewer()) viewer->removeDependent(this);
  if (keyInput_) keyInput_->removeDependent(this);
  if (macroInformer_) macroInformer_->setObserver(nullptr);
  // A hidden panel belongs to no view: its reference is this controller's.
  if (macroControls_ && !macroControls_->getParent()) macroControls_->dropReference();
  macroControls_ = nullptr;
  macroControlsParent_ = nullptr;
  showMacrosButton_ = nullptr;
  root_ = nullptr;
  macroView_ = nullptr;
  macroInformer_ = nullptr;
  altKeySetList_ = nullptr;
  commandView_ = nullptr;
  commandInformer_ = nullptr;
  keyList_ = nullptr;
  keyInput_ = nullptr;
}

// Answers 1 for the messages it has dealt with. "Before Open" is the exception: the editor fills
// its lists there and still answers 0.
int32 GCommandEditController::notify(FMessage& message) {
  if (message.isMessage("Before Open")) {
    fillAlternateSetList();
    if (GTreeViewer* viewer = macroViewer()) {
      // The trees are built to their full depth before anything is looked up, because searching
      // for an entry walks the entries that exist and would miss those not yet made.
      if (GTree* tree = viewer->getTree()) tree->buildAll();
      viewer->updateExtent(true, true);
    }
    if (GTreeViewer* viewer = commandViewer()) {
      if (GTree* tree = viewer->getTree()) tree->buildAll();
      viewer->updateExtent(true, true);
    }
    const GCommand& last = GCommandEditor::lastCommand();
    // Goes back to the command selected when the editor was last closed. selectCommand() fills the
    // key list itself, so the list is filled here only when that command is not found.
    if (!selectCommand(last.getCategory().text(), last.getName().text())) fillKeyList();
    return 0;
  }
  if (message.isMessage("Before Close")) {
    // Saved as a copy, and before forgetViews(), because the selection is read from the command
    // tree's viewer, which cannot be reached afterwards.
    if (GCommand* command = getSelectedCommand()) GCommandEditor::lastCommand() = *command;
    forgetViews();
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(2000))) {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
    if (action && action->getCategory().compare("File", 1) == 0 &&
        action->getName().compare("Key Commands", 1) == 0) {
      // The menu command that opened the editor closes it.
      (void)closeDialog();
      return 1;
    }
    return 0;
  }
  if (message.isMessage(static_cast<uint32>(UWindow::kResizedMessage))) {
    windowResized(message);
    return 1;
  }
  return 0;
}

// Sorts the senders by identity first, the two watched views, then by class, a renamed macro, and
// last by membership in values_. For a value the tag then picks the action.
void GCommandEditController::update(CmObject* changedObject, int32 message) {
  if (!changedObject) return;
  if (GTreeViewer* viewer = commandViewer(); viewer && changedObject == viewer) {
    fillKeyList();
    return;
  }
  if (keyInput_ && changedObject == keyInput_) {
    showAssignedCommand();
    return;
  }
  if (CmObjectCast("GMacroCommand", changedObject)) {
    // A macro got a new name in the macro tree.
    modified_ = true;
    // The renamed macro also has an entry in the command tree, which has to show the new name. The
    // set of entries is unchanged, so no rebuild is needed.
    if (commandInformer_) commandInformer_->refreshEntry(changedObject, true, false);
    redrawCommands();
    return;
  }
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  // Values that are not in this controller's set and messages other than a change are ignored, so
  // a foreign value with an equal tag cannot start an action.
  if (!value || values_.indexOfValue(value) < 0 || message != UValue::kChanged) return;
  const int32 tag = value->getTag();
  // Each change of the text searches straight away; the user does not have to press the search
  // button.
  if (tag == kSearchText) {
    (void)search();
    return;
  }
  const bool pressed = value->getValue() > 0;
  // This one is a switch, not a push button: both states mean something. It is handled before the
  // test for a press and keeps its value, where the buttons below are put back to 0.
  if (tag == kStorageFilter) {
    setStorageFilter(pressed);
    return;
  }
  if (!pressed) return;
  // A button value goes back to rest, so that the next press is a change again.
  value->setValueNotify(0, false);
  switch (tag) {
    // There is nothing to apply here, since each edit has already gone to the manager. OK closes
    // the dialog and has the manager write the keys out.
    case kOk:
      (void)closeDialog();
      if (manager_) (void)manager_->saveKeyCommands();
      break;
    case kResetAll: resetAll(); break;
    case kResetCurrent: resetSelectedCommand(); break;
    case kExpandAll: expandAll(true); break;
    case kCollapseAll: expandAll(false); break;
    case kRemoveKeyCommand: removeSelectedKey(); break;
    case kAssignKeyCommand: assignKey(); break;
    case kFindCommandFromKey: findCommandFromKey(); break;
    case kSearch: (void)search(); break;
    case kImportKeyFile:
      if (manager_ && GCommandEditor::importKeyFile(*manager_)) keysChanged(true);
      break;
    case kShowMacros: showMacroControls(!areMacroControlsShown()); break;
    case kNewMacro: newMacro(); break;
    case kDeleteMacro: deleteMacroEntry(); break;
    case kAddToMacro: addToMacro(); break;
    case kStoreAlternateSet: storeAlternateSet(); break;
    case kLoadAlternateSet: loadAlternateSet(); break;
    case kDeleteAlternateSet: deleteAlternateSet(); break;
    default: break;
  }
}

// ---- Commands and keys

using keyeditor::askYesNo;
using keyeditor::keyText;

GTreeViewer* GCommandEditController::commandViewer() const {
  return commandView_ ? commandView_->getViewer() : nullptr;
}

// The focus can also rest on a category. The cast then fails and the answer is null, so callers
// have to treat null as no command selected.
GCommand* GCommandEditController::getSelectedCommand() const {
  GTreeViewer* viewer = commandViewer();
  GTreeEntry* focus = viewer ? viewer->getFocusEntry() : nullptr;
  return focus ? static_cast<GCommand*>(CmObjectCast("GCommand", focus->getDataObject())) : nullptr;
}

// Compares category and name instead of the pointer, so an equal command held in another object
// also finds its entry. Answers null when the tree has no such entry.
GTreeEntry* GCommandEditController::findCommandEntry(const GCommand& command) const {
  GTreeViewer* viewer = commandViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  if (!tree) return nullptr;
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    auto* c = static_cast<GCommand*>(CmObjectCast("GCommand", e->getDataObject()));
    if (c && c->getCategory().compare(command.getCategory(), 1) == 0 &&
        c->getName().compare(command.getName(), 1) == 0)
      return e;
  }
  return nullptr;
}

bool GCommandEditController::focusEntry(GTreeEntry* entry) {
  GTreeViewer* viewer = commandViewer();
  if (!viewer || !entry) return false;
  // The focus expands the entry's ancestors and folds those of the old focus, so that its
  // row can be selected and shown.
  TreeRowRef row = focusRowOf(*viewer, entry, true);
  // Shown in the scroll view too when the extent has only now grown to hold the row.
  URect rect;
  if (viewer->findRow(row) && viewer->getRowRect(row, rect)) (void)viewer->scrollRectVisible(rect);
  viewer->invalidate();
  // Refilled here directly, so the key list fits the new focus whether or not the viewer reports
  // the change.
  fillKeyList();
  return true;
}

// Works in two steps: the manager resolves the names to a command, then the tree is searched for
// its entry. It answers false, and leaves the focus alone, when either step finds nothing or a
// name is null.
bool GCommandEditController::selectCommand(const char* category, const char* name) {
  GCommand* command =
      manager_ && category && name ? manager_->findCommand(category, name) : nullptr;
  return command && focusEntry(findCommandEntry(*command));
}

// Shows the keys that the manager has bound to the selected command, in the order the manager
// answers them. Without a selected command the list ends up empty. The first row is selected so
// that the remove button has a key to work on.
void GCommandEditController::fillKeyList() {
  if (!keyList_) return;
  keyList_->removeAll();
  GCommand* command = getSelectedCommand();
  if (command && manager_) {
    CmLinkedList keys;
    manager_->findKeyCommands(command->getCategory().text(), command->getName().text(), keys);
    for (int32 i = 0; i < keys.count(); ++i)
      (void)keyList_->addString(keyText(static_cast<GKeyCommand*>(keys.at(i))->getKey()).text());
  }
  if (keyList_->getCount() > 0) keyList_->selectRow(0);
  keyList_->invalidate();
}

void GCommandEditController::showAssignedCommand() {
  FString text;
  if (keyInput_ && manager_) {
    const UKeyCode& key = keyInput_->getKey();
    GKeyCommand* holder = manager_->findKeyCommandByKey(key);
    GCommand* command =
        holder ? manager_->findCommand(holder->getCategory().text(), holder->getName().text())
               : nullptr;
    // The text stays empty, and so clears the old one, when no key is entered, nobody holds it, or
    // its holder names a command the manager does not know. A command found here implies a holder,
    // so using it inside the block needs no test of its own.
    if (!keyText(key).isEmpty() && command) {
      text = translateText(holder->getCategory().text());
      text += " - ";
      text += command->getTitle();
    }
  }
  values_.setStringValue("assignedCommand", text.text());
}

void GCommandEditController::redrawCommands() {
  if (commandView_) commandView_->invalidate();
  if (GTreeViewer* viewer = commandViewer()) viewer->invalidate();
}

// Brings both trees in line after commands or macros came or went, and marks the editor as
// modified, so callers need not do that. The macro tree is refreshed from its root, the command
// tree only where macros appear.
void GCommandEditController::rebuildTrees() {
  modified_ = true;
  if (GTreeViewer* macros = macroViewer(); macros && macroInformer_) {
    if (GTree* tree = macros->getTree()) {
      macroInformer_->refreshEntry(tree->getRoot(), true, true);
      tree->buildAll();
    }
    macros->updateExtent(true, true);
    macros->invalidate();
  }
  GTreeViewer* viewer = commandViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  if (!tree || !commandInformer_) return;
  GCommandCategory* macros = manager_ ? manager_->findCategory("Macro") : nullptr;
  GTreeEntry* entry = macros ? tree->findEntry(macros) : nullptr;
  // Refreshing just the macro category spares the rest of the command tree. If there is no such
  // category, or no entry for it yet, the refresh starts at the root, which also brings in a
  // category that has just appeared.
  commandInformer_->refreshEntry(entry ? static_cast<CmObject*>(entry) : tree->getRoot(), true,
                                 true);
  // Every level again, so that the commands can be found and selected.
  tree->buildAll();
  viewer->updateExtent(true, true);
  redrawCommands();
}

// The common last step after keys changed. Pass true when commands or macros may have changed too,
// as after an import or a loaded set, and false when only bindings did. The trees come first
// because the key list is filled from the focused entry.
void GCommandEditController::keysChanged(bool rebuild) {
  if (rebuild) rebuildTrees();
  modified_ = true;
  redrawCommands();
  fillKeyList();
  if (keyInput_) showAssignedCommand();
}

void GCommandEditController::assignKey() {
  GCommand* command = getSelectedCommand();
  if (!keyList_ || !keyInput_ || !command || !manager_) return;
  const UKeyCode key = keyInput_->getKey();
  const FString text = keyText(key);
  if (text.isEmpty()) return;
  // The selected command already has this key, so there is nothing to do and no question to ask.
  for (int32 i = 0; i < keyList_->getCount(); ++i)
    if (keyList_->getString(i).compare(text, 1) == 0) return;
  // The old binding is taken away before the new one is added, so the key does not end up with two
  // commands. The question comes only if the holder's command still exists; a binding to an
  // unknown command is replaced without asking.
  if (GKeyCommand* holder = manager_->findKeyCommandByKey(key)) {
    if (GCommand* owner =
            manager_->findCommand(holder->getCategory().text(), holder->getName().text())) {
      char question[1024];
      // A translation of this text must keep three %s in this order: the key, the category and the
      // command's title. A longer text is cut at the end of the buffer.
      std::snprintf(question, sizeof question,
                    translateFormat("\"%s\" is already used as key command by \"%s->%s\".\nDo "
                                    "you want to reassign this existing key command?"),
                    text.text(), translateText(holder->getCategory().text()),
                    owner->getTitle().text());
      if (!askYesNo(question, "Assign")) return;
    }
    (void)manager_->removeKeyCommandByKey(key);
  }
  if (!manager_->addKeyCommand(command->getCategory().text(), command->getName().text(), key))
    return;
  modified_ = true;
  redrawCommands();
  fillKeyList();
  showAssignedCommand();
}

// Removes the binding in the manager first and the row after it, so a refusal by the manager
// leaves the list as it was.
void GCommandEditController::removeSelectedKey() {
  const int32 row = keyList_ ? keyList_->getFirstSelected() : -1;
  if (row < 0 || row >= keyList_->getCount() || !manager_) return;
  const FString text = keyList_->getString(row);
  char question[1024];
  std::snprintf(question, sizeof question,
                translateFormat("Do you want to remove this key command\n\"%s\" ?"), text.text());
  if (!askYesNo(question, "Remove")) return;
  // The list holds only text, so the key is parsed back from the row. This depends on fromString()
  // reading what keyText() wrote for the same key.
  UKeyCode key;
  key.fromString(text.text(), true);
  if (!manager_->removeKeyCommandByKey(key)) return;
  (void)keyList_->removeString(row);
  keyList_->invalidate();
  modified_ = true;
  redrawCommands();
  // If the key field holds the key just removed, the text beside it would still name the old
  // command. The field is emptied and told to report a change, which brings update() to
  // showAssignedCommand().
  if (keyInput_ && keyText(keyInput_->getKey()).compare(text, 1) == 0) {
    keyInput_->clear();
    keyInput_->changed(0);
  }
}

// Puts back the keys that the command itself carries, in place of those bound to it now. Suppose a
// command carries Ctrl+S, is now bound to Ctrl+T, and Ctrl+S went to another command: afterwards
// it has Ctrl+S again, Ctrl+T is free and the other command has lost Ctrl+S.
void GCommandEditController::resetSelectedCommand() {
  GCommand* command = getSelectedCommand();
  if (!command || !manager_) return;
  (void)manager_->removeKeyCommands(command->getCategory().text(), command->getName().text());
  for (int32 i = 0; i < command->countKeys(); ++i) {
    // Each key is taken from whichever command holds it before it is added, so that it has one
    // holder. The user is not asked about the commands that lose a key this way.
    const UKeyCode key = command->getKey(i);
    (void)manager_->removeKeyCommandByKey(key);
    (void)manager_->addKeyCommand(command->getCategory().text(), command->getName().text(), key);
  }
  keysChanged(false);
}

void GCommandEditController::resetAll() {
  if (!manager_ || !askYesNo(translateText("Do you want to reset all key commands?"), "Reset All"))
    return;
  (void)manager_->resetKeyCommands();
  keysChanged(true);
}

void GCommandEditController::findCommandFromKey() {
  if (!keyInput_ || !manager_) return;
  const UKeyCode& key = keyInput_->getKey();
  if (keyText(key).isEmpty()) return;
  if (GKeyCommand* holder = manager_->findKeyCommandByKey(key))
    (void)selectCommand(holder->getCategory().text(), holder->getName().text());
}

// Searches for the text anywhere in a title by putting a star at each end that lacks one: "save"
// and "save*" both become "*save*", and a single "*" stays as it is. An empty text finds nothing.
bool GCommandEditController::search() {
  FString text;
  if (!values_.getValueText("searchText", text) || text.isEmpty()) return false;
  FString pattern;
  if (text.text()[0] != '*') pattern = "*";
  pattern += text;
  if (text.text()[text.length() - 1] != '*') pattern += "*";
  GCommand* start = getSelectedCommand();
  if (searchFrom(pattern.text(), start)) return true;
  // Starts over from the top when nothing follows the selected command. This pass can come back to
  // the selected command itself, so a sole match is still found. Without a selection the first
  // pass has already covered the whole tree.
  return start && searchFrom(pattern.text(), nullptr);
}

// Looks through the commands in tree order, beginning after start, or with the first command when
// start is null, and focuses the first match. The start itself is left out so that a repeated
// search moves on.
bool GCommandEditController::searchFrom(const char* pattern, GCommand* start) {
  GTreeViewer* viewer = commandViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  if (!tree) return false;
  const CmRegularExpression expression(pattern, 0);
  bool passed = start == nullptr;
  FString previousCategory;
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", e->getDataObject()));
    if (!command) continue;
    if (!passed) {
      passed = command == start;
      // The search resumes in the middle of this category. Remembering it keeps the category's
      // name from matching again for the commands that follow.
      if (passed) previousCategory = command->getCategory();
      continue;
    }
    if (expression.matches(command->getTitle().text())) return focusEntry(e);
    // A category name is tried once, at the first command met in that category, and a match
    // focuses that command. For "*file*" from the top, the first command of a category titled File
    // is found by the category; the next search takes that category as seen and accepts its other
    // commands by title only.
    if (command->getCategory().compare(previousCategory, 1) != 0) {
      previousCategory = command->getCategory();
      if (expression.matches(translateText(command->getCategory().text()))) return focusEntry(e);
    }
  }
  return false;
}

// Turning the filter on clears the flag that hides the store column, so the sense of the flag is
// the reverse of the argument. The same flag later decides whether the checked commands or all of
// them are stored.
void GCommandEditController::setStorageFilter(bool on) {
  GTreeViewer* viewer = commandViewer();
  if (!viewer || !commandInformer_) return;
  commandInformer_->setFlag(GCommandInformer::kHideStore, !on);
  // The number of columns depends on the flag changed above, so the informer fills a new list. The
  // reference made here is dropped whether or not the view took the list.
  if (auto* columns = new (std::nothrow) UColumnList(0)) {
    if (commandInformer_->initColumns(nullptr, columns, false))
      commandView_->setColumnList(columns);
    columns->dropReference();
  }
  viewer->setOption(GTreeViewerBase::kColumnSeparators, on);
  viewer->setOption(GTreeViewerBase::kGridLines, on);
  redrawCommands();
}

void GCommandEditController::expandAll(bool expand) {
  GTreeViewer* viewer = commandViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  if (!tree) return;
  for (GTreeIterator it(tree, tree->getRoot(), 0); !it.isDone();)
    tree->setExpanded(it.next(), expand);
  viewer->updateExtent(true, true);
  redrawCommands();
}

// ---- The macro panel and the macro tree

GTreeViewer* GCommandEditController::macroViewer() const {
  return macroView_ ? macroView_->getViewer() : nullptr;
}

bool GCommandEditController::areMacroControlsShown() const {
  return macroControls_ && macroControls_->getParent();
}

// Moves only the lower edge and keeps the subviews where they are by holding the flag on while the
// frame changes. The earlier state of the flag is put back, since a view may have had it set
// already.
void GCommandEditController::growFixed(UView* view, int32 change) {
  URect frame = view->getFrame();
  frame.bottom += change;
  const bool fixed = (view->getFlags() & UView::kSubviewsFixed) != 0;
  view->setFlag20(true);
  (void)view->setFrame(frame, true);
  view->setFlag20(fixed);
}

// The height the editor gains or loses with the panel: its own height and one gap. A panel 120
// high in a column with a spacing of 8 gives 128. Outside a row or column the scheme's margin
// stands in for the gap.
int32 GCommandEditController::macroControlsExtent() const {
  if (!macroControls_) return 0;
  int32 spacing = UScheme::getCurrent()->getMetric(UScheme::kMargin);
  if (macroControlsParent_ && macroControlsParent_->isTypeOf("URowColumn"))
    spacing = static_cast<URowColumn*>(macroControlsParent_)->spacingV;
  return macroControls_->getHeight() + spacing;
}

void GCommandEditController::resizeForMacroControls(int32 change) {
  if (change == 0 || !root_) return;
  UModalDialog* dialog = getDialog();
  if (!dialog || root_->getParent() != dialog) {
    // While the template is built: the root alone, its views staying where they are.
    growFixed(root_, change);
    return;
  }
  // The dialog grows or shrinks by the panel's height; the root follows it (attached to
  // every edge), the views inside keep their places.
  // The minimum height follows: lowered before the dialog shrinks, raised after it grew.
  URect limits;
  dialog->getSizeLimits(limits);
  limits.top += change;
  // The size of the client area, as the dialog's width and height measure it.
  const UPoint size(dialog->getWidth(), dialog->getHeight() + change);
  const bool fixed = (root_->getFlags() & UView::kSubviewsFixed) != 0;
  // Setting the dialog's size can send a resize message to windowResized() while the panel is out
  // of its parent. The flag makes that method ignore it, as this change is the panel's own and
  // must not alter its stored frame.
  resizing_ = true;
  root_->setFlag20(true);
  if (change < 0) dialog->setSizeLimits(limits);
  (void)dialog->setSize(size);
  if (change > 0) dialog->setSizeLimits(limits);
  root_->setFlag20(fixed);
  resizing_ = false;
  // A dialog that grew past the bottom of the screen moves up, no higher than its top.
  URect desk;
  UDesktop::getMainScreenRect(desk);
  // With a screen from 0 to 1080, a dialog from 500 to 1130 reaches 50 too far and moves up to
  // 450. One from 30 to 1130 would have to go to -20 and stops at 0 instead.
  const URect frame = dialog->getFrame();
  if (change > 0 && frame.bottom > desk.bottom && frame.top > desk.top)
    dialog->moveTo(
        UPoint(frame.left, std::max(desk.top, frame.top - (frame.bottom - desk.bottom))));
  dialog->invalidate();
}

// Expects the panel and its former parent to be set and the state to really change; calling it
// twice with the same argument would move the views and resize the dialog twice. Callers check
// this beforehand.
void GCommandEditController::placeMacroControls(bool show) {
  const int32 extent = macroControlsExtent();
  const int32 change = show ? extent : -extent;
  // The views between the panel's parent and the root, and the dialog, grow before the
  // views move into the new room, and shrink after they left it (so that every moved view
  // is drawn inside the dialog).
  auto resize = [&] {
    // Covers the views from the panel's parent up to, but not including, the root, which
    // resizeForMacroControls() handles with the dialog. If the parent is the root itself, the loop
    // has nothing to do.
    for (UView* v = macroControlsParent_; v && v != root_; v = v->getParent()) growFixed(v, change);
    resizeForMacroControls(change);
  };
  if (show) {
    resize();
    // The parent takes back the reference the controller held while the panel was hidden.
    const int32 spacing = extent - macroControls_->getHeight();
    (void)macroControlsParent_->insertViewPushing(macroControls_, spacing, UView::kPushDown);
    // Inserting sets the position on screen; this sets the place in the order of subviews back to
    // the one noted in templateBuilt().
    if (macroControlsIndex_ >= 0)
      (void)macroControlsParent_->moveSubviewTo(macroControls_, macroControlsIndex_);
  } else {
    // The parent's reference passes to this controller while the panel is hidden.
    (void)macroControlsParent_->removeViewClosingGap(macroControls_, extent, UView::kPushDown);
    resize();
  }
}

// Asking for the present state changes nothing. The button's title is taken from the state
// actually reached, not from the argument, so it stays right when there is no panel to show.
void GCommandEditController::showMacroControls(bool show) {
  if (macroControls_ && macroControlsParent_ && show != areMacroControlsShown())
    placeMacroControls(show);
  if (showMacrosButton_)
    showMacrosButton_->setTitle(
        translateText(areMacroControlsShown() ? "Hide Macros" : "Show Macros"));
}

void GCommandEditController::windowResized(FMessage& message) {
  auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", message.getObject("Window")));
  auto* old = static_cast<URect*>(CmObjectCast("URect", message.getObject("OldSize")));
  // Only a hidden panel needs this, since a shown one is moved by its parent. It applies to
  // resizes of the window that directly holds the root, and not when the root is attached to no
  // edge and so does not follow the window.
  if (resizing_ || !window || !old || !macroControls_ || areMacroControlsShown() || !root_ ||
      root_->getParent() != window || (root_->getAttachment() & UView::kAttachAll) == 0)
    return;
  // The hidden panel moves and stretches as if it were still attached.
  const int32 dw = window->getWidth() - old->getWidth();
  const int32 dh = window->getHeight() - old->getHeight();
  const uint32 attach = macroControls_->getAttachment();
  URect frame = macroControls_->getFrame();
  const URect before = frame;
  // With the window 40 wider, a panel attached only on the right moves by 40, one attached on both
  // sides becomes 40 wider, and one attached only on the left stays. The same holds for height
  // below.
  if (attach & UView::kAttachRight) {
    frame.right += dw;
    if (!(attach & UView::kAttachLeft)) frame.left += dw;
  }
  if (attach & UView::kAttachBottom) {
    frame.bottom += dh;
    if (!(attach & UView::kAttachTop)) frame.top += dh;
  }
  if (frame != before) (void)macroControls_->setFrame(frame, false);
}

// One command can be a step in several macros, so the object alone does not name an entry. The
// parent object picks the macro; null accepts the first entry that shows the object. If nothing
// fits, the focus stays where it is and the answer is false.
bool GCommandEditController::focusMacroObject(CmObject* object, CmObject* parentObject) {
  GTreeViewer* viewer = macroViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  if (!tree || !object) return false;
  GTreeEntry* found = nullptr;
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone() && !found;) {
    GTreeEntry* e = it.next();
    if (e->getDataObject() != object) continue;
    GTreeEntry* parent = e->getParentEntry();
    if (!parentObject || (parent && parent->getDataObject() == parentObject)) found = e;
  }
  return focusMacroEntry(found);
}

// Unlike in the command tree, the ancestors of the old focus are not folded, so macros the user
// has opened stay open while steps are edited.
bool GCommandEditController::focusMacroEntry(GTreeEntry* entry) {
  GTreeViewer* viewer = macroViewer();
  if (!viewer || !entry) return false;
  (void)focusRowOf(*viewer, entry, false);
  viewer->invalidate();
  return true;
}

void GCommandEditController::newMacro() {
  if (!manager_) return;
  if (GCommandCategory* macros = manager_->findCategory(GMacroCommand::kCategory))
    for (const CmLinkedList::Node* n = macros->getCommands().getHead(); n; n = n->next) {
      auto* macro = static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", n->element));
      // At most one macro without commands at a time.
      if (macro && macro->countSteps() == 0) return;
    }
  GMacroCommand* macro = manager_->findOrAddMacro("New Command", nullptr);
  if (!macro) return;
  // The new macro has no entry until the trees are rebuilt, so both the lookup and the name
  // editing have to come after this.
  rebuildTrees();
  GTreeViewer* viewer = macroViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  GTreeEntry* entry = tree ? tree->findEntry(macro) : nullptr;
  if (!entry || !focusMacroObject(macro, manager_)) return;
  // The user types the macro's name.
  (void)viewer->editEntryName(entry);
}

void GCommandEditController::deleteMacroEntry() {
  GTreeViewer* viewer = macroViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  GTreeEntry* entry = viewer ? viewer->getFocusEntry() : nullptr;
  if (!tree || !entry || entry == tree->getRoot() || !manager_) return;
  GTreeEntry* parent = entry->getParentEntry();
  // Chooses what gets the focus after the deletion: the previous sibling, else the next one, else
  // the parent. It has to be chosen now, while the entry still has its siblings.
  GTreeEntry* neighbour = entry->previousSibling() ? entry->previousSibling()
                          : entry->nextSibling()   ? entry->nextSibling()
                                                   : parent;
  // Objects are remembered instead of entries, because the refresh can replace the entries. The
  // parent's object is kept too, to find the right one if the neighbour is a step in several
  // macros.
  CmObject* neighbourObject = neighbour ? neighbour->getDataObject() : nullptr;
  CmObject* neighbourParent = neighbour && neighbour->getParentEntry()
                                  ? neighbour->getParentEntry()->getDataObject()
                                  : nullptr;
  // The neighbour's objects may go with the rebuild: held until it is focused.
  if (neighbourObject) neighbourObject->addReference();
  if (neighbourParent) neighbourParent->addReference();
  auto* macro =
      parent ? static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", parent->getDataObject()))
             : nullptr;
  auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", entry->getDataObject()));
  if (macro && parent != tree->getRoot() && command) {
    // A command inside a macro: that step goes. Steps of the same command are told apart by
    // their position.
    const int32 index = childIndex(parent, entry);
    // In a macro with the steps Copy, Paste, Copy, deleting the third row gives index 2, and that
    // step goes. The command alone could not tell the first row from the third. It is used only
    // when the position does not fit the macro's steps.
    if (index >= 0 && index < macro->countSteps() && macro->getStep(index) == command
            ? macro->removeStepAt(index)
            : macro->removeStep(command)) {
      modified_ = true;
      if (macroInformer_) macroInformer_->refreshEntry(parent, true, true);
      viewer->updateExtent(true, true);
      viewer->invalidate();
    }
  } else if (auto* whole = static_cast<GMacroCommand*>(
                 CmObjectCast("GMacroCommand", entry->getDataObject()))) {
    // The name is copied first, because the macro it belongs to may be gone once the manager has
    // removed it.
    const FString name = whole->getName();
    if (manager_->removeCommand(GMacroCommand::kCategory, name.text())) rebuildTrees();
  }
  if (neighbourObject) (void)focusMacroObject(neighbourObject, neighbourParent);
  if (neighbourObject) neighbourObject->dropReference();
  if (neighbourParent) neighbourParent->dropReference();
}

// Adds the command selected in the command tree to the macro focused in the macro tree. With the
// focus on a macro the step goes to the end, with the focus on a step it goes right after that
// one.
void GCommandEditController::addToMacro() {
  GTreeViewer* viewer = macroViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  GTreeEntry* focus = viewer ? viewer->getFocusEntry() : nullptr;
  if (!tree || !focus || focus == tree->getRoot()) return;
  GTreeEntry* macroEntry = focus;
  // -1 stands for appending; a position from 0 up is the index at which the new step is inserted.
  int32 position = -1;
  auto* macro = static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", focus->getDataObject()));
  GTreeEntry* parent = focus->getParentEntry();
  if (!macro || parent != tree->getRoot()) {
    // A command inside a macro: the new step goes after it.
    macro =
        parent ? static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", parent->getDataObject()))
               : nullptr;
    if (!macro || parent == tree->getRoot()) return;
    macroEntry = parent;
    // With the focus on the second step, childIndex() gives 1 and the new step is inserted at 2,
    // as the third.
    position = childIndex(parent, focus) + 1;
  }
  GCommand* command = getSelectedCommand();
  // A macro cannot be added to itself, as running it would then start it again.
  if (!command || command == macro) return;
  if (!IsMacroStepAllowed(command->getCategory().text(), command->getName().text())) {
    UAlert::show(translateText("This command is not allowed to be used in a macro!"), nullptr,
                 nullptr, nullptr);
    return;
  }
  modified_ = true;
  if (position < 0)
    macro->addStep(command);
  else
    macro->insertStep(command, position);
  if (macroInformer_) macroInformer_->refreshEntry(macroEntry, true, true);
  // After appending, the focus stays on the macro, which is unfolded to show the new step, and the
  // next command is appended too. After inserting, the focus moves to the new step, so commands
  // added one after another keep the order in which they were added.
  if (position < 0) {
    if (!macroEntry->isExpanded()) (void)tree->setExpanded(macroEntry, true);
    viewer->updateExtent(true, true);
    viewer->invalidate();
  } else {
    (void)focusMacroEntry(macroEntry->childAt(position));
  }
}

// ---- The alternative-set list

void GCommandEditController::fillAlternateSetList() {
  if (!altKeySetList_) return;
  altKeySetList_->removeAll();
  CmLinkedList paths;
  // collectAlternateSets() puts newly made paths into the list. Owning them makes the list free
  // them when it goes out of scope.
  paths.setOwnership(CmContainer::kOwning);
  // The rows have to keep the order of this listing, because loading and deleting pass the row
  // number, which is looked up in a listing made at that moment.
  const int32 n = collectAlternateSets(paths);
  for (int32 i = 0; i < n; ++i) {
    FString name;
    static_cast<FNPath*>(paths.at(i))->getNameWithoutExtension(name);
    (void)altKeySetList_->addString(name.text());
  }
  altKeySetList_->invalidate();
}

void GCommandEditController::storeAlternateSet() {
  FString name;
  const char* prompt = translateText("Name");
  if (!UCommonDialog::askText(prompt, prompt, "", &name, false) || name.isEmpty()) return;
  FAttributes set;
  // Nothing is written when there is nothing to store, for example with the store column shown and
  // no command checked.
  if (!storeCheckedCommands(set)) return;
  if (!storeAlternateSet(name.text(), set)) {
    UAlert::show(translateText("The key command set could not be stored."), nullptr, nullptr,
                 nullptr);
    return;
  }
  fillAlternateSetList();
}

void GCommandEditController::loadAlternateSet() {
  const int32 row = altKeySetList_ ? altKeySetList_->getFirstSelected() : -1;
  if (row < 0 || !manager_) return;
  // A set can hold macros as well as keys, so the trees are rebuilt and not just redrawn.
  if (loadAlternateSetAt(*manager_, row)) keysChanged(true);
}

void GCommandEditController::deleteAlternateSet() {
  const int32 row = altKeySetList_ ? altKeySetList_->getFirstSelected() : -1;
  if (row < 0 || row >= altKeySetList_->getCount()) return;
  if (!askYesNo(translateText("Do you want to remove this key command set?"), "Remove")) return;
  if (deleteAlternateSetAt(row)) fillAlternateSetList();
}

// ---- The macro tree's informer

CM_DEFINE_CLASS(GMacroCommandInformer, GTreeInformer, nullptr, 0)

GMacroCommandInformer::GMacroCommandInformer(GTree* tree, GCommandManager* manager,
                                             CmObject* observer)
    : GTreeInformer(tree, 0), manager_(manager), observer_(observer) {}

const char* GMacroCommandInformer::getName(CmObject* object) {
  if (!object) return nullptr;
  if (object == manager_) return translateText("Macros");
  auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", object));
  if (!command) return nullptr;
  // Macros show their title; the commands they run their category and title.
  if (CmObjectCast("GMacroCommand", object)) return command->getTitle().text();
  GCommandCategory* category =
      manager_ ? manager_->findCategory(command->getCategory().text()) : nullptr;
  if (!category) return command->getTitle().text();
  // The text, such as "File - Save", is put together in a member, so the pointer answered is good
  // only until the next call that builds such a text. A caller that needs it longer has to copy
  // it.
  text_ = translateText(category->getTitle().text());
  text_ += " - ";
  text_ += command->getTitle();
  return text_.text();
}

bool GMacroCommandInformer::setName(GTreeEntry* entry, const char* text) {
  auto* macro =
      entry ? static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", entry->getDataObject()))
            : nullptr;
  if (!macro || !text || !*text) return false;
  // Through the manager, so that the keys bound to the macro's name follow it.
  const FString old = macro->getName();
  if (manager_) {
    // If the manager refuses the new name, nothing is changed and the observer hears nothing. The
    // observer is told only after the rename, so it reads the new name from the macro.
    if (!manager_->renameCommand(GMacroCommand::kCategory, old.text(), text)) return false;
  } else {
    macro->setName(text);
    macro->setTitle(text);
  }
  if (observer_) observer_->update(macro, 1);
  return true;
}

int32 GMacroCommandInformer::getFocusKey(GTreeEntry*) { return -1; }

bool GMacroCommandInformer::initColumns(CmObject*, UColumnList* list, bool refresh) {
  if (refresh || !list) return false;
  list->removeAll();
  (void)list->addColumn(150, translateText("Macros"), 150);
  return true;
}

// A macro can be opened only directly below the manager. Used as a step in another macro it stays
// a leaf, which keeps the tree from going deeper when macros run each other.
bool GMacroCommandInformer::mayHaveChildren(CmObject* object, GTreeEntry* parent) {
  if (!object) return false;
  if (object == manager_) return true;
  return CmObjectCast("GMacroCommand", object) && parent && parent->getDataObject() == manager_;
}

bool GMacroCommandInformer::getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) {
  // The same value that the command tree's informer uses for the stored order. Steps must stay in
  // that order, since addToMacro() and deleteMacroEntry() take a child's position as the index of
  // the step.
  outFlags = 0x2;
  if (object && object == manager_) {
    if (GCommandCategory* macros = manager_->findCategory(GMacroCommand::kCategory))
      addElements(macros->getCommands(), out);
    return true;
  }
  if (auto* macro = static_cast<GMacroCommand*>(CmObjectCast("GMacroCommand", object))) {
    addElements(macro->getSteps(), out);
    return true;
  }
  return false;
}

bool GMacroCommandInformer::canRename(CmObject* object) {
  return CmObjectCast("GMacroCommand", object) != nullptr;
}

// ---- The command tree's informer

CM_DEFINE_CLASS(GCommandInformer, GTreeInformer, nullptr, 0)

GCommandInformer::GCommandInformer(GTree* tree, GCommandManager* manager, uint32 flags)
    : GTreeInformer(tree, flags), manager_(manager) {}

const char* GCommandInformer::getName(CmObject* object) {
  if (auto* category = static_cast<GCommandCategory*>(CmObjectCast("GCommandCategory", object)))
    return translateText(category->getTitle().text());
  if (auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", object)))
    return command->getTitle().text();
  return nullptr;
}

bool GCommandInformer::mayHaveChildren(CmObject* object, GTreeEntry*) {
  return object && (object == manager_ || CmObjectCast("GCommandCategory", object));
}

bool GCommandInformer::acceptEntry(GTreeEntry*) { return true; }

bool GCommandInformer::getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) {
  // The stored order.
  outFlags = 0x2;
  if (object && object == manager_) {
    for (int32 i = 0; i < manager_->countCategories(); ++i)
      (void)out.add(manager_->getCategoryAt(i));
    return true;
  }
  if (auto* category = static_cast<GCommandCategory*>(CmObjectCast("GCommandCategory", object))) {
    addElements(category->getCommands(), out);
    return true;
  }
  return false;
}

// Fills an empty or used list from scratch; a refresh is declined and leaves the list as it is.
// The order of the columns matters, because drawCell() and onCellClick() tell them apart by
// number.
bool GCommandInformer::initColumns(CmObject*, UColumnList* list, bool refresh) {
  if (refresh || !list) return false;
  list->removeAll();
  list->setFlags(list->getFlags() & ~1);
  (void)list->addColumn(150, translateText("Commands"), 50);
  (void)list->addColumn(120, translateText("Keys"), 50);
  // The store column comes last, so showing or hiding it does not change the numbers of the
  // others.
  if (!hasFlag(kHideStore)) (void)list->addColumn(-1, translateText("Store"), 20);
  return true;
}

// Joins the keys bound in the manager at the moment, not the ones the command itself carries, for
// example "Ctrl+S; F2". A command without keys gives an empty text.
FString GCommandInformer::keysText(GCommandManager& manager, const GCommand& command) {
  CmLinkedList keys;
  manager.findKeyCommands(command.getCategory().text(), command.getName().text(), keys);
  FString text;
  for (int32 i = 0; i < keys.count(); ++i) {
    if (i > 0) text += "; ";
    FString one;
    static_cast<GKeyCommand*>(keys.at(i))->getKey().toString(one, true);
    text += one;
  }
  return text;
}

// Draws the keys and the store mark and answers true for the cells it has drawn. For others, such
// as the keys column of a category or an unchecked store cell, it draws nothing and answers false.
bool GCommandInformer::drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell, int32 column,
                                int32) {
  if (!entry) return false;
  if (column == kKeysColumn && manager_) {
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", entry->getDataObject()));
    if (!command) return false;
    URect r = cell;
    r.left += 3;
    port.setFont(getDefaultFont());
    port.drawStringInRect(keysText(*manager_, *command).text(), r, UDrawDevice::kAlignLeft, 0);
    return true;
  }
  if (column == kStoreColumn && entry->hasFlag(GTreeEntry::kMarked)) {
    // Only the size and the left edge count here, a box 30 wide and 8 high; centerV() then moves
    // it to the cell's middle height.
    URect cross(cell.left, 0, cell.left + 30, 8);
    cross.centerV(cell);
    UScheme::drawCross(port, cross, UColor::standard(10));
    return true;
  }
  return false;
}

bool GCommandInformer::onCellClick(GTreeEntry* entry, const URect&, int32 column,
                                   GTreeViewerBase* viewer, int32) {
  if (column != kStoreColumn || !entry) return false;
  // The new state comes from the clicked entry alone and is given to the whole branch, so a
  // category with some commands checked ends up with all of them alike.
  const bool on = !entry->hasFlag(GTreeEntry::kMarked);
  entry->setFlag(GTreeEntry::kMarked, on);
  GTree* tree = getTree();
  // With a modifier key held, the walk starts at the root and the whole tree takes the clicked
  // entry's new state. Otherwise it covers the entry and what lies below it, so a click on a
  // category checks its commands.
  GTreeEntry* start =
      IViewServices::get().getModifierFlags() != 0 && tree ? tree->getRoot() : entry;
  for (GTreeIterator it(tree, start, GTreeIterator::kAll); !it.isDone();)
    it.next()->setFlag(GTreeEntry::kMarked, on);
  if (viewer) viewer->invalidate();
  return true;
}

// Serves only the name "Preset". The controller is made at the first request and kept, so later
// requests answer the same object; the caller gets no reference of its own.
IController* GCommandEditController::getController(const char* name) {
  if (!name || std::strcmp(name, "Preset") != 0) return nullptr;
  if (presetController_) return presetController_;
  FPresetList* list = FPresetPool::global().findList(kPresetListName, kFolderPresetList);
  if (!list) return nullptr;
  auto* value = new (std::nothrow) UPresetListValue(manager_, list, this);
  // The value holds the list now.
  list->releaseList();
  presetController_ = value ? new (std::nothrow) UPresetController(value) : nullptr;
  // The preset controller takes over the value when it is made. If it is not, the value is dropped
  // here, and since the member stays null the next request tries again.
  if (!presetController_ && value) value->dropReference();
  return presetController_;
}

// Makes a preset from the same content that a stored key set has. The caller gets the reference;
// null means that there was nothing to store or no memory.
CmObject* GCommandEditController::createPresetObject(void* context) {
  (void)context;
  auto* set = new (std::nothrow) FAttributes;
  if (set && !storeCheckedCommands(*set)) {
    set->dropReference();
    return nullptr;
  }
  return set;
}

void GCommandEditController::applyPresetObject(void* context, CmObject* object) {
  (void)context;
  auto* set = static_cast<FAttributes*>(CmObjectCast("FAttributes", object));
  if (set && manager_ && manager_->loadAttributes(*set)) keysChanged(true);
}

// Fills the attributes with what the user wants to store. On false they may already hold some of
// the categories, so the caller has to discard them instead of writing them out.
bool GCommandEditController::storeCheckedCommands(FAttributes& attributes) const {
  if (!manager_) return false;
  GTreeViewer* viewer = commandViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  // Without the storage filter: everything the manager stores.
  if (!commandInformer_ || commandInformer_->hasFlag(GCommandInformer::kHideStore) || !tree)
    return manager_->storeAttributes(attributes);
  // The checked commands, a category list for each run of them of one category, in tree
  // order; the checked macros as the manager stores macros.
  CmLinkedList macros;
  FAttributes* category = nullptr;
  FString categoryName;
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", e->getDataObject()));
    if (!command || !e->hasFlag(GTreeEntry::kMarked)) continue;
    // A change of category closes the current list and opens the next. With Open and Save of File
    // and Copy of Edit checked, File gets a list with two commands and Edit one with a single
    // command.
    if (!category || categoryName.compare(command->getCategory(), 0) != 0) {
      categoryName = command->getCategory();
      if (category && !attributes.appendSubAttributes("Categories", category)) return false;
      category = new (std::nothrow) FAttributes;
      if (!category) return false;
      category->setFString("Name", command->getCategory());
    }
    auto* one = new (std::nothrow) FAttributes;
    if (!one) {
      // The open category has not been added to the attributes yet, so this function still owns it
      // and has to let it go.
      category->dropReference();
      return false;
    }
    (void)command->storeAttributes(*manager_, *one);
    (void)category->appendSubAttributes("Commands", one);
    if (CmObjectCast("GMacroCommand", command)) (void)macros.append(command);
  }
  // No category was opened, which means that nothing is checked. The answer is false so that
  // callers do not store an empty set.
  if (!category) return false;
  // The loop hands over a category only when the next one begins, so the last is still open here.
  if (!attributes.appendSubAttributes("Categories", category)) return false;
  // Checked macros are listed among the commands above and are stored again here in the manager's
  // form for macros. Without any checked macro this step is left out.
  return macros.count() == 0 || manager_->storeMacros(attributes, &macros);
}

// Gives the path of the user's set folder. Without create the disk is left untouched, so callers
// can test whether the folder exists.
FNPath GCommandEditController::setFolder(bool create) {
  // The location's folders are made with the path; the set folder itself is made here.
  FNPath folder(kSetFolder, FNPath::kUserDataFolder, FPath::kFolder, nullptr, create);
  FNFileSystem& fs = FNFileSystem::global();
  // A failure is not reported here; the caller gets the path in either case and notices when it
  // writes into the folder.
  if (create && !fs.isFolder(&folder)) static_cast<void>(fs.makeFolder(&folder));
  return folder;
}

// Adds the path of each XML file lying directly in the set folder and answers how many were added.
// The container must own its elements, since the paths are made here. A missing folder counts as
// no sets.
int32 GCommandEditController::collectAlternateSets(CmContainer& paths) {
  FNPath folder = setFolder(false);
  if (!FNFileSystem::global().exists(&folder)) return 0;
  FNFileIterator it(&folder);
  int32 n = 0;
  while (FNPath* entry = it.next()) {
    if (entry->isFolder() || !entry->getFileType().matches(gFileTypeXml)) continue;
    // The list gets its own copies, because it has to outlast the iterator that produced the
    // entries.
    if (auto* copy = new (std::nothrow) FNPath(*entry)) {
      if (paths.add(copy))
        ++n;
      else
        copy->dropReference();
    }
  }
  return n;
}

bool GCommandEditController::storeAlternateSet(const char* name, const FAttributes& set) {
  // The user types this name and it becomes a file name, so it is checked before any folder is
  // made or path is built.
  if (!FNFileSystem::isSafeFileName(name)) return false;
  FString fileName(name);
  // "Night" becomes "Night.xml", while "Night.XML" stays as typed and does not get a second
  // extension.
  if (!setNameHasExtension(name, gFileTypeXml.getExtension().text())) {
    fileName += ".";
    fileName += gFileTypeXml.getExtension();
  }
  FNPath folder = setFolder(true);
  FNPath path(fileName.text(), folder, FPath::kFile);
  // The whole document is built in memory first. If that fails, the disk has not been touched and
  // an earlier set of the same name is still as it was.
  FMemoryStream document;
  FXmlArchive archive(&document, true);
  if (!archive.writeAttributes(GCommandManager::kSettingsRoot, set)) return false;
  const FString native = path.getNativePath();
  return !native.isEmpty() && FSafeFile::write(native.text(), document.getData(),
                                               static_cast<size_t>(document.getSize()));
}

bool GCommandEditController::loadAlternateSetAt(GCommandManager& manager, int32 index) {
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  collectAlternateSets(paths);
  // The listing may be shorter than the caller expects; this counts on at() answering null for a
  // position outside the list, which then gives false.
  auto* path = static_cast<FNPath*>(paths.at(index));
  return path && loadAlternateSetFile(manager, *path);
}

bool GCommandEditController::deleteAlternateSetAt(int32 index) {
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  collectAlternateSets(paths);
  auto* path = static_cast<FNPath*>(paths.at(index));
  return path && FNFileSystem::global().deleteFile(path);
}

// The position is not checked when it is set; loadNextAlternateSet() goes back to 0 if it finds no
// set there.
int32 GCommandEditController::getTogglePosition() { return gTogglePosition; }
void GCommandEditController::setTogglePosition(int32 position) { gTogglePosition = position; }

// Loads the sets in turn, one for each call. With three sets the positions run 0, 1, 2, and (2 +
// 1) % 3 leads back to 0. It uses the global manager because no editor need be open. True means
// that a set was found, not that it was loaded; false means that there are none.
bool GCommandEditController::loadNextAlternateSet() {
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  const int32 count = collectAlternateSets(paths);
  auto* path = static_cast<FNPath*>(paths.at(gTogglePosition));
  // Sets may have been deleted since the last call. With the position at 2 and one set left,
  // nothing is found there, and the round starts again at 0.
  if (!path && gTogglePosition > 0) {
    gTogglePosition = 0;
    path = static_cast<FNPath*>(paths.at(0));
  }
  if (!path) return false;
  if (loadAlternateSetFile(GCommandManager::get(), *path)) {
    FString name;
    path->getNameWithoutExtension(name);
    char text[512];
    std::snprintf(text, sizeof text, translateFormat("'%s' Key Commands Loaded"), name.text());
    UPopupWindow::showText(text, kLoadedTextTime);
    // Moves on only after a set was loaded. A path was found, so count is at least 1 and the
    // division is defined.
    gTogglePosition = (gTogglePosition + 1) % count;
  }
  return true;
}

// Gives the user a copy of the sets that come with the program, once. As soon as the user's folder
// exists nothing is copied, so sets the user has changed or deleted do not come back at the next
// start.
bool GCommandEditController::copyAlternateSetsToUserFolder() {
  FNPath user = setFolder(false);
  FNPath shipped(kSetFolder, FNPath::kProgramFolder, FPath::kFolder, nullptr, false);
  FNFileSystem& fs = FNFileSystem::global();
  // This test has to come before setFolder(true), which makes the folder and would let it look as
  // if the copy had already been made.
  if (fs.exists(&user) || !fs.exists(&shipped)) return true;
  FNPath created = setFolder(true);
  fs.copyFolderContents(&shipped, &created, -1);
  return true;
}
