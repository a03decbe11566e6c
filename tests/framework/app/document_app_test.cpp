// The document application: documents opened and saved as object archives (only classes
// of the document base are ever built from a stored class name, also from the defaults),
// the recent-document list and its menus, the File menu with the preference items, the
// commands that apply only with a document, the File and Edit commands reached through the
// command manager (default key commands, action messages, bound menu items, usage
// counting), and the preference editor's rows.
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FNewArchive.h"
#include "FNPath.h"
#include "FSafeFile.h"
#include "FSimpleArchive.h"
#include "FStream.h"
#include "FXmlObject.h"
#include "FMessenger.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GApplication.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GDocument.h"
#include "GPreferenceEditor.h"
#include "GPrefLink.h"
#include "GPreferenceManager.h"
#include "GRecentDocumentPaths.h"
#include "TempFolder.h"
#include "UController.h"
#include "UFloatValue.h"
#include "UKnob.h"
#include "USlider.h"
#include "UMenu.h"
#include "UStringValue.h"
#include "UsageProfile.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

// A document with one text; it refuses itself when the text is "refuse".
class NoteDocument : public GDocument {
public:
  // The factory needs this form: a note read from an archive starts with an empty text, and
  // readFrom fills it afterwards.
  NoteDocument() = default;
  explicit NoteDocument(const char* text) : text_(text) {}
  CM_DECLARE_CLASS
  bool writeTo(FArchive& archive) const override {
    // The base part goes first, then the text, and readFrom must take them in the same order. The
    // && chain stops at the first failure, so an archive without a stream gives false instead of a
    // null dereference.
    return GDocument::writeTo(archive) && archive.getStream() &&
           text_.writeTo(*archive.getStream());
  }
  bool readFrom(FArchive& archive) override {
    // Mirrors writeTo step by step. A file that ends inside the text makes the last step fail, and
    // the whole read then reports false, which the "cut short" case relies on.
    return GDocument::readFrom(archive) && archive.getStream() &&
           text_.readFrom(*archive.getStream());
  }
  // Compares the whole text exactly, so "refuse" is turned down while "refused" or an empty text
  // is accepted. It looks at text_, so its answer means something only once readFrom has filled
  // the text.
  bool acceptsItself() override { return std::strcmp(text_.text(), "refuse") != 0; }
  FString text_;
};
// Gives the caller a new object together with its first reference.
CmObject* newNoteDocument() { return new NoteDocument; }
// Ties the class name to its base and its factory. Archives store the name, so openDocument can
// get from the stored "NoteDocument" back to newNoteDocument, and the base lets it pass as a
// GDocument.
CM_DEFINE_CLASS(NoteDocument, GDocument, newNoteDocument, 0)

// Not a document: counts how often the class factory built one.
class CountedObject : public CmObject {
public:
  // The object has no state of its own: storing and loading both succeed without touching the
  // attributes. What the tests see is therefore only whether the class was built, not what was in
  // it.
  CM_DECLARE_CLASS
  bool storeAttributes(FAttributes&) const override { return true; }
  bool loadAttributes(FAttributes&) override { return true; }
  // Never set back to zero, and shared by the tests of the process. A test must note the value
  // first and compare differences.
  static int built;
};
int CountedObject::built = 0;
CmObject* newCountedObject() {
  // Counted here and not in a constructor, so that the CountedObject variables the tests put on
  // the stack to write them out leave the number alone. Only a build through the class factory
  // raises it.
  ++CountedObject::built;
  return new CountedObject;
}
CM_DEFINE_CLASS(CountedObject, CmObject, newCountedObject, 0)

namespace {
// Reads in binary, so line ends arrive unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file; where the difference matters the tests ask exists() as well.
std::string readDocumentText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The path as the file system writes it (separators of the platform).
std::string native(const std::string& path) {
  // Tests build paths with "/", while getNativePath() answers in the platform's form. Both sides
  // of a comparison must go through this form, or equal paths would differ on Windows.
  return FNPath(path.c_str(), FPath::kFile).getNativePath().text();
}
// True for folders as well as files, since stat succeeds on both.
bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// An application without windows: the hooks that would ask or tell the user something only count
// or record, so a test can run a command to its end and then read what happened. The front
// document is whatever the test puts into front.
class NoteApplication : public GApplication {
public:
  explicit NoteApplication(int32 mode = 0) : GApplication(mode, "Notes") {}
  // The pointer is handed out as it is and holds no reference. A test that points it at a local
  // document sets it back to null before that document ends, because the application, declared
  // earlier, outlives it.
  GDocument* getFrontDocument() override { return front; }
  // Counts the request and makes nothing, so a "New" command shows in newDocuments while
  // countDocuments() stays as it was.
  GDocument* newDocument(CmObject*) override {
    ++newDocuments;
    return nullptr;
  }
  GDocument* front = nullptr;
  int32 newDocuments = 0;
  int32 startupDialogs = 0;

  void knobModeChanged() override { ++knobModeChanges; }
  int32 knobModeChanges = 0;
  std::vector<std::string> alerts;

protected:
  void showStartupDialog() override { ++startupDialogs; }
  // Copies the text at once, so the record outlives the caller's buffer. The text must not be
  // null, since a std::string is built from it.
  void showAlert(const char* text) override { alerts.push_back(text); }
};

// Gives each test its own folder and points the process-wide defaults pool and the user data path
// at it. Both outlive a test, so SetUp and TearDown clear them and no test sees the settings of
// the one before.
class DocumentApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fresh folder per test: files an earlier run left would change what the tests see.
    temp = std::make_unique<testsupport::TempFolder>("docapp");
    folder = temp->text();
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder.c_str());
    // The key commands are saved with the defaults, into the user's data folder: this one.
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.c_str());
  }
  void TearDown() override {
    // The pool and the path override let go of the folder before temp does, so neither is left
    // naming a folder that has ended.
    FDefaultPool::get().reset();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    temp.reset();
  }
  // Only joins the names; nothing is created on disk.
  std::string file(const char* name) {
    const std::string path = folder + "/" + name;
    return path;
  }
  // A file written by the application for a note with the text.
  void writeNote(GApplication& app, const std::string& path, const char* text) {
    // The note lives on the stack and is never among the application's documents, so opening the
    // path later has to read the file. A failed ASSERT_TRUE leaves only this helper: the calling
    // test is marked as failed but runs on.
    NoteDocument note(text);
    FNPath target(path.c_str(), FPath::kFile);
    ASSERT_TRUE(app.saveDocument(&note, &target));
  }
  std::unique_ptr<testsupport::TempFolder> temp;
  std::string folder;
};

// Follows one file through its life: written, opened, opened again, made a second time as a fresh
// document, changed and saved in place. The Save step goes through the menu message, so it also
// covers the way from tag 4 to the front document.
TEST_F(DocumentApplicationTest, SavedDocumentsOpenAgainUnmodifiedAndOnceUnlessFresh) {
  NoteApplication app;
  const std::string path = file("a.note");
  writeNote(app, path, "first words");
  FNPath target(path.c_str(), FPath::kFile);
  // The second argument false accepts a document already open for this path. The static_cast holds
  // because writeNote stored a NoteDocument under its own class name.
  auto* doc = static_cast<NoteDocument*>(app.openDocument(&target, false));
  ASSERT_NE(doc, nullptr);
  EXPECT_STREQ(doc->text_.text(), "first words");
  EXPECT_FALSE(doc->isModified());
  ASSERT_NE(doc->getPath(), nullptr);
  EXPECT_TRUE(doc->getPath()->isEqual(&target));
  // The single entry comes from opening the file: saving through writeNote adds none, as the test
  // of unacceptable files shows by ending with an empty list after a save.
  ASSERT_EQ(app.getRecentDocuments().count(), 1);
  EXPECT_TRUE(app.getRecentDocuments().at(0)->isEqual(&target));
  // The same file again is the same document; fresh makes a second one.
  EXPECT_EQ(app.openDocument(&target, false), doc);
  GDocument* second = app.openDocument(&target, true);
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, doc);
  EXPECT_EQ(app.countDocuments(), 2);

  // Changed and saved through its own path: the file holds the new text, nothing is left
  // beside it, and the document is no longer modified.
  doc->text_ = "second words";
  // Assigning text_ directly does not mark the document, and Save applies only to a modified one.
  // Without this line the message below would have nothing to do.
  doc->setModified(true);
  app.front = doc;
  FMessage save(static_cast<int32>(UApplication::kMenuCommand));
  // Tag 4 is Save in the File menu; the command acts on getFrontDocument(), which is why front was
  // set first.
  save.setInt("Tag", 4);
  EXPECT_EQ(app.handleMessage(save), 1);
  EXPECT_FALSE(doc->isModified());
  EXPECT_NE(readDocumentText(path).find("second words"), std::string::npos);
  // The new contents are written under a temporary name beside the target. A leftover here would
  // mean that the last step, putting it in the target's place, did not happen.
  EXPECT_FALSE(exists(path + FSafeFile::kTemporarySuffix));
}

// Five files fail for five different reasons, and each must give null, build no foreign class and
// leave both the document list and the recent list empty. A file that cannot be opened must not be
// remembered as recent.
TEST_F(DocumentApplicationTest, FilesThatHoldNoAcceptableDocumentOpenNothing) {
  NoteApplication app;
  // A stored class that is no document: not even built.
  const std::string foreign = file("foreign.note");
  {
    FMemoryStream stream;
    {
      // The object is written by hand into a simple archive because saveDocument takes a document,
      // and CountedObject is none. The inner scope ends the archive before its bytes are taken
      // from the stream.
      FSimpleArchive archive(&stream, true);
      CountedObject object;
      ASSERT_TRUE(archive.writeObject(&object, false));
    }
    std::ofstream out(foreign, std::ios::binary);
    out.write(stream.getData(), static_cast<std::streamsize>(stream.getSize()));
  }
  const std::string refusing = file("refusing.note");
  writeNote(app, refusing, "refuse");
  const std::string empty = file("empty.note");
  // Opening for output creates the file, and closing it at once leaves it with zero bytes.
  std::ofstream(empty, std::ios::binary).close();
  const std::string cut = file("cut.note");
  {
    const std::string whole = readDocumentText(refusing);
    std::ofstream out(cut, std::ios::binary);
    // Three bytes short is enough to break off inside the stored note. The size is unsigned, so
    // the subtraction relies on the refusing note having been written in full just above.
    out.write(whole.data(), static_cast<std::streamsize>(whole.size() - 3));
  }
  const struct {
    const char* name;
    std::string path;
  } cases[] = {{"another class", foreign},
               {"refused by itself", refusing},
               {"empty file", empty},
               {"cut short", cut},
               {"missing file", file("missing.note")}};
  for (const auto& c : cases) {
    // Taken anew for each case, because the counter keeps what other tests and cases added.
    const int before = CountedObject::built;
    FNPath path(c.path.c_str(), FPath::kFile);
    EXPECT_EQ(app.openDocument(&path, false), nullptr) << c.name;
    EXPECT_EQ(CountedObject::built, before) << c.name;
  }
  EXPECT_EQ(app.countDocuments(), 0);
  EXPECT_EQ(app.getRecentDocuments().count(), 0);
}

// Both object archives: an object asked for as one kind is never built from a stored class
// of another kind; asked for as its own kind it is.
TEST_F(DocumentApplicationTest, ArchivesBuildOnlyTheKindAskedFor) {
  // The asked name is the kind the reader will accept, while the stored class is CountedObject in
  // each case. A base counts as a match, which is why "CmObject" builds it and "GDocument" does
  // not.
  struct Case {
    const char* name;
    bool simple;
    const char* asked;
    bool built;
  };
  const Case cases[] = {
      {"simple archive, another kind", true, "GDocument", false},
      {"simple archive, its own kind", true, "CountedObject", true},
      {"simple archive, any object", true, "CmObject", true},
      {"sized archive, another kind", false, "GDocument", false},
      {"sized archive, its own kind", false, "CountedObject", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    {
      CountedObject object;
      // The two archive classes are unrelated pointer types to the conditional operator, so one
      // branch is cast to the common base for the expression to have a type.
      std::unique_ptr<FArchive> out(c.simple
                                        ? static_cast<FArchive*>(new FSimpleArchive(&stream, true))
                                        : new FNewArchive(&stream, true));
      ASSERT_TRUE(out->writeObject(&object, false));
    }
    // Writing left the position at the end of the stream; reading must start from the first byte.
    stream.rewind();
    std::unique_ptr<FArchive> in(c.simple
                                     ? static_cast<FArchive*>(new FSimpleArchive(&stream, false))
                                     : new FNewArchive(&stream, false));
    const int before = CountedObject::built;
    // With a kind that does not match, the answer must be null and the factory must not have run.
    // Checking only for null would miss an object that was built and then thrown away.
    CmObject* read = in->readObject(c.asked, false);
    EXPECT_EQ(read != nullptr, c.built);
    EXPECT_EQ(CountedObject::built, before + (c.built ? 1 : 0));
    // The object read belongs to the caller, who gives up its reference here.
    if (read) read->dropReference();
  }
}

TEST_F(DocumentApplicationTest, AFailedSaveKeepsTheFileAndTheModifiedMark) {
  NoteApplication app;
  NoteDocument note("kept");
  note.setModified(true);
  // The folder of this path does not exist, so no file can be created in it, neither the target
  // nor a temporary one beside it. That makes the save fail on each platform without touching
  // permissions.
  const std::string nowhere = folder + "/no such folder/x.note";
  FNPath target(nowhere.c_str(), FPath::kFile);
  EXPECT_FALSE(app.saveDocument(&note, &target));
  // The mark must survive a failed save, since it is what still tells the user that there is
  // something to save.
  EXPECT_TRUE(note.isModified());
  EXPECT_FALSE(exists(nowhere));
  // Without any path there is nothing to save to.
  EXPECT_FALSE(app.saveDocument(&note, nullptr));
}

TEST_F(DocumentApplicationTest, StoredObjectsOfAnotherClassAreNotBuiltFromTheDefaults) {
  // What an XML file gave: a placeholder that would build its class on first use.
  FAttributes set;
  auto* stored = new FAttributes;
  // The placeholder carries a class name and attributes but no object yet. Ownership passes to the
  // set with the last argument, so the test drops neither the placeholder nor its attributes.
  set.setObject("Recent Documents", new FXmlInstance(1, "CountedObject", stored), true);
  const int before = CountedObject::built;
  // Asking with a class name compares it with the name in the placeholder before anything is
  // built. The stored "CountedObject" is no GRecentDocumentPaths, so the answer is null and the
  // counter stays.
  EXPECT_EQ(set.getObject("Recent Documents", "GRecentDocumentPaths"), nullptr);
  EXPECT_EQ(CountedObject::built, before);
  // Asked for its own class, it is built.
  CmObject* made = set.getObject("Recent Documents", "CountedObject");
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(CountedObject::built, before + 1);
  if (made) made->dropReference();

  // Through the defaults file: the recent key names another class in the file.
  FDefaults* g = FDefaultPool::get().findDefaults(GApplication::kDefaultsGroup, 0, true);
  g->setObject(GApplication::kRecentKey, new GRecentDocumentPaths);
  // The store refuses to save until its load has finished, even when there was no file to load;
  // without this call the save on the next line would fail.
  FDefaultPool::get().finishLoad();
  ASSERT_TRUE(FDefaultPool::get().save(false));
  const std::string defaults = folder + "/Defaults.xml";
  std::string xml = readDocumentText(defaults);
  // Finds the class name as the file holds it. The assertion guards the replace below, which needs
  // a valid position.
  const size_t at = xml.find("GRecentDocumentPaths");
  ASSERT_NE(at, std::string::npos) << xml;
  // Only the first occurrence changes. The new name is shorter, 13 characters for 20, and the rest
  // of the text moves up, which XML text allows.
  xml.replace(at, std::strlen("GRecentDocumentPaths"), "CountedObject");
  std::ofstream(defaults, std::ios::binary) << xml;
  // Emptying the pool makes sure that the objects asked for below come from the edited file and
  // not from memory.
  FDefaultPool::get().reset();
  FDefaultPool::get().setFolder(folder.c_str());
  ASSERT_TRUE(FDefaultPool::get().load());
  // Noted after the save and the load, so that the differences below count only what getObject
  // builds.
  const int afterSave = CountedObject::built;
  g = FDefaultPool::get().findDefaults(GApplication::kDefaultsGroup, 0, false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getObject(GApplication::kRecentKey, "GRecentDocumentPaths"), nullptr);
  EXPECT_EQ(CountedObject::built, afterSave);
  // The same entry asked for as what it names is built: the file was read as written.
  EXPECT_NE(g->getObject(GApplication::kRecentKey, "CountedObject"), nullptr);
  EXPECT_EQ(CountedObject::built, afterSave + 1);
}

// The recent list saves itself with the store as an auto-saver: it comes back from the file
// on its own, and the application's group no longer holds it.
TEST_F(DocumentApplicationTest, TheRecentListComesBackThroughTheAutoSavers) {
  const std::string path = file("kept.note");
  FNPath target(path.c_str(), FPath::kFile);
  {
    // The first application lives in its own scope and is gone before the second one starts, so
    // the list can come back only through the file.
    NoteApplication app;
    writeNote(app, path, "kept");
    app.addRecentDocument(&target);
    // Hands the recent list to the pool, which will save its state by class name. finishLoad
    // follows because the save below needs a finished load.
    app.addAutoSavers(FDefaultPool::get());
    FDefaultPool::get().finishLoad();
    app.storeSettings();
    ASSERT_TRUE(FDefaultPool::get().save(false));
  }
  const std::string xml = readDocumentText(folder + "/Defaults.xml");
  EXPECT_NE(xml.find("AutoSavers"), std::string::npos) << xml;
  EXPECT_NE(xml.find("GRecentDocumentPaths"), std::string::npos) << xml;
  // The key must be absent from the file: the list has one home, the auto-savers, and a second
  // copy in the group could bring back old entries.
  EXPECT_EQ(xml.find(GApplication::kRecentKey), std::string::npos) << xml;
  FDefaultPool::get().reset();
  FDefaultPool::get().setFolder(folder.c_str());
  ASSERT_TRUE(FDefaultPool::get().load());
  NoteApplication again;
  again.addAutoSavers(FDefaultPool::get());
  // Loading the file alone changes nothing in the list. The states wait until finishLoad, so the
  // saver has to be registered between load and finishLoad, as here.
  EXPECT_EQ(again.getRecentDocuments().count(), 0);
  FDefaultPool::get().finishLoad();
  ASSERT_EQ(again.getRecentDocuments().count(), 1);
  EXPECT_TRUE(again.getRecentDocuments().at(0)->isEqual(&target));
}

// A defaults file of an earlier build kept the list in the application's group: it is
// taken once at start-up and leaves the group, so that only the auto-saver keeps it.
TEST_F(DocumentApplicationTest, ARecentListKeptInTheGroupIsTakenOnceAtStartUp) {
  const std::string path = file("older.note");
  NoteApplication app;
  writeNote(app, path, "older");
  FNPath target(path.c_str(), FPath::kFile);
  // Builds by hand what such a group holds: a list with one path under the recent key.
  auto* stored = new GRecentDocumentPaths;
  stored->add(&target);
  FDefaults* g = FDefaultPool::get().findDefaults(GApplication::kDefaultsGroup, 0, true);
  g->setObject(GApplication::kRecentKey, stored);
  // With "do nothing" stored, start-up takes over the list but opens no document from it, so only
  // the move from the group to the list is tested.
  g->setInt("Startup Action", GApplication::kDoNothing);
  EXPECT_TRUE(app.finishStartup());
  ASSERT_EQ(app.getRecentDocuments().count(), 1);
  EXPECT_TRUE(app.getRecentDocuments().at(0)->isEqual(&target));
  // A null class name accepts an object of any class, so null as the answer means that the entry
  // is really gone and not just of another kind.
  EXPECT_EQ(g->getObject(GApplication::kRecentKey, nullptr), nullptr);
}

TEST_F(DocumentApplicationTest, TheRecentListKeepsTheLastNineNewestFirst) {
  GRecentDocumentPaths recent;
  std::vector<std::string> names;
  // Ten paths are added to a list that holds nine. The first one, names[0], falls off the end.
  for (int i = 0; i < 10; ++i) {
    names.push_back(native(folder + "/doc" + std::to_string(i)));
    FNPath p(names.back().c_str(), FPath::kFile);
    EXPECT_TRUE(recent.add(&p));
  }
  // With the newest first, position i holds names[9 - i]: position 0 is names[9] and position 8 is
  // names[1].
  ASSERT_EQ(recent.count(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(std::string(recent.at(i)->getNativePath().text()), names[9 - i]) << i;
  // The newest again changes nothing; an older one moves to the front.
  FNPath newest(names[9].c_str(), FPath::kFile);
  // The return value tells whether the list changed. Adding the path that is already in front
  // gives false.
  EXPECT_FALSE(recent.add(&newest));
  FNPath older(names[4].c_str(), FPath::kFile);
  // The path is already listed, so it moves instead of being added again: the count stays 9 and
  // the former first entry, names[9], slides to position 1.
  EXPECT_TRUE(recent.add(&older));
  EXPECT_EQ(recent.count(), 9);
  EXPECT_EQ(std::string(recent.at(0)->getNativePath().text()), names[4]);
  EXPECT_EQ(std::string(recent.at(1)->getNativePath().text()), names[9]);
  EXPECT_FALSE(recent.add(nullptr));
  // The list keeps one entry fewer than its limit: with a limit of 4, three remain.
  recent.setLimit(4);
  EXPECT_EQ(recent.count(), 3);
}

TEST_F(DocumentApplicationTest, LongPathsAreShownByTheirEnds) {
  // The lengths are chosen around the shortened form: 46 characters, three dots and 46 characters
  // make 95. A path of 120 loses its 28 in the middle. A path of 96 is the shortest one cut, and
  // at 95 it already fits.
  const std::string head(46, 'h'), middle(28, 'm'), tail(46, 't');
  const struct {
    const char* name;
    std::string path;
    std::string shown;
  } cases[] = {
      {"120 characters", head + middle + tail, head + "..." + tail},
      {"96 characters", std::string(96, 'a'), std::string(46, 'a') + "..." + std::string(46, 'a')},
      {"95 characters: not longer than 95, shown whole", std::string(95, 'c'),
       std::string(95, 'c')},
      {"94 characters", std::string(94, 'b'), std::string(94, 'b')},
      {"short", "/x/y.note", "/x/y.note"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(GRecentDocumentPaths::shownPath(c.path.c_str()).text()), c.shown)
        << c.name;
}

// A recent-documents menu that only the application holds ends with it, once: the menu's
// end finds it no longer listed.
TEST_F(DocumentApplicationTest, ARecentMenuOnlyTheApplicationHoldsEndsWithIt) {
  // Runs with one, two and three menus, since taking entries out of a list while it is being
  // emptied can go wrong only with several. The application ends at the close of each pass, and
  // the test passes by getting through it.
  for (int32 menus = 1; menus <= 3; ++menus) {
    SCOPED_TRACE(menus);
    NoteApplication app;
    for (int32 i = 0; i < menus; ++i) ASSERT_NE(app.addRecentDocumentsMenu("Recent"), nullptr);
  }
}

TEST_F(DocumentApplicationTest, TheRecentMenuNumbersItsEntriesAndOpensTheChosenOne) {
  NoteApplication app;
  UMenuBar* bar = app.createMenuBar();
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) {
    // Kept in native form because the paths are later compared with what getNativePath() returns.
    paths.push_back(native(file(("n" + std::to_string(i) + ".note").c_str())));
    writeNote(app, paths.back(), "note");
    FNPath p(paths.back().c_str(), FPath::kFile);
    // Saving a note does not list it, so each path is added by hand. After ten of them the list
    // holds n9 down to n1.
    app.addRecentDocument(&p);
  }
  UMenu* menu = app.addRecentDocumentsMenu("Recent");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->countItems(), 9);
  EXPECT_TRUE(menu->isEnabled());
  for (int i = 0; i < 9; ++i) {
    UMenuItem* item = menu->getItem(i);
    // The mnemonics are the digits '1' to '9', which is enough because the list has at most nine
    // entries.
    EXPECT_EQ(item->getMnemonic(), static_cast<char>('1' + i));
    // The paths as the menu shows them (long ones by their ends, as above).
    EXPECT_EQ(
        std::string(item->getTitle().text()),
        std::to_string(i + 1) + " " + GRecentDocumentPaths::shownPath(paths[9 - i].c_str()).text());
  }
  // In the File menu before its last two items (the separator and Quit), with a separator.
  UMenu* file = app.getFileMenu();
  const int32 n = file->countItems();
  // Counting from the end: n - 1 is Quit, n - 2 its separator, n - 3 the recent menu and n - 4 the
  // separator added with it.
  EXPECT_EQ(file->getItem(n - 3), menu);
  EXPECT_TRUE(file->getItem(n - 4)->isSeparator());
  // Choosing the third entry opens that file.
  FMessage choose(static_cast<int32>(UApplication::kMenuCommand));
  // The tag is the entry's index from zero, so 2 is the third entry. With the newest first that is
  // paths[9 - 2], the file n7.
  choose.setInt("Tag", 2);
  EXPECT_EQ(app.getRecentDocuments().handleMessage(choose), 1);
  ASSERT_EQ(app.countDocuments(), 1);
  EXPECT_EQ(std::string(app.getDocument(0)->getPath()->getNativePath().text()), paths[7]);
  // The bar was created for the caller, who holds a reference to it and gives it up here.
  bar->dropReference();
}

TEST_F(DocumentApplicationTest, TheFileMenuGetsThePreferenceItemsAfterRevert) {
  NoteApplication app;
  UMenuBar* bar = app.createMenuBar();
  ASSERT_NE(bar, nullptr);
  const char* expected[] = {
      "New", "Open...",        "Close",           "-", "Save", "Save As...", "Revert",
      "-",   "Preferences...", "Key Commands...", "-", "Quit"};
  UMenu* file = app.getFileMenu();
  // Must stop the test when the count differs, since the loop below reads twelve items by index.
  ASSERT_EQ(file->countItems(), 12);
  for (int32 i = 0; i < 12; ++i) {
    UMenuItem* item = file->getItem(i);
    if (std::string(expected[i]) == "-")
      EXPECT_TRUE(item->isSeparator()) << i;
    else
      EXPECT_EQ(std::string(item->getTitle().text()), expected[i]) << i;
  }
  bar->dropReference();
}

// Each case sets the front document, its modified mark and its path, then asks about one command.
// Save needs a modified document but no path, Save As any document, and Revert both a change and a
// path to go back to. New, Preferences and Quit apply without any document.
TEST_F(DocumentApplicationTest, DocumentCommandsApplyOnlyWithADocument) {
  NoteApplication app;
  NoteDocument note("x");
  struct Case {
    const char* name;
    GDocument* front;
    bool modified;
    bool withPath;
    int32 tag;
    int32 enabled;
  };
  const Case cases[] = {
      {"save without document", nullptr, false, false, 4, 0},
      {"save unmodified", &note, false, false, 4, 0},
      {"save modified", &note, true, false, 4, 1},
      {"save as without document", nullptr, false, false, 5, 0},
      {"save as with document", &note, false, false, 5, 1},
      {"revert without path", &note, true, false, 6, 0},
      {"revert with path", &note, true, true, 6, 1},
      {"new", nullptr, false, false, 1, 1},
      {"preferences", nullptr, false, false, GApplication::kPreferencesTag, 1},
      {"quit", nullptr, false, false, 7, 1},
  };
  FNPath path(file("x.note").c_str(), FPath::kFile);
  for (const Case& c : cases) {
    app.front = c.front;
    note.setModified(c.modified);
    // All cases share one note, so the path must be set or taken away each time. Otherwise "revert
    // without path" could pass or fail by what ran before it.
    note.setPath(c.withPath ? &path : nullptr);
    // This message only asks: the answer is 1 when the command applies and 0 when it does not, and
    // nothing is carried out.
    FMessage query(static_cast<int32>(UMenuItem::kMenuEnable));
    query.setInt("Tag", c.tag);
    EXPECT_EQ(app.handleMessage(query), c.enabled) << c.name;
  }
}

// The start-up action by its stored index (plus 1 in controller mode 1, whose list has no
// "Do Nothing"), and Ctrl held at start showing the start-up dialog whatever is stored.
TEST_F(DocumentApplicationTest, TheStartupActionRunsByItsIndex) {
  const std::string last = file("last.note");
  struct Case {
    const char* name;
    int32 mode;
    int32 stored;
    bool ctrl;
    int32 documents, newDocuments, dialogs;
  };
  // In mode 1 the stored 0 becomes action 1, open the last document, so that case opens one
  // document just like the stored 1 in mode 0. With Ctrl held the stored 1 is ignored: no
  // document, one dialog.
  const Case cases[] = {
      {"do nothing", 0, 0, false, 0, 0, 0},
      {"open last", 0, 1, false, 1, 0, 0},
      {"template dialog makes a new document", 0, 4, false, 0, 1, 0},
      {"open options dialog", 0, 5, false, 0, 0, 1},
      {"mode 1: index 0 opens the last", 1, 0, false, 1, 0, 0},
      {"ctrl held", 0, 1, true, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new application per case starts with no documents and zeroed counters, so the expected
    // numbers are absolute and not sums over the cases.
    NoteApplication app(c.mode);
    writeNote(app, last, "last");
    FNPath path(last.c_str(), FPath::kFile);
    app.addRecentDocument(&path);
    // finishStartup reads the action from this group, so it has to be stored before that call. The
    // value left by the previous case is overwritten.
    FDefaultPool::get()
        .findDefaults(GApplication::kDefaultsGroup, 0, true)
        ->setInt("Startup Action", c.stored);
    UController::get().setModifierFlags(c.ctrl ? UController::kCtrl : 0);
    EXPECT_TRUE(app.finishStartup());
    // The controller is one for the process; flags left set would make the following cases, and
    // other tests, start with Ctrl held.
    UController::get().setModifierFlags(0);
    EXPECT_EQ(app.countDocuments(), c.documents);
    EXPECT_EQ(app.newDocuments, c.newDocuments);
    EXPECT_EQ(app.startupDialogs, c.dialogs);
  }
}

TEST_F(DocumentApplicationTest, SettingsGoToTheirGroupOnSave) {
  NoteApplication app;
  FDefaultPool::get().finishLoad();
  app.setAutoSaveInterval(120000);
  app.setAutoSaveFiles(3);
  app.setStartupAction(GApplication::kOpenLast);
  // Nothing in this test calls storeSettings. Saving with true has the settings put into their
  // group first, and the group read below shows them there.
  ASSERT_TRUE(FDefaultPool::get().save(true));
  FDefaults* g = FDefaultPool::get().findDefaults(GApplication::kDefaultsGroup, 0, false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getInt("Auto Save Interval"), 120000);
  EXPECT_EQ(g->getInt("Auto Save Files"), 3);
  EXPECT_EQ(g->getInt("Startup Action"), 1);
  EXPECT_EQ(g->getInt("Usage Profile"), 0);
}

TEST_F(DocumentApplicationTest, EditorRowsAreGroupsAndStandalonePreferencesWithTheirPaths) {
  GPreferenceManager manager;
  // The group lists end with a null pointer, which marks their length. Groups that do not exist
  // yet are made on the way, such as "Network" inside "General".
  const char* general[] = {"General", nullptr};
  const char* network[] = {"General", "Network", nullptr};
  const char* editing[] = {"Editing", nullptr};
  ASSERT_TRUE(manager.addPreference(
      new GPreferenceValue(GPreferenceValue::kCheckBox, "Show Tips", nullptr), general, nullptr));
  ASSERT_TRUE(manager.addPreference(new GPreferenceValue(GPreferenceValue::kText, "Proxy", nullptr),
                                    network, nullptr));
  ASSERT_TRUE(manager.addPreference(new GPreference("Colours"), editing, nullptr));
  std::vector<GPreferenceEditor::Row> rows;
  GPreferenceEditor::collectRows(manager.getRoot(), rows);
  // A row is a group or a preference that has its own page. The check box "Show Tips" and the text
  // "Proxy" are values shown inside their group's row, so they get none, while the plain
  // preference "Colours" does.
  const char* expected[] = {"General", "General-Network", "Editing", "Editing-Colours"};
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_STREQ(rows[i].path.text(), expected[i]);
  EXPECT_EQ(GPreferenceEditor::findRow(rows, "Editing-Colours"), 3);
  EXPECT_EQ(GPreferenceEditor::findRow(rows, "Show Tips"), -1);
  EXPECT_EQ(GPreferenceEditor::findRow(rows, ""), -1);
}

// A preference of the tree by its name, with the path of group names above it.
const GPreferenceManager::Entry* findNamed(const GPreferenceManager::Entry& entry, const char* name,
                                           std::string& path) {
  // Searches depth first. A direct child that matches returns at once and leaves path untouched;
  // on the way back each level puts its own name in front of what was found below. For "Knob Mode"
  // this gives "Controls" and then "Editing/Controls".
  for (int32 i = 0; i < entry.countChildren(); ++i) {
    const GPreferenceManager::Entry* child = entry.childAt(i);
    // Groups carry no preference, so a group that shares the name is passed over here, but it is
    // still searched for children below.
    if (child->getPreference() && std::strcmp(child->getName(), name) == 0) return child;
    std::string below;
    if (const GPreferenceManager::Entry* found = findNamed(*child, name, below)) {
      path = std::string(child->getName()) + (below.empty() ? "" : "/" + below);
      return found;
    }
  }
  return nullptr;
}

// Gives null both when no entry has the name and when the entry is something other than a
// GPreferenceValue, so callers check once before using it. The path is filled in by findNamed.
GPreferenceValue* registeredValue(GApplication& app, const char* name, std::string& path) {
  const GPreferenceManager::Entry* e = findNamed(app.getPreferenceManager()->getRoot(), name, path);
  return e ? static_cast<GPreferenceValue*>(CmObjectCast("GPreferenceValue", e->getPreference()))
           : nullptr;
}

// What registering with every bit gives, entry by entry.
struct RegisteredCase {
  const char* title;
  int32 kind;
  int32 tag;
  const char* path;
  const char* defaultsKey; // in the group "GApplication"
  // Used where the key already names its group, as in "GApplication - AutosaveOnOff"; the
  // preference's own group is then empty. An entry with neither key is not stored at all.
  const char* presetKey;
  const char* sortKey;
  const char* valueClass;
  int32 minimum;
  int32 maximum;
};
// The keys are empty strings and not null where they do not apply, because the test looks at their
// first character. The limits of the "Auto Save Interval" row are not compared: its range starts
// at 0.5, which the whole-number columns cannot hold.
const RegisteredCase kRegisteredCases[] = {
    {"Knob Mode", GPreferenceValue::kOptionMenu, 1006, "Editing/Controls", "Knob Mode", "",
     "z Controls", "UStringListValue", 0, 2},
    {"Slider Mode", GPreferenceValue::kOptionMenu, 1008, "Editing/Controls", "Slider Mode", "",
     "z Controls", "UStringListValue", 0, 3},
    {"Show Tips", GPreferenceValue::kCheckBox, 1000, "General", "Show Tips", "", "", "UValue", 0,
     1},
    {"Drag Delay", GPreferenceValue::kValueBox, 1007, "Editing", "Drag Delay", "", "", "UIntValue",
     0, 500},
    {"Maximum Undo", GPreferenceValue::kValueBox, 1001, "General", "Maximum Undo", "", "",
     "GMaxUndoValue", 1, 100000},
    {"Auto Save", GPreferenceValue::kCheckBox, 1002, "General", "", "GApplication - AutosaveOnOff",
     "", "UValue", 0, 1},
    {"Auto Save Interval", GPreferenceValue::kValueBox, 1003, "General", "",
     "GApplication - AutosaveInterval", "", "UFloatValue", 0, 60},
    {"Maximum Backup Files", GPreferenceValue::kValueBox, 1004, "General", "",
     "GApplication - AutosaveVersions", "", "UIntValue", 1, 25},
    {"On Startup", GPreferenceValue::kOptionMenu, 1005, "General", "",
     "GApplication - StartupAction", "", "UStringListValue", 0, 5},
    {"Usage Profile", GPreferenceValue::kCheckBox, 1010, "General", "Usage Profile", "", "",
     "UValue", 0, 1},
    {"Send Usage Profile to Marnovask", GPreferenceValue::kSchemeCheckBox, 1012, "General", "", "",
     "", "UValue", 0, 1},
};

TEST_F(DocumentApplicationTest, EveryBitRegistersItsPreferencesWithTheirKeysAndRanges) {
  NoteApplication app;
  // 0x1FF sets the nine lowest bits, so all the groups of preferences are registered at once.
  app.registerPreferences(0x1FF);
  for (const RegisteredCase& c : kRegisteredCases) {
    SCOPED_TRACE(c.title);
    std::string path;
    GPreferenceValue* p = registeredValue(app, c.title, path);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(path, c.path);
    EXPECT_STREQ(p->getName().text(), c.title);
    // Switches are offered as commands, titled with their group.
    const std::string title =
        c.kind == GPreferenceValue::kCheckBox ? std::string("General - ") + c.title : c.title;
    EXPECT_EQ(p->getTitle().text(), title);
    EXPECT_EQ(p->getKind(), c.kind);
    ASSERT_NE(p->getValue(), nullptr);
    EXPECT_EQ(p->getValue()->getTag(), c.tag);
    EXPECT_STREQ(p->getValue()->getClassName(), c.valueClass);
    EXPECT_EQ(p->getCallback(), &GApplication::preferenceChanged);
    EXPECT_STREQ(p->getSortKey().text(), c.sortKey);
    FString key;
    if (*c.defaultsKey) {
      EXPECT_STREQ(p->getDefaultsGroup().text(), "GApplication");
      EXPECT_STREQ(p->getDefaultsKey().text(), c.defaultsKey);
    } else if (*c.presetKey) {
      EXPECT_TRUE(p->getDefaultsGroup().isEmpty());
      EXPECT_STREQ(p->getDefaultsKey().text(), c.presetKey);
    } else {
      // Without either key there is nowhere to keep the value, and the preference says so by
      // returning false.
      EXPECT_FALSE(p->getStorageKey(key));
    }
    // A fractional range must be read through the float limits, since 0.5 would be lost in the
    // whole-number ones.
    if (CmObjectCast("UFloatValue", p->getValue())) {
      EXPECT_FLOAT_EQ(p->getValue()->getFloatMin(), 0.5f);
      EXPECT_FLOAT_EQ(p->getValue()->getFloatMax(), 60.f);
    } else {
      EXPECT_EQ(p->getValue()->getMin(), c.minimum);
      EXPECT_EQ(p->getValue()->getMax(), c.maximum);
    }
  }
  std::string path;
  const GPreferenceManager::Entry* link =
      findNamed(app.getPreferenceManager()->getRoot(), "Usage Profiling Info", path);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(path, "General");
  EXPECT_STREQ(link->getPreference()->getClassName(), "GPrefLink");
  // Registering the drag delay sets it to 200 ms.
  EXPECT_EQ(UController::get().getDragDelay(), 200u);
  GPreferenceValue* knob = registeredValue(app, "Knob Mode", path);
  auto* modes = static_cast<UStringListValue*>(knob->getValue());
  ASSERT_EQ(modes->countStrings(), 3);
  EXPECT_STREQ(modes->getString(2), "Linear");
  // The delay belongs to the process-wide controller, so the value that registering gave it is
  // taken back for the tests that follow.
  UController::get().setDragDelay(0);
}

// The complement of the test with all bits: entries whose bits are missing must stay away. Of the
// two bits set here, the one for the backup files brings nothing on its own, because that entry is
// offered only together with auto save.
TEST_F(DocumentApplicationTest, OnlyTheChosenBitsRegisterAndBackupFilesNeedAutoSave) {
  NoteApplication app;
  app.registerPreferences(0x10 | 0x2);
  std::string path;
  EXPECT_NE(registeredValue(app, "Show Tips", path), nullptr);
  EXPECT_EQ(registeredValue(app, "Maximum Backup Files", path), nullptr);
  EXPECT_EQ(registeredValue(app, "Knob Mode", path), nullptr);
  EXPECT_EQ(registeredValue(app, "Usage Profile", path), nullptr);
}

struct StartupListCase {
  const char* name;
  int32 mode;
  const char* first;
  int32 count;
};
const StartupListCase kStartupListCases[] = {
    {"ordinary mode", 0, "Do Nothing", 6},
    {"controller mode 1", 1, "Open Last Project", 5},
};

TEST_F(DocumentApplicationTest, TheStartupListLeavesOutDoNothingInControllerModeOne) {
  for (const StartupListCase& c : kStartupListCases) {
    SCOPED_TRACE(c.name);
    NoteApplication app(c.mode);
    // Set before registering, so that the list starts on the stored index. The number is relative
    // to the list of the mode: 0 is "Do Nothing" in mode 0 and "Open Last Project" in mode 1.
    app.setStartupAction(0);
    app.registerPreferences(0x20);
    std::string path;
    GPreferenceValue* p = registeredValue(app, "On Startup", path);
    ASSERT_NE(p, nullptr);
    auto* list = static_cast<UStringListValue*>(p->getValue());
    // Leaving out one entry makes five of the six, and the ones behind it move up by one.
    EXPECT_EQ(list->countStrings(), c.count);
    EXPECT_STREQ(list->getString(0), c.first);
    // The stored index 0 is the list's first entry.
    EXPECT_EQ(list->getValue(), 0);
    EXPECT_STREQ(list->getString(list->getValue()), c.first);
  }
}

// Values handed to the callback: phase 1 takes the setting from the value.
struct ChangeCase {
  const char* name;
  int32 tag;
  int32 value;
};

TEST_F(DocumentApplicationTest, StoringAValueChangesItsSetting) {
  NoteApplication app;
  // These modes are static and shared by the process, so they are noted here and put back at the
  // end of the test.
  const int16 knob = UKnob::getKnobMode();
  const int16 slider = USlider::getSliderMode();
  // Imitates what an editor does when the user stores a value. The tag decides which setting is
  // meant, and phase 1 carries the value into it. The callback is static and gets no application,
  // so it acts on the one that exists.
  auto run = [](UValue& v, int32 tag, int32 x) {
    v.setTag(tag);
    v.setValue(x);
    GApplication::preferenceChanged(&v, 1);
  };
  // One wide range serves all the tags, so none of the numbers tried below is cut to a limit.
  UIntValue wide(0, 100000);
  run(wide, 1000, 0);
  EXPECT_FALSE(UController::get().getShowTips());
  run(wide, 1000, 1);
  EXPECT_TRUE(UController::get().getShowTips());
  run(wide, 1002, 1);
  EXPECT_TRUE(app.isAutoSave());
  run(wide, 1002, 0);
  EXPECT_FALSE(app.isAutoSave());
  run(wide, 1004, 7);
  EXPECT_EQ(app.getAutoSaveFiles(), 7);
  run(wide, 1005, 3);
  EXPECT_EQ(app.getStartupAction(), 3);
  run(wide, 1006, 2);
  EXPECT_EQ(UKnob::getKnobMode(), 2);
  EXPECT_EQ(app.knobModeChanges, 1);
  run(wide, 1007, 350);
  EXPECT_EQ(UController::get().getDragDelay(), 350u);
  run(wide, 1008, 3);
  EXPECT_EQ(USlider::getSliderMode(), 3);
  run(wide, 1010, 1);
  EXPECT_TRUE(app.isUsageProfiling());
  run(wide, 1010, 0);
  EXPECT_FALSE(app.isUsageProfiling());
  // The interval is only taken from a number of minutes.
  const int32 interval = app.getAutoSaveInterval();
  // The 5 is a whole-number value and the interval accepts only a UFloatValue, so the setting must
  // stay exactly as noted above.
  run(wide, 1003, 5);
  EXPECT_EQ(app.getAutoSaveInterval(), interval);
  UFloatValue minutes(0.5f, 60.f);
  minutes.setTag(1003);
  // The value is in minutes and the setting in milliseconds: 2.5 times 60000 is 150000.
  minutes.setFloat(2.5f);
  GApplication::preferenceChanged(&minutes, 1);
  EXPECT_EQ(app.getAutoSaveInterval(), 150000);
  app.setAutoSaveInterval(600000);
  // Phase 0 goes the other way, from the setting to the value: 600000 milliseconds show as 10
  // minutes.
  GApplication::preferenceChanged(&minutes, 0);
  EXPECT_FLOAT_EQ(minutes.getFloat(), 10.f);
  UKnob::setKnobMode(knob);
  USlider::setSliderMode(slider);
  UController::get().setDragDelay(0);
}

struct MaxUndoCase {
  const char* name;
  const char* typed;
  int32 count;
  const char* shown;
};
// The count -1 stands for unlimited and is shown as "oo". Both the top of the range and a text
// that starts with no digit lead there, so "100000" never appears as a number.
const MaxUndoCase kMaxUndoCases[] = {
    {"a number below the maximum", "50", 50, "50"},
    {"the maximum", "100000", -1, "oo"},
    {"a text without a digit first", "lots", -1, "oo"},
};

TEST_F(DocumentApplicationTest, TheMaximumUndoAtItsMaximumIsUnlimited) {
  NoteApplication app;
  app.registerPreferences(0x4);
  std::string path;
  GPreferenceValue* p = registeredValue(app, "Maximum Undo", path);
  ASSERT_NE(p, nullptr);
  for (const MaxUndoCase& c : kMaxUndoCases) {
    SCOPED_TRACE(c.name);
    // Takes the same way as text typed into the box: the text is turned into a value, and the
    // callback then changes the application's count. Setting the value alone would leave the count
    // unread.
    p->getValue()->setTextNotifying(c.typed);
    EXPECT_EQ(GApplication::getMaxUndoCount(), c.count);
    FString text;
    p->getValue()->toString(text);
    EXPECT_STREQ(text.text(), c.shown);
  }
  // An unlimited count reads back as the maximum.
  GMaxUndoValue shown(1, 100000);
  shown.setTag(1001);
  GApplication::setMaxUndoCount(-1);
  GApplication::preferenceChanged(&shown, 0);
  EXPECT_EQ(shown.getValue(), 100000);
  GApplication::setMaxUndoCount(-1);
}

TEST_F(DocumentApplicationTest, ApplicationPreferencesRoundTripThroughTheDefaultsFile) {
  {
    NoteApplication app;
    FDefaultPool::get().finishLoad();
    app.registerPreferences(0x1 | 0x2 | 0x4 | 0x40 | 0x80 | 0x100);
    // The settings are changed after registering, because registering sets some of them itself:
    // the drag delay would go to 200 and hide the 275 wanted in the file.
    UKnob::setKnobMode(2);
    USlider::setSliderMode(1);
    UController::get().setShowTips(false);
    UController::get().setDragDelay(275);
    GApplication::setMaxUndoCount(-1);
    app.setUsageProfiling(true);
    ASSERT_TRUE(FDefaultPool::get().save(true));
  }
  const std::string text = readDocumentText(file("Defaults.xml"));
  for (const char* key :
       {"Knob Mode", "Slider Mode", "Show Tips", "Drag Delay", "Maximum Undo", "Usage Profile"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  // Moves these settings away from what was saved. Otherwise the checks at the end would pass on
  // values that never left memory.
  UKnob::setKnobMode(0);
  USlider::setSliderMode(0);
  UController::get().setShowTips(true);
  GApplication::setMaxUndoCount(10);
  FDefaultPool::get().reset();
  FDefaultPool::get().setFolder(folder.c_str());
  ASSERT_TRUE(FDefaultPool::get().load());
  NoteApplication again;
  again.registerPreferences(0x1 | 0x2 | 0x4 | 0x40 | 0x80 | 0x100);
  // Registering only creates the entries and their starting values; this call reads the stored
  // ones and carries them into the settings. It has to come after registering, so that the 275
  // replaces the 200.
  again.getPreferenceManager()->loadAll();
  EXPECT_EQ(UKnob::getKnobMode(), 2);
  EXPECT_EQ(USlider::getSliderMode(), 1);
  EXPECT_FALSE(UController::get().getShowTips());
  EXPECT_EQ(UController::get().getDragDelay(), 275u);
  EXPECT_EQ(GApplication::getMaxUndoCount(), -1);
  EXPECT_TRUE(again.isUsageProfiling());
  UKnob::setKnobMode(0);
  USlider::setSliderMode(0);
  UController::get().setShowTips(true);
  UController::get().setDragDelay(0);
}

// The report handed over, as the fake mail program saw it.
struct SentReport {
  int32 calls = 0;
  std::string recipient, subject, attachment;
};
// Global because the sender is a plain function pointer and has no other way to reach the test's
// data.
SentReport gSent;
// Copies the three texts, so they can be read after the call has ended. Returning true reports the
// mail as handed over; the attachment is neither opened nor moved here.
bool recordReport(const char* recipient, const char* subject, const char* attachment) {
  ++gSent.calls;
  gSent.recipient = recipient;
  gSent.subject = subject;
  gSent.attachment = attachment;
  return true;
}

// Fills the application's profile with the records: counts of 0 come only from a stored
// file, so the list is read from one.
void fillProfile(GApplication& app, const std::string& path, int32 records, int32 each,
                 int32 zeroFrom) {
  // Builds the records in a separate list, saves it, edits the counts in the file and loads the
  // result into the application. The application's own list thus gets its contents only from the
  // file.
  UsageProfileList source;
  source.setUsageProfiling(true);
  for (int32 i = 0; i < records; ++i)
    source.countUsage("GCommandFire-Edit", ("Command " + std::to_string(i)).c_str(), each);
  ASSERT_TRUE(source.saveUsageProfile(path.c_str(), "Notes", "1"));
  std::string xml = readDocumentText(path);
  for (int32 i = zeroFrom; i < records; ++i) {
    // The search text ends with the count 1, so records to be emptied must have been made with
    // each set to 1. The separator behind the number keeps "Command 2" from matching "Command 20".
    const std::string one = "-//A//-Command " + std::to_string(i) + "-//B//-1";
    const size_t at = xml.find(one);
    ASSERT_NE(at, std::string::npos);
    // The last character of the match is the count digit; replacing it in place turns 1 into 0
    // without moving the rest.
    xml[at + one.size() - 1] = '0';
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << xml;
  app.setUsageProfiling(true);
  ASSERT_TRUE(app.getUsageProfiles().loadUsageProfile(path.c_str()));
  ASSERT_EQ(app.getUsageProfiles().count(), records);
}

struct SendCase {
  const char* name;
  int32 records;
  int32 each;
  int32 zeroFrom; // records from here on have no actions
  bool addressSet;
  bool sent;
  bool alert;
};
// Both too-few cases lie just below a limit. Four records are not enough even with 400 actions,
// and thirty records with 19 ones and 11 zeros miss the total by one. Five records of 4 make
// exactly 20 and are sent.
const SendCase kSendCases[] = {
    {"four records of 100 actions", 4, 100, 4, true, false, true},
    {"thirty records adding up to 19", 30, 1, 19, true, false, true},
    {"five records adding up to 20", 5, 4, 5, true, true, false},
    {"enough actions but no report address", 5, 4, 5, false, false, false},
};

TEST_F(DocumentApplicationTest, TheUsageProfileIsSentOnlyWithEnoughActionsAndAnAddress) {
  GApplication::setUsageReportSender(&recordReport);
  for (const SendCase& c : kSendCases) {
    SCOPED_TRACE(c.name);
    gSent = SentReport();
    // The folder serves all the cases of this test, so the files of the case before must go, or
    // its sent report could be taken for this one's.
    for (const char* f : {"Usage Profile.xml", "Sent Usage Profile.xml", "source.xml"})
      std::remove(file(f).c_str());
    // Also forgets the report address an earlier case stored, which the last case needs to be
    // missing.
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder.c_str());
    NoteApplication app;
    FDefaultPool::get().finishLoad();
    if (c.addressSet)
      FDefaultPool::get()
          .findDefaults(GApplication::kDefaultsGroup, 0, true)
          ->setString("Usage Report Address", "report@example.invalid");
    fillProfile(app, file("source.xml"), c.records, c.each, c.zeroFrom);
    // An older sent report is replaced.
    std::ofstream(file("Sent Usage Profile.xml")) << "old";
    EXPECT_EQ(app.sendUsageProfile(), c.sent);
    EXPECT_EQ(gSent.calls, c.sent ? 1 : 0);
    if (c.alert) {
      ASSERT_EQ(app.alerts.size(), 1u);
      EXPECT_EQ(app.alerts[0],
                "Too few actions, yet (less than 20). Continue working with the "
                "program and try again later.");
    } else {
      EXPECT_TRUE(app.alerts.empty());
    }
    // The report is written under this name first and ends under the "Sent" name. Nothing may
    // remain under it, whether it was sent or refused.
    EXPECT_FALSE(exists(file("Usage Profile.xml")));
    const std::string sentText = readDocumentText(file("Sent Usage Profile.xml"));
    if (c.sent) {
      // Sending empties the profile, so the same actions are not reported twice. A refused report
      // keeps its records, to be tried again when more have come together.
      EXPECT_EQ(app.getUsageProfiles().count(), 0);
      EXPECT_EQ(gSent.recipient, "report@example.invalid");
      EXPECT_EQ(gSent.subject, "Notes");
      EXPECT_EQ(native(gSent.attachment), native(file("Sent Usage Profile.xml")));
      EXPECT_NE(sentText.find("-//A//-Command 4-//B//-4"), std::string::npos);
    } else {
      EXPECT_EQ(app.getUsageProfiles().count(), c.records);
      EXPECT_EQ(sentText, "old");
    }
  }
  GApplication::setUsageReportSender(nullptr);
}

struct LinkCase {
  const char* name;
  const char* title;
  const char* address;
  bool view;
};
const LinkCase kLinkCases[] = {
    {"title and address", "Usage Profiling Info", "https://example.invalid/usage", true},
    {"no address", "Usage Profiling Info", "", false},
    {"no title", "", "https://example.invalid/usage", false},
};

TEST_F(DocumentApplicationTest, ALinkEntryHasAViewOnlyWithTitleAndAddress) {
  const URect area(0, 0, 200, 20);
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.name);
    GPrefLink link(c.title, c.address);
    // A link that lacks its title or its address gives null instead of an empty view, so callers
    // must expect null. A view that is returned belongs to the caller.
    UView* view = link.createEditView(&area);
    EXPECT_EQ(view != nullptr, c.view);
    if (view) view->dropReference();
  }
}
} // namespace

// The command manager is one per process: every command test starts and ends with it empty.
class DocumentCommandTest : public DocumentApplicationTest {
protected:
  void SetUp() override {
    DocumentApplicationTest::SetUp();
    clearManager();
  }
  void TearDown() override {
    // The commands go first, before the base class clears the pool and ends the folder, so the
    // reverse of SetUp is kept.
    clearManager();
    DocumentApplicationTest::TearDown();
  }
  static void clearManager() { GCommandManager::get().removeAllCommands(); }
  // The answer of the application to the action message (2000 perform, 2001 query).
  static int32 sendAction(GApplication& app, int32 what, const char* category, const char* name) {
    // The message takes over the action with the last argument, so nothing is dropped here. The
    // answers read below are 1 for done or available, -1 for a known command that cannot run now,
    // and 0 for one the application does not know.
    GAction* action = new GAction(category, name);
    FMessage message(what);
    message.setObject("Action", action, true);
    return app.handleMessage(message);
  }
};

TEST_F(DocumentCommandTest, TheDefaultKeyCommandsBindTheirKeys) {
  GApplication::registerDefaultKeyCommands();
  GCommandManager& m = GCommandManager::get();
  // 30 records, four of them without a key.
  EXPECT_EQ(m.countKeyCommands(), 26);
  struct Case {
    const char* label;
    UKeyCode key;
    const char* category;
    const char* name;
  };
  // The third number of a key holds the modifiers: 4 is Ctrl, 1 is Shift and 2 is Alt, so 4 | 1 is
  // Ctrl+Shift. The second is the code of a key without a character, such as 22 for Delete. A
  // small 's' finds the binding of 'S'.
  const Case cases[] = {
      {"new", UKeyCode('N', 0, 4), "File", "New"},
      {"save", UKeyCode('S', 0, 4), "File", "Save"},
      {"save typed small", UKeyCode('s', 0, 4), "File", "Save"},
      {"save new version", UKeyCode('S', 0, 4 | 2), "File", "Save New Version"},
      {"save as", UKeyCode('S', 0, 4 | 1), "File", "Save As"},
      {"quit", UKeyCode('Q', 0, 4), "File", "Quit"},
      {"undo", UKeyCode('Z', 0, 4), "Edit", "Undo"},
      {"redo", UKeyCode('Z', 0, 4 | 1), "Edit", "Redo"},
      {"delete key", UKeyCode(0, 22, 0), "Edit", "Delete"},
      {"backspace", UKeyCode(0, 1, 0), "Edit", "Delete"},
      {"select none", UKeyCode('A', 0, 4 | 1), "Edit", "Select None"},
      {"left", UKeyCode(0, 11, 0), "Navigate", "Left"},
      {"add down", UKeyCode(0, 14, 1), "Navigate", "Add Down"},
      {"top", UKeyCode(0, 10, 0), "Navigate", "Top"},
      {"bottom", UKeyCode(0, 9, 0), "Navigate", "Bottom"},
  };
  for (const Case& c : cases) {
    GKeyCommand* k = m.findKeyCommandByKey(c.key);
    ASSERT_NE(k, nullptr) << c.label;
    EXPECT_STREQ(k->getCategory().text(), c.category) << c.label;
    EXPECT_STREQ(k->getName().text(), c.name) << c.label;
  }
  // Commands without a key are registered all the same.
  for (const char* name : {"Revert", "Preferences", "Key Commands"})
    EXPECT_NE(m.findCommand("File", name), nullptr) << name;
  EXPECT_NE(m.findCommand("Edit", "History"), nullptr);
  // The modifiers must match too: a plain S is typing and belongs to no command.
  EXPECT_EQ(m.findKeyCommandByKey(UKeyCode('S', 0, 0)), nullptr);
}

TEST_F(DocumentCommandTest, ABoundKeySavesTheFrontDocumentAndIsCounted) {
  NoteApplication app;
  GApplication::registerDefaultKeyCommands();
  // Actions are counted only while profiling is on, so it is switched on before the key arrives.
  app.setUsageProfiling(true);
  NoteDocument note("typed");
  FNPath path(file("keyed.note").c_str(), FPath::kFile);
  // With a path set, Save can write straight away and has no need to ask for a name.
  note.setPath(&path);
  note.setModified(true);
  app.front = &note;
  // Without a menu bar the menu shortcuts take nothing: the key command does it.
  ASSERT_EQ(UController::get().getMenuBar(), nullptr);
  EXPECT_TRUE(app.handleKey(UKeyCode('s', 0, 4)));
  EXPECT_FALSE(note.isModified());
  EXPECT_TRUE(exists(native(file("keyed.note"))));
  FString kind, name;
  int32 count = 0;
  ASSERT_EQ(app.getUsageProfiles().count(), 1);
  ASSERT_TRUE(app.getUsageProfiles().recordAt(0, kind, name, count));
  EXPECT_STREQ(kind.text(), "GCommandFire-File");
  EXPECT_STREQ(name.text(), "Save");
  EXPECT_EQ(count, 1);
  // A key nobody bound is left to others.
  EXPECT_FALSE(app.handleKey(UKeyCode('k', 0, 4)));
  // Through the manager by name, the same way.
  note.setModified(true);
  EXPECT_EQ(GCommandManager::get().performCommand("File", "Save"), 0); // 0: it ran
  EXPECT_FALSE(note.isModified());
  ASSERT_TRUE(app.getUsageProfiles().recordAt(0, kind, name, count));
  // The second run adds to the record the key made, as both ways lead to the same command and the
  // same kind and name.
  EXPECT_EQ(count, 2);
  app.front = nullptr;
}

TEST_F(DocumentCommandTest, ActionMessagesAnswerAsTheCommandsApply) {
  NoteApplication app;
  NoteDocument note("x");
  struct Case {
    const char* label;
    GDocument* front;
    bool modified;
    int32 what;
    const char* category;
    const char* name;
    int32 answer;
  };
  const Case cases[] = {
      {"new query", nullptr, false, 2001, "File", "New", 1},
      {"open query", nullptr, false, 2001, "File", "Open", 1},
      {"save query without document", nullptr, false, 2001, "File", "Save", -1},
      {"save query modified", &note, true, 2001, "File", "Save", 1},
      {"save new version query unmodified", &note, false, 2001, "File", "Save New Version", -1},
      {"save as query", &note, false, 2001, "File", "Save As", 1},
      {"revert query without path", &note, true, 2001, "File", "Revert", -1},
      {"preferences query", nullptr, false, 2001, "File", "Preferences", 1},
      // Performing it opens the key-command editor (the editor's own tests run it).
      {"key commands query", nullptr, false, 2001, "File", "Key Commands", 1},
      {"undo query with nothing to undo", nullptr, false, 2001, "Edit", "Undo", -1},
      {"redo query with nothing to redo", nullptr, false, 2001, "Edit", "Redo", -1},
      {"history query with no history", nullptr, false, 2001, "Edit", "History", -1},
      {"quit query", nullptr, false, 2001, "File", "Quit", 1},
      {"new perform", nullptr, false, 2000, "File", "New", 1},
      {"unknown command", nullptr, false, 2001, "Edit", "Cut", 0},
      {"unknown category", nullptr, false, 2000, "Navigate", "Left", 0},
  };
  for (const Case& c : cases) {
    app.front = c.front;
    note.setModified(c.modified);
    EXPECT_EQ(sendAction(app, c.what, c.category, c.name), c.answer) << c.label;
  }
  // Only the one "new perform" case may have asked for a document; the "new query" case must not,
  // since a query carries nothing out.
  EXPECT_EQ(app.newDocuments, 1);
  // A message without an action, or with something else as "Action", is nobody's.
  FMessage bare(2000);
  EXPECT_EQ(app.handleMessage(bare), 0);
  FMessage wrong(2001);
  // An object of another class under the right key must be refused by its class, not read as if it
  // were an action.
  wrong.setObject("Action", new NoteDocument("n"), true);
  EXPECT_EQ(app.handleMessage(wrong), 0);
  app.front = nullptr;
}

namespace {
// A document value that an action counts up; undo counts it down.
class CountingTarget : public CmObject {
public:
  // The processor sends do, redo and undo as messages with the action inside. Both do and redo
  // count up and undo counts down, so value tells how many of the actions are in effect.
  int32 handleMessage(FMessage& m) override {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (!action) return 0;
    if (m.isMessage(uint32(GAction::kDo)) || m.isMessage(uint32(GAction::kRedo))) {
      ++value;
      action->setDone(true);
    } else if (m.isMessage(uint32(GAction::kUndo))) {
      --value;
    }
    return 1;
  }
  int32 value = 0;
};

// The action must not be used here after the drop: from then on it lives by the processor's
// reference, if the processor kept it for undo. The target is passed by reference and has to
// outlive that history.
void performCounted(GActionProcessorBase* processor, CountingTarget& target, const char* title) {
  auto* action = new GAction("Edit", "Count", title);
  action->setTarget(&target);
  processor->perform(action);
  action->dropReference();
}
} // namespace

TEST_F(DocumentCommandTest, UndoAndRedoServeTheCurrentProcessorAndNameTheirActions) {
  NoteApplication app;
  GApplication::registerDefaultKeyCommands();
  GActionProcessor* processor = app.getDefaultActionProcessor();
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(app.getCurrentProcessor(), processor);
  UMenuBar* bar = app.createMenuBar();
  ASSERT_NE(bar, nullptr);
  UMenuItem* undo = app.getEditMenu()->findItemById(8);
  UMenuItem* redo = app.getEditMenu()->findItemById(9);
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  CountingTarget target;
  performCounted(processor, target, "Typing");
  // The change posted one refresh of the edit menus to the application.
  EXPECT_TRUE(gMessenger->hasMessages(&app));
  // Called directly, because the posted refresh waits in the queue and nothing in the test
  // delivers it. It sets titles and states together from what the processor holds.
  GApplication::updateEditMenus(bar, processor);
  EXPECT_STREQ(undo->getTitle().text(), "Undo Typing");
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_STREQ(redo->getTitle().text(), "Redo");
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(sendAction(app, 2001, "Edit", "Undo"), 1);
  // Ctrl+Z undoes through the key table and the handler chain; Ctrl+Shift+Z redoes.
  EXPECT_TRUE(app.handleKey(UKeyCode('z', 0, 4)));
  EXPECT_EQ(target.value, 0);
  GApplication::updateEditMenus(bar, processor);
  EXPECT_STREQ(undo->getTitle().text(), "Undo");
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_STREQ(redo->getTitle().text(), "Redo Typing");
  // 5 is Ctrl and Shift together, 4 | 1. Without the Shift the same letter would be Undo.
  EXPECT_TRUE(app.handleKey(UKeyCode('Z', 0, 5)));
  EXPECT_EQ(target.value, 1);
  // A busy processor offers neither.
  processor->setBusy(true);
  GApplication::updateEditMenus(bar, processor);
  EXPECT_FALSE(undo->isEnabled());
  // The query must agree with the menu: while the processor is busy, Undo is known but not
  // available, although there is an action to take back.
  EXPECT_EQ(sendAction(app, 2001, "Edit", "Undo"), -1);
  processor->setBusy(false);
  // An override takes the Edit menu while it is set; a destroyed one gives it back.
  auto* window = new GActionProcessor;
  app.setOverrideProcessor(window);
  EXPECT_EQ(app.getCurrentProcessor(), window);
  // The new processor has no actions, so Undo does not apply even though the application's own
  // processor still has one. This shows that the override is really the one asked.
  EXPECT_EQ(sendAction(app, 2001, "Edit", "Undo"), -1);
  // Gives up the only reference, so the processor ends while it is still set as the override. The
  // application must notice this and not keep a pointer to it.
  window->dropReference();
  EXPECT_EQ(app.getCurrentProcessor(), processor);
  EXPECT_EQ(app.getActionProcessor(), processor);
  EXPECT_EQ(sendAction(app, 2001, "Edit", "History"), 1);
  // The message refreshes the main bar (none here) and is handled.
  FMessage update(GActionProcessorBase::kUpdateEditMenus);
  EXPECT_EQ(app.handleMessage(update), 1);
  bar->dropReference();
}

namespace {
// The two platforms declare mkdir differently; 0700 lets only the owner use the folder. The result
// is not checked, so a failure shows up later, when files in the folder cannot be written.
void makeFolder(const std::string& path) {
#ifdef _WIN32
  mkdir(path.c_str());
#else
  mkdir(path.c_str(), 0700);
#endif
}
void writeRaw(const std::string& path, const char* text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}
} // namespace

// "Save New Version" saves a changed document under the next free version of its name
// (the path's own unique-name rule: "-NN" after the name, continuing a number it already
// has, past the highest number already used), leaves the earlier version as it was and
// goes on with the new path; without a free name or when saving fails, the document stays
// where it was and modified.
TEST_F(DocumentCommandTest, SaveNewVersionSavesUnderTheNextVersionName) {
  // A name filling a whole path component (or, on Windows, the whole path): its next
  // version cannot be written.
  const std::string longFolder = folder + "/long";
#ifdef _WIN32
  // The folder, a separator and the name make exactly 259 characters.
  const int32 used = static_cast<int32>(native(longFolder).size()) + 1;
  // Five characters are kept for ".note". If the folder and separator take 100, the stem gets 259
  // - 100 - 5 = 154 and the whole path is 259 long. The limit of 250 keeps the name itself within
  // 255 characters when the folder is short.
  const int32 stem = 259 - used - 5 < 250 ? 259 - used - 5 : 250;
  const std::string longName = std::string(static_cast<size_t>(stem), 'a') + ".note";
#else
  // 250 and 5 make 255, the usual limit for one name. The next version would need three more
  // characters for "-01", so the file itself can exist while its successor cannot.
  const std::string longName = std::string(250, 'a') + ".note";
#endif
  struct Case {
    const char* label;
    std::vector<std::string> existing; // files in the folder before ("long": the long name)
    const char* document;
    const char* expected; // null: nothing is saved and the path stays
  };
  // A number is continued only after a dash: "Song2" gets "-01", while "Song-7" goes on to "-08"
  // with two digits. The highest number in the folder counts and not the document's own, so
  // Take-01 beside Take-05 becomes Take-06.
  const std::vector<Case> cases = {
      {"plain name", {"Song.note"}, "Song.note", "Song-01.note"},
      {"name with a version number", {"Song-03.note"}, "Song-03.note", "Song-04.note"},
      {"one digit rolls over", {"Song-09.note"}, "Song-09.note", "Song-10.note"},
      {"two digits roll over", {"Song-99.note"}, "Song-99.note", "Song-100.note"},
      {"unpadded number", {"Song-7.note"}, "Song-7.note", "Song-08.note"},
      {"next version exists", {"Song.note", "Song-01.note"}, "Song.note", "Song-02.note"},
      {"past the highest version",
       {"Take-01.note", "Take-02.note", "Take-05.note"},
       "Take-01.note",
       "Take-06.note"},
      {"digits without a dash", {"Song2.note"}, "Song2.note", "Song2-01.note"},
      {"dots in the name", {"My.Song.note"}, "My.Song.note", "My.Song-01.note"},
      {"without extension", {"Take-07"}, "Take-07", "Take-08"},
      {"plain name without extension", {"Song"}, "Song", "Song-01"},
      {"the file is gone: its name is free", {}, "Gone.note", "Gone.note"},
      {"next version cannot be written", {"long"}, "long", nullptr},
  };
  NoteApplication app;
  GApplication::registerDefaultKeyCommands();
  int32 index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool isLong = std::string(c.document) == "long";
    // Each case gets its own folder, because the files already there decide the next number and
    // leftovers would shift it.
    const std::string where = isLong ? longFolder : folder + "/v" + std::to_string(index++);
    makeFolder(where);
    const std::string documentName = isLong ? longName : c.document;
    for (const std::string& name : c.existing)
      writeRaw(where + "/" + (isLong ? longName : name), "earlier");
    NoteDocument note("newest");
    FNPath path((where + "/" + documentName).c_str(), FPath::kFile);
    note.setPath(&path);
    note.setModified(true);
    app.front = &note;
    // The answer is 1 even in the case that cannot be written: it says that the command was
    // handled, not that a file was saved. The checks below tell the two apart.
    EXPECT_EQ(sendAction(app, 2000, "File", "Save New Version"), 1);
    ASSERT_NE(note.getPath(), nullptr);
    // After a failure nothing may have moved: the same path, still modified, and the earlier file
    // with its old contents.
    if (!c.expected) {
      EXPECT_TRUE(note.getPath()->equals(path));
      EXPECT_TRUE(note.isModified());
      EXPECT_EQ(readDocumentText(native(where + "/" + documentName)), "earlier");
      continue;
    }
    const std::string saved = native(where + "/" + c.expected);
    EXPECT_STREQ(note.getPath()->getNativePath().text(), saved.c_str());
    EXPECT_FALSE(note.isModified());
    EXPECT_NE(readDocumentText(saved).find("newest"), std::string::npos);
    // Every earlier file is as it was.
    for (const std::string& name : c.existing) {
      if (name == c.expected) continue;
      EXPECT_EQ(readDocumentText(native(where + "/" + name)), "earlier") << name;
    }
    // Unlike a plain save to a given path, a new version goes to the front of the recent list.
    ASSERT_GT(app.getRecentDocuments().count(), 0);
    EXPECT_TRUE(app.getRecentDocuments().at(0)->isEqual(note.getPath()));
  }

  // Its key (Ctrl+Alt+S) does the same, and again from the version it made.
  const std::string keyed = folder + "/keyed";
  makeFolder(keyed);
  writeRaw(keyed + "/Mix.note", "earlier");
  NoteDocument note("typed");
  FNPath path((keyed + "/Mix.note").c_str(), FPath::kFile);
  note.setPath(&path);
  // The second pass starts from the path the first one left, Mix-01, which shows that the document
  // goes on with its new name.
  for (const char* expected : {"Mix-01.note", "Mix-02.note"}) {
    note.setModified(true);
    app.front = &note;
    EXPECT_TRUE(app.handleKey(UKeyCode('s', 0, 4 | 2)));
    ASSERT_NE(note.getPath(), nullptr);
    EXPECT_STREQ(note.getPath()->name().text(), expected);
    EXPECT_TRUE(exists(native(keyed + "/" + expected)));
  }
  EXPECT_EQ(readDocumentText(native(keyed + "/Mix.note")), "earlier");
  // Plain Save keeps the name.
  note.setModified(true);
  EXPECT_TRUE(app.handleKey(UKeyCode('s', 0, 4)));
  EXPECT_STREQ(note.getPath()->name().text(), "Mix-02.note");
  EXPECT_FALSE(exists(native(keyed + "/Mix-03.note")));
  app.front = nullptr;
}

TEST_F(DocumentCommandTest, TheMenuBarItemsAreTheManagersCommands) {
  NoteApplication app;
  GApplication::registerDefaultKeyCommands();
  UMenuBar* bar = app.createMenuBar();
  ASSERT_NE(bar, nullptr);
  struct Case {
    UMenu* menu;
    int32 tag;
    const char* category;
    const char* name;
  };
  // Filled after createMenuBar, since the menus do not exist before it. The tags are the items'
  // ids, which may differ from the order of the items.
  const Case cases[] = {
      {app.getFileMenu(), 1, "File", "New"},
      {app.getFileMenu(), 4, "File", "Save"},
      {app.getFileMenu(), 6, "File", "Revert"},
      {app.getFileMenu(), 7, "File", "Quit"},
      {app.getFileMenu(), GApplication::kPreferencesTag, "File", "Preferences"},
      {app.getFileMenu(), GApplication::kKeyCommandsTag, "File", "Key Commands"},
      {app.getEditMenu(), 9, "Edit", "Redo"},
      {app.getEditMenu(), 15, "Edit", "Select None"},
  };
  for (const Case& c : cases) {
    UMenuItem* item = c.menu->findItemById(c.tag);
    ASSERT_NE(item, nullptr) << c.name;
    // Items bound to a command have it as their target; for another target, or none, the cast
    // gives null and the test stops there.
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", item->getTarget()));
    ASSERT_NE(command, nullptr) << c.name;
    EXPECT_TRUE(command->is(c.category, c.name)) << c.name;
    // The very same object is expected, not just one of the same name, so that a change to the
    // command's keys or state shows in the menu too.
    EXPECT_EQ(command, GCommandManager::get().findCommand(c.category, c.name)) << c.name;
  }
  // The items show the command's first key: Redo is Ctrl+Shift+Z, not the bar's Ctrl+Y.
  UKeyCode key;
  ASSERT_TRUE(app.getEditMenu()->findItemById(9)->getKeyCode(key));
  EXPECT_EQ(key.character, 'Z');
  EXPECT_EQ(key.modifiers, 4 | 1);
  // The key-command editor's item is enabled.
  EXPECT_TRUE(app.getFileMenu()->findItemById(GApplication::kKeyCommandsTag)->updateState());
  EXPECT_TRUE(app.getFileMenu()->findItemById(GApplication::kPreferencesTag)->updateState());
  EXPECT_TRUE(app.getFileMenu()->findItemById(1)->updateState());
  // No item has the id 99, so there is nothing to bind and the answer is null, although the
  // command itself exists.
  EXPECT_EQ(app.bindMenuItem(app.getFileMenu(), 99, "File", "New"), nullptr);
  bar->dropReference();
}

TEST_F(DocumentCommandTest, ForgottenMenusLeaveTheRecentListThenTheManager) {
  NoteApplication app(1);
  UMenu* recent = app.addRecentDocumentsMenu("Recent");
  ASSERT_NE(recent, nullptr);
  // The extra reference keeps the menu alive after the application has let go of it, so that
  // asking a second time works on an existing object.
  recent->addReference();
  UMenu macros("Macros");
  GCommandManager::get().addMacroMenu(&macros);
  UMenu stranger("Other");
  // True means that the menu was listed somewhere and has been taken off. The second call
  // therefore gives false, as do a menu nobody listed and null.
  EXPECT_TRUE(app.forgetMenu(recent));
  EXPECT_FALSE(app.forgetMenu(recent));
  EXPECT_TRUE(app.forgetMenu(&macros));
  EXPECT_FALSE(app.forgetMenu(&macros));
  EXPECT_FALSE(app.forgetMenu(&stranger));
  EXPECT_FALSE(app.forgetMenu(nullptr));
  recent->dropReference();
}

namespace {
// Records whether the wait cursor was on while the application asked for a file to open.
class WaitingNoteApplication : public NoteApplication {
public:
  bool waitedWhileAsked = false;
  int32 asked = 0;

protected:
  // Notes the cursor at the moment of asking, which is the only time it can be seen from outside.
  // Returning null stands for a user who cancels, so no file is needed.
  FNPath* askForPath(bool, const char*, FNPath*) override {
    ++asked;
    waitedWhileAsked = UController::get().isWaitCursor();
    return nullptr;
  }
};
} // namespace

// File > Open runs under the wait cursor, which is off again afterwards.
TEST_F(DocumentCommandTest, OpeningRunsUnderTheWaitCursor) {
  // Switched off first, as the cursor state is shared by the process and one left on would make
  // the check pass without the command having done anything.
  UController::get().setWaitCursor(false);
  WaitingNoteApplication app;
  // Open applies but ends without a document because no path was chosen, so the answer is -1. The
  // cursor has to be switched off on this way out as well.
  EXPECT_EQ(sendAction(app, 2000, "File", "Open"), -1);
  EXPECT_EQ(app.asked, 1);
  EXPECT_TRUE(app.waitedWhileAsked);
  EXPECT_FALSE(UController::get().isWaitCursor());
}
