#pragma once

#include "AmbrelSwitchable.h"
#include "StripShell.h"

struct Ambrel1Params {
  enum { kEQ = 0, kNoise, kDist, kXTalk, kMode, kNumParams };
  enum { kNumSwitches = 4 };
  enum { kModeSlave = 0, kModeNormal = 1, kModeMaster = 2 };
};

// ambrel1 ("Brimwold Ambrel 1"): a stereo channel-strip colouring whose four stages
// (EQ, noise, distortion, crosstalk) are switched by parameters 0 to 3, and whose Mode
// (parameter 4: Slave, Normal, Master) lets instances in one process share their switch
// settings: a Master publishes its switches into a process-wide array, a Slave's engine
// follows that array (compared once per block) while its own switch parameters change
// only the parameters. One program, no editor, no latency.
//
// Parameter changes into the engine, the reset on resume, sample-rate changes and block
// processing are serialised by the instance's lock. The shared array has no common lock:
// it is a set of atomic bytes, written under a Master's own lock and read under each
// Slave's own lock.
class plugin : public StripShell<plugin, Ambrel1Params, AmbrelSwitchable> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;

private:
  friend StripShell<plugin, Ambrel1Params, AmbrelSwitchable>;
  // Before each block: a Slave follows the shared array.
  void beforeBlock();
  // Engine switches from this instance's own switch parameters.
  void applyOwnSwitches();
  // One switch state into the shared array.
  void publishSwitch(int32 index);
  // A Slave's check before a block: takes over the shared array when it changed.
  void followShared();

  bool takenOver_[kNumSwitches] = {false, false, false, false};
  bool isMaster_ = false;
  bool isSlave_ = false;
};
