#include "GEditModifierPool.h"
#include "FClass.h"
#include <cstring>

CM_DEFINE_CLASS(GEditModifiers, CmObject, nullptr, 0)

void GEditModifiers::addEntry(const char* name, int32 defaultModifiers) {
  if (!name || getModifiers(name) >= 0) return;
  entries_.push_back(Entry{FString(name), defaultModifiers, defaultModifiers});
}

int32 GEditModifiers::getModifiers(const char* entry) const {
  if (!entry) return -1;
  for (const Entry& e : entries_)
    if (std::strcmp(e.name.text(), entry) == 0) return e.modifiers;
  return -1;
}

bool GEditModifiers::setModifiers(const char* entry, int32 modifiers) {
  if (!entry) return false;
  for (Entry& e : entries_)
    if (std::strcmp(e.name.text(), entry) == 0) {
      e.modifiers = modifiers;
      return true;
    }
  return false;
}

GEditModifierPool& GEditModifierPool::get() {
  static GEditModifierPool pool;
  return pool;
}

void GEditModifierPool::addCategory(GEditModifiers* category) {
  if (!category) return;
  for (GEditModifiers*& c : categories_)
    if (std::strcmp(c->getName().text(), category->getName().text()) == 0) {
      c->dropReference();
      c = category;
      return;
    }
  categories_.push_back(category);
}

GEditModifiers* GEditModifierPool::findCategory(const char* name) const {
  if (!name) return nullptr;
  for (GEditModifiers* c : categories_)
    if (std::strcmp(c->getName().text(), name) == 0) return c;
  return nullptr;
}

int32 GEditModifierPool::getModifiers(const char* category, const char* entry) const {
  GEditModifiers* c = findCategory(category);
  return c ? c->getModifiers(entry) : -1;
}

void GEditModifierPool::removeAll() {
  for (GEditModifiers* c : categories_) c->dropReference();
  categories_.clear();
}
