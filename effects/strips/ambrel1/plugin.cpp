#include "plugin.h"

#include "Random.h"
#include "SampleGuard.h"
#include "TickCount.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

const char* const kEffectName = "Brimwold Ambrel 1";
const char* const kVendor = "quorv";
constexpr size_t kParamTextSize = 9; // 8 characters and the terminating zero

const char* switchTexts[] = {"Off", "On"};
const char* modeTexts[] = {"Slave", "Normal", "Master"};

// The switch states a Master publishes (EQ, Noise, Dist, XTalk), shared by every
// instance in the process; all off when the library is loaded.
std::atomic<uint8_t> sharedSwitches[plugin::kNumSwitches] = {};

// The process-wide generator is seeded with the tick count when the library is loaded.
const bool randomSeeded = (seedSharedRandom(static_cast<int32_t>(tickCountMs())), true);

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
    params[kEQ] = new QxmParam("EQ", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
    params[kNoise] = new QxmParam("Noise", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
    params[kDist] = new QxmParam("Dist", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
    params[kXTalk] = new QxmParam("XTalk", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
    params[kMode] = new QxmParam("Mode", "", 0.0, 2.0, 1.0, QxmParam::Linear, nullptr, nullptr, 0, modeTexts);
    for (int32 i = 0; i < kNumSwitches; ++i)
        takenOver[i] = params[i]->getParamBool();
    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(QXM_FOURCC('B', 'w', 'A', 'm'));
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

void plugin::applyOwnSwitches()
{
    for (int32 i = 0; i < kNumSwitches; ++i)
        engine.setSwitch(static_cast<AmbrelSwitchable::Stage>(i), params[i]->getParamBool());
}

void plugin::publishSwitch(int32 index)
{
    sharedSwitches[index].store(params[index]->getParamBool() ? 1 : 0, std::memory_order_release);
}

void plugin::followShared()
{
    bool states[kNumSwitches];
    bool differs = false;
    for (int32 i = 0; i < kNumSwitches; ++i) {
        states[i] = sharedSwitches[i].load(std::memory_order_acquire) != 0;
        differs = differs || states[i] != takenOver[i];
    }
    if (!differs)
        return;
    for (int32 i = 0; i < kNumSwitches; ++i) {
        takenOver[i] = states[i];
        engine.setSwitch(static_cast<AmbrelSwitchable::Stage>(i), states[i]);
    }
}

void plugin::setParameter(int32 index, float value)
{
    if (index < 0 || index >= kNumParams || !normalisedOk(value))
        return;
    params[index]->setValue(value);
    std::lock_guard<InstanceLock> guard(instanceLock);
    if (index < kNumSwitches) {
        if (!isSlave)
            applyOwnSwitches();
        if (isMaster)
            publishSwitch(index);
        return;
    }
    const int32 mode = params[kMode]->getParamInt();
    if (isSlave && mode != kModeSlave)
        applyOwnSwitches();
    if (!isMaster && mode == kModeMaster) {
        for (int32 i = 0; i < kNumSwitches; ++i)
            publishSwitch(i);
    }
    isMaster = mode == kModeMaster;
    isSlave = mode == kModeSlave;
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
    if (isSlave)
        followShared();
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
    if (isSlave)
        followShared();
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
