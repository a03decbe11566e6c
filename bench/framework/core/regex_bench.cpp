// Cost of one whole-text wildcard match for the patterns names are filtered with.
#include "CmRegularExpression.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
// Times matches() alone, since the expression is built once before the loop. Four fixed cases pass
// through matchName, and a fifth runs over texts of growing length to show how the cost scales.
void matchName(benchmark::State& state, const char* pattern, const char* text) {
  CmRegularExpression re(pattern, 0);
  for (auto _ : state) benchmark::DoNotOptimize(re.matches(text));
}

void BM_PrefixStar(benchmark::State& state) { matchName(state, "Gain*", "Gain Reduction Left"); }
void BM_StarSuffix(benchmark::State& state) {
  matchName(state, "*.qxmxml", "Limiter Parameters.qxmxml");
}
void BM_TwoStars(benchmark::State& state) {
  matchName(state, "*Param*Left?", "Output Param Gain Left2");
}
void BM_Literal(benchmark::State& state) { matchName(state, "Out**Gain", "Out**Gain"); }

// Work grows with text length x pattern length.
void BM_LongText(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'a');
  // The text is all a's, so the b that ends the pattern is never found.
  CmRegularExpression re("*a*a*b", 1);
  for (auto _ : state) benchmark::DoNotOptimize(re.matches(text.c_str()));
  // Records the text length as N, from which Complexity() fits a growth curve.
  state.SetComplexityN(state.range(0));
}
} // namespace

BENCHMARK(BM_PrefixStar);
BENCHMARK(BM_StarSuffix);
BENCHMARK(BM_TwoStars);
BENCHMARK(BM_Literal);
BENCHMARK(BM_LongText)->Range(64, 65536)->Complexity();
