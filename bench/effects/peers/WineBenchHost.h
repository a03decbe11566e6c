// The Windows benchmark host (tests/host/bench_host_win.cpp) of one Windows build tree,
// started under Wine with that tree's prefix and driven through its standard input and
// output: our DLLs run there in the native benchmarks' block loop, and Wine runs their code
// itself, so their times compare with the native libraries' and the peers'.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

class WineBenchHost {
public:
  // build: "win32" or "win64"; tree: the build tree (its bin/windows_bench_host.exe and
  // wineprefix). The host starts on the first request.
  WineBenchHost(std::string build, std::string tree);
  ~WineBenchHost();
  WineBenchHost(const WineBenchHost&) = delete;
  WineBenchHost& operator=(const WineBenchHost&) = delete;

  // Opens a DLL of folder (a Linux path) with the given tab-separated settings
  // ("INDEX=VALUE"); false with the host's words in error.
  bool open(const std::string& folder, const std::string& name, bool noise,
            const std::string& settings, std::string& error);
  // Runs blocks blocks; the host's time for them in ns, or a negative value.
  double run(long blocks);
  void close();

private:
  bool start();
  std::string request(const std::string& line);

  std::string build_, tree_;
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  bool failed_ = false;
};
