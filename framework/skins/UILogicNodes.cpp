/*
 * Moves the attributes of the logic nodes between an attribute list and their fields, and
 * evaluates the size expressions of view nodes. An expression is cut at commas into pieces and
 * each piece at its operators into terms, which are folded from left to right. A term that refers
 * to another view has that node resolve its own size first, so evaluation can recurse through
 * FViewNode::resolveSize, with a depth passed along to bound it. Names that match nothing count as
 * 0, while a referenced node that cannot be resolved fails the whole expression.
 */
#include "UILogicNodes.h"
#include "FViewNode.h"
#include "UIAttributeList.h"
#include "UIKeywords.h"
#include "UScheme.h"
#include <cstdio>
#include <cstring>

bool FDefinitionNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  value_ = list.getIntAttribute("value", 0);
  return true;
}

bool FDefinitionNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setIntAttribute("value", value_);
}

// The base reader is not called: the condition is all this node takes, and it is kept in the name.
// A missing attribute gives an empty text.
bool FVariantNode::readAttributes(const UIAttributeList& list) {
  const char* condition = list.getAttribute("condition");
  name_ = condition ? condition : "";
  return true;
}

bool FVariantNode::writeAttributes(UIAttributeList& list) const {
  return list.setAttribute("condition", name_);
}

bool FPropertyNode::readAttributes(const UIAttributeList& list) {
  const char* name = list.getAttribute("name");
  const char* value = list.getAttribute("value");
  name_ = name ? name : "";
  data_ = value ? value : "";
  return true;
}

bool FPropertyNode::writeAttributes(UIAttributeList& list) const {
  return list.setAttribute("name", name_) && list.setAttribute("value", data_);
}

bool FForLoopNode::readAttributes(const UIAttributeList& list) {
  const char* variable = list.getAttribute("variable");
  name_ = variable ? variable : "";
  list.getPointAttribute("range", range_);
  list.getPointAttribute("offset", offset_);
  const char* condition = list.getAttribute("condition");
  condition_ = condition ? condition : "";
  // A missing style gives 0, since parseFlags accepts null. writeAttributes formats the bits with
  // the same table, so both sides must change together.
  style_ = parseFlags(list.getAttribute("style"), uikeys::kLoopOptions);
  return true;
}

bool FForLoopNode::writeAttributes(UIAttributeList& list) const {
  return list.setAttribute("variable", name_) && list.setPointAttribute("range", range_) &&
         list.setPointAttribute("offset", offset_) && list.setAttribute("condition", condition_) &&
         list.setAttribute("style", formatFlags(style_, uikeys::kLoopOptions));
}

bool FConditionNode::readAttributes(const UIAttributeList& list) {
  const char* condition = list.getAttribute("condition");
  name_ = condition ? condition : "";
  return true;
}

bool FConditionNode::writeAttributes(UIAttributeList& list) const {
  return list.setAttribute("condition", name_);
}

namespace {
using uivalues::saturate;

bool logicNodesIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool logicNodesIsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The part of text[0, length) without blanks at either end (a view into the text).
struct Trimmed {
  // The length is tested before each character is read, so a text of blanks ends as an empty view
  // and nothing outside the range is touched.
  Trimmed(const char* from, int32 count) : text(from), length(count) {
    while (length > 0 && logicNodesIsBlank(*text)) {
      ++text;
      --length;
    }
    while (length > 0 && logicNodesIsBlank(text[length - 1])) --length;
  }
  bool isEmpty() const { return length == 0; }
  const char* text;
  int32 length;
};

// Whether the first length bytes of text equal the word in the default case mode.
bool prefixIs(const char* text, int32 length, const char* word) {
  if (IsExactCaseMode(0))
    return std::strlen(word) == static_cast<size_t>(length) &&
           std::memcmp(text, word, static_cast<size_t>(length)) == 0;
  return FString(text, length).compare(word) == 0;
}

// Reading stops at the first character after the digits, so "12+3" gives 12; a text without a
// number gives 0.
int32 decimalOf(const char* text) {
  int32 pos = 0, value = 0;
  return uivalues::scanDecimal(text, pos, value) ? value : 0;
}

// A value of a view node by name: its edges and extent at this moment.
int64 logicNodesOwnValue(const FViewNode& node, const char* name) {
  // The edges are held in 64 bits so that right and bottom do not wrap when a large position and
  // extent are added.
  const int64 left = node.getPosition().h, top = node.getPosition().v;
  if (std::strcmp(name, "left") == 0) return left;
  if (std::strcmp(name, "top") == 0) return top;
  if (std::strcmp(name, "right") == 0) return left + node.getWidth();
  if (std::strcmp(name, "bottom") == 0) return top + node.getHeight();
  if (std::strcmp(name, "width") == 0) return node.getWidth();
  if (std::strcmp(name, "height") == 0) return node.getHeight();
  return 0;
}

int64 definitionValue(const FViewNode& node, const char* name) {
  const FTagNode* root = &node;
  while (root->getParent()) root = root->getParent();
  for (int32 i = 0; i < root->countChildren(); ++i) {
    const FTagNode* section = root->childAt(i);
    // The first definitions section settles the answer: a name missing there gives 0, even if a
    // later section defines it.
    if (section->getType() != FDefinitionsNode::kType) continue;
    const FTagNode* define = section->findChild(name, FDefinitionNode::kType, false);
    return define ? static_cast<const FDefinitionNode*>(define)->getValue() : 0;
  }
  return 0;
}

// One term; false when a referenced node's expression could not be resolved. A number is
// read in place (its digits end before the term does); a name is read from a copy.
bool termValue(const FViewNode& node, const Trimmed& term, int32 depth, int64& out) {
  out = 0;
  // The term must not be empty, because its first character is read here; pieceValue skips empty
  // ones.
  if (!logicNodesIsLetter(term.text[0])) {
    out = decimalOf(term.text);
    return true;
  }
  const uivalues::TextCopy copy(term.text, term.length);
  const char* t = copy.text();
  const char* dot = std::strchr(t, '.');
  if (!dot) {
    out = logicNodesOwnValue(node, t);
    return true;
  }
  const int32 prefixLength = static_cast<int32>(dot - t);
  const char* rest = dot + 1;
  // The two reserved prefixes are tested before view names, so a view called "scheme" or "def"
  // cannot be reached from an expression.
  if (prefixIs(t, prefixLength, "scheme")) {
    const int32 index = UScheme::metricIndexOf(rest);
    out = index >= 0 ? UScheme::getDefault()->getMetric(index) : 0;
    return true;
  }
  if (prefixIs(t, prefixLength, "def")) {
    out = definitionValue(node, rest);
    return true;
  }
  const FTagNode* scope = node.getTemplate();
  const uivalues::TextCopy prefix(t, prefixLength);
  FViewNode* other = scope ? scope->findViewNode(prefix.text(), true) : nullptr;
  // An unknown view, or a node outside a template, leaves the term at 0 and the evaluation goes
  // on.
  if (!other) return true;
  // The other node's edges are valid only once its own expression is resolved. A reference to the
  // node itself skips this and reads the values as they stand. The raised depth lets
  // evaluateSizeValues refuse a chain that grows too long, such as two views that refer to each
  // other.
  if (other != &node && !other->resolveSize(depth + 1)) return false;
  out = logicNodesOwnValue(*other, rest);
  return true;
}

// Every step saturates, so the order of terms matters at the limits: 2147483647+1-1 gives
// 2147483646. Division drops the fraction, and a division by zero leaves the value unchanged.
int64 apply(int64 value, char op, int64 term) {
  switch (op) {
    case '+': return saturate(value + term);
    case '-': return saturate(value - term);
    case '*': return saturate(value * term);
    case '/': return term == 0 ? value : saturate(value / term);
    default: return value;
  }
}

bool pieceValue(const FViewNode& node, const Trimmed& piece, int32 depth, int32& out) {
  const char* p = piece.text;
  // A leading minus makes the piece a single negative number: "-20" gives -20, and terms after the
  // digits are not evaluated.
  if (p[0] == '-') {
    out = decimalOf(p);
    return true;
  }
  // Starting from 0 with a pending plus lets the first term take the same path as the others.
  // There is no precedence: with a width of 100, "width/2-10" runs 100, 50, 40, and "10+2*3" gives
  // 36.
  int64 value = 0;
  char pending = '+';
  int32 start = 0;
  const int32 n = piece.length;
  // The extra pass at i == n supplies a terminator that closes the last term.
  for (int32 i = 0; i <= n; ++i) {
    const char c = i < n ? p[i] : '\0';
    const bool isOperator = c == '+' || c == '-' || c == '*' || c == '/';
    if (!isOperator && c != '\0') continue;
    const Trimmed term(p + start, i - start);
    start = i + 1;
    if (term.isEmpty()) continue; // a run of operators counts as its first one
    int64 t = 0;
    if (!termValue(node, term, depth, t)) return false;
    value = apply(value, pending, t);
    if (isOperator) pending = c;
  }
  out = saturate(value);
  return true;
}
} // namespace

bool evaluateSizeValues(const FViewNode& node, const char* text, int32 values[4], int32 depth) {
  if (!text || !*text || depth > FViewNode::kMaxDepth) return false;
  // Cleared before evaluation, so pieces the text does not give stay 0.
  for (int32 i = 0; i < 4; ++i) values[i] = 0;
  int32 filled = 0, start = 0;
  const int32 n = static_cast<int32>(std::strlen(text));
  for (int32 i = 0; i <= n && filled < 4; ++i) {
    if (i < n && text[i] != ',') continue;
    const Trimmed piece(text + start, i - start);
    start = i + 1;
    // An empty piece takes no slot, so later ones move up: "10,,30" gives left 10 and top 30, with
    // width and height 0.
    if (piece.isEmpty()) continue;
    if (!pieceValue(node, piece, depth, values[filled])) return false;
    ++filled;
  }
  return true;
}

bool evaluateSizeExpression(const FViewNode& node, const char* text, URect& rect, int32 depth) {
  int32 v[4];
  if (!evaluateSizeValues(node, text, v, depth)) return false;
  // The rectangle is written only after success. "10,20,100,50" gives the edges 10, 20, 110, 70,
  // and a sum past the 32-bit range stops at its limit.
  rect = URect(v[0], v[1], saturate(static_cast<int64>(v[0]) + v[2]),
               saturate(static_cast<int64>(v[1]) + v[3]));
  return true;
}
