#pragma once

#include "AirAbsorption1.h"
#include "AirAbsorption2.h"
#include "EarlyReflections1.h"
#include "EarlyReflections2.h"
#include "Filter1.h"
#include "Modulator.h"
#include "RubberDelay.h"
#include "StereoWidth1.h"
#include "VicinorModel1.h"
#include "VicinorModel2.h"

#include <atomic>

// The distance engine: places a stereo source at distance D (metres) from the listener,
// relative to the reference distance R it was recorded at. From the (optionally
// modulated, always smoothed) distance it derives a propagation delay with pitch glide,
// the inverse-distance gain, air absorption, stereo width, the closeness bass change and
// early reflections, each chosen by a model number (0 off, 1, 2). Not thread-safe and
// takes no lock: the owner calls it from one thread at a time. setSampleRate must be
// called before processing. Only the delays and the reflection histories allocate, when a
// longer length than ever before is reached.
class VicinorEffect {
public:
  static constexpr double kBaseDistance = 0.35; // metres carried by both channels
  static constexpr double kMinDistance = 0.001;

  VicinorEffect();

  void setSampleRate(double rate);
  // gain is linear (a louder source is nearer): D = reference / gain + fineTune.
  void setDistance(double gain, double reference, double fineTune);
  void setMonoMode(int mode);
  void setModel(int newDelayMode, bool newGainFlag, int newAir, int newWidth, int newCloseness,
                int newReflections);
  void setModulation(int newShape, double newSpeed, double newDepth);
  void refreshModel(double x);
  void refreshModel();

  void processSample(double xL, double xR, double& outL, double& outR);
  void reset();

  unsigned getLatency() const { return static_cast<unsigned>(baseDelay_) + 64u; }
  double getZeroDistance() const { return singleL_.getZeroDistance(); }

  double getTargetDistance() const { return D_; }
  double getReference() const { return R_; }
  // The reference the models were last computed for: R once a change of R has glided in.
  double getModelReference() const { return modelReference_; }
  double getLastDistance() const { return lastDistance_; }
  double getBaseDelay() const { return baseDelay_; }
  double getDelayTarget(int channel) const {
    return channel == 0 ? delayL_.getTarget() : delayR_.getTarget();
  }

  // False while the wanted delay would be negative and is held at 0. Written by the
  // processing thread, read by the editor on the user-interface thread.
  std::atomic<bool> delayValid{true};

private:
  int monoMode_ = 2;
  double fs_ = 44100.0;
  double D_ = 1.0;
  double R_ = 1.0;
  Filter1 distanceSmoother_;
  // A new reference glides in over the distance smoother's 40 Hz, so the ratios of the
  // reference to the (smoothed) distance that drive the gain, width, closeness and
  // reflections never jump to values neither the old nor the new setting gives.
  Filter1 referenceSmoother_;
  double modelReference_ = 1.0;
  double lastReference_ = 1.0;
  RubberDelay delayL_;
  RubberDelay delayR_;
  double baseDelay_ = 0.0;
  Filter1 gainSmoother_;
  AirAbsorption2 shelfL_;
  AirAbsorption2 shelfR_;
  AirAbsorption1 rcL_;
  AirAbsorption1 rcR_;
  double kS_ = 1.0;
  StereoWidth1 stereoWidth_;
  VicinorModel2 pairL_;
  VicinorModel2 pairR_;
  VicinorModel1 singleL_;
  VicinorModel1 singleR_;
  EarlyReflections2 floorBounce_;
  EarlyReflections1 reflections_;
  int delayMode_ = 0;
  bool gainFlag_ = false;
  int air_ = 0;
  int width_ = 0;
  int closeness_ = 0;
  int reflectionsModel_ = 0;
  double depth_ = 0.0;
  double speed_ = 0.1;
  int shape_ = 0;
  Modulator lfo_;
  double lastDistance_ = 0.0;

  bool refreshPending_ = false;

  double nextReference();
  // Recomputes the models now (distance not modulated) or at the next sample.
  void refreshOrDefer();
  // Recomputes every distance-dependent block for distance x and reference ref.
  void refreshModelAt(double x, double ref);
};
