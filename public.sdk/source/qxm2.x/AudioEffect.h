// AudioEffect: the base of every effect. Owns the effect record the host sees, routes the
// record's entry points to its own virtual operations, answers dispatcher opcodes 0 to 24,
// keeps sample rate, block size and program state, owns the attached editor and wraps the
// first host opcodes. Takes no lock: the host's calling discipline is assumed.
#pragma once

#include "qxmeffect.h"

#include <cstdint>

typedef int32_t int32;

class AEffEditor;

class AudioEffect {
public:
  AudioEffect(HostCallback callback, int32 numPrograms, int32 numParams);
  virtual ~AudioEffect();

  virtual intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(int32 size) { blockSize = size; }
  virtual void processReplacing(float** inputs, float** outputs, int32 sampleFrames) = 0;
  virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                      int32 /*sampleFrames*/) {}
  virtual void setParameter(int32 /*index*/, float /*value*/) {}
  virtual float getParameter(int32 /*index*/) { return 0.0f; }
  virtual void setParameterAutomated(int32 index, float value);
  virtual int32 getProgram() { return currentProgram; }
  virtual void setProgram(int32 program) { currentProgram = program; }
  virtual void setProgramName(char* /*name*/) {}
  virtual void getProgramName(char* name) { name[0] = 0; }
  virtual void getParameterLabel(int32 /*index*/, char* label) { label[0] = 0; }
  virtual void getParameterDisplay(int32 /*index*/, char* text) { text[0] = 0; }
  virtual void getParameterName(int32 /*index*/, char* text) { text[0] = 0; }
  virtual int32 getChunk(void** /*data*/, bool /*isPreset*/ = false) { return 0; }
  virtual int32 setChunk(void* /*data*/, int32 /*byteSize*/, bool /*isPreset*/ = false) {
    return 0;
  }
  virtual void setUniqueID(int32 iD) { record.uniqueID = iD; }
  virtual void setNumInputs(int32 inputs) { record.numInputs = inputs; }
  virtual void setNumOutputs(int32 outputs) { record.numOutputs = outputs; }
  virtual void canProcessReplacing(bool state = true) { setFlag(qxmFlagCanReplacing, state); }
  virtual void canDoubleReplacing(bool state = true) { setFlag(qxmFlagCanDoubleReplacing, state); }
  virtual void programsAreChunks(bool state = true) { setFlag(qxmFlagProgramChunks, state); }
  virtual void setInitialDelay(int32 delay) { record.initialDelay = delay; }
  virtual AEffEditor* getEditor() { return editor; }
  virtual AEffect* getAeffect() { return &record; }
  virtual float getSampleRate() { return sampleRate; }
  virtual int32 getBlockSize() { return blockSize; }
  virtual intptr getMasterVersion();
  virtual intptr getCurrentUniqueId();
  virtual void masterIdle();
  virtual bool isInputConnected(int32 input);
  virtual bool isOutputConnected(int32 output);
  virtual void dB2string(float value, char* text, int32 maxLen);
  virtual void Hz2string(float samples, char* text, int32 maxLen);
  virtual void ms2string(float samples, char* text, int32 maxLen);
  virtual void float2string(float value, char* text, int32 maxLen);
  virtual void int2string(int32 value, char* text, int32 maxLen);
  virtual void process(float** /*inputs*/, float** /*outputs*/, int32 /*sampleFrames*/) {}
  virtual float getVu() { return 0.0f; }
  virtual void hasVu(bool state = true) { setFlag(qxmFlagHasVu, state); }
  virtual void hasClip(bool state = true) { setFlag(qxmFlagHasClip, state); }
  virtual void canMono(bool state = true) { setFlag(qxmFlagCanMono, state); }
  virtual void setRealtimeQualities(int32 qualities) { record.realtimeQualities = qualities; }
  virtual void setOfflineQualities(int32 qualities) { record.offlineQualities = qualities; }

  void setEditor(AEffEditor* newEditor);

  // Entry points stored in the record; each finds the effect through record.object.
  static intptr QXMCALLBACK dispatchEffectClass(AEffect* e, int32 opcode, int32 index, intptr value,
                                                void* ptr, float opt);
  static float QXMCALLBACK getParameterClass(AEffect* e, int32 index);
  static void QXMCALLBACK setParameterClass(AEffect* e, int32 index, float value);
  static void QXMCALLBACK processClass(AEffect* e, float** inputs, float** outputs,
                                       int32 sampleFrames);
  static void QXMCALLBACK processClassReplacing(AEffect* e, float** inputs, float** outputs,
                                                int32 sampleFrames);
  static void QXMCALLBACK processClassDoubleReplacing(AEffect* e, double** inputs, double** outputs,
                                                      int32 sampleFrames);

protected:
  void setFlag(int32 bit, bool state);
  // True for the opcodes this build's base answers with 0 without calling anything.
  static bool opcodeOmitted(int32 opcode);

  HostCallback hostCallback;
  AEffEditor* editor;
  float sampleRate;
  int32 blockSize;
  int32 numPrograms;
  int32 numParams;
  int32 currentProgram;
  AEffect record;
};

// Supplied by each plug-in: constructs its effect on the host's callback.
AudioEffect* createEffectInstance(HostCallback callback);
