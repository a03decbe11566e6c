// The text stream viewer's line index over a 200 MB text file beside `wc -l` on the same
// file (both reading it warm from the page cache). The file is made once in a temporary
// folder of the benchmark's own and removed when the program ends.
#include "FFileStream.h"
#include "UTextStreamViewer.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {
constexpr int64 kFileBytes = 200ll * 1024 * 1024;

// Lines of 0 to 119 letters and spaces, each ended by LF.
struct BigFile {
  BigFile() {
    folder =
        std::filesystem::temp_directory_path() / ("qxm-stream-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "big.txt").string();
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(200);
    std::string line;
    int64 written = 0;
    while (written < kFileBytes) {
      line.assign(random() % 120, 'x');
      for (char& c : line) c = "abc def"[random() % 7];
      line += '\n';
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
      written += static_cast<int64>(line.size());
      ++lines;
    }
  }
  ~BigFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::string path;
  int64 lines = 0;
};

BigFile& bigFile() {
  static BigFile file;
  return file;
}

void BM_IndexLinesOf200MB(benchmark::State& state) {
  BigFile& file = bigFile();
  int32 counted = 0;
  for (auto _ : state) {
    auto* stream = new FFileStream(FFileStream::kRead);
    if (!stream->openNative(file.path.c_str(), false)) {
      state.SkipWithError("the file cannot be opened");
      stream->dropReference();
      return;
    }
    UTextStreamViewer::LineTable table;
    if (!UTextStreamViewer::indexLines(stream, table)) state.SkipWithError("indexing failed");
    counted = table.count();
    stream->dropReference();
  }
  if (counted != file.lines) state.SkipWithError("the line count differs");
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  state.counters["lines"] = static_cast<double>(counted);
}
BENCHMARK(BM_IndexLinesOf200MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WcLinesOf200MB(benchmark::State& state) {
  BigFile& file = bigFile();
  const std::string command = "wc -l < '" + file.path + "'";
  long counted = 0;
  for (auto _ : state) {
    FILE* out = popen(command.c_str(), "r");
    if (!out || std::fscanf(out, "%ld", &counted) != 1) state.SkipWithError("wc failed");
    if (out) pclose(out);
  }
  if (counted != file.lines) state.SkipWithError("wc counts other lines");
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}
BENCHMARK(BM_WcLinesOf200MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
