/*
 * Implements a mono effect with three parameters and two presets behind the host's plug-in
 * interface. A parameter value is held twice, as a live field and in the current program, and
 * setParameter writes both, so an edit lands in the preset at once. setProgram goes the other way:
 * it selects a program and sends its values back through setParameter, which also works out the
 * delay in samples. The text getters write into buffers supplied by the host, after checking
 * pointer and index.
 */
#include "LisquantParent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Copies at most `limit` characters and terminates; always true, the host's answer.
bool copyLimited(char* text, const char* source, std::size_t limit) {
  std::size_t n = std::strlen(source);
  // The terminator comes on top of the limit, so the buffer needs limit + 1 bytes: with 8,
  // "FeedBack" fills text[0] to text[7] and the zero goes to text[8].
  if (n > limit) n = limit;
  std::memcpy(text, source, n);
  text[n] = 0;
  return true;
}

} // namespace

LisquantParent::LisquantParent(HostCallback callback)
    : AudioEffectX(callback, kNumPrograms, kNumParams),
      programs(new LisquantProgram[kNumPrograms]),
      delayLine(new float[kDelayLineLength]()),
      delayLineLength(kDelayLineLength),
      delayValue(0.5f),
      feedBack(0.5f),
      volume(0.75f),
      delaySamples(0),
      vu(0.0f) {
  setNumInputs(1);
  setNumOutputs(1);
  hasVu();
  canProcessReplacing();
  setUniqueID(QXM_FOURCC('A', 'D', 'l', 'y'));
  // Comes last because it reads programs and delayLineLength. It also replaces the zero in
  // delaySamples: 0.5 * 44099 is cut to 22049.
  setProgram(0);
}

LisquantParent::~LisquantParent() {
  delete[] delayLine;
  delete[] programs;
}

void LisquantParent::suspend() {
  for (int32 i = 0; i < delayLineLength; i++) delayLine[i] = 0.0f;
}

void LisquantParent::processReplacing(float** inputs, float** outputs, int32 sampleFrames) {
  if (!inputs || !outputs || !inputs[0] || !outputs[0] || sampleFrames <= 0) return;
  // When the host processes in place, the output already holds the input, and the whole block
  // stays as it is.
  if (outputs[0] == inputs[0]) return;
  outputs[0][0] = inputs[0][0];
  // Only the first sample passes; the rest of the block is silence, never what the host's
  // buffer held before.
  std::fill(outputs[0] + 1, outputs[0] + sampleFrames, 0.0f);
}

void LisquantParent::processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                            int32 /*sampleFrames*/) {}

void LisquantParent::process(float** inputs, float** outputs, int32 sampleFrames) {
  if (!inputs || !outputs || !inputs[0] || !outputs[0] || sampleFrames <= 0) return;
  // Adds to what the output holds instead of replacing it. With a shared buffer nothing is added,
  // as that would double the sample.
  if (outputs[0] != inputs[0]) outputs[0][0] += inputs[0][0];
}

void LisquantParent::setDelay(float value) {
  delayValue = value;
  // The conversion to a sample count is range-checked: the host may send any float.
  double v = value == value ? static_cast<double>(value) : 0.0;
  if (v < 0.0) v = 0.0;
  if (v > 1.0) v = 1.0;
  // The factor is the last index, not the length, so 1.0 gives 44099 and 0.25 gives 11024. The
  // field and the program keep the value as it was sent.
  delaySamples = static_cast<int32>(v * (delayLineLength - 1));
  programs[currentProgram].delay = value;
}

void LisquantParent::setParameter(int32 index, float value) {
  switch (index) {
    case 0: setDelay(value); break;
    case 1:
      feedBack = value;
      programs[currentProgram].feedBack = value;
      break;
    case 2:
      volume = value;
      programs[currentProgram].volume = value;
      break;
    default: break;
  }
}

float LisquantParent::getParameter(int32 index) {
  switch (index) {
    case 0: return delayValue;
    case 1: return feedBack;
    case 2: return volume;
    default: return 0.0f;
  }
}

void LisquantParent::setProgram(int32 program) {
  if (program < 0 || program >= kNumPrograms) return;
  // Must change before the setParameter calls, which write into programs[currentProgram];
  // otherwise the new preset's values would overwrite the old preset.
  currentProgram = program;
  const LisquantProgram& p = programs[program];
  float d = p.delay, f = p.feedBack, v = p.volume;
  setParameter(0, d);
  setParameter(1, f);
  setParameter(2, v);
}

bool LisquantParent::programNameFits(const char* name) const {
  if (!name) return false;
  // Stops at the terminator, so a short name is not read past its end. With 23 characters the zero
  // sits at index 23 and the name fits.
  for (int32 i = 0; i < LisquantProgram::kNameSize; i++)
    if (name[i] == 0) return true;
  return false;
}

void LisquantParent::setProgramName(char* name) {
  // A name longer than 23 characters is refused rather than cut or overflowed.
  if (!programNameFits(name)) return;
  std::strcpy(programs[currentProgram].name, name);
}

void LisquantParent::getProgramName(char* name) {
  if (!name) return;
  const LisquantProgram& p = programs[currentProgram];
  if (std::strcmp(p.name, "Init") == 0)
    std::snprintf(name, LisquantProgram::kNameSize, "Init %d", currentProgram + 1);
  else
    std::strcpy(name, p.name);
}

void LisquantParent::getParameterLabel(int32 index, char* label) {
  static const char* const labels[kNumParams] = {"samples ", " amount ", "   dB   "};
  if (label && index >= 0 && index < kNumParams) copyLimited(label, labels[index], 8);
}

void LisquantParent::getParameterDisplay(int32 index, char* text) {
  if (!text) return;
  switch (index) {
    case 0: int2string(delaySamples, text, 8); break;
    case 1: float2string(feedBack, text, 8); break;
    case 2: dB2string(volume, text, 8); break;
    default: break;
  }
}

void LisquantParent::getParameterName(int32 index, char* text) {
  static const char* const names[kNumParams] = {" Delay  ", "FeedBack", " Volume "};
  if (text && index >= 0 && index < kNumParams) copyLimited(text, names[index], 8);
}

float LisquantParent::getVu() {
  float value = vu;
  vu = 0.0f;
  return value;
}

bool LisquantParent::getEffectName(char* name) { return name && copyLimited(name, "Lisquant", 31); }

bool LisquantParent::getVendorString(char* text) {
  return text && copyLimited(text, "Marnovask Audio Works", 63);
}

bool LisquantParent::getProductString(char* text) {
  return text && copyLimited(text, "Lisquant", 63);
}
