#pragma once

// A ring buffer of doubles: push returns the value pushed as many pushes earlier as the
// ring has slots (or the fill value), then stores the new one. The fill value is 1.0 for
// rings made with fillWithOne, else 0.0. The ring owns its slots; they start at a 16-byte
// boundary so scans may read them in pairs. A ring with no slots passes each value
// straight through. Resizing allocates and happens only when the size changes; push,
// fill and the reads never allocate. Not thread-safe: the owner serialises.
class DelayRing {
public:
  explicit DelayRing(bool fillWithOne = false) : fillValue_(fillWithOne ? 1.0 : 0.0) {}
  ~DelayRing();
  DelayRing(const DelayRing&) = delete;
  DelayRing& operator=(const DelayRing&) = delete;

  // The most slots a ring holds (2^24, 128 MiB): far beyond any delay the effects ask
  // for, and small enough that the allocation size is representable in every build.
  static constexpr unsigned kMaxSlots = 16777216u;

  // Both resizes do nothing when n is the current size. They answer false (ring
  // unchanged) when n is beyond kMaxSlots or the slots cannot be allocated; the owner
  // then decides what the ring is (usually: released, so the audio passes undelayed).
  // New size n: the kept contents, oldest first, then fill values; position 0.
  [[nodiscard]] bool resizeKeeping(unsigned n);
  // New size n, every slot the fill value, position 0. False when allocation fails.
  [[nodiscard]] bool resizeClearing(unsigned n);
  // No slots any more: the ring passes each value straight through. Never fails.
  void release();
  // Every slot the fill value; position 0.
  void fill();
  // Every slot v; position 0.
  void fill(double v);
  // Every slot times k.
  void scale(double k);
  // Two rings of one size and position, pushed in step, hold two signals u and v; they
  // then hold (p u + q v) and (r u + s v). False (rings unchanged) when the sizes or
  // positions differ.
  [[nodiscard]] static bool mix(DelayRing& a, DelayRing& b, double p, double q, double r, double s);

  inline double push(double v) {
    if (count_ == 0) return v;
    const double old = slots_[position_];
    slots_[position_] = v;
    if (++position_ == count_) position_ = 0;
    return old;
  }

  // n pushes of v[0..n-1] at once; what they return goes to leaving[0..n-1] when asked
  // for (leaving may not overlap v).
  void pushBlock(const double* v, unsigned n, double* leaving = nullptr);
  // n pushes of v[0], v[stride], v[2 stride] ... at once.
  void pushBlockStrided(const double* v, unsigned n, unsigned stride);
  // True when every slot holds exactly v (the same bits; no slots: true).
  bool holdsOnly(double v) const;
  // n pushes of a value with the bits every slot holds (see holdsOnly): the slots stay
  // as they are and the position moves on as the pushes would move it.
  void pushSteady(unsigned n) {
    if (count_ > 0)
      position_ = static_cast<unsigned>((position_ + static_cast<unsigned long long>(n)) % count_);
  }
  // The slots oldest first (the next to leave first): size() values into out.
  void copyOldestFirst(double* out) const;

  unsigned size() const { return count_; }
  unsigned writePosition() const { return position_; }
  bool fillsWithOne() const { return fillValue_ == 1.0; }
  double fillWith() const { return fillValue_; }
  // Slot i of the array (0 <= i < size()), regardless of the write position.
  double slot(unsigned i) const { return slots_[i]; }
  const double* data() const { return slots_; }

private:
  [[nodiscard]] bool replace(unsigned n, bool keep);

  double fillValue_ = 0.0;
  double* storage_ = nullptr; // allocation, 16 spare bytes
  double* slots_ = nullptr;   // first slot, 16-byte aligned
  unsigned count_ = 0;
  unsigned position_ = 0;
};
