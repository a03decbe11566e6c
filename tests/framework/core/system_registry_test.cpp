#include "FNPath.h"
#include "FPath.h"
#include "FRegistry.h"
#include "FRegistryBackup.h"
#include "FRegistryEntry.h"
#include "RegistryTest.h"
#include "TempFolder.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>

namespace {
using registrytest::kBase;
using registrytest::kUser;
using registrytest::RegistryTest;

TEST_F(RegistryTest, WritingATextCreatesTheKeyAndTheValue) {
  // Zero values at the start is a precondition: anything left in the base key by another test
  // would show up here.
  EXPECT_EQ(gRegistry.countEntries(kUser, key(""), true), 0);
  ASSERT_TRUE(gRegistry.writeString(kUser, value("New\\Deeper\\Name"), "hello"));
  EXPECT_EQ(text(value("New\\Deeper\\Name")), "hello");
  // The last argument chooses what is counted: false counts subkeys, true counts values. New holds
  // the subkey Deeper, and Deeper holds the value Name, so both answers are 1.
  EXPECT_EQ(gRegistry.countEntries(kUser, key("New"), false), 1);
  EXPECT_EQ(gRegistry.countEntries(kUser, key("New\\Deeper"), true), 1);
  // Text values keep their NUL: "hello" is six bytes (a registry that stores
  // texts as UTF-16 answers its own, larger size).
  char buffer[16] = {};
  EXPECT_EQ(gRegistry.readValue(kUser, value("New\\Deeper\\Name"), buffer, sizeof buffer,
                                FRegistry::kText),
            6);
  EXPECT_GE(gRegistry.largestValueSize(kUser, value("New\\Deeper\\Name")), 6);
  // The key's default value is a value of its own.
  ASSERT_TRUE(gRegistry.writeString(kUser, key("New"), "default"));
  // Writing to the key path itself sets the unnamed default value. It must neither hide nor
  // replace the value deeper in the same tree.
  EXPECT_EQ(text(key("New")), "default");
  EXPECT_EQ(text(value("New\\Deeper\\Name")), "hello");
}

TEST_F(RegistryTest, NullTextWritesOneByteAndReadsBackEmpty) {
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Empty"), nullptr));
  // The buffer starts filled with 'x', so the NUL found below must come from the read and not from
  // the initialisation.
  char buffer[8] = {'x', 'x'};
  EXPECT_EQ(gRegistry.readValue(kUser, value("Empty"), buffer, sizeof buffer, FRegistry::kAnyType),
            1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(text(value("Empty")), "");
}

TEST_F(RegistryTest, TypedReadsRefuseOtherTypes) {
  // The zero in the middle would cut the data to one byte if it were handled as text, so a size of
  // 3 proves that the length is kept separately.
  const unsigned char bytes[3] = {0x01, 0x00, 0xff};
  ASSERT_EQ(gRegistry.writeBinary2(kUser, value("Raw"), bytes, 3), 3);
  FString out("unchanged");
  EXPECT_FALSE(gRegistry.readString(kUser, value("Raw"), out));
  unsigned char back[8] = {};
  EXPECT_EQ(gRegistry.readBinary(kUser, value("Raw"), back, sizeof back), 3);
  EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
  // A buffer too small for the value reads nothing.
  EXPECT_EQ(gRegistry.readBinary(kUser, value("Raw"), back, 2), 0);
  // A refused read leaves the caller's variable alone, so 7 must survive and can serve as a
  // default.
  uint32 number = 7;
  EXPECT_FALSE(gRegistry.readDword(kUser, value("Raw"), number));
  EXPECT_EQ(number, 7u);

  ASSERT_TRUE(gRegistry.writeDword(kUser, value("Number"), 0x12345678u));
  EXPECT_TRUE(gRegistry.readDword(kUser, value("Number"), number));
  EXPECT_EQ(number, 0x12345678u);
  // The number is laid out with its lowest byte first: 0x12345678 becomes 78 56 34 12. A buffer of
  // exactly 4 bytes is large enough.
  const unsigned char little[4] = {0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(gRegistry.readValue(kUser, value("Number"), back, 4, FRegistry::kDword), 4);
  EXPECT_EQ(std::memcmp(back, little, 4), 0);
  EXPECT_FALSE(gRegistry.readString(kUser, value("Number"), out));
}

TEST_F(RegistryTest, NumbersAreStoredAsTexts) {
  ASSERT_TRUE(gRegistry.writeInt(kUser, value("Int"), -42));
  EXPECT_EQ(text(value("Int")), "-42");
  long number = 0;
  EXPECT_TRUE(gRegistry.readInt(kUser, value("Int"), number));
  EXPECT_EQ(number, -42);
  // Text that is not a number still counts as a successful read, because the value exists; readInt
  // then keeps what the caller had, here 5.
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Int"), "abc"));
  number = 5;
  EXPECT_TRUE(gRegistry.readInt(kUser, value("Int"), number));
  EXPECT_EQ(number, 5);

  ASSERT_TRUE(gRegistry.writeFloat(kUser, value("Float"), 1.5));
  // Floats are written with six decimals. 1.5 has an exact binary form, so the round trip can be
  // compared with plain equality.
  EXPECT_EQ(text(value("Float")), "1.500000");
  double real = 0;
  EXPECT_TRUE(gRegistry.readFloat(kUser, value("Float"), real));
  EXPECT_EQ(real, 1.5);
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Float"), "xyz"));
  // Unlike readInt, readFloat overwrites the caller's number when the text cannot be parsed: 9
  // becomes 0.0, and the call still answers true. False is the answer for a missing value.
  real = 9;
  EXPECT_TRUE(gRegistry.readFloat(kUser, value("Float"), real));
  EXPECT_EQ(real, 0.0);
  EXPECT_FALSE(gRegistry.readFloat(kUser, value("Missing"), real));
}

TEST_F(RegistryTest, BadRootsAndEmptyKeysFailEverywhere) {
  // A real value under the same name means that the failures below come from the bad root or the
  // missing key name, not from an empty registry. It also shows at the end that no failed call
  // touched it.
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Here"), "x"));
  struct Case {
    const char* label;
    int32 root;
    const char* name;
    const char* folder;
    int32 kind;
  };
  // The cases keep only the pointer from c_str(), so this string has to outlive the loop.
  const std::string base = std::string(kBase) + "\\";
  // The first two cases join a good path to a bad root; the other three join the good root to a
  // path that names no key. Two separators with nothing between them count as no key at all.
  const Case cases[] = {
      {"root 3", 3, "Here", base.c_str(), FPath::kFile},
      {"root -1", -1, "Here", base.c_str(), FPath::kFile},
      {"value without key", kUser, "Here", "", FPath::kFile},
      {"key of separators only", kUser, "Here", "\\\\", FPath::kFile},
      {"empty folder path", kUser, "", "", FPath::kFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const FPath path(c.name, c.folder, c.kind);
    FString out;
    char buffer[16] = {};
    uint32 dword = 0;
    FPath found;
    EXPECT_FALSE(gRegistry.writeString(c.root, path, "y"));
    EXPECT_FALSE(gRegistry.readString(c.root, path, out));
    EXPECT_EQ(gRegistry.readValue(c.root, path, buffer, sizeof buffer, FRegistry::kAnyType), 0);
    EXPECT_FALSE(gRegistry.writeDword(c.root, path, 1));
    EXPECT_FALSE(gRegistry.readDword(c.root, path, dword));
    EXPECT_EQ(gRegistry.writeBinary2(c.root, path, buffer, 2), 0);
    EXPECT_FALSE(gRegistry.deleteValue(c.root, path));
    EXPECT_FALSE(gRegistry.deleteKey(c.root, path));
    EXPECT_EQ(gRegistry.largestValueSize(c.root, path), 0);
    // This call takes the base key instead of the case's path, so with the user root it is valid
    // and must find one value, Here. A count of 2 would mean that a refused write had stored
    // something.
    EXPECT_EQ(gRegistry.countEntries(c.root, key(""), true), c.root == kUser ? 1 : 0);
    EXPECT_FALSE(gRegistry.enumerate(found, c.root, path, 0, true));
  }
  EXPECT_EQ(text(value("Here")), "x");
}

TEST_F(RegistryTest, EnumerateNamesSubkeysAndValues) {
  ASSERT_TRUE(gRegistry.writeString(kUser, value("List\\Alpha\\v"), "1"));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("List\\Beta\\v"), "2"));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("List\\First"), "3"));
  EXPECT_EQ(gRegistry.countEntries(kUser, key("List"), false), 2);
  EXPECT_EQ(gRegistry.countEntries(kUser, key("List"), true), 1);
  FPath found;
  std::string names;
  // The index runs from 0 and the first false ends the listing, so no count is needed beforehand.
  // The last argument selects subkeys with false and values with true, as in countEntries.
  for (int32 i = 0; gRegistry.enumerate(found, kUser, key("List"), i, false); ++i) {
    EXPECT_TRUE(found.isFolder());
    names += found.getFullPath().text();
    names += ";";
  }
  const std::string list = std::string(kBase) + "\\List\\";
  const std::string alpha = list + "Alpha;", beta = list + "Beta;";
  // The order of subkeys is not fixed, so Alpha and Beta may come either way round, but each must
  // appear exactly once.
  EXPECT_TRUE(names == alpha + beta || names == beta + alpha) << names;
  ASSERT_TRUE(gRegistry.enumerate(found, kUser, key("List"), 0, true));
  EXPECT_TRUE(found.isFile());
  EXPECT_EQ(std::string(found.getFullPath().text()), list + "First");
  // The found path is complete, base key included, so it can be passed straight back to a read.
  EXPECT_EQ(text(found), "3");
  // List has a single value, so index 1 is already past the end; a negative index is refused in
  // the same way.
  EXPECT_FALSE(gRegistry.enumerate(found, kUser, key("List"), 1, true));
  EXPECT_FALSE(gRegistry.enumerate(found, kUser, key("List"), -1, true));
}

TEST_F(RegistryTest, EmptyKeysHaveNoSubkeysAndAtMostOneValue) {
  // A key that does not exist counts as empty.
  EXPECT_TRUE(gRegistry.isEmptyKey(kUser, key("Nowhere")));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("E\\One"), "1"));
  // One value still leaves the key empty in this sense; the second value is what changes the
  // answer.
  EXPECT_TRUE(gRegistry.isEmptyKey(kUser, key("E")));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("E\\Two"), "2"));
  EXPECT_FALSE(gRegistry.isEmptyKey(kUser, key("E")));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("F\\Sub\\x"), "1"));
  // F has no value of its own, but a single subkey is enough to make it not empty.
  EXPECT_FALSE(gRegistry.isEmptyKey(kUser, key("F")));
}

TEST_F(RegistryTest, DeleteKeyRemovesTwoLevelsOfSubkeys) {
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Tree\\A\\A1\\v"), "1"));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Tree\\A\\A2\\v"), "2"));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Tree\\B\\v"), "3"));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Tree\\top"), "4"));
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Keep"), "5"));
  EXPECT_TRUE(gRegistry.deleteKey(kUser, key("Tree")));
  // No subkey is left under the base key, so Tree itself went along with A, A1, A2 and B. The
  // value Keep lies beside Tree and must stay.
  EXPECT_EQ(gRegistry.countEntries(kUser, key(""), false), 0);
  EXPECT_EQ(text(value("Tree\\A\\A1\\v")), "<none>");
  EXPECT_EQ(text(value("Keep")), "5");
  // Deleting a key that is already gone reports failure.
  EXPECT_FALSE(gRegistry.deleteKey(kUser, key("Tree")));
  // A path of kind file deletes only that value.
  EXPECT_TRUE(gRegistry.deleteKey(kUser, value("Keep")));
  EXPECT_EQ(text(value("Keep")), "<none>");
  EXPECT_FALSE(gRegistry.deleteValue(kUser, value("Keep")));
}

TEST_F(RegistryTest, BackupOfAMissingValueIsTheNoValueMark) {
  FRegistryBackup backup("MyApp.bak");
  ASSERT_TRUE(backup.write(kUser, value("Editor"), "vi"));
  EXPECT_EQ(text(value("Editor")), "vi");
  // The backup sits in the same key, under the backup name, a dot and the value's name. The mark
  // "~~~" records that Editor did not exist, so that restore deletes it instead of writing a text.
  EXPECT_EQ(text(value("MyApp.bak.Editor")), "~~~");
  ASSERT_TRUE(backup.restore(kUser, value("Editor")));
  EXPECT_EQ(text(value("Editor")), "<none>");
  EXPECT_EQ(text(value("MyApp.bak.Editor")), "<none>");
  // A restore uses up its backup, so a second one finds nothing to bring back and fails.
  EXPECT_FALSE(backup.restore(kUser, value("Editor")));
}

TEST_F(RegistryTest, BackupKeepsTheTextFromBeforeTheFirstChange) {
  FRegistryBackup backup("MyApp.bak");
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Editor"), "ed"));
  ASSERT_TRUE(backup.write(kUser, value("Editor"), "vi"));
  // Writing the text that is already set is no change and must leave the backup alone; saving
  // again here would replace "ed" with "vi".
  ASSERT_TRUE(backup.write(kUser, value("Editor"), "vi"));
  EXPECT_EQ(text(value("MyApp.bak.Editor")), "ed");
  // A further change overwrites the backup with the text just before it.
  ASSERT_TRUE(backup.write(kUser, value("Editor"), "emacs"));
  EXPECT_EQ(text(value("MyApp.bak.Editor")), "vi");
  // Only one step is kept: restore returns to "vi", the text before the last change, and "ed" is
  // lost.
  ASSERT_TRUE(backup.restore(kUser, value("Editor")));
  EXPECT_EQ(text(value("Editor")), "vi");
  EXPECT_EQ(text(value("MyApp.bak.Editor")), "<none>");
}

// The backup's "already set" test and the entry's isApplied compare in the global default
// case mode: exact by default, ignoring case when the program switches the default.
TEST_F(RegistryTest, AlreadySetTextsCompareInTheDefaultCaseMode) {
  // The case mode is global to the program, so it is saved here and put back at the end for the
  // tests that follow.
  const uint8 mode = FTypes::String::defaultCaseMode();
  FPath* path = new FPath((std::string(kBase) + "\\Case").c_str(), FPath::kFile);
  FRegistryEntry entry(kUser, path, "vi");
  FRegistryBackup backup("MyApp.bak");
  for (const uint8 caseMode : {uint8(1), uint8(0)}) {
    SCOPED_TRACE(caseMode ? "exact" : "ignoring case");
    FTypes::String::setDefaultCaseMode(caseMode);
    // Both passes start from "VI" with no backup. Without the cleanup, the second pass would find
    // the backup that the exact pass made.
    ASSERT_TRUE(gRegistry.writeString(kUser, value("Case"), "VI"));
    (void)gRegistry.deleteValue(kUser, value("MyApp.bak.Case"));
    // With exact comparison "VI" differs from "vi": the entry is not applied, and the write stores
    // "vi" and backs up "VI". When case is ignored the two are equal, so the write succeeds but
    // changes nothing and makes no backup.
    EXPECT_EQ(entry.isApplied(), caseMode == 0);
    ASSERT_TRUE(backup.write(kUser, value("Case"), "vi"));
    EXPECT_EQ(text(value("Case")), caseMode == 0 ? "VI" : "vi");
    EXPECT_EQ(text(value("MyApp.bak.Case")), caseMode == 0 ? "<none>" : "VI");
  }
  FTypes::String::setDefaultCaseMode(mode);
  path->release();
}

TEST_F(RegistryTest, BackupOfADefaultValueLivesInsideTheKey) {
  FRegistryBackup backup("MyApp.bak");
  ASSERT_TRUE(gRegistry.writeString(kUser, key("Shell"), "old"));
  ASSERT_TRUE(backup.write(kUser, key("Shell"), "new"));
  // A default value has no name to append, so the backup takes the bare backup name and is stored
  // inside the key it belongs to.
  EXPECT_EQ(text(value("Shell\\MyApp.bak")), "old");
  ASSERT_TRUE(backup.restore(kUser, key("Shell")));
  EXPECT_EQ(text(key("Shell")), "old");
}

TEST_F(RegistryTest, BackupNameDefaultsToTheApplicationName) {
  const std::string expected = std::string(FNPath::getApplicationName().text()) + ".bak";
  // Leaving the name out and passing an empty one must both lead to the application name plus
  // ".bak".
  EXPECT_EQ(std::string(FRegistryBackup().getName().text()), expected);
  EXPECT_EQ(std::string(FRegistryBackup("").getName().text()), expected);
  EXPECT_STREQ(FRegistryBackup().getClassName(), "FRegistryBackup");
}

TEST_F(RegistryTest, EntryAppliesAndRestoresThroughABackup) {
  FPath* path = new FPath((std::string(kBase) + "\\Entry").c_str(), FPath::kFile);
  FRegistryEntry* entry = new FRegistryEntry(kUser, path, "wanted");
  // The entry shares the path and takes its own reference: one for the test, one for the entry.
  EXPECT_EQ(path->getRefCount(), 2);
  EXPECT_FALSE(entry->isApplied());
  FRegistryBackup backup("T.bak");
  ASSERT_TRUE(entry->apply(&backup));
  EXPECT_TRUE(entry->isApplied());
  auto* copy = static_cast<FRegistryEntry*>(entry->clone());
  // The clone refers to the same path object instead of copying it, which makes three references.
  EXPECT_EQ(path->getRefCount(), 3);
  EXPECT_TRUE(copy->isApplied());
  // Without a backup there is nothing to restore from, so the call fails and the value stays.
  EXPECT_FALSE(copy->restore(nullptr));
  // The copy can undo what the original applied, because the saved state lives in the registry and
  // not in the entry. The value did not exist before apply, so it is removed again.
  ASSERT_TRUE(copy->restore(&backup));
  EXPECT_FALSE(entry->isApplied());
  EXPECT_EQ(text(value("Entry")), "<none>");
  // Applying without a backup is allowed: the text is written and no backup value appears.
  ASSERT_TRUE(entry->apply(nullptr));
  EXPECT_EQ(text(value("Entry")), "wanted");
  EXPECT_EQ(text(value("T.bak.Entry")), "<none>");
  copy->release();
  entry->release();
  // Both entries have given up their references, so only the test's own is left to release.
  EXPECT_EQ(path->getRefCount(), 1);
  path->release();

  // An entry built without a root, path or text has nothing to write, so apply fails and it does
  // not count as applied.
  FRegistryEntry empty;
  EXPECT_STREQ(empty.getClassName(), "FRegistryEntry");
  EXPECT_FALSE(empty.apply(nullptr));
  EXPECT_FALSE(empty.isApplied());
}

} // namespace
