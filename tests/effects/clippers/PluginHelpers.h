#pragma once

#include "QxmTestHost.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace cliptest {

using Signal = std::vector<std::vector<double>>;

inline Signal makeSignal(size_t frames, const std::function<double(size_t)>& left,
                         const std::function<double(size_t)>& right)
{
    Signal s(2, std::vector<double>(frames));
    for (size_t i = 0; i < frames; ++i) {
        s[0][i] = left(i);
        s[1][i] = right(i);
    }
    return s;
}

inline double sine(double amplitude, double frequency, double rate, size_t i)
{
    return amplitude * std::sin(2.0 * std::acos(-1.0) * frequency * static_cast<double>(i) / rate);
}

inline std::vector<std::vector<float>> toFloat(const Signal& s)
{
    std::vector<std::vector<float>> f(s.size());
    for (size_t c = 0; c < s.size(); ++c)
        for (double v : s[c])
            f[c].push_back(static_cast<float>(v));
    return f;
}

inline double peak(const std::vector<double>& v, size_t from = 0)
{
    double p = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        p = std::fmax(p, std::fabs(v[i]));
    return p;
}

// The normalised value of a display value on a linear range.
inline float normalised(double value, double minValue, double maxValue)
{
    return static_cast<float>((value - minValue) / (maxValue - minValue));
}

// The display value a linear range gives a normalised value (as a host would set it).
inline double displayOf(float normalisedValue, double minValue, double maxValue)
{
    return minValue + (maxValue - minValue) * static_cast<double>(normalisedValue);
}

// A host that starts the effect at 44.1 kHz, block 512.
struct Running {
    explicit Running(const char* name) : lib(name)
    {
        fx = host.instantiate(lib);
        if (fx)
            host.start(44100.0f, 512);
    }
    qxmtest::PluginLibrary lib;
    qxmtest::TestHost host;
    AEffect* fx = nullptr;
};

} // namespace cliptest
