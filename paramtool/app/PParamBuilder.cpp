/*
 * Turns each callback into a tree insertion and returns a raw pointer, or null when nothing was
 * added. A pointer from addGroup can serve as parentEntry in later calls; one from addParam
 * cannot, since both adders cast parentEntry to GTreeEntry unchecked.
 */
#include "PParamBuilder.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "PInformer.h"
#include "QXMXmlNodes.h"
#include "FConsole.h"
#include <new>

void* PParamBuilder::addParam(QXMXmlNodes::Param* param, int32 id, QXMXmlNodes::Node*,
                              void* parentEntry) {
  auto* parent = static_cast<GTreeEntry*>(parentEntry);
  GTree* tree = parent ? parent->getTree() : nullptr;
  if (!tree) return nullptr;
  auto* instance = new (std::nothrow) ParamInstance(param, id);
  if (!instance) return nullptr;
  // The tree takes the instance's reference.
  if (!tree->addEntry(parent, instance, nullptr, -1)) return nullptr;
  return instance;
}

void* PParamBuilder::addGroup(QXMXmlNodes::Group* group, QXMXmlNodes::Node*, void* parentEntry) {
  auto* parent = static_cast<GTreeEntry*>(parentEntry);
  GTree* tree = parent ? parent->getTree() : nullptr;
  if (!tree || !group) return nullptr;
  auto* entry = new (std::nothrow) GTreeEntry();
  if (!entry) return nullptr;
  entry->setTitle(group->name.text());
  if (!tree->insertEntry(parent, entry, -1)) {
    // A failed insert leaves the new entry with this method, so its reference is given back here.
    entry->dropReference();
    return nullptr;
  }
  return entry;
}

void PParamBuilder::warning(const char* text) {
  if (!console_ || !text) return;
  // Only a direct repeat is dropped: A, A, B, A writes A, B, A.
  if (lastWarning_.compare(text) == 0) return;
  lastWarning_ = text;
  console_->write(FString(text));
  console_->newLine();
}
