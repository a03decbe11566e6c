// Objects in XML files of their own: the document as the archive writes it, the question
// before replacing, the backup kept while a save runs, and the previous file kept whole by
// every failed save; loading gives the object nothing from a file it cannot read whole.
#include "Environment.h"
#include "FAttributes.h"
#include "FNPath.h"
#include "FXmlFile.h"
#include "FilesPlatform.h"
#include "TempFolder.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Points the user's data folder and the program's folder into fresh folders of their own.
class XmlFileFolders {
public:
  XmlFileFolders() : root_(temp_.path()) {
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "program");
    FNPath::setLocationOverride(FNPath::kUserDataFolder, (root_ / "data").string().c_str());
    FNPath::setLocationOverride(FNPath::kProgramFolder, (root_ / "program").string().c_str());
  }
  ~XmlFileFolders() {
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
    SetXmlFileQuestionHook(nullptr);
    SetXmlFileWriteHook(nullptr);
    std::error_code ignored;
    fs::permissions(root_ / "data", fs::perms::owner_all, ignored);
  }
  fs::path data(const std::string& name) const { return root_ / "data" / name; }
  fs::path program(const std::string& name) const { return root_ / "program" / name; }
  // The names in the data folder, sorted.
  std::vector<std::string> dataNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / "data"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  // A folder of this run's own: other programs running this test at the same time (another
  // build, another checkout) never share it.
  testsupport::TempFolder temp_{"xmlfile"};
  fs::path root_;
};

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// An object of two numbers; it can be told to fail storing itself. It counts its loads.
class Setting : public CmObject {
public:
  Setting(int64 volume, int64 balance) : volume_(volume), balance_(balance) {}
  CmObject* clone() const override { return nullptr; }
  bool storeAttributes(FAttributes& a) const override {
    if (failStore_) return false;
    a.setInt("volume", volume_);
    a.setInt("balance", balance_);
    return true;
  }
  bool loadAttributes(FAttributes& a) override {
    ++loads_;
    volume_ = a.getInt64Value("volume");
    balance_ = a.getInt64Value("balance");
    return true;
  }
  int64 volume_;
  int64 balance_;
  bool failStore_ = false;
  int loads_ = 0;
};

// The document the archive writes for Setting(7, -3) under "Prefs": one element per line,
// three blanks per level, CR LF line ends, no declaration.
const char* const kPrefs7 =
    "<Prefs>\r\n"
    "   <int name=\"volume\" value=\"7\"/>\r\n"
    "   <int name=\"balance\" value=\"-3\"/>\r\n"
    "</Prefs>\r\n";
const char* const kOldText = "<Prefs>\r\n   <int name=\"volume\" value=\"1\"/>\r\n</Prefs>\r\n";

struct Question {
  std::string text, replace, cancel;
  int asked = 0;
};
Question gQuestion;
int gAnswer = 0;
int answer(const char* text, const char* replaceButton, const char* cancelButton) {
  gQuestion.text = text;
  gQuestion.replace = replaceButton;
  gQuestion.cancel = cancelButton;
  ++gQuestion.asked;
  return gAnswer;
}

// A disk that fills up half way: half of the bytes reach the file, then the write fails.
bool writeHalfThenFail(const char* nativePath, const void* data, size_t size) {
  std::ofstream out(fs::path(nativePath), std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size / 2));
  return false;
}
} // namespace

TEST(XmlFile, SaveWritesTheArchiveDocumentUnderItsName) {
  struct Case {
    const char* name;
    const char* pathText;
    const char* fileName;
  };
  const Case cases[] = {{"extension appended", "Prefs", "Prefs.xml"},
                        {"extension present", "Prefs.xml", "Prefs.xml"},
                        {"extension in capitals", "Prefs.XML", "Prefs.XML"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlFileFolders folders;
    Setting s(7, -3);
    ASSERT_TRUE(SaveObjectToXmlFile(c.pathText, "Prefs", &s, false));
    EXPECT_EQ(fileText(folders.data(c.fileName)), kPrefs7);
    // Neither the temporary file nor a backup is left.
    EXPECT_EQ(folders.dataNames(), std::vector<std::string>{c.fileName});
  }
}

TEST(XmlFile, SavingReplacesTheFileAndDropsTheBackup) {
  XmlFileFolders folders;
  writeFile(folders.data("Prefs.xml"), kOldText);
  // A backup left by an earlier run is replaced by this save's backup, then deleted.
  writeFile(folders.data("Prefs_old.xml"), "stale");
  Setting s(7, -3);
  ASSERT_TRUE(SaveObjectToXmlFile("Prefs", "Prefs", &s, false));
  EXPECT_EQ(fileText(folders.data("Prefs.xml")), kPrefs7);
  EXPECT_EQ(folders.dataNames(), std::vector<std::string>{"Prefs.xml"});
}

TEST(XmlFile, TheQuestionDecidesWhetherAnExistingFileIsReplaced) {
  struct Case {
    const char* name;
    bool hook;
    int answer;
    bool replaced;
  };
  const Case cases[] = {{"replace", true, 1, true},
                        {"cancel", true, 2, false},
                        {"closed without an answer", true, 0, false},
                        {"no way to ask", false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlFileFolders folders;
    writeFile(folders.data("Prefs.xml"), kOldText);
    gQuestion = Question();
    gAnswer = c.answer;
    SetXmlFileQuestionHook(c.hook ? answer : nullptr);
    Setting s(7, -3);
    EXPECT_EQ(SaveObjectToXmlFile("Prefs", "Prefs", &s, true), c.replaced);
    EXPECT_EQ(fileText(folders.data("Prefs.xml")), c.replaced ? kPrefs7 : kOldText);
    EXPECT_EQ(folders.dataNames(), std::vector<std::string>{"Prefs.xml"});
    if (c.hook) {
      EXPECT_EQ(gQuestion.asked, 1);
      EXPECT_EQ(gQuestion.text, "Do you want to replace Prefs?");
      EXPECT_EQ(gQuestion.replace, "Replace");
      EXPECT_EQ(gQuestion.cancel, "Cancel");
    }
  }
}

TEST(XmlFile, NoQuestionForANewFileOrWithoutAsk) {
  XmlFileFolders folders;
  gQuestion = Question();
  gAnswer = 2;
  SetXmlFileQuestionHook(answer);
  Setting s(7, -3);
  ASSERT_TRUE(SaveObjectToXmlFile("Prefs", "Prefs", &s, true));
  ASSERT_TRUE(SaveObjectToXmlFile("Prefs", "Prefs", &s, false));
  EXPECT_EQ(gQuestion.asked, 0);
}

TEST(XmlFile, AFailedSaveKeepsThePreviousFileWhole) {
  enum Fault { kStoreFails, kDiskFillsUp, kTemporaryNameTaken, kDeviceFull, kReadOnlyFolder };
  struct Case {
    const char* name;
    Fault fault;
  };
  const Case cases[] = {{"the object cannot store itself", kStoreFails},
                        {"the disk fills up part way", kDiskFillsUp},
                        {"the temporary name is a folder", kTemporaryNameTaken},
                        {"the device is full", kDeviceFull},
                        {"the folder is read-only", kReadOnlyFolder}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlFileFolders folders;
    writeFile(folders.data("Prefs.xml"), kOldText);
    Setting s(7, -3);
    std::vector<std::string> left = {"Prefs.xml"};
    switch (c.fault) {
      case kStoreFails: s.failStore_ = true; break;
      case kDiskFillsUp: SetXmlFileWriteHook(writeHalfThenFail); break;
      case kTemporaryNameTaken:
        fs::create_directory(folders.data("Prefs.xml_new"));
        left.push_back("Prefs.xml_new");
        break;
      case kDeviceFull:
        // The temporary file is the system's always-full device (none on Windows).
        if (!filestest::linkToAlwaysFullDevice(folders.data("Prefs.xml_new"))) continue;
        break;
      case kReadOnlyFolder:
        // Windows folders keep no write permission; the superuser writes into read-only
        // folders.
        if (!testsupport::hasPosixPermissions() || testsupport::runsAsSuperuser()) continue;
        fs::permissions(folders.data(""), fs::perms::owner_read | fs::perms::owner_exec);
        break;
    }
    EXPECT_FALSE(SaveObjectToXmlFile("Prefs", "Prefs", &s, false));
    fs::permissions(folders.data(""), fs::perms::owner_all);
    EXPECT_EQ(fileText(folders.data("Prefs.xml")), kOldText);
    EXPECT_EQ(folders.dataNames(), left);
  }
}

TEST(XmlFile, LoadReadsTheSavedObjectBack) {
  XmlFileFolders folders;
  Setting saved(7, -3);
  ASSERT_TRUE(SaveObjectToXmlFile("Prefs", "Prefs", &saved, false));
  Setting loaded(0, 0);
  ASSERT_TRUE(LoadObjectFromXmlFile("Prefs.xml", "Prefs", &loaded));
  EXPECT_EQ(loaded.volume_, 7);
  EXPECT_EQ(loaded.balance_, -3);

  FAttributes set;
  ASSERT_TRUE(LoadAttributesFromXmlFile("Prefs", "Prefs", set));
  EXPECT_EQ(set.getInt64Value("volume"), 7);
  ASSERT_TRUE(SaveAttributesToXmlFile("Copy", "Prefs", set, false));
  EXPECT_EQ(fileText(folders.data("Copy.xml")), kPrefs7);
}

TEST(XmlFile, LoadFallsBackToTheProgramFolder) {
  XmlFileFolders folders;
  writeFile(folders.program("Shipped.xml"), kPrefs7);
  Setting loaded(0, 0);
  ASSERT_TRUE(LoadObjectFromXmlFile("Shipped", "Prefs", &loaded));
  EXPECT_EQ(loaded.volume_, 7);
  // A file in the user's data folder comes first.
  writeFile(folders.data("Shipped.xml"), kOldText);
  ASSERT_TRUE(LoadObjectFromXmlFile("Shipped", "Prefs", &loaded));
  EXPECT_EQ(loaded.volume_, 1);
}

TEST(XmlFile, AnUnreadableDocumentGivesTheObjectNothing) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"no file", nullptr},
      {"empty file", ""},
      {"not XML", "\x01\x02garbage\xff\xfe"},
      {"another document element",
       "<Other>\r\n   <int name=\"volume\" value=\"9\"/>\r\n</Other>\r\n"},
      {"cut short", "<Prefs>\r\n   <int name=\"volume\" value=\"9\"/>\r\n   <member name="},
      {"reference to no object", "<Prefs>\r\n   <obj name=\"x\" ID=\"5\"/>\r\n</Prefs>\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlFileFolders folders;
    if (c.text) writeFile(folders.data("Prefs.xml"), c.text);
    Setting loaded(4, 4);
    EXPECT_FALSE(LoadObjectFromXmlFile("Prefs", "Prefs", &loaded));
    EXPECT_EQ(loaded.loads_, 0);
    FAttributes set;
    set.setInt("kept", 1);
    EXPECT_FALSE(LoadAttributesFromXmlFile("Prefs", "Prefs", set));
    EXPECT_EQ(set.getInt64Value("kept"), 1);
    EXPECT_FALSE(set.contains("volume"));
  }
}

TEST(XmlFile, DeleteRemovesTheFileOfTheDataFolder) {
  XmlFileFolders folders;
  writeFile(folders.data("Prefs.xml"), kOldText);
  EXPECT_TRUE(DeleteXmlFile("Prefs"));
  EXPECT_FALSE(fs::exists(folders.data("Prefs.xml")));
  EXPECT_FALSE(DeleteXmlFile("Prefs"));
}

TEST(XmlFile, MissingNamesFail) {
  XmlFileFolders folders;
  Setting s(1, 1);
  FAttributes set;
  EXPECT_FALSE(SaveObjectToXmlFile(nullptr, "Prefs", &s, false));
  EXPECT_FALSE(SaveObjectToXmlFile("Prefs", "", &s, false));
  EXPECT_FALSE(SaveObjectToXmlFile("Prefs", "Prefs", nullptr, false));
  EXPECT_FALSE(LoadObjectFromXmlFile("", "Prefs", &s));
  EXPECT_FALSE(LoadAttributesFromXmlFile("Prefs", nullptr, set));
  EXPECT_FALSE(DeleteXmlFile(nullptr));
  EXPECT_TRUE(folders.dataNames().empty());
}
