// Prints a 64-bit fingerprint of each plug-in's output bits for many settings: the
// defaults, then every parameter at several values (one at a time, and all of them at once
// from a fixed pattern), on loud noise, quiet noise, a sine burst and silence, in single
// and double precision, in blocks of changing length, with one parameter move mid-stream.
// `effects_digest > before.txt` (or `--out before.txt`) and later `effects_digest --check
// before.txt` tell whether a change altered any output bit (exit status 1, with the lines
// that differ). The tests run it at each vector width of the build and check that every
// width gives the same bits.
#include "QxmTestHost.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kMaxBlock = 512;
// Block lengths cycled through: whole host blocks, odd lengths and single frames.
constexpr int32_t kLengths[] = {512, 512, 100, 1, 333, 512, 7, 256, 512, 64};
constexpr int kBlocks = 48;

const char* const kPlugins[] = {"6vex",    "4vex",   "5vex",    "vexhf",
                                "j5meter", "Zindle", "Zindle2", "Zindle3"};
constexpr float kValues[] = {0.0f, 0.2f, 0.45f, 0.7f, 1.0f};

struct SignalKind {
  const char* name;
  double peak;
  bool sine;
};
const SignalKind kSignals[] = {
    {"loud", 1.6, false}, {"noise", 0.7, false}, {"sine", 0.9, true}, {"silence", 0.0, false}};

template <typename Sample>
std::vector<Sample> makeSignal(const SignalKind& kind, int channel, size_t frames) {
  std::vector<Sample> s(frames);
  uint32_t seed = 2463534242u + 977u * static_cast<uint32_t>(channel);
  for (size_t i = 0; i < frames; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    double v = static_cast<double>(seed) / 2147483648.0 - 1.0;
    if (kind.sine) {
      // A burst that starts and stops, so that detectors attack and release.
      const bool on = (i / 4000) % 2 == 0;
      v = on ? std::sin(2.0 * 3.141592653589793 * (997.0 + 40.0 * channel) * i / kRate) : 0.0;
    }
    s[i] = static_cast<Sample>(kind.peak * v);
  }
  return s;
}

struct Fingerprint {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
};

struct Setting {
  std::string name;
  std::vector<std::pair<int32_t, float>> values;
};

template <typename Sample>
uint64_t run(const qxmtest::PluginLibrary& lib, const Setting& setting, const SignalKind& kind,
             bool& ok) {
  qxmtest::TestHost host;
  AEffect* fx = host.instantiate(lib);
  if (!fx) {
    ok = false;
    return 0;
  }
  host.start(static_cast<float>(kRate), kMaxBlock);
  for (const auto& v : setting.values) host.setParameter(v.first, v.second);
  size_t total = 0;
  for (int b = 0; b < kBlocks; ++b) total += kLengths[b % std::size(kLengths)];
  std::vector<Sample> in[2] = {makeSignal<Sample>(kind, 0, total),
                               makeSignal<Sample>(kind, 1, total)};
  std::vector<Sample> out[2] = {std::vector<Sample>(kMaxBlock), std::vector<Sample>(kMaxBlock)};
  Fingerprint f;
  size_t position = 0;
  for (int b = 0; b < kBlocks; ++b) {
    const int32_t n = kLengths[b % std::size(kLengths)];
    // Halfway, the first parameter of the setting moves a little (smoothers and
    // coefficient updates run).
    if (b == kBlocks / 2 && !setting.values.empty()) {
      const auto& v = setting.values.front();
      host.setParameter(v.first, v.second > 0.5f ? v.second - 0.15f : v.second + 0.15f);
    }
    Sample* inputs[2] = {in[0].data() + position, in[1].data() + position};
    Sample* outputs[2] = {out[0].data(), out[1].data()};
    if constexpr (sizeof(Sample) == sizeof(float))
      fx->processReplacing(fx, inputs, outputs, n);
    else
      fx->processDoubleReplacing(fx, inputs, outputs, n);
    for (int c = 0; c < 2; ++c) f.add(out[c].data(), n * sizeof(Sample));
    position += n;
  }
  return f.h;
}

std::vector<Setting> settingsFor(int32_t params) {
  std::vector<Setting> all{{"defaults", {}}};
  for (int32_t p = 0; p < params; ++p)
    for (float v : kValues) {
      char name[32];
      std::snprintf(name, sizeof name, "p%d=%.2f", p, v);
      all.push_back({name, {{p, v}}});
    }
  for (int pattern = 0; pattern < 3; ++pattern) {
    Setting s{"mix" + std::to_string(pattern), {}};
    for (int32_t p = 0; p < params; ++p)
      s.values.push_back({p, kValues[(p * 3 + pattern * 2) % std::size(kValues)]});
    all.push_back(s);
  }
  return all;
}

} // namespace

int main(int argc, char** argv) {
  const char* checkFile = nullptr;
  FILE* out = stdout;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0 && i + 1 < argc) {
      checkFile = argv[++i];
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc && out == stdout) {
      out = std::fopen(argv[++i], "w");
      if (!out) {
        std::fprintf(stderr, "effects_digest: cannot write %s\n", argv[i]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: effects_digest [--check FILE] [--out FILE]\n");
      return 2;
    }
  }
  std::map<std::string, std::string> expected;
  if (checkFile) {
    std::ifstream file(checkFile);
    if (!file) {
      std::fprintf(stderr, "effects_digest: cannot read %s\n", checkFile);
      return 2;
    }
    std::string line;
    while (std::getline(file, line)) {
      const size_t space = line.rfind(' ');
      if (space != std::string::npos) expected[line.substr(0, space)] = line.substr(space + 1);
    }
  }
  int differences = 0, failures = 0;
  size_t checked = 0;
  for (const char* plugin : kPlugins) {
    qxmtest::PluginLibrary lib(plugin);
    qxmtest::TestHost probe;
    AEffect* fx = lib.isLoaded() ? probe.instantiate(lib) : nullptr;
    if (!fx) {
      std::fprintf(stderr, "effects_digest: %s did not load\n", plugin);
      ++failures;
      continue;
    }
    const int32_t params = fx->numParams;
    for (const Setting& setting : settingsFor(params))
      for (const SignalKind& kind : kSignals)
        for (bool single : {true, false}) {
          bool ok = true;
          const uint64_t h =
              single ? run<float>(lib, setting, kind, ok) : run<double>(lib, setting, kind, ok);
          if (!ok) {
            std::fprintf(stderr, "effects_digest: %s did not instantiate\n", plugin);
            ++failures;
            continue;
          }
          char key[160], value[20];
          std::snprintf(key, sizeof key, "%s %s %s %s", plugin, setting.name.c_str(), kind.name,
                        single ? "float" : "double");
          std::snprintf(value, sizeof value, "%016llx", static_cast<unsigned long long>(h));
          if (!checkFile) {
            std::fprintf(out, "%s %s\n", key, value);
            continue;
          }
          ++checked;
          auto it = expected.find(key);
          if (it == expected.end()) {
            std::printf("missing from %s: %s\n", checkFile, key);
            ++differences;
          } else if (it->second != value) {
            std::printf("differs: %s (%s, was %s)\n", key, value, it->second.c_str());
            ++differences;
          }
        }
  }
  if (checkFile)
    std::printf("effects_digest: %zu outputs checked, %d differ\n", checked, differences);
  if (out != stdout && std::fclose(out) != 0) {
    std::fprintf(stderr, "effects_digest: the output file was not written whole\n");
    return 2;
  }
  return failures ? 2 : differences ? 1 : 0;
}
