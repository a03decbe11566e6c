/*
 * Checks what the archive writes for attribute sets and objects, and what it accepts when reading.
 * Most tests fill an FAttributes, turn it into text with writeXmlText and read that or
 * hand-written text back with readXmlText into a fresh set. Both helpers work on memory streams,
 * so no test needs a file. References matter throughout: setObject with true takes over the
 * caller's reference, and whatever getObject returns has to be dropped by the test. The last two
 * tests repeat one read or parse, failing a later allocation in each round.
 */
#include "CmArray.h"
#include "CmString.h"
#include "FAttrList.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "FXmlArchive.h"
#include "FXmlObject.h"
#include "FXmlParser.h"
#include "failing_allocation.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// A chain of objects, each storing its successor as an object entry.
class XmlChain : public CmObject {
  CM_DECLARE_CLASS
public:
  XmlChain() = default;
  explicit XmlChain(int n) : n_(n) {}
  ~XmlChain() override {
    // Each link owns one reference to its successor, so dropping the last reference to the head
    // frees the whole chain.
    if (next_) next_->dropReference();
  }
  CmObject* clone() const override { return new XmlChain(n_); }
  static CmObject* create() { return new (std::nothrow) XmlChain; }
  bool storeAttributes(FAttributes& a) const override {
    a.setInt("n", n_);
    // With false the set does not take over the chain's own reference, which the destructor still
    // has to drop.
    if (next_) a.setObject("next", next_, false);
    return true;
  }
  bool loadAttributes(FAttributes& a) override {
    n_ = static_cast<int>(a.getInt64Value("n"));
    // The reference got here stays in next_ until the destructor drops it. The last link has no
    // such entry and gets null, which ends the chain.
    next_ = static_cast<XmlChain*>(a.getObject("next", "XmlChain"));
    return true;
  }
  int n_ = 0;
  XmlChain* next_ = nullptr;
};
CM_DEFINE_CLASS(XmlChain, CmObject, XmlChain::create, 0)

std::string textOf(const FMemoryStream& s) {
  return std::string(s.getData(), static_cast<size_t>(s.getSize()));
}

bool readXmlText(const std::string& text, const char* name, FAttributes& set) {
  // The stream takes a non-const pointer, hence the cast. The text belongs to the caller and
  // outlives both stream and archive.
  FMemoryStream stream(const_cast<char*>(text.data()), static_cast<int64>(text.size()));
  FXmlArchive archive(&stream, false);
  return archive.readAttributes(name, set);
}

std::string writeXmlText(const char* name, const FAttributes& set) {
  FMemoryStream stream;
  FXmlArchive archive(&stream, true);
  // A fatal ASSERT only works in functions returning void, so a failed write is reported here and
  // the text is returned anyway.
  EXPECT_TRUE(archive.writeAttributes(name, set));
  // The archive still exists at this point, so writeAttributes must have put everything into the
  // stream by the time it returns.
  return textOf(stream);
}
// A document with one object under two names, a list, binary data and an escaped text.
std::string sampleDocument() {
  CmString* shared = new CmString("shared text");
  FAttributes set;
  set.setObject("a", shared, true);
  // The first entry took the reference that came from new; the second entry needs one of its own.
  shared->addReference();
  set.setObject("b", shared, true);
  set.setIntList("l", 1);
  set.setBinary("bin", "xyz", 3, true);
  // The text really contains the five characters of the entity, so its ampersand has to be escaped
  // once more to come back unchanged.
  set.setString("s", "a text with &amp; and \"quotes\"");
  return writeXmlText("D", set);
}
} // namespace

TEST(FXmlArchive, AttributeSetFormText) {
  FAttributes set;
  set.setInt("i", -5);
  set.setDouble("f", 0.5);
  set.setString("s", "a<b");
  FAttributes* member = new FAttributes;
  member->setInt("x", 1);
  set.setObject("m", member, true);
  set.setIntList("l", 7);
  unsigned char bytes[33];
  // The values run from 1 to 225 in steps of 7, all different and within a byte, so a lost or
  // swapped byte shows. 33 bytes make 66 digits: one full line of 64 and a second line with the
  // remaining two, E1.
  for (int i = 0; i < 33; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  set.setBinary("b", bytes, 33, true);
  set.setObject("empty", new FIntList, true); // an empty list is not written

  std::string hex;
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char b : bytes) {
    // High half first: 225 gives E, then 1.
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  const std::string expected = std::string("<Doc>\r\n") +
                               "   <int name=\"i\" value=\"-5\"/>\r\n"
                               "   <float name=\"f\" value=\"0.5\"/>\r\n"
                               "   <string name=\"s\" value=\"a&lt;b\"/>\r\n"
                               "   <member name=\"m\">\r\n"
                               "      <int name=\"x\" value=\"1\"/>\r\n"
                               "   </member>\r\n"
                               "   <list name=\"l\" type=\"int\">\r\n"
                               "      <item value=\"7\"/>\r\n"
                               "   </list>\r\n"
                               "   <bin name=\"b\">\r\n"
                               "\t\t" +
                               hex.substr(0, 64) +
                               "\r\n"
                               "\t\t" +
                               hex.substr(64) +
                               "\r\n"
                               "   </bin>\r\n"
                               "</Doc>\r\n";
  EXPECT_EQ(writeXmlText("Doc", set), expected);

  FAttributes back;
  // Reads the hand-built text instead of the writer's output, so a mistake made alike in writing
  // and reading cannot cancel itself out.
  ASSERT_TRUE(readXmlText(expected, "Doc", back));
  EXPECT_EQ(back.getInt64Value("i"), -5);
  EXPECT_STREQ(back.getCString("s"), "a<b");
  ASSERT_NE(back.getAttributes("m"), nullptr);
  EXPECT_EQ(back.getAttributes("m")->getInt64Value("x"), 1);
  EXPECT_EQ(back.getListCount("l"), 1);
  EXPECT_FALSE(back.contains("empty"));
  // Fatal on purpose: the 33 bytes of out are only filled once the size is known to match.
  ASSERT_EQ(back.getBinarySize("b"), 33);
  unsigned char out[33];
  ASSERT_TRUE(back.getBinary("b", out, 33));
  EXPECT_EQ(std::memcmp(out, bytes, 33), 0);
}

TEST(FXmlArchive, ValuesRoundTripAndBinaryDigitsAreRead) {
  FAttributes set;
  set.setDouble("tenth", 0.1);
  set.setFloatList("fl", 1.0 / 3.0);
  set.setStringList("sl", "x & y", true);
  FAttributes* item = new FAttributes;
  item->setString("k", "v");
  set.appendSubAttributes("subs", item);
  const std::string text = writeXmlText("D", set);
  // Up to 50 significant digits.
  EXPECT_NE(text.find("<float name=\"tenth\" value=\"0.1000000000000000055511151231257827"),
            std::string::npos);
  FAttributes back;
  ASSERT_TRUE(readXmlText(text, "D", back));
  // Compared exactly, without a tolerance: the digits written must lead back to the very same
  // double.
  EXPECT_EQ(back.getDoubleValue("tenth"), 0.1);
  double d = 0;
  ASSERT_TRUE(back.getFloatList("fl", d));
  EXPECT_EQ(d, 1.0 / 3.0);
  FString s;
  ASSERT_TRUE(back.getStringList("sl", s));
  EXPECT_STREQ(s.text(), "x & y");
  // Unlike getAttributes, whose result is used above without a drop, this hands out a reference
  // that the test has to give back.
  FAttributes* sub = back.nextSubAttributes("subs");
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->getCString("k"), "v");
  sub->dropReference();

  FAttributes bin;
  // Blanks, tabs and line breaks may fall anywhere between digits, and both cases count. The nine
  // digits 0aff1B2c3 pair up as 0A, FF, 1B and 2C.
  ASSERT_TRUE(readXmlText("<D>\r\n<bin name=\"b\">\r\n\t0a ff\r\n  1B\t2c3\r\n</bin>\r\n</D>\r\n",
                          "D", bin));
  ASSERT_EQ(bin.getBinarySize("b"), 4); // the odd last digit is dropped
  unsigned char out[4];
  ASSERT_TRUE(bin.getBinary("b", out, 4));
  const unsigned char expected[4] = {0x0A, 0xFF, 0x1B, 0x2C};
  EXPECT_EQ(std::memcmp(out, expected, 4), 0);
}

TEST(FXmlArchive, OneObjectUnderTwoNamesStaysOneObject) {
  CmString* shared = new CmString("both");
  FAttributes set;
  set.setObject("first", shared, true);
  shared->addReference();
  set.setObject("second", shared, true);
  const std::string text = writeXmlText("D", set);
  // Only the first entry carries the class; the second is a bare reference by ID.
  EXPECT_NE(text.find("<obj class=\"CmString\" name=\"first\" ID="), std::string::npos);
  EXPECT_NE(text.find("<obj name=\"second\" ID="), std::string::npos);
  FAttributes back;
  ASSERT_TRUE(readXmlText(text, "D", back));
  CmObject* a = back.getObject("first", "CmString");
  CmObject* b = back.getObject("second", "CmString");
  ASSERT_NE(a, nullptr);
  // The same pointer is asked for, not just equal text: two separate copies would fail here.
  EXPECT_EQ(a, b);
  EXPECT_STREQ(static_cast<CmString*>(a)->text(), "both");
  a->dropReference();
  b->dropReference();

  // The same again in a container's object list, read back through the container.
  CmArray list(0, 10);
  list.setOwnership(CmContainer::kSharing);
  // The object is still alive here through the references that set holds.
  list.add(shared);
  list.add(shared);
  FAttributes stored;
  ASSERT_TRUE(list.storeAttributes(stored));
  FAttributes readBack;
  ASSERT_TRUE(readXmlText(writeXmlText("L", stored), "L", readBack));
  CmArray loaded(0, 10);
  ASSERT_TRUE(loaded.loadAttributes(readBack));
  ASSERT_EQ(loaded.count(), 2);
  EXPECT_EQ(loaded.at(0), loaded.at(1));
  EXPECT_EQ(loaded.getOwnership(), CmContainer::kSharing);
}

TEST(FXmlArchive, DeepObjectsMoveToTheTopLevel) {
  // Ten links, numbered 0 to 9. Link 0 is written at depth 1, so link 7 falls on depth 8. There
  // only a reference is written, and link 7 itself follows after the body at the top level, with 8
  // and 9 nested in it again.
  XmlChain* head = new XmlChain(0);
  XmlChain* at = head;
  for (int i = 1; i < 10; ++i) {
    at->next_ = new XmlChain(i);
    at = at->next_;
  }
  FAttributes set;
  set.setObject("chain", head, true);
  const std::string text = writeXmlText("D", set);
  // Nesting stops at depth 8: that object is referenced and written after the body; no
  // object is written inline at depth 8 or deeper.
  const std::string deepest = "\r\n" + std::string(8 * 3, ' ') + "<obj name=\"next\" ID=";
  EXPECT_NE(text.find(deepest), std::string::npos);
  // Without a line break in front, the search also finds deeper indents, since 27 blanks contain
  // 24.
  EXPECT_EQ(text.find(std::string(8 * 3, ' ') + "<obj class="), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\n   <obj class=\"XmlChain\" ID="), std::string::npos);
  FAttributes back;
  ASSERT_TRUE(readXmlText(text, "D", back));
  CmObject* o = back.getObject("chain", "XmlChain");
  ASSERT_NE(o, nullptr);
  int n = 0;
  // Checks order and links in one walk. The pointers are only borrowed; dropping the head
  // afterwards releases the rest.
  for (XmlChain* c = static_cast<XmlChain*>(o); c; c = c->next_) EXPECT_EQ(c->n_, n++);
  EXPECT_EQ(n, 10);
  o->dropReference();
}

TEST(FXmlArchive, ReadFailures) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Apart from the first and the last text, all open with the element D that is asked for, so it
  // is their content that must make the read fail.
  const Case cases[] = {
      {"other document element", "<Other>\r\n</Other>\r\n"},
      {"unresolved reference", "<D>\r\n<obj name=\"x\" ID=\"77\"/>\r\n</D>\r\n"},
      {"object list item without instance",
       "<D>\r\n<list name=\"l\" type=\"obj\">\r\n<item value=\"5\"/>\r\n</list>\r\n</D>\r\n"},
      {"object without id", "<D>\r\n<obj class=\"CmString\" name=\"x\"/>\r\n</D>\r\n"},
      {"object list item with id 0",
       "<D>\r\n<list name=\"l\" type=\"obj\">\r\n<item value=\"0\"/>\r\n</list>\r\n</D>\r\n"},
      {"unnamed reference in an object list",
       "<D>\r\n<obj class=\"XmlChain\" name=\"c\" ID=\"5\">\r\n</obj>\r\n"
       "<list name=\"l\" type=\"obj\">\r\n<obj ID=\"5\"/>\r\n</list>\r\n</D>\r\n"},
      {"member without name", "<D>\r\n<member>\r\n</member>\r\n</D>\r\n"},
      {"root in the attribute-set form", "<D>\r\n<root name=\"r\" ID=\"1\"/>\r\n</D>\r\n"},
      {"unknown element", "<D>\r\n<nonsense/>\r\n</D>\r\n"},
      {"truncated", "<D>\r\n<member name=\"m\">\r\n<int name=\"i\" value=\"1\"/>\r\n"},
      {"garbage", "\x01\x02<<<>>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAttributes back;
    EXPECT_FALSE(readXmlText(c.text, "D", back));
  }
  FAttributes unknownClass;
  // The read succeeds and the entry simply yields no object, so a document naming an unknown class
  // can still be loaded.
  ASSERT_TRUE(
      readXmlText("<D>\r\n<obj class=\"NoSuchClass\" name=\"x\" ID=\"3\">\r\n</obj>\r\n</D>\r\n",
                  "D", unknownClass));
  EXPECT_EQ(unknownClass.getObject("x"), nullptr); // a missing class is no error
  // A named reference in an object list is appended to it.
  FAttributes named;
  // Differs from the failing case above only in the name on the reference.
  EXPECT_TRUE(
      readXmlText("<D>\r\n<obj class=\"XmlChain\" name=\"c\" ID=\"5\">\r\n</obj>\r\n"
                  "<list name=\"l\" type=\"obj\">\r\n<obj name=\"r\" ID=\"5\"/>\r\n"
                  "</list>\r\n</D>\r\n",
                  "D", named));
}

TEST(FXmlArchive, RootObjectsForm) {
  CmString* root = new CmString("root text");
  CmString inlineRoot("inline text");
  FMemoryStream stream;
  {
    // The block ends the writing archive before a second one reads the same stream.
    FXmlArchive archive(&stream, true);
    // A plain root becomes an element with an ID, and its object follows after the rootObjects
    // part. An inline root has its content right inside the root element and gets no ID.
    archive.addRoot("r", root);
    archive.addInlineRoot("i", &inlineRoot);
    ASSERT_TRUE(archive.writeDocument("Presets"));
  }
  const std::string text = textOf(stream);
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind("<Presets>\r\n   <rootObjects>\r\n      <root name=\"r\" ID=", 0), 0u);
  EXPECT_NE(text.find("      <root name=\"i\">\r\n         <string name=\"s\" value=\"inline "
                      "text\"/>\r\n      </root>\r\n"
                      "   </rootObjects>\r\n\r\n   <obj class=\"CmString\" ID="),
            std::string::npos);
  // Writing left the position at the end, so reading has to start over from the front.
  stream.rewind();
  FXmlArchive reader(&stream, false);
  ASSERT_TRUE(reader.readDocument("Presets"));
  CmObject* got = reader.getRoot("r", "CmString");
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(static_cast<CmString*>(got)->text(), "root text");
  got->dropReference();
  CmString loaded;
  EXPECT_TRUE(reader.loadRoot("i", loaded));
  EXPECT_STREQ(loaded.text(), "inline text");
  EXPECT_FALSE(reader.loadRoot("missing", loaded));
  // The root exists but is a CmString; asking for another class gives null instead of a wrongly
  // typed object.
  EXPECT_EQ(reader.getRoot("r", "FAttributes"), nullptr);
  // addRoot did not take over the test's reference, so it is dropped here.
  root->dropReference();
}

TEST(FXmlArchive, EveryTruncationReadsWithoutFault) {
  const std::string text = sampleDocument();
  // Covers every cut from the empty text up to the one that lacks only the final line feed.
  for (size_t n = 0; n < text.size(); ++n) {
    FAttributes back;
    readXmlText(text.substr(0, n), "D", back); // any answer, but no fault and no leak
  }
}

// A text longer than the reader takes used to make the whole written document unreadable.
TEST(FXmlArchive, TextsTheReaderCannotTakeFailTheWrite) {
  struct Case {
    const char* name;
    size_t length;
    bool ok;
  };
  const Case cases[] = {{"at the reader's limit", FXmlParser::kMaxAttributeValueLength, true},
                        {"one beyond", FXmlParser::kMaxAttributeValueLength + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAttributes set;
    // The letter needs no escaping, so the value has the same length in the document as in memory.
    const std::string text(c.length, 'q');
    set.setString("long", text.c_str());
    FMemoryStream stream;
    FXmlArchive archive(&stream, true);
    EXPECT_EQ(archive.writeAttributes("D", set), c.ok);
    if (c.ok) {
      FAttributes back;
      ASSERT_TRUE(readXmlText(textOf(stream), "D", back));
      EXPECT_EQ(std::string(back.getCString("long")), text);
    }
  }
}

// References that lead back into the object they lie in would make loops that are never
// freed: in document order, the first reference of a loop is kept and the one closing it
// gives no object. LeakSanitizer watches that the rest is freed.
TEST(FXmlArchive, ReferencesThatCloseALoopGiveNoObject) {
  struct Case {
    const char* name;
    const char* text;
    int32 countA; // elements of the list "a"
    int32 countB; // elements of the list "b" (-1: no such entry)
  };
  // In the second case the list of object 1 names object 2 first and keeps it, giving count 1; the
  // list of object 2 then names 1, which would close the loop, and stays empty.
  const Case cases[] = {
      {"an object naming itself",
       "<D>\r\n<obj class=\"CmArray\" name=\"a\" ID=\"1\">\r\n<list name=\"obj\" "
       "type=\"obj\"><item value=\"1\"/></list>\r\n"
       "</obj>\r\n</D>\r\n",
       0, -1},
      {"two objects naming each other",
       "<D>\r\n<obj class=\"CmArray\" name=\"a\" ID=\"1\">\r\n<list name=\"obj\" "
       "type=\"obj\"><item value=\"2\"/></list>\r\n"
       "</obj>\r\n<obj class=\"CmArray\" name=\"b\" ID=\"2\">\r\n<list name=\"obj\" "
       "type=\"obj\"><item value=\"1\"/>"
       "</list>\r\n</obj>\r\n</D>\r\n",
       1, 0},
      {"a nested object naming its holder",
       "<D>\r\n<obj class=\"CmArray\" name=\"a\" ID=\"1\">\r\n<list name=\"obj\" type=\"obj\"><obj "
       "class=\"CmArray\" "
       "ID=\"2\"><list name=\"obj\" type=\"obj\"><item "
       "value=\"1\"/></list></obj></list>\r\n</obj>\r\n</D>\r\n",
       1, -1},
      {"a reference that closes no loop is kept",
       "<D>\r\n<obj class=\"CmArray\" name=\"a\" ID=\"1\">\r\n<list name=\"obj\" "
       "type=\"obj\"><item value=\"2\"/></list>\r\n"
       "</obj>\r\n<obj class=\"CmArray\" name=\"b\" ID=\"2\">\r\n</obj>\r\n</D>\r\n",
       1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAttributes set;
    // A loop is no read error; only the closing reference is left out.
    ASSERT_TRUE(readXmlText(c.text, "D", set));
    CmObject* a = set.getObject("a", "CmArray");
    ASSERT_NE(a, nullptr);
    // The refused reference adds no element at all, not even an empty one, so the count shows it.
    EXPECT_EQ(static_cast<CmArray*>(a)->count(), c.countA);
    a->dropReference();
    CmObject* b = set.getObject("b", "CmArray");
    EXPECT_EQ(b ? static_cast<CmArray*>(b)->count() : -1, c.countB);
    if (b) b->dropReference();
  }
}

// Memory running out at any allocation of a read: no fault, no leak, and a read that
// answers true has read everything.
TEST(FXmlArchive, EveryFailedAllocationFailsTheRead) {
  const std::string text = sampleDocument();
  bool completed = false;
  // Each round fails a later allocation, until a round needs fewer than n and runs through
  // undisturbed. The upper bound only stops a loop that never gets there.
  for (long n = 1; n < 100000 && !completed; ++n) {
    SCOPED_TRACE(n);
    FAttributes back;
    // Armed only after the trace and the set exist, so that just the allocations of the read are
    // counted.
    failing_allocation::failNthOfAny(n);
    const bool ok = readXmlText(text, "D", back);
    const bool failed = failing_allocation::hasFailed();
    // Switched off before the checks below, which allocate memory themselves.
    failing_allocation::failNth(0);
    if (!failed) {
      EXPECT_TRUE(ok);
      completed = true;
    }
    // A failure the reader could step around is fine; a read reported whole is whole.
    if (ok) {
      // Writing the set again exposes any entry that was silently lost. The text includes the IDs,
      // so both writes must number the objects alike.
      EXPECT_EQ(writeXmlText("D", back), text);
    }
  }
  // Without this, the loop could reach its bound without one complete read and still pass.
  EXPECT_TRUE(completed);
}

TEST(FXmlParser, FailedAllocationEndsTheParseAsOutOfMemory) {
  const std::string text = "<a x=\"1\" y=\"&lt;2&gt;\"><b>text</b><!-- c --></a>";
  bool completed = false;
  for (long n = 1; n < 100000 && !completed; ++n) {
    SCOPED_TRACE(n);
    FMemoryStream stream(const_cast<char*>(text.data()), static_cast<int64>(text.size()));
    failing_allocation::failNthOfAny(n);
    bool ok = false;
    int32 error = FXmlParser::kNoError;
    {
      // The stream is set up before the failure is armed, while the parser's construction, parse
      // and destruction all run under it. Result and error are copied out because the parser ends
      // with this block.
      FXmlParser parser(&stream, true);
      ok = parser.parse();
      error = parser.getError();
    }
    const bool failed = failing_allocation::hasFailed();
    failing_allocation::failNth(0);
    if (!failed) {
      EXPECT_TRUE(ok);
      completed = true;
    } else {
      // Stricter than the archive test above: here no failed allocation may be stepped around.
      EXPECT_FALSE(ok);
      EXPECT_EQ(error, FXmlParser::kOutOfMemory);
      EXPECT_STREQ(FXmlParser::errorText(error), "Not enough memory!");
    }
  }
  EXPECT_TRUE(completed);
}
