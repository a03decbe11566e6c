#include "DelayRing.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

DelayRing::~DelayRing() { delete[] storage_; }

bool DelayRing::resizeKeeping(unsigned n) { return n == count_ || replace(n, true); }

bool DelayRing::resizeClearing(unsigned n) { return n == count_ || replace(n, false); }

void DelayRing::release() {
  delete[] storage_;
  storage_ = nullptr;
  slots_ = nullptr;
  count_ = 0;
  position_ = 0;
}

void DelayRing::fill() { fill(fillValue_); }

void DelayRing::fill(double v) {
  for (unsigned i = 0; i < count_; ++i) slots_[i] = v;
  position_ = 0;
}

void DelayRing::scale(double k) {
  for (unsigned i = 0; i < count_; ++i) slots_[i] *= k;
}

namespace {
// memcpy of doubles that takes empty runs (whose pointers may be null).
inline void copyDoubles(double* to, const double* from, unsigned length) {
  if (length > 0) std::memcpy(to, from, length * sizeof(double));
}
} // namespace

void DelayRing::pushBlock(const double* v, unsigned n, double* leaving) {
  if (count_ == 0) {
    if (leaving) copyDoubles(leaving, v, n);
    return;
  }
  // The ring from the write position to its end, then from its start: at most two runs.
  auto copyFromRing = [this](unsigned from, double* to, unsigned length) {
    const unsigned head = length < count_ - from ? length : count_ - from;
    copyDoubles(to, slots_ + from, head);
    copyDoubles(to + head, slots_, length - head);
  };
  if (leaving) {
    // The ring's slots leave first, oldest first, then the new values themselves.
    const unsigned fromRing = n < count_ ? n : count_;
    copyFromRing(position_, leaving, fromRing);
    copyDoubles(leaving + fromRing, v, n - fromRing);
  }
  // Only the last `count` values stay; each lands where its own push would put it.
  const unsigned first = n > count_ ? n - count_ : 0u;
  const unsigned at =
      static_cast<unsigned>((position_ + static_cast<unsigned long long>(first)) % count_);
  const unsigned length = n - first;
  const unsigned head = length < count_ - at ? length : count_ - at;
  copyDoubles(slots_ + at, v + first, head);
  copyDoubles(slots_, v + first + head, length - head);
  const unsigned end = at + length;
  position_ = end >= count_ ? end - count_ : end;
}

bool DelayRing::holdsOnly(double v) const {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  uint64_t differ = 0;
  for (unsigned i = 0; i < count_; ++i) {
    uint64_t slot;
    std::memcpy(&slot, slots_ + i, sizeof slot);
    differ |= slot ^ bits;
  }
  return differ == 0;
}

void DelayRing::pushBlockStrided(const double* v, unsigned n, unsigned stride) {
  if (count_ == 0) return;
  // Only the last `count` values stay; each lands where its own push would put it.
  const unsigned first = n > count_ ? n - count_ : 0u;
  position_ = static_cast<unsigned>((position_ + static_cast<unsigned long long>(first)) % count_);
  for (unsigned i = first; i < n; ++i) {
    slots_[position_] = v[static_cast<std::size_t>(i) * stride];
    if (++position_ == count_) position_ = 0;
  }
}

void DelayRing::copyOldestFirst(double* out) const {
  unsigned k = 0;
  for (unsigned i = position_; i < count_; ++i) out[k++] = slots_[i];
  for (unsigned i = 0; i < position_; ++i) out[k++] = slots_[i];
}

bool DelayRing::mix(DelayRing& a, DelayRing& b, double p, double q, double r, double s) {
  if (a.count_ != b.count_ || a.position_ != b.position_) return false;
  for (unsigned i = 0; i < a.count_; ++i) {
    const double u = a.slots_[i];
    const double v = b.slots_[i];
    a.slots_[i] = p * u + q * v;
    b.slots_[i] = r * u + s * v;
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
      if (keep && i < count_) {
        unsigned from = position_ + i;
        if (from >= count_) from -= count_;
        newSlots[i] = slots_[from];
      } else {
        newSlots[i] = fillValue_;
      }
    }
  }
  delete[] storage_;
  storage_ = newStorage;
  slots_ = newSlots;
  count_ = n;
  position_ = 0;
  return true;
}
