/*
 * Exercises the singly and doubly linked lists whose links are the stored objects themselves, so a
 * link's own pointers carry the order. Numbered links give each node a value and a live count;
 * forward reads a list through its iterator and backward through the previous pointers, and
 * comparing both shows that the two chains agree. The tests cover refused links, replacement,
 * joining, swapping, sorted insertion and copying. Ownership modes 0, 1 and 2 decide whether a
 * list leaves its links alone, owns them or shares them.
 */
#include "CmIDLinkedList.h"
#include "CmILinkedList.h"
#include <gtest/gtest.h>
#include <new>
#include <type_traits>
#include <vector>

namespace {
// Numbered links that count their live instances.
template <typename Base>
class Numbered : public Base {
public:
  explicit Numbered(int n) : number(n) { ++live(); }
  Numbered(const Numbered& other) : Base(other), number(other.number) { ++live(); }
  ~Numbered() override { --live(); }
  CmObject* clone() const override { return new (std::nothrow) Numbered(*this); }
  bool isEqual(const CmObject* other) const override {
    auto* o = dynamic_cast<const Numbered*>(other);
    return o && o->number == number;
  }
  int32 compare(const CmObject* other) const override {
    auto* o = dynamic_cast<const Numbered*>(other);
    // Null or an object of another type compares as 1, so this link counts as the greater one.
    return !o ? 1 : number < o->number ? -1 : number > o->number ? 1 : 0;
  }
  static int& live() {
    // The counter is a static inside a template member, so SLink and DLink have one each; tests
    // that use both add the two.
    static int n = 0;
    return n;
  }
  int number = 0;
};
using SLink = Numbered<CmILink>;
using DLink = Numbered<CmIDLink>;

template <typename List>
std::vector<int> forward(const List& list) {
  // The link type comes from what getHead returns: a CmIDLinkedList, whose head is a CmIDLink*,
  // leads to a cast to Numbered<CmIDLink>.
  std::vector<int> out;
  CmIterator* it = list.newIterator();
  while (!it->done())
    out.push_back(
        dynamic_cast<const Numbered<typename std::remove_pointer<decltype(list.getHead())>::type>*>(
            it->next())
            ->number);
  delete it;
  return out;
}
std::vector<int> backward(const CmIDLinkedList& list) {
  std::vector<int> out;
  // Walks from the tail and puts each number in front, so an intact list gives the same order as
  // forward.
  for (CmIDLink* l = list.getTail(); l; l = l->previous)
    out.insert(out.begin(), static_cast<DLink*>(l)->number);
  return out;
}
} // namespace

TEST(IntrusiveLists, AppendClearsAStaleNextAndRemoveLinkChecksMembership) {
  SLink a(1), b(2), c(3);
  CmILinkedList first, second;
  first.append(&a);
  first.append(&b);
  EXPECT_EQ(a.next, &b);
  // Regression: linking a list's own head or tail again closed a cycle.
  EXPECT_FALSE(first.append(&b));
  EXPECT_FALSE(first.prepend(&a));
  EXPECT_EQ(first.removeFirst(), &a);
  a.next = &c; // stale pointer from elsewhere
  EXPECT_TRUE(second.append(&a));
  EXPECT_EQ(second.getTail(), &a);
  EXPECT_EQ(a.next, nullptr);
  EXPECT_FALSE(second.removeLink(&b)) << "b is in the other list";
  EXPECT_EQ(first.count(), 1);
  EXPECT_EQ(second.count(), 1);
  EXPECT_TRUE(first.remove(&b)) << "the container remove works through the direct one";
}

TEST(IntrusiveLists, ReplaceAtKeepsHeadAndTail) {
  struct Case {
    const char* name;
    int32 index;
    std::vector<int> expected;
  };
  const Case cases[] = {{"first", 0, {9, 2, 3}}, {"middle", 1, {1, 9, 3}}, {"last", 2, {1, 2, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int before = SLink::live() + DLink::live();
    CmILinkedList s;
    CmIDLinkedList d;
    s.setOwnership(1);
    d.setOwnership(1);
    for (int n : {1, 2, 3}) {
      s.append(new SLink(n));
      d.append(new DLink(n));
    }
    ASSERT_TRUE(s.replaceAt(c.index, new SLink(9)));
    ASSERT_TRUE(d.replaceAt(c.index, new DLink(9)));
    EXPECT_EQ(forward(s), c.expected);
    EXPECT_EQ(forward(d), c.expected);
    EXPECT_EQ(backward(d), c.expected);
    EXPECT_EQ(static_cast<SLink*>(s.getTail())->number, c.expected.back());
    EXPECT_EQ(s.getTail()->next, nullptr);
    // Six links are built by the loop and two more as replacements; the two replaced ones are
    // gone, so 6 + 2 - 2 = 6 remain.
    EXPECT_EQ(SLink::live() + DLink::live(), before + 6) << "the replaced links were released";
    s.removeAll();
    d.removeAll();
    EXPECT_EQ(SLink::live() + DLink::live(), before);
  }
}

TEST(IntrusiveLists, JoinSwapAndTakeOver) {
  DLink a(1), b(2), c(3), e(4);
  CmIDLinkedList x, y, empty;
  x.append(&a);
  x.append(&b);
  y.setOwnership(2);
  c.addReference(); // y shares c and e: they gain a reference each
  y.append(&c);
  y.append(&e);
  // Mode 2 adds one reference when a link enters: e goes from 1 to 2. The joins, the swap and the
  // removal below leave it at 2.
  EXPECT_EQ(e.getRefCount(), 2);
  EXPECT_TRUE(x.appendList(empty));
  EXPECT_EQ(forward(x), (std::vector<int>{1, 2}));
  EXPECT_TRUE(x.appendList(y));
  EXPECT_EQ(forward(x), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(backward(x), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(y.count(), 0);
  EXPECT_EQ(x.getOwnership(), 0) << "this list keeps its mode";
  CmIDLinkedList z;
  EXPECT_TRUE(z.appendList(x)) << "into an empty list: a take-over";
  EXPECT_EQ(forward(z), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(z.swap(y));
  EXPECT_EQ(y.count(), 4);
  EXPECT_EQ(z.count(), 0);
  // The mode travels with the links in a swap: z gets y's mode 2 along with its empty content, and
  // y now has mode 0.
  EXPECT_EQ(z.getOwnership(), 2);
  EXPECT_FALSE(y.swap(y));
  CmIDLink* last = y.removeLast();
  EXPECT_EQ(last, &e);
  EXPECT_EQ(y.getTail()->next, nullptr);
  EXPECT_TRUE(y.prepend(&e));
  EXPECT_EQ(forward(y), (std::vector<int>{4, 1, 2, 3}));
  y.removeAll();
  EXPECT_EQ(e.getRefCount(), 2) << "y is mode 0: nothing released, links unlinked";
  EXPECT_EQ(e.next, nullptr);
  c.release();
  e.release();
}

TEST(IntrusiveLists, SortedInsertionAndRefusedLinks) {
  CmIDLinkedList d;
  d.setOwnership(1);
  for (int n : {5, 1, 9, 5, 1}) ASSERT_TRUE(d.insertSorted(new DLink(n)));
  EXPECT_EQ(forward(d), (std::vector<int>{1, 1, 5, 5, 9}));
  auto* stray = new DLink(3);
  // One set pointer is enough for a refusal; once it is cleared, the same link goes in at index 2,
  // between 1 and 5.
  stray->next = static_cast<CmIDLink*>(d.at(0));
  EXPECT_FALSE(d.append(stray)) << "a link that still carries pointers is refused";
  stray->next = nullptr;
  EXPECT_TRUE(d.insertAt(2, stray));
  EXPECT_EQ(forward(d), (std::vector<int>{1, 1, 3, 5, 5, 9}));
  EXPECT_FALSE(d.removeLink(nullptr));
  DLink outside(7);
  EXPECT_FALSE(d.removeLink(&outside));
  EXPECT_FALSE(d.remove(&outside));
}

TEST(IntrusiveLists, CopiesCloneInModeOneOnly) {
  for (int16 mode = 0; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    int before = DLink::live();
    CmIDLinkedList d;
    d.setOwnership(mode);
    std::vector<DLink*> mine;
    for (int n : {1, 2}) {
      mine.push_back(new DLink(n));
      d.append(mine.back());
      // In mode 2 the list took a reference of its own, so the test drops the first one and
      // removeAll then ends the link.
      if (mode == 2) mine.back()->release();
    }
    CmObject* copy = d.clone();
    auto* list = dynamic_cast<CmIDLinkedList*>(copy);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getOwnership(), mode);
    const std::vector<int> expected = mode == 1 ? std::vector<int>{1, 2} : std::vector<int>();
    EXPECT_EQ(forward(*list), expected);
    EXPECT_EQ(forward(d), (std::vector<int>{1, 2})) << "the source keeps its links";
    copy->release();
    d.removeAll();
    if (mode == 0)
      for (auto* l : mine) l->release();
    EXPECT_EQ(DLink::live(), before);
  }
}

namespace {
// A link that takes a probe within one of its number as equal, while the probe, a plain
// numbered link, takes only its own number: shows which side a lookup asks.
class LenientLink : public SLink {
public:
  explicit LenientLink(int n) : SLink(n) {}
  bool isEqual(const CmObject* other) const override {
    auto* o = dynamic_cast<const SLink*>(other);
    // For number 3 this accepts 2, 3 and 4; the reverse question, a plain 4 asked about 3, answers
    // no.
    return o && o->number - number >= -1 && o->number - number <= 1;
  }
};
} // namespace

TEST(IntrusiveLists, InsertNextToTheLinkThatTakesTheProbeAsEqual) {
  LenientLink three(3), eight(8);
  SLink four(4), nine(9), six(6), after(1), before(2);
  CmILinkedList list;
  list.append(&three);
  list.append(&eight);
  EXPECT_FALSE(list.insertAfter(&six, &after));
  EXPECT_TRUE(list.insertAfter(&four, &after));
  // Nine is within one of eight, so before goes in front of eight, behind the 1 already placed
  // after three: 3, 1, 2, 8.
  EXPECT_TRUE(list.insertBefore(&nine, &before));
  EXPECT_EQ(forward(list), (std::vector<int>{3, 1, 2, 8}));
  EXPECT_EQ(list.find(&four), &three);
  list.removeAll();
}
