#include "plugin.h"

#include "Random.h"
#include "SampleGuard.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

const char* const kEffectName = "T Ambrel";
const char* const kVendor = "quorv";
constexpr size_t kParamTextSize = 9; // 8 characters and the terminating zero

// The process-wide generator is seeded with the time when the library is loaded.
const bool randomSeeded = (seedSharedRandom(static_cast<int32_t>(std::time(nullptr))), true);

// Hosts exchange normalised values 0..1; anything else (NaN included) is not a value.
bool normalisedOk(float value)
{
    return value >= 0.0f && value <= 1.0f;
}

void copyLimited(char* text, const char* source, size_t limit)
{
    std::strncpy(text, source, limit);
    text[limit] = 0;
}

} // namespace

AudioEffect* createEffectInstance(HostCallback callback)
{
    return new plugin(callback);
}

plugin::plugin(HostCallback callback) : AudioEffectX(callback, 1, kNumParams)
{
    params[kGain] = new QxmParam("Gain", "dB", -40.0, 0.0, 0.0, QxmParam::Decibel, nullptr, nullptr, 1, nullptr);
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(QXM_FOURCC('M', 'b', 'r', '1'));
    canProcessReplacing();
    canDoubleReplacing();
    canMono();
    setInitialDelay(0);
    // The engine's sections are meaningful only for a known rate: start at the rate the
    // effect reports until the host tells another.
    engine.setSampleRate(rate);
    for (int32 i = 0; i < kNumParams; ++i)
        setParameter(i, params[i]->getValue());
}

plugin::~plugin()
{
    for (QxmParam*& p : params) {
        delete p;
        p = nullptr;
    }
}

void plugin::setParameter(int32 index, float value)
{
    if (index < 0 || index >= kNumParams || !normalisedOk(value))
        return;
    params[index]->setValue(value);
    std::lock_guard<InstanceLock> guard(instanceLock);
    if (index == kGain)
        engine.setGain(static_cast<double>(params[kGain]->getValue()));
}

float plugin::getParameter(int32 index)
{
    if (index < 0 || index >= kNumParams)
        return 0.0f;
    return params[index]->getValue();
}

void plugin::getParameterName(int32 index, char* text)
{
    if (index >= 0 && index < kNumParams && text)
        params[index]->getName(text, kParamTextSize);
}

void plugin::getParameterLabel(int32 index, char* text)
{
    if (index >= 0 && index < kNumParams && text)
        params[index]->getLabel(text, kParamTextSize);
}

void plugin::getParameterDisplay(int32 index, char* text)
{
    if (index >= 0 && index < kNumParams && text)
        params[index]->getStrValue(text, kParamTextSize);
}

void plugin::setSampleRate(float newRate)
{
    if (!(newRate > 0.0f) || !std::isfinite(newRate))
        return;
    AudioEffectX::setSampleRate(newRate);
    std::lock_guard<InstanceLock> guard(instanceLock);
    rate = static_cast<double>(newRate);
    engine.setSampleRate(rate);
}

bool plugin::getEffectName(char* name)
{
    copyLimited(name, kEffectName, 32);
    return true;
}

bool plugin::getProductString(char* text)
{
    copyLimited(text, kEffectName, 64);
    return true;
}

bool plugin::getVendorString(char* text)
{
    copyLimited(text, kVendor, 64);
    return true;
}

void plugin::resume()
{
    {
        std::lock_guard<InstanceLock> guard(instanceLock);
        engine.reset();
    }
    AudioEffectX::resume();
}

void plugin::processReplacing(float** inputs, float** outputs, int32 sampleFrames)
{
    std::lock_guard<InstanceLock> guard(instanceLock);
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    for (int32 i = 0; i < sampleFrames; ++i) {
        double l = 0.0;
        double r = 0.0;
        engine.processSampleStereo(guardedSample(static_cast<double>(in0[i])), guardedSample(static_cast<double>(in1[i])),
                                   &l, &r);
        out0[i] = static_cast<float>(l);
        out1[i] = static_cast<float>(r);
    }
}

void plugin::processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames)
{
    std::lock_guard<InstanceLock> guard(instanceLock);
    const double* in0 = inputs[0];
    const double* in1 = inputs[1];
    double* out0 = outputs[0];
    double* out1 = outputs[1];
    for (int32 i = 0; i < sampleFrames; ++i) {
        double l = 0.0;
        double r = 0.0;
        engine.processSampleStereo(guardedSample(in0[i]), guardedSample(in1[i]), &l, &r);
        out0[i] = l;
        out1[i] = r;
    }
}

void lock_effect(plugin* effect)
{
    if (effect)
        effect->lock();
}

void unlock_effect(plugin* effect)
{
    if (effect)
        effect->unlock();
}
