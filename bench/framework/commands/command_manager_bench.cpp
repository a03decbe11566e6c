// A key press resolved to its command through a table of 2,000 bindings (the target: under
// a microsecond), and 10,000 recorded actions undone (the target: under 10 ms).
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "UKeyCode.h"
#include <benchmark/benchmark.h>
#include <set>
#include <string>
#include <vector>

namespace {
// 2,000 distinct keys: the 16 modifier sets over the named key codes and the printable
// characters, each key code taken once.
std::vector<UKeyCode> bindingKeys() {
  std::vector<UKeyCode> candidates;
  for (uint8 mods = 0; mods < 16; ++mods) {
    for (uint8 vk = 1; vk < 0x80; ++vk) candidates.emplace_back(0, vk, mods);
    for (char c = '!'; c <= '~'; ++c) candidates.emplace_back(c, 0, mods);
  }
  std::vector<UKeyCode> keys;
  std::set<uint32> codes;
  for (const UKeyCode& k : candidates) {
    if (keys.size() == 2000) break;
    if (k.isEmpty() || !codes.insert(GKeyCommand::normalCode(k)).second) continue;
    keys.push_back(k);
  }
  return keys;
}

void fillTable(GCommandManager& manager, const std::vector<UKeyCode>& keys) {
  manager.removeAllCommands();
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string category = "Category " + std::to_string(i % 40);
    const std::string name = "Command " + std::to_string(i);
    manager.addKeyCommand(category.c_str(), name.c_str(), keys[i]);
  }
}

// The lookup a key press makes: the normal code of the typed key against the table.
void BM_KeyLookupIn2000Bindings(benchmark::State& state) {
  GCommandManager& manager = GCommandManager::get();
  const std::vector<UKeyCode> keys = bindingKeys();
  fillTable(manager, keys);
  if (manager.countKeyCommands() != 2000) state.SkipWithError("table not filled");
  // Keys spread over the table (the worst, the last binding, included).
  std::vector<UKeyCode> typed;
  for (size_t i = 0; i < keys.size(); i += 97) typed.push_back(keys[i]);
  typed.push_back(keys.back());
  size_t next = 0;
  for (auto _ : state) {
    GKeyCommand* found = manager.findKeyCommandByKey(typed[next]);
    benchmark::DoNotOptimize(found);
    if (++next == typed.size()) next = 0;
  }
  manager.removeAllCommands();
}
BENCHMARK(BM_KeyLookupIn2000Bindings);

void BM_UnboundKeyIn2000Bindings(benchmark::State& state) {
  GCommandManager& manager = GCommandManager::get();
  fillTable(manager, bindingKeys());
  const UKeyCode unbound('q', 0, 15);
  for (auto _ : state) benchmark::DoNotOptimize(manager.processKey(unbound));
  manager.removeAllCommands();
}
BENCHMARK(BM_UnboundKeyIn2000Bindings);

// A target that has something to undo.
class Counter : public CmObject {
public:
  int32 handleMessage(FMessage& m) override;
  int64 value = 0;
};

int32 Counter::handleMessage(FMessage& m) {
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
  if (!action) return 0;
  if (m.isMessage(static_cast<uint32>(GAction::kDo))) {
    ++value;
    action->setDone(true);
  } else if (m.isMessage(static_cast<uint32>(GAction::kUndo))) {
    --value;
  } else if (m.isMessage(static_cast<uint32>(GAction::kRedo))) {
    ++value;
  }
  return 1;
}

uint32 gNow = 0;
uint32 clockNow() { return gNow += 1000; }

void BM_Undo10000Actions(benchmark::State& state) {
  GActionProcessor::setClock(&clockNow);
  Counter counter;
  for (auto _ : state) {
    state.PauseTiming();
    auto* processor = new GActionProcessor;
    for (int32 i = 0; i < 10000; ++i) {
      auto* action = new GAction("Edit", "Count");
      action->setTarget(&counter);
      processor->perform(action);
      action->dropReference();
    }
    state.ResumeTiming();
    for (int32 i = 0; i < 10000; ++i) processor->undo();
    state.PauseTiming();
    if (counter.value != 0) state.SkipWithError("not all undone");
    processor->dropReference();
    state.ResumeTiming();
  }
  GActionProcessor::setClock(nullptr);
}
BENCHMARK(BM_Undo10000Actions)->Unit(benchmark::kMillisecond);
} // namespace
