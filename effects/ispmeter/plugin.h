#pragma once

#include "EffectShell.h"
#include "IspMeter.h"

class Yx4ISPMeterGUI;

// j5meter: a stereo inter-sample peak meter. Passes the signal through unchanged and
// holds, per channel, the highest peak of the four-times oversampled signal. No
// parameters; `setParameter` (any index) is the editor's reset request. No lock: a reset
// asked for while the effect runs is carried out by the processing thread at the start
// of its next block. Its editor reads the held peaks through a link to the meter, which
// the effect clears before the meter goes.
class plugin : public EffectShell<plugin> {
public:
  explicit plugin(HostCallback callback);
  ~plugin() override;

  void setParameter(int32 index, float value) override;
  void suspend() override;
  void resume() override;
  QxmPlugCategory getPlugCategory() override { return kPlugCategEffect; }

  // The meter of channel 0 (left) or 1 (right), for the editor.
  const IspUpsampler& getUpsampler(int channel) const { return meter_.getUpsampler(channel); }

private:
  friend EffectShell<plugin>;
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
    meter_.process(inputs, outputs, sampleFrames);
  }

  IspMeter meter_;
  Yx4ISPMeterGUI* gui_ = nullptr; // owned by the base, which deletes it
};
