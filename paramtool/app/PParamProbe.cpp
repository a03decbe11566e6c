/*
 * Runs a helper process on a library and turns its exit code and result file into an Outcome and a
 * parameter list. run() picks the program by the library's machine type, makes a private folder,
 * launches, waits in a loop and reads the file only after a clean exit code. The list is cleared
 * first and filled only by a whole result, so each outcome but kComplete leaves it empty.
 */
#include "PParamProbe.h"
#include "CmBuffer.h"
#include "FArchivePlatform.h"
#include "FFileStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FNProcessPath.h"
#include "PProbeProtocol.h"
#include "QXMEmbeddedStructure.h"
#include "QXMPeImage.h"
#include <algorithm>
#include <chrono>
#include <new>

namespace {
using namespace probeprotocol;

// The case labels are the protocol's exit codes, the returned values the class's outcomes; the two
// enums share names but not numbers. For example 14 becomes kBadResult, while 2, 16 and any
// unlisted code become kCrashed.
PParamProbe::Outcome outcomeOfExit(int32 code) {
  switch (code) {
    case kComplete: return PParamProbe::kComplete;
    case kNotLoaded: return PParamProbe::kNotLoaded;
    case kNoEntry: return PParamProbe::kNoEntry;
    case kEntryOutside: return PParamProbe::kEntryOutside;
    case kNoEffect: return PParamProbe::kNoEffect;
    case kNotWritten: return PParamProbe::kBadResult;
    case kTooMany: return PParamProbe::kTooMany;
    default: return PParamProbe::kCrashed;
  }
}

// Starts at the last byte, the most significant: 34 12 (hex) gives 0x12, then 0x1234. At most four
// bytes fit the result.
uint32 littleEndian(const uint8* p, int32 bytes) {
  uint32 value = 0;
  for (int32 i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}
} // namespace

PParamProbe::PParamProbe() {
  FString folder;
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, folder)) {
    program_ = folder;
    program_ += programFileName();
    if (const char* other = otherProgramFileName()) {
      otherProgram_ = folder;
      otherProgram_ += other;
    }
  }
}

// Falls back to program_ whenever the other program is not clearly the right one: none is set, the
// file cannot be opened or read, or its machine type differs.
const FString& PParamProbe::programFor(const char* libraryPath) const {
  if (otherProgram_.isEmpty() || otherMachine() == 0 || !libraryPath) return program_;
  // The machine type is read from the library's headers: the first 4 KB hold them. Others
  // may read the library meanwhile (a host that has it loaded, another probe).
  FFileStream* stream =
      new (std::nothrow) FFileStream(FFileStream::kRead | FFileStream::kShareRead);
  if (!stream) return program_;
  uint8 head[4096];
  int64 got = 0;
  if (stream->openNative(libraryPath, false)) {
    got = stream->read(head, sizeof head);
    stream->close();
  }
  stream->dropReference();
  return got > 0 && peimage::HeaderMachine(head, static_cast<size_t>(got)) == otherMachine()
             ? otherProgram_
             : program_;
}

bool PParamProbe::parseResult(const uint8* bytes, int64 size, std::vector<Parameter>& parameters) {
  parameters.clear();
  if (!bytes || size < kMagicLength || size > kMaxResultBytes) return false;
  for (int32 i = 0; i < kMagicLength; ++i)
    if (bytes[i] != static_cast<uint8>(kMagic[i])) return false;
  int64 at = kMagicLength;
  // One text field: its length and its bytes, within the data and the text length.
  auto field = [&](std::string& out) {
    // Comparing with the bytes left, before each read, keeps the length and the text inside the
    // data. A length of 256 passes, 257 fails.
    if (size - at < 2) return false;
    const uint32 length = littleEndian(bytes + at, 2);
    at += 2;
    if (length > static_cast<uint32>(kTextLength) || size - at < static_cast<int64>(length))
      return false;
    out.assign(reinterpret_cast<const char*>(bytes + at), length);
    at += length;
    return true;
  };
  try {
    // Nothing of a result that is not whole is handed out.
    std::vector<Parameter> read;
    while (at < size && bytes[at] == kParamTag) {
      ++at;
      Parameter p;
      if (!field(p.name) || !field(p.label)) return false;
      // Checked before the push, so 65536 records pass and one more fails.
      if (read.size() >= static_cast<size_t>(kMaxParameters)) return false;
      read.push_back(std::move(p));
    }
    // Exactly the end record must remain, so trailing bytes fail like missing ones. One parameter
    // "Gain" with label "dB" takes 10 bytes of magic, 11 of record and 5 of end, 26 in all, with a
    // count of 1.
    if (size - at != 5 || bytes[at] != kEndTag || littleEndian(bytes + at + 1, 4) != read.size())
      return false;
    parameters.swap(read);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

PParamProbe::Outcome PParamProbe::run(FPath* library, std::vector<Parameter>& parameters) {
  parameters.clear();
  // A path with no native text ends as kNotLoaded before any folder is made or process started.
  auto* native = static_cast<FNPath*>(CmObjectCast("FNPath", library));
  const FString libraryText = native ? native->getNativePath() : FString();
  if (libraryText.isEmpty()) return kNotLoaded;
  FString temp, folderText;
  if (programFor(libraryText.text()).isEmpty() ||
      !FNPath::getLocationFolder(FNPath::kTempFolder, temp) ||
      !MakePrivateFolder(temp.text(), "Plexcart Probe", folderText))
    return kNoProgram;
  FNFileSystem& files = FNFileSystem::global();
  FNPath folder(folderText.text(), FPath::kFolder);
  FNPath result("result", folder, FPath::kFile);
  const FString resultText = result.getNativePath();

  // This stands when the result path is empty or the launch fails.
  Outcome outcome = kNoProgram;
  FNProcessPath probe(FNPath(programFor(libraryText.text()).text(), FPath::kFile));
  const char* arguments[] = {libraryText.text(), resultText.text()};
  if (!resultText.isEmpty() && probe.launch(arguments, 2)) {
    const auto start = std::chrono::steady_clock::now();
    int32 code = -1;
    bool cancelled = false;
    for (;;) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
      // Clamping the elapsed time keeps the rest from going below 0 when a wait overruns the
      // limit.
      const int32 left = static_cast<int32>(timeLimit_ - std::min<int64>(elapsed, timeLimit_));
      // With a hook the wait is cut into slices: at 29980 of 30000 ms the last slice is 20 ms, not
      // 50. Without one a single wait covers all the time left.
      code = probe.waitForExit(waiting_ ? std::min(left, kWaitingInterval) : left);
      if (code != -1 || left == 0 || !probe.isRunning()) break;
      if (waiting_ && !waiting_(static_cast<int32>(elapsed))) {
        cancelled = true;
        break;
      }
    }
    // A probe that ended just now still tells its code.
    if (code == -1 && !probe.isRunning()) code = probe.waitForExit(0);
    // A code wins over a cancel or timeout, so a probe that finished at the last moment keeps its
    // real outcome. Only one still running is stopped.
    if (code != -1) {
      outcome = outcomeOfExit(code);
    } else if (probe.isRunning()) {
      probe.stop();
      outcome = cancelled ? kCancelled : kTimedOut;
    } else {
      outcome = kCrashed;
    }
  }
  if (outcome == kComplete) {
    // The file is read only when its size is one a result can have.
    const int64 size = files.getFileSize(&result);
    CmBuffer buffer;
    if (size < kMagicLength || size > kMaxResultBytes || !ReadFileToBuffer(buffer, &result) ||
        !parseResult(reinterpret_cast<const uint8*>(buffer.data()), buffer.getFillSize(),
                     parameters))
      outcome = kBadResult;
  }
  // Reached by each path after the folder was made, once the probe has ended or been told to stop
  // and the file has been read.
  files.deleteFolder(&folder, true);
  return outcome;
}
