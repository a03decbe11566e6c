#pragma once

#include "DelayRing.h"
#include "Filter2.h"
#include "RmsLimiterChannel.h"
#include "SignalGuard.h"

// The RMS limiter engine: input gain, two channels whose gains are averaged and smoothed
// (200 Hz) into one linked gain, and the dry/wet mix (the dry part comes back at the
// input level, delayed like the wet part). Processing never allocates. Not thread-safe.
class RmsLimiterEngine
{
public:
    static constexpr double kLinkCornerHz = 200.0;

    RmsLimiterEngine();

    void setGain(double g)
    {
        gain = g;
        inverseGain = 1.0 / g;
    }
    void reset();
    void settle();
    // After the channels' delays were sized: the record of input gains takes their size.
    void matchDelay();

    inline void processSample(double inL, double inR, double& outL, double& outR)
    {
        double gL = 1.0, gR = 1.0;
        const double sL = channel[0].processSample(signalguard::clean(gain * inL), gL);
        const double sR = channel[1].processSample(signalguard::clean(gain * inR), gR);
        const double linked = link.processSample((gL + gR) * 0.5);
        // The delayed audio carries the input gain it came in with; the dry part takes
        // out that one (the current one when the audio is not delayed).
        const double entered = enteredInverse.push(inverseGain);
        const double factor = dry * (channel[0].lookahead ? entered : inverseGain) + wet * linked;
        outL = factor * sL;
        outR = factor * sR;
    }

    RmsLimiterChannel channel[2];
    Filter2 link;
    double wet = 1.0;
    double dry = 0.0;

private:
    double gain = 1.0;
    double inverseGain = 1.0;
    // 1 / input gain of each sample in the channels' delays, in step with them.
    DelayRing enteredInverse{true};
};
