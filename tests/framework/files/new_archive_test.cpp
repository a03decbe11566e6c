/*
 * Checks the archive in both directions: objects are written to a memory stream, then the bytes
 * are compared with a hand-built layout or read back by a second archive. Writer and reader share
 * only the stream, so it must stand where the writer began before reading starts. Malformed, cut
 * and random streams go straight to the reader. A read hands the caller a counted reference, and
 * the live count of ArcItem is the leak check, so an object left behind by one test also upsets
 * later ones.
 */
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "archive_test_objects.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The two definitions every archive that starts with an ArcItem begins with (37 bytes).
Bytes& itemClassHeader(Bytes& b) {
  // -2 opens an ancestor's record and -1 that of the class itself. A name takes five bytes beyond
  // its letters, so the first record is 4 + 13 + 2 = 19 bytes and the second 4 + 12 + 2 = 18.
  // Hence ArcItem is referred to as 19, and the size field that follows sits at 37.
  return b.i32(-2).str("CmObject").i16(0).i32(-1).str("ArcItem").i16(0);
}

// A cycle keeps itself alive when only the outside reference is dropped, so graphs that may hold
// one are released through here and not with dropReference.
void dismantle(CmObject* root) { releaseGraph(root); }

class InvalidStream : public FMemoryStream {
public:
  bool isValid() const override { return false; }
};
} // namespace

TEST(FNewArchive, WritesTheByteLayout) {
  ArcItem* a7 = new ArcItem(7);
  ArcItem* b8 = new ArcItem(8);
  ArcDeep* deep5 = new ArcDeep(5);
  // The parent takes over the reference of the child passed to it, so dropping the parent frees
  // both.
  ArcItem* nested = new ArcItem(1, new ArcItem(2));
  struct Case {
    const char* name;
    std::function<void(FArchive&)> write;
    std::function<void(Bytes&)> expect;
  };
  // An ArcItem payload is value and child, 4 + 4 = 8 bytes when the child is null. A nested child
  // puts a 16-byte record (class reference, size, value, null) in place of the null word, so the
  // outer size is 4 + 16 = 20. A word with kRef names a class record by offset; a plain positive
  // word names an earlier object by the offset of its size field.
  const Case cases[] = {
      {"null object", [&](FArchive& a) { a.writeObject(nullptr); }, [](Bytes& b) { b.i32(0); }},
      {"one object: base record, class record, size, payload",
       [&](FArchive& a) { a.writeObject(a7); },
       [](Bytes& b) { itemClassHeader(b).i32(8).i32(7).i32(0); }},
      {"second object of a class refers to the class record at 19",
       [&](FArchive& a) {
         a.writeObject(a7);
         a.writeObject(b8);
       },
       [](Bytes& b) {
         itemClassHeader(b).i32(8).i32(7).i32(0).i32(kRef | 19).i32(8).i32(8).i32(0);
       }},
      {"same object twice with sharing: offset 37 of the size field",
       [&](FArchive& a) {
         a.writeObject(a7);
         a.writeObject(a7);
       },
       [](Bytes& b) { itemClassHeader(b).i32(8).i32(7).i32(0).i32(37); }},
      {"same object twice without sharing: two records",
       [&](FArchive& a) {
         a.writeObject(a7, false);
         a.writeObject(a7, false);
       },
       [](Bytes& b) {
         itemClassHeader(b).i32(8).i32(7).i32(0).i32(kRef | 19).i32(8).i32(7).i32(0);
       }},
      {"subclass of a written class: one record per unwritten ancestor",
       [&](FArchive& a) {
         a.writeObject(a7);
         a.writeObject(deep5);
       },
       [](Bytes& b) {
         itemClassHeader(b).i32(8).i32(7).i32(0);
         b.i32(-2).str("ArcLeaf").i16(3).i32(-1).str("ArcDeep").i16(1).i32(8).i32(5).i32(0);
       }},
      {"first object of a subclass: ancestors nearest first",
       [&](FArchive& a) { a.writeObject(deep5); },
       [](Bytes& b) {
         b.i32(-2)
             .str("ArcLeaf")
             .i16(3)
             .i32(-2)
             .str("ArcItem")
             .i16(0)
             .i32(-2)
             .str("CmObject")
             .i16(0);
         b.i32(-1).str("ArcDeep").i16(1).i32(8).i32(5).i32(0);
       }},
      {"nested object: the payload size counts the child's record",
       [&](FArchive& a) { a.writeObject(nested); },
       [](Bytes& b) { itemClassHeader(b).i32(20).i32(1).i32(kRef | 19).i32(8).i32(2).i32(0); }},
      {"class alone: header and an empty size",
       [&](FArchive& a) { a.writeClass(&ArcItem::classRecord); },
       [](Bytes& b) { itemClassHeader(b).i32(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      c.write(archive);
      EXPECT_EQ(archive.getStatus(), 0);
    }
    Bytes expected;
    c.expect(expected);
    EXPECT_EQ(hexOf(bytesOf(stream)), hexOf(expected.data()));
  }
  a7->dropReference();
  b8->dropReference();
  deep5->dropReference();
  nested->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FNewArchive, OffsetsAreRelativeToTheStartAndFollowTheByteOrder) {
  ArcItem* a7 = new ArcItem(7);
  FMemoryStream stream;
  stream.setByteOrder(1);
  // These three bytes put the size field at stream position 40, yet the repeated object must still
  // be written as 37, counted from the archive's start.
  stream.write("xyz", 3);
  {
    FNewArchive archive(&stream, true);
    EXPECT_EQ(archive.getStart(), 3);
    EXPECT_TRUE(archive.writeObject(a7));
    EXPECT_TRUE(archive.writeObject(a7));
  }
  Bytes expected(true);
  expected.raw({'x', 'y', 'z'});
  itemClassHeader(expected).i32(8).i32(7).i32(0).i32(37);
  EXPECT_EQ(hexOf(bytesOf(stream)), hexOf(expected.data()));

  // The reader has to start at 3 as the writer did; from 0 it would take the letters for a marker
  // and its offsets would be off by three.
  stream.seek(3, 0);
  {
    FNewArchive archive(&stream, false);
    CmObject* first = archive.readObject("ArcItem");
    CmObject* second = archive.readObject("ArcItem");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(static_cast<ArcItem*>(first)->value(), 7);
    if (first) first->dropReference();
    if (second) second->dropReference();
  }
  a7->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FNewArchive, SharedAndCyclicGraphsComeBackAsOneObjectEach) {
  // a -> b -> a (a cycle), and a written a second time at the top level.
  ArcItem* a = new ArcItem(1);
  ArcItem* b = new ArcItem(2);
  a->setChild(b);
  b->setChild(a);
  // setChild takes over a reference. One more is needed here so that b and the test each hold
  // their own on a.
  a->addReference();
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(a));
    EXPECT_TRUE(archive.writeObject(a));
  }
  dismantle(a);
  EXPECT_EQ(ArcItem::live(), 0);

  stream.rewind();
  CmObject* first = nullptr;
  CmObject* again = nullptr;
  {
    FNewArchive archive(&stream, false);
    first = archive.readObject(nullptr);
    again = archive.readObject(nullptr);
    EXPECT_EQ(archive.getStatus(), 0);
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  auto* ra = static_cast<ArcItem*>(first);
  ASSERT_NE(ra->child(), nullptr);
  auto* rb = static_cast<ArcItem*>(ra->child());
  EXPECT_EQ(ra->value(), 1);
  EXPECT_EQ(rb->value(), 2);
  // b is read as part of a's payload, so its reference to a is met while a is still half read. An
  // archive that made objects known only once complete would fail here.
  EXPECT_EQ(rb->child(), first);
  // Two references for the caller and one held by b; the archive kept none.
  EXPECT_EQ(first->getRefCount(), 3);
  EXPECT_EQ(rb->getRefCount(), 1);
  again->dropReference();
  dismantle(first);
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FNewArchive, ReadsVersionsOfTheStoredClasses) {
  ArcDeep* deep = new ArcDeep(4);
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    archive.writeObject(deep);
  }
  deep->dropReference();
  stream.rewind();
  FNewArchive archive(&stream, false);
  CmObject* read = archive.readObject("ArcDeep");
  ASSERT_NE(read, nullptr);
  // While being read, the object met version 1, stored for ArcDeep, and not the 3 of its ancestor
  // ArcLeaf. Afterwards the archive's current version is 0 again.
  EXPECT_EQ(static_cast<ArcItem*>(read)->versionSeen(), 1);
  EXPECT_EQ(archive.getVersion(), 0);
  EXPECT_EQ(archive.getClassVersion("ArcLeaf"), 3);
  EXPECT_EQ(archive.getClassVersion("ArcDeep"), 1);
  // A class without a record in the stream gives 0, the same answer as a class stored with version
  // 0.
  EXPECT_EQ(archive.getClassVersion("ArcOther"), 0);
  read->dropReference();
}

TEST(FNewArchive, ReadsAClassAloneAndTakesItsVersion) {
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeClass(&ArcLeaf::classRecord));
    EXPECT_TRUE(archive.writeClass(&ArcLeaf::classRecord));
  }
  stream.rewind();
  FNewArchive archive(&stream, false);
  EXPECT_EQ(archive.readClass(), &ArcLeaf::classRecord);
  // Reading a class alone leaves its version set in the archive, 3 for ArcLeaf. The third read
  // finds the stream used up.
  EXPECT_EQ(archive.getVersion(), 3);
  EXPECT_EQ(archive.readClass(), &ArcLeaf::classRecord);
  EXPECT_EQ(archive.readClass(), nullptr);
  EXPECT_EQ(archive.getStatus(), FArchive::kStreamError);
}

TEST(FNewArchive, SkipsObjectsOfUnknownClassesAndFetchesDefinitionsFromInsideThem) {
  // The ghost's payload holds the only definitions of ArcLeaf and ArcItem; the objects after
  // it refer to those definitions.
  ArcGhost* ghost = new ArcGhost(9, new ArcLeaf(4));
  ArcLeaf* leaf = new ArcLeaf(6);
  ArcItem* item = new ArcItem(3);
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(ghost));
    EXPECT_TRUE(archive.writeObject(leaf));
    EXPECT_TRUE(archive.writeObject(item));
    EXPECT_TRUE(archive.writeObject(ghost));
  }
  ghost->dropReference();
  leaf->dropReference();
  item->dropReference();
  ASSERT_EQ(ArcItem::live(), 0);

  stream.rewind();
  FNewArchive archive(&stream, false);
  // This null is no failure: the size field lets the reader step over a payload it cannot create
  // an object for, and the status stays 0. Callers need the status to tell a skipped object from a
  // broken stream.
  EXPECT_EQ(archive.readObject(nullptr), nullptr);
  EXPECT_EQ(archive.getStatus(), 0);
  // The class references of both records point back into the skipped payload, so a definition must
  // be found by its offset without losing the place of the object's own data.
  CmObject* l = archive.readObject("ArcLeaf");
  CmObject* i = archive.readObject("ArcItem");
  ASSERT_NE(l, nullptr);
  ASSERT_NE(i, nullptr);
  EXPECT_TRUE(l->isA("ArcLeaf"));
  EXPECT_EQ(static_cast<ArcItem*>(l)->value(), 6);
  EXPECT_EQ(static_cast<ArcItem*>(l)->versionSeen(), 3);
  EXPECT_TRUE(i->isA("ArcItem"));
  EXPECT_EQ(static_cast<ArcItem*>(i)->value(), 3);
  // A class the program does not know is stored with version -1.
  EXPECT_EQ(archive.getClassVersion("ArcGhost"), -1);
  EXPECT_EQ(archive.getClassVersion("ArcLeaf"), 3);
  // The second ghost is a reference to an object that was never read.
  EXPECT_EQ(archive.readObject(nullptr), nullptr);
  EXPECT_EQ(archive.getStatus(), FArchive::kStreamError);
  l->dropReference();
  i->dropReference();
}

TEST(FNewArchive, ObjectFailuresAreReportedAndTheNextRecordStillReads) {
  struct Case {
    const char* name;
    int32 firstValue;
    const char* askFor;
    int32 status;
  };
  const Case cases[] = {
      {"readFrom fails", ArcItem::kFailRead, nullptr, FArchive::kObjectReadFailed},
      {"not of the class asked for", 2, "ArcLeaf", FArchive::kClassError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The child 11 must not outlive its parent when the parent's read fails. The stored size also
    // lets the archive go on at the second object, wherever in the record the failure happened.
    ArcItem* first = new ArcItem(c.firstValue, new ArcItem(11));
    ArcItem* second = new ArcItem(5);
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      archive.writeObject(first);
      archive.writeObject(second);
      archive.writeObject(first);
    }
    first->dropReference();
    second->dropReference();
    ASSERT_EQ(ArcItem::live(), 0);
    stream.rewind();
    {
      FNewArchive archive(&stream, false);
      EXPECT_EQ(archive.readObject(c.askFor), nullptr);
      EXPECT_EQ(archive.getStatus(), c.status);
      // The status still holds the first read's error here, and that does not stop this read.
      CmObject* next = archive.readObject("ArcItem");
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(static_cast<ArcItem*>(next)->value(), 5);
      archive.setStatus(0);
      // The failed object was not kept: a later reference to it names nothing.
      EXPECT_EQ(archive.readObject(nullptr), nullptr);
      EXPECT_EQ(archive.getStatus(), FArchive::kStreamError);
      next->dropReference();
    }
    EXPECT_EQ(ArcItem::live(), 0);
  }
}

TEST(FNewArchive, AReferenceToAnotherClassFailsAndLeavesTheObjectToItsHolders) {
  ArcItem* x = new ArcItem(4);
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    archive.writeObject(x);
    archive.writeObject(x);
  }
  x->dropReference();
  stream.rewind();
  CmObject* first = nullptr;
  {
    FNewArchive archive(&stream, false);
    first = archive.readObject("ArcItem");
    ASSERT_NE(first, nullptr);
    // The stored reference leads to the live ArcItem, which is no ArcLeaf. The failed read adds no
    // reference, so the count below is still the 1 from the first read.
    EXPECT_EQ(archive.readObject("ArcLeaf"), nullptr);
    EXPECT_EQ(archive.getStatus(), FArchive::kClassError);
  }
  EXPECT_EQ(first->getRefCount(), 1);
  first->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FNewArchive, MalformedRecordsGiveTheirStatus) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> bytes;
    int32 status;
  };
  // The object after itemClassHeader is known as 37, so a plain 19 hits a class record instead.
  // With kRef | 4, two zero words read as null objects and offset 4 holds the second of them. A
  // missing name gives kClassError after -2 but kStreamError after -1.
  const Case cases[] = {
      {"empty stream", [](Bytes&) {}, FArchive::kStreamError},
      {"reference to an offset never read", [](Bytes& b) { b.i32(12345); }, FArchive::kStreamError},
      {"reference to a class record's offset",
       [](Bytes& b) { itemClassHeader(b).i32(8).i32(7).i32(0).i32(19); }, FArchive::kStreamError},
      {"base record without its name", [](Bytes& b) { b.i32(-2).i32(0); }, FArchive::kClassError},
      {"class record without its name", [](Bytes& b) { b.i32(-1).i32(0); }, FArchive::kStreamError},
      {"class record without its version", [](Bytes& b) { b.i32(-1).str("ArcItem"); },
       FArchive::kStreamError},
      {"object without its size", [](Bytes& b) { itemClassHeader(b); }, FArchive::kStreamError},
      {"payload size beyond the stream",
       [](Bytes& b) { itemClassHeader(b).i32(1000).i32(7).i32(0); }, FArchive::kStreamError},
      {"negative payload size", [](Bytes& b) { itemClassHeader(b).i32(-8).i32(7).i32(0); },
       FArchive::kStreamError},
      {"unknown class whose payload runs past the end",
       [](Bytes& b) { b.i32(-1).str("Nowhere").i16(0).i32(50); }, FArchive::kStreamError},
      {"class reference to an offset holding no definition",
       [](Bytes& b) { b.i32(0).i32(0).i32(kRef | 4).i32(0); }, FArchive::kStreamError},
      {"class reference ahead of itself", [](Bytes& b) { b.i32(kRef | 40).i32(0); },
       FArchive::kStreamError},
      {"abstract class", [](Bytes& b) { b.i32(-1).str("CmContainer").i16(0).i32(0); },
       FArchive::kStreamError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b;
    c.bytes(b);
    std::vector<uint8> data = b.data();
    FMemoryStream stream(data.data(), static_cast<int64>(data.size()));
    FNewArchive archive(&stream, false);
    // The stream may start with well-formed objects; read until one fails.
    int32 status = 0;
    // Null objects leave the status at 0, so the case with two leading zeros fails at the third
    // read. The limit of four ends the loop if no read fails.
    for (int i = 0; i < 4 && status == 0; ++i) {
      CmObject* o = archive.readObject(nullptr);
      if (o) o->dropReference();
      status = archive.getStatus();
    }
    EXPECT_EQ(status, c.status);
  }
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FNewArchive, AnInvalidStreamGivesStatusMinus99) {
  InvalidStream stream;
  FNewArchive archive(&stream, true);
  EXPECT_EQ(archive.getStatus(), FArchive::kStreamInvalid);
  ArcItem* x = new ArcItem(1);
  EXPECT_FALSE(archive.writeObject(x));
  x->dropReference();
  // Another status set on purpose is kept.
  archive.setStatus(FArchive::kObjectReadFailed);
  EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
}

TEST(FNewArchive, WriteFailuresAreReported) {
  ArcItem* failing = new ArcItem(ArcItem::kFailWrite);
  ArcItem* fine = new ArcItem(1, new ArcItem(2));
  {
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeObject(failing));
    EXPECT_EQ(archive.getStatus(), FArchive::kStreamError);
    // A failed archive writes nothing more.
    const int64 size = stream.getSize();
    EXPECT_FALSE(archive.writeObject(fine));
    EXPECT_EQ(stream.getSize(), size);
  }
  // The whole record takes 37 + 4 + 20 = 61 bytes, so 60 is one byte short. 0 and 3 fail in the
  // first marker, 20 in the ArcItem record and 40 within the size field.
  for (int64 room : {0, 3, 20, 40, 60}) {
    SCOPED_TRACE(room);
    // The extra element gives a real address when room is 0, since an empty vector may return a
    // null pointer.
    std::vector<char> block(static_cast<size_t>(room) + 1);
    FMemoryStream stream(block.data(), room);
    FNewArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeObject(fine));
    EXPECT_EQ(archive.getStatus(), FArchive::kStreamError);
  }
  failing->dropReference();
  fine->dropReference();
}

TEST(FNewArchive, RetainedObjectsLiveUntilTheArchiveEnds) {
  ArcItem* x = new ArcItem(3);
  ArcItem* stranger = new ArcItem(4);
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    archive.writeObject(x);
  }
  x->dropReference();
  stream.rewind();
  {
    FNewArchive archive(&stream, false);
    CmObject* read = archive.readObject(nullptr);
    ASSERT_NE(read, nullptr);
    // On success the archive takes over the reference, so the test does not drop read itself. A
    // refused object stays the caller's, which is why the stranger is dropped below.
    EXPECT_TRUE(archive.retainObject(read));
    EXPECT_FALSE(archive.retainObject(stranger));
    EXPECT_FALSE(archive.retainObject(nullptr));
    // The caller's reference passed to the archive.
    EXPECT_EQ(ArcItem::live(), 2);
  }
  EXPECT_EQ(ArcItem::live(), 1);
  stranger->dropReference();
}

TEST(FNewArchive, NestingIsBounded) {
  struct Case {
    const char* name;
    int depth;
    bool written;
  };
  const Case cases[] = {{"50 levels", 50, true}, {"1200 levels", 1200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcItem* root = new ArcItem(0);
    ArcItem* tip = root;
    // Starts at 1 because the root is the first level: a depth of 50 gives the values 0 to 49.
    for (int i = 1; i < c.depth; ++i) {
      ArcItem* n = new ArcItem(i);
      tip->setChild(n);
      tip = n;
    }
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      EXPECT_EQ(archive.writeObject(root), c.written);
    }
    dismantle(root);
    if (!c.written) continue;
    stream.rewind();
    FNewArchive archive(&stream, false);
    CmObject* read = archive.readObject(nullptr);
    ASSERT_NE(read, nullptr);
    int n = 0;
    for (CmObject* o = read; o; o = static_cast<ArcItem*>(o)->child()) ++n;
    EXPECT_EQ(n, c.depth);
    dismantle(read);
  }
  EXPECT_EQ(ArcItem::live(), 0);
}

// A stream nesting far deeper than any writer would exhausted the stack.
TEST(FNewArchive, AHandMadeStreamNestedTooDeepFailsCleanly) {
  const int depth = 1300;
  std::vector<uint8> inner = Bytes().i32(0).data(); // the innermost child: null
  // Built from the inside out, because a size counts what is nested below it. The innermost record
  // has size 4 + 4 = 8 and takes 16 bytes, so the next has size 4 + 16 = 20. Level 0 comes last
  // and puts the class header in front, which makes the references to 19 valid.
  for (int level = depth - 1; level >= 0; --level) {
    Bytes record;
    if (level == 0)
      itemClassHeader(record);
    else
      record.i32(kRef | 19);
    record.i32(4 + static_cast<int64>(inner.size())).i32(level).raw(inner);
    inner = record.data();
  }
  FMemoryStream stream(inner.data(), static_cast<int64>(inner.size()));
  {
    FNewArchive archive(&stream, false);
    // The error arises deep inside and has to pass out through the enclosing objects, which must
    // be freed on the way.
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_NE(archive.getStatus(), 0);
  }
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FNewArchive, TruncatedAndCorruptedStreamsFailCleanly) {
  ArcItem* shared = new ArcItem(30);
  ArcItem* root = new ArcItem(10, new ArcLeaf(20, shared));
  // shared gets two parents and each takes over one reference, so a second one is needed.
  shared->addReference();
  ArcItem* after = new ArcItem(40, shared);
  FMemoryStream full;
  {
    FNewArchive archive(&full, true);
    archive.writeObject(root);
    archive.writeObject(after);
  }
  dismantle(root);
  after->dropReference();
  ASSERT_EQ(ArcItem::live(), 0);
  const std::vector<uint8> good = bytesOf(full);

  // Every cut inside the first record makes it fail.
  const int32 firstRecordEnd = 37 + 4 + static_cast<int32>(good[37] | good[38] << 8);
  for (int32 cut = 0; cut < firstRecordEnd; ++cut) {
    SCOPED_TRACE(cut);
    std::vector<uint8> data(good.begin(), good.begin() + cut);
    FMemoryStream stream(data.data(), cut);
    FNewArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_NE(archive.getStatus(), 0);
  }
  // Any one byte changed: whatever comes back is whole, and nothing leaks.
  for (size_t at = 0; at < good.size(); ++at) {
    // The masks change the lowest bit, the highest bit and the whole byte: 0x08 becomes 0x09, 0x88
    // and 0xF7. In the high byte of a word, 0x80 changes the sign.
    for (uint8 flip : {uint8(0x01), uint8(0x80), uint8(0xFF)}) {
      std::vector<uint8> data = good;
      data[at] ^= flip;
      FMemoryStream stream(data.data(), static_cast<int64>(data.size()));
      // Declared outside the archive's block, so the objects are released after the archive is
      // gone and must be usable without it.
      std::vector<CmObject*> got;
      {
        FNewArchive archive(&stream, false);
        for (int i = 0; i < 3; ++i) got.push_back(archive.readObject(nullptr));
      }
      for (CmObject* o : got)
        if (o) dismantle(o);
    }
  }
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FNewArchive, GarbageStreamsFailCleanly) {
  // The fixed seed lets a failing round be repeated with the same build. The generator wraps at 32
  // bits and gives its upper 16, 0 to 65535.
  uint32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int round = 0; round < 400; ++round) {
    Bytes b;
    const int n = 1 + static_cast<int>(next() % 24);
    for (int i = 0; i < n; ++i) {
      // The pieces resemble valid records in random order, which takes the reader further than
      // plain noise. Case 3 gives small numbers that can act as null, size or object reference;
      // the two bytes of case 4 shift the alignment of what follows.
      switch (next() % 6) {
        case 0: b.i32(-1).str(next() % 2 ? "ArcItem" : "CmLinkedList").i16(0); break;
        case 1: b.i32(-2).str("CmObject").i16(0); break;
        case 2: b.i32(kRef | (next() % 64)); break;
        case 3: b.i32(static_cast<int64>(next() % 64)); break;
        case 4: b.i16(static_cast<int32>(next() % 3)); break;
        default: b.i32(static_cast<int64>(next()) * 65536 + next()); break;
      }
    }
    std::vector<uint8> data = b.data();
    FMemoryStream stream(data.data(), static_cast<int64>(data.size()));
    std::vector<CmObject*> got;
    {
      FNewArchive archive(&stream, false);
      for (int i = 0; i < 4; ++i) {
        got.push_back(archive.readObject(nullptr));
        // Cleared so that the next read starts on the leftovers of this one without an old error.
        archive.setStatus(0);
      }
    }
    for (CmObject* o : got)
      if (o) dismantle(o);
  }
  EXPECT_EQ(ArcItem::live(), 0);
}
