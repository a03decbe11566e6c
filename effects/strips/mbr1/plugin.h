#pragma once

#include "Ambrel.h"
#include "StripShell.h"

struct Mbr1Params {
  enum { kGain = 0, kNumParams };
};

// mbr1 ("T Ambrel"): a stereo channel-strip colouring with one parameter, the output
// gain, shown in decibels (-40 to 0 dB) but applied linearly in the knob position
// (factor 0 at the bottom, 0.5 at the middle, 1 at the top), reached along a 1-second
// curve. One program, no editor, no latency.
//
// The host may call from several threads: parameter changes into the engine, the reset
// on resume, sample-rate changes and block processing are serialised by the instance's
// lock. The parameter object itself is written before the lock is taken.
class plugin : public StripShell<plugin, Mbr1Params, Ambrel> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;

  void lock() { instanceLock.lock(); }
  void unlock() { instanceLock.unlock(); }
};

// Take and release the lock of an mbr1 effect, for code outside the class. A null
// effect is ignored.
void lock_effect(plugin* effect);
void unlock_effect(plugin* effect);
