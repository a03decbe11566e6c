#pragma once

#include "ClipChannel.h"

#include <cstddef>

// The two channels of the gain-window clipper and the stereo mode that routes left/right
// or mid/side through them: 0 "M", 1 "S", 2 "M/S" (linked), 3 "Mono", 4 "2Mono",
// 5 "Stereo" (linked). Linked modes let channel 1 use channel 0's gain curve. Keeps the
// last gain and threshold set, to redistribute them when the mode changes. In "Mono"
// channel 1 runs the right input unheard, with the gain and threshold of both channels.
// A mode change inside a group keeps the histories and carries the pending reductions
// over to the curves now in use; a change of group resets both channels.
// One processing thread; the owner serialises parameter changes with processing.
class ClipStereoPair {
public:
  enum Mode { kMid, kSide, kMidSide, kMono, kDualMono, kStereo };

  ClipStereoPair();

  void process(double left, double right, double& outLeft, double& outRight);
  // process for n pairs (the outputs apart from the inputs), with the same results; the
  // linked modes take their decimators' outputs several frames at a time.
  void processBlock(const double* left, const double* right, double* outLeft, double* outRight,
                    size_t n);
  void reset();

  void setGain(double g);
  void setThreshold(double t);
  void setMode(int m);
  void setShape(int shape);
  void setOversampling(bool on);
  int getMode() const { return mode_; }
  const ClipChannel& channel(int i) const { return channels_[i]; }

private:
  void distribute();
  static bool inMidSideGroup(int m) { return m <= kMidSide; }
  static bool isLinked(int m) { return m == kMidSide || m == kStereo; }

  ClipChannel channels_[2];
  int mode_ = kStereo;
  double gain_ = 1.0;
  double threshold_ = 1.0;
};
