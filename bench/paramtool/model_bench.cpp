// Reading a large parameter-structure document into the model, and walking it for a
// builder that only counts: 20000 groups of one template of eight typed parameters.
#include "FMemoryStream.h"
#include "IQXMParamBuilder.h"
#include "QXMParamStructure.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
// Built on the first call, which both benchmarks make before their timed loops.
const std::string& document() {
  static const std::string doc = [] {
    std::string d = "<QXMPluginProperties>\n<QXMParametersStructure>\n";
    for (int t = 0; t < 50; ++t) {
      d += "<ValueType name=\"Type" + std::to_string(t) +
           "\" label=\"L\"><Entry name=\"a\"/><Entry name=\"b\" "
           "value=\"0.5,1]\"/></ValueType>\n";
    }
    d += "<Template name=\"Band\">\n";
    // Type numbers go 0, 6, up to 42, within the 50 types declared above.
    for (int i = 0; i < 8; ++i)
      d += "<Param id=\"base*8+" + std::to_string(i) + "\" name=\"P" + std::to_string(i) +
           "\" type=\"Type" + std::to_string(i * 6) + "\" shortName=\"Gain,G\"/>\n";
    d += "</Template>\n";
    // Each group sets base to its own number, so base*8+3 in group 2 stands for 19 and the ids run
    // from 0 to 159999 without a repeat.
    for (int g = 0; g < 20000; ++g)
      d += "<Group name=\"G" + std::to_string(g) +
           "\" template=\"Band\" values=\"base=" + std::to_string(g) + "\"/>\n";
    d += "</QXMParametersStructure>\n</QXMPluginProperties>\n";
    return d;
  }();
  return doc;
}

// Adds up the ids so that the walk has a result to keep, and creates no object for a parameter or
// group; a group simply hands back its parent.
class CountingBuilder : public IQXMParamBuilder {
public:
  void* addParam(QXMXmlNodes::Param*, int32 id, QXMXmlNodes::Node*, void*) override {
    sum += id;
    return nullptr;
  }
  void* addGroup(QXMXmlNodes::Group*, QXMXmlNodes::Node*, void* parent) override { return parent; }
  void warning(const char*) override {}
  int64 sum = 0;
};

void BM_ParseDocument(benchmark::State& state) {
  const std::string& doc = document();
  for (auto _ : state) {
    FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
    // Made and destroyed in each iteration, so the time covers freeing the model as well as
    // parsing. The stream is also new each time, to read from the start.
    QXMParamStructure model;
    if (!model.parse(&stream)) state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}

void BM_BuildWalk(benchmark::State& state) {
  const std::string& doc = document();
  FMemoryStream stream(const_cast<char*>(doc.data()), static_cast<int64>(doc.size()));
  QXMParamStructure model;
  // Parsed once before the loop, so only the walk is timed.
  model.parse(&stream);
  for (auto _ : state) {
    CountingBuilder builder;
    model.build(&builder, nullptr);
    benchmark::DoNotOptimize(builder.sum);
  }
  // 160000 parameters a walk; these factors must follow the group and parameter counts in
  // document().
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 20000 * 8);
}
} // namespace

BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWalk)->Unit(benchmark::kMillisecond);
