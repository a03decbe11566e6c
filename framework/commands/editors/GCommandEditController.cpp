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
#include "GTree.h"
#include "GTreeEntry.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "IViewServices.h"
#include "UColumnList.h"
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
#include <cstdio>
#include <cstring>

namespace {
int32 gTogglePosition = 0;

bool setNameHasExtension(const char* name, const char* extension) {
  const size_t n = std::strlen(name), e = std::strlen(extension);
  if (n < e + 1 || name[n - e - 1] != '.') return false;
  for (size_t i = 0; i < e; ++i)
    if ((name[n - e + i] | 0x20) != (extension[i] | 0x20)) return false;
  return true;
}

bool initAlternateSets() { return GCommandEditController::copyAlternateSetsToUserFolder(); }

// The application's description gets the framework's template at start-up.
bool initTemplate() {
  (void)GCommandEditController::addBuiltInTemplate();
  return true;
}
FInitializer gTemplateInitializer(&initTemplate, "GCommandEditController", nullptr);

// The command manager's toggle of the alternative key sets.
struct AlternateSetToggleInstaller {
  AlternateSetToggleInstaller() {
    GCommandManager::setAlternateSetToggle(&GCommandEditController::loadNextAlternateSet);
  }
} gAlternateSetToggleInstaller;
FInitializer gAlternateSetsInitializer(&initAlternateSets, "GCommandEditController", nullptr);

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

GCommandEditController::~GCommandEditController() {
  forgetViews();
  // The values stop telling this controller before it goes.
  for (int32 i = 0; i < values_.countValues(); ++i)
    values_.valueAt(i)->setCommand(nullptr, values_.valueAt(i)->getTag(), false);
  if (modified_ && manager_) {
    manager_->updateAllMenuKeys();
    manager_->updateMacroMenus();
  }
  if (presetController_) presetController_->dropReference();
}

// ---- The template and its views

const char* const GCommandEditController::kTemplate =
    "<template name=\"KeyCommands\" style=\"sizable\"><col>"
    "<row><label title=\"Search\"/><edit name=\"searchText\" style=\"border immediate\" "
    "size=\"0,0,200,0\" attach=\"left right\"/><button name=\"search\" title=\"Find Next\" "
    "attach=\"right\"/></row>"
    "<row attach=\"all\"><view name=\"commandTree\" size=\"0,0,330,300\" attach=\"all\"/>"
    "<col attach=\"top bottom right\"><view name=\"keyList\" size=\"0,0,170,140\" "
    "attach=\"top bottom right\"/><label title=\"Type new Key Command\" attach=\"bottom right\"/>"
    "<view name=\"keyInput\" size=\"0,0,170,20\" attach=\"bottom right\"/>"
    "<text name=\"assignedCommand\" size=\"0,0,170,20\" attach=\"bottom right\"/>"
    "<row attach=\"bottom right\" style=\"equalsize\"><button name=\"assignKeyCommand\" "
    "title=\"Assign\"/><button name=\"removeKeyCommand\" title=\"Remove\"/></row>"
    "<row attach=\"bottom right\" style=\"equalsize\"><button name=\"resetCurrent\" "
    "title=\"Reset\"/><button name=\"findCommandFromKey\" title=\"Find\"/></row></col></row>"
    "<row attach=\"bottom left right\"><button name=\"expandAll\" title=\"Expand All\" "
    "attach=\"left bottom\"/><button name=\"collapseAll\" title=\"Collapse All\" "
    "attach=\"left bottom\"/><button name=\"resetAll\" title=\"Reset All\" "
    "attach=\"left bottom\"/><button name=\"importKeyFile\" title=\"Import\" "
    "attach=\"left bottom\"/><button name=\"ok\" title=\"OK\" attach=\"right bottom\"/></row>"
    "</col></template>";

bool GCommandEditController::addBuiltInTemplate() {
  UIWizard* wizard = UIWizard::instance();
  UIDescription* description = wizard ? wizard->getDescription() : nullptr;
  if (!description) return false;
  if (description->findTemplate(kTemplateName)) return true;
  return wizard->addDescriptionText(kTemplate);
}

UValue* GCommandEditController::getValue(const char* name, int32) {
  return name ? values_.getValue(name) : nullptr;
}

UView* GCommandEditController::createView(FTagNode* node, UIDescription*) {
  if (!node || !node->isKindOf(FViewNode::kType) || !manager_) return nullptr;
  const FString& name = node->getName();
  const URect rect = static_cast<FViewNode*>(node)->getRect();
  if (name.compare("commandTree", 1) == 0 && !commandView_) {
    auto* tree = new (std::nothrow) GTree(nullptr, manager_, GTree::kSortedEntries);
    if (!tree) return nullptr;
    auto* informer = new (std::nothrow) GCommandInformer(
        tree, manager_,
        GTreeInformer::kNoNameEditing | GTreeInformer::kNoDragging | GCommandInformer::kHideStore);
    // The informer holds the tree now.
    tree->dropReference();
    if (!informer) return nullptr;
    auto* view = new (std::nothrow) GTreeView(
        rect, informer, GTreeViewerBase::kHideRoot | GTreeViewerBase::kColumnHeader, 19, 16);
    informer->dropReference();
    if (!view) return nullptr;
    commandView_ = view;
    commandInformer_ = informer;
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
  return nullptr;
}

void GCommandEditController::forgetViews() {
  if (GTreeViewer* viewer = commandViewer()) viewer->removeDependent(this);
  if (keyInput_) keyInput_->removeDependent(this);
  commandView_ = nullptr;
  commandInformer_ = nullptr;
  keyList_ = nullptr;
  keyInput_ = nullptr;
}

int32 GCommandEditController::notify(FMessage& message) {
  if (message.isMessage("Before Open")) {
    if (GTreeViewer* viewer = commandViewer()) {
      if (GTree* tree = viewer->getTree()) tree->buildAll();
      viewer->updateExtent(true, true);
    }
    const GCommand& last = GCommandEditor::lastCommand();
    if (!selectCommand(last.getCategory().text(), last.getName().text())) fillKeyList();
    return 0;
  }
  if (message.isMessage("Before Close")) {
    if (GCommand* command = getSelectedCommand()) GCommandEditor::lastCommand() = *command;
    forgetViews();
    return 1;
  }
  return 0;
}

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
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value || values_.indexOfValue(value) < 0 || message != UValue::kChanged) return;
  const int32 tag = value->getTag();
  if (tag == kSearchText) {
    (void)search();
    return;
  }
  const bool pressed = value->getValue() > 0;
  if (tag == kStorageFilter) {
    setStorageFilter(pressed);
    return;
  }
  if (!pressed) return;
  // A button value goes back to rest, so that the next press is a change again.
  value->setValueNotify(0, false);
  switch (tag) {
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
    default: break;
  }
}

// ---- Commands and keys

using keyeditor::askYesNo;
using keyeditor::keyText;

GTreeViewer* GCommandEditController::commandViewer() const {
  return commandView_ ? commandView_->getViewer() : nullptr;
}

GCommand* GCommandEditController::getSelectedCommand() const {
  GTreeViewer* viewer = commandViewer();
  GTreeEntry* focus = viewer ? viewer->getFocusEntry() : nullptr;
  return focus ? static_cast<GCommand*>(CmObjectCast("GCommand", focus->getDataObject())) : nullptr;
}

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
  // The focus expands the entry's ancestors (and folds those of the old focus), so that its
  // row can be selected and shown.
  viewer->setFocusEntry(entry, true, true);
  viewer->updateExtent(true, true);
  TreeRowRef row;
  row.entry = entry;
  (void)viewer->activateRow(row, true);
  // Shown in the scroll view too when the extent has only now grown to hold the row.
  URect rect;
  if (viewer->findRow(row) && viewer->getRowRect(row, rect)) (void)viewer->scrollRectVisible(rect);
  viewer->invalidate();
  fillKeyList();
  return true;
}

bool GCommandEditController::selectCommand(const char* category, const char* name) {
  GCommand* command =
      manager_ && category && name ? manager_->findCommand(category, name) : nullptr;
  return command && focusEntry(findCommandEntry(*command));
}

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

void GCommandEditController::rebuildTrees() {
  modified_ = true;
  GTreeViewer* viewer = commandViewer();
  GTree* tree = viewer ? viewer->getTree() : nullptr;
  if (!tree || !commandInformer_) return;
  GCommandCategory* macros = manager_ ? manager_->findCategory("Macro") : nullptr;
  GTreeEntry* entry = macros ? tree->findEntry(macros) : nullptr;
  commandInformer_->refreshEntry(entry ? static_cast<CmObject*>(entry) : tree->getRoot(), true,
                                 true);
  viewer->updateExtent(true, true);
  redrawCommands();
}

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
  for (int32 i = 0; i < keyList_->getCount(); ++i)
    if (keyList_->getString(i).compare(text, 1) == 0) return;
  if (GKeyCommand* holder = manager_->findKeyCommandByKey(key)) {
    if (GCommand* owner =
            manager_->findCommand(holder->getCategory().text(), holder->getName().text())) {
      char question[1024];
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

void GCommandEditController::removeSelectedKey() {
  const int32 row = keyList_ ? keyList_->getFirstSelected() : -1;
  if (row < 0 || row >= keyList_->getCount() || !manager_) return;
  const FString text = keyList_->getString(row);
  char question[1024];
  std::snprintf(question, sizeof question,
                translateFormat("Do you want to remove this key command\n\"%s\" ?"), text.text());
  if (!askYesNo(question, "Remove")) return;
  UKeyCode key;
  key.fromString(text.text(), true);
  if (!manager_->removeKeyCommandByKey(key)) return;
  (void)keyList_->removeString(row);
  keyList_->invalidate();
  modified_ = true;
  redrawCommands();
  if (keyInput_ && keyText(keyInput_->getKey()).compare(text, 1) == 0) {
    keyInput_->clear();
    keyInput_->changed(0);
  }
}

void GCommandEditController::resetSelectedCommand() {
  GCommand* command = getSelectedCommand();
  if (!command || !manager_) return;
  (void)manager_->removeKeyCommands(command->getCategory().text(), command->getName().text());
  for (int32 i = 0; i < command->countKeys(); ++i) {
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

bool GCommandEditController::search() {
  FString text;
  if (!values_.getValueText("searchText", text) || text.isEmpty()) return false;
  FString pattern;
  if (text.text()[0] != '*') pattern = "*";
  pattern += text;
  if (text.text()[text.length() - 1] != '*') pattern += "*";
  GCommand* start = getSelectedCommand();
  if (searchFrom(pattern.text(), start)) return true;
  return start && searchFrom(pattern.text(), nullptr);
}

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
      if (passed) previousCategory = command->getCategory();
      continue;
    }
    if (expression.matches(command->getTitle().text())) return focusEntry(e);
    if (command->getCategory().compare(previousCategory, 1) != 0) {
      previousCategory = command->getCategory();
      if (expression.matches(translateText(command->getCategory().text()))) return focusEntry(e);
    }
  }
  return false;
}

void GCommandEditController::setStorageFilter(bool on) {
  GTreeViewer* viewer = commandViewer();
  if (!viewer || !commandInformer_) return;
  commandInformer_->setFlag(GCommandInformer::kHideStore, !on);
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
    for (const CmLinkedList::Node* n = category->getCommands().getHead(); n; n = n->next)
      (void)out.add(n->element);
    return true;
  }
  return false;
}

bool GCommandInformer::initColumns(CmObject*, UColumnList* list, bool refresh) {
  if (refresh || !list) return false;
  list->removeAll();
  list->setFlags(list->getFlags() & ~1);
  (void)list->addColumn(150, translateText("Commands"), 50);
  (void)list->addColumn(120, translateText("Keys"), 50);
  if (!hasFlag(kHideStore)) (void)list->addColumn(-1, translateText("Store"), 20);
  return true;
}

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
  const bool on = !entry->hasFlag(GTreeEntry::kMarked);
  entry->setFlag(GTreeEntry::kMarked, on);
  GTree* tree = getTree();
  GTreeEntry* start =
      IViewServices::get().getModifierFlags() != 0 && tree ? tree->getRoot() : entry;
  for (GTreeIterator it(tree, start, GTreeIterator::kAll); !it.isDone();)
    it.next()->setFlag(GTreeEntry::kMarked, on);
  if (viewer) viewer->invalidate();
  return true;
}

IController* GCommandEditController::getController(const char* name) {
  if (!name || std::strcmp(name, "Preset") != 0) return nullptr;
  if (presetController_) return presetController_;
  FPresetList* list = FPresetPool::global().findList(kPresetListName, kFolderPresetList);
  if (!list) return nullptr;
  auto* value = new (std::nothrow) UPresetListValue(manager_, list, this);
  // The value holds the list now.
  list->releaseList();
  presetController_ = value ? new (std::nothrow) UPresetController(value) : nullptr;
  if (!presetController_ && value) value->dropReference();
  return presetController_;
}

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
  if (set && manager_) static_cast<void>(manager_->loadAttributes(*set));
}

bool GCommandEditController::storeCheckedCommands(FAttributes& attributes) const {
  return manager_ && manager_->storeAttributes(attributes);
}

FNPath GCommandEditController::setFolder(bool create) {
  // The location's folders are made with the path; the set folder itself is made here.
  FNPath folder(kSetFolder, FNPath::kUserDataFolder, FPath::kFolder, nullptr, create);
  FNFileSystem& fs = FNFileSystem::global();
  if (create && !fs.isFolder(&folder)) static_cast<void>(fs.makeFolder(&folder));
  return folder;
}

int32 GCommandEditController::collectAlternateSets(CmContainer& paths) {
  FNPath folder = setFolder(false);
  if (!FNFileSystem::global().exists(&folder)) return 0;
  FNFileIterator it(&folder);
  int32 n = 0;
  while (FNPath* entry = it.next()) {
    if (entry->isFolder() || !entry->getFileType().matches(gFileTypeXml)) continue;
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
  if (!FNFileSystem::isSafeFileName(name)) return false;
  FString fileName(name);
  if (!setNameHasExtension(name, gFileTypeXml.getExtension().text())) {
    fileName += ".";
    fileName += gFileTypeXml.getExtension();
  }
  FNPath folder = setFolder(true);
  FNPath path(fileName.text(), folder, FPath::kFile);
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

int32 GCommandEditController::getTogglePosition() { return gTogglePosition; }
void GCommandEditController::setTogglePosition(int32 position) { gTogglePosition = position; }

bool GCommandEditController::loadNextAlternateSet() {
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  const int32 count = collectAlternateSets(paths);
  auto* path = static_cast<FNPath*>(paths.at(gTogglePosition));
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
    gTogglePosition = (gTogglePosition + 1) % count;
  }
  return true;
}

bool GCommandEditController::copyAlternateSetsToUserFolder() {
  FNPath user = setFolder(false);
  FNPath shipped(kSetFolder, FNPath::kProgramFolder, FPath::kFolder, nullptr, false);
  FNFileSystem& fs = FNFileSystem::global();
  if (fs.exists(&user) || !fs.exists(&shipped)) return true;
  FNPath created = setFolder(true);
  fs.copyFolderContents(&shipped, &created, -1);
  return true;
}
