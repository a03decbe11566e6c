#pragma once

#include "DelayRing.h"
#include "ExtremeWindow.h"
#include "Filter2.h"
#include "SoftKnee.h"

// Per-channel gain engine of the high-frequency and linked limiters. For each input sample
// it measures a smoothed peak level (0.63 ms sliding maximum, then a 3571 Hz smoother),
// turns it into a gain through the soft knee, smooths the gain by the release mode and
// returns the input delayed so that the gain lines up with it (0.1344 ms; 2 ms more in the
// hold mode). The owner multiplies the returned sample by the gain.
//
// Two variants: HighFrequency keeps ring contents across resizes, resizes the hold rings
// on every setReleaseMode and has idleSample; Linked clears rings on resize, resizes the
// hold rings only when the rate changes and does not follow gain rises below 0.01 in the
// hold mode. Both fill the hold rings when the hold mode is entered.
// Sizes follow ceil(fs x duration); the rings have no slots until setSampleRate and
// setReleaseMode. Processing never allocates. Not thread-safe: the owner serialises.
class GainComputer
{
public:
    enum Variant { HighFrequency, Linked };
    enum ReleaseMode { Instant = 0, Smoothed = 1, Hold = 2 };

    static constexpr double kLevelCornerHz = 3571.4285714285716; // 25000/7
    static constexpr double kReleaseCornerHz = 115.66265060240964; // 9600/83
    static constexpr double kAudioDelaySeconds = 0.0001344;
    static constexpr double kPeakWindowSeconds = 0.00063;
    static constexpr double kHoldSeconds = 0.002;

    explicit GainComputer(Variant variant);

    void setSampleRate(double fs);
    void setReleaseMode(int mode, double fs);
    unsigned latency() const;
    void reset();

    inline double processSample(double x, double& gain);
    // One sample of silence through every delay and window (HighFrequency variant).
    void idleSample();

    SoftKnee knee;

    int getReleaseMode() const { return releaseMode; }
    double getLastGain() const { return lastGain; }
    // Flushes tiny filter states; false when a state is no longer finite.
    bool settle();

    // Slot count for a duration at a rate: ceil(fs x seconds).
    static unsigned slotsFor(double fs, double seconds);

private:
    bool resize(DelayRing& ring, unsigned n);
    bool resize(ExtremeWindow& window, unsigned n);

    Variant variant = HighFrequency;
    Filter2 levelSmoother;
    Filter2 releaseSmoother;
    double lastGain = 1.0;
    int releaseMode = Instant;
    DelayRing audioDelay{false};
    ExtremeWindow peakWindow{ExtremeWindow::Maximum};
    DelayRing holdDelay{false};
    ExtremeWindow gainWindow{ExtremeWindow::Minimum};
    double holdRate = 0.0;
};

inline double GainComputer::processSample(double x, double& gain)
{
    peakWindow.pushMax(x < 0 ? -x : x);
    const double peak = peakWindow.maximum();
    const double level = levelSmoother.processSample(peak);
    const double g = knee.gain(level);
    const double d = audioDelay.push(x);
    double out = g;
    double result = d;
    if (releaseMode == Smoothed) {
        if (lastGain > g)
            releaseSmoother.passSample(g);
        else
            out = releaseSmoother.processSample(g);
    } else if (releaseMode == Hold) {
        const double old = gainWindow.pushMin(g);
        result = holdDelay.push(d);
        if (old - lastGain <= 0) {
            releaseSmoother.passSample(old);
            out = old;
        } else {
            double t = old;
            if (variant == Linked && old - lastGain < 0.01)
                t = lastGain;
            const double least = gainWindow.minimum();
            out = releaseSmoother.processSample(least < t ? least : t);
        }
    }
    lastGain = out;
    gain = out;
    return result;
}
