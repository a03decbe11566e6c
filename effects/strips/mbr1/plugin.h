#pragma once

#include "Ambrel.h"
#include "AudioEffectX.h"
#include "InstanceLock.h"
#include "QxmParam.h"

// mbr1 ("T Ambrel"): a stereo channel-strip colouring with one parameter, the output
// gain, shown in decibels (-40 to 0 dB) but applied linearly in the knob position
// (factor 0 at the bottom, 0.5 at the middle, 1 at the top), reached along a 1-second
// curve. One program, no editor, no latency.
//
// The host may call from several threads: parameter changes into the engine, the reset
// on resume, sample-rate changes and block processing are serialised by the instance's
// lock. The parameter object itself is written before the lock is taken.
class plugin : public AudioEffectX {
public:
  enum { kGain = 0, kNumParams };

  explicit plugin(HostCallback callback);
  ~plugin() override;

  void setParameter(int32 index, float value) override;
  float getParameter(int32 index) override;
  void getParameterName(int32 index, char* text) override;
  void getParameterLabel(int32 index, char* text) override;
  void getParameterDisplay(int32 index, char* text) override;

  void setSampleRate(float rate) override;
  bool setProcessPrecision(int32 /*precision*/) override { return true; }
  bool getEffectName(char* name) override;
  bool getProductString(char* text) override;
  bool getVendorString(char* text) override;
  int32 getVendorVersion() override { return 100; }
  QxmPlugCategory getPlugCategory() override { return kPlugCategEffect; }

  void resume() override;
  void processReplacing(float** inputs, float** outputs, int32 sampleFrames) override;
  void processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) override;

  void lock() { instanceLock.lock(); }
  void unlock() { instanceLock.unlock(); }

private:
  QxmParam* params[kNumParams] = {};
  Ambrel engine;
  InstanceLock instanceLock;
  double rate = 44100.0;
};

// Take and release the lock of an mbr1 effect, for code outside the class. A null
// effect is ignored.
void lock_effect(plugin* effect);
void unlock_effect(plugin* effect);
