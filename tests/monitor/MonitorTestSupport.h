// Shared pieces of the monitor's tests: a folder per test and the monitor plug-in copied
// into it (bin/ below the folder), so that its internal data file, which lies in the
// folder above the module, is the test's own.
#pragma once

#include "Lisquant.h"
#include "QxmTestHost.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace monitortest {

namespace fs = std::filesystem;

// A fresh folder per test, removed at its end.
struct TempFolder : testsupport::TempFolder {
  TempFolder() : testsupport::TempFolder("monitor") {}
};

inline std::vector<unsigned char> readAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

inline void writeAll(const std::string& name, const std::vector<unsigned char>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The plug-in, loaded from a copy in the test's folder, on a test host.
class LoadedMonitor {
public:
  explicit LoadedMonitor(const TempFolder& folder, bool instantiateNow = true) {
    fs::create_directories(folder.path() / "bin");
    std::string from = qxmtest::programFolder() + "Lisquant" + qxmtest::pluginExtension();
    std::string to = folder.file("bin/Lisquant") + qxmtest::pluginExtension();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    library.reset(
        new qxmtest::PluginLibrary((folder.path() / "bin").string() + kSeparator, "Lisquant"));
    if (instantiateNow) instantiate();
  }
  void instantiate() { fx = host.instantiate(*library); }
  // Empties the log as the editor's Reset button does: the next entry is number 0.
  void freshLog() {
    host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('p', 'P', 'a', 'r'), 50006, nullptr, 1.0f);
  }

  // The monitor object behind the record (the same class, compiled into the test too).
  Lisquant& monitor() const {
    return *static_cast<Lisquant*>(static_cast<AudioEffect*>(fx->object));
  }

  // Every line of the log with these options, complete or not.
  std::vector<std::string> lines(uint32_t options) const {
    std::vector<std::string> out;
    char line[LisquantLog::kLineSize];
    for (const LisquantLogEntry* e = monitor().getLog().first(); e; e = monitor().getLog().next(e))
      if (LisquantLog::formatEntry(*e, options, line)) out.push_back(line);
    return out;
  }
  std::string lastLine(uint32_t options) const {
    std::vector<std::string> all = lines(options);
    return all.empty() ? std::string() : all.back();
  }
  size_t entryCount() const {
    size_t n = 0;
    for (const LisquantLogEntry* e = monitor().getLog().first(); e; e = monitor().getLog().next(e))
      n++;
    return n;
  }

#ifdef _WIN32
  static constexpr const char* kSeparator = "\\";
#else
  static constexpr const char* kSeparator = "/";
#endif

  std::unique_ptr<qxmtest::PluginLibrary> library;
  qxmtest::TestHost host;
  AEffect* fx = nullptr;
};

// Entries a new monitor's log holds: its constructor's, and the editor's in the Windows builds.
#ifdef _WIN32
constexpr int kConstructionEntries = 2;
#else
constexpr int kConstructionEntries = 1;
#endif
inline std::string numbered(int number, const std::string& rest) {
  return std::to_string(number) + " :     " + rest;
}

// Options that show everything: arguments, results and the direction, no filtering.
constexpr uint32_t kAll = 0x7;

} // namespace monitortest
