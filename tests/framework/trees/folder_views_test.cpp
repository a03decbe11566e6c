// The folder and explorer views over a real folder tree the test makes (nested folders, an
// empty one, a hidden file, a name with non-ASCII letters, a dangling link), in a document
// window on the test display with real clicks and keys: the tree pane and the folder pane
// following each other, renaming and deleting through the file system, folders and files
// that go away while they are listed. Each state is saved under QXM_SCREENSHOTS.
#include "ControlInput.h"
#include "FMessage.h"
#include "FolderFixture.h"
#include "GAction.h"
#include "GFileTreeInformer.h"
#include "GFolderView.h"
#include "GFolderViewer.h"
#include "GTreeSelection.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "ShellInput.h"
#include "TempFolder.h"
#include "UController.h"
#include "UCursor.h"
#include "UDocWindow.h"
#include "USeparatorView.h"
#include "WindowTestSupport.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
const char* const kNonAscii = u8"Gr\u00fc\u00dfe.txt";

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The name as the framework shows it (its text form of the file system's name).
std::string shown(const char* utf8) {
  FString text(utf8);
  EXPECT_TRUE(text.fromUTF8());
  return text.text();
}

int32 command(GTreeViewerBase* viewer, const char* name, bool check) {
  auto* action = new GAction("Edit", name);
  FMessage message(static_cast<int32>(check ? GViewer::kQueryCommand : GViewer::kPerformCommand));
  message.setObject("Action", action, false);
  const int32 answer = viewer->handleMessage(message);
  action->dropReference();
  return answer;
}

class FolderViewsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    const fs::path root = folder.path();
    fs::create_directories(root / "Documents" / "Letters");
    fs::create_directories(root / "Empty");
    fs::create_directories(root / "Gone" / "inner");
    writeFile(root / "Documents" / "Letters" / "a.txt", "aaa");
    writeFile(root / "Documents" / "Letters" / "b.txt", "bbbbb");
    writeFile(root / "Documents" / "notes.txt", "n");
    writeFile(root / ".hidden", "hidden");
    writeFile(fs::u8path(folder.text() + "/" + kNonAscii), "umlaut");
    writeFile(root / "readme.txt", "0123456789");
    writeFile(root / "taken", "t");
    writeFile(root / "Documents" / "two words.txt", "2 words");
    danglingMade = folderfixture::makeDanglingLink(folder.text("dangling"), folder.text("missing"));
    informer = GFileTreeInformer::create(folder.text().c_str());
    ASSERT_NE(informer, nullptr);
    window = new UDocWindow(URect(80, 80, 720, 480), UWindow::kResizable, "folders");
    explorer = new GExplorerView(URect(0, 0, 620, 360), informer, "Folders", true, 200, 16);
    explorer->setAttachment(UView::kAttachAll);
    window->addView(explorer);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    runLoopFor(50);
    UController::get().reset();
    UCursor::releaseCache();
    if (informer) informer->dropReference();
  }

  GTree* tree() const { return informer->getTree(); }
  GTreeViewer* treeViewer() const { return explorer->getTreeView()->getViewer(); }
  GFolderViewer* folderViewer() const { return explorer->getFolderView()->getFolderViewer(); }
  GTreeEntry* child(GTreeEntry* parent, const std::string& name) {
    tree()->buildChildren(parent);
    for (GTreeEntry* c = parent->firstChild(); c; c = c->nextSibling())
      if (name == tree()->getEntryName(c)) return c;
    return nullptr;
  }
  // The folder pane's rows, names joined by "|".
  std::string rows() {
    std::string out;
    const int32 n = folderViewer()->countRows();
    for (int32 i = 0; i < n; ++i) {
      TreeRowRef row;
      row.index = i;
      if (!folderViewer()->findRow(row)) return out + " ?";
      out += (i ? "|" : "") + std::string(tree()->getEntryName(row.entry));
    }
    return out;
  }
  std::string shownFolder() {
    GTreeEntry* f = folderViewer()->getShownFolder();
    return f ? tree()->getEntryName(f) : "";
  }
  // The middle of an entry's name in a viewer, on the screen.
  UPoint onName(GTreeViewerBase* viewer, GTreeEntry* entry) {
    TreeRowRef row;
    row.entry = entry;
    EXPECT_TRUE(viewer->findRow(row));
    URect r;
    EXPECT_TRUE(viewer->getRowRect(row, r));
    UPoint p(r.left + viewer->iconWidth(entry) + 12, r.top + 8);
    viewer->localToScreen(p);
    return p;
  }
  void clickAt(const UPoint& p) { windowtest::click(p.h, p.v); }
  // Opens a folder by a click on its row in the tree pane.
  void openInTree(GTreeEntry* entry) {
    clickAt(onName(treeViewer(), entry));
    ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getShownFolder() == entry; }))
        << shownFolder();
    runLoopFor(50);
  }

  testsupport::TempFolder folder{"folder_views"};
  bool danglingMade = false;
  GFileTreeInformer* informer = nullptr;
  UDocWindow* window = nullptr;
  GExplorerView* explorer = nullptr;
};

TEST_F(FolderViewsTest, TheFolderPaneFollowsTheTreePaneAndOpensFoldersByDoubleClicks) {
  ASSERT_TRUE(explorer->getTitleView());
  GTreeEntry* root = tree()->getRoot();
  EXPECT_EQ(treeViewer()->countRows(), 4) << "the root and its three folders, no files";
  openInTree(root);
  const std::string expected =
      "Documents|Empty|Gone|.hidden|" + shown(kNonAscii) + "|readme.txt|taken";
  std::string listed = rows();
  // Where the system lists the dangling link itself, it is a file row like any other.
  if (!folderfixture::danglingLinksLeftOut()) {
    const size_t at = listed.find("|dangling");
    if (at != std::string::npos) listed.erase(at, 9);
  }
  EXPECT_EQ(listed, expected) << "folders first, then by name ignoring case";
  if (danglingMade && folderfixture::danglingLinksLeftOut()) {
    EXPECT_EQ(rows().find("dangling"), std::string::npos);
  }
  EXPECT_EQ(folderViewer()->getFocusEntry(), child(root, "Documents")) << "its first child";
  runLoopFor(100);
  windowtest::screenshot(window, "folder_views_root");

  GTreeEntry* documents = child(root, "Documents");
  openInTree(documents);
  EXPECT_EQ(rows(), "Letters|notes.txt|two words.txt");
  // The title is the open folder's path from the tree's root, the root's own name first.
  const std::string rootName = tree()->getEntryName(root);
  ASSERT_FALSE(rootName.empty());
  EXPECT_EQ(std::string(explorer->getTitleView()->titleString().text()), rootName + "\\Documents");

  // A double click on a folder in the folder pane opens it in the tree pane.
  GTreeEntry* letters = child(documents, "Letters");
  const UPoint p = onName(folderViewer(), letters);
  shelltest::doubleClick(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return treeViewer()->getOpenEntry() == letters; }));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getShownFolder() == letters; }));
  EXPECT_EQ(rows(), "a.txt|b.txt");
  EXPECT_EQ(std::string(explorer->getTitleView()->titleString().text()),
            rootName + "\\Documents\\Letters");
  runLoopFor(100);
  windowtest::screenshot(window, "folder_views_letters");

  // Keys in the folder pane: Down moves the focus, Return on a file opens nothing, and the
  // empty folder shows no rows.
  windowtest::pressKey("Down");
  ASSERT_TRUE(
      runLoopUntil([&] { return folderViewer()->getFocusEntry() == child(letters, "b.txt"); }));
  windowtest::pressKey("Return");
  runLoopFor(100);
  EXPECT_EQ(treeViewer()->getOpenEntry(), letters);
  openInTree(child(root, "Empty"));
  EXPECT_EQ(rows(), "");
  EXPECT_EQ(folderViewer()->getFocusEntry(), nullptr);
  windowtest::screenshot(window, "folder_views_empty");
}

TEST_F(FolderViewsTest, ShiftClicksSelectARangeAndReturnEditsOrOpens) {
  GTreeEntry* root = tree()->getRoot();
  openInTree(root);
  clickAt(onName(folderViewer(), child(root, ".hidden")));
  ASSERT_TRUE(
      runLoopUntil([&] { return folderViewer()->getFocusEntry() == child(root, ".hidden"); }));
  runLoopFor(600); // the next click is no double click
  GTreeSelection* s = folderViewer()->getTreeSelection();
  controltest::shiftClick(onName(folderViewer(), child(root, "readme.txt")));
  ASSERT_TRUE(runLoopUntil([&] { return s->count() == 3; })) << s->count();
  runLoopFor(100);
  windowtest::screenshot(window, "folder_views_range");
  windowtest::pressKey("Home");
  ASSERT_TRUE(
      runLoopUntil([&] { return folderViewer()->getFocusEntry() == child(root, "Documents"); }));
  EXPECT_EQ(s->count(), 1);
  // With names editable Return edits the focus entry's name; Escape leaves it as it was.
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() != nullptr; }));
  windowtest::pressKey("Escape");
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() == nullptr; }));
  EXPECT_TRUE(fs::is_directory(folder.at("Documents")));
  EXPECT_EQ(shownFolder(), tree()->getEntryName(root));
  // Without name editing Return opens the folder.
  informer->setFlag(GTreeInformer::kNoNameEditing, true);
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return shownFolder() == "Documents"; }));
  EXPECT_EQ(treeViewer()->getOpenEntry(), child(root, "Documents"));
}

TEST_F(FolderViewsTest, ARenameInPlaceRenamesTheFileAndAFailedOneChangesNothing) {
  GTreeEntry* root = tree()->getRoot();
  openInTree(root);
  GTreeEntry* readme = child(root, "readme.txt");
  clickAt(onName(folderViewer(), readme));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getFocusEntry() == readme; }));
  runLoopFor(800);
  clickAt(onName(folderViewer(), readme));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() != nullptr; }));
  runLoopFor(200);
  windowtest::screenshot(window, "folder_views_rename");
  for (char k : std::string("memo")) windowtest::typeKey(k);
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() == nullptr; }));
  EXPECT_TRUE(fs::exists(folder.at("memo")));
  EXPECT_FALSE(fs::exists(folder.at("readme.txt")));
  EXPECT_STREQ(tree()->getEntryName(readme), "memo");

  // To a name that is taken: refused, both files as they were.
  runLoopFor(800);
  clickAt(onName(folderViewer(), readme));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() != nullptr; }));
  for (char k : std::string("taken")) windowtest::typeKey(k);
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() == nullptr; }));
  EXPECT_STREQ(tree()->getEntryName(readme), "memo");
  EXPECT_TRUE(fs::exists(folder.at("memo")));
  std::ifstream taken(folder.at("taken"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "t");
  runLoopFor(100);
  windowtest::screenshot(window, "folder_views_renamed");
}

TEST_F(FolderViewsTest, NamesThatAreNoNamesOfTheFolderAreRefused) {
  GTreeEntry* root = tree()->getRoot();
  GTreeEntry* notes = child(child(root, "Documents"), "notes.txt");
  ASSERT_NE(notes, nullptr);
  const char* const refused[] = {"",           "..",       "../escaped", "sub/notes",
                                 "sub\\notes", "taken/..", "a:b"};
  for (const char* name : refused) {
    EXPECT_FALSE(informer->setName(notes, name)) << name;
    EXPECT_TRUE(fs::exists(folder.at("Documents/notes.txt"))) << name;
  }
  EXPECT_FALSE(fs::exists(folder.at("escaped")));
  // A file next to it of that name stays whole.
  writeFile(folder.at("Documents/other.txt"), "other");
  EXPECT_FALSE(informer->setName(notes, "other.txt"));
  std::ifstream other(folder.at("Documents/other.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "other");
  EXPECT_TRUE(informer->setName(notes, shown(kNonAscii).c_str()));
  EXPECT_TRUE(fs::exists(fs::u8path(folder.text("Documents") + "/" + kNonAscii)));
}

TEST_F(FolderViewsTest, DeleteRemovesTheSelectionFromTheDiskAndAFailureIsAFailure) {
  GTreeEntry* root = tree()->getRoot();
  openInTree(root);
  GTreeEntry* taken = child(root, "taken");
  clickAt(onName(folderViewer(), taken));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getFocusEntry() == taken; }));
  EXPECT_EQ(command(folderViewer(), "Delete", true), 1);
  EXPECT_EQ(command(folderViewer(), "Delete", false), 1);
  EXPECT_FALSE(fs::exists(folder.at("taken")));
  ASSERT_TRUE(runLoopUntil([&] { return rows().find("taken") == std::string::npos; })) << rows();

  // A file removed behind the view's back: the delete fails and says so, and a refresh
  // shortens the listing.
  GTreeEntry* readme = child(root, "readme.txt");
  clickAt(onName(folderViewer(), readme));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getFocusEntry() == readme; }));
  fs::remove(folder.at("readme.txt"));
  EXPECT_EQ(command(folderViewer(), "Delete", false), 0);
  informer->refreshEntry(root, true, true);
  runLoopFor(50);
  EXPECT_EQ(rows().find("readme.txt"), std::string::npos) << rows();
  EXPECT_NE(rows().find("Documents"), std::string::npos) << rows();

  // A folder deleted through the folder pane goes with what it holds.
  GTreeEntry* gone = child(root, "Gone");
  clickAt(onName(folderViewer(), gone));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getFocusEntry() == gone; }));
  EXPECT_EQ(command(folderViewer(), "Delete", false), 1);
  EXPECT_FALSE(fs::exists(folder.at("Gone")));
  runLoopFor(100);
  windowtest::screenshot(window, "folder_views_deleted");
}

TEST_F(FolderViewsTest, AFolderThatGoesAwayWhileShownListsNothingAndLeavesTheTree) {
  GTreeEntry* root = tree()->getRoot();
  GTreeEntry* gone = child(root, "Gone");
  openInTree(gone);
  EXPECT_EQ(rows(), "inner");
  std::error_code ignored;
  fs::remove_all(folder.at("Gone"), ignored);
  // The folder read again: nothing to list, no crash.
  informer->refreshEntry(gone, true, true);
  runLoopFor(50);
  EXPECT_EQ(rows(), "");
  // Its parent read again: the folder leaves both panes.
  informer->refreshEntry(root, true, true);
  runLoopFor(100);
  EXPECT_EQ(child(tree()->getRoot(), "Gone"), nullptr);
  EXPECT_NE(folderViewer()->getShownFolder(), gone);
  runLoopFor(100);
  windowtest::screenshot(window, "folder_views_gone");
}

TEST_F(FolderViewsTest, TabInTheNameEditorCommitsAndMovesToTheNextRowsName) {
  GTreeEntry* root = tree()->getRoot();
  openInTree(root);
  GTreeEntry* readme = child(root, "readme.txt");
  GTreeEntry* taken = child(root, "taken");
  clickAt(onName(folderViewer(), readme));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getFocusEntry() == readme; }));
  runLoopFor(800);
  clickAt(onName(folderViewer(), readme));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() != nullptr; }));
  for (char k : std::string("memo")) windowtest::typeKey(k);
  // The size column takes no edit: Tab goes on to the next row's name.
  windowtest::pressKey("Tab");
  ASSERT_TRUE(runLoopUntil([&] {
    return folderViewer()->getFocusEntry() == taken && folderViewer()->getEditControl() != nullptr;
  }));
  EXPECT_TRUE(fs::exists(folder.at("memo")));
  EXPECT_STREQ(tree()->getEntryName(readme), "memo");
  runLoopFor(100);
  windowtest::screenshot(window, "folder_views_tab");
  // Shift-Tab goes back, past the size column, to the name before.
  windowtest::pressChord("Shift+Tab");
  ASSERT_TRUE(runLoopUntil([&] {
    return folderViewer()->getFocusEntry() == readme && folderViewer()->getEditControl() != nullptr;
  }));
  windowtest::pressKey("Escape");
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getEditControl() == nullptr; }));
  EXPECT_TRUE(fs::exists(folder.at("taken")));
}

TEST_F(FolderViewsTest, AShownFolderReadAgainKeepsTheFocusRowAndSelectAllTakesEveryRow) {
  GTreeEntry* root = tree()->getRoot();
  openInTree(root);
  const std::string name = shown(kNonAscii);
  clickAt(onName(folderViewer(), child(root, name)));
  ASSERT_TRUE(runLoopUntil([&] { return folderViewer()->getFocusEntry() == child(root, name); }));
  const int32 row = folderViewer()->rowOfEntry(folderViewer()->getFocusEntry());
  informer->refreshEntry(root, true, true);
  runLoopFor(50);
  ASSERT_EQ(folderViewer()->getShownFolder(), tree()->getRoot());
  GTreeEntry* focus = folderViewer()->getFocusEntry();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(folderViewer()->rowOfEntry(focus), row);
  EXPECT_EQ(tree()->getEntryName(focus), name) << "a new entry of the same row";
  EXPECT_TRUE(folderViewer()->getTreeSelection()->contains(focus));
  EXPECT_EQ(command(folderViewer(), "Select All", false), 1);
  EXPECT_EQ(folderViewer()->getTreeSelection()->count(), folderViewer()->countRows());
  EXPECT_EQ(command(folderViewer(), "Select None", false), 1);
  EXPECT_EQ(folderViewer()->getTreeSelection()->count(), 0);
}

TEST(FolderViewsShapeTest, AnExplorerWithoutSplitPositionSplitsInHalves) {
  testsupport::TempFolder folder("explorer_split");
  GFileTreeInformer* informer = GFileTreeInformer::create(folder.text().c_str());
  ASSERT_NE(informer, nullptr);
  auto* explorer = new GExplorerView(URect(0, 0, 400, 300), informer, "Folders", false, 0, 16);
  ASSERT_TRUE(explorer->getSplitter());
  const URect bar = explorer->getSplitter()->getFrame();
  EXPECT_EQ((bar.left + bar.right) / 2, 200);
  EXPECT_EQ(explorer->getTitleView(), nullptr);
  EXPECT_LE(explorer->getTreeView()->getFrame().right, bar.left);
  EXPECT_EQ(explorer->getTreeView()->getColumnView() != nullptr, true) << "the column title";
  // A folder viewer without an open folder: no rows and no extent.
  URect extent;
  EXPECT_FALSE(explorer->getFolderView()->getFolderViewer()->computeExtent(extent));
  EXPECT_EQ(explorer->getFolderView()->getFolderViewer()->countRows(), 0);
  explorer->dropReference();
  informer->dropReference();
  EXPECT_EQ(GFileTreeInformer::create(folder.text("missing").c_str()), nullptr);
}

TEST_F(FolderViewsTest, TheWindowClosesWithItsExplorerManyTimes) {
  for (int i = 0; i < 12; ++i) {
    auto* w = new UDocWindow(URect(120, 120, 520, 400), UWindow::kResizable, "cycle");
    auto* e = new GExplorerView(URect(0, 0, 400, 280), informer, nullptr, true, 0, 16);
    w->addView(e);
    w->show();
    ASSERT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
    e->getTreeView()->getViewer()->setFocusEntry(tree()->getRoot(), false, true);
    ASSERT_EQ(e->getFolderView()->getFolderViewer()->getShownFolder(), tree()->getRoot());
    w->close();
    runLoopFor(20);
  }
  // The first explorer still follows its tree pane.
  openInTree(child(tree()->getRoot(), "Documents"));
  EXPECT_EQ(rows(), "Letters|notes.txt|two words.txt");
}
} // namespace

namespace {
// The pixels of one row of the folder pane, read back from the window, left to right.
struct FolderRowPixels {
  std::vector<uint32> px;
  int32 width = 0;
  uint32 at(int32 x, int32 y) const { return px[static_cast<size_t>(y * width + x)]; }
};
} // namespace

TEST_F(FolderViewsTest, TheSelectedRowIsFilledAcrossTheViewAndOnlyTheFocusCellIsFramed) {
  GTreeEntry* root = tree()->getRoot();
  openInTree(root);
  GFolderViewer* v = folderViewer();
  GTreeEntry* hidden = child(root, ".hidden");
  clickAt(onName(v, hidden));
  ASSERT_TRUE(runLoopUntil([&] { return v->getFocusEntry() == hidden && v->hasFocus(); }));
  runLoopFor(200);
  const GTreeInformer::Style& style = informer->getStyle();
  const uint32 select = static_cast<uint32>(style.selectionColor.getRGB());
  const uint32 focus = static_cast<uint32>(style.focusColor.getRGB());
  const uint32 back = static_cast<uint32>(informer->getBrush().getColor().getRGB());
  ASSERT_NE(select, back);
  ASSERT_NE(focus, select);
  UColumnList* columns = v->getColumnList();
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->getCount(), 2);
  int32 nameLeft = 0, nameRight = 0, sizeLeft = 0, sizeRight = 0;
  ASSERT_TRUE(columns->getColumnBounds(columns->columnAt(0)->getNumber(), nameLeft, nameRight));
  ASSERT_TRUE(columns->getColumnBounds(columns->columnAt(1)->getNumber(), sizeLeft, sizeRight));
  const int32 width = v->getWidth();
  ASSERT_GT(width, sizeRight + 10) << "room right of the columns";

  // The row of .hidden and the one above it, in window coordinates.
  const int32 row = v->rowOfEntry(hidden);
  auto readRows = [&] {
    URect r(0, v->rowTop(row - 1), width, v->rowTop(row) + 16);
    v->localToWindow(r);
    FolderRowPixels out;
    out.width = r.getWidth();
    out.px = windowtest::clientArea(window, r);
    return out;
  };
  FolderRowPixels p = readRows();
  windowtest::screenshot(window, "folder_views_selected_row");
  const int32 mid = 16 + 8; // the middle line of the selected row
  // Filled with the selection colour in the size cell and right of the columns up to the
  // view's width; the row above keeps the background.
  for (int32 x : {sizeRight - 3, sizeRight + 4, width - 2}) {
    EXPECT_EQ(p.at(x, mid), select) << "x " << x;
    EXPECT_EQ(p.at(x, 8), back) << "above, x " << x;
  }
  // The focus frame runs around the name cell (from its left to its right less one) in the
  // focus colour; the size cell has none.
  EXPECT_EQ(p.at(nameLeft, mid), focus);
  EXPECT_EQ(p.at(nameRight - 2, mid), focus);
  EXPECT_EQ(p.at((nameLeft + nameRight) / 2, 16), focus) << "top edge";
  EXPECT_EQ(p.at((nameLeft + nameRight) / 2, 31), focus) << "bottom edge";
  EXPECT_NE(p.at(sizeLeft, mid), focus);
  EXPECT_NE(p.at(sizeRight - 2, mid), focus);

  // Down moves focus and selection one row on: the old row is drawn again unselected and
  // without a frame, the new one selected and framed.
  windowtest::pressKey("Down");
  ASSERT_TRUE(runLoopUntil([&] { return v->getFocusEntry() != hidden; }));
  runLoopFor(200);
  p = readRows();
  for (int32 x : {nameLeft, nameRight - 2, sizeRight - 3, width - 2})
    EXPECT_EQ(p.at(x, mid), back) << "x " << x;
  URect next(0, v->rowTop(row + 1) + 8, width, v->rowTop(row + 1) + 9);
  v->localToWindow(next);
  const std::vector<uint32> line = windowtest::clientArea(window, next);
  EXPECT_EQ(line[static_cast<size_t>(nameLeft)], focus);
  EXPECT_EQ(line[static_cast<size_t>(width - 2)], select);

  // Taking the focus row out of the selection draws that row alone again: erased to the
  // background across the view, the focus frame kept.
  TreeRowRef focusRow;
  focusRow.entry = v->getFocusEntry();
  ASSERT_TRUE(v->findRow(focusRow));
  v->deselectRow(focusRow, URect());
  const std::vector<uint32> after = windowtest::clientArea(window, next);
  EXPECT_EQ(after[static_cast<size_t>(nameLeft)], focus);
  for (int32 x : {sizeRight - 3, sizeRight + 4, width - 2})
    EXPECT_EQ(after[static_cast<size_t>(x)], back) << "x " << x;
}
