/*
 * Runs one effect in a test and records what it asks of its host. Instantiating calls the
 * library's entry with a shared static callback, which finds the right TestHost through a locked
 * map from effect record to host, or through a thread-local pointer while the entry is still
 * running. After that, calls go through the record's function pointers, and audio is cut into
 * blocks on the way. Closing removes the map entry, and the library must stay loaded until then
 * because the effect's code lives in it. A separate helper writes pictures for people to look at.
 */
#include "QxmTestHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace qxmtest {

namespace {

// Effects are found by their record; the entry's version request (null effect) goes to
// the host that is instantiating on this thread.
std::mutex registryLock;
// Built on first use; take registryLock before touching the map, since effects may call back from
// several threads.
std::map<AEffect*, TestHost*>& registry() {
  static std::map<AEffect*, TestHost*> hosts;
  return hosts;
}
// Set only while instantiate is inside the entry, and separate for each thread, so that parallel
// instantiations do not take each other's calls.
thread_local TestHost* instantiating = nullptr;

// Gives null for an unknown effect outside instantiation; the callback then answers 0 and records
// nothing.
TestHost* hostFor(AEffect* effect) {
  if (!effect) return instantiating;
  std::lock_guard<std::mutex> guard(registryLock);
  auto it = registry().find(effect);
  if (it != registry().end()) return it->second;
  return instantiating; // calls from the effect's constructor, before the record is known
}

// Feeds planar audio to one processing entry point in steps. The first input channel sets the
// frame count, so the other channels must be at least as long.
template <typename Sample, typename Proc>
void runBlocks(AEffect* fx, Proc proc, const std::vector<std::vector<Sample>>& in,
               std::vector<std::vector<Sample>>& out, int32_t blockFrames) {
  size_t frames = in.empty() ? 0 : in[0].size();
  // Zero-filled, so frames the effect does not write read as silence.
  out.assign(static_cast<size_t>(fx->numOutputs), std::vector<Sample>(frames, Sample(0)));
  // The effect gets writable pointers, so it works on a copy and the test's input stays as it was.
  std::vector<std::vector<Sample>> inCopy = in;
  // Missing channels are added as silence up to numInputs, so the effect finds a valid pointer for
  // each input it declares; surplus channels are kept.
  inCopy.resize(static_cast<size_t>(fx->numInputs) > in.size() ? static_cast<size_t>(fx->numInputs)
                                                               : in.size(),
                std::vector<Sample>(frames, Sample(0)));
  size_t step = blockFrames > 0 ? static_cast<size_t>(blockFrames) : (frames ? frames : 1);
  std::vector<Sample*> inPtrs(inCopy.size());
  std::vector<Sample*> outPtrs(out.size());
  size_t pos = 0;
  // 1000 frames in blocks of 512 give calls of 512 and 488. The test comes last, so empty input
  // still makes one call with 0 frames.
  do {
    size_t n = frames - pos < step ? frames - pos : step;
    for (size_t c = 0; c < inCopy.size(); c++) inPtrs[c] = inCopy[c].data() + pos;
    for (size_t c = 0; c < out.size(); c++) outPtrs[c] = out[c].data() + pos;
    proc(fx, inPtrs.data(), outPtrs.data(), static_cast<int32_t>(n));
    pos += n;
  } while (pos < frames);
}

} // namespace

TestHost::TestHost() {
  answer = [](const HostCall& call) -> intptr {
    return call.opcode == qxmHostVersion ? kQxmVersion : 0;
  };
}

TestHost::~TestHost() {
  if (fx) close();
}

intptr QXMCALLBACK TestHost::callback(AEffect* effect, int32_t opcode, int32_t index, intptr value,
                                      void* ptr, float opt) {
  TestHost* host = hostFor(effect);
  if (!host) return 0;
  HostCall call{opcode, index, value, ptr, opt, effect != nullptr};
  // Recorded before the answer is worked out, so a scripted answer already finds its own call in
  // the list. Only the address in ptr is kept; what it points to may be gone once the call
  // returns.
  host->calls.push_back(call);
  return host->answer ? host->answer(call) : 0;
}

AEffect* TestHost::instantiate(const PluginLibrary& library, const char* entryName) {
  auto entry = reinterpret_cast<PluginEntry>(library.symbol(entryName));
  if (!entry) return nullptr;
  instantiating = this;
  fx = entry(&TestHost::callback);
  instantiating = nullptr;
  if (fx) {
    // The record's address is known only once the entry returns; from here on the map routes its
    // calls, on whatever thread they arrive.
    std::lock_guard<std::mutex> guard(registryLock);
    registry()[fx] = this;
  }
  return fx;
}

// Without an effect (its library did not load) the calls answer 0 and do nothing, so that the
// test fails on what it reads rather than crashes.
intptr TestHost::dispatch(int32_t opcode, int32_t index, intptr value, void* ptr, float opt) {
  if (!fx) return 0;
  return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

void TestHost::start(float rate, int32_t blockSize) {
  open();
  setSampleRate(rate);
  setBlockSize(blockSize);
  resume();
}

// The map entry outlives the dispatch, so calls the effect makes while closing still reach this
// host. It is then erased, so a later effect at the same address is not taken for this one. A
// second close finds no effect and returns 0.
intptr TestHost::close() {
  AEffect* gone = fx;
  intptr result = dispatch(qxmOpClose);
  fx = nullptr;
  std::lock_guard<std::mutex> guard(registryLock);
  registry().erase(gone);
  return result;
}

void TestHost::setParameter(int32_t index, float value) {
  if (fx) fx->setParameter(fx, index, value);
}

float TestHost::getParameter(int32_t index) { return fx ? fx->getParameter(fx, index) : 0.0f; }

namespace {
std::string textOf(TestHost& host, int32_t opcode, int32_t index) {
  // Generous buffer, pre-filled so an unterminated text shows up as garbage, not a crash.
  char buffer[512];
  std::memset(buffer, 0, sizeof(buffer));
  host.dispatch(opcode, index, 0, buffer);
  // Forces an end within the buffer, so the string holds at most 511 characters.
  buffer[sizeof(buffer) - 1] = 0;
  return buffer;
}
} // namespace

std::string TestHost::parameterName(int32_t index) {
  return textOf(*this, qxmOpGetParamName, index);
}
std::string TestHost::parameterLabel(int32_t index) {
  return textOf(*this, qxmOpGetParamLabel, index);
}
std::string TestHost::parameterDisplay(int32_t index) {
  return textOf(*this, qxmOpGetParamDisplay, index);
}
std::string TestHost::programName() { return textOf(*this, qxmOpGetProgramName, 0); }
std::string TestHost::effectName() { return textOf(*this, qxmOpGetEffectName, 0); }
std::string TestHost::vendorString() { return textOf(*this, qxmOpGetVendorString, 0); }
std::string TestHost::productString() { return textOf(*this, qxmOpGetProductString, 0); }

void TestHost::process(const std::vector<std::vector<float>>& in,
                       std::vector<std::vector<float>>& out, int32_t blockFrames) {
  // Cleared first, so without an effect the caller sees no channels rather than old audio.
  out.clear();
  if (fx) runBlocks<float>(fx, fx->processReplacing, in, out, blockFrames);
}

void TestHost::process(const std::vector<std::vector<double>>& in,
                       std::vector<std::vector<double>>& out, int32_t blockFrames) {
  out.clear();
  if (fx) runBlocks<double>(fx, fx->processDoubleReplacing, in, out, blockFrames);
}

ERect* TestHost::editorRect() {
  ERect* rect = nullptr;
  // The rectangle counts only if the effect also answers nonzero; it stays the effect's property.
  return dispatch(qxmOpEditGetRect, 0, 0, &rect) ? rect : nullptr;
}

size_t TestHost::countCalls(int32_t opcode) const {
  size_t n = 0;
  for (const HostCall& c : calls) n += c.opcode == opcode ? 1 : 0;
  return n;
}

} // namespace qxmtest

namespace qxmtest {

// Does nothing when the variable is unset or empty, a dimension is not positive, or the file
// cannot be opened.
void saveScreenshot(const std::string& name, int width, int height,
                    const std::function<uint32_t(int, int)>& pixel) {
  const char* folder = std::getenv("QXM_SCREENSHOTS");
  if (!folder || !*folder || width <= 0 || height <= 0) return;
  std::FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      const uint32_t c = pixel(x, y);
      // The casts keep the low eight bits: 0x123456 is written as 12, 34, 56, in the red, green,
      // blue order of a binary PPM.
      const unsigned char rgb[3] = {static_cast<unsigned char>(c >> 16),
                                    static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c)};
      std::fwrite(rgb, 1, 3, f);
    }
  std::fclose(f);
}

} // namespace qxmtest
