#pragma once

#include "Filter2.h"
#include "SignalGuard.h"
#include "SplitLimiterChannel.h"

// The linked stereo limiter: input gain, two limiter channels on left/right (each
// channel's gain capped by the other's long-term average through the link smoothers) or
// on mid/side, output gain smoothers, and the makeup choice (off: the input gain is
// taken out again; on in mid/side: 3 dB down). Processing never allocates.
// Not thread-safe: the plug-in serialises.
class LinkedLimiterEngine
{
public:
    static constexpr double kThreshold = 0.9660508789898133; // 10^-0.015, -0.3 dB
    static constexpr double kMidSideMakeup = 0.7079457843841379; // 10^-0.15

    LinkedLimiterEngine();

    // Both channels reset, link smoothers at 1; the output smoothers keep their state.
    void reset();
    // Between blocks: flushes tiny states; resets the engine if a state went bad.
    void settle();

    inline void processSample(double inL, double inR, double& outL, double& outR)
    {
        const double a = signalguard::clean(gain * inL);
        const double b = signalguard::clean(gain * inR);
        double left, right;
        if (!msMode) {
            double gL = 1.0, gR = 1.0;
            const double sL = channel[0].processSample(a, gL);
            const double sR = channel[1].processSample(b, gR);
            const double kL = linkLeft.processSample(gL);
            const double kR = linkRight.processSample(gR);
            left = outLeft.processSample(gL < kR ? gL : kR) * sL;
            right = outRight.processSample(gR < kL ? gR : kL) * sR;
            if (!makeup) {
                left *= inverseGain;
                right *= inverseGain;
            }
        } else {
            double gM = 1.0, gS = 1.0;
            const double sM = channel[0].processSample((a + b) * 0.5, gM);
            const double sS = channel[1].processSample((a - b) * 0.5, gS);
            const double mm = outLeft.processSample(gM) * sM;
            const double ss = outRight.processSample(gS) * sS;
            left = mm + ss;
            right = mm - ss;
            const double factor = makeup ? kMidSideMakeup : inverseGain;
            left *= factor;
            right *= factor;
        }
        outL = left;
        outR = right;
    }

    // The delayed audio was scaled by the old gain: it is rescaled to the new one, so
    // the output gain that takes the input gain out again matches what it meets.
    void setGain(double g)
    {
        if (g > 0 && gain > 0 && g != gain) {
            channel[0].scaleSignal(g / gain);
            channel[1].scaleSignal(g / gain);
        }
        gain = g;
        inverseGain = 1.0 / g;
    }

    SplitLimiterChannel channel[2];
    Filter2 linkLeft;
    Filter2 linkRight;
    Filter2 outLeft;
    Filter2 outRight;
    bool msMode = false;
    bool makeup = false;

private:
    double gain = 1.0;
    double inverseGain = 1.0;
};
