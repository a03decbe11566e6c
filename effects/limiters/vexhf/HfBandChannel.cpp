#include "HfBandChannel.h"

#include "LimiterDesign.h"
#include "SignalGuard.h"

namespace {
constexpr double kQuarterPi = 0.7853981633974483; // the corner fs/4
}

HfBandChannel::HfBandChannel()
{
    limiterdesign::designLowPass1(lowSplit, kQuarterPi);
    limiterdesign::designHighPass1(highSplit, kQuarterPi);
}

void HfBandChannel::setSampleRate(double fs, int releaseMode)
{
    computer.setSampleRate(fs);
    lowDelay.resizeKeeping(computer.latency());
    setCrossover(crossover, fs);
    computer.setReleaseMode(releaseMode, fs);
    lowDelay.resizeKeeping(computer.latency());
}

void HfBandChannel::setCrossover(double hz, double fs)
{
    const double t = limiterdesign::firstOrderT(hz, fs);
    limiterdesign::designLowPass1(lowSplit, t);
    limiterdesign::designHighPass1(highSplit, t);
    crossover = hz;
}

void HfBandChannel::setReleaseMode(int mode, double fs)
{
    computer.setReleaseMode(mode, fs);
    lowDelay.resizeKeeping(computer.latency());
}

void HfBandChannel::reset()
{
    computer.reset();
    lowDelay.fill();
    lowSplit.reset(false);
    highSplit.reset(false);
}

void HfBandChannel::settle()
{
    const bool c = computer.settle();
    const bool l = signalguard::settle(lowSplit);
    const bool h = signalguard::settle(highSplit);
    if (!c || !l || !h)
        reset();
}
