/*
 * Carries calls both ways between a host and an effect. Incoming requests reach the dispatcher,
 * which unpacks the generic index, value, pointer and float arguments, calls one virtual operation
 * and folds its result into an integer. Outgoing requests go through small wrappers that test the
 * stored callback and then use callHost, which passes the effect's own record along. The two paths
 * meet in resume, where the effect's own flags and answers decide whether the host is asked for
 * events. The remaining helpers allocate, copy and free speaker arrangements on the C heap,
 * independently of the host.
 */
#include "AudioEffectX.h"

#include "AEffEditor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// A host's float as an integer: NaN and values outside the int32 range give 0.
int32 floatToInt32OrZero(float v) {
  // The negated comparison is deliberate: a comparison with NaN is false, so NaN takes this exit
  // too. Converting a float that does not fit an int32 is undefined in C++, so the test must come
  // before the cast. The bound is exclusive, so -2147483648 itself also gives 0.
  if (!(std::fabs(v) < 2147483648.0f)) return 0;
  // The cast drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int32>(v);
}
} // namespace

AudioEffectX::AudioEffectX(HostCallback callback, int32 programs, int32 params)
    : AudioEffect(callback, programs, params) {}

AudioEffectX::~AudioEffectX() = default;

// Does not test the callback, so a caller must have checked hostCallback first, as the wrappers
// below do. The record's address goes with every request and tells the host which effect is
// asking.
intptr AudioEffectX::callHost(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
  return hostCallback(&record, opcode, index, value, ptr, opt);
}

// Turns one host request into one virtual call. Boolean results become 1 or 0, while integer
// results pass through unchanged, so a negative answer from canDo or getCurrentMidiProgram reaches
// the caller intact. Pointers are cast by opcode alone: the caller must supply the type that the
// opcode implies.
intptr AudioEffectX::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
  // The lower opcodes belong to the base class and leave before the omission test below is made.
  if (opcode < qxmOpProcessEvents) return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  // Must stay ahead of the switch: an omitted opcode answers 0 even when a plug-in overrides the
  // matching operation. In the Windows builds, for example, opcode 28 ends here, while in the Mac
  // builds it goes on to the switch.
  if (opcodeOmitted(opcode)) return 0;
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case qxmOpProcessEvents: return processEvents(static_cast<QxmEvents*>(ptr));
    case qxmOpCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case qxmOpString2Parameter: return string2parameter(index, text) ? 1 : 0;
    case qxmOpGetNumCategories: return getNumCategories();
    case qxmOpGetProgramNameIndexed:
      // The category travels in value and the program index in index, so the two arrive in the
      // opposite order to the operation's parameters.
      return getProgramNameIndexed(static_cast<int32>(value), index, text) ? 1 : 0;
    case qxmOpCopyProgram: return copyProgram(index) ? 1 : 0;
    // The connection operations return nothing, so the host is told 1 whatever the effect does
    // with the news.
    case qxmOpConnectInput: inputConnected(index, value != 0); return 1;
    case qxmOpConnectOutput: outputConnected(index, value != 0); return 1;
    case qxmOpGetInputProperties:
      return getInputProperties(index, static_cast<QxmPinProperties*>(ptr)) ? 1 : 0;
    case qxmOpGetOutputProperties:
      return getOutputProperties(index, static_cast<QxmPinProperties*>(ptr)) ? 1 : 0;
    case qxmOpGetPlugCategory: return getPlugCategory();
    case qxmOpGetCurrentPosition: return reportCurrentPosition();
    case qxmOpGetDestinationBuffer: return reinterpret_cast<intptr>(reportDestinationBuffer());
    case qxmOpOfflineNotify:
      // Here index carries the start flag and value the number of audio files.
      return offlineNotify(static_cast<QxmAudioFile*>(ptr), static_cast<int32>(value), index != 0)
                 ? 1
                 : 0;
    case qxmOpOfflinePrepare:
      return offlinePrepare(static_cast<QxmOfflineTask*>(ptr), static_cast<int32>(value)) ? 1 : 0;
    case qxmOpOfflineRun:
      return offlineRun(static_cast<QxmOfflineTask*>(ptr), static_cast<int32>(value)) ? 1 : 0;
    case qxmOpProcessVariableIo: return processVariableIo(static_cast<QxmVariableIo*>(ptr)) ? 1 : 0;
    case qxmOpSetSpeakerArrangement:
      // Two pointers are needed but the request has one pointer slot, so the input arrangement
      // arrives as an integer in value and the output arrangement in ptr.
      return setSpeakerArrangement(reinterpret_cast<QxmSpeakerArrangement*>(value),
                                   static_cast<QxmSpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    case qxmOpSetBlockSizeAndSampleRate:
      setBlockSizeAndSampleRate(static_cast<int32>(value), opt);
      return 1;
    case qxmOpSetBypass: return setBypass(value != 0) ? 1 : 0;
    case qxmOpGetEffectName: return getEffectName(text) ? 1 : 0;
    case qxmOpGetErrorText: return getErrorText(text) ? 1 : 0;
    case qxmOpGetVendorString: return getVendorString(text) ? 1 : 0;
    case qxmOpGetProductString: return getProductString(text) ? 1 : 0;
    case qxmOpGetVendorVersion: return getVendorVersion();
    case qxmOpVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    case qxmOpCanDo: return canDo(text);
    case qxmOpGetTailSize: return getGetTailSize();
    case qxmOpIdle: return fxIdle();
    case qxmOpGetIcon: return reinterpret_cast<intptr>(getIcon());
    case qxmOpSetViewPosition: return setViewPosition(index, static_cast<int32>(value)) ? 1 : 0;
    case qxmOpGetParameterProperties:
      return getParameterProperties(index, static_cast<QxmParameterProperties*>(ptr)) ? 1 : 0;
    // The answer is inverted: 0 means keys are required and 1 means they are not. With the default
    // keysRequired, which returns false, the host receives 1.
    case qxmOpKeysRequired: return keysRequired() ? 0 : 1;
    case qxmOpGetQxmVersion: return getQxmVersion();
    case qxmOpEditKeyDown:
    case qxmOpEditKeyUp: {
      // An effect without an editor reports the key as not handled.
      if (!editor) return 0;
      QxmKeyCode key;
      // Clears the whole structure first, so that nothing indeterminate is handed to the editor.
      std::memset(&key, 0, sizeof(key));
      key.character = index;
      // Keeps the low eight bits only: a value of 300 becomes 44.
      key.virtualKey = static_cast<uint8_t>(value);
      // Modifier bits arrive as a float, so 3.0 becomes 3. The helper makes the conversion defined
      // for any float before the result is narrowed to eight bits.
      key.modifiers = static_cast<uint8_t>(floatToInt32OrZero(opt));
      bool handled = opcode == qxmOpEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
      return handled ? 1 : 0;
    }
    case qxmOpSetEditKnobMode:
      // The editor test comes first and short-circuits, so without an editor the answer is 0 and
      // nothing is dereferenced.
      return editor && editor->setKnobMode(static_cast<int32>(value)) ? 1 : 0;
    case qxmOpGetMidiProgramName:
      return getMidiProgramName(index, static_cast<MidiProgramName*>(ptr));
    case qxmOpGetCurrentMidiProgram:
      return getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr));
    case qxmOpGetMidiProgramCategory:
      return getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr));
    case qxmOpHasMidiProgramsChanged: return hasMidiProgramsChanged(index) ? 1 : 0;
    case qxmOpGetMidiKeyName: return getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
    case qxmOpBeginSetProgram: return beginSetProgram() ? 1 : 0;
    case qxmOpEndSetProgram: return endSetProgram() ? 1 : 0;
    case qxmOpGetSpeakerArrangement:
      // Both slots carry the address of a pointer for the effect to fill, one level of indirection
      // more than in the set request.
      return getSpeakerArrangement(reinterpret_cast<QxmSpeakerArrangement**>(value),
                                   static_cast<QxmSpeakerArrangement**>(ptr))
                 ? 1
                 : 0;
    case qxmOpShellGetNextPlugin: return getNextShellPlugin(text);
    case qxmOpStartProcess: return startProcess();
    case qxmOpStopProcess: return stopProcess();
    case qxmOpSetTotalSampleToProcess: return setTotalSampleToProcess(static_cast<int32>(value));
    case qxmOpSetPanLaw: return setPanLaw(static_cast<int32>(value), opt) ? 1 : 0;
    case qxmOpBeginLoadBank: return beginLoadBank(static_cast<QxmPatchChunkInfo*>(ptr));
    case qxmOpBeginLoadProgram: return beginLoadProgram(static_cast<QxmPatchChunkInfo*>(ptr));
    case qxmOpSetProcessPrecision: return setProcessPrecision(static_cast<int32>(value)) ? 1 : 0;
    case qxmOpGetNumMidiInputChannels: return getNumMidiInputChannels();
    case qxmOpGetNumMidiOutputChannels: return getNumMidiOutputChannels();
    // Opcodes with no case above fall back to the base class, which decides the answer.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

// Subscribes to events each time the effect resumes. An override that still needs events must call
// this version or call wantEvents itself.
void AudioEffectX::resume() {
  // canDo takes a non-const char pointer, so the question is copied into a local writable array
  // instead of passing a literal.
  char receiveMidi[] = canDoReceiveQxmMidiEvent;
  // The synth flag is tested first, so a synth subscribes without canDo being asked. For other
  // effects only an answer of exactly 1 counts: 0 or -1 leaves the host unasked.
  if ((record.flags & qxmFlagIsSynth) || canDo(receiveMidi) == 1) wantEvents(1);
}

// Can tell synths from the rest and nothing finer; an effect that wants another category must
// override it.
QxmPlugCategory AudioEffectX::getPlugCategory() {
  return (record.flags & qxmFlagIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

// Nulls whichever result pointers were supplied before refusing, so a caller that ignores the
// false result does not read an uninitialised pointer.
bool AudioEffectX::getSpeakerArrangement(QxmSpeakerArrangement** in, QxmSpeakerArrangement** out) {
  if (in) *in = nullptr;
  if (out) *out = nullptr;
  return false;
}

// Host-call wrappers. Each answers its neutral value and sends nothing without a callback.

bool AudioEffectX::beginEdit(int32 index) {
  return hostCallback ? callHost(qxmHostBeginEdit, index) != 0 : false;
}

bool AudioEffectX::endEdit(int32 index) {
  return hostCallback ? callHost(qxmHostEndEdit, index) != 0 : false;
}

bool AudioEffectX::ioChanged() { return hostCallback ? callHost(qxmHostIoChanged) != 0 : false; }

// Refreshes the stored rate from the host and returns it. The reply is an integer, so 44100 is
// stored as 44100.0. The field is written directly, so an overridden setSampleRate does not run.
double AudioEffectX::updateSampleRate() {
  if (hostCallback) {
    intptr rate = callHost(qxmHostGetSampleRate);
    // A zero or negative reply counts as no answer and leaves the last known rate in place.
    if (rate > 0) sampleRate = static_cast<float>(rate);
  }
  return sampleRate;
}

// Works like updateSampleRate: only a positive reply replaces the stored size, and setBlockSize is
// not called.
int32 AudioEffectX::updateBlockSize() {
  if (hostCallback) {
    intptr size = callHost(qxmHostGetBlockSize);
    if (size > 0) blockSize = static_cast<int32>(size);
  }
  return blockSize;
}

int32 AudioEffectX::getInputLatency() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetInputLatency)) : 0;
}

int32 AudioEffectX::getOutputLatency() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetOutputLatency)) : 0;
}

// The filter travels in the value argument. The returned pointer is the host's reply
// reinterpreted, so it can be null even with a callback, and callers must test it.
QxmTimeInfo* AudioEffectX::getTimeInfo(int32 filter) {
  return hostCallback ? reinterpret_cast<QxmTimeInfo*>(callHost(qxmHostGetTime, 0, filter))
                      : nullptr;
}

int32 AudioEffectX::getCurrentProcessLevel() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetCurrentProcessLevel)) : 0;
}

int32 AudioEffectX::getAutomationState() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetAutomationState)) : 0;
}

bool AudioEffectX::getHostVendorString(char* text) {
  return hostCallback ? callHost(qxmHostGetVendorString, 0, 0, text) != 0 : false;
}

bool AudioEffectX::getHostProductString(char* text) {
  return hostCallback ? callHost(qxmHostGetProductString, 0, 0, text) != 0 : false;
}

int32 AudioEffectX::getHostVendorVersion() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetVendorVersion)) : 0;
}

intptr AudioEffectX::hostVendorSpecific(int32 lArg1, intptr lArg2, void* ptrArg, float floatArg) {
  return hostCallback ? callHost(qxmHostVendorSpecific, lArg1, lArg2, ptrArg, floatArg) : 0;
}

// Folds the reply to 1 or 0: any nonzero answer, a negative one included, comes back as 1.
int32 AudioEffectX::canHostDo(char* text) {
  return hostCallback ? (callHost(qxmHostCanDo, 0, 0, text) != 0 ? 1 : 0) : 0;
}

int32 AudioEffectX::getHostLanguage() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetLanguage)) : 0;
}

void* AudioEffectX::getDirectory() {
  return hostCallback ? reinterpret_cast<void*>(callHost(qxmHostGetDirectory)) : nullptr;
}

bool AudioEffectX::updateDisplay() {
  return hostCallback ? callHost(qxmHostUpdateDisplay) != 0 : false;
}

// Width goes in index and height in value.
bool AudioEffectX::sizeWindow(int32 width, int32 height) {
  return hostCallback ? callHost(qxmHostSizeWindow, width, height) != 0 : false;
}

// A null request is refused here and never reaches the host; closeFileSelector and getChunkFile do
// the same.
bool AudioEffectX::openFileSelector(QxmFileSelect* ptr) {
  return hostCallback && ptr ? callHost(qxmHostOpenFileSelector, 0, 0, ptr) != 0 : false;
}

bool AudioEffectX::closeFileSelector(QxmFileSelect* ptr) {
  return hostCallback && ptr ? callHost(qxmHostCloseFileSelector, 0, 0, ptr) != 0 : false;
}

bool AudioEffectX::getChunkFile(void* nativePath) {
  return hostCallback && nativePath ? callHost(qxmHostGetChunkFile, 0, 0, nativePath) != 0 : false;
}

// The source flag goes in index and the option in value.
bool AudioEffectX::offlineRead(QxmOfflineTask* offline, int32 option, bool readSource) {
  return hostCallback ? callHost(qxmHostOfflineRead, readSource ? 1 : 0, option, offline) != 0
                      : false;
}

bool AudioEffectX::offlineWrite(QxmOfflineTask* offline, int32 option) {
  return hostCallback ? callHost(qxmHostOfflineWrite, 0, option, offline) != 0 : false;
}

// The counts swap places on the way out: new files go in index and the total argument,
// numAudioFiles, in value.
bool AudioEffectX::offlineStart(QxmAudioFile* ptr, int32 numAudioFiles, int32 numNewAudioFiles) {
  return hostCallback ? callHost(qxmHostOfflineStart, numNewAudioFiles, numAudioFiles, ptr) != 0
                      : false;
}

int32 AudioEffectX::offlineGetCurrentPass() {
  return hostCallback ? (callHost(qxmHostOfflineGetCurrentPass) != 0 ? 1 : 0) : 0;
}

int32 AudioEffectX::offlineGetCurrentMetaPass() {
  return hostCallback ? (callHost(qxmHostOfflineGetCurrentMetaPass) != 0 ? 1 : 0) : 0;
}

void AudioEffectX::wantEvents(int32 filter) {
  if (hostCallback) callHost(qxmHostWantEvents, 0, filter);
}

int32 AudioEffectX::tempoAt(int32 pos) {
  return hostCallback ? static_cast<int32>(callHost(qxmHostTempoAt, 0, pos)) : 0;
}

int32 AudioEffectX::getNumAutomatableParameters() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetNumAutomatableParameters)) : 0;
}

int32 AudioEffectX::getParameterQuantization() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostGetParameterQuantization)) : 0;
}

bool AudioEffectX::needIdle() { return hostCallback ? callHost(qxmHostNeedIdle) != 0 : false; }

AEffect* AudioEffectX::getPreviousPlug(int32 /*input*/) {
  return hostCallback ? reinterpret_cast<AEffect*>(callHost(qxmHostGetPreviousPlug)) : nullptr;
}

AEffect* AudioEffectX::getNextPlug(int32 /*output*/) {
  return hostCallback ? reinterpret_cast<AEffect*>(callHost(qxmHostGetNextPlug)) : nullptr;
}

int32 AudioEffectX::willProcessReplacing() {
  return hostCallback ? static_cast<int32>(callHost(qxmHostWillReplaceOrAccumulate)) : 0;
}

// Sends the rate in the float argument, so the fraction survives. The effect's own sampleRate is
// left unchanged.
void AudioEffectX::setOutputSamplerate(float samplerate) {
  if (hostCallback) callHost(qxmHostSetOutputSampleRate, 0, 0, nullptr, samplerate);
}

QxmSpeakerArrangement* AudioEffectX::getInputSpeakerArrangement() {
  return hostCallback
             ? reinterpret_cast<QxmSpeakerArrangement*>(callHost(qxmHostGetInputSpeakerArrangement))
             : nullptr;
}

QxmSpeakerArrangement* AudioEffectX::getOutputSpeakerArrangement() {
  return hostCallback ? reinterpret_cast<QxmSpeakerArrangement*>(
                            callHost(qxmHostGetOutputSpeakerArrangement))
                      : nullptr;
}

void* AudioEffectX::openWindow(QxmWindow* window) {
  return hostCallback ? reinterpret_cast<void*>(callHost(qxmHostOpenWindow, 0, 0, window))
                      : nullptr;
}

bool AudioEffectX::closeWindow(QxmWindow* window) {
  return hostCallback ? callHost(qxmHostCloseWindow, 0, 0, window) != 0 : false;
}

// Stricter than the other boolean wrappers: only a reply of exactly 1 counts as success.
bool AudioEffectX::sendQxmEventsToHost(QxmEvents* events) {
  return hostCallback ? callHost(qxmHostProcessEvents, 0, 0, events) == 1 : false;
}

// Speaker arrangements: one zero-filled block of 8 + 112 x n bytes.

bool AudioEffectX::allocateArrangement(QxmSpeakerArrangement** arrangement, int32 nbChannels) {
  // Only the address of the caller's pointer is tested here. The pointer itself must be null or
  // come from the C allocator, because it is freed next.
  if (!arrangement) return false;
  if (*arrangement) {
    std::free(*arrangement);
    *arrangement = nullptr;
  }
  // A count whose block size does not fit a size_t (32-bit builds) is refused.
  if (nbChannels < 0 || static_cast<size_t>(nbChannels) > (SIZE_MAX - 8) / 112) return false;
  // Two channels take 8 + 112 x 2 = 232 bytes; zero channels still get the 8-byte head.
  size_t size = QXM_SPEAKER_ARRANGEMENT_SIZE(static_cast<size_t>(nbChannels));
  // Zero filling gives every speaker an empty name and zeroed fields until copySpeaker fills them.
  void* block = std::calloc(1, size);
  if (!block) return false;
  *arrangement = static_cast<QxmSpeakerArrangement*>(block);
  (*arrangement)->numChannels = nbChannels;
  return true;
}

// Frees with the C allocator to match calloc, and nulls the pointer so that a second call does
// nothing. It reports success even when there was nothing to free.
bool AudioEffectX::deallocateArrangement(QxmSpeakerArrangement** arrangement) {
  if (*arrangement) {
    std::free(*arrangement);
    *arrangement = nullptr;
  }
  return true;
}

bool AudioEffectX::copySpeaker(QxmSpeakerProperties* to, QxmSpeakerProperties* from) {
  if (!to || !from) return false;
  to->azimuth = from->azimuth;
  to->elevation = from->elevation;
  to->radius = from->radius;
  to->reserved = from->reserved;
  // Copies at most 63 characters and pads a shorter name with zeros; the next line guarantees the
  // terminator when the source has 63 or more.
  std::strncpy(to->name, from->name, 63);
  to->name[63] = 0;
  to->type = from->type;
  std::memcpy(to->future, from->future, sizeof(to->future));
  return true;
}

// Makes *to a deep copy of from. The old *to block is freed before from is read for its count, so
// from must not be that same block. If the allocation fails, *to is left null.
bool AudioEffectX::matchArrangement(QxmSpeakerArrangement** to, QxmSpeakerArrangement* from) {
  if (!from) return false;
  if (!deallocateArrangement(to) || !allocateArrangement(to, from->numChannels)) return false;
  (*to)->type = from->type;
  // Relies on from really holding numChannels speakers. The new block was sized from the same
  // count, so the writes stay inside it.
  for (int32 i = 0; i < from->numChannels; i++) {
    if (!copySpeaker(&(*to)->speakers[i], &from->speakers[i])) return false;
  }
  return true;
}
