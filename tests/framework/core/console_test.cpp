#include "CmString.h"
#include "FClassRegistry.h"
#include "FConsole.h"
#include "FConsoleHook.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FStdConsole.h"
#include "FUID.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// A console that writes into a text and reads from a script.
class TextConsole : public FConsole {
public:
  explicit TextConsole(std::string* sink, const char* input = "") : sink_(sink), input_(input) {}
  // The clone shares the sink but starts reading the script from its beginning, since the position
  // is not passed on.
  CmObject* clone() const override { return new TextConsole(sink_, input_.c_str()); }
  using FConsole::write;
  int32 write(const FTypes::String& text) override {
    sink_->append(text.text());
    return text.length();
  }
  // Answers 0 once the script is used up, which is how readLine() learns that the input has ended.
  char readChar() override { return position_ < input_.size() ? input_[position_++] : 0; }
  size_t consumed() const { return position_; }

private:
  std::string* sink_;
  std::string input_;
  size_t position_ = 0;
};

TEST(Console, StartsGreyOnBlackAndSwapsColours) {
  std::string sink;
  TextConsole console(&sink);
  EXPECT_EQ(console.getForeground(), 7);
  EXPECT_EQ(console.getBackground(), 0);
  console.setForeground(13);
  console.swapColors();
  EXPECT_EQ(console.getForeground(), 0);
  EXPECT_EQ(console.getBackground(), 13);
  EXPECT_FALSE(console.isOpen());
  EXPECT_TRUE(console.isCursorVisible());
  ConsolePoint point{3, 4};
  // The base class leaves the point untouched, so the 3 put in above comes back.
  console.getSize(point);
  EXPECT_EQ(point.h, 3);
  EXPECT_TRUE(console.isTypeOf("FConsole"));
  EXPECT_TRUE(console.isTypeOf("CmObject"));
  // TextConsole declares no class record, so the name comes from its base.
  EXPECT_STREQ(console.getClassName(), "FConsole");
}

TEST(Console, ReadLineStopsAtReturnAndDropsTheLineFeed) {
  struct Case {
    const char* name;
    const char* input;
    int32 length;
    const char* line;
    size_t consumed;
  };
  // The last column shows how far reading went. In "ab\r\nc" four characters are taken, both
  // letters, the return and the line feed, and 'c' is left for the next line.
  const Case cases[] = {
      {"CR LF", "ab\r\nc", 2, "ab", 4},
      {"end of input", "xyz", 3, "xyz", 3},
      {"empty line", "\r\nq", 0, "", 2},
      {"LF is kept inside a line", "a\nb\r\n", 3, "a\nb", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sink;
    TextConsole console(&sink, c.input);
    // The old content must be replaced and not appended to, even when the line read is empty.
    FString line("old");
    EXPECT_EQ(console.readLine(line), c.length);
    EXPECT_STREQ(line.text(), c.line);
    EXPECT_EQ(console.consumed(), c.consumed);
  }
}

TEST(Console, PrintfFormatsAndCutsAt4096Characters) {
  std::string sink;
  TextConsole console(&sink);
  EXPECT_EQ(console.printf("%d-%s", 12, "ab"), 5);
  console.newLine();
  EXPECT_EQ(sink, "12-ab\n");
  sink.clear();
  const std::string longText(5000, 'z');
  // The result is the number of characters written after the cut, not the 5000 that the format
  // would produce.
  EXPECT_EQ(console.printf("%s", longText.c_str()), 4096);
  EXPECT_EQ(sink.size(), 4096u);
}

TEST(Console, InterfaceWritesWaitForTheMessenger) {
  ASSERT_NE(gMessenger, nullptr);
  std::string sink;
  auto* console = new TextConsole(&sink);
  IConsole* face = nullptr;
  EXPECT_TRUE(IID_IConsole == FUID(0xD2AA03D2, 0x38EA4B55, 0x92271884, 0x71F765D7));
  TUID iid;
  IID_IConsole.toTUID(iid);
  ASSERT_EQ(console->queryInterface(iid, reinterpret_cast<void**>(&face)), kResultOk);
  // Empty and null texts are dropped at once and queue no message, as the check below confirms.
  EXPECT_EQ(face->write(""), 0);
  EXPECT_EQ(face->write(nullptr), 0);
  EXPECT_FALSE(gMessenger->hasMessages(console));
  EXPECT_EQ(face->write("one "), 0);
  EXPECT_EQ(face->write("two"), 0);
  EXPECT_TRUE(gMessenger->hasMessages(console));
  EXPECT_EQ(sink, "");
  // Delivers both queued texts in the order they were written. Until then the sink stays empty.
  gMessenger->flush();
  EXPECT_EQ(sink, "one two");
  // The interface pointer holds a reference of its own, so it is released separately from the
  // console.
  face->release();
  console->release();
}

TEST(Console, DestroyedConsoleReceivesNoQueuedWrites) {
  std::string sink;
  auto* console = new TextConsole(&sink);
  console->deferWrite("first");
  console->deferWrite("second");
  EXPECT_TRUE(gMessenger->hasMessages(console));
  // Destroying the console must also withdraw its queued messages. Otherwise the flush below would
  // deliver to an object that no longer exists.
  console->release();
  gMessenger->flush();
  EXPECT_EQ(sink, "");
}

TEST(Console, HandleMessageAnswers) {
  std::string sink;
  TextConsole console(&sink);
  // A known message without its text answers -1, an unknown message 0, and a text that was written
  // 1.
  FMessage plain("DeferWrite");
  EXPECT_EQ(console.handleMessage(plain), -1);
  FMessage other("Other");
  EXPECT_EQ(console.handleMessage(other), 0);
  FMessage full("DeferWrite");
  full.setObject("CmString", new CmString("text"), true);
  EXPECT_EQ(console.handleMessage(full), 1);
  EXPECT_EQ(sink, "text");
}

TEST(StdConsole, ColourNumbersMapToConsoleBits) {
  // red 4, green 2, blue 1, intensity 8
  struct Case {
    const char* name;
    int32 colour;
    uint16 bits;
  };
  // In each group of three colours the middle number is the bright one and adds the intensity bit:
  // bright red is 4 + 8 = 12 and bright green 2 + 8 = 10. Numbers outside the range fall back to
  // black.
  const Case cases[] = {
      {"0 black", 0, 0},     {"1 white", 1, 15},    {"2 grey", 2, 7},
      {"11 grey", 11, 7},    {"12 red", 12, 4},     {"13 bright red", 13, 12},
      {"14 red", 14, 4},     {"15 green", 15, 2},   {"16 bright green", 16, 10},
      {"17 green", 17, 2},   {"18 blue", 18, 1},    {"19 bright blue", 19, 9},
      {"20 blue", 20, 1},    {"21 magenta", 21, 5}, {"22 bright magenta", 22, 13},
      {"23 magenta", 23, 5}, {"24 yellow", 24, 6},  {"25 bright yellow", 25, 14},
      {"26 yellow", 26, 6},  {"27 black", 27, 0},   {"-1 black", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FStdConsole::colourBits(c.colour), c.bits);
    // The background takes the upper four bits. Foreground 0 is black and adds nothing, so only
    // the shifted value remains.
    EXPECT_EQ(FStdConsole::attributeFor(0, c.colour), c.bits << 4);
  }
}

TEST(StdConsole, AttributeFollowsTheColours) {
  FStdConsole console(FStdConsole::kNoHandle, FStdConsole::kNoHandle);
  EXPECT_EQ(console.getAttribute(), 7);
  console.setForeground(13);
  console.setBackground(0);
  EXPECT_EQ(console.getAttribute(), 12);
  console.swapColors();
  // After the swap bright red is the background: 12 shifted left by 4 is 192, and the black
  // foreground adds 0.
  EXPECT_EQ(console.getAttribute(), 192);
  auto* copy = static_cast<FStdConsole*>(console.clone());
  EXPECT_EQ(copy->getAttribute(), 192);
  EXPECT_EQ(copy->getForeground(), 0);
  EXPECT_TRUE(copy->isTypeOf("FConsole"));
  EXPECT_STREQ(copy->getClassName(), "FStdConsole");
  copy->release();
}

TEST(StdConsole, MissingHandlesDoNothing) {
  FStdConsole console(FStdConsole::kNoHandle, FStdConsole::kNoHandle);
#ifdef _WIN32
  EXPECT_TRUE(console.isOpen());
#endif
  // Unlike on a console with a stream, where one item is reported, nothing is written and the
  // result is 0.
  EXPECT_EQ(console.write(FString("text")), 0);
  EXPECT_EQ(console.printf("%d", 5), 0);
  EXPECT_EQ(console.readChar(), 0);
  ConsolePoint size{5, 5};
  console.getSize(size);
  EXPECT_EQ(size.h, 0);
  EXPECT_EQ(size.v, 0);
#ifdef _WIN32
  // Without a console the cursor is left as it was.
  ConsolePoint cursor{2, 3};
  console.getCursor(cursor);
  EXPECT_EQ(cursor.h, 2);
#endif
  console.clear();
  console.clearLine(1);
  console.setCursor(ConsolePoint{1, 1});
  console.setCursorSize(5);
}

// A console of 80 by 25 cells that logs what is done to it.
class LogConsole : public FConsole {
public:
  CmObject* clone() const override { return nullptr; }
  using FConsole::write;
  int32 write(const FTypes::String& text) override {
    log += std::string("write(") + text.text() + ")";
    return text.length();
  }
  char readChar() override { return 0; }
  void getSize(ConsolePoint& size) override { size = ConsolePoint{80, 25}; }
  // The fixed position, column 4 in row 3, is where the 3 in the expected clear(3) and cursor
  // calls comes from.
  void getCursor(ConsolePoint& position) override { position = ConsolePoint{4, 3}; }
  void setCursor(const ConsolePoint& p) override {
    log += "cursor(" + std::to_string(p.h) + "," + std::to_string(p.v) + ")";
  }
  void clearLine(int32 row) override { log += "clear(" + std::to_string(row) + ")"; }
  void swapColors() override { log += "swap"; }
  std::string log;
};

TEST(ConsoleHook, DrawsBarLineAndSpinner) {
  const std::string bar40(40, static_cast<char>(219));
  const std::string bar80(80, static_cast<char>(219));
  struct Case {
    const char* name;
    int32 mode;
    int32 value;
    const char* text;
    std::string expected;
  };
  // The bar is 80 cells times the percentage: 50 gives 40 cells and 45 gives 36. The percentage
  // text starts at column 36, so a bar longer than that runs beneath it, and the colours are
  // swapped around the text. At 45 the bar ends exactly before it and no swap is needed. At 0 no
  // bar is written at all.
  const Case cases[] = {
      {"bar at 50 %", FConsoleHook::kBar, 50, "",
       "clear(3)write(" + bar40 + ")cursor(36,3)swapwrite(50.00 %)swap"},
      {"bar at 0 %", FConsoleHook::kBar, 0, "", "clear(3)cursor(36,3)write(0.00 %)"},
      {"bar at 45 % stops before the text", FConsoleHook::kBar, 45, "",
       "clear(3)write(" + std::string(36, static_cast<char>(219)) + ")cursor(36,3)write(45.00 %)"},
      {"bar clamps above 100 %", FConsoleHook::kBar, 250, "",
       "clear(3)write(" + bar80 + ")cursor(36,3)swapwrite(100.00 %)swap"},
      {"line", FConsoleHook::kLine, 25, "file.txt", "clear(3)write((25.00 %) Copy file.txt...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* console = new LogConsole;
    auto* hook = new FConsoleHook(console, c.mode, "Copy");
    hook->setText(c.text);
    // Drops whatever was logged while the hook was being set up, so that only the drawing caused
    // by setValue() is compared.
    console->log.clear();
    hook->setValue(c.value);
    EXPECT_EQ(console->log, c.expected);
    hook->release();
    // The hook must have given back any reference it took on the console.
    EXPECT_EQ(console->getRefCount(), 1);
    console->release();
  }
}

TEST(ConsoleHook, SpinnerTurnsAndComesBack) {
  auto* console = new LogConsole;
  auto* hook = new FConsoleHook(console, FConsoleHook::kSpinner, "");
  std::string shown;
  for (int i = 0; i < 5; ++i) {
    console->log.clear();
    hook->draw();
    ASSERT_EQ(console->log.substr(0, 11), "cursor(4,3)");
    // "cursor(4,3)" takes 11 characters and "write(" another 6, so the spinner character stands at
    // index 17.
    shown += console->log.substr(17, 1);
  }
  // Four shapes make a full turn, and the fifth drawing shows the first one again.
  EXPECT_EQ(shown, "|/-\\|");
  hook->release();
  console->release();
}

TEST(ConsoleHook, NestingDrawsAtTheFirstBeginAndCompletesAtTheLastEnd) {
  auto* console = new LogConsole;
  auto* hook = new FConsoleHook(console, FConsoleHook::kLine, "T");
  hook->begin();
  EXPECT_EQ(console->log, "clear(3)write((0.00 %) T ...)");
  console->log.clear();
  // Only the outermost begin() draws. The nested one just raises the depth.
  hook->begin();
  EXPECT_EQ(console->log, "");
  hook->setText("step");
  hook->advance(30);
  // Closes the inner level only, so the value stays at 30 instead of jumping to 100.
  hook->end();
  EXPECT_EQ(hook->getValue(), 30);
  console->log.clear();
  // The last end() completes the progress at 100 and draws once more. The text "step" no longer
  // appears in that line.
  hook->end();
  EXPECT_EQ(hook->getDepth(), 0);
  EXPECT_EQ(hook->getValue(), 100);
  EXPECT_EQ(console->log, "clear(3)write((100.00 %) T ...)");
  console->log.clear();
  // One end() too many is ignored: the depth is already 0 and nothing is drawn.
  hook->end();
  EXPECT_EQ(console->log, "");
  hook->release();
  console->release();
}

} // namespace

namespace {
TEST(SystemClasses, RegistryClassesAreRegisteredAndConsolesAreNot) {
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  struct Case {
    const char* name;
    bool registered;
  };
  // The console classes cannot be created by name: for them the lookup and createObject() both
  // give null.
  const Case cases[] = {{"FRegistryEntry", true},
                        {"FRegistryBackup", true},
                        {"FConsole", false},
                        {"FStdConsole", false},
                        {"FConsoleHook", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(registry->find(c.name) != nullptr, c.registered);
    CmObject* object = registry->createObject(c.name);
    EXPECT_EQ(object != nullptr, c.registered);
    if (object) {
      EXPECT_STREQ(object->getClassName(), c.name);
      // A created object arrives with a single reference, which belongs to the caller and is
      // released below.
      EXPECT_EQ(object->getRefCount(), 1);
      object->release();
    }
  }
}
} // namespace
