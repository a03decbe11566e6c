// The call log: value texts, line format, filtering, limits, refresh and concurrency.
#include "LisquantLog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using V = LisquantLogValue;

std::string logTextOf(const V& value) {
  char text[V::kTextSize];
  LisquantLog::formatValue(value, text, sizeof(text));
  return text;
}

std::string lineOf(const LisquantLogEntry& entry, uint32_t options) {
  char line[LisquantLog::kLineSize];
  return LisquantLog::formatEntry(entry, options, line) ? std::string(line) : std::string("<none>");
}

// Follows next() until it answers null. The log must hold at least one entry, because the pointer
// is dereferenced at the end without a null check.
const LisquantLogEntry& last(const LisquantLog& log) {
  const LisquantLogEntry* e = log.first();
  while (log.next(e)) e = log.next(e);
  return *e;
}

// Packs each row into one string, "direction|number|text", so a single comparison covers all
// three. The entry "middle" with direction 1 and number 1 becomes "1|1|1 :     Plug to Host,
// middle".
class FakeView : public LisquantLogView {
public:
  void clear() override { rows.clear(); }
  void addEntry(int32_t direction, const char* text, int32_t number) override {
    rows.push_back(std::to_string(direction) + "|" + std::to_string(number) + "|" + text);
  }
  void setDirty(bool dirty) override { dirtied = dirty; }
  std::vector<std::string> rows;
  bool dirtied = false;
};

TEST(LisquantLog, ValueTexts) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t i;
    float f;
    double d;
    uint8_t b;
    const char* text;
    const char* expected;
  };
  // A nonzero byte other than 1 must also read as true, hence the 3. 0.25 is exact in binary, so
  // its six decimals show no rounding. Categories 12 and -1 lie just outside the named range and
  // give an empty text, as does the unknown kind.
  const Case cases[] = {
      {"int", V::kInt, -42, 0, 0, 0, nullptr, "-42"},
      {"float widened", V::kFloat, 0, 0.25f, 0, 0, nullptr, "0.250000"},
      {"double", V::kDouble, 0, 0, 48000.0, 0, nullptr, "48000.000000"},
      {"true", V::kBool, 0, 0, 0, 3, nullptr, "true"},
      {"false", V::kBool, 0, 0, 0, 0, nullptr, "false"},
      {"buffer", V::kBuffer, 0, 0, 0, 0, nullptr, "ptr to char"},
      {"text with percent", V::kText, 0, 0, 0, 0, "100% %d %s", "100% %d %s"},
      {"category 1", V::kCategory, 1, 0, 0, 0, nullptr, "PlugCategEffect"},
      {"category 7", V::kCategory, 7, 0, 0, 0, nullptr, "PlugSurroundFx"},
      {"category 11", V::kCategory, 11, 0, 0, 0, nullptr, "PlugCategGenerator"},
      {"category 12", V::kCategory, 12, 0, 0, 0, nullptr, ""},
      {"category -1", V::kCategory, -1, 0, 0, 0, nullptr, ""},
      {"unknown kind", 77, 0, 0, 0, 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LisquantLog log;
    // append takes an untyped pointer, so it must point to the type that the kind stands for. The
    // last branch serves texts, buffers and the unknown kind; the latter two get null here, so a
    // buffer is named without being read.
    const void* data = c.kind == V::kInt || c.kind == V::kCategory ? static_cast<const void*>(&c.i)
                       : c.kind == V::kFloat                       ? static_cast<const void*>(&c.f)
                       : c.kind == V::kDouble                      ? static_cast<const void*>(&c.d)
                       : c.kind == V::kBool                        ? static_cast<const void*>(&c.b)
                                            : static_cast<const void*>(c.text);
    log.append("x", 0, c.kind, data);
    ASSERT_NE(log.first(), nullptr);
    ASSERT_EQ(log.first()->argumentCount, 1);
    EXPECT_EQ(logTextOf(*log.first()->arguments), c.expected);
  }
}

// The two example lines of the log's description, with arguments, results and direction.
TEST(LisquantLog, PrintedExampleLines) {
  LisquantLog log;
  // Seven completed entries take the numbers 0 to 6, so the next call gets the 7 of the first
  // example line.
  for (int i = 0; i < 7; i++) log.markComplete(log.append("filler", 0));
  int32_t index = 0;
  float half = 0.5f;
  EXPECT_EQ(log.append("setParameter", 0, V::kInt, &index, V::kFloat, &half).number, 7);
  EXPECT_EQ(lineOf(last(log), 0x7), "7 :     Host to Plug, setParameter ( 0 , 0.500000 ) ");
  LisquantLog::Ticket eight = log.append("getParameter", 0, V::kInt, &index);
  EXPECT_TRUE(log.setResult(eight, V::kFloat, &half));
  EXPECT_EQ(lineOf(last(log), 0x7),
            "8 :     Host to Plug, getParameter ( 0 )   returned : 0.500000 ");
  EXPECT_FALSE(log.setResult(LisquantLog::Ticket{}, V::kFloat, &half));
}

TEST(LisquantLog, LineParts) {
  struct Case {
    const char* name;
    int32_t direction;
    bool arguments;
    bool results;
    uint32_t options;
    const char* expected;
  };
  // Bit 0x1 shows arguments, 0x2 results and 0x4 the direction. "Internal," is padded to the width
  // of "Host to Plug," so the names line up, while direction 5 has no text and leaves no gap.
  // Arguments end in a space and results begin with two, which makes three before "returned" when
  // both are shown.
  const Case cases[] = {
      {"bare", 0, false, false, 0x7, "0 :     Host to Plug, call"},
      {"bare without direction", 0, false, false, 0x3, "0 :     call"},
      {"plug to host", 1, false, false, 0x4, "0 :     Plug to Host, call"},
      {"internal", 2, false, false, 0x4, "0 :     Internal,     call"},
      {"other direction", 5, false, false, 0x4, "0 :     call"},
      {"arguments hidden", 0, true, true, 0x2, "0 :     call  returned : 1 , two "},
      {"results hidden", 0, true, true, 0x1, "0 :     call ( 3 , 4 , 5 ) "},
      {"both", 0, true, true, 0x3, "0 :     call ( 3 , 4 , 5 )   returned : 1 , two "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LisquantLog log;
    int32_t a = 3, b = 4, d = 5, r = 1;
    LisquantLog::Ticket n =
        c.arguments ? log.append("call", c.direction, V::kInt, &a, V::kInt, &b, V::kInt, &d)
                    : log.append("call", c.direction);
    if (c.results) log.setResult(n, V::kInt, &r, V::kText, "two");
    EXPECT_EQ(lineOf(*log.first(), c.options), c.expected);
  }
}

TEST(LisquantLog, DefaultOptionsHideThreeNames) {
  struct Case {
    const char* name;
    bool hiddenByDefault;
  };
  // Names are matched whole and with case: "setParameters" and "setparameter" differ from a hidden
  // name by one letter and stay visible.
  const Case cases[] = {{"setParameter", true},          {"getParameter", true},
                        {"setParameterAutomated", true}, {"getParameterDisplay", false},
                        {"setParameters", false},        {"EDITOR-> mouse", false},
                        {"setparameter", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LisquantLog log;
    log.append(c.name, 0);
    // 0x7b has bit 0x8 set, which hides the three names. Clearing it gives 0x73, and then each
    // name in the table shows.
    EXPECT_EQ(lineOf(*log.first(), 0x7b) == "<none>", c.hiddenByDefault);
    EXPECT_NE(lineOf(*log.first(), 0x7b & ~0x8u), "<none>");
  }
  EXPECT_TRUE(LisquantLog::isHidden("EDITOR-> mouse", 0x8000));
  EXPECT_TRUE(LisquantLog::isHidden("needIdle", 0x4000));
  EXPECT_FALSE(LisquantLog::isHidden("needIdle", 0x3fff));
}

TEST(LisquantLog, TextsAreCutToTheirLimits) {
  LisquantLog log;
  std::string name(100, 'n'), text(300, 't');
  // Three long texts are needed to overflow the line: 8 characters of number and separator, 63 of
  // name, 3 for the opening bracket, 3 * 63 + 2 * 3 for the texts and 3 for the closing bracket
  // make 272, cut to 255. Two texts would give 206 and fit.
  log.append(name.c_str(), 0, V::kText, text.c_str(), V::kText, text.c_str(), V::kText,
             text.c_str());
  const LisquantLogEntry& e = *log.first();
  EXPECT_EQ(std::string(e.name), std::string(63, 'n'));
  EXPECT_EQ(logTextOf(*e.arguments), std::string(63, 't'));
  std::string line = lineOf(e, 0x1);
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.substr(0, 8 + 63), "0 :     " + std::string(63, 'n'));
}

TEST(LisquantLog, NumbersStartAgainAfterClear) {
  LisquantLog log;
  EXPECT_EQ(log.append("a", 0).number, 0);
  EXPECT_EQ(log.append("b", 0).number, 1);
  log.clear();
  EXPECT_EQ(log.first(), nullptr);
  EXPECT_TRUE(log.isChanged());
  EXPECT_EQ(log.append("c", 0).number, 0);
}

TEST(LisquantLog, RefreshStopsAtTheFirstIncompleteEntry) {
  LisquantLog log;
  FakeView view;
  log.markComplete(log.append("first", 0));
  // This entry stays open while the later one completes, so the refresh must hold "last" back to
  // keep the view in log order.
  LisquantLog::Ticket middle = log.append("middle", 1);
  log.markComplete(log.append("last", 2));
  EXPECT_TRUE(log.refreshView(0x4, &view));
  EXPECT_EQ(view.rows, (std::vector<std::string>{"0|0|0 :     Host to Plug, first"}));
  EXPECT_TRUE(view.dirtied);
  // Nothing changed: the view is left alone.
  view.rows.clear();
  EXPECT_TRUE(log.refreshView(0x4, &view));
  EXPECT_TRUE(view.rows.empty());
  // Completing the middle entry frees the one behind it as well. The first entry shows up again
  // because a refresh after a change writes the whole list anew.
  log.markComplete(middle);
  EXPECT_TRUE(log.refreshView(0x4, &view));
  EXPECT_EQ(view.rows, (std::vector<std::string>{"0|0|0 :     Host to Plug, first",
                                                 "1|1|1 :     Plug to Host, middle",
                                                 "2|2|2 :     Internal,     last"}));
  log.markChanged();
  EXPECT_FALSE(log.refreshView(0x4, nullptr));
}

// Appends on two threads while a third reads and clears: every entry of a thread keeps its
// order and nothing is lost or freed under a reader (AddressSanitizer watches the frees).
TEST(LisquantLog, SharedByThreads) {
  LisquantLog log;
  constexpr int kPerThread = 2000;
  // Argument and result carry the same i, so a later check can tell whether a result landed in the
  // entry of its own call. Floats hold whole numbers of this size exactly, so an exact comparison
  // is enough.
  auto writer = [&log](const char* name) {
    for (int i = 0; i < kPerThread; i++) {
      float v = static_cast<float>(i);
      LisquantLog::Ticket n = log.append(name, 0, V::kFloat, &v);
      log.setResult(n, V::kInt, &i);
    }
  };
  std::thread a(writer, "a"), b(writer, "b");
  FakeView view;
  for (int i = 0; i < 50; i++) log.refreshView(0x3, &view);
  a.join();
  b.join();
  int counts[2] = {0, 0};
  float lastValue[2] = {-1.0f, -1.0f};
  for (const LisquantLogEntry* e = log.first(); e; e = log.next(e)) {
    int which = e->name[0] == 'a' ? 0 : 1;
    EXPECT_GT(e->arguments->floatValue, lastValue[which]);
    lastValue[which] = e->arguments->floatValue;
    counts[which]++;
  }
  EXPECT_EQ(counts[0], kPerThread);
  EXPECT_EQ(counts[1], kPerThread);
  EXPECT_EQ(log.counter(), 2 * kPerThread);

  // Clears while a thread writes: every entry left shows its own result, never the result
  // of a call made before a clear under the same number.
  std::thread c(writer, "c");
  for (int i = 0; i < 20; i++) {
    // A clear can fall between the writer's append and its setResult; the late ticket must then
    // not fill the new entry that took the same number.
    log.clear();
    log.refreshView(0x3, &view);
  }
  c.join();
  int32_t expected = 0;
  for (const LisquantLogEntry* e = log.first(); e; e = log.next(e)) {
    EXPECT_EQ(e->number, expected++);
    if (e->resultCount.load() > 0) {
      EXPECT_EQ(static_cast<float>(e->results[0].intValue), e->arguments[0].floatValue);
    }
  }
  EXPECT_EQ(log.counter(), expected);
}

// A call that began before a clear and returns after it: its result lands nowhere, and the
// new entry of the same number keeps its own.
TEST(LisquantLog, ResultOfACallFromBeforeAClearFindsNoEntry) {
  LisquantLog log;
  int32_t one = 1, two = 2;
  LisquantLog::Ticket old = log.append("old", 0);
  log.clear();
  LisquantLog::Ticket fresh = log.append("fresh", 0);
  // Both tickets have number 0, so the number alone cannot tell them apart; a ticket must also
  // carry something that ties it to the time before or after the clear.
  ASSERT_EQ(fresh.number, old.number);
  EXPECT_FALSE(log.setResult(old, V::kInt, &one));
  // Completing through the stale ticket must leave the new entry open; otherwise the refresh would
  // show it without its result.
  log.markComplete(old);
  FakeView view;
  log.refreshView(0x3, &view);
  EXPECT_TRUE(view.rows.empty()); // the fresh entry is still open
  EXPECT_TRUE(log.setResult(fresh, V::kInt, &two));
  log.refreshView(0x3, &view);
  EXPECT_EQ(view.rows, (std::vector<std::string>{"0|0|0 :     fresh  returned : 2 "}));
}

// The log never allocates in append: past the prepared slots a call is not recorded (and
// counted, and said on the list's last line) until reserve prepares more; clear starts
// the count again.
TEST(LisquantLog, CallsPastThePreparedRoomAreCountedNotRecorded) {
  LisquantLog log;
  for (uint32_t i = 0; i < LisquantLog::kReadyAhead; i++)
    ASSERT_TRUE(log.append("call", 0).recorded()) << i;
  LisquantLog::Ticket late = log.append("late", 0);
  EXPECT_FALSE(late.recorded());
  log.markComplete(late);
  int32_t value = 5;
  EXPECT_FALSE(log.setResult(late, V::kInt, &value));
  // An unrecorded call gets number -1 and uses up no number, which is why the first call after
  // reserve is numbered kReadyAhead.
  EXPECT_EQ(log.append("later", 0).number, -1);
  EXPECT_EQ(log.notRecorded(), 2);
  EXPECT_EQ(log.counter(), static_cast<int32_t>(LisquantLog::kReadyAhead));
  log.markComplete(log.append("x", 0)); // still no room
  FakeView view;
  log.refreshView(0x3, &view);
  // The recorded entries were never completed, yet the note still comes. It has direction 2,
  // number -1 and the count 3: late, later and x. The assertion guards back(), which is undefined
  // on an empty vector.
  ASSERT_FALSE(view.rows.empty());
  EXPECT_EQ(view.rows.back(), "2|-1|3 calls not recorded: the log is full");
  log.reserve();
  LisquantLog::Ticket after = log.append("after", 0);
  EXPECT_TRUE(after.recorded());
  EXPECT_EQ(after.number, static_cast<int32_t>(LisquantLog::kReadyAhead));
  log.clear();
  EXPECT_EQ(log.notRecorded(), 0);
  EXPECT_EQ(log.append("again", 0).number, 0);
}

} // namespace
