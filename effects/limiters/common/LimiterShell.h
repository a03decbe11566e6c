#pragma once

#include "EffectShell.h"
#include "HostValues.h"
#include "PluginLock.h"
#include "QxmParam.h"
#include "StereoBlock.h"

// The locked limiters (4vex, 5vex, 6vex): parameters of the older generation (texts of
// indices outside the array kept), one lock that serialises the engine part of parameter
// changes, whole processing blocks and the reset in resume, and a block that runs the
// engine pair by pair under that lock and settles it afterwards. Both automation and
// either processing precision are accepted.
template <typename Derived, typename Names, typename Engine>
class LimiterShell : public ParamShell<Derived, QxmParam, Names, ParamTexts::OlderKeepOutside> {
public:
  LimiterShell(HostCallback callback, const EffectTexts& own)
      : ParamShell<Derived, QxmParam, Names, ParamTexts::OlderKeepOutside>(callback, 1, own) {}

  bool canParameterBeAutomated(int32 /*index*/) override { return true; }
  bool setProcessPrecision(int32 /*precision*/) override { return true; }

  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
    if (sampleFrames <= 0 || !inputs || !outputs) return;
    PluginLockGuard guard(lock);
    stereoblock::runSettling(engine, inputs, outputs, sampleFrames);
  }

protected:
  Engine engine;
  PluginLock lock;
  double rate = hostvalues::kDefaultRate;
};
