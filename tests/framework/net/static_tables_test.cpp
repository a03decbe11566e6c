// The framework's static tables, walked whole: every class record, interface id, host class
// and start-up hook the tree registers is checked against the table it belongs to, and every
// entry must resolve (a parent to a registered record, a factory to an object of its class,
// a host class to an object that answers its id).
#include "CmObject.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "FCrashReport.h"
#include "FFileType.h"
#include "FHookOrder.h"
#include "FHostClassEntry.h"
#include "FInitializer.h"
#include "FPreInitializer.h"
#include "FScriptEngine.h"
#include "FTerminator.h"
#include "FUID.h"
#include "GApplication.h"
#include "StaticTablesTestSupport.h"
#include "UTranslator.h"
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

// The interface ids the tree defines (the ids of the pending interfaces are in the host
// table below as texts).
extern const FUID IID_IAlert, IID_IApplyHandler, IID_IAttributeList, IID_IAttributeList2,
    IID_IAttributes, IID_IBStream, IID_IBitmap, IID_ICommandHandler, IID_IComparer,
    IID_IComponentFactory, IID_IConsole, IID_IControlClickHandler, IID_IDate, IID_IDefaultPool,
    IID_IDefaultPool2, IID_IDependent, IID_IDescribedViews, IID_IDesktop, IID_IDynamicLibrary,
    IID_IFileIterator, IID_IFileProvider, IID_IFocusNavigator, IID_IFileSystem,
    IID_IHostApplication, IID_IHostApplication2, IID_IHostApplicationObsolete, IID_IHostClasses,
    IID_IHostMenuBar, IID_IIndexedViews, IID_IMemoryAllocator, IID_IMenu, IID_IMenuItem,
    IID_INameTest, IID_INetAddressLookup, IID_IOptionMenu, IID_IParameter, IID_IParameterDependents,
    IID_IParameterFlags, IID_IPath, IID_IPath2, IID_IPersistentObject, IID_IPlatform,
    IID_IPlatform2, IID_IPlugController, IID_IPlugView, IID_IPlugView2, IID_IPreferredViewProvider,
    IID_IPresetState, IID_IProgress, IID_IServiceComponent, IID_IStringList, IID_IStringResult,
    IID_ITime, IID_ITranslator, IID_ITranslator2, IID_IUpdateHandler, IID_IUrl, IID_IValue,
    IID_IViewProvider, IID_IWindow, IID_IWindowShape, IID_IXmlParser, IID_IXmlParser2,
    IID_IXmlWriter;
// These ids name concrete classes where the ids above name interfaces. An object made by such an
// id is asked for a different one: the host table's UValue class row expects the IValue id, and
// the NStream class row expects the IBStream id. The extern matters because a const object at
// namespace scope is otherwise private to its own translation unit.
extern const FUID CID_NStream, CID_UFloatValue, CID_UIntValue, CID_UMenuValue, CID_UStringListValue,
    CID_UStringValue, CID_UTextEditorValue, CID_UValue;

namespace {
// Ids are compared as text throughout, so a failed check prints readable digits instead of raw
// bytes. The expected texts are 32 hexadecimal digits, which fit the 40-byte buffer with room for
// the terminator. The buffer starts zeroed, so whatever shorter text toString writes is terminated
// when it is turned into a string.
std::string text(const FUID& id) {
  char buffer[40] = {};
  id.toString(buffer);
  return buffer;
}

// The name is converted to a std::string for the lookup, so it must not be null. An empty name is
// allowed and is looked up like any other, which the nameless terminator in the table below
// depends on.
bool contains(const std::set<std::string>& names, const char* name) {
  return names.count(name) != 0;
}

// The start-up hooks, in the order of their tables.
const char* const kPreInitializers[] = {"FXmlParser", "UBitmap", "FResourceArchive",
                                        "FComponentRegistry", "UBitmapFileHandler"};
// The sequence matters as much as the names, because tableOrder reads this array front to back to
// build the expected run order. If the pending list gave UWindow after UKeyCode, the membership
// check would still pass but the order comparison would fail. Moving or adding a ranked name
// therefore has to agree with what FHookOrder ranks.
const char* const kInitializers[] = {"UTranslator",
                                     "FNFileSystem",
                                     "UWindow",
                                     "GPreferenceValue",
                                     "FUrlFileHandler",
                                     "FUrlHttpHandler",
                                     "FUrlHttpsHandler",
                                     "UFileSelector",
                                     "FPlugDependencies",
                                     "UKeyCode",
                                     "UWindowManager",
                                     "UOffscreen",
                                     "UDrawDevice",
                                     "NUrlMsgHandler",
                                     "GWindowsBrowser",
                                     "UControl",
                                     "UPlugView",
                                     "UExpansionBox",
                                     "UConverter",
                                     "NStream",
                                     "UColorCell",
                                     "UColorSelector",
                                     "GApplication",
                                     "UListKeyDialog",
                                     "GCommandEditController",
                                     "UChildWindow",
                                     "NSocket",
                                     "UComboBox",
                                     "UCustomSettingsDlgController",
                                     "UColorThemePanel",
                                     "UAlternateView"};
// The empty entry is a real row. It matches a terminator whose name is null or empty, because
// pendingNames and pendingOrder both turn a null name into an empty string. Removing it would
// leave that hook out of the membership check.
const char* const kTerminators[] = {"UBitmap",           "FPlugDependencies",
                                    "UOnlineHelp",       "UOffscreen",
                                    "UDrawDevice",       "UAlphaBlend",
                                    "UCursor",           "NMessenger",
                                    "UPlugView",         "UTextEditorView",
                                    "NStream",           "",
                                    "NDialUpConnection", "GEditModifierPreference",
                                    "UChildWindow",      "NSocket"};

// Works for any hook type with static countPending and pendingAt and a getName, which lets one
// helper serve the three hook lists. It reads the pending list without changing it, so it can be
// called repeatedly, but it finds names only until the hooks have been run.
template <typename Hook>
std::set<std::string> pendingNames() {
  // A set answers whether a name is present and nothing more: two hooks with the same name
  // collapse into one element here. A ranked duplicate shows up in pendingOrder instead, which
  // keeps repeats.
  std::set<std::string> names;
  for (int32 i = 0; i < Hook::countPending(); ++i) {
    const Hook* hook = Hook::pendingAt(i);
    // A null slot is skipped, while a hook without a name is recorded as an empty string.
    // Constructing a std::string from a null pointer would be undefined behaviour, hence the test
    // before the insert.
    if (hook) names.insert(hook->getName() ? hook->getName() : "");
  }
  return names;
}

// The pending hooks' names in the order they will run, keeping only the names the program's
// hook order ranks (hooks outside it run after them, in the order they were built).
using HookRank = int32 (*)(const char* name);

// Returns a vector so that both position and repetition survive. The result is compared for
// equality with tableOrder, which yields each table row at most once, so a ranked hook registered
// twice makes the two lists differ in length. The walk takes pendingAt's index order as the run
// order.
template <typename Hook>
std::vector<std::string> pendingOrder(HookRank rank) {
  std::vector<std::string> names;
  for (int32 i = 0; i < Hook::countPending(); ++i) {
    const Hook* hook = Hook::pendingAt(i);
    // Unlike pendingNames, a null slot is not skipped here. It becomes an empty name, and the rank
    // function then decides whether it stays in the list.
    const std::string name = hook && hook->getName() ? hook->getName() : "";
    // Hooks that the rank function does not know have no fixed place relative to the table, so
    // leaving them in would make the comparison depend on the order in which they were built.
    if (rank(name.c_str()) != FHookOrder::kUnlisted) names.push_back(name);
  }
  return names;
}

// Builds the expected counterpart of pendingOrder from a table. Both sides drop unranked names,
// and this side also drops names that are not registered, since expectHooks has already judged
// those. If UBitmap were unregistered and the other four pre-initializers were registered and
// ranked, the result would be FXmlParser, FResourceArchive, FComponentRegistry,
// UBitmapFileHandler. Taking the array by reference keeps its size N, so no separate length has to
// be passed.
template <size_t N>
std::vector<std::string> tableOrder(const char* const (&table)[N],
                                    const std::set<std::string>& registered, HookRank rank) {
  std::vector<std::string> names;
  // Walking the table instead of the set is what gives the order, because a std::set iterates
  // alphabetically.
  for (const char* name : table)
    if (contains(registered, name) && rank(name) != FHookOrder::kUnlisted) names.push_back(name);
  return names;
}

// Checks each table row in both directions. A row on the pending list must be absent and any other
// row must be present, so the pending list cannot go stale: once a hook is registered, its
// leftover entry fails the test. The walk covers table rows only, so a registered hook that the
// table does not name is not reported here.
template <size_t N>
void expectHooks(const char* const (&table)[N], const std::set<std::string>& registered,
                 const std::set<std::string>& pending, const char* kind) {
  for (const char* name : table) {
    // The trace lasts until the end of this iteration and adds the kind and the quoted name to a
    // failure. The quotes make the terminator with the empty name visible in the output.
    SCOPED_TRACE(std::string(kind) + " \"" + name + "\"");
    if (contains(pending, name)) {
      EXPECT_FALSE(contains(registered, name)) << "built now: take it off the pending list";
    } else {
      EXPECT_TRUE(contains(registered, name));
    }
  }
}
} // namespace

// Runs first, while no hook has run and the lists are whole.
TEST(StaticTables, EveryStartUpHookOfTheTablesIsRegistered) {
  // This is an assertion because everything below reads the pending lists, and running the hooks
  // uses them up. The test depends on GoogleTest running the tests of a suite in the order they
  // are defined. Placed after a test that starts the program's hooks, or run in shuffled order, it
  // could find the lists already gone.
  ASSERT_FALSE(FInitializer::isInitialized());
  // The pending record holds the accepted differences between the tables and what is registered.
  // The tests consult it instead of editing the tables, so the tables stay complete.
  const StaticTablePending& pending = staticTablePending();
  // Membership is checked before order on purpose. tableOrder silently leaves out unregistered
  // names, so the order comparison alone would pass with a hook absent; these three calls are what
  // report it by name.
  expectHooks(kPreInitializers, pendingNames<FPreInitializer>(), pending.preInitializers,
              "pre-initializer");
  expectHooks(kInitializers, pendingNames<FInitializer>(), pending.initializers, "initializer");
  expectHooks(kTerminators, pendingNames<FTerminator>(), pending.terminators, "terminator");
  // Each list runs in its table's order, whatever order the program's parts were built in.
  EXPECT_EQ(pendingOrder<FPreInitializer>(&FHookOrder::preInitializerRank),
            tableOrder(kPreInitializers, pendingNames<FPreInitializer>(),
                       &FHookOrder::preInitializerRank));
  // The two vectors are equal only if they hold the same names in the same positions, so an extra,
  // repeated or misplaced ranked initializer fails here. The rank function is passed to both sides
  // so that they filter by the same rule.
  EXPECT_EQ(pendingOrder<FInitializer>(&FHookOrder::initializerRank),
            tableOrder(kInitializers, pendingNames<FInitializer>(), &FHookOrder::initializerRank));
  EXPECT_EQ(pendingOrder<FTerminator>(&FHookOrder::terminatorRank),
            tableOrder(kTerminators, pendingNames<FTerminator>(), &FHookOrder::terminatorRank));
  // Every pre-initializer carries order 0, so the sorted list keeps registration order.
  for (int32 i = 0; i < FPreInitializer::countPending(); ++i)
    EXPECT_EQ(FPreInitializer::pendingAt(i)->getOrder(), 0)
        << FPreInitializer::pendingAt(i)->getName();

  // Once run, the pre-initializers have registered the XML, resource archive, module and bitmap types
  // with the file-type registry, each once, and their list is gone.
  ASSERT_TRUE(FPreInitializer::runAll());
  // From this point pendingNames and pendingOrder would return nothing for pre-initializers, so
  // any check that needs their list has to stand above the call to runAll.
  EXPECT_EQ(FPreInitializer::countPending(), 0);
  // The pre-initializers leave no other trace that is checked here, so their effect is read back
  // through the names of the file types they register.
  const char* const registeredTypes[] = {"XML File", "Marnovask Resource File", "Module",
                                         "Bitmap File"};
  // The matches are counted across the whole registry instead of stopping at the first one,
  // because a type registered twice is as much a failure as one not registered at all. With XML
  // File present at two indexes, found would be 2 and the expectation of 1 would fail.
  for (const char* name : registeredTypes) {
    int32 found = 0;
    for (int32 i = 0; i < FFileType::registeredCount(); ++i) {
      const FFileType* type = FFileType::registeredAt(i);
      // The null test comes first because the name is read through the pointer. strcmp compares
      // the characters; comparing the two pointers would fail even for equal names.
      if (type && std::strcmp(type->getName().text(), name) == 0) ++found;
    }
    // This expectation does not stop the loop, so one run reports every type with a wrong count,
    // each by its name.
    EXPECT_EQ(found, 1) << name;
  }
  // A second run finds no list and registers nothing again.
  const int32 registered = FFileType::registeredCount();
  // The return value is checked as well as the count: running with no list left has to be reported
  // as success, not as an error. The count was taken just before, so a repeated registration under
  // any name would show, not just one of the four names above.
  EXPECT_TRUE(FPreInitializer::runAll());
  EXPECT_EQ(FFileType::registeredCount(), registered);
}

namespace {
// One row of the expected class tree. Rows are looked up by name, so a parent need not come before
// its children: UCustomSettingsDlgController names UDialogController, whose own row comes later.
struct ClassRow {
  const char* name;
  // Null means that the class has no parent at all, which is the case for the root, CmObject.
  // Every other row gives the direct parent and not a more distant ancestor.
  const char* parent;
};
// The class tree: each class with its parent.
const ClassRow kClasses[] = {
    {"CmObject", nullptr},
    {"CmBuffer", "CmObject"},
    {"CmContainer", "CmObject"},
    {"UApplication", "CmObject"},
    {"URect", "CmObject"},
    {"UView", "CmObject"},
    {"USubView", "CmObject"},
    {"UController", "CmObject"},
    {"FMessage", "CmObject"},
    {"FMessenger", "CmObject"},
    {"FReceiver", "CmObject"},
    {"FPath", "CmObject"},
    {"FFileType", "CmObject"},
    {"UBrush", "CmObject"},
    {"GTreeInformer", "CmObject"},
    {"GTree", "CmObject"},
    {"GTreeCommand", "CmObject"},
    {"UColumn", "CmObject"},
    {"UColumnList", "CmObject"},
    {"UColor", "CmObject"},
    {"UPoint", "CmObject"},
    {"UValueLinker", "CmObject"},
    {"UScheme", "CmObject"},
    {"CmVariant", "CmObject"},
    {"CmString", "CmObject"},
    {"CmTokens", "CmObject"},
    {"FRegistryBackup", "CmObject"},
    {"FRegistryEntry", "CmObject"},
    {"UIWizard", "CmObject"},
    {"GPreferenceManager", "CmObject"},
    {"UValue", "CmObject"},
    {"FInitializer", "CmObject"},
    {"FTerminator", "CmObject"},
    {"UBitmap", "CmObject"},
    {"UBitmapCollection", "CmObject"},
    {"UrlMetaHandler", "CmObject"},
    {"FUrlHandler", "CmObject"},
    {"FFileSystem", "CmObject"},
    {"FFileIterator", "CmObject"},
    {"UFileSelector", "CmObject"},
    {"FStream", "CmObject"},
    {"CmTime", "CmObject"},
    {"CmDate", "CmObject"},
    {"FAttributeValue", "CmObject"},
    {"FAttributes", "CmObject"},
    {"FDependencies", "CmObject"},
    {"UContextMenu", "CmObject"},
    {"UIEventCollection", "CmObject"},
    {"UIEventHandler", "CmObject"},
    {"UOnlineHelp", "CmObject"},
    {"UWindowManager", "CmObject"},
    {"UWindowLayout", "CmObject"},
    {"UWindowState", "CmObject"},
    {"UColorSpace", "CmObject"},
    {"UTextEditCell", "CmObject"},
    {"UFont", "CmObject"},
    {"UDrawDevice", "CmObject"},
    {"UCursor", "CmObject"},
    {"FSkinManager", "CmObject"},
    {"FSkinPack", "CmObject"},
    {"UIDescription", "CmObject"},
    {"NMessenger", "CmObject"},
    {"UToolTipCollection", "CmObject"},
    {"UScroller", "CmObject"},
    {"UTransform2D", "CmObject"},
    {"UTransform", "CmObject"},
    {"UTimer", "CmObject"},
    {"CmBitSet", "CmObject"},
    {"GAction", "CmObject"},
    {"GActionProcessorBase", "CmObject"},
    {"GExecutor", "CmObject"},
    {"GCommandManager", "CmObject"},
    {"GCommand", "CmObject"},
    {"GKeyCommand", "CmObject"},
    {"GCommandCategory", "CmObject"},
    {"CmILink", "CmObject"},
    {"CmAssociation", "CmObject"},
    {"CmIDLink", "CmObject"},
    {"UPen", "CmObject"},
    {"USprite", "CmObject"},
    {"UKeySelector", "CmObject"},
    {"UPolygon", "CmObject"},
    {"URubberBand", "CmObject"},
    {"CmDelegatingUnknown", "CmObject"},
    {"CmUID", "CmObject"},
    {"CmRegularExpression", "CmObject"},
    {"UScrollDisplayDef", "CmObject"},
    {"FVfsHandler", "CmObject"},
    {"GHTMLBrowser", "CmObject"},
    {"URadioValueGroup", "CmObject"},
    {"UCustomSettingsItem", "CmObject"},
    {"UCustomViewSettings", "CmObject"},
    {"UCustomSettingsGroup", "CmObject"},
    {"UCustomSettingsDlgController", "UDialogController"},
    {"UColorThemePanel", "UPanel"},
    {"GModel", "CmObject"},
    {"FPresetPointer", "CmObject"},
    {"FMultiPreset", "CmObject"},
    {"FPreset", "CmObject"},
    {"FPresetList", "CmObject"},
    {"FPresetPool", "CmObject"},
    {"UAnimation", "CmObject"},
    {"UConverter", "CmObject"},
    {"UFileFilter", "CmObject"},
    {"UObjectFilter", "CmObject"},
    {"UDataPackage", "CmObject"},
    {"UAbstractPalette", "CmObject"},
    {"FAllocator", "CmObject"},
    {"FViewComponent", "CmObject"},
    {"UBitmapFont", "CmObject"},
    {"UColorSelector", "CmObject"},
    {"NServer", "CmObject"},
    {"FIndex", "CmObject"},
    {"FPointer", "CmObject"},
    {"GRecentDocumentPaths", "CmObject"},
    {"UDialogController", "CmObject"},
    {"GEditModifiers", "CmObject"},
    {"GEditModifierPool", "CmObject"},
    {"UScale", "CmObject"},
    {"FEncryptionKey", "CmObject"},
    {"UGraphicMetaInfo", "CmObject"},
    {"UGraphicFormat", "CmObject"},
    {"UGraphicFileHandler", "CmObject"},
    {"NSocket", "CmObject"},
    {"FModuleBase", "CmObject"},
    {"UColorSet", "CmObject"},
    {"GEditController", "CmObject"},
    {"GEditUnitController", "CmObject"},
    {"UTextEditorBuffer", "CmBuffer"},
    {"CmLinkedList", "CmContainer"},
    {"CmArray", "CmContainer"},
    {"CmDLinkedList", "CmContainer"},
    {"CmOrderedArray", "CmContainer"},
    {"CmILinkedList", "CmContainer"},
    {"CmBTree", "CmContainer"},
    {"CmIDLinkedList", "CmContainer"},
    {"GSelection", "CmContainer"},
    {"CmHashTable", "CmContainer"},
    {"CmQueue", "CmLinkedList"},
    {"CmStack", "CmLinkedList"},
    {"FPresetPointerList", "CmLinkedList"},
    {"CmDictionary", "CmDLinkedList"},
    {"FClassRegistry", "CmBTree"},
    {"CmBTreeDictionary", "CmBTree"},
    {"GTreeSelection", "GSelection"},
    {"GSelectionList", "GSelection"},
    {"CmHashDictionary", "CmHashTable"},
    {"GApplication", "UApplication"},
    {"UWindow", "UView"},
    {"UWindowPlane", "UView"},
    {"UColumnView", "UView"},
    {"GFolderTitleView", "UView"},
    {"GExplorerView", "UView"},
    {"UImage", "UView"},
    {"UTextView", "UView"},
    {"UFrame", "UView"},
    {"UCursorView", "UView"},
    {"UScrollClient", "UView"},
    {"UScrollView", "UView"},
    {"GWindowsBrowserView", "UView"},
    {"UControl", "UView"},
    {"UBaseView", "UView"},
    {"UMatrixClient", "UView"},
    {"GView", "UView"},
    {"GViewLayer", "UView"},
    {"USeparatorView", "UView"},
    {"URowColumn", "UView"},
    {"ULinkView", "UView"},
    {"UMultiPane", "UView"},
    {"UExpandView", "UView"},
    {"ULabel", "UView"},
    {"UPathSelectorView", "UView"},
    {"UCustomView", "UView"},
    {"UPresetView", "UView"},
    {"GCommandEditorView", "UView"},
    {"GMacroCommandView", "UView"},
    {"GActionStackView", "UView"},
    {"GEditModifierView", "UView"},
    {"GEditFrame", "UView"},
    {"UDocWindow", "UWindow"},
    {"UDesktop", "UWindow"},
    {"UModalDialog", "UWindow"},
    {"UAddedWindow", "UWindow"},
    {"UPopupWindow", "UWindow"},
    {"UPanel", "UWindow"},
    {"UFullScreenWindow", "UWindow"},
    {"UDialog", "UWindow"},
    {"UTransparentWindow", "UWindow"},
    {"GWindowsBrowserWindow", "UDocWindow"},
    {"UTextEditorWindow", "UDocWindow"},
    {"UAlert", "UModalDialog"},
    {"GPreferenceEditor", "UModalDialog"},
    {"UProgressDialog", "UModalDialog"},
    {"GWindowsBrowserDialog", "UModalDialog"},
    {"UCommonDialog", "UModalDialog"},
    {"UColorSelectorDialog", "UModalDialog"},
    {"GOpenDocumentOptions", "UModalDialog"},
    {"UListKeyDialog", "UModalDialog"},
    {"GCommandEditor", "UModalDialog"},
    {"GActionStackDialog", "UModalDialog"},
    {"UMultiStepProgressDialog", "UProgressDialog"},
    {"UPopupSlider", "UPopupWindow"},
    {"UWindowManagerPanel", "UPanel"},
    {"UTextEditorPanel", "UPanel"},
    {"UAnimatedImage", "UImage"},
    {"UScaledImage", "UImage"},
    {"URepeatedImage", "UImage"},
    {"UTiledMarginImage", "UImage"},
    {"GTreeViewBase", "UScrollView"},
    {"UMatrixView", "UScrollView"},
    {"GTreeView", "GTreeViewBase"},
    {"GFolderView", "GTreeViewBase"},
    {"UStringList", "UMatrixView"},
    {"UMatrixKeyView", "UMatrixView"},
    {"UStackView", "UMatrixView"},
    {"UStringListWithTranslation", "UStringList"},
    {"UTextDisplay", "UControl"},
    {"UProgressBar", "UControl"},
    {"UDialogControl", "UControl"},
    {"USlider", "UControl"},
    {"UScrollDisplay", "UControl"},
    {"UListBox", "UControl"},
    {"UBitmapDisplay", "UControl"},
    {"UBitmapScale", "UControl"},
    {"UUpDownBox", "UControl"},
    {"UTextEditorView", "UControl"},
    {"UKnob", "UControl"},
    {"UBitmapScrollBar", "UControl"},
    {"URadioGroup", "UControl"},
    {"URadioGroupControl", "UControl"},
    {"UCheckBoxBase", "UControl"},
    {"USwitchBase", "UControl"},
    {"UColorCell", "UControl"},
    {"UColorCellArray", "UControl"},
    {"UTextEdit", "UTextDisplay"},
    {"UValueBox", "UTextDisplay"},
    {"USegmentedValueBox", "UTextDisplay"},
    {"URationalValueBox", "UTextDisplay"},
    {"UBitmapTextDisplay", "UTextDisplay"},
    {"UOptionToggle", "UTextDisplay"},
    {"UOptionMenu", "UTextDisplay"},
    {"UKeyCodeEdit", "UTextDisplay"},
    {"UPasswordDisplay", "UTextEdit"},
    {"UPresetOptionMenu", "UOptionMenu"},
    {"UTextButton", "UDialogControl"},
    {"UScrollBar", "UDialogControl"},
    {"UHelpButton", "UTextButton"},
    {"UBitmapSlider", "USlider"},
    {"URibbonSlider", "USlider"},
    {"UBitmapKnob", "UKnob"},
    {"UAnimatedKnob", "UKnob"},
    {"UCustomCheckBox", "UCheckBoxBase"},
    {"UCustomRadioButton", "UCheckBoxBase"},
    {"UCheckBox", "UCustomCheckBox"},
    {"URadioButton", "UCustomRadioButton"},
    {"USwitch", "USwitchBase"},
    {"UIconSwitch", "USwitch"},
    {"UBlinkSwitch", "USwitch"},
    {"UTextSwitch", "USwitch"},
    {"UStateTextSwitch", "USwitch"},
    {"UCustomSwitch", "USwitch"},
    {"GToolButton", "UIconSwitch"},
    {"UHelpSwitch", "UTextSwitch"},
    {"GViewer", "GView"},
    {"GTreeViewerBase", "GViewer"},
    {"GTreeViewer", "GTreeViewerBase"},
    {"GFolderViewer", "GTreeViewerBase"},
    {"URackView", "URowColumn"},
    {"NMessage", "FMessage"},
    {"FNPath", "FPath"},
    {"FUrl", "FPath"},
    {"GTreeObjectInfo", "GTreeInformer"},
    {"GTreeObjectsInformer", "GTreeInformer"},
    {"GWindowsInformer", "GTreeInformer"},
    {"GContainerTree", "GTree"},
    {"GTreeMacroCommand", "GTreeCommand"},
    {"GTreeInsertCommand", "GTreeCommand"},
    {"GTreeRemoveCommand", "GTreeCommand"},
    {"GTreeMoveCommand", "GTreeCommand"},
    {"UGrayScheme", "UScheme"},
    {"UIntValue", "UValue"},
    {"UFloatValue", "UValue"},
    {"UStringValue", "UValue"},
    {"URationalValue", "UValue"},
    {"GCommandValue", "UValue"},
    {"UValueProxy", "UValue"},
    {"UPluginValue", "UValue"},
    {"UPresetListValue", "UValue"},
    {"GMaxUndoValue", "UValue"},
    {"UIntDefValue", "UIntValue"},
    {"USecondsValue", "UIntValue"},
    {"UFormatedValue", "UIntValue"},
    {"UDateValue", "UIntValue"},
    {"UColorValue", "UIntValue"},
    {"UScrollValue", "UIntValue"},
    {"UProgressIntValue", "UIntValue"},
    {"UZoomValue", "UIntValue"},
    {"UMenuValue", "UIntValue"},
    {"UStringListValue", "UIntDefValue"},
    {"UFloatDefValue", "UFloatValue"},
    {"UAliasValue", "UValueProxy"},
    {"UBitmapResource", "UBitmap"},
    {"UBitmapFile", "UBitmap"},
    {"USkinBitmap", "UBitmap"},
    {"UDelegatedBitmap", "UBitmap"},
    {"UDIBitmap", "UBitmap"},
    {"UFilmStrip", "UBitmap"},
    {"UAnimatedBitmap", "UDelegatedBitmap"},
    {"USkinBitmapCollection", "UBitmapCollection"},
    {"FUrlFileHandler", "FUrlHandler"},
    {"FUrlHttpHandler", "FUrlHandler"},
    {"NUrlMsgHandler", "FUrlHandler"},
    {"FUrlHttpsHandler", "FUrlHttpHandler"},
    {"FNFileSystem", "FFileSystem"},
    {"FVFileSystem", "FFileSystem"},
    {"FFileArchive", "FFileSystem"},
    {"FResourceArchive", "FFileArchive"},
    {"FNFileIterator", "FFileIterator"},
    {"FVFileIterator", "FFileIterator"},
    {"FFileArchiveIterator", "FFileIterator"},
    {"FMemoryStream", "FStream"},
    {"FBufferStream", "FStream"},
    {"FFileStream", "FStream"},
    {"NStream", "FStream"},
    {"FStreamCounter", "FStream"},
    {"FBufferedStream", "FStream"},
    {"FBlockStreamReader", "FStream"},
    {"FStreamProxy", "FStream"},
    {"FUrlStream", "NStream"},
    {"NUDPStream", "NStream"},
    {"NBroadcastStream", "NStream"},
    {"FStringIDAttribute", "FAttributeValue"},
    {"FIntIDAttribute", "FAttributeValue"},
    {"UAnimationExecutor", "UIEventHandler"},
    {"UFontDesc", "UFont"},
    {"UDrawPort", "UDrawDevice"},
    {"UPhysicalDrawDevice", "UDrawDevice"},
    {"UOffscreen", "UPhysicalDrawDevice"},
    {"UScreen", "UPhysicalDrawDevice"},
    {"GActionProcessor", "GActionProcessorBase"},
    {"GFilteredActionProcessor", "GActionProcessorBase"},
    {"GCombinedActionProcessor", "GActionProcessorBase"},
    {"GMacroExecutor", "GExecutor"},
    {"GMacroCommand", "GCommand"},
    {"UControlClass", "CmILink"},
    {"FFileArchiveNode", "CmILink"},
    {"FResourceEntry", "FFileArchiveNode"},
    {"GTreeEntry", "CmIDLink"},
    {"UBitmapScrollDisplayDef", "UScrollDisplayDef"},
    {"UExtCustomSettingsItem", "UCustomSettingsItem"},
    {"UExtCustomViewSettings", "UCustomViewSettings"},
    {"GPreference", "GModel"},
    {"GPreferenceValue", "GPreference"},
    {"GPathPreference", "GPreference"},
    {"GEditModifierPreference", "GPreference"},
    {"GPrefBoolValue", "GPreferenceValue"},
    {"FPresetListOwnFile", "FPresetList"},
    {"FFilePresetList", "FPresetList"},
    {"UFilmStripAnimation", "UAnimation"},
    {"URotateAnimation", "UAnimation"},
    {"UBlendAnimation", "UAnimation"},
    {"UTextFilter", "UFileFilter"},
    {"UDragPack", "UDataPackage"},
    {"UClipboard", "UDataPackage"},
    {"UPalette", "UAbstractPalette"},
    {"URgbPalette", "UAbstractPalette"},
    {"UDibPalette", "UAbstractPalette"},
    {"FSharedAllocator", "FAllocator"},
    {"FLockedAllocator", "FAllocator"},
    {"UBitmapFileHandler", "UGraphicFileHandler"},
    {"FModule", "FModuleBase"},
};
// Classes whose record must have no factory. The property is not inherited: UWindow is listed
// here, yet its child UDocWindow is not and so must have a factory. A class added to the tree
// without a factory needs an entry here or in the pending record's withoutFactory.
const char* const kAbstract[] = {"CmContainer",      "UWindow",          "GTreeCommand",
                                 "GTreeViewerBase",  "FUrlHandler",      "FFileSystem",
                                 "FStream",          "UDrawDevice",      "UPhysicalDrawDevice",
                                 "GExecutor",        "UDialogControl",   "GSelection",
                                 "UAbstractPalette", "FFileArchiveNode", "UGraphicFileHandler"};
// Expected versions for the few classes listed here. The version of any other class is not
// compared with anything, so a new version number is checked only after a row is added.
const struct {
  const char* name;
  int32 version;
} kVersions[] = {{"GTreeEntry", 3}, {"UBrush", 2},      {"GTree", 2},
                 {"UColumn", 1},    {"UColumnList", 1}, {"FUrl", 1}};

// Compares text and not pointers, because the name comes from a different table and equal string
// literals need not share an address.
bool isAbstract(const char* name) {
  for (const char* a : kAbstract)
    if (std::strcmp(a, name) == 0) return true;
  return false;
}
} // namespace

// Goes from the table to the registry, so it finds classes that are absent or misplaced. The next
// test goes the other way and visits whatever is registered, including records that this table
// does not list.
TEST(StaticTables, EveryClassOfTheTreeIsRegisteredUnderItsParent) {
  const StaticTablePending& pending = staticTablePending();
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  // The loop mixes assertions and expectations. A missing record or parent ends the whole test,
  // since the lines after it would dereference a null pointer, while a wrong name or factory is
  // noted and the walk goes on.
  for (const ClassRow& row : kClasses) {
    SCOPED_TRACE(row.name);
    FClass* record = registry->find(row.name);
    // A pending class must not be in the registry yet. There is no record to inspect, so the row
    // ends here, and the message tells whoever registers the class to remove its entry.
    if (contains(pending.classes, row.name)) {
      EXPECT_EQ(record, nullptr) << "built now: take it off the pending list";
      continue;
    }
    ASSERT_NE(record, nullptr);
    // A class may stand under a different parent than the table says, as long as the pending
    // record names that parent. The entry replaces the table's value and does not add a second
    // choice, so once the class has moved to the table's parent the leftover entry fails the test.
    const auto deviation = pending.parents.find(row.name);
    const char* parent =
        deviation != pending.parents.end() ? deviation->second.c_str() : row.parent;
    // A deviation supplies text that is never null, so it can name another parent but cannot
    // declare that a class has none. This branch is therefore reached only by a row whose own
    // parent is null and which has no deviation.
    if (!parent) {
      EXPECT_EQ(record->getParent(), nullptr);
    } else {
      ASSERT_NE(record->getParent(), nullptr);
      EXPECT_STREQ(record->getParent()->getName(), parent);
    }
    // A class lacks a factory either for good, through kAbstract, or for now, through the pending
    // record. Both mean the same to the check below.
    const bool abstract = isAbstract(row.name) || contains(pending.withoutFactory, row.name);
    // Comparing two booleans checks both directions at once. FStream is in kAbstract, so its
    // factory must be null. FMemoryStream is not, so unless it is listed in withoutFactory its
    // factory must exist. A factory on an abstract class fails just as a missing one does.
    EXPECT_EQ(record->getFactory() == nullptr, abstract);
  }
  // Versions get a separate pass because they apply to a handful of classes and need no parent or
  // factory data.
  for (const auto& v : kVersions) {
    FClass* record = registry->find(v.name);
    if (record) {
      EXPECT_EQ(record->getVersion(), v.version) << v.name;
    } else {
      // An absent record is accepted only when the class is known to be pending. Without this
      // branch a version row whose class name is misspelled would be skipped unnoticed.
      EXPECT_TRUE(contains(pending.classes, v.name)) << v.name;
    }
  }
}

// Walks the registry by index and checks each record against the registry itself, with no use of
// the class table. A class that was registered but never added to the table is still tested for
// its parent, its factory and the objects it makes.
TEST(StaticTables, EveryRegisteredRecordResolves) {
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  // An empty registry would make the loop below pass without checking anything.
  ASSERT_GT(registry->count(), 0);
  for (int32 i = 0; i < registry->count(); ++i) {
    // The record belongs to the registry and is only read here, so it is not released, unlike the
    // object created from it further down.
    FClass* record = registry->at(i);
    ASSERT_NE(record, nullptr);
    SCOPED_TRACE(record->getName());
    // The parent is the registered record of its name, so type tests walk the real chain.
    // (The console interface's record is a base that no table lists.)
    if (record->getParent() && std::strcmp(record->getParent()->getName(), "FConsole") != 0) {
      // Compares pointers, not names. A record whose parent pointer led to a second record of the
      // same name would look right by name, but it would not be the one that a lookup finds.
      EXPECT_EQ(registry->find(record->getParent()->getName()), record->getParent());
    }
    // Names that are not their class's own (the second names) make that class's objects.
    const bool ownName = std::strcmp(record->getName(), "Attributes") != 0 &&
                         std::strcmp(record->getName(), "PPreset") != 0 &&
                         std::strcmp(record->getName(), "PPresetList") != 0;
    if (ownName) {
      // Looking the record up by its own name must lead back to the same record. If two records
      // shared one name, the lookup could return only one of them and the other would fail here.
      EXPECT_EQ(registry->find(record->getName()), record);
    }
    if (!record->getFactory()) {
      // Asking for an object of a class without a factory has to give null, not a crash or an
      // object of a parent class. Nothing can be created, so the checks on objects are skipped.
      EXPECT_EQ(registry->createObject(record->getName()), nullptr);
      continue;
    }
    // These classes have a factory but are not created in this test. The exemption stands after
    // the parent, lookup and factory checks, so it excuses them from nothing but the creation.
    if (contains(staticTablePending().notMadeByName, record->getName())) continue;
    // The caller owns the reference to the new object, and the release at the end of the iteration
    // gives it back. A continue added between the two would leak the object.
    CmObject* object = registry->createObject(record->getName());
    EXPECT_NE(object, nullptr);
    // The null object was already reported by the line above. Moving on to the next record instead
    // of asserting lets one run show all the classes whose creation fails.
    if (!object) continue;
    // An object made through a second name reports its class's real name, so comparing it with the
    // record's name would fail by design. Those names have their own test below.
    if (ownName) {
      EXPECT_STREQ(object->getClassName(), record->getName());
      EXPECT_EQ(object->getClass(), record);
    }
    // The walk starts at the parent and ends when a record has none. With the parents given in the
    // table, a GToolButton is tested against UIconSwitch, USwitch, USwitchBase, UControl, UView
    // and CmObject, six names in all. An override of isTypeOf that forgot to ask its base class
    // would fail on the more distant ones.
    for (FClass* up = record->getParent(); up; up = up->getParent())
      EXPECT_TRUE(object->isTypeOf(up->getName())) << up->getName();
    object->release();
  }
}

// The classes each platform's layer adds beside the shared table.
TEST(StaticTables, ThePlatformLayersClassesStandUnderTheirParents) {
  // These classes differ from platform to platform, so their rows come from the pending record and
  // not from kClasses. A platform with no rows passes with nothing to check.
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  for (const auto& row : staticTablePending().platformClasses) {
    SCOPED_TRACE(row.first);
    FClass* record = registry->find(row.first.c_str());
    // The two assertions guard the dereferences that follow. The first class that is absent or has
    // no parent ends the test, and the trace names it.
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getParent(), nullptr);
    EXPECT_EQ(record->getParent()->getName(), row.second);
  }
}

// Covers the three names that the registry walk above exempts from its own-name checks. Each must
// create an object of the class in the second column, which then reports that class's name and not
// the one it was asked for by.
TEST(StaticTables, TheSecondNameMakesItsClassesObjects) {
  FClassRegistry* registry = FClassRegistry::instance();
  struct Case {
    const char* name;
    const char* made;
  } const cases[] = {
      {"Attributes", "FAttributes"}, {"PPreset", "FPreset"}, {"PPresetList", "FPresetList"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // When the real class is still pending there is nothing for the second name to create, so the
    // case is passed over without a failure.
    if (contains(staticTablePending().classes, c.made)) continue;
    CmObject* object = registry->createObject(c.name);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->getClassName(), c.made);
    object->release();
  }
}

// Pins each id to its literal digits. Ids are exchanged with other binaries as raw values, so a
// changed digit would still compile and link but the interface would no longer be recognised by
// the other side. Two rows, IPersistentObject and IPresetState, have the same digits, so a check
// that all ids differ would fail here.
TEST(StaticTables, InterfaceIdsHaveTheirWords) {
  struct Case {
    const char* name;
    // A reference and not a copy, so the row reads the defined constant itself. The constants have
    // static storage duration and outlive this local table.
    const FUID& id;
    const char* words;
  } const cases[] = {
      {"FUnknown", IID_FUnknown, "0000000000000000C000000000000046"},
      {"IAlert", IID_IAlert, "C0FD6F819CA111D5BECC00A0C9A636BC"},
      {"IAttributeList", IID_IAttributeList, "EDBE024B94EB41919A0CE1E39E98018F"},
      {"IAttributeList2", IID_IAttributeList2, "7EB175D76C6D43B4AD946475746484DC"},
      {"IAttributes", IID_IAttributes, "FA1E32F9CA6D46F5A982F956B1191B58"},
      {"IBitmap", IID_IBitmap, "09DBE9EC892B4721908E53D0941493DF"},
      {"IBStream", IID_IBStream, "C3BF6EA2309947529B6BF9901EE33E9B"},
      {"IComparer", IID_IComparer, "0407EB0437134E289A8234AB4877B109"},
      {"IComponentFactory", IID_IComponentFactory, "7EA3DDA10790497797A48588C1B71185"},
      {"IConsole", IID_IConsole, "D2AA03D238EA4B559227188471F765D7"},
      {"IDate", IID_IDate, "C7C3FC5810D14FD0923DBFF36627C573"},
      {"IDefaultPool", IID_IDefaultPool, "14960B00A15411D5BECC00A0C9A636BC"},
      {"IDefaultPool2", IID_IDefaultPool2, "6A534E7EFB5C424C8FA860356CAA9C13"},
      {"IDependent", IID_IDependent, "F52B7AAEDE72416D8AF18ACE9DD7BD5E"},
      {"IDesktop", IID_IDesktop, "207C074C532441C38979A6F76DA5024D"},
      {"IDynamicLibrary", IID_IDynamicLibrary, "77A13DE65D2A46539C0E58C1E1102A6A"},
      {"IFileIterator", IID_IFileIterator, "0E02C7B9ED1D4612AEFCDB68382D04ED"},
      {"IFileSystem", IID_IFileSystem, "E75C4FCC3E32494D85F22763851CEED4"},
      {"IHostApplication", IID_IHostApplication, "CC0B7716362B4EE589EE5F415458463F"},
      {"IHostApplication2", IID_IHostApplication2, "43B13CC11B754432A09CD9527C1DD0AC"},
      {"IHostClasses", IID_IHostClasses, "EEC8968380DB43369177273E138A763B"},
      {"IHostApplicationObsolete", IID_IHostApplicationObsolete,
       "14129EE3811948A883C6B4BA6FBAE976"},
      {"IHostMenuBar", IID_IHostMenuBar, "231C02C481A047259C48705D5EDC66B3"},
      {"IMemoryAllocator", IID_IMemoryAllocator, "306627A694D04879828E0215647EA9A3"},
      {"IMenu", IID_IMenu, "12EF090461EE43BC81EFD6283544BCB1"},
      {"IMenuItem", IID_IMenuItem, "A0D22837EA2D40E287DBDD7985F89A2A"},
      {"INetAddressLookup", IID_INetAddressLookup, "BF9D436FF792463589ED1234829B3E9F"},
      {"IOptionMenu", IID_IOptionMenu, "26288B259C3943DA9C4CA12DB682160E"},
      {"IPath", IID_IPath, "A1C994FE749E4BFDAE8F5A055AFE8B5E"},
      {"IPath2", IID_IPath2, "6A5B58086DF24D239BE7B86E0540D4BC"},
      {"IPlatform", IID_IPlatform, "759BEAA751174612AC736F59458878A3"},
      {"IPlatform2", IID_IPlatform2, "1BC828870EE84A338981D81E7B58EC93"},
      {"IPlugController", IID_IPlugController, "0466B781A08611D5BECC00A0C9A636BC"},
      {"IPlugView", IID_IPlugView, "AA3E50FFB78840EEADCD48E8094CEDB7"},
      {"IPlugView2", IID_IPlugView2, "69BB5DECACA84AE3AC5572639397C636"},
      {"IPersistentObject", IID_IPersistentObject, "BA1A46373C9F46D0A65DBA0EB85DA829"},
      {"IPresetState", IID_IPresetState, "BA1A46373C9F46D0A65DBA0EB85DA829"},
      {"IProgress", IID_IProgress, "EC01E581CC4E4A06AFD4AD62BDBDBE15"},
      {"IStringList", IID_IStringList, "DF8E58390F8549C990CF0650359F5176"},
      {"IStringResult", IID_IStringResult, "550798BC872049DB84920A153B50B7A8"},
      {"ITime", IID_ITime, "AB108A084C06492AB99ED67943466024"},
      {"ITranslator2", IID_ITranslator2, "BAA3B8AD4C64430A96965596F49206ED"},
      {"ITranslator", IID_ITranslator, "739A30DB226448128FE9297A89EEF4FC"},
      {"IUpdateHandler", IID_IUpdateHandler, "F5246D5686544D60B026AFB57B697B37"},
      {"IUrl", IID_IUrl, "E81976E8EFDC46B48201FD4BF66433AD"},
      {"IValue", IID_IValue, "7996D80C0C444221BD9EA6D879F33A3E"},
      {"IParameter", IID_IParameter, "0466B780A08611D5BECC00A0C9A636BC"},
      {"IWindow", IID_IWindow, "3E11547F8AA4404FBBCAF854D6E2D081"},
      {"IWindowShape", IID_IWindowShape, "526C5A2B7B754B249095C6547CA89757"},
      {"IXmlParser", IID_IXmlParser, "1E918FA196E911D5BECC00A0C9A636BC"},
      {"IXmlParser2", IID_IXmlParser2, "2537E8B9F40C48858FFD8E5D5FE6C312"},
      {"IXmlWriter", IID_IXmlWriter, "B17ED555CA824F33AF3AE93C6B7260B7"},
      {"IServiceComponent", IID_IServiceComponent, "22888DDB156E45AE8358B34808190625"},
      {"ICommandHandler", IID_ICommandHandler, "9FC17BEB3A514077A25A7726D3D3D711"},
      {"IControlClickHandler", IID_IControlClickHandler, "4D675C548A934D4CA071DF0584A61872"},
      {"IParameterDependents", IID_IParameterDependents, "6A1937C85B9B4C5FBAA6082CEEAB330F"},
      {"IParameterFlags", IID_IParameterFlags, "AF872C1862314AFFB586506090323835"},
      {"INameTest", IID_INameTest, "4C9BD1A468FB4D778DEDCCF94F01415D"},
      {"IFocusNavigator", IID_IFocusNavigator, "A9D4A81305094B3699B1F571E4E8769A"},
      {"IApplyHandler", IID_IApplyHandler, "4E1CA221835F4145AA605EE81C07BE14"},
      {"IPreferredViewProvider", IID_IPreferredViewProvider, "53D29FE8ED00400B9E6D4DD80444B116"},
      {"IIndexedViews", IID_IIndexedViews, "BB0E69FE9D7242C8B875F92ABE66FAAA"},
      {"IDescribedViews", IID_IDescribedViews, "0466B783A08611D5BECC00A0C9A636BC"},
      {"IFileProvider", IID_IFileProvider, "4B99140E67E44D4CA93F8F4FCEE79F70"},
      {"IViewProvider", IID_IViewProvider, "5DB44BA4F1F741D5BD3121B958BA994B"},
      {"IScriptObject", IID_IScriptObject, "2E7C3C7C5DFA4340BD91244A51679FE7"},
      {"the script engine", IID_IScriptEngine, "FA57B74874B14BD89E19D58E8F047380"},
      {"UValue class", CID_UValue, "6F1A92484D0548A688FCF26AAF46D307"},
      {"UIntValue class", CID_UIntValue, "5ABBE926A52F4F46935936575562669A"},
      {"UFloatValue class", CID_UFloatValue, "2004266062E44B3C9384A3AA1968EF4B"},
      {"UStringValue class", CID_UStringValue, "FDD71653030545AD95DBBBB846E2BD74"},
      {"UStringListValue class", CID_UStringListValue, "220D8C5AF2FE42E9B8B0EBC09CC2DE74"},
      {"UTextEditorValue class", CID_UTextEditorValue, "9CB036D5D1F34E26908E80AD78962E01"},
      {"NStream class", CID_NStream, "C43DB5586A6A11D68E300003930B0DAE"},
      {"UMenuValue class", CID_UMenuValue, "EAE9229E58A740ACA051C4D71B496D5A"},
  };
  // An expectation and not an assertion, so one run lists every id whose digits differ, each with
  // its name.
  for (const Case& c : cases) EXPECT_EQ(text(c.id), c.words) << c.name;
  EXPECT_EQ(text(IID_FUnknown), "0000000000000000C000000000000046");
}

namespace {
// One expected entry of the host class registry. The name is used for failure messages and as the
// key into the pending record, while the lookup itself goes by the id.
struct HostRow {
  const char* name;
  // Kept as text so that ids without a constant in this test, such as IGuiDescription's, can be
  // listed in the same way as the rest. idOf parses it when an id value is needed.
  const char* id;
  // True means that repeated requests return the same object, false that each request makes a new
  // one. The test checks this by comparing two pointers and also uses it to decide whether to
  // release them.
  bool singleton;
  // The interface the object handed out answers.
  const char* answers;
};
// The static host classes, in the order of their table; the dependency singleton's entry
// is added by its initializer and comes after them.
const HostRow kHostClasses[] = {
    {"ITranslator", "739A30DB226448128FE9297A89EEF4FC", true, "739A30DB226448128FE9297A89EEF4FC"},
    {"ITranslator2", "BAA3B8AD4C64430A96965596F49206ED", true, "739A30DB226448128FE9297A89EEF4FC"},
    {"IAlert", "C0FD6F819CA111D5BECC00A0C9A636BC", true, "C0FD6F819CA111D5BECC00A0C9A636BC"},
    {"IDynamicLibrary", "77A13DE65D2A46539C0E58C1E1102A6A", false,
     "77A13DE65D2A46539C0E58C1E1102A6A"},
    {"IFileIterator", "0E02C7B9ED1D4612AEFCDB68382D04ED", false,
     "0E02C7B9ED1D4612AEFCDB68382D04ED"},
    {"IFileSystem", "E75C4FCC3E32494D85F22763851CEED4", true, "E75C4FCC3E32494D85F22763851CEED4"},
    {"IPlatform", "759BEAA751174612AC736F59458878A3", true, "759BEAA751174612AC736F59458878A3"},
    {"IPlatform2", "1BC828870EE84A338981D81E7B58EC93", true, "1BC828870EE84A338981D81E7B58EC93"},
    {"IDefaultPool", "14960B00A15411D5BECC00A0C9A636BC", true, "14960B00A15411D5BECC00A0C9A636BC"},
    {"IDefaultPool2", "6A534E7EFB5C424C8FA860356CAA9C13", true, "6A534E7EFB5C424C8FA860356CAA9C13"},
    {"IMenuItem", "A0D22837EA2D40E287DBDD7985F89A2A", false, "A0D22837EA2D40E287DBDD7985F89A2A"},
    {"IMenu", "12EF090461EE43BC81EFD6283544BCB1", false, "12EF090461EE43BC81EFD6283544BCB1"},
    {"IPath", "A1C994FE749E4BFDAE8F5A055AFE8B5E", false, "A1C994FE749E4BFDAE8F5A055AFE8B5E"},
    {"IPath2", "6A5B58086DF24D239BE7B86E0540D4BC", false, "6A5B58086DF24D239BE7B86E0540D4BC"},
    {"IDesktop", "207C074C532441C38979A6F76DA5024D", true, "207C074C532441C38979A6F76DA5024D"},
    {"IXmlParser", "1E918FA196E911D5BECC00A0C9A636BC", false, "1E918FA196E911D5BECC00A0C9A636BC"},
    {"IXmlParser2", "2537E8B9F40C48858FFD8E5D5FE6C312", false, "2537E8B9F40C48858FFD8E5D5FE6C312"},
    {"IXmlWriter", "B17ED555CA824F33AF3AE93C6B7260B7", false, "B17ED555CA824F33AF3AE93C6B7260B7"},
    {"IGuiDescription", "315541883023454AA3CCDDFAEB024D1B", false,
     "315541883023454AA3CCDDFAEB024D1B"},
    {"IGuiDescription2", "E31B24EB95854378A66D182783280BB5", false,
     "E31B24EB95854378A66D182783280BB5"},
    {"UValue class", "6F1A92484D0548A688FCF26AAF46D307", false, "7996D80C0C444221BD9EA6D879F33A3E"},
    {"UFloatValue class", "2004266062E44B3C9384A3AA1968EF4B", false,
     "7996D80C0C444221BD9EA6D879F33A3E"},
    {"UStringValue class", "FDD71653030545AD95DBBBB846E2BD74", false,
     "7996D80C0C444221BD9EA6D879F33A3E"},
    {"UStringListValue class", "220D8C5AF2FE42E9B8B0EBC09CC2DE74", false,
     "7996D80C0C444221BD9EA6D879F33A3E"},
    {"UIntValue class", "5ABBE926A52F4F46935936575562669A", false,
     "7996D80C0C444221BD9EA6D879F33A3E"},
    {"IBitmap", "09DBE9EC892B4721908E53D0941493DF", false, "09DBE9EC892B4721908E53D0941493DF"},
    {"IUrl", "E81976E8EFDC46B48201FD4BF66433AD", false, "E81976E8EFDC46B48201FD4BF66433AD"},
    {"ITime", "AB108A084C06492AB99ED67943466024", false, "AB108A084C06492AB99ED67943466024"},
    {"IDate", "C7C3FC5810D14FD0923DBFF36627C573", false, "C7C3FC5810D14FD0923DBFF36627C573"},
    {"IAttributeList", "EDBE024B94EB41919A0CE1E39E98018F", false,
     "EDBE024B94EB41919A0CE1E39E98018F"},
    {"IAttributeList2", "7EB175D76C6D43B4AD946475746484DC", false,
     "7EB175D76C6D43B4AD946475746484DC"},
    {"IAttributes", "FA1E32F9CA6D46F5A982F956B1191B58", false, "FA1E32F9CA6D46F5A982F956B1191B58"},
    {"IWindowManager", "23F569F36EBE44D69C0364CE6908C3E8", false,
     "23F569F36EBE44D69C0364CE6908C3E8"},
    {"IProgress", "EC01E581CC4E4A06AFD4AD62BDBDBE15", false, "EC01E581CC4E4A06AFD4AD62BDBDBE15"},
    {"IActionManager", "762F3F6111D1411592F97AC6F239460F", true,
     "762F3F6111D1411592F97AC6F239460F"},
    {"UMatrixValue class", "41D044E83C8641ED8C35949EA64E65FF", false,
     "7996D80C0C444221BD9EA6D879F33A3E"},
    {"IStringListPanel", "B7FB7C209E0311D5BECC00A0C9A636BC", false,
     "B7FB7C209E0311D5BECC00A0C9A636BC"},
    {"UTextEditorValue class", "9CB036D5D1F34E26908E80AD78962E01", false,
     "7996D80C0C444221BD9EA6D879F33A3E"},
    {"NStream class", "C43DB5586A6A11D68E300003930B0DAE", false,
     "C3BF6EA2309947529B6BF9901EE33E9B"},
    {"IMemoryAllocator", "306627A694D04879828E0215647EA9A3", true,
     "306627A694D04879828E0215647EA9A3"},
    {"IHostMenuBar", "231C02C481A047259C48705D5EDC66B3", false, "231C02C481A047259C48705D5EDC66B3"},
    {"IComparer", "0407EB0437134E289A8234AB4877B109", true, "0407EB0437134E289A8234AB4877B109"},
    {"IComponentFactory", "7EA3DDA10790497797A48588C1B71185", true,
     "7EA3DDA10790497797A48588C1B71185"},
    {"INetAddressLookup", "BF9D436FF792463589ED1234829B3E9F", false,
     "BF9D436FF792463589ED1234829B3E9F"},
    {"UMenuValue class", "EAE9229E58A740ACA051C4D71B496D5A", false,
     "7996D80C0C444221BD9EA6D879F33A3E"},
};

// Uses an expectation because GoogleTest's fatal assertions return without a value and cannot be
// used in a function that returns one. After a failed parse the test is marked as failed but
// carries on with whatever value the id then holds.
FUID idOf(const char* text) {
  FUID id;
  EXPECT_TRUE(id.fromString(text)) << text;
  return id;
}
} // namespace

TEST(StaticTables, EveryHostClassResolvesToAnObjectOfItsId) {
  // The application object is declared first, so it exists while the host classes create their
  // objects and is destroyed only after the rest of the test's locals.
  GApplication application(1, "Static Tables");
  // This has to come before the first request by id, because the lookups, the order check and the
  // final sweep all judge the registry as it stands after the pending entries have been added.
  FHostClassInit::runPending();
  const StaticTablePending& pending = staticTablePending();
  // Gathers the id of every row, including those skipped further down, because the insert comes
  // before any continue. The sweep near the end uses it to recognise entries that belong to the
  // table.
  std::set<std::string> listed;
  for (const HostRow& row : kHostClasses) {
    SCOPED_TRACE(row.name);
    listed.insert(row.id);
    const FUID id = idOf(row.id);
    // The request goes through the registry by id alone, the way a plug-in would ask its host, so
    // it tests the entry and its creation function together.
    FUnknown* first = FHostClasses::createObject(id);
    // A pending host class must give null. If it gives an object, the entry on the pending list is
    // out of date and the message says so.
    if (contains(pending.hostClasses, row.name)) {
      EXPECT_EQ(first, nullptr) << "built now: take it off the pending list";
      continue;
    }
    // Some singletons may legitimately have no object in this setting, so null is accepted for the
    // names listed. If such a singleton does exist, it falls through and is checked in full like
    // the others.
    if (!first && contains(pending.absentSingletons, row.name)) continue;
    ASSERT_NE(first, nullptr);
    // The first object is still held while the second is requested. If it were released before
    // this, a new object could be given the same address and a class that is no singleton would
    // look like one.
    FUnknown* second = FHostClasses::createObject(id);
    ASSERT_NE(second, nullptr);
    // Checks both directions: a singleton must return the same pointer twice, and any other class
    // must return two different ones.
    EXPECT_EQ(first == second, row.singleton);
    void* face = nullptr;
    // The object is asked for the id in the answers column, which can differ from the id it was
    // created by. The ITranslator2 row, for example, is created by 6-digit-prefix BAA3B8 and asked
    // for 739A30, the ITranslator id. Creation alone would not show that the object can be used
    // through the expected interface.
    ASSERT_EQ(first->queryInterface(idOf(row.answers).data(), &face), kResultOk);
    ASSERT_NE(face, nullptr);
    // By the usual COM convention a successful queryInterface adds a reference for the caller, and
    // this gives it back. The pointer arrives as void and must be cast before release can be
    // called.
    static_cast<FUnknown*>(face)->release();
    // Two separate objects were created, so each is released once. For a singleton both pointers
    // are the same shared object, which the test leaves in place.
    if (!row.singleton) {
      first->release();
      second->release();
    }
  }
  // The entries stand in the table's order (the first entry of an id is the one asked), with
  // the dependency singleton's wherever its initializer put it.
  std::vector<std::string> order;
  // Reads the registry's actual sequence. The update handler's entry is left out because its
  // position depends on when its initializer ran, so it has no fixed place to compare.
  for (int32 i = 0; i < FHostClasses::count(); ++i)
    if (const FHostClassEntry* entry = FHostClasses::at(i))
      if (text(entry->getClassId()) != text(IID_IUpdateHandler))
        order.push_back(text(entry->getClassId()));
  // Rows on the pending list are left out because they have no entry. Absent singletons stay in:
  // they are excused from yielding an object, but their entry must still stand at its place in the
  // registry.
  std::vector<std::string> expectedOrder;
  for (const HostRow& row : kHostClasses)
    if (!contains(pending.hostClasses, row.name)) expectedOrder.push_back(row.id);
  // The comparison covers length, content and position, so a doubled entry fails as well as a
  // misplaced one. Order has an effect at run time, because the first entry with a matching id is
  // the one that answers.
  EXPECT_EQ(order, expectedOrder);
  // The registry holds no entry outside the table but the dependency singleton's.
  listed.insert(text(IID_IUpdateHandler));
  // Adds to the order check by naming each entry that does not belong, and by requiring that no
  // slot is null, since the loop above passes over null entries in silence. Ids of pending rows
  // are accepted here because listed contains them; an entry for one of those is caught by the
  // order comparison.
  for (int32 i = 0; i < FHostClasses::count(); ++i) {
    const FHostClassEntry* entry = FHostClasses::at(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(listed.count(text(entry->getClassId()))) << text(entry->getClassId());
  }
  // An id that belongs to no row of the table must give null, so a caller can tell an unknown
  // class from a created one.
  FUnknown* none = FHostClasses::createObject(FUID(1, 2, 3, 4));
  EXPECT_EQ(none, nullptr);
  // The program registers no wrapper: every value answers for itself.
  EXPECT_EQ(FHostClasses::wrapperCount(), 0);
}

// The translator sets the crash notice's translation before the entry function.
TEST(StaticTables, TheCrashNoticeIsTranslatedByTheTranslator) {
  // The setter returns the function that was installed before, so the current one is read by
  // swapping in null and then putting it back. The restore must come before the assertion: a
  // failed assertion leaves the test at once, and later code would otherwise find a changed
  // function.
  const FCrashReport::TranslateFunction set = FCrashReport::setTranslateFunction(nullptr);
  FCrashReport::setTranslateFunction(set);
  ASSERT_NE(set, nullptr);
  // The expected text is taken from the translator itself and not written out, so the check holds
  // whatever language is active. It shows that the installed function gives the same translation
  // as the global translator.
  EXPECT_STREQ(set("Yes"), UTranslator::global().translate("Yes"));
}
