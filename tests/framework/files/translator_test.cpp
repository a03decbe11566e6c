/*
 * Checks how XML dictionaries are loaded, how the language is chosen and how texts are looked up
 * in both directions. Loading takes the language from a stored registry choice, reads the
 * dictionary from a file beside the program or else from a resource, and falls back to "us" if the
 * dictionary does not declare that language. A test therefore sets up folders, choice and
 * dictionary before it loads. The parser also runs alone, to pin down its messages and error
 * positions. Registry, folder overrides, resource reader and global translator outlive a single
 * test, so helpers and closing calls put them back.
 */
#include "DictionnaryParser.h"
#include "FNPath.h"
#include "FPath.h"
#include "FRegistry.h"
#include "FSystemLanguage.h"
#include "TempFolder.h"
#include "UTranslator.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {
// "Save" appears twice to test which entry wins, and "=" stands for the key itself. The two 'f' of
// the German word are written as \x66 because a plain 'f' after \x96 would be read as one more hex
// digit.
const char* const kGermanDictionary =
    "<?xml version=\"1.0\"?>\n"
    "<!-- languages -->\n"
    "<LanguageTable>\n"
    "  <language key=\"de\">Deutsch</language>\n"
    "  <language key=\"us\">English</language>\n"
    "</LanguageTable>\n"
    "<StringTable>\n"
    "  <String Key=\"Open\"><de>\xC3\x96\x66\x66nen</de><us>=</us></String>\n"
    "  <String Key=\"Save\"><de>Sichern</de><us>Store</us></String>\n"
    "  <String Key=\"Same\"><de>=</de></String>\n"
    "  <String Key=\"Save\"><de>Speichern</de></String>\n"
    "  <String Key=\"Esc\\\"aped\"><de>a\\nb\\tc\\<d\\\\e\\x</de></String>\n"
    "</StringTable>\n";

// Points the program and user data folders into a fresh folder and names the application.
class TranslatorFolders {
public:
  // Copies the current names before the body replaces them, so the destructor can put them back.
  TranslatorFolders()
      : company_(FNPath::getCompanyName().text()),
        application_(FNPath::getApplicationName().text()) {
    fs::create_directories(root_ / "data");
    // The folder has to exist before writeDictionary() runs, since opening a file stream for
    // writing creates no folders.
    fs::create_directories(root_ / "program");
    FNPath::setLocationOverride(FNPath::kUserDataFolder, (root_ / "data").string().c_str());
    FNPath::setLocationOverride(FNPath::kProgramFolder, (root_ / "program").string().c_str());
    FNPath::setApplicationNames("TestMaker", "TestApp");
  }
  ~TranslatorFolders() {
    const FPath path("Language", (UTranslator::settingsKey() + "\\").c_str(), FPath::kFile);
    // Must come before the names are restored, so that the settings key is formed under the same
    // names as in storeChoice().
    gRegistry.deleteValue(FRegistry::kCurrentUser, path);
    FNPath::setApplicationNames(company_.c_str(), application_.c_str());
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
    // Loading a dictionary also changes the language that FSystemLanguage reports as current.
    // Without this call the choice of one test would reach the next.
    FSystemLanguage::clearOverride();
  }
  void writeDictionary(const std::string& text) const {
    // Binary mode keeps each line end as the single byte it is in the text. The temporary stream
    // closes at the end of the statement, so the file is complete before a translator reads it.
    std::ofstream(root_ / "program" / "translation.xml", std::ios::binary) << text;
  }

private:
  std::string company_;
  std::string application_;
  testsupport::TempFolder folder_{"translator"};
  // Refers into folder_, which must stay declared before it: members are initialized in the order
  // of declaration, and the constructor body already uses this path.
  const fs::path& root_ = folder_.path();
};

void storeChoice(const char* code) {
  const FPath path("Language", (UTranslator::settingsKey() + "\\").c_str(), FPath::kFile);
  // A failed assertion only leaves this helper; the calling test runs on.
  ASSERT_TRUE(gRegistry.writeString(FRegistry::kCurrentUser, path, code));
}

// Reference bucket: h = (h * 63 + signed byte) mod 2048 over the first 30 bytes.
int32 referenceBucket(const char* text) {
  long long h = 0;
  for (int i = 0; i < 30 && text[i]; ++i) {
    // The cast matters where plain char is unsigned: the byte \xC3 has to count as -61, not as
    // 195.
    h = h * 63 + static_cast<signed char>(text[i]);
    // In C++ the remainder of a negative number is negative or zero. Adding 2048 and reducing
    // again brings it into 0 to 2047, for example -61 to 1987.
    h = ((h % 2048) + 2048) % 2048;
  }
  return static_cast<int32>(h);
}
} // namespace

TEST(UTranslator, StoredGermanTranslatesDeclaredEntries) {
  FSystemLanguage language;
  TranslatorFolders folders;
  // Has to come before loadDictionary(), which picks the language from this value.
  storeChoice("de");
  folders.writeDictionary(kGermanDictionary);
  UTranslator translator;
  ASSERT_TRUE(translator.loadDictionary());
  EXPECT_STREQ(translator.getCurrentLanguage(), "de");
  struct Case {
    const char* name;
    const char* english;
    const char* expected;
  };
  const Case cases[] = {
      {"translated", "Open", "\xC3\x96\x66\x66nen"},
      {"no entry stays English", "Close", "Close"},
      {"'=' maps the key to itself", "Same", "Same"},
      {"the first of two entries wins", "Save", "Sichern"},
      {"case counts", "open", "open"},
      {"escapes in keys and texts", "Esc\"aped", "a\nb\tc<d\\e\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(translator.translate(c.english), c.expected);
  }
  EXPECT_EQ(translator.translate(nullptr), nullptr);
  // Looks up the key that belongs to a translated text. Where translate() returns its argument if
  // nothing matches, this returns null, so callers must check.
  EXPECT_STREQ(translator.findOriginal("Sichern"), "Save");
  EXPECT_EQ(translator.findOriginal("Nothing"), nullptr);
  // Languages come from the LanguageTable and keep its order, so index 0 is "de" and index 1 is
  // "us".
  ASSERT_EQ(translator.countLanguages(), 2);
  EXPECT_STREQ(translator.getLanguageCodeAt(0), "de");
  EXPECT_STREQ(translator.getLanguageNameAt(0), "Deutsch");
  EXPECT_EQ(translator.getLanguageSetting().isAvailable(), 0);
  EXPECT_EQ(FSystemLanguage::currentIndex(), FSystemLanguage::indexOfCode("de"));

  // Room for a two-letter code and its NUL.
  char code[3] = {};
  EXPECT_EQ(translator.getLanguageCode(code), kResultOk);
  EXPECT_STREQ(code, "de");
  char small[4];
  // The size includes the NUL, so 4 leaves room for "Sic" out of "Sichern", and cutting the text
  // still counts as success. A size of 0 has no room even for the NUL and is refused.
  EXPECT_EQ(translator.translateInto("Save", small, 4), kResultOk);
  EXPECT_STREQ(small, "Sic");
  EXPECT_EQ(translator.translateInto("Save", small, 0), kInvalidArgument);
  EXPECT_EQ(translator.translateInto(nullptr, small, 4), kInvalidArgument);
  EXPECT_EQ(translator.reserved(), kNotImplemented);
}

// Regression: a "us" entry of "=" became an override whose text was "=".
TEST(UTranslator, UndeclaredStoredLanguageFallsBackToUsOverrides) {
  TranslatorFolders folders;
  // The LanguageTable declares only "de" and "us", so this choice can't be used.
  storeChoice("fr");
  folders.writeDictionary(kGermanDictionary);
  UTranslator translator;
  translator.loadDictionary();
  EXPECT_STREQ(translator.getCurrentLanguage(), "us");
  EXPECT_FALSE(translator.hasDictionary());
  EXPECT_STREQ(translator.translate("Open"), "Open");
  // The "us" texts still apply as overrides of the English keys, although hasDictionary() is
  // false: "Save" becomes "Store", and "Open" with its "=" stays "Open".
  EXPECT_STREQ(translator.translate("Save"), "Store");
  EXPECT_STREQ(translator.findOriginal("Store"), "Save");
}

namespace {
// Stands for the screen layer's resource reader: the program's "translation.xml" and one
// component's dictionary, counting the reads.
int gResourceReads = 0;
// Only its address counts, as a module handle that differs from null, the value used for the
// program itself.
char gComponentModule = 0;
bool readTestResource(void* module, const char* name, std::string& bytes) {
  ++gResourceReads;
  if (!module && std::strcmp(name, "translation.xml") == 0) {
    bytes = kGermanDictionary;
    return true;
  }
  if (module == &gComponentModule && std::strcmp(name, "component.xml") == 0) {
    bytes = "<StringTable><String Key=\"Knob\"><de>Drehregler</de></String></StringTable>";
    return true;
  }
  if (module == &gComponentModule && std::strcmp(name, "broken.xml") == 0) {
    // The read succeeds but the parse can't, because a String tag is not allowed outside a
    // StringTable.
    bytes = "<String Key=\"Knob\"></String>";
    return true;
  }
  bytes.clear();
  return false;
}

// Sets the reader for one test and puts the previous one back.
class ResourceReaderScope {
public:
  // Keeps the reader found here, so that scopes can be nested and each puts back what it replaced.
  explicit ResourceReaderScope(UTranslator::ResourceReader reader)
      : previous_(UTranslator::getResourceReader()) {
    UTranslator::setResourceReader(reader);
  }
  ~ResourceReaderScope() { UTranslator::setResourceReader(previous_); }

private:
  UTranslator::ResourceReader previous_;
};
} // namespace

// Without a "translation.xml" beside the program the program's resource of that name is
// read; a component's dictionary resource is parsed once per key and adds no languages.
TEST(UTranslator, ResourceDictionariesAreReadWhenTheFileIsMissingAndOncePerKey) {
  TranslatorFolders folders;
  storeChoice("de");
  // The reader is static and shared by all translators, so it has to be in place before the first
  // load.
  ResourceReaderScope scope(&readTestResource);
  UTranslator translator;
  ASSERT_TRUE(translator.loadDictionary());
  EXPECT_STREQ(translator.getCurrentLanguage(), "de");
  EXPECT_STREQ(translator.translate("Save"), "Sichern");
  ASSERT_EQ(translator.countLanguages(), 2);

  // The program's own dictionary was already read through the same function, so the count starts
  // again here.
  gResourceReads = 0;
  // The last argument is the key under which the dictionary is remembered. The second call finds
  // "knobs" loaded and succeeds without calling the reader.
  EXPECT_EQ(translator.loadDictionaryResource(&gComponentModule, "component.xml", "knobs"),
            kResultOk);
  EXPECT_STREQ(translator.translate("Knob"), "Drehregler");
  EXPECT_EQ(translator.countLanguages(), 2);
  EXPECT_EQ(gResourceReads, 1);
  EXPECT_EQ(translator.loadDictionaryResource(&gComponentModule, "component.xml", "knobs"),
            kResultOk);
  EXPECT_EQ(gResourceReads, 1) << "a loaded key is not read again";
  // A missing or broken resource fails and leaves its key unloaded.
  EXPECT_EQ(translator.loadDictionaryResource(&gComponentModule, "absent.xml", "absent"),
            kResultFalse);
  EXPECT_EQ(translator.loadDictionaryResource(&gComponentModule, "absent.xml", "absent"),
            kResultFalse);
  // One read for the component and one for each failed attempt: 1 + 2 = 3. A failed key is tried
  // again on every call.
  EXPECT_EQ(gResourceReads, 3);
  EXPECT_EQ(translator.loadDictionaryResource(&gComponentModule, "broken.xml", nullptr),
            kResultFalse);
  EXPECT_NE(translator.getLastMessage().find("An error occurred while parsing translation"),
            std::string::npos);

  // A dictionary file beside the program comes first; the resource is not read.
  folders.writeDictionary(
      "<LanguageTable><language key=\"de\">Deutsch</language>"
      "</LanguageTable><StringTable><String Key=\"Save\"><de>Ablegen</de>"
      "</String></StringTable>");
  // A new translator is needed, as the first one already holds "Sichern" for "Save" and the first
  // entry wins.
  UTranslator fromFile;
  gResourceReads = 0;
  ASSERT_TRUE(fromFile.loadDictionary());
  EXPECT_EQ(gResourceReads, 0);
  EXPECT_STREQ(fromFile.translate("Save"), "Ablegen");
}

TEST(UTranslator, WithoutAResourceReaderNoResourceDictionaryIsFound) {
  TranslatorFolders folders;
  storeChoice("de");
  // With a null reader both kinds of load must fail cleanly instead of calling through the null
  // pointer.
  ResourceReaderScope scope(nullptr);
  UTranslator translator;
  EXPECT_FALSE(translator.loadDictionary());
  EXPECT_EQ(translator.loadDictionaryResource(&gComponentModule, "component.xml", "knobs"),
            kResultFalse);
}

TEST(UTranslator, StoredChoiceOfThreeCharactersIsIgnoredAndAMissingFileLeavesEnglish) {
  TranslatorFolders folders;
  storeChoice("deu");
  UTranslator translator;
  // Neither a file nor a resource is found, so the load fails, but the translator stays usable and
  // returns English texts.
  EXPECT_FALSE(translator.loadDictionary());
  EXPECT_STREQ(translator.getStoredChoice(), "");
  // The system language is used, then undeclared, so "us".
  EXPECT_STREQ(translator.getCurrentLanguage(), "us");
  EXPECT_STREQ(translator.translate("Open"), "Open");
}

TEST(UTranslator, StoreWritesTheChoiceForTheNextStart) {
  TranslatorFolders folders;
  storeChoice("de");
  folders.writeDictionary(kGermanDictionary);
  UTranslator translator;
  translator.loadDictionary();
  EXPECT_FALSE(translator.getLanguageSetting().store(0)); // the current one
  // Index 1 is "us". Only the stored value changes: the running translator keeps "de" and asks for
  // a restart through its last message.
  EXPECT_TRUE(translator.getLanguageSetting().store(1));
  EXPECT_EQ(translator.getLastMessage(), FLanguageSetting::kRestartMessage);
  EXPECT_STREQ(translator.getCurrentLanguage(), "de");
  // Plays the part of the next start: it reads the stored value alone, without loading a
  // dictionary.
  UTranslator next;
  next.getLanguageSetting().readStored();
  EXPECT_STREQ(next.getStoredChoice(), "us");
}

TEST(UTranslator, BucketsFollowTheSignedByteHash) {
  // The bytes above 0x7F make the running sum negative, and the last text is longer than the 30
  // bytes that count.
  const char* texts[] = {"",
                         "a",
                         "Open",
                         "\xC3\x96\x66\x66nen",
                         "\xFF\xFF\xFF",
                         "A text much longer than thirty bytes, only its start counts"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(UTranslator::bucketOf(text), referenceBucket(text));
  }
  // Worked by hand: 97 * 63 + 98 = 6209, and 6209 - 3 * 2048 = 65.
  EXPECT_EQ(UTranslator::bucketOf("ab"), (97 * 63 + 98) % 2048);
}

TEST(UTranslator, TranslatableStringIsTranslatedOnce) {
  UTranslator& global = UTranslator::global();
  // The global translator is shared by the whole process, so entries left by earlier tests have to
  // go first.
  global.reset();
  global.setCurrentLanguage("de");
  ASSERT_TRUE(global.parseDictionary(kGermanDictionary,
                                     static_cast<int32>(std::strlen(kGermanDictionary)), true));
  // The 0 marks a text not yet translated. The first get() puts the translation in place and sets
  // the mark to 1.
  UTranslatableString open = {"Open", 0};
  UTranslatableString empty = {nullptr, 0};
  EXPECT_STREQ(UTranslatableString::get(open), "\xC3\x96\x66\x66nen");
  EXPECT_EQ(open.translated, 1);
  // With the dictionary gone, a second lookup would give "Open". The German text shows that get()
  // relies on the mark and does not look again.
  global.discardDictionary();
  EXPECT_STREQ(UTranslatableString::get(open), "\xC3\x96\x66\x66nen");
  EXPECT_STREQ(UTranslatableString::get(empty), "");
  void* face = nullptr;
  TUID iid;
  IID_ITranslator2.toTUID(iid);
  EXPECT_EQ(global.queryInterface(iid, &face), kResultOk);
  EXPECT_EQ(face, static_cast<ITranslator*>(&global));
  // Gives back the reference added by queryInterface(); one reference remains.
  EXPECT_EQ(global.release(), 1);
  global.setCurrentLanguage(nullptr);
}

// A folder's file type is named by the translated "Directory".
TEST(UTranslator, FolderTypesAreNamedInTheCurrentLanguage) {
  UTranslator& global = UTranslator::global();
  global.reset();
  // A local object does the reset, so it also happens when a failed assertion leaves the test
  // early.
  struct Reset {
    ~Reset() { UTranslator::global().reset(); }
  } resetAfter;
  global.setCurrentLanguage("de");
  const char dictionary[] =
      "<LanguageTable><language key=\"de\">Deutsch</language></LanguageTable>\n"
      "<StringTable><String Key=\"Directory\"><de>Ordner</de></String></StringTable>\n";
  ASSERT_TRUE(
      global.parseDictionary(dictionary, static_cast<int32>(std::strlen(dictionary)), true));
  FPath folder("A", "X:\\", FPath::kFolder);
  EXPECT_STREQ(folder.getFileType().getName().text(), "Ordner");
}

TEST(DictionnaryParser, ErrorsStopTheParseWithTheirMessage) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
    // Zero-based byte offset into the text. An error that lies in the meaning of a tag points at
    // its '<', while a syntax error points at the place inside the tag where reading stopped.
    int32 position;
  };
  // Offsets 13 and 15 are the first bytes behind "<StringTable>" and "<LanguageTable>". With nine
  // attributes, 12 bytes of tag start, eight pairs of 6 bytes and a blank make 12 + 48 + 1 = 61,
  // the start of the ninth name.
  const Case cases[] = {
      {"String at top level", "<String Key=\"a\"></String>",
       "This tag is not supported in that context!", 0},
      {"top-level tag with attributes", "<StringTable x=\"1\"/>",
       "This tag doesn't support attributes (or unknown tag)!", 0},
      {"raw text at top level", "  hello", "The context is not valid for raw text yet!", 0},
      {"illegal name", "<-a>", "Name is not legal", 1},
      {"unclosed comment", "<!-- never", "Non closed comment", 0},
      {"other <! construct", "<!DOCTYPE x>", "Non supported '<!' tag", 0},
      {"unclosed instruction", "<?xml", "Non closed processing instruction ( '<? ... ?>')", 0},
      {"wrong end tag", "<StringTable></LanguageTable>", "Non expected end tag", 13},
      {"end tag syntax", "<StringTable></StringTable x>", "syntax error at end tag", 27},
      {"attribute without =", "<LanguageTable><language key></language></LanguageTable>",
       "Attribute field not valid", 28},
      {"unquoted value", "<LanguageTable><language key=de></language></LanguageTable>",
       "Attribute value invalid (or too int32)", 29},
      {"nine attributes",
       "<StringTable a=\"1\" b=\"1\" c=\"1\" d=\"1\" e=\"1\" f=\"1\" g=\"1\" h=\"1\" i=\"1\">",
       "Too many attribute/value pairs", 61},
      {"language attribute name", "<LanguageTable><language code=\"de\"/></LanguageTable>",
       "This tag doesnt support this attribute name!", 15},
      {"language without key", "<LanguageTable><language/></LanguageTable>",
       "The language tag requires a single key/value pair!", 15},
      {"other tag in LanguageTable", "<LanguageTable><lang/></LanguageTable>",
       "This tag is not supported in that context!", 15},
      {"name outside language", "<LanguageTable>Deutsch</LanguageTable>",
       "The language code is not set! Can't read a language name yet!", 15},
      {"tag before String", "<StringTable><de/></StringTable>",
       "You must set the string key first!", 13},
      {"String in String",
       "<StringTable><String Key=\"a\"><String Key=\"b\"/></String></StringTable>",
       "The string key is already set!", 29},
      {"String attribute name", "<StringTable><String key=\"a\"/></StringTable>",
       "The string tag doesn't support this attribute name!", 13},
      {"String without key", "<StringTable><String/></StringTable>",
       "The string tag requires a single 'key' attribute with value!", 13},
      {"language in language",
       "<StringTable><String Key=\"a\"><de><fr/></de></String></StringTable>",
       "You haven't finished the previous translation!", 33},
      {"language with attributes",
       "<StringTable><String Key=\"a\"><de x=\"1\"/></String></StringTable>",
       "Attribute/value pairs are not supported in that context!", 29},
      {"text outside a key", "<StringTable>text</StringTable>", "The key is not set!", 13},
      {"text outside a language", "<StringTable><String Key=\"a\">text</String></StringTable>",
       "The language is not set!", 29},
      {"element not closed", "<StringTable>", "Non closed element", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No translator is attached, so the text is checked without any entries being stored.
    DictionnaryParser parser(nullptr, true);
    EXPECT_FALSE(parser.parse(c.text, static_cast<int32>(std::strlen(c.text))));
    ASSERT_NE(parser.getErrorMessage(), nullptr);
    EXPECT_STREQ(parser.getErrorMessage(), c.message);
    EXPECT_EQ(parser.getErrorPosition(), c.position);
  }
}

// A tag, a comment or an instruction must fit into 32768 bytes.
TEST(DictionnaryParser, ConstructsLargerThanTheLimitFail) {
  // Larger than the limit of 32768, so each construct built from it must be refused although it is
  // properly closed.
  const std::string big(40000, 'a');
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // A null message means that the parse has to succeed, as for the last case, whose comment fits.
  const Case cases[] = {
      {"name", "<" + big + ">", "Name too int32"},
      {"comment", "<!--" + big + "-->", "Too int32 comment"},
      {"instruction", "<?" + big + "?>", "Too int32 processing instruction"},
      {"attribute value", "<StringTable><String Key=\"" + big + "\"/></StringTable>",
       "Attribute value invalid (or too int32)"},
      {"fitting comment", "<!--" + std::string(1000, 'a') + "--><StringTable/>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictionnaryParser parser(nullptr, true);
    // The message decides the expected result as well, so a case can't ask for success and an
    // error text together.
    EXPECT_EQ(parser.parse(c.text.data(), static_cast<int32>(c.text.size())), c.message == nullptr);
    if (c.message) {
      ASSERT_NE(parser.getErrorMessage(), nullptr);
      EXPECT_STREQ(parser.getErrorMessage(), c.message);
    }
  }
}

TEST(DictionnaryParser, ErrorBoxShowsTheMarkerAtTheErrorPosition) {
  const char* text = "<StringTable>\n</StringTable>\n<String Key=\"a\"/>\nafter";
  char report[512];
  // Returns a pointer into the caller's text at the error, or null if the text is valid. It is
  // usable only as long as that text exists.
  const char* at =
      ValidateDictionaryText(text, static_cast<int32>(std::strlen(text)), report, sizeof report);
  ASSERT_NE(at, nullptr);
  // The first line has 14 bytes and the second 15, line ends included, so the stray String tag
  // starts at 29.
  EXPECT_EQ(at - text, 29);
  EXPECT_STREQ(report,
               "An error occurred while parsing translation:\n"
               "This tag is not supported in that context!\n\n"
               "<StringTable>\n</StringTable>\n  <====== HERE ======  <String Key=\"a\"/>\nafter");
  const char* good = "<LanguageTable/><StringTable></StringTable>";
  EXPECT_EQ(
      ValidateDictionaryText(good, static_cast<int32>(std::strlen(good)), report, sizeof report),
      nullptr);

  UTranslator translator;
  // Starts at 7 so that the 0 below proves the call stored its result on failure too.
  int32 out = 7;
  EXPECT_EQ(translator.loadDictionaryText(text, static_cast<int32>(std::strlen(text)), &out),
            kResultFalse);
  EXPECT_EQ(out, 0);
  EXPECT_NE(translator.getLastMessage().find(DictionnaryParser::kMarker), std::string::npos);
}

TEST(DictionnaryParser, LoadedTextAddsEntriesButNoLanguagesAndJapaneseKeepsBackslashes) {
  UTranslator translator;
  translator.setCurrentLanguage("jp");
  // The parser sees a backslash and an 'n' in both key and text. For "de" such a pair becomes a
  // line end, but for "jp" both characters stay, so the lookup below must use them as well.
  const char* text =
      "<LanguageTable><language key=\"jp\">Nihongo</language></LanguageTable>"
      "<StringTable><String Key=\"a\\n\"><jp>b\\n</jp></String></StringTable>";
  int32 out = 1;
  EXPECT_EQ(translator.loadDictionaryText(text, static_cast<int32>(std::strlen(text)), &out),
            kResultOk);
  // The text does declare "jp", but loading it as an additional dictionary leaves the list of
  // languages alone.
  EXPECT_EQ(translator.countLanguages(), 0);
  EXPECT_STREQ(translator.translate("a\\n"), "b\\n");
}

TEST(DictionnaryParser, LanguageTextKeepsItsWhiteSpace) {
  UTranslator translator;
  translator.setCurrentLanguage("de");
  // White space between the String tag and the language tag is ignored, where other text would
  // raise an error. Inside the language tag every blank belongs to the translation.
  const char* text =
      "<StringTable><String Key=\"k\">\n  <de>  two words </de></String></StringTable>";
  ASSERT_TRUE(translator.parseDictionary(text, static_cast<int32>(std::strlen(text)), true));
  EXPECT_STREQ(translator.translate("k"), "  two words ");
}
