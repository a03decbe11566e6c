/*
 * Records the calls that pass between a host and this plug-in in a log. An override typically
 * appends an entry with the call's name, direction and arguments, then forwards to LisquantParent
 * or gives a fixed answer, and closes the entry through its ticket with setResult or markComplete.
 * Small helpers do the closing step for int, bool and text results. Processing, event and idle
 * calls, which can repeat quickly, are logged once until an atomic flag is cleared, while separate
 * activity flags are set on each call. The log is shared by the whole class, so it is created
 * before the editor and deleted after it.
 */
#include "Lisquant.h"

#include "BoundedText.h"
#include "CFileSelector.h"
#include "QxmFileStream.h"

#include <cmath>
#include <cstring>

namespace {

using V = LisquantLogValue;

// The values travel to the log as plain integers, and a list entry holds its direction as an int32
// that decides the row colour. Renumbering them here therefore means changing whatever reads those
// integers too.
enum Direction { kHostToPlug = 0, kPlugToHost = 1, kInternal = 2 };

// Texts of the host's buffers that the call did not write are read up to this many
// characters: the smallest text buffer the interface gives (a program name) holds 24 bytes.
constexpr std::size_t kUnwrittenBufferRead = 24;

// Narrows a pointer-sized value for the log, whose integer kind is fed from an int32. In a 64-bit
// build 5000000000 becomes 2147483647 and -3000000000 becomes -2147483648, where a bare cast would
// keep just the low 32 bits and show an unrelated number. With a 32-bit intptr neither test can be
// true and the value passes unchanged. Callers clamp what they log and still return or forward the
// full value.
int32 clampToInt32(intptr value) {
  if (value > static_cast<intptr>(INT32_MAX)) return INT32_MAX;
  if (value < static_cast<intptr>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32>(value);
}

} // namespace

// While the base constructor runs, virtual calls still resolve to the base's own versions, so none
// of the logging overrides can reach log_ before it exists. The body can then use the log freely.
Lisquant::Lisquant(HostCallback callback)
    : LisquantParent(callback),
      options_(kDefaultOptions),
      autoRefresh_(false),
      log_(new LisquantLog) {
  // Earlier entries are loaded only if the stream opens, and before the constructor's own entry is
  // appended, so that entry comes after them.
  if (log_->openStream(nullptr, 0)) log_->load();
  LisquantLog::Ticket n = log_->append("***************CONSTRUCTOR***************", kHostToPlug);
  log_->markComplete(n);
  setUniqueID(QXM_FOURCC('L', 's', 'q', 'T'));
  // The editor is made last because it receives this object, whose log has to be in place by then.
  setEditor(createLisquantEditor(this));
}

// The order matters: an editor being destroyed may still call back into this object, and those
// calls resolve to the logging overrides, which use log_ without a null test. So the editor goes
// first, then the destructor's entry is written, and the log is deleted last.
Lisquant::~Lisquant() {
  delete editor;
  editor = nullptr;
  LisquantLog::Ticket n = log_->append("***************DESTRUCTOR***************", kHostToPlug);
  log_->markComplete(n);
  delete log_;
  log_ = nullptr;
}

// Closes an int entry and hands the value back, so an override can log and return in one
// statement. setResult is given the address of a by-value parameter, which is gone after the
// return, so it has to read the number during the call.
int32 Lisquant::logIntResult(const LisquantLog::Ticket& number, int32 value) {
  log_->setResult(number, V::kInt, &value);
  return value;
}

bool Lisquant::logBoolResult(const LisquantLog::Ticket& number, bool value) {
  // The log receives a bool as one byte holding 0 or 1, so reading it back does not depend on how
  // the compiler represents bool.
  uint8_t b = value ? 1 : 0;
  log_->setResult(number, V::kBool, &b);
  return value;
}

// Closes an entry with two results: the call's answer, described by kind and data, and a text. The
// text goes through a local buffer of V::kTextSize bytes first, so a long string from the host or
// the base is cut to the log's size.
void Lisquant::logTextResult(const LisquantLog::Ticket& number, int32 kind, const void* data,
                             const char* text) {
  char copy[V::kTextSize];
  copyBounded(copy, sizeof(copy), text);
  log_->setResult(number, kind, data, V::kText, copy);
}

// Each opcode apart from the three named here calls reserve before it is handled. The overrides
// behind those three append without a reserve of their own, so a new opcode that can arrive on the
// audio thread belongs in this test as well.
intptr Lisquant::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
  // Events and the start and end of processing may come on the audio thread.
  if (opcode != qxmOpProcessEvents && opcode != qxmOpStartProcess && opcode != qxmOpStopProcess)
    log_->reserve();
  return LisquantParent::dispatcher(opcode, index, value, ptr, opt);
}

// ---- host to plug-in ----

void Lisquant::open() { log_->markComplete(log_->append("open", kHostToPlug)); }

// Open and close are logged and closed at once; unlike suspend and resume they are not passed on
// to the base.
void Lisquant::close() { log_->markComplete(log_->append("close", kHostToPlug)); }

void Lisquant::suspend() {
  LisquantLog::Ticket n = log_->append("suspend", kHostToPlug);
  // Clearing these flags lets the next processing, event and idle calls be logged again, so each
  // suspend starts a new round of first-call entries. It happens after the append, which puts the
  // suspend entry ahead of the ones it allows.
  processingLogged_.store(false);
  eventsLogged_.store(false);
  idleLogged_.store(false);
  LisquantParent::suspend();
  log_->markComplete(n);
}

void Lisquant::resume() {
  LisquantLog::Ticket n = log_->append("resume", kHostToPlug);
  LisquantParent::resume();
  log_->markComplete(n);
}

// The common pattern for a forwarded call: append first, call the base, then mark the entry
// complete. An entry still open therefore belongs to a call that has not come back, and entries
// caused by nested calls follow the one that led to them.
void Lisquant::setSampleRate(float rate) {
  LisquantLog::Ticket n = log_->append("setSampleRate", kHostToPlug, V::kFloat, &rate);
  LisquantParent::setSampleRate(rate);
  log_->markComplete(n);
}

void Lisquant::setBlockSize(int32 size) {
  LisquantLog::Ticket n = log_->append("setBlockSize", kHostToPlug, V::kInt, &size);
  LisquantParent::setBlockSize(size);
  log_->markComplete(n);
}

void Lisquant::processReplacing(float** inputs, float** outputs, int32 sampleFrames) {
  // The flag is read once and the copy decides both the append and the markComplete. Reading it
  // again after the base call could give another answer if suspend or stopProcess ran on a
  // different thread meanwhile, and the entry would be left open or an empty ticket closed.
  bool wasLogged = processingLogged_.load(std::memory_order_relaxed);
  // Set on each block, logged or not, so that activity stays visible after the one log entry. With
  // 1000 blocks in a row the log gains one line, while this flag is set 1000 times.
  processReplacingFlag_.store(true, std::memory_order_relaxed);
  LisquantLog::Ticket n;
  if (!wasLogged) n = log_->append("processReplacing", kHostToPlug, V::kInt, &sampleFrames);
  LisquantParent::processReplacing(inputs, outputs, sampleFrames);
  if (!wasLogged) {
    processingLogged_.store(true, std::memory_order_relaxed);
    log_->markComplete(n);
  }
}

void Lisquant::process(float** inputs, float** outputs, int32 sampleFrames) {
  // This is the same flag that processReplacing uses, so whichever of the two runs first takes the
  // single entry. If process was logged and the host then switches to processReplacing, the switch
  // shows in the activity flags but not in the log until suspend or stopProcess clears the flag.
  bool wasLogged = processingLogged_.load(std::memory_order_relaxed);
  processFlag_.store(true, std::memory_order_relaxed);
  LisquantLog::Ticket n;
  if (!wasLogged) n = log_->append("process", kHostToPlug, V::kInt, &sampleFrames);
  LisquantParent::process(inputs, outputs, sampleFrames);
  if (!wasLogged) {
    processingLogged_.store(true, std::memory_order_relaxed);
    log_->markComplete(n);
  }
}

void Lisquant::setParameter(int32 index, float value) {
  LisquantLog::Ticket n =
      log_->append("setParameter", kHostToPlug, V::kInt, &index, V::kFloat, &value);
  LisquantParent::setParameter(index, value);
  log_->markComplete(n);
}

float Lisquant::getParameter(int32 index) {
  LisquantLog::Ticket n = log_->append("getParameter", kHostToPlug, V::kInt, &index);
  float value = LisquantParent::getParameter(index);
  // setResult takes an untyped pointer, so the kind beside it has to match the variable's real
  // type: kFloat for a float here, kDouble for the double in updateSampleRate. A mismatch would
  // compile and log a wrong number.
  log_->setResult(n, V::kFloat, &value);
  return value;
}

int32 Lisquant::getProgram() {
  // The ticket is taken in a statement of its own because C++ does not fix the order in which
  // function arguments are evaluated. This way the entry is certain to be appended before the base
  // is called.
  LisquantLog::Ticket n = log_->append("getProgram", kHostToPlug);
  return logIntResult(n, LisquantParent::getProgram());
}

void Lisquant::setProgram(int32 program) {
  LisquantLog::Ticket n = log_->append("setProgram", kHostToPlug, V::kInt, &program);
  LisquantParent::setProgram(program);
  log_->markComplete(n);
}

void Lisquant::setProgramName(char* name) {
  LisquantLog::Ticket n = log_->append("setProgramName", kHostToPlug, V::kText, name);
  LisquantParent::setProgramName(name);
  log_->markComplete(n);
}

void Lisquant::getProgramName(char* name) {
  // A kBuffer argument with a null pointer records that the call was given a buffer to fill. Its
  // contents mean nothing yet; the text is logged as the result once the base has written it.
  LisquantLog::Ticket n = log_->append("getProgramName", kHostToPlug, V::kBuffer, nullptr);
  LisquantParent::getProgramName(name);
  char written[V::kTextSize];
  // The bound is the program name's size and not that of the local array, so kNameSize must not
  // grow beyond V::kTextSize.
  copyBounded(written, LisquantProgram::kNameSize, name);
  log_->setResult(n, V::kText, written);
}

// Shared body of the three parameter text calls. The caller passes its log name and a lambda
// without captures, which converts to a plain function pointer and receives the object as an
// argument instead.
void Lisquant::logParameterText(const char* name, int32 index, char* text,
                                void (*fill)(Lisquant*, int32, char*)) {
  LisquantLog::Ticket n = log_->append(name, kHostToPlug, V::kInt, &index, V::kBuffer, nullptr);
  // Emptying the buffer first means that a base which writes nothing, for instance for an index it
  // does not know, yields an empty text for both host and log instead of leftover bytes.
  if (text) text[0] = 0;
  fill(this, index, text);
  char written[V::kTextSize];
  // Logs at most 8 characters plus the terminator, so a 12-character text appears in the log as
  // its first 8. The host's own buffer is not shortened by this.
  copyBounded(written, 8 + 1, text);
  log_->setResult(n, V::kText, written);
}

void Lisquant::getParameterLabel(int32 index, char* label) {
  // The call's logged name is spelt as the system has always logged it.
  logParameterText("gatParameterLabel", index, label, [](Lisquant* self, int32 i, char* t) {
    // The qualified name calls the base version directly. A plain call would be virtual, land in
    // this override again and recurse without end. The other lambdas in this file name the base
    // for the same reason.
    self->LisquantParent::getParameterLabel(i, t);
  });
}

void Lisquant::getParameterDisplay(int32 index, char* text) {
  logParameterText("getParameterDisplay", index, text, [](Lisquant* self, int32 i, char* t) {
    self->LisquantParent::getParameterDisplay(i, t);
  });
}

void Lisquant::getParameterName(int32 index, char* text) {
  logParameterText("getParameterName", index, text, [](Lisquant* self, int32 i, char* t) {
    self->LisquantParent::getParameterName(i, t);
  });
}

// No chunk is offered: the host's data pointer is left as it was and the size returned is 0.
// setChunk likewise ignores the bytes it is given and answers 0.
int32 Lisquant::getChunk(void** /*data*/, bool /*isPreset*/) {
  return logIntResult(log_->append("getChunk", kHostToPlug), 0);
}

int32 Lisquant::setChunk(void* /*data*/, int32 /*byteSize*/, bool /*isPreset*/) {
  return logIntResult(log_->append("setChunk", kHostToPlug), 0);
}

float Lisquant::getVu() {
  LisquantLog::Ticket n = log_->append("getVu", kHostToPlug);
  float value = LisquantParent::getVu();
  log_->setResult(n, V::kFloat, &value);
  return value;
}

// Answers true for any index, without a range check, so the answer says nothing about whether the
// parameter exists.
bool Lisquant::canParameterBeAutomated(int32 index) {
  return logBoolResult(log_->append("canParameterBeAutomated", kHostToPlug, V::kInt, &index), true);
}

// The text the host wants converted is logged, but no parameter changes and the answer is false.
bool Lisquant::string2parameter(int32 index, char* text) {
  return logBoolResult(
      log_->append("string2parameter", kHostToPlug, V::kInt, &index, V::kText, text), false);
}

bool Lisquant::getParameterProperties(int32 index, QxmParameterProperties* /*p*/) {
  return logBoolResult(log_->append("getParameterProperties", kHostToPlug, V::kInt, &index), false);
}

// Nothing is written to text. The log shows what the host's buffer already held, up to 24
// characters, next to the answer false; the local array has one byte more for the terminator.
bool Lisquant::getProgramNameIndexed(int32 category, int32 index, char* text) {
  LisquantLog::Ticket n = log_->append("getProgramNameIndexed", kHostToPlug, V::kInt, &category,
                                       V::kInt, &index, V::kBuffer, nullptr);
  uint8_t no = 0;
  char seen[kUnwrittenBufferRead + 1];
  copyBounded(seen, kUnwrittenBufferRead + 1, text);
  log_->setResult(n, V::kBool, &no, V::kText, seen);
  return false;
}

bool Lisquant::beginSetProgram() {
  return logBoolResult(log_->append("beginSetProgram", kHostToPlug), false);
}

bool Lisquant::endSetProgram() {
  return logBoolResult(log_->append("endSetProgram", kHostToPlug), false);
}

int32 Lisquant::beginLoadBank(QxmPatchChunkInfo* /*ptr*/) {
  return logIntResult(log_->append("beginLoadBank", kHostToPlug), 0);
}

int32 Lisquant::beginLoadProgram(QxmPatchChunkInfo* /*ptr*/) {
  return logIntResult(log_->append("beginLoadProgram", kHostToPlug), 0);
}

bool Lisquant::getInputProperties(int32 index, QxmPinProperties* /*p*/) {
  return logBoolResult(log_->append("getInputProperties", kHostToPlug, V::kInt, &index), false);
}

bool Lisquant::getOutputProperties(int32 index, QxmPinProperties* /*p*/) {
  return logBoolResult(log_->append("getOutputProperties", kHostToPlug, V::kInt, &index), false);
}

bool Lisquant::setSpeakerArrangement(QxmSpeakerArrangement* /*in*/,
                                     QxmSpeakerArrangement* /*out*/) {
  return logBoolResult(log_->append("setSpeakerArrangement", kHostToPlug), false);
}

// The base gets both out pointers and may fill them, but its own answer is dropped: false is what
// is logged and returned.
bool Lisquant::getSpeakerArrangement(QxmSpeakerArrangement** in, QxmSpeakerArrangement** out) {
  LisquantLog::Ticket n = log_->append("getSpeakerArrangement", kHostToPlug);
  LisquantParent::getSpeakerArrangement(in, out);
  return logBoolResult(n, false);
}

bool Lisquant::setBypass(bool onOff) {
  uint8_t b = onOff ? 1 : 0;
  return logBoolResult(log_->append("setBypass", kHostToPlug, V::kBool, &b), false);
}

bool Lisquant::setPanLaw(int32 type, float gain) {
  return logBoolResult(log_->append("setPanLaw", kHostToPlug, V::kInt, &type, V::kFloat, &gain),
                       false);
}

int32 Lisquant::processEvents(QxmEvents* /*events*/) {
  processEventsFlag_.store(true, std::memory_order_relaxed);
  // After the first call the method leaves before touching the log, so a steady stream of events
  // costs one store and one load. The activity flag above is set before this exit and so records
  // the repeats too. suspend allows the next entry; stopProcess does not.
  if (eventsLogged_.load(std::memory_order_relaxed)) return 0;
  LisquantLog::Ticket n = log_->append("processEvents", kHostToPlug);
  eventsLogged_.store(true, std::memory_order_relaxed);
  return logIntResult(n, 0);
}

int32 Lisquant::startProcess() {
  return logIntResult(log_->append("startProcess", kHostToPlug), 0);
}

int32 Lisquant::stopProcess() {
  LisquantLog::Ticket n = log_->append("stopProcess", kHostToPlug);
  // Makes the first block after a stop show up in the log again. Just the processing flag is
  // cleared here, so event and idle calls stay silent until a suspend.
  processingLogged_.store(false);
  return logIntResult(n, 0);
}

bool Lisquant::processVariableIo(QxmVariableIo* io) {
  // The ticket is declared ahead of the branches because both assign it: a null io is still
  // logged, without the two counts.
  LisquantLog::Ticket n;
  if (io) {
    // The record's two sample counts follow its two buffer pointers.
    int32 counts[2];
    // The offset is the size of two pointers, so it follows the build: 16 bytes with 64-bit
    // pointers, 8 with 32-bit ones. The copy reads both counts at once, which relies on their
    // being adjacent int32 values. Any change to the record's leading fields has to be carried
    // over here.
    std::memcpy(counts, reinterpret_cast<const char*>(io) + 2 * sizeof(void*), sizeof(counts));
    n = log_->append("processVariableIo", kHostToPlug, V::kInt, &counts[0], V::kInt, &counts[1]);
  } else {
    n = log_->append("processVariableIo", kHostToPlug);
  }
  return logBoolResult(n, false);
}

// Hands the host's own number back as the answer; nothing is stored.
int32 Lisquant::setTotalSampleToProcess(int32 value) {
  return logIntResult(log_->append("setTotalSampleToProcess", kHostToPlug, V::kInt, &value), value);
}

int32 Lisquant::getGetTailSize() {
  return logIntResult(log_->append("getGetTailSize", kHostToPlug), 0);
}

// Shared body of the effect, vendor and product name calls. When the base answers false, the
// buffer may never have been written, so the log is given an empty text in place of its contents.
bool Lisquant::logNameText(const char* name, char* text, bool (*fill)(Lisquant*, char*)) {
  LisquantLog::Ticket n = log_->append(name, kHostToPlug, V::kBuffer, nullptr);
  bool done = fill(this, text);
  uint8_t b = done ? 1 : 0;
  logTextResult(n, V::kBool, &b, done ? text : "");
  return done;
}

bool Lisquant::getEffectName(char* name) {
  return logNameText("getEffectName", name, [](Lisquant* self, char* t) {
    return self->LisquantParent::getEffectName(t);
  });
}

bool Lisquant::getVendorString(char* text) {
  return logNameText("getVendorString", text, [](Lisquant* self, char* t) {
    return self->LisquantParent::getVendorString(t);
  });
}

bool Lisquant::getProductString(char* text) {
  return logNameText("getProductString", text, [](Lisquant* self, char* t) {
    return self->LisquantParent::getProductString(t);
  });
}

int32 Lisquant::getVendorVersion() {
  return logIntResult(log_->append("getVendorVersion", kHostToPlug),
                      LisquantParent::getVendorVersion());
}

// The host's question is logged and the answer is 0 whatever the text says. The log is thus where
// to see which abilities a host asks about.
int32 Lisquant::canDo(char* text) {
  return logIntResult(log_->append("canDo", kHostToPlug, V::kText, text), 0);
}

int32 Lisquant::getQxmVersion() {
  return logIntResult(log_->append("getQxmVersion", kHostToPlug), kQxmVersion);
}

QxmPlugCategory Lisquant::getPlugCategory() {
  LisquantLog::Ticket n = log_->append("getPlugCategory", kHostToPlug);
  // The category is copied into an int32 because the log reads it through an untyped pointer, and
  // the enum's own storage need not have that size.
  int32 category = kPlugCategUnknown;
  log_->setResult(n, V::kCategory, &category);
  return kPlugCategUnknown;
}

int32 Lisquant::getMidiProgramName(int32 channel, MidiProgramName* /*name*/) {
  return logIntResult(log_->append("getMidiProgramName", kHostToPlug, V::kInt, &channel), 0);
}

int32 Lisquant::getCurrentMidiProgram(int32 channel, MidiProgramName* /*name*/) {
  return logIntResult(log_->append("getCurrentMidiProgram", kHostToPlug, V::kInt, &channel), -1);
}

int32 Lisquant::getMidiProgramCategory(int32 channel, MidiProgramCategory* /*category*/) {
  return logIntResult(log_->append("getMidiProgramCategory", kHostToPlug, V::kInt, &channel), 0);
}

bool Lisquant::hasMidiProgramsChanged(int32 channel) {
  return logBoolResult(log_->append("hasMidiProgramsChanged", kHostToPlug, V::kInt, &channel),
                       false);
}

bool Lisquant::getMidiKeyName(int32 channel, MidiKeyName* /*keyName*/) {
  return logBoolResult(log_->append("getMidiKeyName", kHostToPlug, V::kInt, &channel), false);
}

// Returns 0 and writes no name. The text logged beside the zero is whatever the host's buffer held
// on entry, at most 24 characters.
int32 Lisquant::getNextShellPlugin(char* name) {
  LisquantLog::Ticket n = log_->append("getNextShellPlugin", kHostToPlug, V::kBuffer, nullptr);
  int32 zero = 0;
  char seen[kUnwrittenBufferRead + 1];
  copyBounded(seen, kUnwrittenBufferRead + 1, name);
  log_->setResult(n, V::kInt, &zero, V::kText, seen);
  return 0;
}

// The offline calls from the host leave their files and tasks untouched. Each one is logged
// without its arguments and answered with false, or with 0 for the two pass counts.
bool Lisquant::offlineNotify(QxmAudioFile* /*ptr*/, int32 /*numAudioFiles*/, bool /*start*/) {
  return logBoolResult(log_->append("offlineNotify", kHostToPlug), false);
}

bool Lisquant::offlinePrepare(QxmOfflineTask* /*offline*/, int32 /*count*/) {
  return logBoolResult(log_->append("offlinePrepare", kHostToPlug), false);
}

bool Lisquant::offlineRun(QxmOfflineTask* /*offline*/, int32 /*count*/) {
  return logBoolResult(log_->append("offlineRun", kHostToPlug), false);
}

int32 Lisquant::offlineGetNumPasses() {
  return logIntResult(log_->append("offlineGetNumPasses", kHostToPlug), 0);
}

int32 Lisquant::offlineGetNumMetaPasses() {
  return logIntResult(log_->append("offlineGetNumMetaPasses", kHostToPlug), 0);
}

int32 Lisquant::getNumCategories() {
  return logIntResult(log_->append("getNumCategories", kHostToPlug), 1);
}

bool Lisquant::copyProgram(int32 destination) {
  return logBoolResult(log_->append("copyProgram", kHostToPlug, V::kInt, &destination), false);
}

// The pin's index and new state are logged and go no further; the base is not told.
void Lisquant::inputConnected(int32 index, bool state) {
  uint8_t b = state ? 1 : 0;
  log_->markComplete(log_->append("inputConnected", kHostToPlug, V::kInt, &index, V::kBool, &b));
}

void Lisquant::outputConnected(int32 index, bool state) {
  uint8_t b = state ? 1 : 0;
  log_->markComplete(log_->append("outputConnected", kHostToPlug, V::kInt, &index, V::kBool, &b));
}

int32 Lisquant::reportCurrentPosition() {
  return logIntResult(log_->append("reportCurrentPosition", kHostToPlug), 0);
}

// The log entry is closed without a result, since null is the fixed answer here.
float* Lisquant::reportDestinationBuffer() {
  log_->markComplete(log_->append("reportDestinationBuffer", kHostToPlug));
  return nullptr;
}

void Lisquant::setBlockSizeAndSampleRate(int32 size, float rate) {
  LisquantLog::Ticket n =
      log_->append("setBlockSizeAndSampleRate", kHostToPlug, V::kInt, &size, V::kFloat, &rate);
  // If the base reaches setBlockSize or setSampleRate through virtual calls from here, those
  // overrides add entries of their own after this one.
  LisquantParent::setBlockSizeAndSampleRate(size, rate);
  log_->markComplete(n);
}

bool Lisquant::getErrorText(char* text) {
  LisquantLog::Ticket n = log_->append("getErrorText", kHostToPlug, V::kBuffer, nullptr);
  uint8_t no = 0;
  char seen[kUnwrittenBufferRead + 1];
  copyBounded(seen, kUnwrittenBufferRead + 1, text);
  log_->setResult(n, V::kBool, &no, V::kText, seen);
  return false;
}

void* Lisquant::getIcon() {
  log_->markComplete(log_->append("getIcon", kHostToPlug));
  return nullptr;
}

bool Lisquant::setViewPosition(int32 x, int32 y) {
  return logBoolResult(log_->append("setViewPosition", kHostToPlug, V::kInt, &x, V::kInt, &y),
                       false);
}

// Follows the same scheme as processEvents: the activity flag is set on each call, the log entry
// is made once, and suspend permits the next one. The answer is 0 either way.
int32 Lisquant::fxIdle() {
  fxIdleFlag_.store(true, std::memory_order_relaxed);
  if (idleLogged_.load(std::memory_order_relaxed)) return 0;
  LisquantLog::Ticket n = log_->append("fxIdle", kHostToPlug);
  idleLogged_.store(true, std::memory_order_relaxed);
  return logIntResult(n, 0);
}

bool Lisquant::keysRequired() {
  return logBoolResult(log_->append("keysRequired", kHostToPlug), false);
}

// ---- plug-in to host ----

void Lisquant::setParameterAutomated(int32 index, float value) {
  LisquantLog::Ticket n =
      log_->append("setParameterAutomated", kPlugToHost, V::kInt, &index, V::kFloat, &value);
  LisquantParent::setParameterAutomated(index, value);
  log_->markComplete(n);
}

float Lisquant::getSampleRate() {
  LisquantLog::Ticket n = log_->append("getSampleRate", kPlugToHost);
  float rate = LisquantParent::getSampleRate();
  log_->setResult(n, V::kFloat, &rate);
  return rate;
}

int32 Lisquant::getBlockSize() {
  return logIntResult(log_->append("getBlockSize", kPlugToHost), LisquantParent::getBlockSize());
}

intptr Lisquant::getMasterVersion() {
  LisquantLog::Ticket n = log_->append("getMasterVersion", kPlugToHost);
  intptr version = LisquantParent::getMasterVersion();
  // The clamped number is for the log; the caller gets the full pointer-sized version.
  // getCurrentUniqueId treats its id the same way.
  logIntResult(n, clampToInt32(version));
  return version;
}

intptr Lisquant::getCurrentUniqueId() {
  LisquantLog::Ticket n = log_->append("getCurrentUniqueId", kPlugToHost);
  intptr id = LisquantParent::getCurrentUniqueId();
  logIntResult(n, clampToInt32(id));
  return id;
}

bool Lisquant::isInputConnected(int32 input) {
  LisquantLog::Ticket n = log_->append("isInputConnected", kPlugToHost, V::kInt, &input);
  return logBoolResult(n, LisquantParent::isInputConnected(input));
}

bool Lisquant::isOutputConnected(int32 output) {
  LisquantLog::Ticket n = log_->append("isOutputConnected", kPlugToHost, V::kInt, &output);
  return logBoolResult(n, LisquantParent::isOutputConnected(output));
}

bool Lisquant::beginEdit(int32 index) {
  // Indices from 50000 up are turned away before the append, so they reach neither the log nor the
  // host. The list control's tag, 50009, lies in that range, while 49999 still passes.
  if (index > 49999) return false;
  LisquantLog::Ticket n = log_->append("beginEdit", kPlugToHost, V::kInt, &index);
  return logBoolResult(n, LisquantParent::beginEdit(index));
}

bool Lisquant::endEdit(int32 index) {
  // This limit has to stay equal to the one in beginEdit. If they differed, the host could be told
  // of an edit that begins and never ends, or the reverse.
  if (index > 49999) return false;
  LisquantLog::Ticket n = log_->append("endEdit", kPlugToHost, V::kInt, &index);
  return logBoolResult(n, LisquantParent::endEdit(index));
}

bool Lisquant::ioChanged() {
  LisquantLog::Ticket n = log_->append("ioChanged", kPlugToHost);
  return logBoolResult(n, LisquantParent::ioChanged());
}

double Lisquant::updateSampleRate() {
  LisquantLog::Ticket n = log_->append("updateSampleRate", kPlugToHost);
  double rate = LisquantParent::updateSampleRate();
  log_->setResult(n, V::kDouble, &rate);
  return rate;
}

int32 Lisquant::updateBlockSize() {
  LisquantLog::Ticket n = log_->append("updateBlockSize", kPlugToHost);
  return logIntResult(n, LisquantParent::updateBlockSize());
}

int32 Lisquant::getInputLatency() {
  LisquantLog::Ticket n = log_->append("getInputLatency", kPlugToHost);
  return logIntResult(n, LisquantParent::getInputLatency());
}

int32 Lisquant::getOutputLatency() {
  LisquantLog::Ticket n = log_->append("getOutputLatency", kPlugToHost);
  return logIntResult(n, LisquantParent::getOutputLatency());
}

QxmTimeInfo* Lisquant::getTimeInfo(int32 filter) {
  LisquantLog::Ticket n = log_->append("getTimeInfo", kPlugToHost, V::kInt, &filter);
  QxmTimeInfo* info = LisquantParent::getTimeInfo(filter);
  // The entry is closed with the kTimeInfo kind and no data, so the values in the returned record
  // are not in the log. The pointer itself goes back to the caller unexamined.
  log_->setResult(n, V::kTimeInfo, nullptr);
  return info;
}

int32 Lisquant::getCurrentProcessLevel() {
  LisquantLog::Ticket n = log_->append("getCurrentProcessLevel", kPlugToHost);
  return logIntResult(n, LisquantParent::getCurrentProcessLevel());
}

int32 Lisquant::getAutomationState() {
  LisquantLog::Ticket n = log_->append("getAutomationState", kPlugToHost);
  return logIntResult(n, LisquantParent::getAutomationState());
}

// Counterpart of logNameText for questions put to the host: the entry is marked as going from
// plug-in to host, and the host's yes or no is logged together with the text.
bool Lisquant::logHostText(const char* name, char* text, bool (*ask)(Lisquant*, char*)) {
  LisquantLog::Ticket n = log_->append(name, kPlugToHost, V::kBuffer, nullptr);
  bool answer = ask(this, text);
  uint8_t b = answer ? 1 : 0;
  logTextResult(n, V::kBool, &b, text);
  return answer;
}

bool Lisquant::getHostVendorString(char* text) {
  return logHostText("getHostVendorString", text, [](Lisquant* self, char* t) {
    return self->LisquantParent::getHostVendorString(t);
  });
}

bool Lisquant::getHostProductString(char* text) {
  return logHostText("getHostProductString", text, [](Lisquant* self, char* t) {
    return self->LisquantParent::getHostProductString(t);
  });
}

int32 Lisquant::getHostVendorVersion() {
  LisquantLog::Ticket n = log_->append("getHostVendorVersion", kPlugToHost);
  return logIntResult(n, LisquantParent::getHostVendorVersion());
}

intptr Lisquant::hostVendorSpecific(int32 lArg1, intptr lArg2, void* ptrArg, float floatArg) {
  // The clamped copy exists for the log alone; the host receives lArg2 in full. ptrArg and
  // floatArg are forwarded too but not logged, so two different calls can look alike in the list.
  int32 second = clampToInt32(lArg2);
  LisquantLog::Ticket n =
      log_->append("hostVendorSpecific", kPlugToHost, V::kInt, &lArg1, V::kInt, &second);
  intptr answer = LisquantParent::hostVendorSpecific(lArg1, lArg2, ptrArg, floatArg);
  logIntResult(n, clampToInt32(answer));
  return answer;
}

int32 Lisquant::canHostDo(char* text) {
  LisquantLog::Ticket n = log_->append("canHostDo", kPlugToHost, V::kText, text);
  return logIntResult(n, LisquantParent::canHostDo(text));
}

int32 Lisquant::getHostLanguage() {
  LisquantLog::Ticket n = log_->append("getHostLanguage", kPlugToHost);
  return logIntResult(n, LisquantParent::getHostLanguage());
}

void Lisquant::isSynth(bool state) {
  uint8_t b = state ? 1 : 0;
  LisquantLog::Ticket n = log_->append("isSynth", kPlugToHost, V::kBool, &b);
  LisquantParent::isSynth(state);
  log_->markComplete(n);
}

void Lisquant::noTail(bool state) {
  uint8_t b = state ? 1 : 0;
  LisquantLog::Ticket n = log_->append("noTail", kPlugToHost, V::kBool, &b);
  LisquantParent::noTail(state);
  log_->markComplete(n);
}

void* Lisquant::getDirectory() {
  LisquantLog::Ticket n = log_->append("getDirectory", kPlugToHost);
  void* directory = LisquantParent::getDirectory();
  // The base returns an untyped pointer, read here as a C string. With null there is no text to
  // copy, so the entry is closed without a result; both branches close it, and the caller gets the
  // original pointer.
  if (directory) {
    char copy[V::kTextSize];
    copyBounded(copy, sizeof(copy), static_cast<const char*>(directory));
    log_->setResult(n, V::kText, copy);
  } else {
    log_->markComplete(n);
  }
  return directory;
}

bool Lisquant::updateDisplay() {
  LisquantLog::Ticket n = log_->append("updateDisplay", kPlugToHost);
  return logBoolResult(n, LisquantParent::updateDisplay());
}

bool Lisquant::sizeWindow(int32 width, int32 height) {
  LisquantLog::Ticket n =
      log_->append("sizeWindow", kPlugToHost, V::kInt, &width, V::kInt, &height);
  return logBoolResult(n, LisquantParent::sizeWindow(width, height));
}

bool Lisquant::openFileSelector(QxmFileSelect* ptr) {
  LisquantLog::Ticket n = log_->append("openFileSelector", kPlugToHost);
  return logBoolResult(n, LisquantParent::openFileSelector(ptr));
}

bool Lisquant::closeFileSelector(QxmFileSelect* ptr) {
  LisquantLog::Ticket n = log_->append("closeFileSelector", kPlugToHost);
  return logBoolResult(n, LisquantParent::closeFileSelector(ptr));
}

bool Lisquant::offlineRead(QxmOfflineTask* offline, int32 option, bool readSource) {
  LisquantLog::Ticket n = log_->append("offlineRead", kPlugToHost);
  return logBoolResult(n, LisquantParent::offlineRead(offline, option, readSource));
}

bool Lisquant::offlineWrite(QxmOfflineTask* offline, int32 option) {
  LisquantLog::Ticket n = log_->append("offlineWrite", kPlugToHost);
  return logBoolResult(n, LisquantParent::offlineWrite(offline, option));
}

bool Lisquant::offlineStart(QxmAudioFile* ptr, int32 numAudioFiles, int32 numNewAudioFiles) {
  LisquantLog::Ticket n = log_->append("offlineStart", kPlugToHost);
  return logBoolResult(n, LisquantParent::offlineStart(ptr, numAudioFiles, numNewAudioFiles));
}

int32 Lisquant::offlineGetCurrentPass() {
  LisquantLog::Ticket n = log_->append("offlineGetCurrentPass", kPlugToHost);
  return logIntResult(n, LisquantParent::offlineGetCurrentPass());
}

int32 Lisquant::offlineGetCurrentMetaPass() {
  LisquantLog::Ticket n = log_->append("offlineGetCurrentMetaPass", kPlugToHost);
  return logIntResult(n, LisquantParent::offlineGetCurrentMetaPass());
}

void Lisquant::wantEvents(int32 filter) {
  LisquantLog::Ticket n = log_->append("wantEvents", kPlugToHost, V::kInt, &filter);
  LisquantParent::wantEvents(filter);
  log_->markComplete(n);
}

int32 Lisquant::tempoAt(int32 pos) {
  LisquantLog::Ticket n = log_->append("tempoAt", kPlugToHost, V::kInt, &pos);
  return logIntResult(n, LisquantParent::tempoAt(pos));
}

int32 Lisquant::getNumAutomatableParameters() {
  LisquantLog::Ticket n = log_->append("getNumAutomatableParameters", kPlugToHost);
  return logIntResult(n, LisquantParent::getNumAutomatableParameters());
}

int32 Lisquant::getParameterQuantization() {
  LisquantLog::Ticket n = log_->append("getParameterQuantization", kPlugToHost);
  return logIntResult(n, LisquantParent::getParameterQuantization());
}

bool Lisquant::needIdle() {
  LisquantLog::Ticket n = log_->append("needIdle", kPlugToHost);
  return logBoolResult(n, LisquantParent::needIdle());
}

AEffect* Lisquant::getPreviousPlug(int32 input) {
  LisquantLog::Ticket n = log_->append("getPreviousPlug", kPlugToHost, V::kInt, &input);
  AEffect* plug = LisquantParent::getPreviousPlug(input);
  // The neighbouring plug's pointer is returned but not logged, so the entry cannot tell a found
  // plug from null. getNextPlug and the two speaker arrangement getters do the same.
  log_->markComplete(n);
  return plug;
}

AEffect* Lisquant::getNextPlug(int32 output) {
  LisquantLog::Ticket n = log_->append("getNextPlug", kPlugToHost, V::kInt, &output);
  AEffect* plug = LisquantParent::getNextPlug(output);
  log_->markComplete(n);
  return plug;
}

int32 Lisquant::willProcessReplacing() {
  LisquantLog::Ticket n = log_->append("willProcessReplacing", kPlugToHost);
  return logIntResult(n, LisquantParent::willProcessReplacing());
}

void Lisquant::wantAsyncOperation(bool state) {
  uint8_t b = state ? 1 : 0;
  LisquantLog::Ticket n = log_->append("wantAsyncOperation", kPlugToHost, V::kBool, &b);
  LisquantParent::wantAsyncOperation(state);
  log_->markComplete(n);
}

void Lisquant::hasExternalBuffer(bool state) {
  uint8_t b = state ? 1 : 0;
  LisquantLog::Ticket n = log_->append("hasExternalBuffer", kPlugToHost, V::kBool, &b);
  LisquantParent::hasExternalBuffer(state);
  log_->markComplete(n);
}

void Lisquant::setOutputSamplerate(float samplerate) {
  LisquantLog::Ticket n = log_->append("setOutputSamplerate", kPlugToHost, V::kFloat, &samplerate);
  LisquantParent::setOutputSamplerate(samplerate);
  log_->markComplete(n);
}

QxmSpeakerArrangement* Lisquant::getInputSpeakerArrangement() {
  LisquantLog::Ticket n = log_->append("getInputSpeakerArrangement", kPlugToHost);
  QxmSpeakerArrangement* arrangement = LisquantParent::getInputSpeakerArrangement();
  log_->markComplete(n);
  return arrangement;
}

QxmSpeakerArrangement* Lisquant::getOutputSpeakerArrangement() {
  LisquantLog::Ticket n = log_->append("getOutputSpeakerArrangement", kPlugToHost);
  QxmSpeakerArrangement* arrangement = LisquantParent::getOutputSpeakerArrangement();
  log_->markComplete(n);
  return arrangement;
}

bool Lisquant::getChunkFile(void* nativePath) {
  LisquantLog::Ticket n = log_->append("getChunkFile", kPlugToHost);
  return logBoolResult(n, LisquantParent::getChunkFile(nativePath));
}

// The entry carries the name of the host call and not of this method. The event list is null in
// the log and in the call alike, so the host's answer is all that this yields.
bool Lisquant::sendEventsToHostTest() {
  LisquantLog::Ticket n = log_->append("sendQxmEventsToHost", kPlugToHost, V::kEvents, nullptr);
  return logBoolResult(n, sendQxmEventsToHost(nullptr));
}

// After this, each flag tells whether its call has come since the last reset. The flags that limit
// logging are left alone, so a reset does not bring new entries for calls already logged. Relaxed
// order is enough because no other data is published through these flags.
void Lisquant::resetActivityFlags() {
  processFlag_.store(false, std::memory_order_relaxed);
  processReplacingFlag_.store(false, std::memory_order_relaxed);
  processEventsFlag_.store(false, std::memory_order_relaxed);
  fxIdleFlag_.store(false, std::memory_order_relaxed);
}
