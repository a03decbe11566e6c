// The Windows benchmark host: runs our plug-in DLLs under Wine in the block loop of the
// native benchmarks (BenchLoop.h) and times them with the performance counter, so that
// the native benchmark program can set them beside the native libraries and the peers in
// one run. It answers one line for each line it reads on its standard input, fields
// separated by tabs:
//   open FOLDER NAME noise|silence [INDEX=VALUE ...]  ->  ok | error TEXT
//   run BLOCKS                                          ->  ns NANOSECONDS
//   close                                               ->  ok
//   env NAME [VALUE]                                    ->  ok
// env sets (or, without a value, clears) a variable of the host's environment, which a DLL
// opened afterwards reads as its own (QXM_VECTOR_WIDTH, to compare kernel widths in one run).
// FOLDER ends in a separator; NAME has no extension. One effect is open at a time. The
// host ends at the end of its input.
#include "BenchLoop.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

void reply(const std::string& text) {
  std::fputs((text + "\n").c_str(), stdout);
  std::fflush(stdout);
}

struct Open {
  std::unique_ptr<qxmtest::PluginLibrary> library;
  std::unique_ptr<benchloop::PluginRun> run;
};

std::string open(Open& current, const std::vector<std::string>& f) {
  if (f.size() < 4 || (f[3] != "noise" && f[3] != "silence")) return "error bad open request";
  std::vector<benchloop::Setting> settings;
  for (size_t i = 4; i < f.size(); ++i) {
    const size_t eq = f[i].find('=');
    if (eq == std::string::npos) return "error bad setting " + f[i];
    settings.push_back({std::atoi(f[i].substr(0, eq).c_str()),
                        static_cast<float>(std::atof(f[i].substr(eq + 1).c_str()))});
  }
  current.run.reset();
  current.library = std::make_unique<qxmtest::PluginLibrary>(f[1], f[2]);
  if (!current.library->isLoaded()) return "error cannot load " + current.library->path();
  current.run = std::make_unique<benchloop::PluginRun>(*current.library, settings, f[3] == "noise");
  if (!current.run->isReady()) return "error no effect from " + current.library->path();
  return "ok";
}

std::string run(Open& current, const std::vector<std::string>& f) {
  if (!current.run) return "error nothing open";
  const long blocks = f.size() > 1 ? std::atol(f[1].c_str()) : 0;
  if (blocks <= 0) return "error bad block count";
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  volatile float sink = 0.0f;
  QueryPerformanceCounter(&start);
  for (long b = 0; b < blocks; ++b) {
    current.run->block();
    sink = sink + current.run->output()[0];
  }
  QueryPerformanceCounter(&end);
  const double ns = static_cast<double>(end.QuadPart - start.QuadPart) * 1e9 /
                    static_cast<double>(frequency.QuadPart);
  char text[64];
  std::snprintf(text, sizeof text, "ns %.1f", ns);
  return text;
}

} // namespace

int main() {
  Open current;
  std::string line;
  int c;
  while ((c = std::fgetc(stdin)) != EOF) {
    if (c == '\r') continue;
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const std::vector<std::string> f = fields(line);
    line.clear();
    if (f[0] == "open") {
      reply(open(current, f));
    } else if (f[0] == "run") {
      reply(run(current, f));
    } else if (f[0] == "env" && f.size() >= 2 && !f[1].empty() &&
               f[1].find('=') == std::string::npos) {
      // The C runtime's copy, which getenv reads, and the system's.
      _putenv((f[1] + "=" + (f.size() > 2 ? f[2] : std::string())).c_str());
      SetEnvironmentVariableA(f[1].c_str(), f.size() > 2 ? f[2].c_str() : nullptr);
      reply("ok");
    } else if (f[0] == "close") {
      current.run.reset();
      current.library.reset();
      reply("ok");
    } else {
      reply("error unknown request " + f[0]);
    }
  }
  return 0;
}
