/*
 * Keeps the process-wide generator state and dither counter in atomics; relaxed order is enough
 * because neither publishes other data.
 */
#include "Random.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<uint32_t> g_rand{0};
std::atomic<int32_t> last_holdrand{0};
} // namespace

Random::Random() : state_(static_cast<uint32_t>(std::time(nullptr))) {}

void seedSharedRandom(int32_t seed) {
  g_rand.store(static_cast<uint32_t>(seed), std::memory_order_relaxed);
}

double sharedUniform() {
  uint32_t old = g_rand.load(std::memory_order_relaxed);
  uint32_t next = Random::nextState(old);
  // A failed exchange reloads old, so next must be recomputed from it.
  while (!g_rand.compare_exchange_weak(old, next, std::memory_order_relaxed))
    next = Random::nextState(old);
  // Uses this call's own state, since another thread may have advanced g_rand since.
  return Random::drawOf(next) / 32767.0;
}

int32_t nextDitherSeed() { return last_holdrand.fetch_add(1, std::memory_order_relaxed); }
