/*
 * Writes containers through both archive kinds, reads them back and checks contents, ownership
 * mode and reference counts. Most tests follow one path: build a container, write it inside a
 * block that ends the archive, drop the test's references, check that no ArcItem is left alive,
 * then read and release the result. Ownership decides who drops what: a container in mode 0 only
 * lists its elements, in mode 1 it takes over the creator's reference, and in mode 2 it shares
 * them. Other tests assemble or patch the bytes by hand to show which forms the readers refuse and
 * that refused elements are freed.
 */
#include "CmArray.h"
#include "CmAssociation.h"
#include "CmBTreeDictionary.h"
#include "CmDictionary.h"
#include "CmHashDictionary.h"
#include "CmIDLink.h"
#include "CmIDLinkedList.h"
#include "CmILinkedList.h"
#include "CmLinkedList.h"
#include "CmOrderedArray.h"
#include "CmString.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "FSimpleArchive.h"
#include "archive_test_objects.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The caller destroys the archive before using what it wrote, which is why the writing blocks
// below have their own scope.
std::unique_ptr<FArchive> makeArchive(bool simple, FStream* stream, bool writing) {
  if (simple) return std::unique_ptr<FArchive>(new FSimpleArchive(stream, writing));
  return std::unique_ptr<FArchive>(new FNewArchive(stream, writing));
}

std::vector<int32> valuesOf(const CmContainer& c) {
  std::vector<int32> out;
  CmIterator* it = c.newIterator();
  while (!it->done()) {
    CmObject* o = it->next();
    // The type is checked before the cast; a null or foreign element shows up as -999, which no
    // test stores.
    out.push_back(o && o->isTypeOf("ArcItem") ? static_cast<ArcItem*>(o)->value() : -999);
  }
  delete it;
  return out;
}

CmObject* readContainerBack(FMemoryStream& stream, bool simple) {
  stream.rewind();
  auto archive = makeArchive(simple, &stream, false);
  // A null class name accepts whatever class the stream holds. The archive is gone when this
  // returns, and the caller has to drop the object's reference.
  CmObject* o = archive->readObject(nullptr);
  EXPECT_EQ(archive->getStatus(), 0);
  return o;
}
} // namespace

TEST(ContainerStreamForm, RoundTripsEveryContainerInEveryMode) {
  struct Case {
    const char* name;
    bool sorted;
    bool anyOrder;
  };
  // The elements go in as 3, 1, 2. Sorted containers must give 1, 2, 3, the others keep the order
  // of insertion, and the hash table promises no order, so its values are sorted before comparing.
  const Case cases[] = {
      {"CmLinkedList", false, false}, {"CmDLinkedList", false, false},
      {"CmStack", false, false},      {"CmQueue", false, false},
      {"CmArray", false, false},      {"CmOrderedArray", true, false},
      {"CmBTree", true, false},       {"CmHashTable", false, true},
  };
  for (bool simple : {false, true}) {
    for (const Case& c : cases) {
      for (int16 mode : {int16(0), int16(1), int16(2)}) {
        SCOPED_TRACE(std::string(c.name) + (simple ? " simple" : " binary") + " mode " +
                     std::to_string(mode));
        auto* source = static_cast<CmContainer*>(FClassRegistry::instance()->createObject(c.name));
        ASSERT_NE(source, nullptr);
        // Set before anything is added, because the mode decides what add does with the element's
        // reference.
        source->setOwnership(mode);
        std::vector<ArcItem*> mine;
        for (int32 v : {3, 1, 2}) {
          ArcItem* item = new ArcItem(v);
          ASSERT_TRUE(source->add(item));
          // Modes 0 and 2 leave the creator's reference with the test; the B-tree takes it in mode 2.
          if (mode == 0 || (mode == 2 && !source->isTypeOf("CmBTree"))) mine.push_back(item);
        }
        FMemoryStream stream;
        {
          auto archive = makeArchive(simple, &stream, true);
          EXPECT_TRUE(archive->writeObject(source));
        }
        source->dropReference();
        for (ArcItem* item : mine) item->dropReference();
        // With the source's items gone, anything alive later must come from the read.
        ASSERT_EQ(ArcItem::live(), 0);

        CmObject* read = readContainerBack(stream, simple);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isA(c.name));
        auto* container = static_cast<CmContainer*>(read);
        EXPECT_EQ(container->getOwnership(), mode);
        EXPECT_EQ(container->count(), 3);
        std::vector<int32> values = valuesOf(*container);
        if (c.anyOrder) std::sort(values.begin(), values.end());
        const std::vector<int32> expected =
            c.sorted || c.anyOrder ? std::vector<int32>{1, 2, 3} : std::vector<int32>{3, 1, 2};
        EXPECT_EQ(values, expected);
        // Each element arrived with one reference, which the container keeps and, in
        // every mode, drops when it goes.
        std::vector<CmObject*> elements;
        CmIterator* it = container->newIterator();
        while (!it->done()) elements.push_back(it->next());
        delete it;
        for (CmObject* e : elements) EXPECT_EQ(e->getRefCount(), 1);
        // The test drops no element itself, not even in mode 0: references made by reading are the
        // container's to give up.
        read->dropReference();
        EXPECT_EQ(ArcItem::live(), 0);
      }
    }
  }
}

TEST(ContainerStreamForm, WritesTheByteLayout) {
  ArcItem* x = new ArcItem(7);
  auto* list = new CmLinkedList;
  list->setOwnership(CmContainer::kSharing);
  list->add(x);
  list->add(x);
  auto* array = new CmArray(0, 5);
  struct Case {
    const char* name;
    CmObject* object;
    std::function<void(Bytes&)> expect;
  };
  const Case cases[] = {
      {"mode-2 list holding one object twice", list,
       [](Bytes& b) {
         b.i32(-2)
             .str("CmContainer")
             .i16(0)
             .i32(-2)
             .str("CmObject")
             .i16(0)
             .i32(-1)
             .str("CmLinkedList")
             .i16(0);
         // The payload size leaves out its own 4 bytes: 2 for the mode, 4 for the count, 30 for
         // the first item and 4 for the second entry make 40.
         b.i32(40).i16(2).i32(2);
         b.i32(-1).str("ArcItem").i16(0).i32(8).i32(7).i32(0);
         // The second entry is only the position of the first item's size field. The list header
         // takes 64 bytes, the size 4, the mode and count 6, so the item starts at 74; its class
         // header takes 4 + 12 + 2 = 18, which gives 92.
         b.i32(92);
       }},
      {"empty array: the delta in front", array,
       [](Bytes& b) {
         b.i32(-2)
             .str("CmContainer")
             .i16(0)
             .i32(-2)
             .str("CmObject")
             .i16(0)
             .i32(-1)
             .str("CmArray")
             .i16(0);
         // The delta adds 4 bytes to the 6 of mode and count, hence 10.
         b.i32(10).i32(5).i16(0).i32(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      EXPECT_TRUE(archive.writeObject(c.object));
    }
    Bytes expected;
    c.expect(expected);
    EXPECT_EQ(hexOf(bytesOf(stream)), hexOf(expected.data()));
  }
  list->dropReference();
  array->dropReference();
  // A sharing list takes references of its own, so the one from creation is still the test's to
  // drop.
  x->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(ContainerStreamForm, AnObjectHeldTwiceComesBackAsOneObjectHeldTwice) {
  ArcItem* x = new ArcItem(7);
  auto* list = new CmLinkedList;
  list->setOwnership(CmContainer::kSharing);
  list->add(x);
  list->add(x);
  x->dropReference();
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    archive.writeObject(list);
  }
  list->dropReference();
  ASSERT_EQ(ArcItem::live(), 0);
  auto* read = static_cast<CmLinkedList*>(readContainerBack(stream, false));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->count(), 2);
  EXPECT_EQ(read->at(0), read->at(1));
  // One reference for each of the two entries, and none left over from reading.
  EXPECT_EQ(read->at(0)->getRefCount(), 2);
  read->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(ContainerStreamForm, ArraysCarryTheirDeltaAndOrderedArraysDoNot) {
  auto* items = new CmLinkedList;
  items->setOwnership(CmContainer::kOwning);
  for (int32 v : {4, 5, 6}) items->add(new ArcItem(v));
  struct Case {
    const char* name;
    CmContainer* source;
    int32 delta;
    int32 capacity;
  };
  // An array that never grows (made from another container) could not be read back.
  auto* fixed = new CmArray(*items);
  auto* growing = new CmArray(0, 2);
  growing->copyFrom(*items);
  // A stored delta far beyond the elements once made one block of that many slots.
  auto* huge = new CmArray(0, 0x100000);
  huge->copyFrom(*items);
  auto* ordered = new CmOrderedArray(0, 4);
  ordered->copyFrom(*items);
  // Capacity follows from growing while reading: with delta 2, three elements need two steps, so
  // 4. The huge delta is restored as a setting but allocates only the 3 slots used. The ordered
  // array was built with delta 4 and comes back with 10, since its delta is not stored.
  const Case cases[] = {
      {"array with delta 0", fixed, 0, 3},
      {"array with delta 2", growing, 2, 4},
      {"array with a huge delta grows by its elements while read", huge, 0x100000, 3},
      {"ordered array keeps the factory's delta", ordered, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      EXPECT_TRUE(archive.writeObject(c.source));
    }
    CmObject* read = readContainerBack(stream, false);
    ASSERT_NE(read, nullptr);
    auto* container = static_cast<CmContainer*>(read);
    EXPECT_EQ(valuesOf(*container), (std::vector<int32>{4, 5, 6}));
    EXPECT_EQ(container->size(), c.capacity);
    if (read->isA("CmArray"))
      EXPECT_EQ(static_cast<CmArray*>(read)->getDelta(), c.delta);
    else
      EXPECT_EQ(static_cast<CmOrderedArray*>(read)->getDelta(), c.delta);
    read->dropReference();
    c.source->dropReference();
  }
  items->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(ContainerStreamForm, DictionariesRoundTripWithTheirKeysAndValues) {
  struct Case {
    const char* name;
    int16 mode;
  };
  // In mode 0 the keys and values read belong to their associations, so the dictionary
  // still frees them all.
  const Case cases[] = {{"CmDictionary", 0}, {"CmBTreeDictionary", 0}, {"CmHashDictionary", 0},
                        {"CmDictionary", 1}, {"CmBTreeDictionary", 1}, {"CmHashDictionary", 1},
                        {"CmDictionary", 2}, {"CmBTreeDictionary", 2}, {"CmHashDictionary", 2}};
  for (bool simple : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (simple ? " simple" : " binary") + " mode " +
                   std::to_string(c.mode));
      auto* d = static_cast<CmContainer*>(FClassRegistry::instance()->createObject(c.name));
      ASSERT_NE(d, nullptr);
      d->setOwnership(c.mode);
      // Out of order on purpose; the values are 1, 2, 3 in this order, so "a" belongs to 2.
      const char* keys[] = {"b", "a", "c"};
      std::vector<CmObject*> listed; // the mode-0 source's keys and values, the test's own
      for (int i = 0; i < 3; ++i) {
        CmObject* key = new CmString(keys[i]);
        CmObject* value = new ArcItem(i + 1);
        ASSERT_TRUE(d->add(new CmAssociation(key, value)));
        if (c.mode == 0) listed.insert(listed.end(), {key, value});
      }
      FMemoryStream stream;
      {
        auto archive = makeArchive(simple, &stream, true);
        EXPECT_TRUE(archive->writeObject(d));
      }
      d->dropReference();
      for (CmObject* o : listed) o->dropReference();
      ASSERT_EQ(ArcItem::live(), 0);
      CmObject* read = readContainerBack(stream, simple);
      ASSERT_NE(read, nullptr);
      EXPECT_TRUE(read->isA(c.name));
      auto* container = static_cast<CmContainer*>(read);
      EXPECT_EQ(container->getOwnership(), c.mode);
      EXPECT_EQ(container->count(), 3);
      // A separate string object with equal text, so the lookup has to compare contents and not
      // pointers.
      CmString probe("a");
      CmObject* value = nullptr;
      if (read->isA("CmDictionary"))
        value = static_cast<CmDictionary*>(read)->valueFor(&probe);
      else if (read->isA("CmBTreeDictionary"))
        value = static_cast<CmBTreeDictionary*>(read)->valueFor(&probe);
      else
        value = static_cast<CmHashDictionary*>(read)->valueFor(&probe);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(static_cast<ArcItem*>(value)->value(), 2);
      read->dropReference();
      EXPECT_EQ(ArcItem::live(), 0);
    }
  }
}

TEST(ContainerStreamForm, AnAssociationNeedsBothHalves) {
  auto* pair = new CmAssociation(new CmString("k"), new ArcItem(1));
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(pair));
  }
  // An association built in code does not own its halves, so they are dropped separately, and
  // before the pair through which they are reached.
  pair->getKey()->dropReference();
  pair->getValue()->dropReference();
  pair->dropReference();
  auto* read = static_cast<CmAssociation*>(readContainerBack(stream, false));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->getKey(), nullptr);
  EXPECT_STREQ(static_cast<CmString*>(read->getKey())->text(), "k");
  ASSERT_NE(read->getValue(), nullptr);
  EXPECT_EQ(ArcItem::live(), 1);
  read->dropReference(); // an association read owns what it read
  EXPECT_EQ(ArcItem::live(), 0);

  // Key present, value null: the read fails and the key is not lost.
  auto* half = new CmAssociation(new CmString("k"), nullptr);
  FMemoryStream halfStream;
  {
    FNewArchive archive(&halfStream, true);
    // Writing a pair without a value succeeds; it is the reading side that insists on both halves.
    EXPECT_TRUE(archive.writeObject(half));
  }
  half->getKey()->dropReference();
  half->dropReference();
  halfStream.rewind();
  FNewArchive archive(&halfStream, false);
  EXPECT_EQ(archive.readObject(nullptr), nullptr);
  EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
  EXPECT_EQ(ArcItem::live(), 0);
}

TEST(ContainerStreamForm, BadContainerFormsFailCleanly) {
  // Class header of a CmLinkedList written first in an archive (64 bytes).
  auto listHeader = [](Bytes& b) {
    b.i32(-2)
        .str("CmContainer")
        .i16(0)
        .i32(-2)
        .str("CmObject")
        .i16(0)
        .i32(-1)
        .str("CmLinkedList")
        .i16(0);
  };
  auto item = [](Bytes& b, int32 v) { b.i32(-1).str("ArcItem").i16(0).i32(8).i32(v).i32(0); };
  struct Case {
    const char* name;
    int16 mode;
    int32 count;
    int32 elements;
    bool ok;
  };
  // A negative count is taken as an empty list and is no error, while a count above the elements
  // present, or an unknown mode, fails the whole object.
  const Case cases[] = {
      {"count far beyond the stream", 1, 0x7FFFFFFF, 2, false},
      {"one element missing, mode 1", 1, 3, 2, false},
      {"one element missing, mode 0", 0, 3, 2, false},
      {"unknown mode", 5, 2, 2, false},
      {"negative count reads nothing", 1, -4, 0, true},
      {"count and elements agree", 2, 2, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes payload;
    payload.i16(c.mode).i32(c.count);
    // The first item brings its full class header and later ones point back to it. That header
    // lies at 74: 64 for the list's header, 4 for the size, 2 for the mode and 4 for the count.
    for (int i = 0; i < c.elements; ++i) {
      if (i == 0)
        item(payload, 10);
      else
        payload.i32(kRef | 74).i32(8).i32(10 + i).i32(0);
    }
    Bytes b;
    listHeader(b);
    // The size field tells the truth about the payload, so a failure comes from the mode or the
    // count inside it.
    b.i32(payload.size()).raw(payload.data());
    std::vector<uint8> data = b.data();
    FMemoryStream stream(data.data(), static_cast<int64>(data.size()));
    {
      FNewArchive archive(&stream, false);
      CmObject* read = archive.readObject("CmLinkedList");
      EXPECT_EQ(read != nullptr, c.ok);
      EXPECT_EQ(archive.getStatus(), c.ok ? 0 : FArchive::kObjectReadFailed);
      if (read) releaseGraph(read);
    }
    // Items that were read before the failure must have been freed with the list.
    EXPECT_EQ(ArcItem::live(), 0);
  }
  (void)item;
}

// A refused association keeps its key and value (nothing else holds them); only streams no
// dictionary wrote have duplicate keys.
TEST(ContainerStreamForm, ElementsADictionaryRefusesAreReleased) {
  struct Case {
    const char* name;
    std::function<void(CmContainer&)> fill;
  };
  // The second case puts a valid pair in front of the refused element, so a pair that was already
  // accepted has to be released as well.
  const Case cases[] = {
      {"not an association", [](CmContainer& list) { list.add(new ArcItem(3)); }},
      {"an association, then not",
       [](CmContainer& list) {
         list.add(new CmAssociation(new CmString("k"), new ArcItem(1)));
         list.add(new ArcItem(3));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A list written as if it were a dictionary: same form, other class name.
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwning);
    c.fill(list);
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      FStream* s = archive.getStream();
      // The header is written by hand so that it can name another class than the list that
      // supplies the payload.
      s->writeInt32(-1);
      s->writeCountedString("CmDictionary");
      s->writeInt16(0);
      const int64 sizeAt = s->tell();
      // Holds the place of the payload size, which is known only after writing.
      s->writeInt32(0);
      EXPECT_TRUE(list.writeTo(archive));
      const int64 end = s->tell();
      s->seek(sizeAt, 0);
      // The 4 bytes of the size field itself are not counted.
      s->writeInt32(static_cast<int32>(end - sizeAt - 4));
      s->seek(end, 0);
    }
    CmIterator* it = list.newIterator();
    while (!it->done()) {
      CmObject* o = it->next();
      // The list owns the associations but these do not own their halves, so the halves are
      // dropped here, before removeAll frees the pairs through which they are reached.
      if (o->isA("CmAssociation")) {
        auto* a = static_cast<CmAssociation*>(o);
        a->getKey()->dropReference();
        a->getValue()->dropReference();
      }
    }
    delete it;
    list.removeAll();
    stream.rewind();
    {
      FNewArchive archive(&stream, false);
      EXPECT_EQ(archive.readObject(nullptr), nullptr);
      EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    }
    EXPECT_EQ(ArcItem::live(), 0);
  }
}

TEST(ContainerStreamForm, IntrusiveListsRoundTrip) {
  auto* list = new CmILinkedList;
  // The list takes over the creation references, so the test never drops the links itself.
  list->setOwnership(CmContainer::kOwning);
  list->add(new CmILink);
  list->add(new CmILink);
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(list));
  }
  list->dropReference();
  CmObject* read = readContainerBack(stream, false);
  ASSERT_NE(read, nullptr);
  auto* back = static_cast<CmILinkedList*>(read);
  EXPECT_EQ(back->getOwnership(), CmContainer::kOwning);
  EXPECT_EQ(back->count(), 2);
  EXPECT_NE(back->getHead(), back->getTail());
  read->dropReference();
}

// A stream naming one link twice once relinked it, cutting the list apart.
TEST(ContainerStreamForm, AnIntrusiveListRefusesALinkNamedTwice) {
  struct Case {
    const char* name;
    std::vector<int> order;
    bool ok;
  };
  const Case cases[] = {{"a b c", {0, 1, 2}, true},
                        {"a b c b", {0, 1, 2, 1}, false},
                        {"a b a", {0, 1, 0}, false},
                        {"a a", {0, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmILink* links[3] = {new CmILink, new CmILink, new CmILink};
    // A plain list supplies the payload because it can hold one link several times. An intrusive
    // list keeps its chain in the links' own next field, so a link can have only one place in it.
    CmLinkedList plain;
    for (int i : c.order) plain.add(links[i]);
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      FStream* s = archive.getStream();
      s->writeInt32(-1);
      s->writeCountedString("CmILinkedList");
      s->writeInt16(0);
      const int64 sizeAt = s->tell();
      s->writeInt32(0);
      // The mode is switched only so that the stored field says owning. It goes back to list-only
      // before removeAll, since the creation references still belong to the test and are dropped
      // just below.
      plain.setOwnership(CmContainer::kOwning);
      EXPECT_TRUE(plain.writeTo(archive));
      plain.setOwnership(CmContainer::kListOnly);
      const int64 end = s->tell();
      s->seek(sizeAt, 0);
      s->writeInt32(static_cast<int32>(end - sizeAt - 4));
      s->seek(end, 0);
    }
    plain.removeAll();
    for (CmILink* l : links) l->dropReference();
    stream.rewind();
    FNewArchive archive(&stream, false);
    CmObject* read = archive.readObject("CmILinkedList");
    EXPECT_EQ(read != nullptr, c.ok);
    if (read) {
      auto* list = static_cast<CmILinkedList*>(read);
      EXPECT_EQ(list->count(), 3);
      int n = 0;
      // The bound ends the walk even if the links form a ring. Walking is needed besides count(),
      // because a stored count could be right while the chain is cut.
      for (CmILink* l = list->getHead(); l && n < 10; l = l->next) ++n;
      EXPECT_EQ(n, 3);
      read->dropReference();
    } else {
      EXPECT_EQ(archive.getStatus(), FArchive::kObjectReadFailed);
    }
  }
}

// A stored list may hold itself (the stream form lets a payload refer back to its object). A
// list-only container lists itself without a reference; one that would own itself fails,
// so neither is a loop that is never freed (LeakSanitizer watches the native build).
TEST(ContainerStreamForm, AContainerHoldingItself) {
  struct Case {
    const char* name;
    int16 mode;
    bool readable;
  };
  const Case cases[] = {{"list only", 0, true}, {"owning", 1, false}, {"sharing", 2, false}};
  for (bool simple : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (simple ? " simple" : " binary"));
      // Written from a mode-0 list holding an item and itself; the mode field is patched.
      auto* list = new CmLinkedList;
      auto* item = new ArcItem(4);
      list->add(item);
      // In mode 0 the list takes no reference on itself, so the single drop below still frees it.
      list->add(list);
      FMemoryStream stream;
      {
        auto archive = makeArchive(simple, &stream, true);
        EXPECT_TRUE(archive->writeObject(list));
      }
      list->dropReference();
      item->dropReference();
      ASSERT_EQ(ArcItem::live(), 0);
      std::vector<uint8> bytes = bytesOf(stream);
      // The mode is the 16-bit field after the list's class header (and, in the binary
      // archive, its size field): find it as the first 0 before the count 2.
      size_t at = 0;
      // Looks for the six bytes 00 00 02 00 00 00: a 16-bit mode 0 followed by a 32-bit count of
      // 2, low byte first. The condition on i keeps the last comparison inside the vector.
      for (size_t i = 0; i + 6 <= bytes.size(); ++i)
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 2 && bytes[i + 3] == 0 &&
            bytes[i + 4] == 0 && bytes[i + 5] == 0) {
          at = i;
          break;
        }
      // Zero means not found; the class header comes first, so the mode cannot be at the start.
      ASSERT_NE(at, 0u);
      // The modes used fit in the low byte, which is stored first; the high byte stays 0.
      bytes[at] = static_cast<uint8>(c.mode);
      FMemoryStream patched(bytes.data(), static_cast<int64>(bytes.size()));
      auto archive = makeArchive(simple, &patched, false);
      CmObject* read = archive->readObject(nullptr);
      if (!c.readable) {
        EXPECT_EQ(read, nullptr);
        EXPECT_NE(archive->getStatus(), 0);
        continue;
      }
      ASSERT_NE(read, nullptr);
      auto* back = static_cast<CmLinkedList*>(read);
      ASSERT_EQ(back->count(), 2);
      // The second entry refers back to a list that is still being read and must resolve to that
      // same object.
      EXPECT_EQ(back->at(1), read);
      // The archive is ended first so that the count below shows only references that outlast it.
      // A count of 1 means the list's own entry added none.
      archive.reset();
      EXPECT_EQ(read->getRefCount(), 1);
      EXPECT_EQ(ArcItem::live(), 1);
      read->dropReference();
      EXPECT_EQ(ArcItem::live(), 0);
    }
  }
}

namespace {
// Writes a new mode-0 list of the two elements, drops every reference of the test's, and
// reads the list back (binary archive).
CmContainer* writtenAndReadBack(CmContainer* list, CmObject* a, CmObject* b) {
  list->add(a);
  list->add(b);
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(archive.writeObject(list));
  }
  list->dropReference();
  a->dropReference();
  b->dropReference();
  // The caller receives the only reference the test holds on the result, or null if the read
  // failed.
  return static_cast<CmContainer*>(readContainerBack(stream, false));
}
} // namespace

// A mode-0 list read from a file that is then made to share its elements hands the
// references it kept to the mode: emptying it frees them, once.
TEST(ContainerStreamForm, ReadReferencesPassToALaterMode) {
  CmContainer* read = writtenAndReadBack(new CmLinkedList, new ArcItem(1), new ArcItem(2));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->count(), 2);
  // Removing the entry leaves both items alive, because the list still holds the reference it got
  // when reading.
  read->removeAt(0); // taken out in mode 0: kept alive until the list goes
  EXPECT_EQ(ArcItem::live(), 2);
  read->setOwnership(CmContainer::kSharing);
  // Under sharing, removing an entry drops its reference, so the second item dies now. The first
  // was taken out before the mode changed and goes only with the list, so the live count runs 2,
  // 1, 0.
  read->removeAll();
  EXPECT_EQ(ArcItem::live(), 1);
  read->dropReference();
  EXPECT_EQ(ArcItem::live(), 0);
}

// Links moved out of a mode-0 list read from a file take the references it kept along, so
// they live as long as the list that now holds them (AddressSanitizer and LeakSanitizer
// watch).
TEST(ContainerStreamForm, MovedLinksTakeTheirReadReferencesAlong) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers.
    bool (*move)(CmIDLinkedList& into, CmIDLinkedList& from);
  };
  const Case cases[] = {
      {"take over", [](CmIDLinkedList& into, CmIDLinkedList& from) { return into.takeOver(from); }},
      {"swap", [](CmIDLinkedList& into, CmIDLinkedList& from) { return into.swap(from); }},
      {"append", [](CmIDLinkedList& into, CmIDLinkedList& from) { return into.appendList(from); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* read = static_cast<CmIDLinkedList*>(
        writtenAndReadBack(new CmIDLinkedList, new CmIDLink, new CmIDLink));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->count(), 2);
    auto* holder = new CmIDLinkedList;
    CmIDLink* kept = new CmIDLink; // the holder's own link, listed only
    holder->add(kept);
    ASSERT_TRUE(c.move(*holder, *read));
    // If the references had stayed behind in the source list, the moved links would be freed here
    // while the holder still lists them.
    read->dropReference();
    // A lower bound serves the three moves: swap leaves the holder with exactly the two links
    // read, while append adds them to its own.
    EXPECT_GE(holder->count(), 2);
    CmIterator* it = holder->newIterator();
    while (!it->done()) {
      CmObject* link = it->next();
      // The test's own link is left out because its reference comes from creation and not from
      // reading.
      if (link != kept) {
        EXPECT_EQ(link->getRefCount(), 1);
      }
    }
    delete it;
    holder->dropReference();
    // Dropped by the test in each case. After the swap this link was in the list released above,
    // and it survived because a mode-0 list takes no reference on what is added to it.
    kept->dropReference();
  }
}
