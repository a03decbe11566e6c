#include "archive_test_objects.h"
#include "CmContainer.h"
#include "FArchive.h"
#include "FMemoryStream.h"
#include <cstdio>
#include <set>
#include <vector>

CM_DEFINE_CLASS(ArcItem, CmObject, ArcItem::create, 0)
CM_DEFINE_CLASS(ArcLeaf, ArcItem, ArcLeaf::create, 3)
CM_DEFINE_CLASS(ArcDeep, ArcLeaf, ArcDeep::create, 1)

namespace {
FClass ghostClass("ArcGhost");
} // namespace

FClass* ArcGhost::getClass() const { return &ghostClass; }

ArcItem::ArcItem(int32 value, CmObject* child, bool shareChild)
    : value_(value), child_(child), shareChild_(shareChild) {
  ++live();
}

ArcItem::ArcItem(const ArcItem& other)
    : CmObject(other), value_(other.value_), shareChild_(other.shareChild_) {
  ++live();
}

ArcItem::~ArcItem() {
  if (child_) child_->dropReference();
  --live();
}

CmObject* ArcItem::clone() const { return new ArcItem(*this); }
CmObject* ArcItem::create() { return new ArcItem; }

int& ArcItem::live() {
  static int n = 0;
  return n;
}

void ArcItem::setChild(CmObject* child) {
  CmObject* old = child_;
  child_ = child;
  if (old) old->dropReference();
}

bool ArcItem::isEqual(const CmObject* other) const {
  return other && other->isTypeOf("ArcItem") &&
         static_cast<const ArcItem*>(other)->value_ == value_;
}

int32 ArcItem::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("ArcItem")) return 1;
  const int32 o = static_cast<const ArcItem*>(other)->value_;
  return value_ < o ? -1 : value_ > o ? 1 : 0;
}

int32 ArcItem::hash(int32 tableSize) const {
  if (tableSize <= 0) return 0;
  return static_cast<int32>((static_cast<uint32>(value_) * 2654435761u) %
                            static_cast<uint32>(tableSize));
}

bool ArcItem::writeTo(FArchive& archive) const {
  if (value_ == kFailWrite) return false;
  FStream* stream = archive.getStream();
  return stream && stream->writeInt32(value_) && archive.writeObject(child_, shareChild_);
}

bool ArcItem::readFrom(FArchive& archive) {
  versionSeen_ = archive.getVersion();
  FStream* stream = archive.getStream();
  int32 v = 0;
  if (!stream || !stream->readInt32(v)) return false;
  value_ = v;
  const int32 before = archive.getStatus();
  CmObject* child = archive.readObject(nullptr, true);
  setChild(child);
  if (!child && archive.getStatus() != before) return false;
  return value_ != kFailRead;
}

std::vector<uint8> bytesOf(const FMemoryStream& stream) {
  const uint8* p = reinterpret_cast<const uint8*>(stream.getData());
  return std::vector<uint8>(p, p + stream.getSize());
}

std::string hexOf(const std::vector<uint8>& bytes) {
  std::string out;
  char buf[4];
  for (uint8 b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", b);
    out += buf;
  }
  return out;
}

void releaseGraph(CmObject* root) {
  if (!root) return;
  std::vector<CmObject*> nodes;
  std::set<CmObject*> seen;
  std::vector<CmObject*> todo{root};
  while (!todo.empty()) {
    CmObject* o = todo.back();
    todo.pop_back();
    if (!o || !seen.insert(o).second) continue;
    o->addReference();
    nodes.push_back(o);
    if (o->isTypeOf("ArcItem")) {
      todo.push_back(static_cast<ArcItem*>(o)->child());
    } else if (o->isTypeOf("CmContainer")) {
      auto* c = static_cast<CmContainer*>(o);
      CmIterator* it = c->newIterator();
      while (it && !it->done()) todo.push_back(it->next());
      delete it;
    }
  }
  for (CmObject* o : nodes)
    if (o->isTypeOf("ArcItem")) static_cast<ArcItem*>(o)->setChild(nullptr);
  for (CmObject* o : nodes) o->dropReference();
  root->dropReference();
}
