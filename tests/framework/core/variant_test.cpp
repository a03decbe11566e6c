/*
 * Exercises a variant value that can be empty, an integer, a double, a text or an object, together
 * with the numbered binary operations on it and the expression nodes built over them. Much of it
 * is table-driven: a row holds operands and the expected result, and SCOPED_TRACE puts the row's
 * name into a failure message. Ownership is checked from outside, through type bits, pointer
 * identity and reference counts, so the order of adding, handing over and dropping references
 * matters in those tests. Later tests send variants through tagged values and attribute sets and
 * back, then evaluate, clone and delete trees of nodes.
 */
#include "CmString.h"
#include "CmTime.h"
#include "CmVariant.h"
#include "CmVariantOperation.h"
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FTaggedValue.h"
#include <cstring>
#include <memory>
#include <string>
#include <gtest/gtest.h>

namespace {
// The variant only borrows the pointer, so the text must outlive it and its uses; the callers here
// pass string literals, which do.
CmVariant textVariant(const char* t) { return CmVariant(t); }
// A variant whose type is text but whose pointer is null. It differs from an empty variant: it
// equals the empty text and converts to a string successfully, where an empty variant does not.
CmVariant nullText() {
  CmVariant v;
  v.setString(nullptr, false);
  return v;
}
// The same for objects: the type is set, the pointer is null and nothing is owned. Two of these
// compare unequal, although two empty variants are equal.
CmVariant nullObject() {
  CmVariant v;
  v.setObject(nullptr, false);
  return v;
}

// An interface that is no framework object, counting its references.
class Plain : public FUnknown {
public:
  // Refusing every query hides any framework object from the caller, which is what drives
  // setUnknown to wrap this interface instead of storing an object directly.
  tresult queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs; }
  // Reaching zero deletes nothing, so an instance can live on the stack and its count can still be
  // read after the last release.
  int32 release() override { return --refs; }
  int32 refs = 1;
};
} // namespace

TEST(CmVariant, Equality) {
  struct Case {
    const char* name;
    CmVariant a, b;
    bool equal;
  };
  // A number against a text compares as numbers, so 2 equals "2.0", while two texts compare as
  // texts, case included. Empty is not zero: it differs from the integer 0 whichever side it
  // stands on.
  const Case cases[] = {
      {"empty and empty", CmVariant(), CmVariant(), true},
      {"integer 0 and empty", CmVariant(0), CmVariant(), false},
      {"empty and integer 0", CmVariant(), CmVariant(0), false},
      {"integer 2 and text 2.0", CmVariant(2), textVariant("2.0"), true},
      {"integer 1 and double 1.0", CmVariant(1), CmVariant(1.0), true},
      {"double 1.0 and text 1", CmVariant(1.0), textVariant("1"), true},
      {"equal integers", CmVariant(int64(1) << 40), CmVariant(int64(1) << 40), true},
      {"different integers", CmVariant(3), CmVariant(4), false},
      {"equal texts", textVariant("abc"), textVariant("abc"), true},
      {"texts differ in case", textVariant("abc"), textVariant("ABC"), false},
      {"null text and empty text", nullText(), textVariant(""), true},
      {"null text and text", nullText(), textVariant("a"), false},
      {"two null objects", nullObject(), nullObject(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.isEqual(&c.b), c.equal);
    // Kinds 7 and 8 are "equal" and "not equal". They answer with the integer 1 or 0 and must
    // agree with isEqual: for 3 and 4, kind 7 gives 0 and kind 8 gives 1.
    EXPECT_EQ(CmVariant::apply(7, c.a, c.b).getInt64(), c.equal ? 1 : 0);
    EXPECT_EQ(CmVariant::apply(8, c.a, c.b).getInt64(), c.equal ? 0 : 1);
  }
  CmString s("x");
  const CmVariant v(1);
  EXPECT_FALSE(v.isEqual(&s)); // another class: identity
  EXPECT_TRUE(v.isEqual(&v));
}

TEST(CmVariant, ObjectEqualityUsesTheObjects) {
  CmVariant a, b;
  // Two separate strings with the same content: comparing the pointers would call them different,
  // so a true result can only come from asking the objects.
  a.setObject(new CmString("same"), true);
  b.setObject(new CmString("same"), true);
  EXPECT_TRUE(a.isEqual(&b));
  // The variant owns its first string, so setting another one also gives up that first string.
  b.setObject(new CmString("other"), true);
  EXPECT_FALSE(a.isEqual(&b));
  EXPECT_EQ(a.compare(&b), 1); // "same" > "other"
}

TEST(CmVariant, Ordering) {
  struct Case {
    const char* name;
    CmVariant a, b;
    int32 expected;
  };
  // The byte 0xe4 is 228 unsigned and sorts above 'z' (122); read as a signed char it would be -28
  // and sort below. A text meets an integer as a number: "10" is greater than 9, although as texts
  // "10" would come before "9".
  const Case cases[] = {
      {"integer 2 and double 3.5", CmVariant(2), CmVariant(3.5), -1},
      {"double and integer", CmVariant(3.5), CmVariant(2), 1},
      {"texts bytewise", textVariant("abc"), textVariant("abd"), -1},
      {"texts as unsigned bytes", textVariant("\xe4"), textVariant("z"), 1},
      {"equal texts", textVariant("q"), textVariant("q"), 0},
      {"text read as number", textVariant("10"), CmVariant(9), 1},
      {"null text against text reads numbers", nullText(), textVariant("5"), -1},
      {"empty against empty", CmVariant(), CmVariant(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is exactly -1, 0 or 1, not just a value with the right sign.
    EXPECT_EQ(c.a.compare(&c.b), c.expected);
    // Kind 5 is "greater" and kind 6 is "less". Both give 0 for operands that compare as equal.
    EXPECT_EQ(CmVariant::apply(5, c.a, c.b).getInt64(), c.expected == 1 ? 1 : 0);
    EXPECT_EQ(CmVariant::apply(6, c.a, c.b).getInt64(), c.expected == -1 ? 1 : 0);
  }
}

TEST(CmVariant, Reading) {
  struct Case {
    const char* name;
    CmVariant v;
    int64 integer;
    double number;
  };
  // Doubles are cut toward zero, so -2.7 reads as -2, not -3. Texts are read after leading blanks
  // and up to the first character that does not fit: "  -7abc" gives -7, and "x" gives 0. A double
  // beyond the integer range must be clamped before the conversion, since C++ leaves converting
  // such a value undefined.
  const Case cases[] = {
      {"double -2.7", CmVariant(-2.7), -2, -2.7},
      {"double 2.7", CmVariant(2.7), 2, 2.7},
      {"text x", textVariant("x"), 0, 0.0},
      {"text 42", textVariant("42"), 42, 42.0},
      {"text with blanks and tail", textVariant("  -7abc"), -7, -7.0},
      {"text 2.5", textVariant("2.5"), 2, 2.5},
      {"big integer", CmVariant(int64(1) << 53), int64(1) << 53, 9007199254740992.0},
      {"empty", CmVariant(), 0, 0.0},
      {"null text", nullText(), 0, 0.0},
      {"huge double saturates", CmVariant(1e300), INT64_MAX, 1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.v.getInt64(), c.integer);
    EXPECT_DOUBLE_EQ(c.v.getFloat(), c.number);
  }
  CmVariant object;
  object.setObject(new CmString("12"), true);
  // The text inside an object is not parsed: a held string "12" reads as 0, where a text variant
  // "12" would read as 12.
  EXPECT_EQ(object.getInt64(), 0);
  // The lookup takes a class name and yields null when the held object is not of that class, so a
  // caller can test and fetch in one step.
  EXPECT_NE(object.getObject("CmString"), nullptr);
  EXPECT_EQ(object.getObject("CmTime"), nullptr);
}

TEST(CmVariant, ToString) {
  struct Case {
    const char* name;
    CmVariant v;
    bool ok;
    const char* expected;
  };
  // Doubles are written with two decimals. A null text still succeeds and gives an empty string,
  // but an empty variant and a null object have no text form.
  const Case cases[] = {
      {"double 1", CmVariant(1.0), true, "1.00"},
      {"integer", CmVariant(int64(-1234567890123)), true, "-1234567890123"},
      {"text", textVariant("hi"), true, "hi"},
      {"null text", nullText(), true, ""},
      {"empty", CmVariant(), false, "unchanged"},
      {"null object", nullObject(), false, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The preset shows that a failing conversion leaves the caller's string as it was; an empty
    // start value could not tell that from a string that had been cleared.
    FString s("unchanged");
    EXPECT_EQ(c.v.toString(s), c.ok);
    EXPECT_STREQ(s.text(), c.expected);
  }
  CmVariant str;
  str.setObject(new CmString("object text"), true);
  FString s;
  EXPECT_TRUE(str.toString(s));
  EXPECT_STREQ(s.text(), "object text");

  CmVariant other;
  // A variant held as an object has no text form, even though the integer inside it would have
  // one.
  other.setObject(new CmVariant(1), true);
  s = "unchanged";
  EXPECT_FALSE(other.toString(s));
  EXPECT_STREQ(s.text(), "unchanged");

  // The expected text is built with the date and time classes' own formatting instead of a
  // literal: the short date, one blank, then the clock.
  const CmTime time(3158000000u);
  FString date, clock;
  time.getDate().format(date, CmDate::kShortDate);
  time.formatTime(clock, false);
  CmVariant timeValue;
  timeValue.setObject(new CmTime(time), true);
  EXPECT_TRUE(timeValue.toString(s));
  EXPECT_STREQ(s.text(), (date + " " + clock).text());
}

TEST(CmVariant, CopiesOwnTheirTextsAndObjects) {
  // A writable array, so that the source can be changed after the copy. The copy must still read
  // "borrowed" once the first letter here has become 'X'.
  char buffer[] = "borrowed";
  CmVariant borrowed(buffer);
  EXPECT_FALSE(borrowed.isOwned());
  CmVariant copy(borrowed);
  // Copying always leaves the copy independent: a borrowed text turns into an owned one in the
  // copy, while the source keeps borrowing.
  EXPECT_EQ(copy.getTypeBits(), CmVariant::kText | CmVariant::kOwned);
  EXPECT_NE(copy.getString(), buffer);
  buffer[0] = 'X';
  EXPECT_STREQ(copy.getString(), "borrowed");

  CmString* original = new CmString("thing");
  CmVariant holder;
  holder.setObject(original, true);
  CmVariant clone;
  clone = holder;
  EXPECT_EQ(clone.getTypeBits(), CmVariant::kObject | CmVariant::kOwned);
  ASSERT_NE(clone.getObject("CmString"), nullptr);
  // Assignment clones the held object instead of sharing it. Both counts stay at 1, so either
  // variant can go away without touching the other's object.
  EXPECT_NE(clone.getObject("CmString"), original);
  EXPECT_EQ(original->getRefCount(), 1);
  EXPECT_EQ(clone.getObject("CmString")->getRefCount(), 1);

  // Copying a variant onto itself must not free its own text first.
  CmVariant self;
  self.setString("self", true);
  CmVariant& alias = self;
  self = alias;
  EXPECT_STREQ(self.getString(), "self");

  // There is nothing to duplicate behind a null pointer, so the copy stays a text without the
  // owned bit.
  const CmVariant nullCopy(nullText());
  EXPECT_EQ(nullCopy.getTypeBits(), CmVariant::kText);
  EXPECT_EQ(nullCopy.getString(), nullptr);
}

TEST(CmVariant, OwnershipOverTheValuesLife) {
  CmString* object = new CmString("o");
  // The count is now 2. This extra reference keeps the object alive through the whole test, so the
  // count can be read after a variant has let go.
  object->addReference(); // the test's own reference
  {
    CmVariant shared;
    shared.setObject(object, false);
    shared.clear();
    EXPECT_EQ(object->getRefCount(), 2); // borrowed: nothing dropped
    // Setting an object as owned takes over an existing reference and adds none, so one is added
    // beforehand. The count goes to 3 here, stays 3 through setObject and falls back to 2 when the
    // variant gives its reference up.
    object->addReference();
    shared.setObject(object, true);
    EXPECT_EQ(object->getRefCount(), 3);
    shared.setInt64(5); // a setter gives up the owned object once
    EXPECT_EQ(object->getRefCount(), 2);
    // Another reference to hand over, this time for the destructor to drop at the closing brace.
    object->addReference();
    shared.setObject(object, true);
  } // the end of the variant gives it up too
  EXPECT_EQ(object->getRefCount(), 2);
  object->dropReference();
  object->dropReference();

  CmVariant v;
  v.setString("copy me", true);
  EXPECT_TRUE(v.isOwned());
  v.setString("again", true); // the first copy is freed (the leak checker watches)
  // This changes only the bit; the text stays allocated with nobody responsible for it. The bit is
  // therefore set again before clear, or the copy would leak.
  v.setOwned(false);
  EXPECT_EQ(v.getTypeBits(), CmVariant::kText);
  v.setOwned(true);
  v.clear();
  EXPECT_EQ(v.getTypeBits(), 0);

  CmVariant m("borrowed");
  // A borrowed text is replaced by the variant's own copy. For an integer there is nothing to own,
  // so the call leaves its type bits alone.
  m.makeOwned();
  EXPECT_EQ(m.getTypeBits(), CmVariant::kText | CmVariant::kOwned);
  CmVariant n(5);
  n.makeOwned();
  EXPECT_EQ(n.getTypeBits(), CmVariant::kInteger);
}

TEST(CmVariant, SetUnknown) {
  CmString* object = new CmString("framework object");
  CmVariant v;
  // setUnknown finds the framework object behind the interface and stores that object itself,
  // borrowed. The count stays 1, so the test still has to drop its reference after the variant is
  // cleared.
  v.setUnknown(static_cast<FUnknown*>(static_cast<CmObject*>(object)));
  EXPECT_EQ(v.getTypeBits(), CmVariant::kObject);
  EXPECT_EQ(v.getObject("CmString"), object);
  EXPECT_EQ(object->getRefCount(), 1);
  v.clear();
  object->dropReference();

  Plain plain;
  // An interface without a framework object behind it is wrapped in a CmDelegatingUnknown, which
  // the variant owns. The wrapper holds one reference to the interface, raising the count from 1
  // to 2, and gives it back when clear drops the wrapper.
  v.setUnknown(&plain);
  EXPECT_EQ(v.getTypeBits(), CmVariant::kObject | CmVariant::kOwned);
  EXPECT_NE(v.getObject("CmDelegatingUnknown"), nullptr);
  EXPECT_EQ(plain.refs, 2);
  v.clear();
  EXPECT_EQ(plain.refs, 1);

  // Null gives the object type with a null pointer, not an empty variant.
  v.setUnknown(nullptr);
  EXPECT_EQ(v.getTypeBits(), CmVariant::kObject);
  EXPECT_EQ(v.getObject("CmObject"), nullptr);
}

TEST(CmVariant, TaggedValues) {
  FTaggedValue t;
  CmVariant(int64(7)).toTaggedValue(t);
  EXPECT_EQ(t.getType(), FTaggedValue::kInteger);
  EXPECT_EQ(t.getInt(), 7);
  CmVariant(2.5).toTaggedValue(t);
  EXPECT_EQ(t.getType(), FTaggedValue::kFloat);
  EXPECT_EQ(t.getFloat(), 2.5);
  const char* words = "words";
  // The temporary variant ends with this statement, but it only borrowed the literal, so the
  // pointer left in the tagged value stays valid. A variant that owns its text must outlive the
  // tagged value.
  CmVariant(words).toTaggedValue(t);
  EXPECT_EQ(t.getType(), FTaggedValue::kText);
  EXPECT_EQ(t.getText(), words); // the pointer, not a copy
  CmVariant().toTaggedValue(t);
  EXPECT_EQ(t.getType(), 0);
  nullObject().toTaggedValue(t);
  EXPECT_EQ(t.getType(), 0);
  // The value held a text pointer a moment ago. Looking at the raw bytes shows that the whole
  // structure is zeroed, not just its type.
  const uint8* raw = reinterpret_cast<const uint8*>(&t);
  for (size_t i = 0; i < sizeof(FTaggedValue); ++i) EXPECT_EQ(raw[i], 0) << i;
  CmVariant holder;
  CmString* object = new CmString("o");
  holder.setObject(object, true);
  holder.toTaggedValue(t);
  EXPECT_EQ(t.getType(), FTaggedValue::kInterface);
  EXPECT_EQ(t.getInterface(), static_cast<FUnknown*>(object));
  t.clear();

  CmVariant back;
  FTaggedValue in;
  in.setText("tagged");
  // This direction copies the text, unlike toTaggedValue, so the variant does not depend on the
  // tagged value's pointer.
  back.fromTaggedValue(in);
  EXPECT_EQ(back.getTypeBits(), CmVariant::kText | CmVariant::kOwned);
  EXPECT_STREQ(back.getString(), "tagged");
  EXPECT_NE(back.getString(), in.getText());
  in.clear();
  in.setFloat(-1.5);
  back.fromTaggedValue(in);
  EXPECT_EQ(back.getFloat(), -1.5);
  in.clear();
  in.setInt(-9);
  back.fromTaggedValue(in);
  EXPECT_EQ(back.getInt64(), -9);
  in.clear();
  in.setInterface(static_cast<FUnknown*>(object));
  // The interface is resolved back to the very object it came from, without a clone or a wrapper.
  back.fromTaggedValue(in);
  EXPECT_EQ(back.getObject("CmString"), object);
  in.clear();
  back.fromTaggedValue(in);
  EXPECT_TRUE(back.isEmpty());
}

TEST(CmVariant, Arithmetic) {
  struct Case {
    const char* name;
    int32 kind;
    CmVariant a, b;
    double expected;
  };
  // The four arithmetic kinds give a double even for two integers, so 7 / 2 is 3.5. Dividing by
  // zero yields 0.0 instead of infinity; the text "x" serves as that zero because it reads as 0.
  const Case cases[] = {
      {"plus", 1, CmVariant(2), textVariant("0.5"), 2.5},
      {"minus", 2, CmVariant(2), CmVariant(3.5), -1.5},
      {"times", 3, textVariant("3"), textVariant("4"), 12.0},
      {"divide", 4, CmVariant(7), CmVariant(2), 3.5},
      {"divide by zero", 4, CmVariant(7), textVariant("x"), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CmVariant r = CmVariant::apply(c.kind, c.a, c.b);
    EXPECT_EQ(r.getType(), CmVariant::kFloat);
    EXPECT_DOUBLE_EQ(r.getFloat(), c.expected);
  }
  // These operators are overloaded and return a variant, so both operands are evaluated, unlike
  // with the built-in ones. They test the operands as integers.
  EXPECT_EQ((CmVariant(2) && CmVariant(0)).getInt64(), 0);
  EXPECT_EQ((CmVariant(2) && textVariant("1")).getInt64(), 1);
  EXPECT_EQ((CmVariant(0) || CmVariant(0.5)).getInt64(), 0); // 0.5 reads as the integer 0
  EXPECT_EQ((CmVariant(0) || CmVariant(3)).getInt64(), 1);
  // Kinds 13 and 0 lie just outside the valid range 1 to 12 and give an empty variant.
  EXPECT_TRUE(CmVariant::apply(13, CmVariant(1), CmVariant(1)).isEmpty());
  EXPECT_TRUE(CmVariant::apply(0, CmVariant(1), CmVariant(1)).isEmpty());
}

TEST(CmVariant, MatchAndConcatenation) {
  struct Case {
    const char* name;
    CmVariant left, right;
    int64 expected;
  };
  // The left operand is the text and the right one the pattern. A number is not formatted for
  // matching but counts as empty: 5 matches "*" because "*" accepts the empty text, while "5"
  // against the number 5 fails because the pattern is empty.
  const Case cases[] = {
      {"wildcard match", textVariant("abc"), textVariant("a*"), 1},
      {"ignores case", textVariant("ABC"), textVariant("a?c"), 1},
      {"no match", textVariant("abc"), textVariant("b*"), 0},
      {"number on the left is the empty text", CmVariant(5), textVariant("*"), 1},
      {"number as pattern is the empty pattern", textVariant(""), CmVariant(5), 1},
      {"number as pattern against text", textVariant("5"), CmVariant(5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CmVariant r = CmVariant::apply(11, c.left, c.right);
    EXPECT_EQ(r.getType(), CmVariant::kInteger);
    EXPECT_EQ(r.getInt64(), c.expected);
  }
  const CmVariant joined = CmVariant::apply(12, textVariant("ab"), textVariant("cd"));
  // The joined text is new, so the result has to own it.
  EXPECT_EQ(joined.getTypeBits(), CmVariant::kText | CmVariant::kOwned);
  EXPECT_STREQ(joined.getString(), "abcd");
  // Unlike matching, joining does format numbers: 1.5 becomes "1.50", and an empty operand adds
  // nothing. The pointer is used within the same expression, while the temporary that owns the
  // text still exists.
  EXPECT_STREQ(CmVariant::apply(12, CmVariant(1.5), CmVariant()).getString(), "1.50");
}

TEST(CmVariant, AttributeForms) {
  struct Case {
    const char* name;
    CmVariant v;
    const char* valueName;
  };
  // The name of the value attribute follows the type; an empty variant uses the integer's name.
  const Case cases[] = {
      {"empty", CmVariant(), "lValue"},
      {"integer", CmVariant(int64(-5)), "lValue"},
      {"double", CmVariant(0.25), "fValue"},
      {"text", textVariant("words"), "str"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAttributes* set = new FAttributes;
    ASSERT_TRUE(c.v.storeAttributes(*set));
    // Starting from -1 keeps a value that was never written from passing as the empty type, whose
    // bits are 0.
    int64 type = -1;
    ASSERT_TRUE(set->getInt64("type", type));
    EXPECT_EQ(type, c.v.getTypeBits());
    EXPECT_TRUE(set->contains(c.valueName));
    // The old content must be replaced completely, also when an empty variant is loaded.
    CmVariant back(99);
    ASSERT_TRUE(back.loadAttributes(*set));
    // Only the types are compared, not all bits: the text row is borrowed in the table but owned
    // after loading.
    EXPECT_EQ(back.getType(), c.v.getType());
    EXPECT_TRUE(back.isEqual(&c.v));
    set->dropReference();
  }
  FAttributes* empty = new FAttributes;
  CmVariant().storeAttributes(*empty);
  EXPECT_EQ(empty->getInt64Value("type"), 0);
  EXPECT_EQ(empty->getInt64Value("lValue"), 0);
  empty->dropReference();
}

// An owned text stored with its owned bit must come back as the variant's own copy, not
// as a pointer into the attribute set that the variant would later free.
TEST(CmVariant, LoadedTextIsAlwaysACopy) {
  FAttributes* set = new FAttributes;
  CmVariant owned;
  owned.setString("kept", true);
  owned.storeAttributes(*set);
  CmVariant back;
  ASSERT_TRUE(back.loadAttributes(*set));
  EXPECT_EQ(back.getTypeBits(), CmVariant::kText | CmVariant::kOwned);
  EXPECT_NE(back.getString(), set->getCString("str"));
  // With the set gone, a pointer into it would dangle; the read that follows works only on a real
  // copy.
  set->dropReference();
  EXPECT_STREQ(back.getString(), "kept");
}

TEST(CmVariant, LoadedObjectIsOwned) {
  FAttributes* set = new FAttributes;
  CmVariant holder;
  CmString* object = new CmString("stored");
  holder.setObject(object, true);
  ASSERT_TRUE(holder.storeAttributes(*set));
  EXPECT_EQ(object->getRefCount(), 2); // the set holds its own reference
  CmVariant back;
  ASSERT_TRUE(back.loadAttributes(*set));
  EXPECT_EQ(back.getTypeBits(), CmVariant::kObject | CmVariant::kOwned);
  // Loading shares the stored object, whereas assigning a variant clones it. The holder, the set
  // and the loaded variant make three references, and dropping the set leaves two.
  EXPECT_EQ(back.getObject("CmString"), object);
  EXPECT_EQ(object->getRefCount(), 3);
  set->dropReference();
  EXPECT_EQ(object->getRefCount(), 2);
}

// Stored type bits naming several types (or unknown ones) would make the variant free a number as a pointer.
TEST(CmVariant, BadAttributeTypesFail) {
  struct Case {
    const char* name;
    bool hasType;
    int64 type;
  };
  const Case cases[] = {
      {"missing type", false, 0},
      {"two types at once", true, 0x09},
      {"unknown bits", true, 0x108},
      {"negative", true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FAttributes* set = new FAttributes;
    if (c.hasType) set->setInt("type", c.type);
    // A usable value is present in every row, so the failure can only come from the type
    // attribute.
    set->setInt("lValue", 1234);
    CmVariant v;
    EXPECT_FALSE(v.loadAttributes(*set));
    EXPECT_TRUE(v.isEmpty());
    set->dropReference();
  }
  // A missing value attribute leaves a zero value of the stored type.
  FAttributes* set = new FAttributes;
  set->setInt("type", CmVariant::kFloat);
  CmVariant v(3);
  EXPECT_TRUE(v.loadAttributes(*set));
  EXPECT_EQ(v.getType(), CmVariant::kFloat);
  EXPECT_EQ(v.getFloat(), 0.0);
  // The same set, now of text type and still without a text attribute: loading succeeds and gives
  // the null text instead of keeping the earlier double.
  set->setInt("type", CmVariant::kText);
  EXPECT_TRUE(v.loadAttributes(*set));
  EXPECT_EQ(v.getType(), CmVariant::kText);
  EXPECT_EQ(v.getString(), nullptr);
  set->dropReference();
}

TEST(CmVariant, RegistryAndClone) {
  // Objects can be made from their class name alone. The caller receives a reference and has to
  // drop it.
  CmObject* made = FClassRegistry::instance(true)->createObject("CmVariant");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(static_cast<CmVariant*>(made)->isEmpty());
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  made->dropReference();
  CmVariant v;
  v.setString("cloned", true);
  // The clone is a separate object with a count of its own, so it outlives the original and must
  // be dropped separately.
  CmObject* copy = v.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(static_cast<CmVariant*>(copy)->getString(), "cloned");
  EXPECT_EQ(copy->getRefCount(), 1);
  copy->dropReference();
}

namespace {
// A constant operand that notes into a shared log when it is evaluated.
class LoggingNode : public FDataNode<CmVariant> {
public:
  LoggingNode(const CmVariant& value, char mark, std::string& log)
      : FDataNode<CmVariant>(value), mark_(mark), log_(log) {}
  // The mark is written before the value is produced, so the order of letters in the log is the
  // order in which the operands were evaluated.
  CmVariant& evaluate(CmVariant& result, void* context) override {
    log_ += mark_;
    return FDataNode<CmVariant>::evaluate(result, context);
  }

private:
  char mark_;
  // Only a reference: the string must outlive the node, so the test declares its log before the
  // tree.
  std::string& log_;
};
} // namespace

TEST(CmVariantOperation, EvaluatesEveryKindRightOperandFirst) {
  struct Case {
    const char* name;
    int32 kind;
    CmVariant left, right;
    uint16 type;
    const char* text; // the result's text form; null when it has none
  };
  // Two texts compare as texts, so "10" is not greater than "9" because '1' sorts before '9'. The
  // sum row mixes a text and an integer and comes out as a double, hence "5.00".
  const Case cases[] = {
      {"sum", 1, textVariant("2"), CmVariant(3), CmVariant::kFloat, "5.00"},
      {"texts compare byte by byte", 5, textVariant("10"), textVariant("9"), CmVariant::kInteger,
       "0"},
      {"and", 9, CmVariant(1), textVariant("x"), CmVariant::kInteger, "0"},
      {"wildcard match", 11, textVariant("abc"), textVariant("a*"), CmVariant::kInteger, "1"},
      {"match ignores case", 11, textVariant("ABC"), textVariant("a?c"), CmVariant::kInteger, "1"},
      {"concatenation", 12, textVariant("ab"), textVariant("cd"), CmVariant::kText, "abcd"},
      {"a double joins with two decimals", 12, CmVariant(1.0), textVariant("x"), CmVariant::kText,
       "1.00x"},
      {"kind 0", 0, CmVariant(1), CmVariant(1), CmVariant::kEmpty, nullptr},
      {"unknown kind", 13, CmVariant(1), CmVariant(1), CmVariant::kEmpty, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    CmVariantOperation node(c.kind);
    // The operation node takes over its operands and deletes them with itself, so nothing here is
    // freed by hand.
    node.setLeft(new LoggingNode(c.left, 'L', log));
    node.setRight(new LoggingNode(c.right, 'R', log));
    CmVariant result;
    node.evaluate(result, nullptr);
    EXPECT_EQ(result.getType(), c.type);
    FString out;
    EXPECT_EQ(result.toString(out), c.text != nullptr);
    if (c.text) {
      EXPECT_STREQ(out.text(), c.text);
    }
    // Both operands are evaluated, the right one first, even for "and". With a kind outside 1 to
    // 12 neither is touched and the log stays empty.
    EXPECT_EQ(log, c.kind >= 1 && c.kind <= 12 ? "RL" : "");
  }
}

TEST(CmVariantOperation, MissingOperandsCopiesAndThePlainNode) {
  CmVariantOperation lonely(12);
  lonely.setLeft(new FDataNode<CmVariant>(textVariant("a")));
  // A non-empty start value, so that an evaluation which merely left the result alone would be
  // noticed.
  CmVariant result(int32(7));
  lonely.evaluate(result, nullptr);
  EXPECT_TRUE(result.isEmpty());

  // Made over constants; its clone is a variant operation too, so it still joins.
  CmVariantOperation join(textVariant("ab"), 12, textVariant("cd"));
  // The clone comes back as a base class pointer, so the joining below shows that the derived type
  // was kept. Nodes are deleted directly, not reference counted.
  std::unique_ptr<FExpressionNode<CmVariant>> copy(join.clone());
  ASSERT_NE(copy, nullptr);
  copy->evaluate(result, nullptr);
  EXPECT_STREQ(result.getString(), "abcd");
  FString op;
  copy->toString(op);
  EXPECT_STREQ(op.text(), "");

  // The plain operation node knows only the kinds 1 to 10.
  FOperationNode<CmVariant> plain(textVariant("ab"), 12, textVariant("cd"));
  plain.evaluate(result, nullptr);
  EXPECT_TRUE(result.isEmpty());
  std::unique_ptr<CmVariantOperation> made(CmVariantOperation::create(3));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getKind(), 3);
  EXPECT_EQ(made->getLeft(), nullptr);
}

// Deleting a tree deeper than the stack allows once overflowed it: both shapes, chains down
// the left and down the right operands.
TEST(CmVariantOperation, DeepTreesAreDeletedWithoutRecursion) {
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "left chain" : "right chain");
    auto* root = new CmVariantOperation(1);
    // Points to the deepest node, where the next level is attached. The root stays the single
    // owner of the whole tree.
    FOperationNode<CmVariant>* end = root;
    // At even 48 bytes a frame, one call per level would need 24 MB of stack. The constant leaf on
    // the other side of each level makes sure that both operands are handled on the way down.
    for (int i = 0; i < 500000; ++i) {
      auto* next = new CmVariantOperation(1);
      if (left) {
        end->setLeft(next);
        end->setRight(new FDataNode<CmVariant>(CmVariant(int64(1))));
      } else {
        end->setRight(next);
        end->setLeft(new FDataNode<CmVariant>(CmVariant(int64(1))));
      }
      end = next;
    }
    delete root;
  }
}
