/*
 * Reads, writes and resolves the attributes that view descriptions share, and answers questions
 * about a node's place in the tree. A size arrives as numbers, as a rectangle or as an expression;
 * readAttributes stores it, and resolve later turns an expression into position and size before it
 * goes on to the children. An empty expression means that the numbers are settled. The bounds
 * query recurses downwards, while the font and sibling queries start from the node's ancestors.
 */
#include "FViewNode.h"
#include "UIViewNodes.h"
#include "UIAttributeList.h"
#include "UIKeywords.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UTranslator.h"

int32 UIReadAttach(const char* text) {
  if (!text) return 0;
  if (FString(text).compare("all") == 0) return uikeys::kAttachAll;
  return parseFlags(text, uikeys::kAttach);
}

FString UIFormatAttach(int32 attach) {
  if (attach == uikeys::kAttachAll) return FString("all");
  return formatFlags(attach, uikeys::kAttach);
}

void FViewNode::readTranslated(const UIAttributeList& list, const char* name, FString& out) {
  const char* text = list.getAttribute(name);
  if (!text) {
    out = "";
    return;
  }
  out = (skinOptions & kSkinTranslate) ? UTranslator::global().translate(text) : text;
}

bool FViewNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  URect r;
  // Numbers win over a rectangle, and a rectangle over an expression. The first two clear an
  // expression left from an earlier reading, since resolveSize would otherwise overwrite the
  // numbers with its result.
  if (list.getSizeAttribute("size", position_, width_, height_)) {
    sizeExpression_ = "";
  } else if (list.getRectAttribute("rect", r)) {
    position_ = UPoint(r.left, r.top);
    // Subtracted in 64 bits: a left of -2000000000 and a right of 2000000000 lie 4000000000 apart,
    // more than an int32 holds.
    width_ = uivalues::saturate(static_cast<int64>(r.right) - r.left);
    height_ = uivalues::saturate(static_cast<int64>(r.bottom) - r.top);
    sizeExpression_ = "";
  } else if (const char* expression = list.getAttribute("size")) {
    sizeExpression_ = expression;
  }
  // An absent attach keeps the present value, whereas an absent title, tip or cursor becomes
  // empty.
  if (const char* attach = list.getAttribute("attach")) attach_ = UIReadAttach(attach);
  readTranslated(list, "title", title_);
  readTranslated(list, "tip", tip_);
  const char* cursor = list.getAttribute("cursor");
  cursor_ = cursor ? cursor : "";
  return true;
}

bool FViewNode::writeAttributes(UIAttributeList& list) const {
  if (!FTagNode::writeAttributes(list)) return false;
  bool ok = true;
  if (position_.h || position_.v || width_ || height_)
    ok = list.setSizeAttribute("size", position_, width_, height_);
  else
    ok = list.setAttribute("size", "");
  return ok && list.setAttribute("attach", UIFormatAttach(attach_)) &&
         list.setAttribute("title", title_) && list.setAttribute("tip", tip_) &&
         list.setAttribute("cursor", cursor_);
}

void FViewNode::resolve() {
  resolveSize(0);
  FTagNode::resolve();
}

FTagNode* FViewNode::getTemplate() const { return findAncestor(FTemplateNode::kType); }

bool FViewNode::resolveSize(int32 depth) {
  if (sizeExpression_.isEmpty()) return true;
  if (depth > kMaxDepth) return false;
  int32 v[4];
  // A copy: a reference back to this node may resolve (and clear) the expression meanwhile.
  const uivalues::TextCopy expression(sizeExpression_.text(), sizeExpression_.length());
  // A failed evaluation keeps the expression and the old numbers, so a later call tries again; the
  // answer is still true.
  if (evaluateSizeValues(*this, expression.text(), v, depth)) {
    position_ = UPoint(v[0], v[1]);
    width_ = v[2];
    height_ = v[3];
    sizeExpression_ = "";
  }
  return true;
}

URect FViewNode::getRect() const {
  return URect(position_.h, position_.v,
               uivalues::saturate(static_cast<int64>(position_.h) + width_),
               uivalues::saturate(static_cast<int64>(position_.v) + height_));
}

// A pending size expression is kept, and a later resolveSize that evaluates it replaces these
// numbers.
void FViewNode::setRect(const URect& r) {
  position_ = UPoint(r.left, r.top);
  width_ = uivalues::saturate(static_cast<int64>(r.right) - r.left);
  height_ = uivalues::saturate(static_cast<int64>(r.bottom) - r.top);
}

URect FViewNode::getBounds() const {
  URect r = getRect();
  if (!r.isEmpty()) return r;
  CmTLinkedList<FTagNode*> views;
  URect bounds;
  bool first = true;
  if (collectViewNodes(views))
    for (auto* n = views.getHead(); n; n = n->next) {
      const URect b = static_cast<FViewNode*>(n->value)->getBounds();
      // The first bounds are taken as they are, so that the default rectangle has no part in the
      // union: (0, 0, 10, 10) and (20, 5, 30, 15) give (0, 0, 30, 15).
      if (first)
        bounds = b;
      else
        bounds.join(b);
      first = false;
    }
  return bounds;
}

bool FViewNode::getFont(UFont& font) const {
  auto* node = static_cast<FFontNode*>(findAncestor(FFontNode::kType));
  if (!node) return false;
  return node->fontFromFace(font) || node->fontFromFamily(font) || node->fontFromScheme(font);
}

FViewNode* FViewNode::previousViewSibling() const {
  FTagNode* p = getParent();
  if (!p) return nullptr;
  // The cast relies on the type test. For a first child the loop starts at -1 and ends at once.
  for (int32 i = p->indexOfChild(this) - 1; i >= 0; --i)
    if (p->childAt(i)->getType() > 44) return static_cast<FViewNode*>(p->childAt(i));
  return nullptr;
}
