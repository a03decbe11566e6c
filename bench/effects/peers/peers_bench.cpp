// Our plug-ins side by side with open LV2 plug-ins that do comparable jobs, in one run and
// through one block loop: 48 kHz, blocks of 512 stereo frames, float, on 0.7-peak white
// noise and on silence. Every block the host copies the next 512 frames of the signal into
// the input buffers, runs the plug-in and moves on; both sides pay for the same copy.
// Each benchmark reports ns per stereo frame; at the end a table gives ours ÷ peer for each
// pair (the best of the repetitions, which run interleaved in random order, so that other
// work on the machine hits both sides alike). The peers are loaded through lilv from the
// system's LV2 folders (scripts/bench installs them).
#include "BenchLoop.h"
#include "FirFilter.h"
#include "QxmTestHost.h"
#include "WineBenchHost.h"

#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchloop::BlockLoop;
using benchloop::kBlock;
using benchloop::kRate;
using benchloop::Signal;
using benchloop::signalFor;

void reportPerFrame(benchmark::State& state) {
  // In seconds per frame, which the console prints with its unit ("8.4ns").
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- our side: the plug-in library through the test host ----

using OurSetting = benchloop::Setting;

void runOurs(benchmark::State& state, const char* library, std::vector<OurSetting> settings,
             bool noise) {
  qxmtest::PluginLibrary lib(library);
  benchloop::PluginRun run(lib, settings, noise);
  if (!run.isReady()) {
    state.SkipWithError("plug-in not loaded");
    return;
  }
  for (auto _ : state) {
    run.block();
    benchmark::DoNotOptimize(run.output());
    benchmark::ClobberMemory();
  }
  reportPerFrame(state);
}

struct Side {
  std::string name;
  std::function<void(benchmark::State&, bool)> run;
  // Our side: the library and its settings, for the Windows builds' runs of it.
  const char* library = nullptr;
  std::vector<OurSetting> settings;
};

// ---- our side in a Windows build: the DLL in the Windows benchmark host under Wine ----

// A Windows build's DLLs (--windows=LABEL,win32|win64,TREE[,FOLDER]): the host and prefix
// of the build tree TREE, the DLLs of FOLDER (by default TREE/bin).
struct WindowsBuild {
  std::string label, build, folder;
  std::unique_ptr<WineBenchHost> host;
};

// Blocks per request to the host: long enough that a request's round trip is small beside
// it (the host's own clock times the blocks alone).
constexpr long kBlocksPerRequest = 16;

void runWindows(benchmark::State& state, WindowsBuild& w, const Side& side, bool noise) {
  std::string settings;
  for (const OurSetting& s : side.settings) {
    if (!settings.empty()) settings += '\t';
    settings += std::to_string(s.index) + "=" + std::to_string(s.value);
  }
  std::string error;
  const bool opened = w.host->open(w.folder, side.library, noise, settings, error);
  if (opened) error = "the Windows benchmark host stopped";
  // A host that cannot run the DLL, or stops, gives no more times, but the loop still runs
  // its iterations (at a nominal millisecond each) and the error is reported after it: every
  // repetition of a benchmark must count the same iterations, or the statistics of the
  // repetitions stop the whole program.
  bool failed = !opened;
  double ns = 0.0;
  for (auto _ : state) {
    const double t = failed ? -1.0 : w.host->run(kBlocksPerRequest);
    if (t < 0) {
      failed = true;
      state.SetIterationTime(1e-3);
      continue;
    }
    state.SetIterationTime(t * 1e-9);
    ns += t;
  }
  if (opened) w.host->close();
  if (failed) {
    state.SkipWithError(error.c_str());
    return;
  }
  const double frames = static_cast<double>(state.iterations()) * kBlocksPerRequest * kBlock;
  if (frames > 0) state.counters["per_frame"] = ns * 1e-9 / frames;
}

// ---- peer side: an LV2 plug-in through lilv ----

class UridMap {
public:
  LV2_URID map(const char* uri) {
    auto it = ids.find(uri);
    if (it != ids.end()) return it->second;
    const LV2_URID id = static_cast<LV2_URID>(ids.size() + 1);
    ids.emplace(uri, id);
    return id;
  }
  static LV2_URID callback(LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->map(uri);
  }

private:
  std::map<std::string, LV2_URID> ids;
};

struct PeerSetting {
  const char* symbol;
  float value;
};

LilvWorld* world() {
  static LilvWorld* w = [] {
    LilvWorld* created = lilv_world_new();
    lilv_world_load_all(created);
    return created;
  }();
  return w;
}

constexpr size_t kAtomCapacity = 8192;

struct AtomBuffer {
  alignas(16) uint8_t bytes[kAtomCapacity];
  LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(bytes); }
};

void runPeer(benchmark::State& state, const char* uriEnding, std::vector<PeerSetting> settings,
             bool noise) {
  LilvWorld* w = world();
  const LilvPlugin* plugin = nullptr;
  const LilvPlugins* all = lilv_world_get_all_plugins(w);
  const size_t ending = std::strlen(uriEnding);
  LILV_FOREACH(plugins, i, all) {
    const LilvPlugin* candidate = lilv_plugins_get(all, i);
    const char* name = lilv_node_as_uri(lilv_plugin_get_uri(candidate));
    const size_t length = std::strlen(name);
    if (length >= ending && std::strcmp(name + length - ending, uriEnding) == 0) {
      plugin = candidate;
      break;
    }
  }
  if (!plugin) {
    state.SkipWithError("peer not installed (scripts/bench installs it)");
    return;
  }
  UridMap urids;
  LV2_URID_Map mapData{&urids, &UridMap::callback};
  LV2_Feature mapFeature{LV2_URID__map, &mapData};
  const LV2_Feature* features[] = {&mapFeature, nullptr};
  LilvInstance* instance = lilv_plugin_instantiate(plugin, kRate, features);
  if (!instance) {
    state.SkipWithError("peer did not instantiate");
    return;
  }

  LilvNode* audioClass = lilv_new_uri(w, LILV_URI_AUDIO_PORT);
  LilvNode* controlClass = lilv_new_uri(w, LILV_URI_CONTROL_PORT);
  LilvNode* inputClass = lilv_new_uri(w, LILV_URI_INPUT_PORT);
  LilvNode* atomClass = lilv_new_uri(w, LV2_ATOM__AtomPort);
  const uint32_t ports = lilv_plugin_get_num_ports(plugin);
  std::vector<float> minimum(ports), maximum(ports), defaults(ports);
  lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
  std::vector<float> controls(ports, 0.0f);
  std::vector<std::unique_ptr<AtomBuffer>> atomOutputs;
  std::vector<std::unique_ptr<AtomBuffer>> atomInputs;
  BlockLoop loop;
  int audioIn = 0, audioOut = 0;
  bool wired = true;
  for (uint32_t p = 0; p < ports; ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    const bool input = lilv_port_is_a(plugin, port, inputClass);
    if (lilv_port_is_a(plugin, port, audioClass)) {
      if (input && audioIn < 2)
        lilv_instance_connect_port(instance, p, loop.in[audioIn++].data());
      else if (!input && audioOut < 2)
        lilv_instance_connect_port(instance, p, loop.out[audioOut++].data());
      else
        wired = false;
    } else if (lilv_port_is_a(plugin, port, controlClass)) {
      controls[p] = input && defaults[p] == defaults[p] ? defaults[p] : 0.0f;
      const char* symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
      for (const PeerSetting& s : settings)
        if (input && std::strcmp(symbol, s.symbol) == 0) controls[p] = s.value;
      lilv_instance_connect_port(instance, p, &controls[p]);
    } else if (lilv_port_is_a(plugin, port, atomClass)) {
      auto buffer = std::make_unique<AtomBuffer>();
      LV2_Atom_Sequence* seq = buffer->sequence();
      seq->atom.size = input ? sizeof(LV2_Atom_Sequence_Body) : kAtomCapacity - sizeof(LV2_Atom);
      seq->atom.type = urids.map(input ? LV2_ATOM__Sequence : LV2_ATOM__Chunk);
      seq->body.unit = 0;
      seq->body.pad = 0;
      lilv_instance_connect_port(instance, p, seq);
      (input ? atomInputs : atomOutputs).push_back(std::move(buffer));
    } else {
      lilv_instance_connect_port(instance, p, nullptr);
    }
  }
  lilv_node_free(audioClass);
  lilv_node_free(controlClass);
  lilv_node_free(inputClass);
  lilv_node_free(atomClass);
  if (!wired || audioIn != 2 || audioOut != 2) {
    lilv_instance_free(instance);
    state.SkipWithError("peer is not plain stereo");
    return;
  }

  const LV2_URID chunk = urids.map(LV2_ATOM__Chunk);
  auto runBlock = [&] {
    for (auto& b : atomOutputs) {
      b->sequence()->atom.size = kAtomCapacity - sizeof(LV2_Atom);
      b->sequence()->atom.type = chunk;
    }
    lilv_instance_run(instance, kBlock);
  };
  lilv_instance_activate(instance);
  const Signal& signal = signalFor(noise);
  for (int i = 0; i < benchloop::kWarmUpBlocks; ++i) {
    loop.copyNext(signalFor(true));
    runBlock();
  }
  loop.position = 0;
  for (auto _ : state) {
    loop.copyNext(signal);
    runBlock();
    benchmark::DoNotOptimize(loop.out[0].data());
    benchmark::ClobberMemory();
  }
  reportPerFrame(state);
  lilv_instance_deactivate(instance);
  lilv_instance_free(instance);
}

// ---- the machine's own rates, for the multiply-add counts of the pairs ----

// Float multiply-adds as the clippers' FIR kernels do them (separate multiply and add, the
// widest vector unit chosen at run time), with enough independent sums that nothing waits:
// FirFilter::kBatch windows of each of two tap sets of 1152 taps per call. As in the
// decimators, a tap set's windows lie four samples apart in one history, so that taps and
// histories stay in the first-level cache.
void machineFloatRate(benchmark::State& state) {
  constexpr size_t kTaps = 1152;
  constexpr size_t kBatch = FirFilter::kBatch;
  // As in the clippers' decimators: two tap sets, and for each a history whose windows for
  // the frames of a batch lie four samples apart.
  constexpr size_t kStride = 4;
  std::vector<float> taps[2], histories[2];
  uint32_t seed = 1;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
  };
  for (auto& t : taps) {
    t.resize(kTaps);
    for (float& v : t) v = next();
  }
  for (auto& h : histories) {
    h.resize(kTaps + kStride * kBatch);
    for (float& v : h) v = next();
  }
  const float* const t[2] = {taps[0].data(), taps[1].data()};
  const float* wa[kBatch];
  const float* wb[kBatch];
  for (size_t k = 0; k < kBatch; ++k) {
    wa[k] = histories[0].data() + kStride * k;
    wb[k] = histories[1].data() + kStride * k;
  }
  double ya[kBatch], yb[kBatch];
  for (auto _ : state) {
    FirFilter::dot2Batch(t, wa, wb, kBatch, kTaps, ya, yb);
    benchmark::DoNotOptimize(ya);
    benchmark::DoNotOptimize(yb);
  }
  state.counters["macs"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 2.0 * kBatch * kTaps, benchmark::Counter::kIsRate);
}

// Double multiply-adds in a second-order recursion of the limiters' form
// (y = b0 x + b1 x1 + b2 x2 + c1 y1 + c2 y2): one section alone shows the time of one
// dependent step, the time the limiters' recursions cannot go below.
void machineRecursionStep(benchmark::State& state) {
  double x1 = 0.1, x2 = 0.2, y1 = 0.3, y2 = 0.4;
  const double b0 = 0.01, b1 = 0.02, b2 = 0.01, c1 = 1.6, c2 = -0.64;
  double x = 0.5;
  constexpr int kSteps = 1024;
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      const double y = b0 * x + b1 * x1 + b2 * x2 + c1 * y1 + c2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
    }
    benchmark::DoNotOptimize(y1);
    x = -x;
  }
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- the pairs ----

struct Pair {
  const char* title;
  const char* work; // what both sides compute per sample
  Side ours;
  Side peer;
  double floatMacs;   // our float multiply-adds per stereo frame on noise (0: not FIR-bound)
  int recursionSteps; // dependent second-order steps per frame on our side (0: FIR-bound)
};

// The peers by the end of their plug-in URIs (x42-plugins and lsp-plugins-lv2).
const char* kDpl = "/lv2/dpl#stereo";
const char* kLspLimiter = "/lv2/limiter_stereo";
const char* kDbtp = "/lv2/meters#dBTPstereo";

// Float multiply-adds per stereo frame, padded taps as the kernels run them: Zindle2's
// three odd interpolator phases (3 x 272 taps; phase 0 is one tap) and its 1141-tap
// decimator (1152) per channel; Zindle3's gain mode the same interpolator and a 1025-tap
// decimator (1040), which is bypassed on silence.
constexpr double kZindle2Macs = 2.0 * (3 * 272 + 1152);
constexpr double kZindle3Macs = 2.0 * (3 * 272 + 1040);

// Zindle2 parameter 2 is "Oversample"; 4vex keeps its defaults (release auto, mode
// left/right, no makeup); Zindle3's defaults are its 4x engine.
std::vector<Pair> pairs() {
  auto ours = [](const char* name, const char* lib, std::vector<OurSetting> s) {
    return Side{name, [lib, s](benchmark::State& st, bool noise) { runOurs(st, lib, s, noise); },
                lib, s};
  };
  auto peer = [](const char* name, const char* uri, std::vector<PeerSetting> s) {
    return Side{name,
                [uri, s](benchmark::State& st, bool noise) { runPeer(st, uri, s, noise); },
                nullptr,
                {}};
  };
  // LSP limiter: Herm Thin mode, 5 ms look-ahead by default; "ovs" 0 is none,
  // 15 "Full x4(2L)" runs the whole limiter at 4x with 2-lobe Lanczos filters.
  return {
      {"6vex / x42 dpl",
       "ours: 0.63 ms sliding peak, three 2nd-order smoothers per channel, "
       "no look-ahead, no oversampling; peer: peak limiter with look-ahead, "
       "true peak off (no oversampling)",
       ours("6vex", "6vex", {}), peer("x42_dpl", kDpl, {{"threshold", -0.3f}, {"truepeak", 0.0f}}),
       0.0, 3},
      {"4vex / LSP limiter",
       "ours: linked gain computer per channel with its look-ahead "
       "delay, link and output smoothers (per frame about 46 double multiplies, 32 adds, "
       "up to 4 divisions above the knee, in four second-order recursions per channel: "
       "level, hold release, link, output); peer: look-ahead limiter (5 ms), no "
       "oversampling",
       ours("4vex", "4vex", {}), peer("lsp_limiter_x1", kLspLimiter, {{"ovs", 0.0f}}), 0.0, 4},
      {"j5meter / x42 dBTP", "both: 4x true-peak interpolation per channel and peak hold",
       ours("j5meter", "j5meter", {}), peer("x42_dbtp", kDbtp, {}), 0.0, 0},
      {"Zindle2 Oversample on / LSP x4",
       "ours: clipper run at 4x (polyphase up and down FIRs); "
       "peer: limiter run at 4x, 2-lobe up/down filters",
       ours("Zindle2_os", "Zindle2", {{2, 1.0f}}),
       peer("lsp_limiter_x4", kLspLimiter, {{"ovs", 15.0f}}), kZindle2Macs, 0},
      {"Zindle3 / LSP x4", "ours: 4x oversampled clipper engine (default mode); peer: as above",
       ours("Zindle3", "Zindle3", {}), peer("lsp_limiter_x4", kLspLimiter, {{"ovs", 15.0f}}),
       kZindle3Macs, 0},
  };
}

// Keeps the best of every benchmark while printing as usual: the smallest ns per frame or
// per step, the largest multiply-adds per ns.
class BestReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> best;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name;
      auto c = r.counters.find("per_frame");
      if (c == r.counters.end()) c = r.counters.find("per_step");
      if (c != r.counters.end()) {
        const double ns = c->second.value * 1e9;
        auto it = best.find(name);
        if (it == best.end() || ns < it->second) best[name] = ns;
      }
      auto rate = r.counters.find("macs");
      if (rate != r.counters.end()) {
        const double perNs = rate->second.value * 1e-9;
        auto it = best.find(name);
        if (it == best.end() || perNs > it->second) best[name] = perNs;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// --windows=LABEL,win32|win64,TREE[,FOLDER] options, taken out of the arguments.
std::vector<WindowsBuild> windowsBuilds(std::vector<char*>& args) {
  std::vector<WindowsBuild> builds;
  const std::string flag = "--windows=";
  for (auto it = args.begin(); it != args.end();) {
    if (std::strncmp(*it, flag.c_str(), flag.size()) != 0) {
      ++it;
      continue;
    }
    std::vector<std::string> parts;
    std::string rest = *it + flag.size();
    for (size_t comma; (comma = rest.find(',')) != std::string::npos; rest.erase(0, comma + 1))
      parts.push_back(rest.substr(0, comma));
    parts.push_back(rest);
    if (parts.size() < 3 || (parts[1] != "win32" && parts[1] != "win64")) {
      std::fprintf(stderr, "peers_bench: --windows=LABEL,win32|win64,TREE[,FOLDER]\n");
      std::exit(2);
    }
    WindowsBuild w;
    w.label = parts[0];
    w.build = parts[1];
    w.folder = parts.size() > 3 ? parts[3] : parts[2] + "/bin";
    w.host = std::make_unique<WineBenchHost>(parts[1], parts[2]);
    builds.push_back(std::move(w));
    it = args.erase(it);
  }
  return builds;
}

} // namespace

int main(int argc, char** argv) {
  // Defaults: five repetitions each, interleaved in random order. Flags given later win.
  std::vector<char*> args(argv, argv + argc);
  std::vector<WindowsBuild> windows = windowsBuilds(args);
  std::string reps = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string minTime = "--benchmark_min_time=0.2";
  args.insert(args.begin() + 1, {reps.data(), interleave.data(), minTime.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  const std::vector<Pair> all = pairs();
  std::map<std::string, bool> registered;
  for (const Pair& p : all) {
    for (const Side* side : {&p.ours, &p.peer}) {
      if (registered[side->name]) continue;
      registered[side->name] = true;
      for (bool noise : {true, false}) {
        const std::string name = side->name + (noise ? "/noise" : "/silence");
        auto run = side->run;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [run, noise](benchmark::State& s) { run(s, noise); });
      }
    }
    for (WindowsBuild& w : windows)
      for (bool noise : {true, false}) {
        const std::string name = w.label + "/" + p.ours.name + (noise ? "/noise" : "/silence");
        const Side* side = &p.ours;
        WindowsBuild* build = &w;
        benchmark::RegisterBenchmark(name.c_str(), [build, side, noise](benchmark::State& s) {
          runWindows(s, *build, *side, noise);
        })->UseManualTime();
      }
  }
  benchmark::RegisterBenchmark("machine/float_mac", machineFloatRate);
  benchmark::RegisterBenchmark("machine/recursion_step", machineRecursionStep);
  BestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto best = [&](const std::string& name) {
    auto it = reporter.best.find(name);
    return it == reporter.best.end() ? -1.0 : it->second;
  };
  std::printf("\nns per stereo frame (best of the repetitions), ours / peer\n");
  std::printf("%-32s %9s %9s %6s %9s %9s %6s\n", "pair", "noise", "peer", "ratio", "silence",
              "peer", "ratio");
  for (const Pair& p : all) {
    const double on = best(p.ours.name + "/noise"), pn = best(p.peer.name + "/noise");
    const double os = best(p.ours.name + "/silence"), ps = best(p.peer.name + "/silence");
    bool measured = on > 0 || pn > 0 || os > 0 || ps > 0;
    for (const WindowsBuild& w : windows)
      measured = measured || best(w.label + "/" + p.ours.name + "/noise") > 0 ||
                 best(w.label + "/" + p.ours.name + "/silence") > 0;
    if (!measured) continue; // filtered out
    std::printf("%-32s %9.2f %9.2f %6.2f %9.2f %9.2f %6.2f\n", p.title, on, pn,
                on > 0 && pn > 0 ? on / pn : 0.0, os, ps, os > 0 && ps > 0 ? os / ps : 0.0);
    for (const WindowsBuild& w : windows) {
      const double wn = best(w.label + "/" + p.ours.name + "/noise");
      const double ws = best(w.label + "/" + p.ours.name + "/silence");
      std::printf("  %-30s %9.2f %9s %6.2f %9.2f %9s %6.2f\n", w.label.c_str(), wn, "",
                  wn > 0 && pn > 0 ? wn / pn : 0.0, ws, "", ws > 0 && ps > 0 ? ws / ps : 0.0);
    }
  }
  // Each 32-bit build against the 64-bit one of the same label (win32 against win64).
  for (const WindowsBuild& w32 : windows) {
    if (w32.build != "win32") continue;
    std::string label64 = w32.label;
    const size_t at = label64.find("win32");
    if (at != std::string::npos) label64.replace(at, 5, "win64");
    for (const WindowsBuild& w64 : windows) {
      if (w64.build != "win64" || w64.label != label64) continue;
      std::printf("\n%s / %s, ns per frame\n", w32.label.c_str(), w64.label.c_str());
      for (const Pair& p : all)
        for (const char* signal : {"/noise", "/silence"}) {
          const double a = best(w32.label + "/" + p.ours.name + signal);
          const double b = best(w64.label + "/" + p.ours.name + signal);
          if (a > 0 && b > 0)
            std::printf("  %-30s %-9s %6.2f\n", p.ours.name.c_str(), signal + 1, a / b);
        }
    }
  }
  const double macRate = best("machine/float_mac");
  const double step = best("machine/recursion_step");
  if (macRate > 0) {
    std::printf("\nmachine: %.1f float multiply-adds per ns in the FIR kernels' form", macRate);
    if (step > 0) std::printf("; one dependent recursion step %.2f ns", step);
    std::printf("\n");
    for (const Pair& p : all) {
      const double on = best(p.ours.name + "/noise");
      if (on > 0 && p.recursionSteps > 0 && step > 0)
        std::printf(
            "  %s: %d dependent recursion steps per frame, %.2f ns at that step; "
            "measured %.2f ns (%.2fx)\n",
            p.title, p.recursionSteps, p.recursionSteps * step, on, on / (p.recursionSteps * step));
      if (p.floatMacs <= 0 || on <= 0) continue;
      std::printf(
          "  %s: %.0f multiply-adds per frame, %.2f ns at that rate; measured %.2f ns "
          "(%.2fx)\n",
          p.title, p.floatMacs, p.floatMacs / macRate, on, on / (p.floatMacs / macRate));
    }
  }
  std::printf("\nper sample:\n");
  for (const Pair& p : all) std::printf("  %s: %s\n", p.title, p.work);
  return 0;
}
