// The document's tree: what the model's walk builds (groups as entries, every parameter
// instance as an item with its evaluated id), the five columns and their cell texts, the
// value-type menu's items, the console's warnings; and, on the test display with real
// clicks, the tree under the button bar, "+ All" and "- All", the value-type pop-up, and a
// name edited in the external editor shown after "<->".
#include "FConsole.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FString.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "GSelection.h"
#include "PController.h"
#include "PInformer.h"
#include "PParamBuilder.h"
#include "PlexcartTest.h"
#include "QXMParamStructure.h"
#include "QXMValueType.h"
#include "QXMXmlNodes.h"
#include "UColumnList.h"
#include "UFont.h"
#include "UScheme.h"
#include "UModalDialog.h"
#include "UProgressDialog.h"
#include "UTextView.h"
#include "UController.h"
#include <chrono>
#include <cstdlib>
#include <memory>

using namespace plexcarttest;

namespace {
// Templates instantiated with their variables, ids written as numbers and as expressions,
// no, one and three short names, a value type with a closed single value, an open and a
// closed range, a type that names no value type, and a variable defined by itself.
const char* kTreeDocument =
    "<QXMParametersStructure name=\"Main\">\n"
    "\t<ValueType name=\"Mode\">\n"
    "\t\t<Entry name=\"Low\" value=\"[0,1[\"/>\n"
    "\t\t<Entry name=\"On\" value=\"0.7\"/>\n"
    "\t\t<Entry name=\"Mid\" value=\"[0.25,0.5]\"/>\n"
    "\t</ValueType>\n"
    "\t<Template name=\"Band\">\n"
    "\t\t<Param id=\"base+0\" name=\"Gain\" label=\"dB\" shortName=\"Gain,Gn,G\" type=\"Mode\"/>\n"
    "\t\t<Param id=\"base+1\" name=\"Freq\" label=\"Hz\" shortName=\"Fq\" type=\"Switch\"/>\n"
    "\t</Template>\n"
    "\t<Param id=\"7\" name=\"Volume\" label=\"%\"/>\n"
    "\t<Group name=\"Low\" template=\"Band\" values=\"base=10\"/>\n"
    "\t<Group name=\"High\" template=\"Band\" values=\"base=20\">\n"
    "\t\t<Param id=\"base+5\" name=\"Extra\"/>\n"
    "\t</Group>\n"
    "\t<Group name=\"Loop\" values=\"x=x+1\">\n"
    "\t\t<Param id=\"x\" name=\"Self\"/>\n"
    "\t\t<Param id=\"x\" name=\"Again\"/>\n"
    "\t</Group>\n"
    "</QXMParametersStructure>\n";

// A console that keeps what is written.
class RecordingConsole : public FConsole {
public:
  using FConsole::write;
  int32 write(const FTypes::String& text) override {
    written += text.text();
    return text.length();
  }
  char readChar() override { return 0; }
  std::string written;
};

// Every entry below the root, depth first: indent, name, then the four cell texts.
std::vector<std::string> describeTree(GTree* tree, PInformer* informer) {
  std::vector<std::string> lines;
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (e == tree->getRoot()) continue;
    std::string line(static_cast<size_t>(e->getDepth() - 1) * 2, ' ');
    auto* instance = static_cast<ParamInstance*>(CmObjectCast("ParamInstance", e->getDataObject()));
    if (!instance) {
      lines.push_back(line + e->getName().text());
      continue;
    }
    line += informer->getName(instance);
    for (int32 c = PInformer::kShortName; c <= PInformer::kValueType; ++c)
      line += std::string("|") + PInformer::cellText(*instance, c).text();
    lines.push_back(line);
  }
  return lines;
}

const std::vector<std::string> kTreeLines = {"Volume||%|7|",
                                             "Low",
                                             "  Gain|G, Gn, Gain|dB|10 (base+0)|Mode",
                                             "  Freq|Fq|Hz|11 (base+1)|Switch",
                                             "High",
                                             "  Gain|G, Gn, Gain|dB|20 (base+0)|Mode",
                                             "  Freq|Fq|Hz|21 (base+1)|Switch",
                                             "  Extra|||25 (base+5)|",
                                             "Loop",
                                             "  Self|||1 (x)|",
                                             "  Again|||1 (x)|"};

class DocumentTreeTest : public PlexcartTest {
protected:
  // The model of the document, read from a file of the test's folder.
  QXMParamStructure* load(const char* text) {
    const std::string path = folder_.file("tree.qxmxml");
    writeFile(path, text);
    auto* model = new QXMParamStructure();
    EXPECT_TRUE(model->load(path.c_str())) << model->getErrorText().text();
    return model;
  }
};
} // namespace

// Groups become named entries, template instances repeat their parameters with the group's
// variables, ids show their value and, written otherwise, how they were written; short
// names in their order joined by ", "; the label and the type as written.
TEST_F(DocumentTreeTest, BuildsGroupsAndEvaluatedParametersWithTheirCellTexts) {
  QXMParamStructure* model = load(kTreeDocument);
  RecordingConsole console;
  auto* tree = new GTree("tree", nullptr, GTree::kTakesReferences);
  {
    PParamBuilder builder(&console);
    model->build(&builder, tree->getRoot());
  }
  auto* informer = new PInformer(tree, model);
  tree->dropReference();
  EXPECT_EQ(describeTree(informer->getTree(), informer), kTreeLines);
  EXPECT_STREQ(informer->getTree()->getRoot()->getName().text(), "tree");
  // The two uses of the self-defined variable warn once in a row.
  EXPECT_EQ(console.written, "Warning: Recursive definition of Variable 'x'!\n");
  informer->dropReference();
  model->dropReference();
}

// A parent that is not there skips the item; warnings repeat only after another one.
TEST_F(DocumentTreeTest, SkipsItemsWithoutParentAndWritesAWarningOnceInARow) {
  QXMXmlNodes::Param param;
  QXMXmlNodes::Group group;
  RecordingConsole console;
  PParamBuilder builder(&console);
  EXPECT_EQ(builder.addParam(&param, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(builder.addGroup(&group, nullptr, nullptr), nullptr);
  for (const char* w : {"A", "A", "B", "A", "A"}) builder.warning(w);
  EXPECT_EQ(console.written, "A\nB\nA\n");
  PParamBuilder silent(nullptr);
  silent.warning("nowhere");
}

// The menu item of a value range: label, tab, then the value or the range with its end.
TEST_F(DocumentTreeTest, ValueRangeItemsShowTheirValuesWithTwoDecimals) {
  struct Case {
    float from, to;
    bool closed;
    const char* expected;
  };
  const Case cases[] = {{0.0f, 1.0f, false, "Range\t [0.00,1.00["},
                        {0.7f, 0.7f, true, "Range\t [0.70]"},
                        {0.25f, 0.5f, true, "Range\t [0.25,0.50]"},
                        {0.5f, 0.5f, false, "Range\t [0.50,0.50["}};
  for (const Case& c : cases) {
    QXMValueRange range;
    range.label = "Range";
    range.from = c.from;
    range.to = c.to;
    range.closed = c.closed;
    EXPECT_STREQ(PInformer::rangeItemTitle(range).text(), c.expected) << c.expected;
  }
}

// The items and the informer as the framework sees them.
TEST_F(DocumentTreeTest, ItemsAndInformerKeepTheirClassesAndCopies) {
  QXMXmlNodes::Param param;
  ParamInstance instance(&param, -3);
  EXPECT_STREQ(instance.getClassName(), "ParamInstance");
  EXPECT_TRUE(instance.isTypeOf("ParamInstance"));
  EXPECT_TRUE(instance.isTypeOf("CmObject"));
  EXPECT_FALSE(instance.isTypeOf("GTreeEntry"));
  auto* copy = static_cast<ParamInstance*>(instance.clone());
  EXPECT_EQ(copy->getParam(), &param);
  EXPECT_EQ(copy->getId(), -3);
  copy->dropReference();
  auto* tree = new GTree("t", nullptr, GTree::kTakesReferences);
  auto* informer = new PInformer(tree, nullptr);
  tree->dropReference();
  EXPECT_EQ(informer->getFlags(), 3u);
  EXPECT_EQ(informer->getTree()->getInformer(), informer);
  EXPECT_STREQ(informer->getName(&param), "");
  CmObject* plain = informer->clone();
  EXPECT_STREQ(plain->getClassName(), "GTreeInformer");
  plain->dropReference();
  informer->dropReference();
}

namespace {
// The screen rectangle of a cell of the entry's row in the document's tree view.
bool cellOnScreen(PApplication& app, GTreeEntry* entry, int32 column, URect& out) {
  PController* controller = app.getController();
  AppWindow* w = app.getMainWindow();
  if (!controller || !w || w->countSubviews() < 2) return false;
  auto* view = static_cast<GTreeView*>(CmObjectCast("GTreeView", w->getSubview(1)));
  GTreeViewer* viewer = view ? view->getViewer() : nullptr;
  if (!viewer || !viewer->getColumnList()) return false;
  const int32 row = viewer->rowOfEntry(entry);
  int32 left = 0, right = 0;
  if (row < 0 || !viewer->getColumnList()->getColumnBounds(column, left, right)) return false;
  UPoint a(left + 4, viewer->rowTop(row) + 2), b(right - 4, viewer->rowTop(row) + 14);
  viewer->localToScreen(a);
  viewer->localToScreen(b);
  out = URect(a.h, a.v, b.h, b.v);
  return true;
}
// The tree view's viewer in the main window.
GTreeViewer* treeViewer(PApplication& app) {
  AppWindow* w = app.getMainWindow();
  if (!w || w->countSubviews() < 2) return nullptr;
  auto* view = static_cast<GTreeView*>(CmObjectCast("GTreeView", w->getSubview(1)));
  return view ? view->getViewer() : nullptr;
}
// A click in the entry's cell: the first selects the row, the second (after the
// double-click time) is the cell's click.
void clickCell(Steps& steps, PApplication& app, const char* name, int32 column) {
  auto click = [&app, name, column] {
    URect cell;
    if (!cellOnScreen(app, entryNamed(app, name), column, cell)) return false;
    // Near the cell's left: the last column runs on under the scroll bar.
    windowtest::click(cell.left + 10, (cell.top + cell.bottom) / 2);
    return true;
  };
  steps.push_back(click);
  steps.push_back([&app, name] {
    GTreeViewer* viewer = treeViewer(app);
    return viewer && viewer->getSelection() &&
           viewer->getSelection()->contains(entryNamed(app, name));
  });
  steps.push_back(pause(800));
  steps.push_back(click);
}
// Waits until no pop-up menu is open, clicking its first item every half second.
Step closeOpenMenu() {
  auto since = std::make_shared<uint32>(0);
  return [since] {
    URect item;
    if (!menutest::openItemRect(0, item)) return true;
    const uint32 now = UController::getMilliseconds();
    if (*since == 0 || now - *since > 500) {
      *since = now | 1;
      menutest::clickIn(item);
    }
    return false;
  };
}
// The expanded state of the groups, in tree order ("Low+" expanded, "Low-" not).
std::string groupStates(PApplication& app) {
  std::string states;
  for (const char* name : {"tree", "Low", "High", "Loop"}) {
    GTreeEntry* e = entryNamed(app, name);
    states += std::string(name) + (e && e->isExpanded() ? "+" : "-") + " ";
  }
  return states;
}
} // namespace

// The document opens to its tree under the button bar, with its column header; "+ All"
// expands every group, "- All" collapses them (the root stays open); a click in the
// "Value Type" cell of a parameter whose type is a value type pops up its ranges, one whose
// type names none shows nothing.
TEST_F(DocumentTreeTest, ShowsTheTreeAndExpandsCollapsesAndPopsUpValueTypes) {
  const std::string document = folder_.file("tree.qxmxml");
  writeFile(document, kTreeDocument);
  PApplication app;
  URect treeFrame;
  uint32 attachment = 0;
  std::vector<std::string> columns, lines, clippedTitles;
  std::string columnFace, listFace;
  std::string expanded, collapsed;
  bool menuShown = false, menuForSwitch = true;
  std::string menuScreenshot;
  Steps steps = {painted(app), [&] {
                   FNPath path(document.c_str(), FPath::kFile);
                   EXPECT_TRUE(app.openDocument(&path, 0));
                   return true;
                 }};
  steps.push_back([&] {
    AppWindow* w = app.getMainWindow();
    if (!app.getController() || !app.getController()->getInformer() || w->countSubviews() < 2)
      return false;
    UView* tree = w->getSubview(1);
    treeFrame = tree->getFrame();
    attachment = tree->getAttachment();
    auto* view = static_cast<GTreeView*>(CmObjectCast("GTreeView", tree));
    UColumnList* list = view && view->getViewer() ? view->getViewer()->getColumnList() : nullptr;
    for (int32 i = 0; list && i < list->getCount(); ++i)
      columns.push_back(std::string(list->columnAt(i)->getTitle().text()) + "/" +
                        std::to_string(list->columnAt(i)->getWidth()));
    // The header draws its titles in the scheme's column font, the cells in its list font:
    // the application gave them their faces (without one, Windows draws in its bold system
    // font, and "Short Name" no longer fits its 80 pixels).
    const UFont& columnFont = UScheme::getCurrent()->getFont(UColumnList::kColumnFont);
    columnFace = columnFont.getFaceName();
    listFace = UScheme::getCurrent()->getFont(GTreeInformer::kSchemeListFont).getFaceName();
    for (int32 i = 0; list && i < list->getCount(); ++i) {
      const char* title = list->columnAt(i)->getTitle().text();
      if (UFont::getStringWidth(columnFont, title) + UColumnList::kTitlePadding >
          list->columnAt(i)->getWidth())
        clippedTitles.push_back(title);
    }
    lines = describeTree(app.getController()->getInformer()->getTree(),
                         app.getController()->getInformer());
    windowtest::screenshot(w, "plexcart_tree");
    return true;
  });
  steps.push_back(clickButton(app, 0));
  steps.push_back([&] {
    if (!entryNamed(app, "Loop") || !entryNamed(app, "Loop")->isExpanded()) return false;
    expanded = groupStates(app);
    return true;
  });
  steps.push_back(pause(200));
  steps.push_back([&] {
    windowtest::screenshot(app.getMainWindow(), "plexcart_tree_expanded");
    return true;
  });
  // "Gain" of "Low" has the value type "Mode".
  clickCell(steps, app, "Gain", PInformer::kValueType);
  steps.push_back([&] {
    URect first, last;
    if (!menutest::openItemRect(0, first) || !menutest::openItemRect(2, last)) return false;
    menuShown = true;
    windowtest::screenshotScreen(URect(first.left, first.top, last.right, last.bottom),
                                 "plexcart_value_type_menu");
    menutest::clickIn(first);
    return true;
  });
  // The chosen item does nothing; the menu has gone (a click the menu missed is repeated).
  steps.push_back(closeOpenMenu());
  clickCell(steps, app, "Freq", PInformer::kValueType);
  steps.push_back(pause(500));
  steps.push_back([&] {
    URect item;
    menuForSwitch = menutest::openItemRect(0, item);
    return true;
  });
  steps.push_back(closeOpenMenu());
  steps.push_back(clickButton(app, 1));
  steps.push_back([&] {
    if (entryNamed(app, "Loop")->isExpanded()) return false;
    collapsed = groupStates(app);
    windowtest::screenshot(app.getMainWindow(), "plexcart_tree_collapsed");
    return true;
  });
  run(app, steps);
  EXPECT_EQ(treeFrame, URect(0, PController::kButtonBarHeight, 400, 600 - menuBarHeight()));
  EXPECT_EQ(attachment, 0xF00u);
  EXPECT_EQ(columns, (std::vector<std::string>{"Name/100", "Short Name/80", "Label/50",
                                               "Param ID/100", "Value Type/100"}));
  EXPECT_EQ(columnFace, "MS Sans Serif");
  EXPECT_EQ(listFace, "MS Sans Serif");
  EXPECT_EQ(clippedTitles, std::vector<std::string>{});
  EXPECT_EQ(lines, kTreeLines);
  EXPECT_EQ(expanded, "tree+ Low+ High+ Loop+ ");
  EXPECT_EQ(collapsed, "tree+ Low- High- Loop- ");
  EXPECT_TRUE(menuShown);
  EXPECT_FALSE(menuForSwitch);
}

// Names that are not ASCII show as written, from a UTF-8 document (no declaration) and from
// one declared ISO-8859-1: the tree's texts are the framework's own form of them.
TEST_F(DocumentTreeTest, NamesThatAreNotAsciiShowAsWritten) {
  struct Case {
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"utf8.qxmxml",
       "<QXMParametersStructure>\n\t<Group name=\"Verz\xC3\xB6gerung\">\n"
       "\t\t<Param id=\"0\" name=\"\xC3\xA9t\xC3\xA9\" label=\"\xC2\xB5s\"/>\n"
       "\t</Group>\n</QXMParametersStructure>\n"},
      {"latin1.qxmxml",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
       "<QXMParametersStructure>\n\t<Group name=\"Verz\xF6gerung\">\n"
       "\t\t<Param id=\"0\" name=\"\xE9t\xE9\" label=\"\xB5s\"/>\n"
       "\t</Group>\n</QXMParametersStructure>\n"},
  };
  auto framework = [](const char* utf8) {
    FString text(utf8);
    EXPECT_TRUE(text.fromUTF8());
    return std::string(text.text());
  };
  const std::string group = framework("Verz\xC3\xB6gerung"), param = framework("\xC3\xA9t\xC3\xA9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string document = folder_.file(c.file);
    writeFile(document, c.bytes);
    PApplication app;
    bool groupShown = false, paramShown = false;
    Steps steps = {painted(app), [&] {
                     FNPath path(document.c_str(), FPath::kFile);
                     EXPECT_TRUE(app.openDocument(&path, 0));
                     return true;
                   }};
    steps.push_back(clickButton(app, 0));
    steps.push_back([&] {
      groupShown = entryNamed(app, group.c_str()) != nullptr;
      paramShown = entryNamed(app, param.c_str()) != nullptr;
      return groupShown && paramShown;
    });
    steps.push_back(pause(300));
    steps.push_back([&] {
      windowtest::screenshot(app.getMainWindow(), std::string("plexcart_names_") +
                                                      (c.file[0] == 'u' ? "utf8" : "latin1"));
      return true;
    });
    run(app, steps);
    EXPECT_TRUE(groupShown);
    EXPECT_TRUE(paramShown);
  }
}

// The user chooses the external editor in "Select XML Editor...", edits the document there
// with "Edit" (the document's path, with its blanks, arrives as one argument) and sees the
// new name in the tree after "<->".
TEST_F(DocumentTreeTest, ShowsANameEditedInTheExternalEditorAfterRefresh) {
  std::filesystem::create_directories(folder_.at("my documents"));
  const std::string document = folder_.file("my documents/tree.qxmxml");
  writeFile(document, kTreeDocument);
  const std::string editor = copyIn(std::string("plexcart_test_editor") + programExtension(),
                                    std::string("editor") + applicationExtension());
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  // The editor dialog starts in the current folder.
  const CurrentFolder inFolder(folder_.text(""));
  PApplication app;
  std::string dialogTitle, arguments;
  bool gainBefore = false, levelAfter = false, gainAfter = true;
  Steps steps = {painted(app)};
  chooseMenu(steps, app, menuPath(PApplication::kSelectEditorCommand));
  for (Step& s : chooseFile(editor, &dialogTitle, "plexcart_editor_dialog")) steps.push_back(s);
  // "edit" without a document starts nothing and answers as handled.
  bool editAnswered = false;
  steps.push_back([&] {
    if (fileDialogShown()) return false;
    FMessage edit("edit");
    editAnswered = app.handleMessage(edit) == 1;
    return true;
  });
  steps.push_back(pause(800));
  steps.push_back([&] {
    FNPath path(document.c_str(), FPath::kFile);
    EXPECT_TRUE(app.openDocument(&path, 0));
    gainBefore = entryNamed(app, "Gain") != nullptr;
    return true;
  });
  bool editedWithoutDocument = true;
  steps.push_back([&] {
    editedWithoutDocument = exists(document + ".arguments") || readFile(document) != kTreeDocument;
    return true;
  });
  // "Edit" is clicked again only while the editor has left no trace (it notes its arguments
  // first), so that it never renames a second "Gain".
  steps.push_back(clickButtonUntil(
      app, 3,
      [&] {
        arguments = readFile(document + ".arguments");
        return !arguments.empty() && readFile(document).find("Level") != std::string::npos;
      },
      [&] { return !exists(document + ".arguments"); }, 750));
  steps.push_back(clickButtonUntil(
      app, 2,
      [&] {
        if (!entryNamed(app, "Level")) return false;
        levelAfter = true;
        gainAfter = entryNamed(app, "Gain") != nullptr;
        windowtest::screenshot(app.getMainWindow(), "plexcart_renamed");
        return true;
      },
      [] { return true; }, 250));
  // The editor is a program of its own, started twice: a loaded machine needs longer.
  run(app, steps, 3000);
  EXPECT_EQ(dialogTitle.rfind("Select XML Editor...", 0), 0u) << dialogTitle;
  EXPECT_TRUE(editAnswered);
  EXPECT_FALSE(editedWithoutDocument);
  EXPECT_TRUE(gainBefore);
  EXPECT_EQ(arguments, "1\n" + document + "\n");
  EXPECT_TRUE(levelAfter);
  // Only the first "Gain" was renamed: the template's one, so both instances changed.
  EXPECT_FALSE(gainAfter);
}

// The skeleton Plexcart writes for the texts plug-in, byte for byte as the expected file
// holds it: no XML declaration, tab-indented Param lines, single line feeds.
TEST_F(DocumentTreeTest, TheSkeletonIsTheExpectedFileByteForByte) {
  const std::string ext = libraryExtension();
  const std::string plugin = copyIn("qxm_probe_texts" + ext, "texts" + ext);
  PApplication app;
#ifdef QXM_PROBE_PROGRAM
  app.getProbe().setProgram(QXM_PROBE_PROGRAM);
#endif
  FNPath library(plugin.c_str(), FPath::kFile);
  const std::string written = folder_.file("texts.qxmxml");
  FNPath output(written.c_str(), FPath::kFile);
  ASSERT_TRUE(app.writeParameterSkeleton(&library, &output));
  const std::string expected = readFile(QXM_EXPECTED_SKELETON);
  ASSERT_FALSE(expected.empty());
  if (const char* keep = std::getenv("QXM_KEEP_SKELETON")) writeFile(keep, readFile(written));
  EXPECT_TRUE(readFile(written) == expected) << readFile(written);
}

// Extract Parameters... on a plug-in whose document already lies beside it: that document
// opens as it is, byte for byte, and the plug-in is not probed (it would crash).
TEST_F(DocumentTreeTest, AnExistingDocumentBesideThePlugInOpensUnchanged) {
  const std::string ext = libraryExtension();
  const std::string plugin = copyIn("qxm_probe_crash" + ext, "beside" + ext);
  const std::string document = folder_.file("beside.qxmxml");
  writeFile(document, kTreeDocument);
  const CurrentFolder inFolder(folder_.text(""));
  PApplication app;
  std::string title;
  Steps steps = {painted(app)};
  chooseMenu(steps, app, menuPath(PApplication::kExtractCommand));
  for (Step& s : chooseFile(plugin, &title)) steps.push_back(s);
  std::string opened;
  bool gain = false;
  steps.push_back([&] {
    if (!app.getDocumentPath()) return false;
    opened = app.getDocumentPath()->getNativePath().text();
    gain = entryNamed(app, "Gain") != nullptr;
    return true;
  });
  steps.push_back(pause(300));
  steps.push_back(noAlert());
  run(app, steps);
  EXPECT_EQ(std::filesystem::path(opened), std::filesystem::path(document));
  EXPECT_EQ(readFile(document), kTreeDocument);
  EXPECT_TRUE(gain);
  EXPECT_EQ(app.getLastProbeOutcome(), PParamProbe::kComplete) << "the plug-in was probed";
}

// Extract Parameters... on a plug-in that hangs, with a long time limit: while the probe
// waits, a progress window stands centred over the main window, which goes on painting;
// its Cancel (a real click) ends the probe at once; nothing is reported and no document is
// left behind.
TEST_F(DocumentTreeTest, AHangingProbeShowsProgressAndItsCancelEndsIt) {
  const std::string ext = libraryExtension();
  const std::string hang = copyIn("qxm_probe_hang" + ext, "hang" + ext);
  const CurrentFolder inFolder(folder_.text(""));
  PApplication app;
  app.getProbe().setTimeLimit(120000);
  std::string title, text, button;
  URect progressFrame, mainFrame;
  bool repainted = false;
  auto start = std::make_shared<std::chrono::steady_clock::time_point>();
  Steps steps = {painted(app)};
  chooseMenu(steps, app, menuPath(PApplication::kExtractCommand));
  for (Step& s : chooseFile(hang, &title)) steps.push_back(s);
  auto progress = [] {
    return static_cast<UProgressDialog*>(
        CmObjectCast("UProgressDialog", UController::get().getModalWindow()));
  };
  steps.push_back([&, progress] {
    UProgressDialog* d = progress();
    if (!d || !d->isVisible()) return false;
    *start = std::chrono::steady_clock::now();
    text = d->getTextView()->titleString().text();
    if (UView* b = UModalDialog::findControlWithTag(d, UProgressDialog::kAbortTag))
      button = b->titleString().text();
    progressFrame = d->getFrame();
    mainFrame = app.getMainWindow()->getFrame();
    // The main window is asked to paint while the probe still runs.
    app.getMainWindow()->invalidate();
    return true;
  });
  steps.push_back(pause(600));
  steps.push_back([&, progress] {
    repainted = windowtest::invalidBounds(app.getMainWindow()).isEmpty();
    if (UProgressDialog* d = progress()) windowtest::screenshot(d, "plexcart_probe_progress");
    return true;
  });
  steps.push_back([&, progress] {
    UProgressDialog* d = progress();
    UView* b = d ? UModalDialog::findControlWithTag(d, UProgressDialog::kAbortTag) : nullptr;
    if (!b) return false;
    const UPoint origin = d->getClientOrigin();
    const URect f = b->getFrame();
    windowtest::click(origin.h + (f.left + f.right) / 2, origin.v + (f.top + f.bottom) / 2);
    return true;
  });
  steps.push_back([progress] { return progress() == nullptr; });
  auto waited = std::make_shared<std::chrono::steady_clock::duration>();
  steps.push_back([start, waited] {
    *waited = std::chrono::steady_clock::now() - *start;
    return true;
  });
  steps.push_back(pause(300));
  steps.push_back(noAlert());
  run(app, steps, 3000);
  EXPECT_EQ(text, "Asking hang" + ext + " for its parameters...");
  EXPECT_EQ(button, "Cancel");
  EXPECT_TRUE(repainted) << "the main window did not paint while the probe ran";
  // Centred over the main window (to a pixel of rounding).
  EXPECT_LE(
      std::abs((progressFrame.left + progressFrame.right) - (mainFrame.left + mainFrame.right)), 2)
      << progressFrame.left << " " << mainFrame.left;
  EXPECT_LE(
      std::abs((progressFrame.top + progressFrame.bottom) - (mainFrame.top + mainFrame.bottom)), 2)
      << progressFrame.top << " " << mainFrame.top;
  EXPECT_LT(*waited, std::chrono::seconds(20)) << "Cancel did not end the probe";
  EXPECT_EQ(app.getLastProbeOutcome(), PParamProbe::kCancelled);
  EXPECT_EQ(app.getDocumentPath(), nullptr);
  EXPECT_FALSE(exists(folder_.file("hang.qxmxml")));
}

// Extract Parameters... on a plug-in that crashes when it is made and on one that hangs:
// Plexcart reports "Failed to extract Plug-In Parameters!" with the reason, leaves no
// document behind and goes on (the next extraction runs and reports too).
TEST_F(DocumentTreeTest, ReportsAPlugInThatCrashesOrHangsAndGoesOn) {
  const std::string ext = libraryExtension();
  const std::string crash = copyIn("qxm_probe_crash" + ext, "crash" + ext);
  const std::string hang = copyIn("qxm_probe_hang" + ext, "hang" + ext);
  const CurrentFolder inFolder(folder_.text(""));
  PApplication app;
  app.getProbe().setTimeLimit(3000);
  std::vector<std::string> alerts;
  std::vector<bool> documentsAfter;
  Steps steps = {painted(app)};
  std::vector<std::string> titles(2);
  alerts.resize(2);
  for (size_t n = 0; n < 2; ++n) {
    chooseMenu(steps, app, menuPath(PApplication::kExtractCommand));
    for (Step& s : chooseFile(n == 0 ? crash : hang, &titles[n])) steps.push_back(s);
    steps.push_back([&alerts, n] {
      controltest::ShownAlert a;
      if (!controltest::shownAlert(&a)) return false;
      alerts[n] = a.text;
      return true;
    });
    steps.push_back(answerAlert(nullptr, 0, n == 0 ? "plexcart_extract_failed" : nullptr));
    steps.push_back(noAlert());
    steps.push_back([&app, &documentsAfter] {
      documentsAfter.push_back(app.getDocumentPath() != nullptr);
      return true;
    });
  }
  run(app, steps, 3000);
  EXPECT_EQ(titles[0].rfind("Extract Parameters...", 0), 0u) << titles[0];
  // Each says why.
  EXPECT_EQ(alerts, (std::vector<std::string>{
                        "Failed to extract Plug-In Parameters!\n\nThe plug-in crashed while it "
                        "was asked for its parameters.",
                        "Failed to extract Plug-In Parameters!\n\nThe plug-in did not answer in "
                        "time (3 seconds)."}));
  EXPECT_EQ(documentsAfter, (std::vector<bool>{false, false}));
  EXPECT_FALSE(exists(folder_.file("crash.qxmxml")));
  EXPECT_FALSE(exists(folder_.file("hang.qxmxml")));
}

// Close and Delete! asks "Do you really want to delete <name> physically?": "Cancel" keeps
// the file and the document; "Delete!" moves the file to the trash and closes the document.
TEST_F(DocumentTreeTest, CloseAndDeleteAsksThenMovesTheDocumentToTheTrash) {
  if (!trashIsTheTests()) GTEST_SKIP() << "the user's own trash is never written by a test";
  const std::string document = folder_.file("tree.qxmxml");
  writeFile(document, kTreeDocument);
  PApplication app;
  std::vector<std::string> questions(2);
  bool openAfterCancel = false, fileAfterCancel = false, openAfterDelete = true;
  std::string titleAfterDelete;
  Steps steps = {painted(app), [&] {
                   FNPath path(document.c_str(), FPath::kFile);
                   EXPECT_TRUE(app.openDocument(&path, 0));
                   return true;
                 }};
  for (int32 answer = 1; answer >= 0; --answer) {
    chooseMenu(steps, app, menuPath(PApplication::kCloseAndDeleteCommand));
    steps.push_back(answerAlert(&questions[1 - answer], answer,
                                answer == 0 ? "plexcart_delete_question" : nullptr));
    steps.push_back(noAlert());
    if (answer == 1)
      steps.push_back([&] {
        openAfterCancel = app.getDocumentPath() != nullptr && app.getController() != nullptr;
        fileAfterCancel = exists(document);
        return true;
      });
  }
  steps.push_back([&] {
    if (exists(document)) return false;
    openAfterDelete = app.getDocumentPath() != nullptr;
    titleAfterDelete = app.getMainWindow()->titleString().text();
    return true;
  });
  run(app, steps);
  for (const std::string& q : questions)
    EXPECT_EQ(q, "Do you really want to delete tree.qxmxml physically?");
  EXPECT_TRUE(openAfterCancel);
  EXPECT_TRUE(fileAfterCancel);
  EXPECT_FALSE(openAfterDelete);
  EXPECT_EQ(titleAfterDelete, "Plexcart");
  EXPECT_EQ(readFile(trashedPath(folder_.text("trash"), "tree.qxmxml")), kTreeDocument);
  emptyTrash(folder_.text("trash"), "tree.qxmxml");
}
