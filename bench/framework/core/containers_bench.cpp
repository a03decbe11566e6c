// The array, the B-tree and the hash table beside the standard containers doing the same
// work on the same element objects, with the same virtual compare, isEqual and hash, so
// the ratios measure the containers themselves.
#include "CmArray.h"
#include "CmBTree.h"
#include "CmHashTable.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <sys/resource.h>
#include <unordered_map>
#include <vector>

namespace {
// Each benchmark draws its elements from pool(), which builds the items of a size once and hands
// the same two orders to both sides of a comparison. The items order fills the container and the
// probes order drives lookups and removals. BenchItem carries the comparison and the hash value,
// and Less, Hash and Equal lead the standard containers to those same functions. Find benchmarks
// and array removals time one element per iteration; the other benchmarks time a pass over the
// whole pool and report items per second. Building the pool stays outside the timed loops.
class BenchItem : public CmObject {
public:
  explicit BenchItem(int32 n) : number(n) {}
  // A null other compares unequal, but any other object is cast without a type check, so a
  // container under test must hold BenchItem objects only.
  bool isEqual(const CmObject* other) const override {
    return other && static_cast<const BenchItem*>(other)->number == number;
  }
  // Unlike isEqual, this reads other without a null test. It compares rather than subtracts, so no
  // pair of numbers can overflow the result.
  int32 compare(const CmObject* other) const override {
    int32 o = static_cast<const BenchItem*>(other)->number;
    return number < o ? -1 : number > o ? 1 : 0;
  }
  // The remainder is taken unsigned, so the slot lies in 0 to tableSize - 1 even when the mixed
  // value has its top bit set. tableSize must be above zero. Item 1 mixes to 2654435761 and lands
  // in slot 761 of a table of 1000.
  int32 hash(int32 tableSize) const override {
    return static_cast<int32>(mix() % static_cast<uint32>(tableSize));
  }
  // The multiplication wraps modulo 2^32, which is defined for unsigned values. The factor is odd,
  // so distinct numbers keep distinct mixed values; collisions come only from reducing them to a
  // table size.
  uint32 mix() const { return static_cast<uint32>(number) * 2654435761u; }
  int32 number = 0;
};

// Strict weak ordering for the multiset: equal numbers give compare 0, so neither is less than the
// other and they count as equivalent.
struct Less {
  bool operator()(const BenchItem* a, const BenchItem* b) const { return a->compare(b) < 0; }
};
// Returns the unreduced mixed value, since the map does its own reduction to a bucket. Items that
// Equal holds equal have the same number and so the same hash, as unordered_map requires.
struct Hash {
  size_t operator()(const BenchItem* a) const { return a->mix(); }
};
// Compares numbers through the virtual isEqual; without it the map would compare the pointers
// themselves.
struct Equal {
  bool operator()(const BenchItem* a, const BenchItem* b) const { return a->isEqual(b); }
};

// One pool of distinct numbered items per size, in random order; probes in another order.
struct Pool {
  // Borrowed pointers into storage, in the order the containers are filled.
  std::vector<BenchItem*> items;
  // The same pointers as items, shuffled again, so each probe is present in a container filled
  // from items.
  std::vector<BenchItem*> probes;
  // Owns the items. The vector may move its unique_ptr elements as it grows, but the items stay
  // where they are, so the raw pointers remain valid.
  std::vector<std::unique_ptr<BenchItem>> storage;
};

// Builds the pool of size n on the first request and returns the cached one afterwards. The
// reference stays valid when other sizes are added, because std::map does not move its nodes.
const Pool& pool(int64_t n) {
  static std::map<int64_t, Pool> pools;
  Pool& p = pools[n];
  // An empty items list marks a pool that operator[] has just created.
  if (p.items.empty()) {
    // Seeding with the size makes the shuffles repeat from run to run with the same standard
    // library, so both containers in a pair, and later runs, see the same orders.
    std::mt19937 rng(static_cast<unsigned>(n));
    // Numbers run from 0 to n - 1 without duplicates, so a lookup by number has exactly one match.
    for (int32 i = 0; i < n; ++i) p.storage.emplace_back(new BenchItem(i));
    for (auto& s : p.storage) p.items.push_back(s.get());
    // Items were allocated in number order; after the shuffle, a walk in items order jumps about
    // in memory instead of following the allocations.
    std::shuffle(p.items.begin(), p.items.end(), rng);
    p.probes = p.items;
    std::shuffle(p.probes.begin(), p.probes.end(), rng);
  }
  return p;
}

// The page faults the process has taken so far: growing blocks cost mostly fresh pages.
int64_t pageFaults() {
  // Zeroed first, so the sum below is 0 if getrusage fails and leaves it untouched.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Minor faults are served without disk access and major ones need it; both are counted, for the
  // whole process and not just this thread.
  return static_cast<int64_t>(u.ru_minflt) + u.ru_majflt;
}
// Reports the faults per iteration since `start` as the counter "faults".
void countFaults(benchmark::State& state, int64_t start) {
  // kAvgIterations divides by the iteration count: 5000 faults over 10 iterations show as 500.
  state.counters["faults"] = benchmark::Counter(static_cast<double>(pageFaults() - start),
                                                benchmark::Counter::kAvgIterations);
}

// ---- array beside std::vector ----
void BM_CmArray_Insert(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  // Read after pool() has returned, so the faults taken while building the items are left out.
  const int64_t faults = pageFaults();
  for (auto _ : state) {
    // Made and destroyed inside the timed loop, so allocation, growth and teardown are all part of
    // the figure, as they are for the vector below.
    CmArray a;
    for (BenchItem* i : p.items) a.add(i);
    benchmark::DoNotOptimize(a.count());
  }
  countFaults(state, faults);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// With the capacity set up front, as a caller that knows the count does.
void BM_CmArray_InsertPresized(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  const int64_t faults = pageFaults();
  for (auto _ : state) {
    CmArray a(static_cast<int32>(state.range(0)), 10);
    for (BenchItem* i : p.items) a.add(i);
    benchmark::DoNotOptimize(a.count());
  }
  countFaults(state, faults);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Starts without reserve, so the vector's own reallocations are timed; this is the counterpart of
// BM_CmArray_Insert rather than of the presized variant.
void BM_Vector_Insert(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  const int64_t faults = pageFaults();
  for (auto _ : state) {
    std::vector<CmObject*> v;
    for (BenchItem* i : p.items) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
  }
  countFaults(state, faults);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// One lookup per iteration, with the array filled beforehand. Every probe is in the array, so only
// successful searches are measured.
void BM_CmArray_Find(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmArray a(static_cast<int32>(state.range(0)), 10);
  for (BenchItem* i : p.items) a.add(i);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.find(p.probes[k]));
    // Wraps to the first probe after the last, so k stays a valid index however many iterations
    // the library chooses.
    if (++k == p.probes.size()) k = 0;
  }
}
void BM_Vector_Find(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  std::vector<CmObject*> v(p.items.begin(), p.items.end());
  size_t k = 0;
  for (auto _ : state) {
    const BenchItem* probe = p.probes[k];
    // The lambda calls isEqual on each element through a CmObject pointer, so the virtual call is
    // part of the scan. Over a full cycle of probes a hit costs (n + 1) / 2 calls on average,
    // 500.5 for 1000 items.
    benchmark::DoNotOptimize(
        std::find_if(v.begin(), v.end(), [&](CmObject* e) { return e->isEqual(probe); }));
    if (++k == p.probes.size()) k = 0;
  }
}
// One removal of a random element (and its re-insertion at the end) per iteration.
void BM_CmArray_Remove(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmArray a(static_cast<int32>(state.range(0)), 10);
  for (BenchItem* i : p.items) a.add(i);
  size_t k = 0;
  for (auto _ : state) {
    a.remove(p.probes[k]);
    // Putting the element back keeps the count constant and makes sure that the probe is there
    // again when k wraps round.
    a.add(p.probes[k]);
    if (++k == p.probes.size()) k = 0;
  }
}
void BM_Vector_Remove(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  std::vector<CmObject*> v(p.items.begin(), p.items.end());
  size_t k = 0;
  for (auto _ : state) {
    // std::find compares pointers here, not numbers. The result goes to erase unchecked, which is
    // valid only because the vector holds the full pool at the start of each iteration.
    v.erase(std::find(v.begin(), v.end(), p.probes[k]));
    v.push_back(p.probes[k]);
    if (++k == p.probes.size()) k = 0;
  }
}
void BM_CmArray_Iterate(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmArray a(static_cast<int32>(state.range(0)), 10);
  for (BenchItem* i : p.items) a.add(i);
  for (auto _ : state) {
    // The iterator is a heap object that the caller deletes, so each walk also pays for one
    // allocation and one deletion.
    CmIterator* it = a.newIterator();
    // Needs 64 bits: the numbers 0 to 999999 add up to 499999500000. Using the sum keeps the
    // compiler from dropping the walk.
    int64_t sum = 0;
    while (!it->done()) sum += static_cast<BenchItem*>(it->next())->number;
    delete it;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The same walk with the iterator held as the array's own class (what a caller that holds
// the array gets from newIterator): done and next are then direct calls.
void BM_CmArray_IterateHeld(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmArray a(static_cast<int32>(state.range(0)), 10);
  for (BenchItem* i : p.items) a.add(i);
  for (auto _ : state) {
    CmArrayIterator* it = a.newIterator();
    int64_t sum = 0;
    while (!it->done()) sum += static_cast<BenchItem*>(it->next())->number;
    delete it;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Vector_Iterate(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  std::vector<CmObject*> v(p.items.begin(), p.items.end());
  for (auto _ : state) {
    int64_t sum = 0;
    // Reads the number of every element, as the array walk does, so both loops bear the same cost
    // of reaching the scattered items.
    for (CmObject* e : v) sum += static_cast<BenchItem*>(e)->number;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- B-tree beside std::multiset ----
template <int Order>
void BM_CmBTree_Insert(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    // Order is a template argument, so each order is registered as a benchmark of its own; 3 and
    // 32 are used below.
    CmBTree t(Order);
    for (BenchItem* i : p.items) t.add(i);
    benchmark::DoNotOptimize(t.count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Multiset_Insert(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    // Less must be named here: the default ordering would compare addresses and never call
    // compare.
    std::multiset<BenchItem*, Less> s;
    for (BenchItem* i : p.items) s.insert(i);
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Lookups in a tree filled once before timing; each probe is in the tree, so each search succeeds.
template <int Order>
void BM_CmBTree_Find(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmBTree t(Order);
  for (BenchItem* i : p.items) t.add(i);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.find(p.probes[k]));
    if (++k == p.probes.size()) k = 0;
  }
}
void BM_Multiset_Find(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  std::multiset<BenchItem*, Less> s(p.items.begin(), p.items.end());
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.find(p.probes[k]));
    if (++k == p.probes.size()) k = 0;
  }
}
template <int Order>
void BM_CmBTree_Remove(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    // Each pass empties the tree, so it has to be refilled every time, and the pause keeps that
    // refill out of the result.
    state.PauseTiming();
    CmBTree t(Order);
    for (BenchItem* i : p.items) t.add(i);
    state.ResumeTiming();
    // The probes are a permutation of the items, so the pass removes each one once, in an order
    // unrelated to insertion.
    for (BenchItem* i : p.probes) t.remove(i);
    benchmark::DoNotOptimize(t.count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Multiset_Remove(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::multiset<BenchItem*, Less> s(p.items.begin(), p.items.end());
    state.ResumeTiming();
    // Erasing through the iterator avoids a second search by key. find must succeed, since erasing
    // end() is undefined; it does, as each probe is stored once and removed once.
    for (BenchItem* i : p.probes) s.erase(s.find(i));
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Visits the whole tree per iteration through the general CmIterator interface, including the
// making and deleting of the iterator.
template <int Order>
void BM_CmBTree_Iterate(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmBTree t(Order);
  for (BenchItem* i : p.items) t.add(i);
  for (auto _ : state) {
    CmIterator* it = t.newIterator();
    int64_t sum = 0;
    while (!it->done()) sum += static_cast<BenchItem*>(it->next())->number;
    delete it;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Multiset_Iterate(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  std::multiset<BenchItem*, Less> s(p.items.begin(), p.items.end());
  for (auto _ : state) {
    int64_t sum = 0;
    for (BenchItem* e : s) sum += e->number;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- hash table beside std::unordered_map (one bucket per element for both) ----
void BM_CmHashTable_Insert(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    // The element count is passed as the table size, so items share a slot only where their hashes
    // collide; on average there is one item per slot.
    CmHashTable t(static_cast<int32>(state.range(0)));
    for (BenchItem* i : p.items) t.add(i);
    benchmark::DoNotOptimize(t.count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_UnorderedMap_Insert(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    // The constructor argument is a minimum bucket count. Reserving it up front keeps rehashing
    // out of the insertion figure under the default load factor of 1.
    std::unordered_map<BenchItem*, int, Hash, Equal> m(static_cast<size_t>(state.range(0)));
    // The mapped 0 is never read; the map serves as a set of keys, with a node allocated for each
    // entry.
    for (BenchItem* i : p.items) m.emplace(i, 0);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_CmHashTable_Find(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmHashTable t(static_cast<int32>(state.range(0)));
  for (BenchItem* i : p.items) t.add(i);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.find(p.probes[k]));
    if (++k == p.probes.size()) k = 0;
  }
}
void BM_UnorderedMap_Find(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  std::unordered_map<BenchItem*, int, Hash, Equal> m(static_cast<size_t>(state.range(0)));
  for (BenchItem* i : p.items) m.emplace(i, 0);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.find(p.probes[k]));
    if (++k == p.probes.size()) k = 0;
  }
}
void BM_CmHashTable_Remove(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    // The table is built and filled with the clock stopped; removal of the whole pool and the
    // destruction of the emptied table are timed.
    state.PauseTiming();
    CmHashTable t(static_cast<int32>(state.range(0)));
    for (BenchItem* i : p.items) t.add(i);
    state.ResumeTiming();
    for (BenchItem* i : p.probes) t.remove(i);
    benchmark::DoNotOptimize(t.count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_UnorderedMap_Remove(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unordered_map<BenchItem*, int, Hash, Equal> m(static_cast<size_t>(state.range(0)));
    for (BenchItem* i : p.items) m.emplace(i, 0);
    state.ResumeTiming();
    // Erases by key, so each call hashes and compares through Hash and Equal, unlike the
    // multiset's removal by iterator.
    for (BenchItem* i : p.probes) m.erase(i);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_CmHashTable_Iterate(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  CmHashTable t(static_cast<int32>(state.range(0)));
  for (BenchItem* i : p.items) t.add(i);
  for (auto _ : state) {
    CmIterator* it = t.newIterator();
    int64_t sum = 0;
    while (!it->done()) sum += static_cast<BenchItem*>(it->next())->number;
    delete it;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_UnorderedMap_Iterate(benchmark::State& state) {
  const Pool& p = pool(state.range(0));
  std::unordered_map<BenchItem*, int, Hash, Equal> m(static_cast<size_t>(state.range(0)));
  for (BenchItem* i : p.items) m.emplace(i, 0);
  for (auto _ : state) {
    int64_t sum = 0;
    // kv.first is the item pointer; the walk follows the map's own order, not the order of
    // insertion.
    for (auto& kv : m) sum += kv.first->number;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

// Expands to the tail of a registration, giving the sizes 1000, 10000, 100000 and 1000000.
// RangeMultiplier has to come first, because Range uses the multiplier in force when it is called.
#define SIZES RangeMultiplier(10)->Range(1000, 1000000)
// The growth step of 10 slots moves within a reserve that grows geometrically, so filling
// stays linear at every size.
BENCHMARK(BM_CmArray_Insert)->SIZES;
BENCHMARK(BM_CmArray_InsertPresized)->SIZES;
BENCHMARK(BM_Vector_Insert)->SIZES;
BENCHMARK(BM_CmArray_Find)->SIZES;
BENCHMARK(BM_Vector_Find)->SIZES;
BENCHMARK(BM_CmArray_Remove)->SIZES;
BENCHMARK(BM_Vector_Remove)->SIZES;
BENCHMARK(BM_CmArray_Iterate)->SIZES;
BENCHMARK(BM_CmArray_IterateHeld)->SIZES;
BENCHMARK(BM_Vector_Iterate)->SIZES;
// The same body at two orders shows how node width affects the tree; the multiset that follows is
// the reference for both.
BENCHMARK_TEMPLATE(BM_CmBTree_Insert, 3)->SIZES;
BENCHMARK_TEMPLATE(BM_CmBTree_Insert, 32)->SIZES;
BENCHMARK(BM_Multiset_Insert)->SIZES;
BENCHMARK_TEMPLATE(BM_CmBTree_Find, 3)->SIZES;
BENCHMARK_TEMPLATE(BM_CmBTree_Find, 32)->SIZES;
BENCHMARK(BM_Multiset_Find)->SIZES;
BENCHMARK_TEMPLATE(BM_CmBTree_Remove, 3)->SIZES;
BENCHMARK_TEMPLATE(BM_CmBTree_Remove, 32)->SIZES;
BENCHMARK(BM_Multiset_Remove)->SIZES;
BENCHMARK_TEMPLATE(BM_CmBTree_Iterate, 3)->SIZES;
BENCHMARK_TEMPLATE(BM_CmBTree_Iterate, 32)->SIZES;
BENCHMARK(BM_Multiset_Iterate)->SIZES;
BENCHMARK(BM_CmHashTable_Insert)->SIZES;
BENCHMARK(BM_UnorderedMap_Insert)->SIZES;
BENCHMARK(BM_CmHashTable_Find)->SIZES;
BENCHMARK(BM_UnorderedMap_Find)->SIZES;
BENCHMARK(BM_CmHashTable_Remove)->SIZES;
BENCHMARK(BM_UnorderedMap_Remove)->SIZES;
BENCHMARK(BM_CmHashTable_Iterate)->SIZES;
BENCHMARK(BM_UnorderedMap_Iterate)->SIZES;
