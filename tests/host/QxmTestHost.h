// A small host for tests: loads a plug-in library the way a host does (LoadLibrary and
// GetProcAddress on Windows, dlopen and dlsym natively), hands it a scriptable host
// callback and drives the effect only through its effect record.
#pragma once

#include "qxmeffectx.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qxmtest {

// One call the plug-in made to the host.
struct HostCall {
  int32_t opcode;
  int32_t index;
  intptr value;
  const void* ptr;
  float opt;
  bool hadEffect; // false for the entry's version request
};

// The plug-in library, loaded from the folder of the test program.
class PluginLibrary {
public:
  // fileName without folder and without extension (".dll" or ".so" is added).
  explicit PluginLibrary(const std::string& fileName);
  // The library fileName (without extension) in another folder (a path ending in a separator).
  PluginLibrary(const std::string& folder, const std::string& fileName);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  bool isLoaded() const { return handle != nullptr; }
  // The address of an exported name, or null.
  void* symbol(const char* name) const;
  const std::string& path() const { return libraryPath; }

private:
  // Says on the error stream why the library did not load (nothing when it did).
  void noteLoadFailure() const;
  void* handle = nullptr;
  std::string libraryPath;
};

using PluginEntry = AEffect*(QXMCALLBACK*)(HostCallback);

// Drives one effect of a loaded library. Records every host call; the answers come from
// `answer` (by default: version 2400 to opcode 1, 0 to everything else).
class TestHost {
public:
  TestHost();
  ~TestHost(); // closes the effect if it is still open

  std::function<intptr(const HostCall&)> answer;
  std::vector<HostCall> calls;

  // Calls the entry (by default "QXMPluginMain") with this host's callback.
  AEffect* instantiate(const PluginLibrary& library, const char* entryName = "QXMPluginMain");
  AEffect* effect() const { return fx; }

  intptr dispatch(int32_t opcode, int32_t index = 0, intptr value = 0, void* ptr = nullptr,
                  float opt = 0.0f);
  void open() { dispatch(qxmOpOpen); }
  void setSampleRate(float rate) { dispatch(qxmOpSetSampleRate, 0, 0, nullptr, rate); }
  void setBlockSize(int32_t size) { dispatch(qxmOpSetBlockSize, 0, size); }
  void resume() { dispatch(qxmOpMainsChanged, 0, 1); }
  void suspend() { dispatch(qxmOpMainsChanged, 0, 0); }
  // The usual start: open, rate, block size, resume.
  void start(float rate, int32_t blockSize);
  intptr close(); // opcode 1; the effect is gone afterwards

  void setParameter(int32_t index, float value);
  float getParameter(int32_t index);
  std::string parameterName(int32_t index);
  std::string parameterLabel(int32_t index);
  std::string parameterDisplay(int32_t index);
  std::string programName();
  std::string effectName();
  std::string vendorString();
  std::string productString();
  int32_t numParams() const { return fx->numParams; }
  int32_t numPrograms() const { return fx->numPrograms; }

  // Processes numInputs x frames into numOutputs x frames, planar, in whole or in
  // blocks of blockFrames, with the replacing entry points.
  void process(const std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out,
               int32_t blockFrames = 0);
  void process(const std::vector<std::vector<double>>& in, std::vector<std::vector<double>>& out,
               int32_t blockFrames = 0);

  // The editor opcodes: its rectangle (13; null when it has none), open in a parent
  // window (14), idle (19) and close (15).
  ERect* editorRect();
  bool openEditor(void* parent) { return dispatch(qxmOpEditOpen, 0, 0, parent) != 0; }
  void idleEditor() { dispatch(qxmOpEditIdle); }
  void closeEditor() { dispatch(qxmOpEditClose); }

  // Number of recorded calls with this opcode.
  size_t countCalls(int32_t opcode) const;

  static intptr QXMCALLBACK callback(AEffect* effect, int32_t opcode, int32_t index, intptr value,
                                     void* ptr, float opt);

private:
  AEffect* fx = nullptr;
};

// A top-level window of the host, shown on the test display, that an editor opens in;
// input reaches it through the system's real input path. Points are client coordinates.
class ParentWindow {
public:
  ParentWindow(int width, int height);
  ~ParentWindow();
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  // The native parent an editor opens in (a window, or its content view natively).
  void* handle() const;
  // Runs the thread's events for about ms milliseconds.
  void pump(int ms = 100);
  void click(int x, int y, bool doubleClick = false);
  void wheel(int x, int y, int delta);
  // A key press and release of a platform key code.
  void key(int platformKey, bool shift = false);
  // The colour shown at a point as 0xRRGGBB, read back from the screen.
  uint32_t pixel(int x, int y) const;
  // With QXM_SCREENSHOTS set, saves what the window shows there as NAME.ppm (for people;
  // never part of a test's result).
  void screenshot(const std::string& name) const;

private:
  void moveTo(int x, int y);
  void* window = nullptr;
  int width_ = 0, height_ = 0;
};

// With QXM_SCREENSHOTS set, saves a picture of width x height pixels there as NAME.ppm.
void saveScreenshot(const std::string& name, int width, int height,
                    const std::function<uint32_t(int, int)>& pixel);

// Folder of the running test program, with a trailing separator.
std::string programFolder();
// ".dll" or ".so".
const char* pluginExtension();
// The plug-in's second entry name: "main" on Windows, "main_macho" natively.
const char* secondEntryName();
// True when the second entry lies at the first's address (the Windows export names one body
// twice); natively it is a function of its own.
bool secondEntryIsTheFirst();
// True in the Windows builds.
bool windowsBuild();

} // namespace qxmtest
