#include "StaticTablesTestSupport.h"

StaticTablePending sharedStaticTablePending() {
  StaticTablePending p;
  // Trees, lists, commands' editors, presets, the window manager, edit controllers and the
  // UI wizard come with their own work.
  p.classes = {
      "GTreeInformer", "GTree", "GTreeCommand", "UColumn", "UColumnList", "UIWizard",
      "UIEventCollection", "UIEventHandler", "UWindowManager", "UWindowLayout", "UWindowState",
      "FSkinManager", "FSkinPack", "GActionProcessorBase", "GExecutor", "URubberBand",
      "UCustomSettingsItem", "UCustomViewSettings", "UCustomSettingsGroup", "FPresetPointer",
      "FMultiPreset", "FPreset", "FPresetList", "FPresetPool", "GEditModifierPool",
      "GEditController", "GEditUnitController", "GSelection", "FPresetPointerList",
      "GTreeSelection", "GSelectionList", "UColumnView", "GFolderTitleView", "GExplorerView",
      "GWindowsBrowserView", "UBaseView", "UMatrixClient", "GView", "GViewLayer",
      "UCustomView", "UPresetView", "GCommandEditorView", "GMacroCommandView",
      "GActionStackView", "GEditModifierView", "GEditFrame", "GWindowsBrowserWindow",
      "UTextEditorWindow", "GWindowsBrowserDialog", "GOpenDocumentOptions", "UListKeyDialog",
      "GCommandEditor", "GActionStackDialog", "UWindowManagerPanel", "UTextEditorPanel",
      "GTreeViewBase", "UMatrixView", "GTreeView", "GFolderView", "UStringList",
      "UMatrixKeyView", "UStackView", "UStringListWithTranslation", "UListBox", "UKeyCodeEdit",
      "UPresetOptionMenu", "GToolButton", "GViewer", "GTreeViewerBase", "GTreeViewer",
      "GFolderViewer", "GTreeObjectInfo", "GTreeObjectsInformer", "GWindowsInformer",
      "GContainerTree", "GTreeMacroCommand", "GTreeInsertCommand", "GTreeRemoveCommand",
      "GTreeMoveCommand", "UPresetListValue", "UAnimationExecutor", "GActionProcessor",
      "GFilteredActionProcessor", "GCombinedActionProcessor", "GMacroExecutor",
      "GMacroCommand", "GTreeEntry", "UExtCustomSettingsItem", "UExtCustomViewSettings",
      "GEditModifierPreference", "FPresetListOwnFile", "FFilePresetList",};
  p.hostClasses = {"IGuiDescription", "IGuiDescription2", "IWindowManager", "IActionManager",
                   "UMatrixValue class", "IStringListPanel"};
  p.parents = {{"FClassRegistry", "CmObject"},
               {"UScrollBar", "UControl"},
               {"GMaxUndoValue", "UIntValue"},
               {"UDragPack", "CmObject"}};
  p.withoutFactory = {"GEditModifiers", "UClipboard", "UConverter", "UDesktop", "UOnlineHelp",
                      "UToolTipCollection", "UTransparentWindow", "UWindowPlane"};
  p.notMadeByName = {"FDefaultPool", "GApplication", "UApplication", "UController",
                     "GPreferenceEditor", "UHostPlugView"};
  p.absentSingletons = {"IDesktop"};
  p.initializers = {"UTranslator", "FNFileSystem", "GPreferenceValue", "UKeyCode",
                    "UWindowManager", "GWindowsBrowser", "UExpansionBox", "UColorCell",
                    "UListKeyDialog", "GCommandEditController", "UComboBox", "UWindow"};
  p.terminators = {"", "GEditModifierPreference"};
  return p;
}
