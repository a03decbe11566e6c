// The text console's cells, cursor, wrapping, scrolling, backspace and UTF-8 text; the
// command console's line editing, history and built-in commands; translated formats.
#include "TempFolder.h"
#include "UApplication.h"
#include "UCommandConsole.h"
#include "UConsole.h"
#include "UController.h"
#include "UProgressEvents.h"
#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// The characters of a row up to its last non-space cell, as UTF-8.
std::string rowText(const UConsole& c, int32 row) {
  std::string out;
  const UConsoleScreenBuffer& b = c.getBuffer();
  // Stays -1 when the row holds only spaces, so the second loop does not run and the result is
  // empty.
  int32 last = -1;
  for (int32 i = 0; i < b.getColumns(); ++i)
    if (b.at(i, row).character != ' ') last = i;
  for (int32 i = 0; i <= last; ++i) {
    const uint32 ch = b.at(i, row).character;
    // A line feed can sit in a cell as character 10 and ends the row's text there, so "abc\n"
    // reads back as "abc".
    if (ch == 10) break;
    char text[5];
    UConsole::encode(ch, text);
    // A zero cell, such as a tab leaves, is spelled out as a backslash and a 0. As a C string it
    // would add nothing and go unnoticed.
    out += ch == 0 ? std::string("\\0") : std::string(text);
  }
  return out;
}

ConsolePoint at(int32 h, int32 v) {
  ConsolePoint p;
  p.h = h;
  p.v = v;
  return p;
}

ConsolePoint cursorOf(UConsole& c) {
  ConsolePoint p;
  c.getCursor(p);
  return p;
}

class ConsoleTest : public ::testing::Test {
protected:
  void SetUp() override { UController::get().reset(); }
  void TearDown() override {
    console->dropReference();
    UController::get().reset();
  }
  UConsole* console = new UConsole("test", 0);
};
} // namespace

TEST_F(ConsoleTest, WritesWrapAfterTheLastColumn) {
  // The first 80 characters fill columns 0 to 79 of row 0. The 81st goes to column 0 of row 1,
  // which leaves the cursor at (1, 1).
  EXPECT_EQ(console->write(FString(std::string(81, 'x').c_str())), 81);
  EXPECT_EQ(rowText(*console, 0), std::string(80, 'x'));
  EXPECT_EQ(rowText(*console, 1), "x");
  EXPECT_EQ(cursorOf(*console).h, 1);
  EXPECT_EQ(cursorOf(*console).v, 1);
  EXPECT_EQ(console->write(FString("")), 0);
}

TEST_F(ConsoleTest, TheHundredAndFirstLineScrollsTheFirstAway) {
  for (int32 i = 0; i < 101; ++i)
    console->write(FString(("line " + std::to_string(i) + "\n").c_str()));
  EXPECT_EQ(rowText(*console, 0), "line 2");
  EXPECT_EQ(rowText(*console, 98), "line 100");
  EXPECT_EQ(cursorOf(*console).v, 99);
  EXPECT_EQ(cursorOf(*console).h, 0);
}

TEST_F(ConsoleTest, BackspaceRules) {
  // At (0, 0) the cursor stays and the cell is blanked by the backspace itself.
  console->write(FString("\b"));
  EXPECT_EQ(cursorOf(*console).h, 0);
  EXPECT_EQ(cursorOf(*console).v, 0);
  // At column 0 after a line feed: back to the end of that line's text.
  console->write(FString("abc\n\b"));
  EXPECT_EQ(cursorOf(*console).v, 0);
  EXPECT_EQ(cursorOf(*console).h, 3);
  // At column 0 after a wrapped line: back to the last column.
  UConsole* wrapped = new UConsole("w", 0);
  wrapped->write(FString(std::string(80, 'y').c_str()));
  wrapped->write(FString("\b"));
  EXPECT_EQ(cursorOf(*wrapped).v, 0);
  EXPECT_EQ(cursorOf(*wrapped).h, 79);
  wrapped->dropReference();
}

TEST_F(ConsoleTest, TabsClearToTheStopAndWrap) {
  console->setCursor(at(78, 0));
  // Letters go into both cells first, so the zeros found below show that the tab overwrote them
  // and did not merely move the cursor. The tab runs from column 78 to the row's end, hence the
  // wrap to (0, 1).
  console->write(FString("ab"));
  console->setCursor(at(78, 0));
  console->write(FString("\t"));
  EXPECT_EQ(console->getBuffer().at(78, 0).character, 0u);
  EXPECT_EQ(console->getBuffer().at(79, 0).character, 0u);
  EXPECT_EQ(cursorOf(*console).h, 0);
  EXPECT_EQ(cursorOf(*console).v, 1);
}

TEST_F(ConsoleTest, SetCursorClampsIntoTheBuffer) {
  struct Case {
    const char* name;
    ConsolePoint to;
    int32 h, v;
  };
  // The buffer has 80 columns and 100 rows, so 500 becomes 79 across and 99 down, and each
  // negative coordinate becomes 0.
  const Case cases[] = {{"negative", at(-5, -7), 0, 0},
                        {"too large", at(500, 500), 79, 99},
                        {"inside", at(10, 20), 10, 20}};
  for (const Case& c : cases) {
    console->setCursor(c.to);
    EXPECT_EQ(cursorOf(*console).h, c.h) << c.name;
    EXPECT_EQ(cursorOf(*console).v, c.v) << c.name;
  }
}

TEST_F(ConsoleTest, ReadCharOnAnEmptyInputIsZero) {
  EXPECT_EQ(console->readChar(), 0);
  console->getInput().put(0, 'q');
  EXPECT_EQ(console->readChar(), 'q');
  // A character is handed out once; the next read gives zero again.
  EXPECT_EQ(console->readChar(), 0);
}

TEST_F(ConsoleTest, Utf8TextIsKeptAsCharacters) {
  // "é", "€", "😀" and an invalid byte, an overlong "/" and a cut sequence.
  console->write(FString("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80|\xFF|\xC0\xAF|\xE2\x82"));
  const UConsoleScreenBuffer& b = console->getBuffer();
  // Bad bytes are replaced one by one with U+FFFD, not once per sequence: FF gives one, the
  // overlong C0 AF two and the cut E2 82 two. With the three good characters and three bars that
  // makes eleven cells.
  const uint32 expected[] = {0xE9,   0x20AC, 0x1F600, '|',    0xFFFD, '|',
                             0xFFFD, 0xFFFD, '|',     0xFFFD, 0xFFFD};
  for (int32 i = 0; i < static_cast<int32>(sizeof expected / sizeof expected[0]); ++i)
    EXPECT_EQ(b.at(i, 0).character, expected[i]) << "cell " << i;
  // Nine bytes cover the three good characters, which take 2, 3 and 4 bytes in UTF-8.
  EXPECT_EQ(rowText(*console, 0).substr(0, 9), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// A cell is drawn in the system's text encoding: one byte for a character the encoding
// holds, "?" for one it cannot.
TEST(ConsoleDrawing, CellsAreDrawnInTheSystemEncoding) {
  EXPECT_STREQ(UConsole::drawnText('A').text(), "A");
  const FString e = UConsole::drawnText(0xE9);
  ASSERT_EQ(e.length(), 1) << "an e acute is one byte of the system's encoding";
  // C3 is the first byte of this character's UTF-8 form, so finding it here would mean that the
  // text was not converted.
  EXPECT_NE(static_cast<uint8>(e.text()[0]), 0xC3u);
  EXPECT_STREQ(UConsole::drawnText(0x4E2D).text(), "?");
}

TEST_F(ConsoleTest, ColoursFollowTheIndices) {
  console->setForeground(15);
  console->setBackground(1);
  console->write(FString("a"));
  EXPECT_TRUE(console->getBuffer().at(0, 0).foreground == UConsole::indexColor(15));
  EXPECT_TRUE(console->getBuffer().at(0, 0).background == UConsole::indexColor(1));
  console->swapColors();
  EXPECT_EQ(console->getForeground(), 1);
  EXPECT_EQ(console->getBackground(), 15);
  // Clearing fills the row with spaces in the current background, which is 15 since the swap, and
  // not in the colour the cells had before.
  console->clearLine(0);
  EXPECT_EQ(console->getBuffer().at(0, 0).character, static_cast<uint32>(' '));
  EXPECT_TRUE(console->getBuffer().at(0, 0).background == UConsole::indexColor(15));
}

namespace {
// The step lambdas capture nothing, so the counter they raise lives at namespace scope and is set
// to zero before use.
int gSteps = 0;
} // namespace

// Before the platform runs there is no screen to keep alive: a write takes no step and
// starts no platform.
TEST_F(ConsoleTest, AWriteBeforeThePlatformRunsTakesNoStep) {
  gSteps = 0;
  // Both steps raise the same counter, so a final zero proves that neither of them ran.
  setProgressSteps([] { ++gSteps; }, [] { ++gSteps; });
  resetProgressEvents(true);
  console->write(FString("a"));
  // The steps outlast the console's write, so they are taken out before the checks to keep later
  // tests from running them.
  setProgressSteps(nullptr, nullptr);
  EXPECT_EQ(gSteps, 0);
  EXPECT_FALSE(UController::get().isPlatformReady());
}

// The command console ----------------------------------------------------------------------

namespace {
// Stands in for the program's own interpreter. It notes each line it is offered in a string owned
// by the test and claims only "hello", so other lines go on to the built-in commands.
class Recorder : public ICommandInterpreter {
public:
  explicit Recorder(std::string* last) : last_(last) {}
  bool execute(UCommandConsole*, const char* line) override {
    *last_ = line;
    return std::string(line) == "hello";
  }

private:
  std::string* last_;
};

class CommandConsoleTest : public ::testing::Test {
protected:
  void SetUp() override { UController::get().reset(); }
  void TearDown() override {
    console->dropReference();
    UController::get().reset();
  }
  void type(const char* text) {
    // Without the cast a byte above 127 could reach keyInput as a negative number where char is
    // signed.
    for (const char* p = text; *p; ++p) console->keyInput(static_cast<unsigned char>(*p));
  }
  std::string last;
  // The fixture keeps no pointer to the Recorder, because the console disposes of its delegate
  // when it ends.
  UCommandConsole* console = new UCommandConsole(new Recorder(&last), "> ", "commands", 0);
};
} // namespace

TEST_F(CommandConsoleTest, ReturnOnAnEmptyLineDoesNothing) {
  console->showPrompt();
  type("   \n");
  // The prompt is "> ", but rowText drops trailing spaces. The blank line produced neither a
  // second prompt nor a history entry.
  EXPECT_EQ(rowText(*console, 0), ">");
  EXPECT_EQ(rowText(*console, 1), "");
  EXPECT_EQ(console->getHistory().count(), 0);
}

TEST_F(CommandConsoleTest, ThePromptCannotBeErased) {
  console->showPrompt();
  type("\b\b");
  EXPECT_EQ(rowText(*console, 0), ">");
  // The prompt takes columns 0 and 1, so the input starts at column 2 and backspace stops there.
  // After "ab\b" one letter is left and the cursor is at 3.
  EXPECT_EQ(cursorOf(*console).h, 2);
  type("ab\b");
  EXPECT_EQ(cursorOf(*console).h, 3);
}

TEST_F(CommandConsoleTest, TheDelegateComesFirstThenTheBuiltInsThenUnknown) {
  console->showPrompt();
  type("hello\n");
  EXPECT_EQ(last, "hello");
  // The delegate claimed "hello" and printed nothing, so the next prompt follows directly on row
  // 1. The unknown command is typed there, its message lands on row 2 and the new prompt on row 3.
  EXPECT_EQ(rowText(*console, 1), ">");
  type("frobnicate now\n");
  EXPECT_EQ(last, "frobnicate now");
  EXPECT_EQ(rowText(*console, 2), "Unknown command 'frobnicate now'!");
  EXPECT_EQ(rowText(*console, 3), ">");
  // "exit" without the closing flag answers true and leaves things as they are.
  EXPECT_TRUE(console->execute(console, "exit"));
  EXPECT_TRUE(console->execute(console, "CLS"));
  EXPECT_EQ(rowText(*console, 0), "");
  // "cd" without its flag is not a command.
  EXPECT_FALSE(console->execute(console, "cd .."));
  EXPECT_FALSE(console->execute(console, ""));
}

TEST_F(CommandConsoleTest, HistoryKeepsTenDistinctLinesNewestFirst) {
  UCommandHistory& h = console->getHistory();
  h.add("a");
  h.add("b");
  // Adding a line that is already kept moves it to the front instead of storing it twice, so the
  // order becomes a, b.
  h.add("a");
  ASSERT_EQ(h.count(), 2);
  EXPECT_EQ(h.at(0), "a");
  EXPECT_EQ(h.at(1), "b");
  // Ten new lines fill the history and push out both "a" and "b".
  for (int32 i = 0; i < 10; ++i) h.add(("c" + std::to_string(i)).c_str());
  ASSERT_EQ(h.count(), 10);
  EXPECT_EQ(h.at(0), "c9");
  EXPECT_EQ(h.at(9), "c0");
  // Walking older and wrapping to the newest.
  std::string walk;
  // The first step gives the newest entry, not the second newest. The tenth gives the oldest and
  // the eleventh starts over at c9.
  for (int32 i = 0; i < 11; ++i) walk += std::string(h.previous()) + " ";
  EXPECT_EQ(walk, "c9 c8 c7 c6 c5 c4 c3 c2 c1 c0 c9 ");
}

TEST_F(CommandConsoleTest, UpArrowRecallsIntoTheInput) {
  console->showPrompt();
  type("first\n");
  type("second\n");
  type("xx");
  ConsolePoint c = cursorOf(*console);
  // Moving the cursor to the row above the input acts as the up arrow: it replaces the typed "xx"
  // with a history line.
  c.v -= 1;
  // Rows: 0 "> first", 1 the unknown-command line, 2 "> second", 3 the same, 4 "> xx".
  console->moveCursor(c);
  EXPECT_EQ(rowText(*console, 4), "> second");
  // The column does not matter for recalling; another step up fetches the next older line.
  console->moveCursor(at(0, cursorOf(*console).v - 1));
  EXPECT_EQ(rowText(*console, 4), "> first");
  // Left of the input start is pulled back to it.
  console->moveCursor(at(0, 4));
  EXPECT_EQ(cursorOf(*console).h, 2);
  EXPECT_EQ(cursorOf(*console).v, 4);
}

TEST_F(CommandConsoleTest, ChangeFolderKeepsAnExistingFolderOnly) {
  UCommandConsole* cd = new UCommandConsole(nullptr, nullptr, nullptr, UConsole::kChangeFolder);
  testsupport::TempFolder folder("console");
  const std::string start = folder.folderText();
  cd->setCurrentFolder(start.c_str());
  // The answer is true because the command was recognised, even though the folder does not exist.
  // Only the unchanged current folder shows the failure.
  EXPECT_TRUE(cd->execute(cd, "cd no-such-folder-here"));
  EXPECT_EQ(cd->getCurrentFolder(), start);
  EXPECT_TRUE(cd->execute(cd, "cd"));
  EXPECT_EQ(cd->getCurrentFolder(), start);
  EXPECT_TRUE(cd->execute(cd, "cd .."));
  EXPECT_NE(cd->getCurrentFolder(), start);
  // Found at position 0, the new folder is a leading part of the old path, which makes it a folder
  // above the start.
  EXPECT_EQ(start.find(cd->getCurrentFolder()), 0u);
  cd->dropReference();
}

TEST(CommandArgumentsTest, SplitsAtWhiteSpaceWithoutQuoting) {
  UCommandArguments words(" cd\t\"my folder\"  x\n");
  // Runs of white space count as one separator and the outer ones add no empty words. The quotes
  // stay in the words, so "my folder" is split in two.
  ASSERT_EQ(words.count(), 4);
  EXPECT_STREQ(words.at(0), "cd");
  EXPECT_STREQ(words.at(1), "\"my");
  EXPECT_STREQ(words.at(2), "folder\"");
  EXPECT_STREQ(words.at(3), "x");
  EXPECT_EQ(UCommandArguments(nullptr).count(), 0);
  EXPECT_EQ(UCommandArguments("").count(), 0);
}

// Translated formats -----------------------------------------------------------------------

TEST(TranslatedFormatTest, ATranslationWithOtherConversionsIsRefused) {
  UTranslator& t = UTranslator::global();
  // The translator is shared by the whole program, so it is emptied before the entries are added
  // and again at the end.
  t.reset();
  t.addLanguage("de", "Deutsch");
  t.setCurrentLanguage("de");
  t.addEntry("Unknown command '%s'!", "de", "Unbekannter Befehl '%s'!");
  // The extra %d would consume an argument that the caller never passes, so the original format is
  // used.
  t.addEntry("Current path is '%s'\n", "de", "Pfad %d '%s'\n");
  // The same conversions in another order are refused too: arguments are taken by position, so %s
  // would read the integer.
  t.addEntry("%d of %s", "de", "%s von %d");
  // Width and precision may differ, since the argument is still a floating-point number.
  t.addEntry("Width %5.2f", "de", "Breite %.1f");
  EXPECT_STREQ(translateFormat("Unknown command '%s'!"), "Unbekannter Befehl '%s'!");
  EXPECT_STREQ(translateFormat("Current path is '%s'\n"), "Current path is '%s'\n");
  EXPECT_STREQ(translateFormat("%d of %s"), "%d of %s");
  EXPECT_STREQ(translateFormat("Width %5.2f"), "Breite %.1f");
  t.reset();
  std::string conv;
  EXPECT_TRUE(formatConversions("%% %-3ld %s", conv));
  // Each conversion is listed as its length modifier and type followed by a space. Flags and
  // widths are dropped, and "%%" is left out because it takes no argument.
  EXPECT_EQ(conv, "ld s ");
  // Numbered arguments, %n, which writes through a pointer, and a lone percent sign at the end
  // make the whole format unacceptable.
  EXPECT_FALSE(formatConversions("%1$s", conv));
  EXPECT_FALSE(formatConversions("%n", conv));
  EXPECT_FALSE(formatConversions("100%", conv));
}

// Widths and precisions are bounded (100), so a translation cannot make a formatted text
// gigabytes long; a translation past the bound is refused for the original.
TEST(TranslatedFormatTest, WidthsAndPrecisionsPastTheBoundAreRefused) {
  struct Case {
    const char* format;
    bool accepted;
  };
  // The bound itself is accepted: 100 passes and 101 fails, for width and precision alike. The
  // longest number does not fit a signed 64-bit integer, so it must be refused without wrapping
  // round to a small width.
  const Case cases[] = {
      {"%100s", true},          {"%.100f", true},
      {"%-100.100f", true},     {"%101s", false},
      {"%.101f", false},        {"%2000000000s", false},
      {"%.2000000000d", false}, {"%99999999999999999999d", false},
  };
  std::string conv;
  for (const Case& c : cases) EXPECT_EQ(formatConversions(c.format, conv), c.accepted) << c.format;
  UTranslator& t = UTranslator::global();
  t.reset();
  t.addLanguage("de", "Deutsch");
  t.setCurrentLanguage("de");
  // Both texts have a single %s, so only the width can be the cause of the refusal.
  t.addEntry("Sent %s", "de", "Gesendet %2000000000s");
  EXPECT_STREQ(translateFormat("Sent %s"), "Sent %s");
  t.reset();
}

TEST(UniqueTimeTest, GrowsAndNeedsSixtyFourBits) {
  const int64 a = UApplication::nextUniqueTime();
  const int64 b = UApplication::nextUniqueTime();
  EXPECT_GT(b, a);
  // Seconds since 1970 times 1000 are past 2^31 for any date after January 1970.
  EXPECT_GT(a, static_cast<int64>(1) << 40);
}

namespace {
// An interpreter that counts how it is ended.
class DisposalCounter : public ICommandInterpreter {
public:
  explicit DisposalCounter(int32* disposed) : disposed_(disposed) {}
  bool execute(UCommandConsole*, const char*) override { return false; }
  void dispose() override {
    // The counter belongs to the test and is raised before the object deletes itself, so it can
    // still be read after the object is gone.
    ++*disposed_;
    delete this;
  }

private:
  int32* disposed_;
};

// The console ends its delegate through the delegate's own dispose, once.
TEST(CommandConsoleDelegateTest, TheDelegateIsDisposedWithTheConsole) {
  UController::get().reset();
  int32 disposed = 0;
  auto* console = new UCommandConsole(new DisposalCounter(&disposed), "> ", "commands", 0);
  // Handing the delegate over disposes of nothing; that happens when the console's only reference
  // is dropped below.
  EXPECT_EQ(disposed, 0);
  console->dropReference();
  EXPECT_EQ(disposed, 1);
  UController::get().reset();
}
} // namespace
