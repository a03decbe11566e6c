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

void DelayRing::pushBlock(const double* v, unsigned n, double* leaving) {
  if (count_ == 0) {
    if (leaving)
      for (unsigned i = 0; i < n; ++i) leaving[i] = v[i];
    return;
  }
  if (leaving) {
    // The ring's slots leave first, oldest first, then the new values themselves.
    unsigned at = position_;
    const unsigned fromRing = n < count_ ? n : count_;
    for (unsigned i = 0; i < fromRing; ++i) {
      leaving[i] = slots_[at];
      if (++at == count_) at = 0;
    }
    for (unsigned i = fromRing; i < n; ++i) leaving[i] = v[i - count_];
  }
  // Only the last `count` values stay; each lands where its own push would put it.
  const unsigned first = n > count_ ? n - count_ : 0u;
  unsigned at =
      static_cast<unsigned>((position_ + static_cast<unsigned long long>(first)) % count_);
  for (unsigned i = first; i < n; ++i) {
    slots_[at] = v[i];
    if (++at == count_) at = 0;
  }
  position_ = at;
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
