#pragma once

#include "AEffEditor.h"
#include "LisquantLog.h"
#include "LisquantParent.h"

#include <atomic>

class Lisquant;

// What the monitor needs of its editor (the Windows builds' LisquantEditor). The editor
// lives as long as the monitor; its window opens and closes with the host's calls.
class LisquantEditorLink : public AEffEditor {
public:
  explicit LisquantEditorLink(AudioEffect* owner) : AEffEditor(owner) {}
  // The log list while the window is open, else null.
  virtual LisquantLogView* logList() = 0;
  // The frame's window (the file dialog's owner) while open, else null.
  virtual void* frameWindow() = 0;
  virtual bool hasFilterMenu() = 0;
  virtual void addFilterName(const char* name) = 0;
};

// Makes the monitor's editor; null where the build has none (the native build).
LisquantEditorLink* createLisquantEditor(Lisquant* effect);

// The monitor plug-in: a delay effect (LisquantParent) whose every host-to-plug-in and
// plug-in-to-host call is logged. Each wrapper appends an entry before it acts and attaches
// the results after. Host calls arrive on the audio thread (processing, parameter calls)
// and on the user-interface thread (the rest, the editor's messages and idle time); the log
// is shared safely by both (LisquantLog). After its first logged block the audio thread
// only sets one-byte atomic flags. The options word and auto-refresh change on the
// user-interface thread only.
class Lisquant : public LisquantParent {
public:
  enum : uint32_t { kDefaultOptions = 0x7b };
  enum { kFirstEditorTag = 50001, kTestCallCount = 44 };

  explicit Lisquant(HostCallback callback);
  ~Lisquant() override;

  // Every opcode reaches the base's dispatcher; those that come on the user-interface
  // thread first let the log prepare room for the calls ahead (the log never allocates
  // while it records, so the audio thread's calls take room made here).
  intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) override;

  // Host to plug-in.
  void open() override;
  void close() override;
  void suspend() override;
  void resume() override;
  void setSampleRate(float rate) override;
  void setBlockSize(int32 size) override;
  void processReplacing(float** inputs, float** outputs, int32 sampleFrames) override;
  void setParameter(int32 index, float value) override;
  float getParameter(int32 index) override;
  int32 getProgram() override;
  void setProgram(int32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(int32 index, char* label) override;
  void getParameterDisplay(int32 index, char* text) override;
  void getParameterName(int32 index, char* text) override;
  int32 getChunk(void** data, bool isPreset) override;
  int32 setChunk(void* data, int32 byteSize, bool isPreset) override;
  void process(float** inputs, float** outputs, int32 sampleFrames) override;
  float getVu() override;
  bool canParameterBeAutomated(int32 index) override;
  bool string2parameter(int32 index, char* text) override;
  bool getParameterProperties(int32 index, QxmParameterProperties* p) override;
  bool getProgramNameIndexed(int32 category, int32 index, char* text) override;
  bool beginSetProgram() override;
  bool endSetProgram() override;
  int32 beginLoadBank(QxmPatchChunkInfo* ptr) override;
  int32 beginLoadProgram(QxmPatchChunkInfo* ptr) override;
  bool getInputProperties(int32 index, QxmPinProperties* p) override;
  bool getOutputProperties(int32 index, QxmPinProperties* p) override;
  bool setSpeakerArrangement(QxmSpeakerArrangement* in, QxmSpeakerArrangement* out) override;
  bool getSpeakerArrangement(QxmSpeakerArrangement** in, QxmSpeakerArrangement** out) override;
  bool setBypass(bool onOff) override;
  bool setPanLaw(int32 type, float gain) override;
  int32 processEvents(QxmEvents* events) override;
  int32 startProcess() override;
  int32 stopProcess() override;
  bool processVariableIo(QxmVariableIo* io) override;
  int32 setTotalSampleToProcess(int32 value) override;
  int32 getGetTailSize() override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  int32 getVendorVersion() override;
  intptr vendorSpecific(int32 lArg, intptr lArg2, void* ptrArg, float floatArg) override;
  int32 canDo(char* text) override;
  int32 getQxmVersion() override;
  QxmPlugCategory getPlugCategory() override;
  int32 getMidiProgramName(int32 channel, MidiProgramName* name) override;
  int32 getCurrentMidiProgram(int32 channel, MidiProgramName* name) override;
  int32 getMidiProgramCategory(int32 channel, MidiProgramCategory* category) override;
  bool hasMidiProgramsChanged(int32 channel) override;
  bool getMidiKeyName(int32 channel, MidiKeyName* keyName) override;
  int32 getNextShellPlugin(char* name) override;
  bool offlineNotify(QxmAudioFile* ptr, int32 numAudioFiles, bool start) override;
  bool offlinePrepare(QxmOfflineTask* offline, int32 count) override;
  bool offlineRun(QxmOfflineTask* offline, int32 count) override;
  int32 offlineGetNumPasses() override;
  int32 offlineGetNumMetaPasses() override;
  int32 getNumCategories() override;
  bool copyProgram(int32 destination) override;
  void inputConnected(int32 index, bool state) override;
  void outputConnected(int32 index, bool state) override;
  int32 reportCurrentPosition() override;
  float* reportDestinationBuffer() override;
  void setBlockSizeAndSampleRate(int32 size, float rate) override;
  bool getErrorText(char* text) override;
  void* getIcon() override;
  bool setViewPosition(int32 x, int32 y) override;
  int32 fxIdle() override;
  bool keysRequired() override;

  // Plug-in to host.
  void setParameterAutomated(int32 index, float value) override;
  float getSampleRate() override;
  int32 getBlockSize() override;
  intptr getMasterVersion() override;
  intptr getCurrentUniqueId() override;
  bool isInputConnected(int32 input) override;
  bool isOutputConnected(int32 output) override;
  bool beginEdit(int32 index) override;
  bool endEdit(int32 index) override;
  bool ioChanged() override;
  double updateSampleRate() override;
  int32 updateBlockSize() override;
  int32 getInputLatency() override;
  int32 getOutputLatency() override;
  QxmTimeInfo* getTimeInfo(int32 filter) override;
  int32 getCurrentProcessLevel() override;
  int32 getAutomationState() override;
  bool getHostVendorString(char* text) override;
  bool getHostProductString(char* text) override;
  int32 getHostVendorVersion() override;
  intptr hostVendorSpecific(int32 lArg1, intptr lArg2, void* ptrArg, float floatArg) override;
  int32 canHostDo(char* text) override;
  int32 getHostLanguage() override;
  void isSynth(bool state) override;
  void noTail(bool state) override;
  void* getDirectory() override;
  bool updateDisplay() override;
  bool sizeWindow(int32 width, int32 height) override;
  bool openFileSelector(QxmFileSelect* ptr) override;
  bool closeFileSelector(QxmFileSelect* ptr) override;
  bool offlineRead(QxmOfflineTask* offline, int32 option, bool readSource) override;
  bool offlineWrite(QxmOfflineTask* offline, int32 option) override;
  bool offlineStart(QxmAudioFile* ptr, int32 numAudioFiles, int32 numNewAudioFiles) override;
  int32 offlineGetCurrentPass() override;
  int32 offlineGetCurrentMetaPass() override;
  void wantEvents(int32 filter) override;
  int32 tempoAt(int32 pos) override;
  int32 getNumAutomatableParameters() override;
  int32 getParameterQuantization() override;
  bool needIdle() override;
  AEffect* getPreviousPlug(int32 input) override;
  AEffect* getNextPlug(int32 output) override;
  int32 willProcessReplacing() override;
  void wantAsyncOperation(bool state) override;
  void hasExternalBuffer(bool state) override;
  void setOutputSamplerate(float samplerate) override;
  QxmSpeakerArrangement* getInputSpeakerArrangement() override;
  QxmSpeakerArrangement* getOutputSpeakerArrangement() override;
  bool getChunkFile(void* nativePath) override;
  bool sendEventsToHostTest();

  // The editor's side.
  void setFilter(const char* name, int32 number, bool on);
  void restoreFilterMenu();
  void runTestCall(int32 number);
  // Writes the log to a file the user chooses; false when the file could not be written
  // (the old file then stays as it was).
  bool exportLog(uint32_t options);
  void refreshEditorList();

  LisquantLog& getLog() { return *log_; }
  uint32_t getOptions() const { return options_; }
  bool getAutoRefresh() const { return autoRefresh_; }
  // The activity flags the editor's lights show; each read-and-kept until reset.
  bool processCalled() const { return processFlag_.load(std::memory_order_relaxed); }
  bool processReplacingCalled() const {
    return processReplacingFlag_.load(std::memory_order_relaxed);
  }
  bool processEventsCalled() const { return processEventsFlag_.load(std::memory_order_relaxed); }
  bool fxIdleCalled() const { return fxIdleFlag_.load(std::memory_order_relaxed); }
  void resetActivityFlags();

private:
  LisquantEditorLink* link() const { return static_cast<LisquantEditorLink*>(editor); }
  int32 logIntResult(const LisquantLog::Ticket& number, int32 value);
  bool logBoolResult(const LisquantLog::Ticket& number, bool value);
  void logTextResult(const LisquantLog::Ticket& number, int32 kind, const void* data,
                     const char* text);
  // The wrappers of the calls that write a text into the caller's buffer.
  void logParameterText(const char* name, int32 index, char* text,
                        void (*fill)(Lisquant*, int32, char*));
  bool logNameText(const char* name, char* text, bool (*fill)(Lisquant*, char*));
  bool logHostText(const char* name, char* text, bool (*ask)(Lisquant*, char*));

  uint32_t options_;
  bool autoRefresh_;
  LisquantLog* log_;
  std::atomic<bool> processingLogged_{false};
  std::atomic<bool> eventsLogged_{false};
  std::atomic<bool> idleLogged_{false};
  std::atomic<bool> processFlag_{false};
  std::atomic<bool> processReplacingFlag_{false};
  std::atomic<bool> processEventsFlag_{false};
  std::atomic<bool> fxIdleFlag_{false};
};
