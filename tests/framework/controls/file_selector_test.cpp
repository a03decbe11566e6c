// The file selector without a display: the type filters of the open and the save dialog,
// the answers the dialogs give (one path, several paths, a save name and its extension),
// the folder remembered per type, the outcome messages to the added view and the added
// window that carries them.
#include "CmString.h"
#include "FClassRegistry.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "UAddedWindow.h"
#include "UFileSelector.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UView.h"
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Records the "Type" of every "FileSelector" message and whether a path came with it.
class RecordingView : public UView {
public:
  // Messages with another id get 0 and leave no record. The 1 given for a recorded message is the
  // answer the test of the added window expects back from notify.
  int32 handleMessage(FMessage& message) override {
    if (message.getId() != FMessage("FileSelector").getId()) return 0;
    const char* type = message.getString("Type");
    // A std::string cannot be built from null, so a message without a type is recorded as an empty
    // text. That keeps types and withPath the same length, with one index standing for one message
    // in both.
    types.push_back(type ? type : "");
    withPath.push_back(message.getObject("SelectedPath") != nullptr);
    return 1;
  }
  std::vector<std::string> types;
  std::vector<bool> withPath;
};

// A null extension means the type has none. The pointers are only borrowed, so the texts must live
// until makeTypes has run.
struct TypeSpec {
  const char* name;
  const char* dos;
  const char* other;
};

// A list of new types owned by the list.
CmLinkedList* makeTypes(const std::vector<TypeSpec>& specs) {
  CmLinkedList* list = new CmLinkedList();
  // The list owns the appended types, so the caller has only the list to release: one
  // dropReference for the reference made here.
  list->setOwnership(CmContainer::kOwning);
  for (const TypeSpec& s : specs)
    list->append(new FFileType(s.name, nullptr, s.dos, s.other, nullptr));
  return list;
}

// The filter with its NULs shown as '|'.
std::string shown(const std::string& filter) {
  // The whole std::string is copied because reading it as a C string would stop at the first NUL.
  // A filter that ends in two NULs therefore shows as "||", and the empty save filter as a single
  // "|".
  std::string s = filter;
  for (char& c : s)
    if (c == '\0') c = '|';
  return s;
}

std::string sep() { return std::string(1, FNPath::nativeSeparator()); }

class FileSelectorTest : public ::testing::Test {
protected:
  // Remembered folders and the dialog's place are kept in this shared pool. Without the reset, a
  // test that expects nothing stored would depend on the tests run before it.
  void SetUp() override { FDefaultPool::get().reset(); }
  void TearDown() override { FDefaultPool::get().reset(); }
};

TEST_F(FileSelectorTest, TheOpenFilterListsEveryTypeTheCombinedAndTheAnyTypeEntry) {
  struct Case {
    const char* name;
    std::vector<TypeSpec> types;
    // Passed in by pointer and possibly rewritten: -1 leaves the choice to the filter builder,
    // while 0 or more names an entry, counted from 0.
    int32 selected;
    const char* filter;
    // The combined entry follows the types, so its index equals their number: 2 for XML and
    // Plug-in, 1 for Image alone with tif and tiff. Where fewer than two different extensions
    // exist there is no such entry and -1 stays.
    int32 selectedAfter;
  };
  const Case cases[] = {
      {"one type whose two extensions are equal: no combined entry",
       {{"Text", "txt", "txt"}},
       -1,
       "Text (.txt)|*.txt|Any Type (*.*)|*.*||",
       -1},
      {"two types, index -1: the combined entry is chosen first",
       {{"XML", "xml", nullptr}, {"Plug-in", "dll", nullptr}},
       -1,
       "XML (.xml)|*.xml|Plug-in (.dll)|*.dll|All Types: (*.xml;*.dll)|*.xml;*.dll|"
       "Any Type (*.*)|*.*||",
       2},
      {"two types and a named index: the index stays",
       {{"XML", "xml", nullptr}, {"Plug-in", "dll", nullptr}},
       1,
       "XML (.xml)|*.xml|Plug-in (.dll)|*.dll|All Types: (*.xml;*.dll)|*.xml;*.dll|"
       "Any Type (*.*)|*.*||",
       1},
      {"a differing Unix extension is a second pattern",
       {{"Image", "tif", "tiff"}},
       -1,
       "Image (.tif,.tiff)|*.tif;*.tiff|All Types: (*.tif;*.tiff)|*.tif;*.tiff|"
       "Any Type (*.*)|*.*||",
       1},
      {"a type without DOS extension writes an empty one",
       {{"Folder", nullptr, nullptr}, {"Text", "txt", nullptr}},
       0,
       "Folder (.)|*.|Text (.txt)|*.txt|All Types: (*.;*.txt)|*.;*.txt|Any Type (*.*)|*.*||",
       0},
      {"a repeated extension is collected once",
       {{"Preset", "xml", nullptr}, {"Options", "xml", nullptr}},
       -1,
       "Preset (.xml)|*.xml|Options (.xml)|*.xml|Any Type (*.*)|*.*||",
       -1},
      {"no types: only the any-type entry", {}, 0, "Any Type (*.*)|*.*||", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmLinkedList* types = makeTypes(c.types);
    int32 selected = c.selected;
    // The builder writes through the pointer, so a copy of the table's value is handed over and
    // compared afterwards.
    const std::string filter = UFileSelector::buildOpenFilter(types, &selected);
    EXPECT_EQ(shown(filter), c.filter);
    EXPECT_EQ(selected, c.selectedAfter);
    // The separate query has to agree with the text just built, because the index of the any-type
    // entry shifts by one when the combined entry is present.
    EXPECT_EQ(UFileSelector::hasAllTypesEntry(types),
              shown(filter).find("All Types") != std::string::npos);
    types->dropReference();
  }
}

TEST_F(FileSelectorTest, TheCombinedEntryListsEveryExtensionHoweverMany) {
  std::vector<TypeSpec> specs;
  std::vector<std::string> names;
  // All names are stored before the next loop takes their c_str(). Filling both vectors in one
  // loop would let names grow and move its strings, leaving earlier pointers in specs dangling.
  for (int32 i = 0; i < 130; ++i) names.push_back("e" + std::to_string(i));
  for (const std::string& n : names) specs.push_back({n.c_str(), n.c_str(), nullptr});
  CmLinkedList* types = makeTypes(specs);
  int32 selected = -1;
  const std::string filter = shown(UFileSelector::buildOpenFilter(types, &selected));
  // The closing bracket and the NUL after it occur together with ";*.e129" only at the end of the
  // combined entry's label, so the search cannot match the type's own entry "e129 (.e129)".
  EXPECT_NE(filter.find(";*.e129)|"), std::string::npos) << "the 130th extension is listed";
  // The types take indexes 0 to 129, which puts the combined entry at 130.
  EXPECT_EQ(selected, 130);
  types->dropReference();
}

TEST_F(FileSelectorTest, TheSaveFilterListsOnlyTypesWithADosExtension) {
  struct Case {
    const char* name;
    std::vector<TypeSpec> types;
    const char* filter;
  };
  // Only the DOS extension counts here: Plug-in has "so" as its other one, yet its pattern is
  // *.dll alone, whereas the open filter lists both when they differ.
  const Case cases[] = {
      {"a type without extension is left out",
       {{"XML", "xml", "xml"}, {"Folder", nullptr, nullptr}, {"Plug-in", "dll", "so"}},
       "XML (.xml)|*.xml|Plug-in (.dll)|*.dll||"},
      {"no combined and no any-type entry", {{"Text", "txt", nullptr}}, "Text (.txt)|*.txt||"},
      {"no types: the final NUL alone", {}, "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmLinkedList* types = makeTypes(c.types);
    EXPECT_EQ(shown(UFileSelector::buildSaveFilter(types)), c.filter);
    types->dropReference();
  }
}

TEST_F(FileSelectorTest, TheOpenAnswerGivesOnePathOrSeveralSortedByName) {
  const std::string folder = sep() + "data" + sep() + "sets";
  struct Case {
    const char* name;
    int32 mode;
    std::vector<std::string> buffer; // the NUL-separated texts
    // Counted from 1, as the Windows dialogs do. With the two types used below, 1 and 2 are the
    // types, 3 is the combined entry and 4 the any-type entry.
    int32 filterIndex;
    std::vector<std::string> paths;
    // Counted from 0, so filter index 1 gives 0 and 4 gives 3. The combined entry is the exception
    // and gives -1.
    int32 selectedAfter;
    bool typeChosen;
    // One element per expected message, true if that message carries a path. An empty list means
    // no message at all.
    std::vector<bool> okWithPath;
  };
  const Case cases[] = {
      {"one file of the first type keeps its extension",
       0,
       {folder + sep() + "song.xml"},
       1,
       {folder + sep() + "song.xml"},
       0,
       true,
       {true}},
      {"one file of the first type gets the type's extension in place of another",
       0,
       {folder + sep() + "song.txt"},
       1,
       {folder + sep() + "song.xml"},
       0,
       true,
       {true}},
      {"the any-type entry leaves the type null and the name untouched",
       0,
       {folder + sep() + "song.txt"},
       4,
       {folder + sep() + "song.txt"},
       3,
       false,
       {true}},
      {"the combined entry answers index -1",
       0,
       {folder + sep() + "a.dll"},
       3,
       {folder + sep() + "a.dll"},
       -1,
       false,
       {true}},
      {"several names are joined to the folder and sorted; one message without path",
       1,
       {folder, "c.xml", "a.xml", "b.xml"},
       1,
       {folder + sep() + "a.xml", folder + sep() + "b.xml", folder + sep() + "c.xml"},
       0,
       false,
       {false}},
      {"a folder that ends in the separator gets no second one",
       1,
       {folder + sep(), "b.xml", "a.xml"},
       1,
       {folder + sep() + "a.xml", folder + sep() + "b.xml"},
       0,
       false,
       {false}},
      {"one file in the several-files dialog takes no type",
       1,
       {folder + sep() + "song.txt"},
       1,
       {folder + sep() + "song.txt"},
       0,
       false,
       {true}},
      {"an empty buffer gives nothing", 0, {}, 1, {}, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmLinkedList* types = makeTypes({{"XML", "xml", nullptr}, {"Plug-in", "dll", nullptr}});
    UFileSelector selector(c.mode, "Pick", types, 0, nullptr);
    // The selector holds its own reference to the list, so the types stay valid after the caller's
    // is dropped. The view below is handed over the same way and still read at the end of the
    // loop.
    types->dropReference();
    RecordingView* view = new RecordingView();
    selector.setAddedWindow(view);
    view->dropReference();
    // The dialog's panel, through which the messages reach the view.
    selector.openAddedWindow();
    std::string buffer;
    // Each text gets its NUL and one more closes the list: a folder with two names becomes folder,
    // NUL, b.xml, NUL, a.xml, NUL, NUL. With no texts the buffer is a single NUL.
    for (const std::string& t : c.buffer) buffer += t + '\0';
    buffer += '\0';
    const int32 added = selector.acceptOpenAnswer(buffer.data(), buffer.size(), c.filterIndex);
    // A wrong count stops the test here, since the loop below would otherwise ask for paths that
    // do not exist.
    ASSERT_EQ(added, static_cast<int32>(c.paths.size()));
    for (size_t i = 0; i < c.paths.size(); ++i)
      EXPECT_STREQ(selector.getSelectedPath(static_cast<int32>(i))->getFullPath().text(),
                   c.paths[i].c_str());
    // After an empty answer the selected type is not checked, so selectedAfter in that row has no
    // effect.
    if (!c.buffer.empty()) {
      EXPECT_EQ(selector.getSelectedType(), c.selectedAfter);
    }
    EXPECT_EQ(selector.getCurrentType() != nullptr, c.typeChosen);
    EXPECT_EQ(view->types, std::vector<std::string>(c.okWithPath.size(), "OkClicked"));
    EXPECT_EQ(view->withPath, c.okWithPath);
  }
}

TEST_F(FileSelectorTest, TheSaveAnswerAppendsTheTypesExtensionAndAsksBeforeReplacing) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() /
      ("file_selector_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  {
    // Only the file's existence matters, so it stays empty. It makes the two "kept" rows reach the
    // replace question.
    std::FILE* f = std::fopen((dir / "kept.dll").string().c_str(), "wb");
    if (f) std::fclose(f);
  }
  const std::string d = dir.string() + sep();
  // Static, because the lambdas below must convert to plain function pointers and so cannot
  // capture. A static local can be used without capture.
  static int asked = 0;
  struct Case {
    const char* name;
    std::string typed;
    int32 filterIndex;
    bool (*replace)(FNPath*);
    bool accepted;
    std::string path;
    int32 askedAfter;
  };
  // The comma operator counts the question first and then yields the answer.
  auto yes = [](FNPath*) { return ++asked, true; };
  auto no = [](FNPath*) { return ++asked, false; };
  // The unary plus turns a lambda into the function pointer the table holds. Unlike the open
  // answer, which turns song.txt into song.xml, the save answer keeps a foreign extension and
  // appends its own: effect.txt becomes effect.txt.dll.
  const Case cases[] = {
      {"a name without extension gets the dot and dll", d + "effect", 1, +yes, true,
       d + "effect.dll", 0},
      {"another extension stays and dll follows it", d + "effect.txt", 1, +yes, true,
       d + "effect.txt.dll", 0},
      {"the type's extension already there: unchanged", d + "effect.dll", 1, +yes, true,
       d + "effect.dll", 0},
      {"an existing file replaced on yes", d + "kept", 1, +yes, true, d + "kept.dll", 1},
      {"an existing file kept on no: nothing chosen", d + "kept.dll", 1, +no, false, "", 1},
      {"a filter index beyond the list takes no type", d + "plain", 5, +yes, true, d + "plain", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter is shared by all rows, so it starts again from zero for each.
    asked = 0;
    // Declared before the selector, which is given its address, and therefore destroyed after it.
    const FFileType plugIn("Plug-in", nullptr, "dll", nullptr, nullptr);
    UFileSelector selector(UFileSelector::kSaveFile, "Save it", &plugIn, nullptr);
    EXPECT_EQ(selector.acceptSaveAnswer(c.typed.c_str(), c.filterIndex, c.replace), c.accepted);
    EXPECT_EQ(asked, c.askedAfter);
    ASSERT_EQ(selector.countSelectedPaths(), c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_STREQ(selector.getSelectedPath(0)->getFullPath().text(), c.path.c_str());
    }
  }
  fs::remove_all(dir);
}

TEST_F(FileSelectorTest, TheFolderIsRememberedPerTypeUnderTheFileSystemsKey) {
  const FFileType xml("XML", nullptr, "xml", nullptr, nullptr);
  const FFileType dll("Plug-in", nullptr, "dll", nullptr, nullptr);
  FNPath folder(FPath::kFolder);
  EXPECT_FALSE(UFileSelector::getRememberedFolder(xml, folder)) << "nothing stored yet";
  const std::string root = sep() + "work" + sep() + "songs";
  FNPath file((root + sep() + "take.xml").c_str(), FPath::kFile);
  // A file path is passed in, but what comes back later is its folder.
  UFileSelector::rememberFolder(xml, file);
  FDefaults* group = FDefaultPool::get().findDefaults("Default Paths", 0, false);
  ASSERT_NE(group, nullptr);
  // The key is built from the type's DOS extension with its dot, so two types with the same
  // extension would share one remembered folder.
  const char* stored = group->getString("Default Path for \".xml\" Files");
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(UFileSelector::getRememberedFolder(xml, folder));
  EXPECT_TRUE(folder.isFolder());
  // Joining the name to the folder again and comparing full paths checks the folder without
  // depending on whether its text ends in a separator.
  FNPath inside("take.xml", folder, FPath::kFile);
  EXPECT_STREQ(inside.getFullPath().text(), file.getFullPath().text());
  EXPECT_FALSE(UFileSelector::getRememberedFolder(dll, folder)) << "another type's key";
}

TEST_F(FileSelectorTest, TheNewFolderPromptShowsALongFolderElided) {
  const std::string fifty(50, 'f');
  struct Case {
    const char* name;
    std::string folder;
    std::string label;
  };
  // The limit is 50 characters. At 51 the text is cut to 48 plus two dots, which makes 50 again.
  const Case cases[] = {
      {"a short folder whole", "C:\\Songs", "In directory:\n\nC:\\Songs"},
      {"50 characters whole", fifty, "In directory:\n\n" + fifty},
      {"51 characters: the first 48 and two dots", fifty + "g",
       "In directory:\n\n" + std::string(48, 'f') + ".."},
      {"empty", "", "In directory:\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UFileSelector::createPromptLabel(c.folder), c.label);
  }
}

TEST_F(FileSelectorTest, TypesAreFoundByIndexAndMacType) {
  CmLinkedList* types = makeTypes({{"XML", "xml", nullptr}, {"Plug-in", "dll", nullptr}});
  static_cast<FFileType*>(types->at(1))->setMacType(FFileType::macTypeFromText("QxmP"));
  UFileSelector selector(UFileSelector::kOpenFile, nullptr, types, 0, nullptr);
  EXPECT_EQ(types->getRefCount(), 2) << "the selector shares the caller's list";
  types->dropReference();
  EXPECT_STREQ(selector.getFileType(1)->getName().text(), "Plug-in");
  // Two types occupy indexes 0 and 1, so 2 is the first index past the end. It gives null, as a
  // negative one does.
  EXPECT_EQ(selector.getFileType(2), nullptr);
  EXPECT_EQ(selector.getFileType(-1), nullptr);
  // The pointers are compared, so the search has to return the list's own object and not an equal
  // copy.
  EXPECT_EQ(selector.findFileType(FFileType::macTypeFromText("QxmP")), selector.getFileType(1));
  EXPECT_EQ(selector.findFileType(FFileType::macTypeFromText("TEXT")), nullptr);
}

TEST_F(FileSelectorTest, TheStartUpPlaceAndTheClassRecord) {
  UFileSelector::addDefaultLocation();
  EXPECT_EQ(UFileSelector::getLocation().h, 300);
  EXPECT_EQ(UFileSelector::getLocation().v, 200);
  UFileSelector::setLocation(UPoint(40, 50));
  // The second call finds a stored place and must leave it alone. Only an empty pool receives 300,
  // 200.
  UFileSelector::addDefaultLocation();
  EXPECT_EQ(UFileSelector::getLocation().h, 40) << "a stored place stays";
  CmObject* o = FClassRegistry::instance(true)->createObject("UFileSelector");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->isTypeOf("CmObject"));
  // An object made by the registry was given no types, and counting them must still work and give
  // 0.
  EXPECT_EQ(static_cast<UFileSelector*>(o)->countFileTypes(), 0);
  o->dropReference();
}

TEST_F(FileSelectorTest, MessagesReachTheViewOnlyThroughTheAddedWindow) {
  struct Case {
    const char* name;
    bool view;
    bool open;  // the panel is shown
    bool close; // and closed again
    // The view's own answer, 1, comes back through notify; -1 means that no view was asked.
    int32 answer;
    size_t received;
  };
  const Case cases[] = {
      {"no view: nothing sent", false, true, false, -1, 0},
      {"a view without the panel: nothing sent", true, false, false, -1, 0},
      {"the panel gives the message to the view", true, true, false, 1, 1},
      {"a closed panel sends nothing", true, true, true, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UFileSelector selector(UFileSelector::kOpenFile, nullptr, nullptr);
    // The test keeps its own reference to the end of the row, because in the first row the
    // selector never receives the view and its records are still read.
    RecordingView* view = new RecordingView();
    if (c.view) selector.setAddedWindow(view);
    if (c.open) selector.openAddedWindow();
    if (c.close) selector.closeAddedWindow();
    EXPECT_EQ(selector.getAddedWindow() != nullptr, c.view && c.open && !c.close);
    // Both sides are null in the rows without an open panel, so this also checks that closing
    // clears the current window.
    EXPECT_EQ(UAddedWindow::getCurrent(), selector.getAddedWindow());
    EXPECT_EQ(selector.notify(UFileSelector::kOkClicked, nullptr), c.answer);
    EXPECT_EQ(view->types.size(), c.received);
    view->dropReference();
  }
  // Checked after the loop, when the last selector has been destroyed. The third row never closes
  // its panel itself, so its selector's destruction has to.
  EXPECT_EQ(UAddedWindow::getCurrent(), nullptr) << "the selectors closed their panels";
}

TEST_F(FileSelectorTest, TheAddedWindowHoldsTheViewOnAllSidesInTheDialogScheme) {
  RecordingView* view = new RecordingView();
  view->setFrame(URect(105, 0, 300, 150), false);
  UAddedWindow* window = new UAddedWindow(view);
  EXPECT_EQ(UAddedWindow::getCurrent(), window);
  EXPECT_EQ(window->getView(), view);
  ASSERT_EQ(window->countSubviews(), 1);
  EXPECT_EQ(window->getSubview(0), view);
  // The flag is a mask of several sides, so the result is compared with the whole mask; a non-zero
  // test would pass with one side attached.
  EXPECT_EQ(view->getFlags() & UView::kAttachAll, UView::kAttachAll);
  EXPECT_EQ(view->getRefCount(), 3) << "the caller's, the window's and the subview list's";
  EXPECT_EQ(window->getScheme(), UModalDialog::getDialogScheme());
  EXPECT_EQ(view->getScheme(), UModalDialog::getDialogScheme()) << "the view draws in it";
  UScheme* own = new UScheme();
  UAddedWindow::setAddedWindowScheme(own);
  EXPECT_EQ(window->getScheme(), own) << "a scheme for added windows wins";
  // The scheme is a setting shared by added windows, so it is cleared before the test gives up its
  // own reference to it.
  UAddedWindow::setAddedWindowScheme(nullptr);
  own->dropReference();
  // Releasing the window must give back both of its references to the view, its own and the
  // subview list's, taking the count from 3 to the caller's 1.
  window->dropReference();
  EXPECT_EQ(UAddedWindow::getCurrent(), nullptr);
  EXPECT_EQ(view->getRefCount(), 1);
  view->dropReference();
  CmObject* made = FClassRegistry::instance(true)->createObject("UAddedWindow");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("UWindow"));
  EXPECT_STREQ(made->getClassName(), "UAddedWindow");
  made->dropReference();
}
} // namespace
