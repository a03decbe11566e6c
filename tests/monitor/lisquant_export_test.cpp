// The log's export file, byte for byte, and the internal data file the log starts from.
#include "CFileSelector.h"
#include "MonitorTestSupport.h"

#include <cstring>

namespace {

using monitortest::kConstructionEntries;
using monitortest::LoadedMonitor;
using monitortest::numbered;
using monitortest::readAll;
using monitortest::TempFolder;
using monitortest::writeAll;

// Each line is closed by CR, LF and a zero byte, and the zero is part of what the export file
// holds. "ab" therefore becomes five bytes: a, b, 13, 10, 0.
std::vector<unsigned char> records(const std::vector<std::string>& lines) {
  std::vector<unsigned char> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    bytes.push_back(0);
  }
  return bytes;
}

// The lines every new log starts with, direction shown.
std::vector<std::string> constructionLines() {
  // The entries made during construction depend on the platform, and the tests number whatever
  // follows from kConstructionEntries. That constant and this list have to agree, or the expected
  // numbers shift.
  std::vector<std::string> lines{"0 :     Host to Plug, ***************CONSTRUCTOR***************"};
#ifdef _WIN32
  lines.push_back("1 :     Internal,     EDITOR-> ********CONSTRUCTOR********");
#endif
  return lines;
}

// The left list is taken by value, so it can be extended and returned without touching the
// caller's list. The right list's lines follow it in order.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A host whose file selector answers with `file` (empty: the user cancels).
void offerSelector(LoadedMonitor& m, const std::string& file, bool grant = true) {
  // The lambda is stored in the host and runs later, during exportLog, so it captures the path and
  // the flag by value. References would dangle once this function returns.
  m.host.answer = [file, grant](const qxmtest::HostCall& call) -> intptr {
    // One answer serves every canDo question, so opening and closing the selector are granted or
    // refused together.
    if (call.opcode == qxmHostCanDo) return grant ? 1 : 0;
    if (call.opcode == qxmHostOpenFileSelector && call.ptr) {
      // The recorded call holds a const pointer, but a host answers this request by filling in the
      // caller's record, so the const has to come off.
      QxmFileSelect* request = static_cast<QxmFileSelect*>(const_cast<void*>(call.ptr));
      EXPECT_EQ(request->command, 1);
      EXPECT_STREQ(request->title, "Export as a text file");
      EXPECT_EQ(request->nbFileTypes, 1);
      EXPECT_STREQ(request->fileTypes[0].name, "Text File");
      EXPECT_STREQ(request->fileTypes[0].macType, ".TXT");
      EXPECT_STREQ(request->fileTypes[0].dosType, "txt");
      EXPECT_EQ(request->sizeReturnPath, 1024);
      // Cancelling returns 0 before the path or the path count is written.
      if (file.empty()) return 0;
      // The write is bounded by the size the request states, so a longer path would be cut and
      // still end in a zero.
      std::snprintf(request->returnPath, static_cast<size_t>(request->sizeReturnPath), "%s",
                    file.c_str());
      request->nbReturnPath = 1;
      return 1;
    }
    return call.opcode == qxmHostVersion ? 2400 : 0;
  };
}

TEST(LisquantExport, RecordsByteForByte) {
  TempFolder folder;
  LoadedMonitor m(folder);
  // The call takes entry number k even though the default options hide it, which is why the first
  // visible line after construction is k + 1. 0.25 is exact in binary and prints as 0.250000.
  m.host.setParameter(0, 0.25f);
  // The percent sign must reach the file unchanged, which shows that logged text is not used as a
  // format string.
  char percent[] = "100%";
  m.host.dispatch(qxmOpCanDo, 0, 0, percent);
  std::string file = folder.file("log.txt");
  offerSelector(m, file);
  ASSERT_TRUE(m.monitor().exportLog(m.monitor().getOptions()));
  // The default options: arguments and results, filtering on, setParameter hidden; the
  // export adds the direction. The selector's questions and the host's selector come first.
  const int k = kConstructionEntries;
  // The selector's own entries are in the file, its result included, so the records are gathered
  // only after the dialog has answered.
  EXPECT_EQ(
      readAll(file),
      records(constructionLines() +
              std::vector<std::string>{
                  numbered(k + 1, "Host to Plug, canDo ( 100% )   returned : 0 "),
                  numbered(k + 2, "Plug to Host, canHostDo ( openFileSelector )   returned : 1 "),
                  numbered(k + 3, "Plug to Host, canHostDo ( closeFileSelector )   returned : 1 "),
                  numbered(k + 4, "Plug to Host, openFileSelector  returned : true ")}));
  // Filtering off shows setParameter too.
  ASSERT_TRUE(m.monitor().exportLog(0x3));
  // This export has logged further selector calls, so the test searches for one record instead of
  // comparing the whole file.
  std::vector<unsigned char> bytes = readAll(file);
  std::string text(bytes.begin(), bytes.end());
  std::string record = numbered(k, "Host to Plug, setParameter ( 0 , 0.250000 ) ");
  // The length of 3 is needed: without it the string would stop at the embedded zero and the
  // search would not cover the record's last byte.
  record += std::string("\r\n\0", 3);
  EXPECT_NE(text.find(record), std::string::npos);
}

TEST(LisquantExport, ALongerOlderFileLosesItsTail) {
  TempFolder folder;
  std::string file = folder.file("log.txt");
  // 5000 bytes is far more than the export writes, so any part of the old file left in place would
  // show up as trailing z bytes.
  writeAll(file, std::vector<unsigned char>(5000, 'z'));
  LoadedMonitor m(folder);
  offerSelector(m, file);
  ASSERT_TRUE(m.monitor().exportLog(0x3));
  std::vector<unsigned char> bytes = readAll(file);
  // Nothing is dispatched before this export, so the selector's first question takes number k
  // itself.
  const int k = kConstructionEntries;
  EXPECT_EQ(
      bytes,
      records(constructionLines() +
              std::vector<std::string>{
                  numbered(k, "Plug to Host, canHostDo ( openFileSelector )   returned : 1 "),
                  numbered(k + 1, "Plug to Host, canHostDo ( closeFileSelector )   returned : 1 "),
                  numbered(k + 2, "Plug to Host, openFileSelector  returned : true ")}));
  EXPECT_EQ(bytes.back(), 0);
}

TEST(LisquantExport, CancelAndRefusal) {
  struct Case {
    const char* name;
    bool grant;
    std::string file;
    // Choosing no file counts as success. Only a chosen file that can't be written gives false.
    bool answer;
    // A refusal of the first question ends the asking, hence 1; otherwise both opening and closing
    // are asked about, hence 2.
    size_t questions; // canHostDo calls
  };
  TempFolder folder;
  const Case cases[] = {
      {"cancelled", true, "", true, 2},
#ifndef _WIN32
      // Without the host's selector the native build has no dialog: nothing is chosen.
      {"host refuses", false, folder.file("never.txt"), true, 1},
#endif
      {"missing folder", true, folder.file("no/such/folder/log.txt"), false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new monitor for each case starts the host's call count afresh, so the number of questions
    // belongs to this case alone.
    LoadedMonitor m(folder);
    offerSelector(m, c.file, c.grant);
    EXPECT_EQ(m.monitor().exportLog(0x3), c.answer);
    EXPECT_EQ(m.host.countCalls(qxmHostCanDo), c.questions);
    if (!c.file.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.file));
    }
  }
}

// A failed export leaves the older file whole.
TEST(LisquantExport, AFailedWriteKeepsTheOldFile) {
  TempFolder folder;
  std::string file = folder.file("log.txt");
  std::vector<unsigned char> old(300, 'o');
  writeAll(file, old);
  // The records go to "log.txt.part" first; a folder of that name makes the write fail.
  std::filesystem::create_directories(file + ".part");
  LoadedMonitor m(folder);
  offerSelector(m, file);
  EXPECT_FALSE(m.monitor().exportLog(0x3));
  EXPECT_EQ(readAll(file), old);
}

// Writes the low byte first whatever the machine's byte order. The bits are copied to an unsigned
// value so that the shifts are well defined for negatives: -5 becomes fb ff ff ff.
void putInt(std::vector<unsigned char>& b, int32_t v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  for (int i = 0; i < 4; i++) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

// The stored length leaves out the closing zero, which is written all the same. "ok" takes seven
// bytes: 2 0 0 0, o, k, 0.
void putText(std::vector<unsigned char>& b, const std::string& s) {
  putInt(b, static_cast<int32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

// An entry with an integer, a float, a double, a boolean and a text value.
std::vector<unsigned char> storedEntry(int32_t number, const std::string& name) {
  std::vector<unsigned char> b;
  putInt(b, number);
  // The direction: 1 is shown as "Plug to Host" in the log.
  putInt(b, 1);
  putText(b, name);
  // Two counts come before the values: three arguments, then two results. The values follow in
  // that order, each led by its kind: 1 integer, 2 float, 3 double, 5 boolean, 7 text.
  putInt(b, 3);
  putInt(b, 2);
  putInt(b, 1);
  putInt(b, 5);
  putInt(b, 2);
  float f = 0.5f;
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  putInt(b, bits);
  putInt(b, 3);
  double d = 2.25;
  uint64_t dbits;
  std::memcpy(&dbits, &d, 8);
  // The low half goes first, so the eight bytes together are in little-endian order. 2.25 is
  // 0x4002000000000000, which gives 0 and then 0x40020000.
  putInt(b, static_cast<int32_t>(dbits & 0xffffffff));
  putInt(b, static_cast<int32_t>(dbits >> 32));
  putInt(b, 5);
  // A boolean's datum is a single byte, unlike the four-byte integers around it.
  b.push_back(1);
  putInt(b, 7);
  putText(b, "ok");
  return b;
}

TEST(LisquantInternalData, LoadedEntriesStartTheLog) {
  TempFolder folder;
  std::vector<unsigned char> data = storedEntry(4, "stored");
  // The 80-letter name comes back as 63 letters, so this entry checks that long names are cut and
  // that the reader still finds the values behind them.
  std::vector<unsigned char> second = storedEntry(9, std::string(80, 'n'));
  data.insert(data.end(), second.begin(), second.end());
  writeAll(folder.file("LisquantInternalData"), data);
  {
    // The inner block destroys the monitor before the file is read again, since emptying it
    // happens at that point.
    LoadedMonitor m(folder);
    std::vector<std::string> all = m.lines(0x7);
    ASSERT_EQ(all.size(), static_cast<size_t>(2 + kConstructionEntries));
    EXPECT_EQ(all[0],
              "4 :     Plug to Host, stored ( 5 , 0.500000 , 2.250000 )   returned : true , ok ");
    EXPECT_EQ(all[1], "9 :     Plug to Host, " + std::string(63, 'n') +
                          " ( 5 , 0.500000 , 2.250000 )   returned : true , ok ");
    // Numbering goes on from the last stored entry, 9, and not from the count of entries, so the
    // constructor's line is 10.
    EXPECT_EQ(all[2], "10 :     Host to Plug, ***************CONSTRUCTOR***************");
  }
  // The file is emptied when the monitor goes.
  EXPECT_EQ(readAll(folder.file("LisquantInternalData")).size(), 0u);
}

TEST(LisquantInternalData, DamagedFilesKeepWhatWasWhole) {
  struct Case {
    const char* name;
    std::vector<unsigned char> tail; // after one whole entry
    size_t loaded;
  };
  // Builds an entry only as far as its name length: number 1, direction 0. Cases that need a valid
  // name pass 1 and add "x" and its zero themselves.
  auto header = [](int32_t nameLength) {
    std::vector<unsigned char> b;
    putInt(b, 1);
    putInt(b, 0);
    putInt(b, nameLength);
    return b;
  };
  std::vector<unsigned char> hugeCount = header(1);
  hugeCount.push_back('x');
  hugeCount.push_back(0);
  // The argument count claims far more values than the file has bytes, so the entry must be
  // dropped without trusting the count for a loop or an allocation.
  putInt(hugeCount, 0x7fffffff);
  putInt(hugeCount, 0);
  std::vector<unsigned char> negativeCount = header(1);
  negativeCount.push_back('x');
  negativeCount.push_back(0);
  putInt(negativeCount, -1);
  putInt(negativeCount, 0);
  std::vector<unsigned char> hugeText = header(1);
  hugeText.push_back('x');
  hugeText.push_back(0);
  putInt(hugeText, 1);
  putInt(hugeText, 0);
  putInt(hugeText, 7);
  // The text claims nearly 2 GB while the file ends right here.
  putInt(hugeText, 0x7ffffff0);
  std::vector<unsigned char> unknownKind = header(1);
  unknownKind.push_back('x');
  unknownKind.push_back(0);
  putInt(unknownKind, 1);
  putInt(unknownKind, 0);
  // A kind the reader doesn't know is taken to have no bytes of its own, so this entry is complete
  // and is loaded: two entries instead of one.
  putInt(unknownKind, 42);
  const Case cases[] = {
      {"cut header", {1, 2, 3}, 1},
      {"name longer than the file", header(1000000), 1},
      {"negative name length", header(-5), 1},
      {"huge value count", hugeCount, 1},
      {"negative value count", negativeCount, 1},
      {"huge text", hugeText, 1},
      {"unknown kind has no datum", unknownKind, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // A whole entry stands before each damaged tail, so the count shows that damage costs only the
    // entry it is in.
    std::vector<unsigned char> data = storedEntry(0, "whole");
    data.insert(data.end(), c.tail.begin(), c.tail.end());
    writeAll(folder.file("LisquantInternalData"), data);
    LoadedMonitor m(folder);
    ASSERT_NE(m.fx, nullptr);
    EXPECT_EQ(m.entryCount(), c.loaded + kConstructionEntries);
  }
}

// The answer of a several-files dialog: one full path, or a folder and names.
TEST(LisquantFileSelector, SeveralFilesAnswer) {
  struct Case {
    const char* name;
    std::string answer; // as the dialog leaves it, with its final zero
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"two files of one folder",
       std::string("C:\\music\0a.txt\0b.txt\0\0", 23),
       {"C:\\music\\a.txt", "C:\\music\\b.txt"}},
      {"a drive's root", std::string("C:\\\0a.txt\0b.txt\0\0", 17), {"C:\\a.txt", "C:\\b.txt"}},
      {"one full path", std::string("C:\\music\\a.txt\0\0", 16), {"C:\\music\\a.txt"}},
      {"nothing", std::string("\0\0", 2), {}},
      {"no terminator", std::string("C:\\music", 8), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxmFileSelect record;
    // The record starts with null pointers and a zero count, so whatever is found in it afterwards
    // was put there by the selector.
    std::memset(&record, 0, sizeof(record));
    std::vector<std::string> got;
    {
      // The selector owns the path strings it hangs on the record and frees them in its
      // destructor. The paths are therefore copied into got inside this block, and the pointers
      // are checked after it.
      CFileSelector selector(nullptr);
      int32 count = selector.takeMultiplePaths(&record, c.answer.data(), c.answer.size());
      ASSERT_EQ(count, static_cast<int32>(c.paths.size()));
      EXPECT_EQ(record.nbReturnPath, count);
      // A single path may come back in returnPath instead of the list, so both places are looked
      // at.
      if (count == 1 && !record.returnMultiplePaths) {
        got.push_back(record.returnPath);
      } else {
        for (int32 i = 0; i < count; i++) got.push_back(record.returnMultiplePaths[i]);
      }
    }
    EXPECT_EQ(got, c.paths);
    // The selector took back what it made.
    EXPECT_EQ(record.returnMultiplePaths, nullptr);
    EXPECT_EQ(record.returnPath, nullptr);
  }
}

// More names than the list holds: the first 1024 are kept.
TEST(LisquantFileSelector, SeveralFilesListIsBounded) {
  std::string answer("D:\\many");
  answer.push_back(0);
  // 1100 names are 76 more than the 1024 that are kept.
  for (int i = 0; i < 1100; i++) {
    answer += "f" + std::to_string(i);
    answer.push_back(0);
  }
  // A second zero after the last name marks the end of the list.
  answer.push_back(0);
  QxmFileSelect record;
  std::memset(&record, 0, sizeof(record));
  CFileSelector selector(nullptr);
  ASSERT_EQ(selector.takeMultiplePaths(&record, answer.data(), answer.size()),
            CFileSelector::kMaxPaths);
  // Names count from zero as the list does, so the last slot, 1023, must hold f1023: the first
  // names are kept, in order. The selector is still alive here, so its strings can be read.
  EXPECT_STREQ(record.returnMultiplePaths[1023], "D:\\many\\f1023");
}

} // namespace
