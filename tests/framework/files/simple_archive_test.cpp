/*
 * Checks how object graphs are written to a byte stream and read back. Objects and classes share
 * one run of numbers starting at 1, so writer and reader must count alike, in the same order and
 * with the same sharing flags. The tests compare written bytes with bytes built by hand, rebuild
 * shared and cyclic graphs, and then feed in damaged, cut and far too deep streams.
 * ArcItem::live() counts the objects still alive, and zero at the end shows that failed reads
 * leave nothing behind. Two small value objects and an attribute set are tested as well.
 */
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FIndex.h"
#include "FMemoryStream.h"
#include "FPointer.h"
#include "FSimpleArchive.h"
#include "archive_test_objects.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Each case writes through an archive and builds the expected bytes by hand. They are compared as
// hex text, so a difference can be read in the failure message.
TEST(FSimpleArchive, WritesTheByteLayout) {
  ArcItem* a1 = new ArcItem(7);
  ArcLeaf* b1 = new ArcLeaf(8);
  ArcItem* a2 = new ArcItem(9);
  struct Case {
    const char* name;
    std::function<void(FArchive&)> write;
    std::function<void(Bytes&)> expect;
  };
  const Case cases[] = {
      {"null object", [&](FArchive& a) { a.writeObject(nullptr); }, [](Bytes& b) { b.i32(0); }},
      {"numbers are shared: A 1, a1 2, B 3, b1 4; a1 again is its number",
       [&](FArchive& a) {
         a.writeObject(a1);
         a.writeObject(b1);
         a.writeObject(a1);
       },
       [](Bytes& b) {
         // A first object is -1, the class name, the class version, and then what the object
         // writes itself: its value 7 and a null child as 0.
         b.i32(-1).str("ArcItem").i16(0).i32(7).i32(0);
         // ArcLeaf takes number 3 because the class ArcItem is 1 and a1 is 2; the 16-bit 3 after
         // the name is its version, not that number.
         b.i32(-1).str("ArcLeaf").i16(3).i32(8).i32(0);
         // A repeated object is just its number, without the kRef mark that class numbers carry.
         b.i32(2);
       }},
      {"second object of a class: only the class's number",
       [&](FArchive& a) {
         a.writeObject(a1);
         a.writeObject(a2);
         a.writeObject(a2);
       },
       [](Bytes& b) {
         // kRef | 1 says "a new object of class 1", so neither name nor version is repeated. The
         // class is 1, a1 is 2 and a2 is 3, and 3 is what the last write leaves.
         b.i32(-1).str("ArcItem").i16(0).i32(7).i32(0).i32(kRef | 1).i32(9).i32(0).i32(3);
       }},
      {"an object written without sharing is not numbered",
       [&](FArchive& a) {
         a.writeObject(a1, false);
         a.writeObject(a2);
         a.writeObject(a2);
       },
       [](Bytes& b) {
         // Without a number for a1, the count goes from the class at 1 straight to a2 at 2. The
         // class itself is still numbered.
         b.i32(-1).str("ArcItem").i16(0).i32(7).i32(0).i32(kRef | 1).i32(9).i32(0).i32(2);
       }},
      {"base classes are not described", [&](FArchive& a) { a.writeObject(b1); },
       [](Bytes& b) { b.i32(-1).str("ArcLeaf").i16(3).i32(8).i32(0); }},
      {"class alone, then an object of it",
       [&](FArchive& a) {
         a.writeClass(&ArcItem::classRecord);
         a.writeObject(a1);
       },
       [](Bytes& b) { b.i32(-1).str("ArcItem").i16(0).i32(kRef | 1).i32(7).i32(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    {
      FSimpleArchive archive(&stream, true);
      c.write(archive);
      EXPECT_EQ(archive.getStatus(), 0);
    }
    Bytes expected;
    c.expect(expected);
    EXPECT_EQ(hexOf(bytesOf(stream)), hexOf(expected.data()));
  }
  a1->dropReference();
  b1->dropReference();
  a2->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

// Writes an unshared object and then a graph in which a and b are each other's child, twice. The
// stream must give back the same shape, with the repeated object as one and the same pointer.
TEST(FSimpleArchive, RoundTripsSharedCyclicGraphsAndUnsharedObjects) {
  ArcItem* a = new ArcItem(1);
  ArcLeaf* b = new ArcLeaf(2);
  a->setChild(b);
  b->setChild(a);
  // b holds a as its child without having added a reference, so a needs a second one: one for b,
  // one for this test.
  a->addReference();
  ArcItem* loose = new ArcItem(5);
  FMemoryStream stream;
  {
    FSimpleArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(loose, false));
    EXPECT_TRUE(archive.writeObject(a));
    EXPECT_TRUE(archive.writeObject(a));
  }
  // Dropping a single reference would leave a and b holding each other, so the cycle is taken
  // apart by releaseGraph.
  releaseGraph(a);
  loose->dropReference();
  ASSERT_EQ(ArcItem::live(), 0);

  stream.rewind();
  CmObject* l = nullptr;
  CmObject* first = nullptr;
  CmObject* again = nullptr;
  {
    FSimpleArchive archive(&stream, false);
    // Read unshared because it was written unshared. Reading it with sharing would give it number
    // 2 and push the next object to 3, and the later 2 in the stream would then lead to the wrong
    // object.
    l = archive.readObject("ArcItem", false);
    first = archive.readObject("ArcItem");
    again = archive.readObject("ArcItem");
    EXPECT_EQ(archive.getStatus(), 0);
  }
  ASSERT_NE(l, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<ArcItem*>(l)->value(), 5);
  EXPECT_EQ(first, again);
  auto* rb = static_cast<ArcItem*>(static_cast<ArcItem*>(first)->child());
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(rb->isA("ArcLeaf"));
  EXPECT_EQ(rb->versionSeen(), 3);
  // The number of a stands inside a's own data, so the reader has to know an object by its number
  // before it has finished reading it.
  EXPECT_EQ(rb->child(), first);
  // Three holders: first, again, and the child link back from b.
  EXPECT_EQ(first->getRefCount(), 3);
  l->dropReference();
  again->dropReference();
  releaseGraph(first);
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FSimpleArchive, ReadsAClassAlone) {
  FMemoryStream stream;
  {
    FSimpleArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeClass(&ArcLeaf::classRecord));
    EXPECT_TRUE(archive.writeClass(&ArcLeaf::classRecord));
  }
  stream.rewind();
  FSimpleArchive archive(&stream, false);
  EXPECT_EQ(archive.readClass(), &ArcLeaf::classRecord);
  EXPECT_EQ(archive.readClass(), &ArcLeaf::classRecord);
  // Reading a class alone sets no version for the archive, although ArcLeaf objects carry version
  // 3.
  EXPECT_EQ(archive.getVersion(), 0);
  EXPECT_EQ(archive.getClassVersion("ArcLeaf"), 0);
  EXPECT_FALSE(archive.retainObject(nullptr));
}

TEST(FSimpleArchive, FailuresGiveTheirStatus) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> bytes;
    const char* askFor;
    int32 status;
  };
  // Numbers begin at 1, so a bare kRef names no class, and 7 lies outside a table that is still
  // empty. In "object number naming a class", the first object is good; the 1 after it is taken by
  // the class ArcItem and so is no object. CmContainer is a known name of which no object can be
  // made.
  const Case cases[] = {
      {"empty stream", [](Bytes&) {}, nullptr, FArchive::kStreamError},
      {"unknown class", [](Bytes& b) { b.i32(-1).str("Nowhere").i16(0).i32(1); }, nullptr,
       FArchive::kStreamError},
      {"class name missing", [](Bytes& b) { b.i32(-1).i32(0); }, nullptr, FArchive::kStreamError},
      {"class number outside the table", [](Bytes& b) { b.i32(kRef | 7).i32(1); }, nullptr,
       FArchive::kStreamError},
      {"class number 0", [](Bytes& b) { b.i32(kRef).i32(1); }, nullptr, FArchive::kStreamError},
      {"object number never given", [](Bytes& b) { b.i32(3); }, nullptr, FArchive::kStreamError},
      {"object number naming a class",
       [](Bytes& b) { b.i32(-1).str("ArcItem").i16(0).i32(4).i32(0).i32(1); }, nullptr,
       FArchive::kStreamError},
      {"readFrom fails",
       [](Bytes& b) { b.i32(-1).str("ArcItem").i16(0).i32(ArcItem::kFailRead).i32(0); }, nullptr,
       FArchive::kObjectReadFailed},
      {"payload cut short", [](Bytes& b) { b.i32(-1).str("ArcItem").i16(0).i16(4); }, nullptr,
       FArchive::kObjectReadFailed},
      {"abstract class", [](Bytes& b) { b.i32(-1).str("CmContainer").i16(0); }, nullptr,
       FArchive::kStreamError},
      // A new object of another class than asked for was once handed to the caller.
      {"new object not of the class asked for",
       [](Bytes& b) { b.i32(-1).str("ArcItem").i16(0).i32(4).i32(0); }, "ArcLeaf",
       FArchive::kClassError},
      {"numbered object not of the class asked for",
       [](Bytes& b) { b.i32(-1).str("ArcItem").i16(0).i32(4).i32(0).i32(2); }, "ArcLeaf",
       FArchive::kClassError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b;
    c.bytes(b);
    std::vector<uint8> data = b.data();
    FMemoryStream stream(data.data(), static_cast<int64>(data.size()));
    {
      FSimpleArchive archive(&stream, false);
      int32 status = 0;
      // Some streams start with a good object and fail at a later one, so reading goes on until a
      // status appears, at most three times.
      for (int i = 0; i < 3 && status == 0; ++i) {
        CmObject* o = archive.readObject(c.askFor);
        if (o) o->dropReference();
        status = archive.getStatus();
      }
      EXPECT_EQ(status, c.status);
    }
    // Objects that were made but failed part way must have been freed by the archive.
    EXPECT_EQ(ArcItem::live(), 0);
  }
}

// The second write is just the object's number. After the first read has failed, that number must
// lead nowhere, or the caller would get an object already given up.
TEST(FSimpleArchive, AFailedObjectIsNotReachedByItsNumber) {
  ArcItem* x = new ArcItem(ArcItem::kFailRead);
  FMemoryStream stream;
  {
    FSimpleArchive archive(&stream, true);
    archive.writeObject(x);
    archive.writeObject(x);
  }
  x->dropReference();
  stream.rewind();
  FSimpleArchive archive(&stream, false);
  EXPECT_EQ(archive.readObject(nullptr), nullptr);
  EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
  // Cleared by hand, so the status checked next belongs to the second read and not to the first.
  archive.setStatus(0);
  EXPECT_EQ(archive.readObject(nullptr), nullptr);
  EXPECT_EQ(archive.getStatus(), FArchive::kStreamError);
  EXPECT_EQ(ArcItem::live(), 0);
}

// A writeTo that failed was once reported as written.
TEST(FSimpleArchive, AFailedWriteIsReported) {
  // The failing object is the child, so the failure has to travel up through its parent's writing
  // before writeObject can answer false.
  ArcItem* x = new ArcItem(1, new ArcItem(ArcItem::kFailWrite));
  FMemoryStream stream;
  FSimpleArchive archive(&stream, true);
  EXPECT_FALSE(archive.writeObject(x));
  EXPECT_EQ(archive.getStatus(), FArchive::kStreamError);
  x->dropReference();
}

TEST(FSimpleArchive, TruncatedAndCorruptedStreamsFailCleanly) {
  ArcItem* shared = new ArcItem(30);
  ArcItem* root = new ArcItem(10, new ArcLeaf(20, shared));
  // The leaf already holds shared as its child; this reference is the test's own, so it can be
  // dropped after the graph has gone.
  shared->addReference();
  FMemoryStream full;
  {
    FSimpleArchive archive(&full, true);
    archive.writeObject(root);
    archive.writeObject(shared);
  }
  releaseGraph(root);
  shared->dropReference();
  ASSERT_EQ(ArcItem::live(), 0);
  const std::vector<uint8> good = bytesOf(full);
  // The last four bytes are the number of the repeated object, which the first read does not
  // touch. A cut at size - 4 would leave the root whole, so the loop stops before it, and each cut
  // tried has to fail.
  for (size_t cut = 0; cut + 4 < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<uint8> data(good.begin(), good.begin() + static_cast<long>(cut));
    FMemoryStream stream(data.data(), static_cast<int64>(cut));
    FSimpleArchive archive(&stream, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_NE(archive.getStatus(), 0);
  }
  // Flips the lowest bit, the highest bit and then all bits of each byte in turn. A changed value
  // may still be a valid stream, so success or failure is not checked, just that nothing crashes
  // or leaks.
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8 flip : {uint8(0x01), uint8(0x80), uint8(0xFF)}) {
      std::vector<uint8> data = good;
      data[at] ^= flip;
      FMemoryStream stream(data.data(), static_cast<int64>(data.size()));
      std::vector<CmObject*> got;
      {
        FSimpleArchive archive(&stream, false);
        // One read more than was written, so running past the end is tried as well.
        for (int i = 0; i < 3; ++i) got.push_back(archive.readObject(nullptr));
      }
      for (CmObject* o : got) releaseGraph(o);
    }
  }
  EXPECT_EQ(ArcItem::live(), 0);
}

// A chain of 1200 objects must be refused both ways, since nested objects nest the calls that
// handle them. The exact limit is not fixed here, just that 1200 lies beyond it.
TEST(FSimpleArchive, NestingIsBounded) {
  ArcItem* root = new ArcItem(0);
  ArcItem* tip = root;
  for (int i = 1; i < 1200; ++i) {
    ArcItem* n = new ArcItem(i);
    tip->setChild(n);
    tip = n;
  }
  FMemoryStream stream;
  {
    FSimpleArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeObject(root));
  }
  releaseGraph(root);
  // The same depth made by hand.
  Bytes b;
  // The writer refuses such a chain, so the reader's input is built by hand: one described class,
  // 1199 nested objects of class 1, and a null child that ends the chain.
  b.i32(-1).str("ArcItem").i16(0).i32(0);
  for (int i = 1; i < 1200; ++i) b.i32(kRef | 1).i32(i);
  b.i32(0);
  std::vector<uint8> data = b.data();
  FMemoryStream in(data.data(), static_cast<int64>(data.size()));
  {
    FSimpleArchive archive(&in, false);
    EXPECT_EQ(archive.readObject(nullptr), nullptr);
    EXPECT_NE(archive.getStatus(), 0);
  }
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(FPointer, ComparesAddressesAndRegisters) {
  // Both addresses lie in one array, so their order is certain.
  int cells[2] = {0, 0};
  FPointer low(&cells[0]);
  FPointer high(&cells[1]);
  FPointer same(&cells[0]);
  EXPECT_EQ(low.compare(&same), 0);
  EXPECT_EQ(high.compare(&low), 1);
  EXPECT_EQ(low.compare(&high), -1);
  CmObject* copy = low.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<FPointer*>(copy)->getPointer(), &cells[0]);
  copy->dropReference();

  FIndex seven(7);
  CmObject* seven2 = seven.clone();
  EXPECT_EQ(static_cast<FIndex*>(seven2)->getIndex(), 7);
  seven2->dropReference();

  // Both classes must be found by name and make an empty object: a null pointer, or index 0.
  struct Case {
    const char* name;
  };
  const Case cases[] = {{"FPointer"}, {"FIndex"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FClass* record = FClassRegistry::instance()->find(c.name);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getParent()->getName(), "CmObject");
    EXPECT_EQ(record->getVersion(), 0);
    CmObject* made = record->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isA(c.name));
    if (made->isA("FPointer"))
      EXPECT_EQ(static_cast<FPointer*>(made)->getPointer(), nullptr);
    else
      EXPECT_EQ(static_cast<FIndex*>(made)->getIndex(), 0);
    made->dropReference();
  }
}

// An attribute set whose stored objects refer back to the set itself: a set that kept them
// would own itself and never be freed, so they are skipped like objects that failed to
// read (LeakSanitizer watches the rest).
TEST(FSimpleArchive, AnAttributeSetDoesNotKeepItself) {
  Bytes b;
  b.i32(-1).str("FAttributes").i16(0); // class 1; the set is object 2
  // Three entries follow. In the first two, the closing 2 is the object number of the set that is
  // still being read.
  b.i32(3);
  b.str("list").i16(2).i16(1).i32(1).i32(2); // old object list holding the set
  b.str("one").i16(2).i16(8).i32(2);         // old single object: the set
  b.str("n").i16(1).i32(7).i32(0);           // an integer after them
  std::vector<uint8> data = b.data();
  FMemoryStream stream(data.data(), static_cast<int64>(data.size()));
  FSimpleArchive archive(&stream, false);
  CmObject* read = archive.readObject("FAttributes");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(archive.getStatus(), 0);
  auto* set = static_cast<FAttributes*>(read);
  EXPECT_EQ(set->getListCount("list"), 0);
  EXPECT_FALSE(set->contains("one"));
  // The integer comes after the two skipped objects, so finding 7 shows that their bytes were
  // consumed and the reading stayed in step.
  EXPECT_EQ(set->getInt64Value("n"), 7);
  // One drop has to free the set; a reference kept inside it would hold it alive.
  read->dropReference();
}
