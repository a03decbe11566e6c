#include "DelayRing.h"

#include <cstddef>
#include <cstdint>
#include <new>

DelayRing::~DelayRing() { delete[] storage; }

bool DelayRing::resizeKeeping(unsigned n) { return n == count || replace(n, true); }

bool DelayRing::resizeClearing(unsigned n) { return n == count || replace(n, false); }

void DelayRing::release() {
  delete[] storage;
  storage = nullptr;
  slots = nullptr;
  count = 0;
  position = 0;
}

void DelayRing::fill() { fill(fillValue); }

void DelayRing::fill(double v) {
  for (unsigned i = 0; i < count; ++i) slots[i] = v;
  position = 0;
}

void DelayRing::scale(double k) {
  for (unsigned i = 0; i < count; ++i) slots[i] *= k;
}

void DelayRing::pushBlock(const double* v, unsigned n, double* leaving) {
  if (count == 0) {
    if (leaving)
      for (unsigned i = 0; i < n; ++i) leaving[i] = v[i];
    return;
  }
  if (leaving) {
    // The ring's slots leave first, oldest first, then the new values themselves.
    unsigned at = position;
    const unsigned fromRing = n < count ? n : count;
    for (unsigned i = 0; i < fromRing; ++i) {
      leaving[i] = slots[at];
      if (++at == count) at = 0;
    }
    for (unsigned i = fromRing; i < n; ++i) leaving[i] = v[i - count];
  }
  // Only the last `count` values stay; each lands where its own push would put it.
  const unsigned first = n > count ? n - count : 0u;
  unsigned at = static_cast<unsigned>((position + static_cast<unsigned long long>(first)) % count);
  for (unsigned i = first; i < n; ++i) {
    slots[at] = v[i];
    if (++at == count) at = 0;
  }
  position = at;
}

void DelayRing::copyOldestFirst(double* out) const {
  unsigned k = 0;
  for (unsigned i = position; i < count; ++i) out[k++] = slots[i];
  for (unsigned i = 0; i < position; ++i) out[k++] = slots[i];
}

bool DelayRing::mix(DelayRing& a, DelayRing& b, double p, double q, double r, double s) {
  if (a.count != b.count || a.position != b.position) return false;
  for (unsigned i = 0; i < a.count; ++i) {
    const double u = a.slots[i];
    const double v = b.slots[i];
    a.slots[i] = p * u + q * v;
    b.slots[i] = r * u + s * v;
  }
  return true;
}

bool DelayRing::replace(unsigned n, bool keep) {
  double* newStorage = nullptr;
  double* newSlots = nullptr;
  if (n > kMaxSlots) return false;
  if (n > 0) {
    newStorage = new (std::nothrow) double[static_cast<std::size_t>(n) + 2];
    if (!newStorage) return false;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(newStorage);
    newSlots = newStorage + ((address & 15u) ? 1 : 0); // new[] gives at least 8-byte alignment
    for (unsigned i = 0; i < n; ++i) {
      if (keep && i < count) {
        unsigned from = position + i;
        if (from >= count) from -= count;
        newSlots[i] = slots[from];
      } else {
        newSlots[i] = fillValue;
      }
    }
  }
  delete[] storage;
  storage = newStorage;
  slots = newSlots;
  count = n;
  position = 0;
  return true;
}
