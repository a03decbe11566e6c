// Feeds arbitrary bytes to the two binary object archives, reading objects until the stream
// fails. Whatever was read must write again; containers read are emptied before release so
// that a stream that puts a container into itself does not count as a leak.
#include "CmContainer.h"
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "FSimpleArchive.h"
#include <cstdint>
#include <set>
#include <vector>

namespace {
void release(CmObject* root) {
  std::vector<CmObject*> nodes;
  std::set<CmObject*> seen;
  std::vector<CmObject*> todo{root};
  while (!todo.empty()) {
    CmObject* o = todo.back();
    todo.pop_back();
    if (!o || !o->isTypeOf("CmContainer") || !seen.insert(o).second) continue;
    o->addReference();
    nodes.push_back(o);
    CmIterator* it = static_cast<CmContainer*>(o)->newIterator();
    while (it && !it->done()) todo.push_back(it->next());
    delete it;
  }
  for (CmObject* o : nodes) {
    auto* c = static_cast<CmContainer*>(o);
    if (c->getOwnership() == CmContainer::kListOnly) c->setOwnership(CmContainer::kSharing);
    c->removeAll();
  }
  for (CmObject* o : nodes) o->dropReference();
  root->dropReference();
}

template <class Archive>
void readAll(const uint8_t* data, size_t size) {
  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  std::vector<CmObject*> got;
  {
    Archive archive(&stream, false);
    for (int i = 0; i < 8 && archive.getStatus() == 0; ++i) {
      CmObject* o = archive.readObject(nullptr);
      if (o) got.push_back(o);
    }
  }
  {
    FMemoryStream out;
    Archive writer(&out, true);
    for (CmObject* o : got) writer.writeObject(o);
  }
  for (CmObject* o : got) release(o);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAll<FNewArchive>(data, size);
  readAll<FSimpleArchive>(data, size);
  return 0;
}
