/*
 * Builds, searches and takes apart the tree of description nodes. Insertion makes a node's parent
 * link and its place in the child array agree, and upward queries follow the links while searches
 * walk the arrays. When children are kept sorted by name, insertion and lookup must use the same
 * comparison, since the binary search depends on it. Removal hands nodes back alive; destruction
 * deletes the whole subtree.
 */
#include "FTagNode.h"
#include "FViewNode.h"
#include "UIAttributeList.h"
#include "UILogicNodes.h"
#include "UITemplateLogic.h"
#include <cstring>

// 0x1D is 0x01 + 0x04 + 0x08 + 0x10: each option on except kSkinComments (0x02).
int32 skinOptions = 0x1D;

FTagNode::FTagNode(const char* name) : name_(name ? name : "") {}

FTagNode::~FTagNode() { deleteChildren(); }

void FTagNode::deleteChildren() {
  // Children are taken out first, so a child's destructor never sees a dangling sibling.
  while (children_.count() > 0) {
    FTagNode* child = children_.at(children_.count() - 1);
    children_.removeAt(children_.count() - 1);
    delete child;
  }
}

// A missing attribute clears its field, so reading into a used node leaves no old text behind.
bool FTagNode::readAttributes(const UIAttributeList& list) {
  const char* n = list.getAttribute("name");
  const char* d = list.getAttribute("data");
  name_ = n ? n : "";
  data_ = d ? d : "";
  return true;
}

bool FTagNode::writeAttributes(UIAttributeList& list) const {
  return list.setAttribute("name", name_) && list.setAttribute("data", data_);
}

// The count is read again each round, so a child appended while another resolves is resolved too.
void FTagNode::resolve() {
  for (int32 i = 0; i < children_.count(); ++i) children_.at(i)->resolve();
}

// Climbs until a node overrides this; a detached tree without such a root answers null.
UIDescription* FTagNode::getDescription() const {
  return parent_ ? parent_->getDescription() : nullptr;
}

const char* FTagNode::getTag() const { return UITagName(getType()); }

bool FTagNode::addChild(FTagNode* node) { return insertChild(node, children_.count()); }

// Finds the upper bound, so equal names keep the order in which they were added. Inserting "C"
// into A, C, C, E tests index 2 (C, low becomes 3), then index 3 (E, high becomes 3), and answers
// 3.
int32 FTagNode::sortedPosition(const FString& name) const {
  int32 low = 0, high = children_.count();
  while (low < high) {
    const int32 mid = low + (high - low) / 2;
    if (children_.at(mid)->name_.compare(name) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

bool FTagNode::addChildSorted(FTagNode* node) {
  if (!node) return false;
  if (!(skinOptions & kSkinSorted)) return addChild(node);
  return insertChild(node, sortedPosition(node->name_));
}

// The node must not have another parent: it is not taken out there, and both would then delete it.
// The parent link is set only after the array accepted the node, so a failure leaves it unchanged.
bool FTagNode::insertChild(FTagNode* node, int32 index) {
  if (!node) return false;
  if (index < 0) index = 0;
  if (index > children_.count()) index = children_.count();
  if (!children_.insertAt(index, node)) return false;
  node->parent_ = this;
  return true;
}

bool FTagNode::removeChild(FTagNode* node) {
  const int32 i = indexOfChild(node);
  if (i < 0) return false;
  children_.removeAt(i);
  node->parent_ = nullptr;
  return true;
}

int32 FTagNode::indexOfChild(const FTagNode* node) const {
  for (int32 i = 0; i < children_.count(); ++i)
    if (children_.at(i) == node) return i;
  return -1;
}

int32 FTagNode::removeChildrenOfType(int32 type) {
  int32 removed = 0;
  // Runs backwards, so a removal shifts only children already examined. The test is the exact
  // type, not the kind. The caller needs its own pointers to the removed nodes to delete them.
  for (int32 i = children_.count() - 1; i >= 0; --i) {
    FTagNode* child = children_.at(i);
    if (child->getType() != type) continue;
    children_.removeAt(i);
    child->parent_ = nullptr;
    ++removed;
  }
  return removed;
}

FTagNode* FTagNode::findAncestor(int32 type) const {
  for (FTagNode* p = parent_; p; p = p->parent_)
    if (p->getType() == type) return p;
  return nullptr;
}

// A node does not count as its own ancestor, and null has none.
bool FTagNode::isAncestorOf(const FTagNode* node) const {
  for (const FTagNode* p = node ? node->parent_ : nullptr; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

FTagNode* FTagNode::getRoot() {
  FTagNode* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

FTagNode* FTagNode::findChild(const char* name, int32 type, bool recursive) const {
  if (!name) return nullptr;
  for (int32 i = 0; i < children_.count(); ++i) {
    FTagNode* child = children_.at(i);
    if (child->name_.compare(name) == 0 && (type == 0 || child->isKindOf(type))) return child;
    if (recursive)
      if (FTagNode* found = child->findChild(name, type, true)) return found;
  }
  return nullptr;
}

// Relies on children sorted by name; below three children a linear search is used, which needs no
// order.
FTagNode* FTagNode::findChildSorted(const char* name, int32 type) const {
  if (!name) return nullptr;
  const int32 n = children_.count();
  if (n < 3) return findChild(name, type, false);
  int32 low = 0, high = n - 1, hit = -1;
  while (low <= high) {
    const int32 mid = low + (high - low) / 2;
    const int32 c = children_.at(mid)->name_.compare(name);
    if (c == 0) {
      hit = mid;
      break;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // The name was found, but perhaps on a node of the wrong kind, so the run of equal names around
  // it is tried, first backwards and then forwards. With A, B, B, B, D the search for B hits index
  // 2, then tries 1, then 3. The answer is thus not necessarily the first match in child order.
  if (hit < 0) return nullptr;
  auto matches = [&](int32 i) {
    FTagNode* c = children_.at(i);
    return c->name_.compare(name) == 0 && (type == 0 || c->isKindOf(type));
  };
  if (matches(hit)) return children_.at(hit);
  for (int32 i = hit - 1; i >= 0 && children_.at(i)->name_.compare(name) == 0; --i)
    if (matches(i)) return children_.at(i);
  for (int32 i = hit + 1; i < n && children_.at(i)->name_.compare(name) == 0; ++i)
    if (matches(i)) return children_.at(i);
  return nullptr;
}

FTagNode* FTagNode::findNode(const char* name, int32 type) const {
  return (skinOptions & kSkinSorted) ? findChildSorted(name, type) : findChild(name, type, false);
}

// Without skipVariants the conditions are not looked at, and views inside any variant can be
// found. The casts rely on the kind test made before them.
FViewNode* FTagNode::findViewNode(const char* name, bool skipVariants) const {
  if (!name) return nullptr;
  if (!skipVariants) return static_cast<FViewNode*>(findChild(name, FViewNode::kType, true));
  UITemplateLogic* logic = UITemplateLogic::getBuilding();
  for (int32 i = 0; i < children_.count(); ++i) {
    FTagNode* child = children_.at(i);
    if (child->name_.compare(name) == 0 && child->isKindOf(FViewNode::kType))
      return static_cast<FViewNode*>(child);
    // A variant keeps its condition in its name. Skipping it leaves out its whole subtree.
    if (child->getType() == FVariantNode::kType) {
      // An empty condition counts as false here, as does any condition without a wizard.
      const FString& condition = child->name_;
      if (condition.isEmpty() || !logic || !logic->evaluateCondition(condition.text(), nullptr))
        continue;
    }
    if (FViewNode* found = child->findViewNode(name, true)) return found;
  }
  return nullptr;
}

bool FTagNode::collectViewNodes(CmTLinkedList<FTagNode*>& list) const {
  bool added = false;
  for (int32 i = 0; i < children_.count(); ++i) {
    FTagNode* child = children_.at(i);
    // A view is added without looking inside it, which keeps nested views out. In both branches
    // the call stands left of the ||, since the other way round it would be skipped once added is
    // true.
    if (child->isKindOf(FViewNode::kType))
      added = list.add(child) || added;
    else
      added = child->collectViewNodes(list) || added;
  }
  return added;
}

// A null or empty prefix matches each name. Only nodes the list accepted are counted.
int32 FTagNode::collectByPrefix(const char* prefix, int32 type,
                                CmTLinkedList<FTagNode*>& list) const {
  const int32 length = prefix ? static_cast<int32>(std::strlen(prefix)) : 0;
  int32 n = 0;
  for (int32 i = 0; i < children_.count(); ++i) {
    FTagNode* child = children_.at(i);
    if (!child->isKindOf(type)) continue;
    if (length > 0 && child->name_.compareN(prefix, length) != 0) continue;
    if (list.add(child)) ++n;
  }
  return n;
}

void FTagNode::toText(FString& out) const {
  out = "<";
  out += getTag() ? getTag() : "unknown";
  // Filled through the virtual writeAttributes, so a subclass's own attributes appear as well.
  UIAttributeList list;
  writeAttributes(list);
  for (int32 i = 0; i < list.count(); ++i) {
    // writeAttributes also sets empty texts; a node named "ok" with empty data shows only its
    // name.
    if (!*list.valueAt(i)) continue;
    out += " ";
    out += list.nameAt(i);
    out += "=\"";
    out += list.valueAt(i);
    out += "\"";
  }
  out += "/>";
}

int32 FTagNode::countProperties() const {
  int32 n = 0;
  for (int32 i = 0; i < children_.count(); ++i)
    if (children_.at(i)->getType() == FPropertyNode::kType) ++n;
  return n;
}

namespace {
// The index counts property children only: && lowers it just for those. With a view followed by
// two properties, index 1 gives the third child. A negative or too large index gives null.
const FTagNode* propertyAt(const CmTArray<FTagNode*>& children, int32 index) {
  for (int32 i = 0; i < children.count(); ++i)
    if (children.at(i)->getType() == FPropertyNode::kType && index-- == 0) return children.at(i);
  return nullptr;
}
} // namespace

const char* FTagNode::propertyName(int32 index) const {
  const FTagNode* p = propertyAt(children_, index);
  return p ? p->getName().text() : nullptr;
}

const char* FTagNode::propertyValue(int32 index) const {
  const FTagNode* p = propertyAt(children_, index);
  return p ? p->getData().text() : nullptr;
}

// The first property of the name wins. The text belongs to the property node, so it must not be
// used after that node is deleted.
const char* FTagNode::findProperty(const char* name) const {
  if (!name) return nullptr;
  for (int32 i = 0; i < children_.count(); ++i) {
    const FTagNode* c = children_.at(i);
    if (c->getType() == FPropertyNode::kType && c->getName().compare(name) == 0)
      return c->getData().text();
  }
  return nullptr;
}
