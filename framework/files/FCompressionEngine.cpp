/*
 * Keeps the list of engine factories registered by code and joins it with the component source's
 * classes of the same category. Indexes run through the registered entries first and continue into
 * the component source, and lookups by class id follow the same order. The list has no lock, and
 * an index holds only until the next registration or removal.
 */
#include "FCompressionEngine.h"
#include "FClass.h"
#include "FComponentSource.h"
#include <vector>

CM_DEFINE_CLASS(FCompressionEngine, CmObject, nullptr, 0)

namespace {
struct EngineEntry {
  FUID classId;
  FCompressionEngine::Factory factory = nullptr;
};

std::vector<EngineEntry>& engineList() {
  static std::vector<EngineEntry> list;
  return list;
}
} // namespace

bool FCompressionEngine::hasClassId(const FUID& id) const {
  FUID own;
  getClassId(own);
  return own == id;
}

void FCompressionEngine::registerEngine(const FUID& classId, Factory factory) {
  // Null factories are refused here because the create methods call the pointer unchecked. The
  // first registration of a class id stays; another one is ignored until the id is unregistered.
  if (!factory) return;
  for (const EngineEntry& entry : engineList())
    if (entry.classId == classId) return;
  EngineEntry entry;
  entry.classId = classId;
  entry.factory = factory;
  engineList().push_back(entry);
}

void FCompressionEngine::unregisterEngine(const FUID& classId) {
  std::vector<EngineEntry>& list = engineList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].classId == classId) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

int32 FCompressionEngine::countEngines() {
  FComponentSource* source = FComponentSource::get();
  return static_cast<int32>(engineList().size()) + (source ? source->countByName(kCategory) : 0);
}

CmObject* FCompressionEngine::createEngineAt(int32 index) {
  const int32 own = static_cast<int32>(engineList().size());
  if (index < 0) return nullptr;
  if (index < own) return engineList()[static_cast<size_t>(index)].factory();
  FComponentSource* source = FComponentSource::get();
  // With 2 registered engines, index 3 asks the component source for its class 1.
  return source ? source->createInstance(nullptr, kCategory, index - own) : nullptr;
}

CmObject* FCompressionEngine::createEngine(const FUID& classId) {
  for (const EngineEntry& entry : engineList())
    if (entry.classId == classId) return entry.factory();
  FComponentSource* source = FComponentSource::get();
  return source ? source->createObject(nullptr, classId) : nullptr;
}
