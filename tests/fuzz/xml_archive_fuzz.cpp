// Feeds arbitrary bytes to the XML object archive's two forms and builds what they name:
// every root of the document form (objects made by class name), each inline root loaded
// into a list, and every object of the attribute-set form. What was built must write
// again, and dropping the references must free it all.
#include "CmLinkedList.h"
#include "FAttributeList.h"
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FStringIDAttribute.h"
#include "FXmlArchive.h"
#include <cstdint>
#include <string>
#include <vector>

namespace {
std::vector<std::string> namesOf(const FAttributeList& list) {
  std::vector<std::string> names;
  for (int32 i = 0; i < list.count(); ++i)
    if (FStringIDAttribute* entry = list.at(i)) names.push_back(entry->getNameText());
  return names;
}

void readDocumentForm(const uint8_t* data, size_t size) {
  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  FXmlArchive archive(&stream, false);
  if (!archive.readDocument("D")) return;
  std::vector<std::pair<std::string, CmObject*>> roots;
  for (const std::string& name : namesOf(archive.getReferenceRoots()))
    if (CmObject* object = archive.getRoot(name.c_str())) roots.emplace_back(name, object);
  std::vector<CmLinkedList*> lists;
  for (const std::string& name : namesOf(archive.getInlineRoots())) {
    auto* list = new CmLinkedList;
    archive.loadRoot(name.c_str(), *list);
    lists.push_back(list);
  }
  {
    FMemoryStream out;
    FXmlArchive writer(&out, true);
    for (auto& root : roots) writer.addRoot(root.first.c_str(), root.second);
    for (size_t i = 0; i < lists.size(); ++i)
      writer.addInlineRoot(("i" + std::to_string(i)).c_str(), lists[i]);
    writer.writeDocument("D");
  }
  for (auto& root : roots) root.second->dropReference();
  for (CmLinkedList* list : lists) list->dropReference();
}

void readAttributeForm(const uint8_t* data, size_t size) {
  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  FXmlArchive archive(&stream, false);
  FAttributes* set = new FAttributes;
  if (archive.readAttributes("D", *set)) {
    for (const std::string& name : namesOf(set->getList()))
      if (CmObject* object = set->getObject(name.c_str())) object->dropReference();
    FMemoryStream out;
    FXmlArchive writer(&out, true);
    writer.writeAttributes("D", *set);
  }
  set->dropReference();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readDocumentForm(data, size);
  readAttributeForm(data, size);
  return 0;
}
