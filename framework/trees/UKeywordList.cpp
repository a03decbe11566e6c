#include "UKeywordList.h"
#include "CmTmpString.h"
#include <new>

UKeywordList::UKeywordList() : color_(UColor::standard(kDefaultColor)) {
  words_.setOwnership(CmContainer::kOwning);
}

UKeywordList::UKeywordList(const char* const* texts) : UKeywordList() { addKeywords(texts); }

UKeywordList::UKeywordList(const UKeywordList& other) : CmObject(other), color_(other.color_) {
  words_.setOwnership(CmContainer::kOwning);
  CmIterator* it = other.words_.newIterator();
  if (!it) return;
  while (!it->done())
    if (auto* word = static_cast<CmString*>(CmObjectCast("CmString", it->next())))
      addKeyword(word->text());
  delete it;
}

bool UKeywordList::isA(const char* className) const {
  return CmSameClassName(className, "UKeywordList");
}

bool UKeywordList::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UKeywordList") || CmObject::isTypeOf(className);
}

bool UKeywordList::addKeyword(const char* text) {
  auto* word = new (std::nothrow) CmString(text ? text : "");
  if (!word) return false;
  if (words_.add(word)) return true;
  word->dropReference();
  return false;
}

void UKeywordList::addKeywords(const char* const* texts) {
  if (!texts) return;
  for (const char* const* t = texts; *t; ++t) addKeyword(*t);
}

bool UKeywordList::contains(const char* text) const {
  if (!text || !*text) return false;
  const CmTmpString probe(text);
  return words_.find(&probe) != nullptr;
}
