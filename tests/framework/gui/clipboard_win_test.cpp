// The clipboard on the Windows clipboard, against a second program (clipboard_peer.exe,
// built beside the test) that writes and reads it the way other programs do.
#include "CmString.h"
#include "TempFolder.h"
#include "UClipboard.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <windows.h>

namespace {
using testsupport::TempFolder;
std::string peerPath() {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self, n);
  return path.substr(0, path.find_last_of("\\/") + 1) + "clipboard_peer.exe";
}

// Runs the peer with the arguments; its exit code (-1 when it could not run or hung).
int peer(const std::string& args) {
  // The quotes keep a folder name with blanks in one piece. Only the program is quoted here, so
  // callers put quotes around the paths in args themselves.
  std::string line = "\"" + peerPath() + "\" " + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // With no separate application name, Windows takes the program from the first quoted part of the
  // line. The call wants a writable buffer for the line, hence data() of a non-const string.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  // Starts as -1, so a wait that runs out reports -1 and not the 9 given to TerminateProcess.
  DWORD code = static_cast<DWORD>(-1);
  // The peer itself gives up on a busy clipboard after about one second (50 tries, 20 ms apart),
  // so 30 seconds are reached only when it hangs.
  if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
    GetExitCodeProcess(pi.hProcess, &code);
  else
    TerminateProcess(pi.hProcess, 9);
  // The thread and process handles are both ours to close, even once the process has ended.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

// Binary mode keeps "\r\n" as two bytes, which the line break case compares. A file that can't be
// opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The Windows clipboard is shared with other programs and outlives a test, so it is emptied both
// before and after each one.
class ClipboardWin : public ::testing::Test {
protected:
  void SetUp() override { TheClipboard().removeAll(); }
  void TearDown() override { TheClipboard().removeAll(); }
  // Gives an empty string for an empty text and for a failed peer alike. Pass code to tell them
  // apart: 2 means no CF_TEXT or no output file, 4 a clipboard that stayed busy.
  std::string peerRead(int* code = nullptr) {
    const std::string out = folder_.text("out");
    const int c = peer("get \"" + out + "\"");
    if (code) *code = c;
    return c == 0 ? readFile(out) : std::string();
  }
  std::string formats() {
    const std::string out = folder_.text("formats");
    EXPECT_EQ(peer("formats \"" + out + "\""), 0);
    return readFile(out);
  }
  TempFolder folder_;
};

TEST_F(ClipboardWin, AddedStringReachesAnotherProgramAsText) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"plain", "copy me"},
      {"line breaks", "one\r\ntwo"},
      {"8-bit letters", "caf\xE9 \xFC"},
      {"long", std::string(100000, 'q')},
  };
  for (const Case& c : cases) {
    // The length goes in beside the pointer, and the same c.text is what the peer must return.
    auto* text = new CmString(c.text.c_str(), static_cast<int32>(c.text.size()));
    TheClipboard().removeAll();
    EXPECT_TRUE(TheClipboard().add(text)) << c.name;
    // Gives up the test's own reference; the count of 1 below shows that the clipboard still has
    // the object.
    text->dropReference();
    EXPECT_EQ(TheClipboard().count(), 1) << c.name;
    // Comparing inside EXPECT_TRUE keeps a failure from printing 100000 letters.
    EXPECT_TRUE(peerRead() == c.text) << c.name;
  }
}

TEST_F(ClipboardWin, TextOfAnotherProgramIsReadByItsBlockSize) {
  struct Case {
    const char* name;
    std::string bytes; // put in a block of exactly this size, without a terminating zero
    std::string expected;
  };
  // The last row needs its explicit length 5: built from the literal alone, the string would stop
  // at the zero and hold just "ab".
  const Case cases[] = {
      {"64 bytes without a zero", std::string(64, 'z'), std::string(64, 'z')},
      {"odd length", "abc", "abc"},
      {"a zero inside ends the text", std::string("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) {
    const std::string in = folder_.text("in");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the peer opens it.
    std::ofstream(in, std::ios::binary) << c.bytes;
    ASSERT_EQ(peer("put-raw \"" + in + "\""), 0) << c.name;
    EXPECT_TRUE(UClipboard::hasFormat(UClipboard::kPlainText)) << c.name;
    CmString* got = UClipboard::getText(UClipboard::kPlainText);
    ASSERT_NE(got, nullptr) << c.name;
    const std::string text(got->text(), static_cast<size_t>(got->length()));
    // Never more than the block: Windows hands the block as written; Wine makes its last
    // byte a zero, which ends the text one byte early.
    EXPECT_TRUE(text == c.expected || text == c.expected.substr(0, c.expected.size() - 1))
        << c.name << ": " << text;
    got->dropReference();
    // Reading another program's text adds no object to the application's own list.
    EXPECT_EQ(TheClipboard().count(), 0) << c.name;
  }
}

TEST_F(ClipboardWin, TextAndRichTextSideBySide) {
  CmString plain("plain words");
  CmString rich("{\\rtf1 rich}");
  TheClipboard().removeAll();
  EXPECT_TRUE(UClipboard::putText(&plain, UClipboard::kPlainText));
  EXPECT_TRUE(UClipboard::putText(&rich, UClipboard::kRichText));
  const std::string list = formats();
  EXPECT_NE(list.find("1\n"), std::string::npos) << list; // CF_TEXT
  EXPECT_NE(list.find("rtf\n"), std::string::npos) << list;
  EXPECT_EQ(peerRead(), "plain words");
  CmString* got = UClipboard::getText(UClipboard::kRichText);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got->text(), "{\\rtf1 rich}");
  got->dropReference();

  // The peer doesn't empty the clipboard for put-rtf, so this replaces the rich text put above by
  // the test itself, and the next read must give the new one.
  ASSERT_EQ(peer("put-rtf \"from the peer\""), 0);
  got = UClipboard::getText(UClipboard::kRichText);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got->text(), "from the peer");
  got->dropReference();
}

TEST_F(ClipboardWin, BitmapsAreSeenButNotRead) {
  // put-bitmap empties the clipboard first, which is why no rich text may be found below.
  ASSERT_EQ(peer("put-bitmap"), 0);
  EXPECT_TRUE(UClipboard::hasFormat(UClipboard::kPicture));
  EXPECT_EQ(UClipboard::getText(UClipboard::kPicture), nullptr);
  EXPECT_FALSE(UClipboard::hasFormat(UClipboard::kRichText));
}

TEST_F(ClipboardWin, ObjectsWithoutTextLeaveTheClipboardAlone) {
  auto* text = new CmString("stays");
  TheClipboard().add(text);
  text->dropReference();
  // Any object without a text form would do. It joins the list, making the count 2, while the text
  // already on the Windows clipboard must survive.
  auto* other = new UClipboard; // no text conversion
  TheClipboard().add(other);
  other->dropReference();
  EXPECT_EQ(TheClipboard().count(), 2);
  EXPECT_EQ(peerRead(), "stays");
}

TEST_F(ClipboardWin, ClearingEmptiesBoth) {
  auto* text = new CmString("gone soon");
  TheClipboard().add(text);
  text->dropReference();
  TheClipboard().removeAll();
  EXPECT_EQ(TheClipboard().count(), 0);
  EXPECT_FALSE(UClipboard::hasFormat(UClipboard::kPlainText));
  // Starts as 0 so that the 2 can come only from the peer: the clipboard was opened but held no
  // CF_TEXT. The empty string alone would also fit a peer that failed.
  int code = 0;
  EXPECT_EQ(peerRead(&code), "");
  EXPECT_EQ(code, 2);
}

TEST_F(ClipboardWin, RefusedKindsAndObjects) {
  CmString text("t");
  UClipboard notText;
  struct Refusal {
    const char* name;
    const CmObject* object;
    int32 kind;
  };
  // The last two rows pass a real string, so only their kind can be the reason for the refusal.
  const Refusal refusals[] = {{"no object", nullptr, 0},
                              {"not a string", &notText, 1},
                              {"picture", &text, 2},
                              {"unknown kind", &text, 7}};
  for (const Refusal& r : refusals) EXPECT_FALSE(UClipboard::putText(r.object, r.kind)) << r.name;
  EXPECT_FALSE(UClipboard::hasFormat(-1));
  EXPECT_EQ(UClipboard::getText(3), nullptr);
}
} // namespace
