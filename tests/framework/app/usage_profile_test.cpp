// The usage profile: counting, the stored form of its records and the settings file, and
// the unlimited-undo value.
#include "TempFolder.h"
#include "FAttributes.h"
#include "UsageProfile.h"
#include <climits>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps line ends as they were written, so the searches below run on the stored bytes.
std::string readProfileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The table covers both separator styles, the //A// and //B// markers and plain slashes, also
// mixed within one record. A record needs a non-empty kind, a non-empty name and both separators;
// a count that is no number does not refuse it but reads as 0.
TEST(UsageProfileTest, StoredRecordsAreParsed) {
  struct Case {
    const char* text;
    bool ok;
    const char* kind;
    const char* name;
    int32 count;
  };
  const Case cases[] = {
      {"GCommandFire-File-//A//-Open-//B//-12", true, "GCommandFire-File", "Open", 12},
      {"Kind///Name///7", true, "Kind", "Name", 7},
      {"Kind-//A//-Name///3", true, "Kind", "Name", 3},
      {"-//A//-Name-//B//-3", false, "", "", 0},
      {"///Name///3", false, "", "", 0},
      {"Kind-//A//--//B//-3", false, "", "", 0},
      {"no separators", false, "", "", 0},
      {"Kind-//A//-Name only", false, "", "", 0},
      {"Kind-//A//-Name-//B//-many", true, "Kind", "Name", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FString kind, name;
    // Starting at -1 shows that the parser itself wrote the 0 expected for the count "many".
    int32 count = -1;
    ASSERT_EQ(UsageProfiler::parseRecord(c.text, kind, name, count), c.ok);
    if (!c.ok) continue;
    EXPECT_STREQ(kind.text(), c.kind);
    EXPECT_STREQ(name.text(), c.name);
    EXPECT_EQ(count, c.count);
  }
}

// Kind and name together identify a record: K/A and L/A stay apart, while the two counted K/A
// calls add up to 1 + 2 = 3. A null name, a zero and a negative count add no record, which leaves
// the list at 2.
TEST(UsageProfileTest, CountingRules) {
  UsageProfileList list;
  list.countUsage("K", "A", 1);
  EXPECT_EQ(list.count(), 0) << "off: nothing is counted";
  list.setUsageProfiling(true);
  list.countUsage("K", "A", 1);
  list.countUsage("K", "A", 2);
  list.countUsage("L", "A", 1);
  list.countUsage("K", nullptr, 1);
  list.countUsage("K", "B", 0);
  list.countUsage("K", "B", -4);
  EXPECT_EQ(list.count(), 2);
  FString kind, name;
  int32 count = 0;
  ASSERT_TRUE(list.recordAt(0, kind, name, count));
  EXPECT_EQ(count, 3);
  // Big becomes the third record, at index 2. Adding 5 to INT_MAX - 1 would pass the int32 limit,
  // so the sum is not taken over.
  list.countUsage("K", "Big", INT_MAX - 1);
  list.countUsage("K", "Big", 5);
  ASSERT_TRUE(list.recordAt(2, kind, name, count));
  EXPECT_EQ(count, INT_MAX - 1) << "an overflowing sum keeps the old count";
}

TEST(UsageProfileTest, StoredFormAndFileRoundTrip) {
  UsageProfileList list;
  list.setUsageProfiling(true);
  list.countUsage("GCommandFire-File", "Open", 3);
  list.countUsage("GCommandFire-Edit", "Copy", 4);
  UsageProfiles records;
  records.add(new UsageProfile("GCommandFire-File", "Open", 3));
  records.add(new UsageProfile("GCommandFire-Edit", "Copy", 4));
  FAttributes a;
  UsageProfiler profiler(&records, "Plexcart", "1.2");
  ASSERT_TRUE(profiler.storeAttributes(a));
  FString text;
  ASSERT_TRUE(a.getString("Application Name", text));
  EXPECT_STREQ(text.text(), "Plexcart");
  ASSERT_TRUE(a.getString("Application Version", text));
  EXPECT_STREQ(text.text(), "1.2");
  EXPECT_EQ(a.getInt64Value("Total Actions"), 7);
  // Repeated calls with the same key step through the stored list: the first gives the File
  // record, the second the Edit record.
  ASSERT_TRUE(a.getStringList("Profiles", text));
  EXPECT_STREQ(text.text(), "GCommandFire-File-//A//-Open-//B//-3");
  ASSERT_TRUE(a.getStringList("Profiles", text));
  EXPECT_STREQ(text.text(), "GCommandFire-Edit-//A//-Copy-//B//-4");
  // The records were made with new here, so the test gives back its references once the profiler
  // is done with them.
  for (int32 i = 0; i < records.count(); ++i) records.at(i)->dropReference();

  testsupport::TempFolder folder("usage");
  const std::string path = folder.file("profile.xml");
  ASSERT_TRUE(list.saveUsageProfile(path.c_str(), "Plexcart", "1.2"));
  const std::string xml = readProfileText(path);
  EXPECT_NE(xml.find("GCommandFire-Edit-//A//-Copy-//B//-4"), std::string::npos);
  EXPECT_NE(xml.find("Total Actions"), std::string::npos);
  UsageProfileList back;
  EXPECT_FALSE(back.loadUsageProfile(path.c_str())) << "only while profiling";
  back.setUsageProfiling(true);
  ASSERT_TRUE(back.loadUsageProfile(path.c_str()));
  ASSERT_EQ(back.count(), 2);
  FString kind, name;
  int32 count = 0;
  // Index 1 is the second record counted, so the order survives saving and loading as well as the
  // counts.
  ASSERT_TRUE(back.recordAt(1, kind, name, count));
  EXPECT_STREQ(kind.text(), "GCommandFire-Edit");
  EXPECT_STREQ(name.text(), "Copy");
  EXPECT_EQ(count, 4);
  EXPECT_EQ(back.totalCount(), 7);
  std::remove(path.c_str());
}

TEST(MaxUndoValueTest, TheMaximumMeansUnlimited) {
  GMaxUndoValue* v = new GMaxUndoValue;
  struct Case {
    const char* input;
    int32 value;
    const char* shown;
  };
  const Case cases[] = {{"50", 50, "50"},
                        {"100000", 100000, "oo"},
                        {"20", 20, "20"},
                        {"unlimited", 100000, "oo"},
                        {"2*", 100000, "oo"}};
  // One value object runs through the table, so the order of the cases matters. The 20 moves it
  // away from the maximum before "unlimited" has to bring it back, and "2*" then doubles 100000,
  // which the range cuts back to 100000.
  for (const Case& c : cases) {
    v->getInterface()->setText(c.input);
    EXPECT_EQ(v->getValue(), c.value) << c.input;
    FString t;
    v->toString(t);
    EXPECT_STREQ(t.text(), c.shown) << c.input;
  }
  v->dropReference();
}

} // namespace
