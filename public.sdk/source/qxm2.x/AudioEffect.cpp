/*
 * Bridges the host's C interface and the C++ effect object. The constructor fills a record of
 * static functions and stores the object in it; each static function takes the object back out of
 * the record and calls the matching method. Opcodes run through dispatcher(), which hands the
 * editor ones to the editor if there is one. Calls to the host go through hostCallback with the
 * same record, and have a fallback when no callback was given. The text helpers at the end format
 * values into buffers limited by maxLen.
 */
#include "AudioEffect.h"

#include "AEffEditor.h"

#include <cmath>
#include <cstring>
#include <new>

AudioEffect::AudioEffect(HostCallback callback, int32 programs, int32 params)
    : hostCallback(callback),
      editor(nullptr),
      sampleRate(44100.0f),
      blockSize(1024),
      numPrograms(programs),
      numParams(params),
      currentProgram(0) {
  // Clearing comes first so that record fields not assigned below are zero rather than leftover
  // memory.
  std::memset(&record, 0, sizeof(record));
  record.magic = kQxmEffectMagic;
  record.dispatcher = dispatchEffectClass;
  record.process = processClass;
  record.setParameter = setParameterClass;
  record.getParameter = getParameterClass;
  record.numPrograms = programs;
  record.numParams = params;
  record.numInputs = 1;
  record.numOutputs = 2;
  record.ioRatio = 1.0f;
  // The static functions have no other way to reach the effect, so this must be set before the
  // host uses the record.
  record.object = this;
  record.uniqueID = kQxmDefaultUniqueId;
  record.version = 1;
  record.processReplacing = processClassReplacing;
  record.processDoubleReplacing = processClassDoubleReplacing;
  record.flags = qxmFlagCanReplacing;
}

AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setFlag(int32 bit, bool state) {
  if (state)
    record.flags |= bit;
  else
    record.flags &= ~bit;
}

// Takes ownership: the destructor deletes whichever editor was set last. The flag follows the
// pointer, so passing null also tells the host that there is no editor.
void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  setFlag(qxmFlagHasEditor, newEditor != nullptr);
}

intptr AudioEffect::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
  // Omitted opcodes answer 0 here, just as unknown ones do in the default case, and never reach a
  // method.
  if (opcodeOmitted(opcode)) return 0;
  switch (opcode) {
    case qxmOpOpen: open(); return 0;
    case qxmOpClose: close(); return 0;
    case qxmOpSetProgram:
      // The range is checked on the full-width value before it is narrowed; where intptr has 64
      // bits, 4294967296 would otherwise become program 0. Out-of-range requests leave the current
      // program as it is.
      if (value >= 0 && value < numPrograms) setProgram(static_cast<int32>(value));
      return 0;
    case qxmOpGetProgram: return getProgram();
    case qxmOpSetProgramName: setProgramName(static_cast<char*>(ptr)); return 0;
    case qxmOpGetProgramName: getProgramName(static_cast<char*>(ptr)); return 0;
    case qxmOpGetParamLabel: getParameterLabel(index, static_cast<char*>(ptr)); return 0;
    case qxmOpGetParamDisplay: getParameterDisplay(index, static_cast<char*>(ptr)); return 0;
    case qxmOpGetParamName: getParameterName(index, static_cast<char*>(ptr)); return 0;
    // The level is scaled before the cast, because the answer can carry only a whole number.
    case qxmOpGetVu: return static_cast<intptr>(getVu() * kQxmVuScale);
    case qxmOpSetSampleRate: setSampleRate(opt); return 0;
    case qxmOpSetBlockSize: setBlockSize(static_cast<int32>(value)); return 0;
    case qxmOpMainsChanged:
      if (value)
        resume();
      else
        suspend();
      return 0;
    case qxmOpEditGetRect: return editor && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case qxmOpEditOpen: return editor && editor->open(ptr) ? 1 : 0;
    case qxmOpEditClose:
      if (editor) editor->close();
      return 0;
    case qxmOpEditDraw:
      if (editor) editor->draw(static_cast<ERect*>(ptr));
      return 0;
    case qxmOpEditMouse: return editor ? editor->mouse(index, static_cast<int32>(value)) : 0;
    case qxmOpEditKey: return editor ? editor->key(static_cast<int32>(value)) : 0;
    case qxmOpEditIdle:
      if (editor) editor->idle();
      return 0;
    case qxmOpEditTop:
      if (editor) editor->top();
      return 0;
    case qxmOpEditSleep:
      if (editor) editor->sleep();
      return 0;
    case qxmOpIdentify: return kQxmIdentify;
    case qxmOpGetChunk: return getChunk(static_cast<void**>(ptr), index != 0);
    case qxmOpSetChunk: return setChunk(ptr, static_cast<int32>(value), index != 0);
    default: return 0;
  }
}

// No exception leaves into the host: an opcode whose work runs out of memory answers 0,
// as one the effect does not do.
intptr QXMCALLBACK AudioEffect::dispatchEffectClass(AEffect* e, int32 opcode, int32 index,
                                                    intptr value, void* ptr, float opt) {
  AudioEffect* effect = static_cast<AudioEffect*>(e->object);
  // Close ends the object's life. The effect's own close() runs first, and the delete follows even
  // if that ran out of memory. The record is part of the object, so neither may be used after this
  // returns 1.
  if (opcode == qxmOpClose) {
    try {
      effect->dispatcher(opcode, index, value, ptr, opt);
    } catch (const std::bad_alloc&) {}
    delete effect;
    return 1;
  }
  try {
    return effect->dispatcher(opcode, index, value, ptr, opt);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

float QXMCALLBACK AudioEffect::getParameterClass(AEffect* e, int32 index) {
  return static_cast<AudioEffect*>(e->object)->getParameter(index);
}

void QXMCALLBACK AudioEffect::setParameterClass(AEffect* e, int32 index, float value) {
  static_cast<AudioEffect*>(e->object)->setParameter(index, value);
}

void QXMCALLBACK AudioEffect::processClass(AEffect* e, float** inputs, float** outputs,
                                           int32 sampleFrames) {
  static_cast<AudioEffect*>(e->object)->process(inputs, outputs, sampleFrames);
}

void QXMCALLBACK AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs,
                                                    int32 sampleFrames) {
  static_cast<AudioEffect*>(e->object)->processReplacing(inputs, outputs, sampleFrames);
}

void QXMCALLBACK AudioEffect::processClassDoubleReplacing(AEffect* e, double** inputs,
                                                          double** outputs, int32 sampleFrames) {
  static_cast<AudioEffect*>(e->object)->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::setParameterAutomated(int32 index, float value) {
  // The effect takes the value before the host is told, so a host that reads the parameter back
  // during the callback meets the new state.
  setParameter(index, value);
  if (hostCallback) hostCallback(&record, qxmHostAutomate, index, 0, nullptr, value);
}

intptr AudioEffect::getMasterVersion() {
  // Version 1 stands both for a missing callback and for a host that answers 0, so callers never
  // get 0.
  intptr version = 1;
  if (hostCallback) {
    version = hostCallback(&record, qxmHostVersion, 0, 0, nullptr, 0.0f);
    if (version == 0) version = 1;
  }
  return version;
}

intptr AudioEffect::getCurrentUniqueId() {
  return hostCallback ? hostCallback(&record, qxmHostCurrentId, 0, 0, nullptr, 0.0f) : 0;
}

void AudioEffect::masterIdle() {
  if (hostCallback) hostCallback(&record, qxmHostIdle, 0, 0, nullptr, 0.0f);
}

bool AudioEffect::isInputConnected(int32 input) {
  // The host answers 0 for a connected pin, hence the comparison. The value argument tells the
  // directions apart: 0 for an input, 1 for an output. With no host the pin counts as connected.
  return hostCallback ? hostCallback(&record, qxmHostPinConnected, input, 0, nullptr, 0.0f) == 0
                      : true;
}

bool AudioEffect::isOutputConnected(int32 output) {
  return hostCallback ? hostCallback(&record, qxmHostPinConnected, output, 1, nullptr, 0.0f) == 0
                      : true;
}

namespace {

// Appends src to text without letting text grow past maxLen characters; text[maxLen] = 0.
void appendLimited(char* text, const char* src, int32 maxLen) {
  // text must already be terminated, as appending starts at its current end.
  int32 n = static_cast<int32>(std::strlen(text));
  while (*src && n < maxLen) text[n++] = *src++;
  text[n] = 0;
  // Written even when the text is shorter, so the buffer needs maxLen + 1 bytes whatever its
  // content.
  if (maxLen >= 0) text[maxLen] = 0;
}

void writeLimited(char* text, const char* src, int32 maxLen) {
  text[0] = 0;
  appendLimited(text, src, maxLen);
}

} // namespace

void AudioEffect::dB2string(float value, char* text, int32 maxLen) {
  // Zero and negative values have no finite logarithm, so they are caught before log10. A value of
  // 10 gives 20 dB, shown as "20.00000".
  if (value <= 0)
    writeLimited(text, "-oo", maxLen);
  else
    float2string(static_cast<float>(20.0 * std::log10(value)), text, maxLen);
}

void AudioEffect::Hz2string(float samples, char* text, int32 maxLen) {
  float rate = getSampleRate();
  // samples is the length of one period: 100 samples at 44100 give "441.0000". A zero length shows
  // as 0 instead of dividing by it.
  float2string(samples == 0 ? 0.0f : rate / samples, text, maxLen);
}

void AudioEffect::ms2string(float samples, char* text, int32 maxLen) {
  float2string(static_cast<float>(samples * 1000.0 / getSampleRate()), text, maxLen);
}

// Eight characters counting sign, digits and point; the fraction is truncated. The
// integer part is never cut: when it does not fit with its sign, the text is "Huge!".
void AudioEffect::float2string(float value, char* text, int32 maxLen) {
  double v = value;
  bool negative = false;
  int32 k;
  if (v < 0) {
    negative = true;
    v = -v;
    // k counts the characters used out of eight; the sign takes one, so a negative number has room
    // for one integer digit less.
    k = 1;
    if (v > 9999999.0) {
      writeLimited(text, "Huge!", maxLen);
      return;
    }
  } else {
    k = 0;
    if (v > 99999999.0) {
      writeLimited(text, "Huge!", maxLen);
      return;
    }
  }
  if (!(v == v)) { // NaN compares false with everything above
    writeLimited(text, "Huge!", maxLen);
    return;
  }

  // The integer part is built from right to left, starting with the point. At most eight
  // characters go in before the terminator, so 16 bytes suffice.
  char scratch[16];
  int32 pos = 15;
  scratch[pos] = 0;
  scratch[--pos] = '.';
  k++;
  double n = std::floor(v);
  // The units digit is written outside the loop so that values below 1 still get a leading zero:
  // 0.5 becomes "0.500000".
  scratch[--pos] = static_cast<char>('0' + static_cast<int>(std::fmod(n, 10.0)));
  k++;
  double d = n * 0.1;
  // Stops when the digits or the room run out. 1234567 fills all eight characters as "1234567."
  // and gets no fraction; 12345678 leaves a digit over and ends as "Huge!".
  while (d >= 1.0 && k < 8) {
    scratch[--pos] = static_cast<char>('0' + static_cast<int>(std::fmod(d, 10.0)));
    d *= 0.1;
    k++;
  }
  if (d >= 1.0) {
    // Integer digits remain that the eight characters cannot hold.
    writeLimited(text, "Huge!", maxLen);
    return;
  }
  if (negative) scratch[--pos] = '-';
  writeLimited(text, scratch + pos, maxLen);
  if (k >= 8) return;

  char fraction[16];
  int32 count = 8 - k;
  // Shifts the fraction digits still wanted in front of the point. For -2.25, k is 3, so count is
  // 5 and m is 25000; the loop fills from the last digit back and the text is "-2.25000".
  double m = std::fmod(v, 1.0) * std::pow(10.0, count);
  for (int32 i = count - 1; i >= 0; i--) {
    if (m > 0) {
      fraction[i] = static_cast<char>('0' + static_cast<int>(std::fmod(m, 10.0)));
      m *= 0.1;
    } else {
      fraction[i] = '0';
    }
  }
  fraction[count] = 0;
  appendLimited(text, fraction, maxLen);
}

void AudioEffect::int2string(int32 value, char* text, int32 maxLen) {
  // Only large positive values are refused; negative ones are written whatever their size, cut at
  // maxLen.
  if (value > 99999999) {
    writeLimited(text, "Huge!", maxLen);
    return;
  }
  // Widened to 64 bits because -2147483648 has no positive counterpart in 32.
  int64_t v = value;
  text[0] = 0;
  if (v < 0) {
    appendLimited(text, "-", maxLen);
    v = -v;
  }
  bool seen = false;
  for (int64_t divisor = 100000000; divisor >= 1; divisor /= 10) {
    int64_t digit = v / divisor;
    v %= divisor;
    // Leading zeros are skipped until the first nonzero digit; later zeros count, so 1050 keeps
    // both of its own.
    if (digit != 0) seen = true;
    if (seen) {
      // Digits beyond nine (a value below -999999999) still come out as digits.
      char buf[3] = {0, 0, 0};
      // The first divisor is 100000000, so -2147483648 starts with a "digit" of 21, written as two
      // characters.
      if (digit > 9) {
        buf[0] = static_cast<char>('0' + digit / 10);
        buf[1] = static_cast<char>('0' + digit % 10);
      } else {
        buf[0] = static_cast<char>('0' + digit);
      }
      appendLimited(text, buf, maxLen);
    }
  }
  // Zero never sets seen, so its single digit is added here.
  if (!seen) appendLimited(text, "0", maxLen);
}
