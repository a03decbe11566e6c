#include "plugin.h"

#include "HostValues.h"

#include <cmath>
#include <cstring>

namespace {
const char* kBrickwallTexts[] = {"off", "softclip", "hardclip"};

void copyText(char* dst, const char* src, size_t limit)
{
    std::strncpy(dst, src, limit);
    dst[limit] = 0;
}
} // namespace

AudioEffect* createEffectInstance(HostCallback callback)
{
    return new plugin(callback);
}

plugin::plugin(HostCallback callback) : AudioEffectX(callback, 1, kNumParams)
{
    setNumInputs(2);
    setNumOutputs(2);
    canMono();
    canProcessReplacing();
    canDoubleReplacing();
    setUniqueID(QXM_FOURCC('6', 'V', 'E', 'X'));
    setInitialDelay(0);

    params[kGain] = new QxmParam("Gain", "dB", 0.0, 12.0, 0.0, QxmParam::Decibel, 1, nullptr);
    params[kThreshold] = new QxmParam("Threshold", "dB", -12.0, 0.0, -0.3, QxmParam::Decibel, 1, nullptr);
    params[kBrickwall] = new QxmParam("Brickwall", "", 0.0, 2.0, 0.0, QxmParam::Linear, 0, kBrickwallTexts);

    // Sized for the default rate, so a host that processes before setting a rate finds
    // every window with its slots.
    engine.setSampleRate(rate);
    for (int32 i = 0; i < kNumParams; ++i)
        setParameter(i, params[i]->getValue());
}

plugin::~plugin()
{
    for (QxmParam* p : params)
        delete p;
}

void plugin::setParameter(int32 index, float value)
{
    if (index < 0 || index >= kNumParams)
        return;
    QxmParam* p = params[index];
    p->setValue(hostvalues::clampNormalised(value));
    EngineLock::Scope scope(lock);
    switch (index) {
    case kGain: engine.inputGain = p->getParam(); break;
    case kThreshold: engine.setThreshold(p->getParam()); break;
    case kBrickwall: engine.brickwall = p->getParamInt(); break;
    default: break;
    }
}

float plugin::getParameter(int32 index)
{
    if (index < 0 || index >= kNumParams)
        return 0.0f;
    return params[index]->getValue();
}

void plugin::getParameterName(int32 index, char* text)
{
    if (index >= 0 && index < kNumParams)
        params[index]->getName(text);
}

void plugin::getParameterLabel(int32 index, char* text)
{
    if (index >= 0 && index < kNumParams)
        params[index]->getLabel(text);
}

void plugin::getParameterDisplay(int32 index, char* text)
{
    if (index >= 0 && index < kNumParams)
        params[index]->getDisplay(text);
}

void plugin::setSampleRate(float newRate)
{
    if (!hostvalues::acceptRate(newRate, rate))
        return;
    engine.setSampleRate(rate);
}

void plugin::resume()
{
    {
        EngineLock::Scope scope(lock);
        engine.clear();
    }
    AudioEffectX::resume();
}

template <typename Sample>
void plugin::processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames)
{
    if (sampleFrames <= 0 || !inputs || !outputs)
        return;
    EngineLock::Scope scope(lock);
    const Sample* inL = inputs[0];
    const Sample* inR = inputs[1];
    Sample* outL = outputs[0];
    Sample* outR = outputs[1];
    for (int32 n = 0; n < sampleFrames; ++n) {
        double l, r;
        engine.processSample(static_cast<double>(inL[n]), static_cast<double>(inR[n]), l, r);
        outL[n] = static_cast<Sample>(l);
        outR[n] = static_cast<Sample>(r);
    }
    engine.settle();
}

void plugin::processReplacing(float** inputs, float** outputs, int32 sampleFrames)
{
    processBlock(inputs, outputs, sampleFrames);
}

void plugin::processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames)
{
    processBlock(inputs, outputs, sampleFrames);
}

bool plugin::getEffectName(char* name)
{
    copyText(name, "6vex", 32);
    return true;
}

bool plugin::getProductString(char* text)
{
    copyText(text, "6vex", 64);
    return true;
}

bool plugin::getVendorString(char* text)
{
    copyText(text, "quorv", 64);
    return true;
}
