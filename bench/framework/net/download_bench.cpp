// A 100 MB download from a local lighttpd through the HTTP URL handler, beside curl fetching
// the same file in the same run (native release build). scripts/bench runs it through
// tests/framework/net/net_servers.py, which starts the server on 127.0.0.1 and makes the file.
#include "FInitializer.h"
#include "FStream.h"
#include "FUrl.h"
#include "FUrlHttpHandler.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Times one file fetched two ways: in this process through a URL handler, and by a spawned curl
// that writes to /dev/null. Both benchmarks take the port and expected size from the environment
// and skip with an error if the port is missing or the size is not positive. Main runs the
// framework's initializers before any benchmark starts.
extern char** environ;

namespace {
std::string benchUrl() {
  const char* port = std::getenv("QXM_TEST_HTTP_PORT");
  return port ? std::string("http://127.0.0.1:") + port + "/bench.bin" : std::string();
}

// Gives 0 when the variable is unset or holds no number, which the callers refuse. Casting first
// makes the product 64-bit: 100 gives 104857600.
int64 expectedSize() {
  const char* mb = std::getenv("QXM_BENCH_FILE_MB");
  return mb ? static_cast<int64>(std::atoi(mb)) * 1024 * 1024 : 0;
}

void BM_HandlerDownload(benchmark::State& state) {
  const std::string url = benchUrl();
  if (url.empty() || expectedSize() <= 0) {
    state.SkipWithError("run through net_servers.py with QXM_BENCH_FILE_MB");
    return;
  }
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    FUrl target(url.c_str());
    int64 total = 0;
    if (target.findHandler() && target.getHandler()->open()) {
      FStream* stream = target.getHandler()->getStream();
      for (int64 n; (n = stream->read(buffer.data(), static_cast<int64>(buffer.size()))) > 0;)
        total += n;
      target.getHandler()->close();
    }
    // A missing handler or a failed open leaves the total at 0, so this check catches those too.
    if (total != expectedSize()) {
      state.SkipWithError("the download came out short");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * expectedSize());
}

void BM_CurlDownload(benchmark::State& state) {
  std::string url = benchUrl();
  if (url.empty() || expectedSize() <= 0) {
    state.SkipWithError("run through net_servers.py with QXM_BENCH_FILE_MB");
    return;
  }
  // The argument array needs writable char pointers, hence named strings that outlive the loop; -f
  // makes curl exit nonzero on an HTTP error.
  std::string curl = "curl", quiet = "-sf", out = "-o", sink = "/dev/null";
  char* argv[] = {&curl[0], &quiet[0], &out[0], &sink[0], &url[0], nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 1;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * expectedSize());
}

// Wall time, because curl works in a child process whose CPU time this process's clock leaves out.
BENCHMARK(BM_HandlerDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
} // namespace

int main(int argc, char** argv) {
  FInitializer::runAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
