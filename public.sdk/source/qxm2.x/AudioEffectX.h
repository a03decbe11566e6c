// AudioEffectX: the extended effect base every plug-in's `plugin` class derives from.
// Answers dispatcher opcodes 25 to 79 with one virtual operation each, wraps the host
// opcodes beyond the first few, keeps the speaker-arrangement helpers and asks the host
// for events on resume when the effect wants them. Adds no members.
#pragma once

#include "AudioEffect.h"
#include "qxmeffectx.h"

// A plug-in customises this class by overriding the operations it supports; the defaults mostly
// decline with false, 0 or null. Some operations are called by the dispatcher on the host's
// behalf, while others are meant to be called by the effect and forward to the host. The
// capability setters change flag bits in the inherited record, which the host reads directly, and
// isSynth also steers resume and getPlugCategory.
class AudioEffectX : public AudioEffect {
public:
  AudioEffectX(HostCallback callback, int32 numPrograms, int32 numParams);
  ~AudioEffectX() override;

  intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) override;
  void resume() override;

  // Unlike most defaults this one says yes, so an effect with parameters that must not be
  // automated has to override it.
  virtual bool canParameterBeAutomated(int32 /*index*/) { return true; }
  virtual bool string2parameter(int32 /*index*/, char* /*text*/) { return false; }
  virtual bool getParameterProperties(int32 /*index*/, QxmParameterProperties* /*p*/) {
    return false;
  }
  virtual bool beginEdit(int32 index);
  virtual bool endEdit(int32 index);
  virtual bool getProgramNameIndexed(int32 /*category*/, int32 /*index*/, char* /*text*/) {
    return false;
  }
  virtual bool beginSetProgram() { return false; }
  virtual bool endSetProgram() { return false; }
  virtual int32 beginLoadBank(QxmPatchChunkInfo* /*ptr*/) { return 0; }
  virtual int32 beginLoadProgram(QxmPatchChunkInfo* /*ptr*/) { return 0; }
  virtual bool ioChanged();
  // Returns double, but the value comes from the float field sampleRate and has no more than float
  // precision.
  virtual double updateSampleRate();
  virtual int32 updateBlockSize();
  virtual int32 getInputLatency();
  virtual int32 getOutputLatency();
  virtual bool getInputProperties(int32 /*index*/, QxmPinProperties* /*p*/) { return false; }
  virtual bool getOutputProperties(int32 /*index*/, QxmPinProperties* /*p*/) { return false; }
  virtual bool setSpeakerArrangement(QxmSpeakerArrangement* /*in*/,
                                     QxmSpeakerArrangement* /*out*/) {
    return false;
  }
  // Receives addresses to fill with pointers, so an override must hand out arrangements that
  // outlive the call, such as blocks the effect keeps.
  virtual bool getSpeakerArrangement(QxmSpeakerArrangement** in, QxmSpeakerArrangement** out);
  virtual bool setBypass(bool /*onOff*/) { return false; }
  virtual bool setPanLaw(int32 /*type*/, float /*gain*/) { return false; }
  virtual bool setProcessPrecision(int32 /*precision*/) { return false; }
  virtual int32 getNumMidiInputChannels() { return 0; }
  virtual int32 getNumMidiOutputChannels() { return 0; }
  virtual QxmTimeInfo* getTimeInfo(int32 filter);
  virtual int32 getCurrentProcessLevel();
  virtual int32 getAutomationState();
  // Events arrive here through the dispatcher. The default ignores them, so an effect that
  // subscribes in resume needs an override to make use of them.
  virtual int32 processEvents(QxmEvents* /*events*/) { return 0; }
  virtual int32 startProcess() { return 0; }
  virtual int32 stopProcess() { return 0; }
  virtual bool processVariableIo(QxmVariableIo* /*io*/) { return false; }
  // Echoes the requested count back to the host as its answer instead of returning 0.
  virtual int32 setTotalSampleToProcess(int32 value) { return value; }
  virtual bool getHostVendorString(char* text);
  virtual bool getHostProductString(char* text);
  virtual int32 getHostVendorVersion();
  virtual intptr hostVendorSpecific(int32 lArg1, intptr lArg2, void* ptrArg, float floatArg);
  virtual int32 canHostDo(char* text);
  virtual int32 getHostLanguage();
  // A setter despite its name: it changes the flag and returns nothing. Set it before resume runs,
  // because resume reads the flag to decide whether to ask for events.
  virtual void isSynth(bool state = true) { setFlag(qxmFlagIsSynth, state); }
  virtual void noTail(bool state = true) { setFlag(qxmFlagNoTail, state); }
  // Independent of noTail, which only sets a flag: calling one does not alter what the other
  // reports.
  virtual int32 getGetTailSize() { return 0; }
  virtual void* getDirectory();
  virtual bool getEffectName(char* /*name*/) { return false; }
  virtual bool getVendorString(char* /*text*/) { return false; }
  virtual bool getProductString(char* /*text*/) { return false; }
  virtual int32 getVendorVersion() { return 0; }
  virtual intptr vendorSpecific(int32 /*lArg*/, intptr /*lArg2*/, void* /*ptrArg*/,
                                float /*floatArg*/) {
    return 0;
  }
  // Answers the host's capability questions and is also asked by resume about receiving events. An
  // override should compare the text and return 1 for what it supports; the default 0 keeps a
  // non-synth from subscribing.
  virtual int32 canDo(char* /*text*/) { return 0; }
  virtual int32 getQxmVersion() { return kQxmVersion; }
  virtual QxmPlugCategory getPlugCategory();
  virtual int32 getMidiProgramName(int32 /*channel*/, MidiProgramName* /*name*/) { return 0; }
  // Defaults to -1 where its neighbours use 0, so that the answer cannot be mistaken for program
  // index 0.
  virtual int32 getCurrentMidiProgram(int32 /*channel*/, MidiProgramName* /*name*/) { return -1; }
  virtual int32 getMidiProgramCategory(int32 /*channel*/, MidiProgramCategory* /*category*/) {
    return 0;
  }
  virtual bool hasMidiProgramsChanged(int32 /*channel*/) { return false; }
  virtual bool getMidiKeyName(int32 /*channel*/, MidiKeyName* /*keyName*/) { return false; }
  virtual bool updateDisplay();
  virtual bool sizeWindow(int32 width, int32 height);
  virtual bool openFileSelector(QxmFileSelect* ptr);
  virtual bool closeFileSelector(QxmFileSelect* ptr);
  virtual int32 getNextShellPlugin(char* /*name*/) { return 0; }
  // Blocks made here belong to the caller and must be released with deallocateArrangement, not
  // with delete. Start with the pointer set to null, since a non-null value is freed first.
  virtual bool allocateArrangement(QxmSpeakerArrangement** arrangement, int32 nbChannels);
  virtual bool deallocateArrangement(QxmSpeakerArrangement** arrangement);
  virtual bool copySpeaker(QxmSpeakerProperties* to, QxmSpeakerProperties* from);
  // Built on the three helpers above, which are virtual, so overriding one of them changes this
  // one too. It can then also fail partway through, if an overridden copySpeaker refuses a
  // speaker.
  virtual bool matchArrangement(QxmSpeakerArrangement** to, QxmSpeakerArrangement* from);
  virtual bool offlineRead(QxmOfflineTask* offline, int32 option, bool readSource = true);
  virtual bool offlineWrite(QxmOfflineTask* offline, int32 option);
  virtual bool offlineStart(QxmAudioFile* ptr, int32 numAudioFiles, int32 numNewAudioFiles);
  virtual int32 offlineGetCurrentPass();
  virtual int32 offlineGetCurrentMetaPass();
  virtual bool offlineNotify(QxmAudioFile* /*ptr*/, int32 /*numAudioFiles*/, bool /*start*/) {
    return false;
  }
  virtual bool offlinePrepare(QxmOfflineTask* /*offline*/, int32 /*count*/) { return false; }
  virtual bool offlineRun(QxmOfflineTask* /*offline*/, int32 /*count*/) { return false; }
  // The dispatcher has no case that calls this or offlineGetNumMetaPasses, so overriding them does
  // not by itself change an answer to the host.
  virtual int32 offlineGetNumPasses() { return 0; }
  virtual int32 offlineGetNumMetaPasses() { return 0; }
  // The filter is passed to the host as given; resume uses 1, the same as the default.
  virtual void wantEvents(int32 filter = 1);
  virtual int32 tempoAt(int32 pos);
  virtual int32 getNumAutomatableParameters();
  virtual int32 getParameterQuantization();
  // One category by default, although getProgramNameIndexed declines until it is overridden.
  virtual int32 getNumCategories() { return 1; }
  virtual bool copyProgram(int32 /*destination*/) { return false; }
  virtual bool needIdle();
  virtual AEffect* getPreviousPlug(int32 input);
  virtual AEffect* getNextPlug(int32 output);
  virtual void inputConnected(int32 /*index*/, bool /*state*/) {}
  virtual void outputConnected(int32 /*index*/, bool /*state*/) {}
  virtual int32 willProcessReplacing();
  virtual void wantAsyncOperation(bool state = true) { setFlag(qxmFlagAsync, state); }
  virtual void hasExternalBuffer(bool state = true) { setFlag(qxmFlagExternalBuffer, state); }
  virtual int32 reportCurrentPosition() { return 0; }
  virtual float* reportDestinationBuffer() { return nullptr; }
  virtual void setOutputSamplerate(float samplerate);
  virtual QxmSpeakerArrangement* getInputSpeakerArrangement();
  virtual QxmSpeakerArrangement* getOutputSpeakerArrangement();
  virtual void* openWindow(QxmWindow* window);
  virtual bool closeWindow(QxmWindow* window);
  // Stores both values in one step without going through setBlockSize or setSampleRate. An effect
  // that does work in those overrides, such as resizing buffers, must override this as well.
  virtual void setBlockSizeAndSampleRate(int32 size, float rate) {
    blockSize = size;
    sampleRate = rate;
  }
  virtual bool getErrorText(char* /*text*/) { return false; }
  virtual void* getIcon() { return nullptr; }
  virtual bool setViewPosition(int32 /*x*/, int32 /*y*/) { return false; }
  virtual int32 fxIdle() { return 0; }
  // Return true when keys are needed; the dispatcher inverts the result before the host sees it.
  virtual bool keysRequired() { return false; }
  virtual bool getChunkFile(void* nativePath);

  // Not virtual, so a plug-in cannot intercept it. The effect keeps the events readable until the
  // call returns.
  bool sendQxmEventsToHost(QxmEvents* events);

private:
  // The defaults let a wrapper name only the arguments its opcode uses, with zeros and null for
  // the rest. It is private, so a derived effect reaches the host through the wrappers and their
  // callback test.
  intptr callHost(int32 opcode, int32 index = 0, intptr value = 0, void* ptr = nullptr,
                  float opt = 0.0f);
};
