// The standard console natively: plain text on the buffered streams it is given, a fixed
// size, no cursor and no colours.
#include "FStdConsole.h"
#include "FString.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {
// The console takes its streams as integer handles, so the FILE pointer is passed in that form.
intptr_t handleOf(FILE* stream) { return reinterpret_cast<intptr_t>(stream); }

// Everything written to the stream so far.
std::string contents(FILE* stream) {
  // Buffered output must be written out before the position moves back to the start for reading.
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  // The character is kept as an int so that EOF stays distinct from each valid byte.
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

FILE* inputOf(const char* text) {
  FILE* in = std::tmpfile();
  std::fputs(text, in);
  std::rewind(in);
  return in;
}
} // namespace

TEST(StdConsole, WritesPlainTextWhateverTheColours) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  {
    // The inner block ends the console before the stream is read back and closed.
    FStdConsole console(handleOf(out), FStdConsole::kNoHandle);
    EXPECT_EQ(console.write(FString("")), 0) << "an empty text is not written";
    console.setForeground(13);
    console.setBackground(18);
    // The result counts items, not characters: five characters still give 1. printf() below does
    // count characters, 4 for "<42>".
    EXPECT_EQ(console.write(FString("ab\ncd")), 1) << "one item written";
    console.swapColors();
    EXPECT_EQ(console.printf("<%d>", 42), 4);
    console.clear();
    console.clearLine(3);
  }
  // Colour changes leave no trace in the text, and the calls after printf() add just one line feed
  // in total.
  EXPECT_EQ(contents(out), "ab\ncd<42>\n");
  std::fclose(out);
}

TEST(StdConsole, ReadsLinesUntilAReturnOrTheEndOfTheInput) {
  struct Case {
    const char* input;
    const char* first;
    const char* second;
  };
  // The return ends a line and the line feed after it is swallowed, so "there" starts clean.
  // Without a return, the end of the input closes the line, and further reads give empty lines.
  const Case cases[] = {
      {"hi\r\nthere\r\n", "hi", "there"},
      {"last", "last", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    FILE* in = inputOf(c.input);
    FStdConsole console(FStdConsole::kNoHandle, handleOf(in));
    FString line;
    console.readLine(line);
    EXPECT_STREQ(line.text(), c.first);
    FString next;
    console.readLine(next);
    EXPECT_STREQ(next.text(), c.second);
    EXPECT_EQ(console.readChar(), 0) << "nothing more to read";
    std::fclose(in);
  }
}

TEST(StdConsole, HasAFixedSizeAndNoCursor) {
  FILE* out = std::tmpfile();
  FStdConsole console(handleOf(out), FStdConsole::kNoHandle);
  // Starts with values other than the expected ones, to prove that the call overwrites them.
  ConsolePoint size{1, 1};
  console.getSize(size);
  EXPECT_EQ(size.h, 80);
  EXPECT_EQ(size.v, 25);
  // Has no effect: the position read back below is 0,0 and not 5,6.
  console.setCursor(ConsolePoint{5, 6});
  ConsolePoint cursor{9, 9};
  console.getCursor(cursor);
  EXPECT_EQ(cursor.h, 0);
  EXPECT_EQ(cursor.v, 0);
  EXPECT_TRUE(console.isCursorVisible());
  EXPECT_FALSE(console.isOpen()) << "no yes-or-no question can be asked here";
  auto* copy = static_cast<FStdConsole*>(console.clone());
  EXPECT_EQ(copy->write(FString("x")), 1) << "the copy writes to the same stream";
  copy->release();
  EXPECT_EQ(contents(out), "x");
  std::fclose(out);
}

TEST(StdConsole, WithoutStreamsItIsEmptyAndSilent) {
  FStdConsole console(FStdConsole::kNoHandle, FStdConsole::kNoHandle);
  ConsolePoint size{5, 5};
  // With no output stream the size is 0 by 0 instead of the fixed 80 by 25.
  console.getSize(size);
  EXPECT_EQ(size.h, 0);
  EXPECT_EQ(size.v, 0);
  EXPECT_FALSE(console.isCursorVisible());
}
