// Building the view tree of a window of 500 controls from one template: buttons, check
// boxes, text fields, labels and value displays in rows and columns, each bound to a value
// of the controller by name (the target is under 16 ms a build).
#include "IController.h"
#include "UIWizard.h"
#include "UValue.h"
#include "UView.h"
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace {
// Integer values made on first ask, kept for the run.
class Controller : public IController {
public:
  ~Controller() override {
    for (auto& v : values_) v.second->dropReference();
  }
  UValue* getValue(const char* name) override {
    auto it = values_.find(name);
    if (it != values_.end()) return it->second;
    auto* v = new UIntValue(0, 100);
    values_[name] = v;
    return v;
  }

private:
  std::map<std::string, UValue*> values_;
};

// 50 rows of 10 controls: 2 buttons, 2 check boxes, 2 edit fields, 2 labels, 2 displays.
std::string windowTemplate() {
  std::string t =
      "<templates><template name=\"bench\" title=\"Bench\"><col margin=\"8\" "
      "spacing=\"4\">";
  for (int row = 0; row < 50; ++row) {
    const std::string r = std::to_string(row);
    t += "<row spacing=\"4\">";
    for (int k = 0; k < 2; ++k) {
      const std::string n = r + "_" + std::to_string(k);
      t += "<button name=\"b" + n +
           "\" title=\"Button\" size=\"0,0,80,22\"/>"
           "<checkbox name=\"c" +
           n +
           "\" title=\"Check\" size=\"0,0,70,16\"/>"
           "<edit name=\"e" +
           n +
           "\" style=\"border\" size=\"0,0,60,20\"/>"
           "<label title=\"Label " +
           n +
           "\" size=\"0,0,60,16\"/>"
           "<text name=\"t" +
           n + "\" style=\"border\" just=\"right\" size=\"0,0,50,20\"/>";
    }
    t += "</row>";
  }
  t += "</col></template></templates>";
  return t;
}

void BM_BuildWindowOf500Controls(benchmark::State& state) {
  UIWizard wizard;
  if (!wizard.addDescriptionText(windowTemplate().c_str())) {
    state.SkipWithError("the template does not parse");
    return;
  }
  Controller controller;
  int64_t controls = 0;
  for (auto _ : state) {
    UView* root = wizard.createViewFromTemplate("bench", &controller);
    if (!root) {
      state.SkipWithError("nothing built");
      return;
    }
    controls = 0;
    for (int32 i = 0; i < root->countSubviews(); ++i)
      for (int32 j = 0; j < root->getSubview(i)->countSubviews(); ++j)
        controls += root->getSubview(i)->getSubview(j)->countSubviews();
    root->dropReference();
  }
  state.counters["controls"] = static_cast<double>(controls);
}
BENCHMARK(BM_BuildWindowOf500Controls)->Unit(benchmark::kMillisecond);
} // namespace
