#include "GainComputer.h"

#include "LimiterDesign.h"
#include "SignalGuard.h"

#include <cmath>

GainComputer::GainComputer(Variant whichVariant) : variant(whichVariant)
{
    limiterdesign::designSmoother(levelSmoother, 0.001);
    limiterdesign::designSmoother(releaseSmoother, 0.1);
    // The release smoother holds a gain: it rests at 1, also before the first reset.
    releaseSmoother.reset(true);
}

unsigned GainComputer::slotsFor(double fs, double seconds)
{
    const double n = std::ceil(fs * seconds);
    if (!(n >= 1.0))
        return 1;
    if (n > 16777216.0)
        return 16777216u;
    return static_cast<unsigned>(n);
}

bool GainComputer::resize(DelayRing& ring, unsigned n)
{
    return variant == HighFrequency ? ring.resizeKeeping(n) : ring.resizeClearing(n);
}

bool GainComputer::resize(ExtremeWindow& window, unsigned n)
{
    return variant == HighFrequency ? window.resizeKeeping(n) : window.resizeClearing(n);
}

void GainComputer::setSampleRate(double fs)
{
    resize(audioDelay, slotsFor(fs, kAudioDelaySeconds));
    resize(peakWindow, slotsFor(fs, kPeakWindowSeconds));
    limiterdesign::designSmoother(levelSmoother, kLevelCornerHz / fs);
}

void GainComputer::setReleaseMode(int mode, double fs)
{
    // New coefficients only: zeroing a smoother that holds a gain would duck the output.
    limiterdesign::redesignSmoother(releaseSmoother, kReleaseCornerHz / fs);
    if (variant == HighFrequency || fs != holdRate) {
        const unsigned n = slotsFor(fs, kHoldSeconds);
        resize(holdDelay, n);
        resize(gainWindow, n);
        holdRate = fs;
    }
    if (mode == Hold && releaseMode != Hold) {
        // Entering the hold mode: no audio or gains left over from an earlier hold period.
        holdDelay.fill();
        gainWindow.reset();
    }
    releaseMode = mode;
}

unsigned GainComputer::latency() const
{
    return audioDelay.size() + (releaseMode == Hold ? holdDelay.size() : 0u);
}

void GainComputer::reset()
{
    audioDelay.fill();
    holdDelay.fill();
    peakWindow.reset();
    gainWindow.reset();
    levelSmoother.reset(false);
    releaseSmoother.reset(true);
    lastGain = 1.0;
}

void GainComputer::idleSample()
{
    const double leaving = audioDelay.push(0.0);
    peakWindow.pushMax(0.0);
    if (releaseMode == Hold) {
        holdDelay.push(leaving);
        gainWindow.pushMin(1.0);
    }
}

bool GainComputer::settle()
{
    const bool level = signalguard::settle(levelSmoother);
    const bool release = signalguard::settle(releaseSmoother);
    return level && release && signalguard::finite(lastGain);
}
