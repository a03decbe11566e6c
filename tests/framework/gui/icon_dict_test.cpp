// The icon dictionary: icons kept per file type and per name with their references, the
// drive kinds' names, the folder icons, the shell asked once per file type, and links and
// programs never cached.
#include "CmString.h"
#include "FFileType.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UBitmap.h"
#include "UIconDict.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
UBitmap* newBitmap() { return new UBitmap(4, 4); }

// A dictionary that is the global one for the test.
class Dictionary {
public:
  Dictionary() : dict_(new UIconDict) {}
  ~Dictionary() { dict_->dropReference(); }
  UIconDict* operator->() { return dict_; }
  UIconDict* get() { return dict_; }

private:
  UIconDict* dict_;
};
} // namespace

TEST(UIconDict, TheFirstDictionaryIsTheGlobalOneUntilItGoes) {
  ASSERT_EQ(gIconDictionary, nullptr);
  UIconDict* first = new UIconDict;
  UIconDict* second = new UIconDict;
  EXPECT_EQ(gIconDictionary, first);
  second->dropReference();
  EXPECT_EQ(gIconDictionary, first);
  first->dropReference();
  EXPECT_EQ(gIconDictionary, nullptr);
}

TEST(UIconDict, IconsAreKeptPerFileTypeWithTheirReferences) {
  Dictionary dict;
  const FFileType text("Text File", "TEXT", "txt", "txt", nullptr);
  UBitmap* small = newBitmap();
  UBitmap* large = newBitmap();
  // Kept with a reference of the dictionary's own; the caller keeps its own.
  ASSERT_TRUE(dict->setIcon(&text, small, false, UIconDict::kSmall));
  EXPECT_EQ(small->getRefCount(), 2);
  // Handed over: the dictionary takes the caller's reference.
  ASSERT_TRUE(dict->setIcon(&text, large, true, UIconDict::kLarge));
  EXPECT_EQ(large->getRefCount(), 1);
  EXPECT_EQ(dict->countEntries(), 1);
  // Another type record with the same extension finds the same entry.
  const FFileType same("Plain Text", "", "txt", "", nullptr);
  EXPECT_EQ(dict->iconFor(&same, UIconDict::kSmall), small);
  EXPECT_EQ(dict->iconFor(&same, UIconDict::kLarge), large);
  // The same bitmap again changes nothing; a new one replaces and releases the old one.
  ASSERT_TRUE(dict->setIcon(&text, small, false, UIconDict::kSmall));
  EXPECT_EQ(small->getRefCount(), 2);
  UBitmap* replacement = newBitmap();
  ASSERT_TRUE(dict->setIcon(&text, replacement, true, UIconDict::kSmall));
  EXPECT_EQ(small->getRefCount(), 1);
  EXPECT_EQ(dict->iconFor(&text, UIconDict::kSmall), replacement);
  // A bad index keeps nothing and leaks nothing.
  EXPECT_FALSE(dict->setIcon(&text, small, false, 2));
  EXPECT_EQ(small->getRefCount(), 1);
  EXPECT_EQ(dict->iconFor(&text, 2), nullptr);
  small->dropReference();
}

TEST(UIconDict, DriveKindsAnswerTheirNamedIcons) {
  Dictionary dict;
  struct Case {
    const char* name;
    int32 kind;
    const char* iconName;
  };
  const Case cases[] = {{"removable", 4, "Floppy"},       {"compact disc", 8, "CD-ROM"},
                        {"network", 32, "Network Drive"}, {"hard disk", 2, "Harddisk"},
                        {"RAM disk", 16, "Harddisk"},     {"unknown kind", 0, "Harddisk"}};
  for (const char* n : {"Floppy", "CD-ROM", "Network Drive", "Harddisk"})
    ASSERT_TRUE(dict->setNamedIcon(n, newBitmap(), true, UIconDict::kSmall));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* expected = dict->iconForName(c.iconName, UIconDict::kSmall);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(dict->driveIcon(c.kind, UIconDict::kSmall), expected);
    EXPECT_EQ(dict->driveIcon(c.kind, UIconDict::kLarge), nullptr);
  }
  EXPECT_EQ(dict->iconForName("Desktop ", UIconDict::kSmall), nullptr);
}

TEST(UIconDict, AFolderGetsTheOpenIconOnlyWhenOpen) {
  Dictionary dict;
  ASSERT_NE(dict->getFolderIcon(), nullptr);
  ASSERT_NE(dict->getOpenFolderIcon(), nullptr);
  EXPECT_NE(dict->getFolderIcon(), dict->getOpenFolderIcon());
  testsupport::TempFolder folder("icons");
  FNPath path(folder.text().c_str(), FPath::kFolder);
  EXPECT_EQ(dict->iconForObject(&path, false, UIconDict::kSmall), dict->getFolderIcon());
  EXPECT_EQ(dict->iconForObject(&path, true, UIconDict::kSmall), dict->getOpenFolderIcon());
}

TEST(UIconDict, TheShellIsAskedOncePerFileType) {
  Dictionary dict;
  testsupport::TempFolder folder("icons");
  FNPath first(folder.file("a.txt").c_str(), FPath::kFile);
  FNPath second(folder.file("b.TXT").c_str(), FPath::kFile);
  UBitmap* icon = dict->iconForObject(&first, false, UIconDict::kSmall);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(dict->countEntries(), 1);
  // The second file of the type is answered from the cache: the same bitmap.
  EXPECT_EQ(dict->iconForObject(&second, false, UIconDict::kSmall), icon);
  EXPECT_EQ(dict->countEntries(), 1);
  // pathIcon hands out a reference of the caller's own.
  UBitmap* handed = pathIcon(&second, UIconDict::kSmall);
  EXPECT_EQ(handed, icon);
  EXPECT_EQ(icon->getRefCount(), 2);
  handed->dropReference();
}

TEST(UIconDict, LinksProgramsAndBareNamesAreNeverCached) {
  Dictionary dict;
  testsupport::TempFolder folder("icons");
  for (const char* name : {"tool.exe", "shortcut.lnk", "README"}) {
    SCOPED_TRACE(name);
    const std::string file = folder.file(name);
    std::ofstream(file) << "x";
    FNPath path(file.c_str(), FPath::kFile);
    EXPECT_EQ(dict->iconForObject(&path, false, UIconDict::kSmall), nullptr);
    // The path's own icon, not kept.
    UBitmap* own = pathIcon(&path, UIconDict::kSmall);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getRefCount(), 1);
    own->dropReference();
  }
  EXPECT_EQ(dict->countEntries(), 0);
  EXPECT_EQ(pathIcon(nullptr, UIconDict::kSmall), nullptr);
}

TEST(UIconEntry, ACloneSharesTheIconsAndCopiesTheKey) {
  UIconEntry* entry = new UIconEntry(new CmString("Desktop"));
  entry->icons[0] = newBitmap();
  CmObject* copy = entry->clone();
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->isTypeOf("UIconEntry"));
  ASSERT_TRUE(copy->isTypeOf("CmILink"));
  UIconEntry* e = static_cast<UIconEntry*>(copy);
  EXPECT_NE(e->key, entry->key);
  EXPECT_TRUE(e->key->isEqual(entry->key));
  EXPECT_EQ(e->icons[0], entry->icons[0]);
  EXPECT_EQ(entry->icons[0]->getRefCount(), 2);
  copy->dropReference();
  EXPECT_EQ(entry->icons[0]->getRefCount(), 1);
  entry->dropReference();
}

TEST(UIconDict, SystemIconsIncludeTheHardDisk) {
  Dictionary dict;
  dict->addSystemIcons();
  // Every system here has a fixed disk: its root's icon is the hard disk icon.
  EXPECT_NE(dict->driveIcon(2, UIconDict::kSmall), nullptr);
  EXPECT_NE(dict->driveIcon(2, UIconDict::kLarge), nullptr);
}

namespace {
// A path that answers as a URL: its folder text is protocol "://" host, as a URL keeps it.
class UrlLike : public FPath {
public:
  UrlLike(const char* folder, const char* name) {
    setFolder(folder);
    setName(name);
  }
  bool isTypeOf(const char* className) const override {
    return std::string(className) == "FUrl" || FPath::isTypeOf(className);
  }
};
} // namespace

TEST(UIconDict, AUrlShowsItsProtocolsIconElseItsTypesElseTheDocumentIcon) {
  struct Case {
    const char* name;
    const char* folder;
    const char* file;
    bool withType;    // the URL's file type is a text type
    const char* want; // "protocol", "document", "type"
  };
  const Case cases[] = {
      {"a protocol with a named icon", "http://example.org", "page.txt", true, "protocol"},
      {"another protocol, a text file: the text type's icon", "ftp://example.org/docs", "notes.txt",
       true, "type"},
      {"another protocol, no valid type: the document icon", "ftp://example.org", "notes", false,
       "document"},
  };
  Dictionary dict;
  UBitmap* web = newBitmap();
  dict->setNamedIcon("http", web, true, UIconDict::kSmall);
  UBitmap* document = newBitmap();
  dict->setDocumentIcon(document);
  testsupport::TempFolder folder("icons");
  FNPath text(folder.file("a.txt").c_str(), FPath::kFile);
  UBitmap* textIcon = dict->iconForObject(&text, false, UIconDict::kSmall);
  ASSERT_NE(textIcon, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UrlLike url(c.folder, c.file);
    if (c.withType) url.setFileType(FFileType("Text", nullptr, "txt", nullptr, nullptr));
    const std::string want = c.want;
    UBitmap* expected = want == "protocol" ? web : want == "document" ? document : textIcon;
    EXPECT_EQ(dict->iconForObject(&url, false, UIconDict::kSmall), expected);
  }
}
