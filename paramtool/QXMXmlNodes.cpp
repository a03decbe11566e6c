/*
 * Turns the elements of a parameter-structure document into typed nodes. CreateXmlNode picks the
 * node class by element name, readAttributes fills the node from its attribute list, and addChild
 * hangs a node into its parent, which owns it. Attributes that hold lists (short names, group
 * variables, categories) are cut by one shared tokenizer. ValueType::getValueType turns the
 * entries below it into value ranges on the first call and keeps the result, so the entries must
 * be complete by then.
 */
#include "QXMXmlNodes.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace QXMXmlNodes {

namespace {

// Cuts text at any of the delimiters; calls f(token, delimiter) for every token (trimmed),
// delimiter being the byte that ended it or 0 at the end. Delimiters before a token are
// skipped.
template <class F>
void forEachToken(const char* text, const char* delimiters, F f) {
  if (!text) return;
  const char* p = text;
  for (;;) {
    while (*p && std::strchr(delimiters, *p)) ++p;
    if (!*p) return;
    const char* start = p;
    while (*p && !std::strchr(delimiters, *p)) ++p;
    // A token of blanks alone is empty after the trim, so the callbacks test for that.
    FString token(start, static_cast<int32>(p - start));
    token.trim();
    f(token, *p);
  }
}

// Apart from "Unknown", which has none, each row has one bit of its own, so the masks of several
// names can be combined.
const CategoryRow kCategories[kCategoryCount] = {{"Unknown", 0x0},
                                                 {"Analyzer", 0x1},
                                                 {"Delay", 0x2},
                                                 {"Distortion", 0x4},
                                                 {"Dynamics", 0x8},
                                                 {"EQ", 0x10},
                                                 {"Filter", 0x20},
                                                 {"Generator", 0x40},
                                                 {"InstrumentDrum", 0x80},
                                                 {"InstrumentSampler", 0x100},
                                                 {"InstrumentSynth", 0x200},
                                                 {"Mastering", 0x400},
                                                 {"Modulation", 0x800},
                                                 {"OfflineProcess", 0x1000},
                                                 {"Restoration", 0x2000},
                                                 {"Reverb", 0x4000},
                                                 {"Shell", 0x8000},
                                                 {"Spacial", 0x10000},
                                                 {"Surround", 0x20000},
                                                 {"Effect", 0x40000}};

const char* attributeOrEmpty(const FXmlAttributeList& attributes, const char* name) {
  const char* value = getAttribute(attributes, name);
  return value ? value : "";
}
} // namespace

const CategoryRow* categoryTable() { return kCategories; }

const char* getAttribute(const FXmlAttributeList& attributes, const char* name) {
  if (!name) return nullptr;
  for (const FXmlAttribute* attribute : attributes) {
    // The text belongs to the attribute and is valid only while that attribute lives.
    if (attribute && attribute->name.compare(name, 0) == 0) return attribute->value.text();
  }
  return nullptr;
}

Node::~Node() {
  if (children_) children_->dropReference();
}

bool Node::readAttributes(const FXmlAttributeList& attributes) {
  name = attributeOrEmpty(attributes, "name");
  return true;
}

// Takes over the caller's reference, also on failure, where the child is dropped. The caller must
// not use the child afterwards unless it holds another reference.
void Node::addChild(Node* child) {
  if (!child) return;
  if (!children_) {
    children_ = new (std::nothrow) CmArray(0, 10);
    if (!children_) {
      child->dropReference();
      return;
    }
    children_->setOwnership(CmContainer::kOwning);
  }
  child->parent_ = this;
  if (!children_->add(child)) child->dropReference();
}

Node* Node::childAt(int32 index) const {
  return children_ ? static_cast<Node*>(children_->at(index)) : nullptr;
}

CmObject* SortedString::clone() const { return new (std::nothrow) CmString(*this); }

// Between two strings only the length counts: "Cut" and "Frq" compare as equal.
int32 SortedString::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("CmString")) return CmObject::compare(other);
  const int32 a = length(), b = static_cast<const CmString*>(other)->length();
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool Param::readAttributes(const FXmlAttributeList& attributes) {
  id = attributeOrEmpty(attributes, "id");
  label = attributeOrEmpty(attributes, "label");
  forEachToken(attributeOrEmpty(attributes, "shortName"), ",", [this](const FString& piece, char) {
    if (!piece.isEmpty()) addShortName(piece);
  });
  type = attributeOrEmpty(attributes, "type");
  typeKind = type.isEmpty() ? kNoType : (type.compare("switch", 0) == 0 ? kSwitch : kNamedType);
  const char* states = attributeOrEmpty(attributes, "numberOfStates");
  if (*states) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(states, &end, 10);
    // Without a leading number the field keeps its value. Otherwise the number is clamped, which
    // matters where long is wider than 32 bits: 3000000000 becomes 2147483647.
    if (end != states) {
      if (value > INT32_MAX) value = INT32_MAX;
      if (value < INT32_MIN) value = INT32_MIN;
      numberOfStates = static_cast<int32>(value);
    }
  }
  const char* defaultText = attributeOrEmpty(attributes, "defaultValue");
  if (*defaultText) {
    float value = 0.0f;
    if (std::sscanf(defaultText, "%f", &value) == 1) defaultValue = value;
  }
  name = attributeOrEmpty(attributes, "name");
  return true;
}

const FString& Param::getShortName(int32 index) const {
  const auto* shortName = static_cast<const SortedString*>(shortNames.at(index));
  // Without an entry at the index the node's name stands in.
  return shortName ? *shortName : name;
}

void Param::addShortName(const FString& shortName) {
  // "Cutoff,Cut,Frq" ends up as Cut, Frq, Cutoff: Frq passes the longer Cutoff and stops at Cut,
  // which has the same length.
  auto* entry = new (std::nothrow) SortedString(shortName.text());
  if (!entry) return;
  // After every name that is not longer, so equal lengths stay in document order.
  int32 at = shortNames.count();
  while (at > 0 && entry->compare(shortNames.at(at - 1)) < 0) --at;
  if (!shortNames.insertAt(at, entry)) entry->dropReference();
}

CmObject* Variable::clone() const {
  return new (std::nothrow) Variable(name.text(), value.getString());
}

bool Group::readAttributes(const FXmlAttributeList& attributes) {
  templateName = attributeOrEmpty(attributes, "template");
  readVariables(attributeOrEmpty(attributes, "values"));
  name = attributeOrEmpty(attributes, "name");
  return true;
}

void Group::readVariables(const char* text) {
  FString previous;
  char previousDelimiter = 0;
  forEachToken(text, ",;=", [&](const FString& token, char delimiter) {
    // A variable is made when its value arrives. In "a=1;b=2" the token 1 follows a and "=", so a
    // becomes 1; b follows ";" and is only kept as the next name.
    if (!token.isEmpty() && !previous.isEmpty() && previousDelimiter == '=') {
      auto* variable = new (std::nothrow) Variable(previous.text(), token.text());
      if (variable && !variables.add(variable)) variable->dropReference();
    }
    previous = token;
    previousDelimiter = delimiter;
  });
}

ValueType::~ValueType() {
  if (valueType_) valueType_->dropReference();
}

bool ValueType::readAttributes(const FXmlAttributeList& attributes) {
  label = attributeOrEmpty(attributes, "label");
  name = attributeOrEmpty(attributes, "name");
  return true;
}

// The node keeps the reference, so a caller that needs the value type beyond the node's life must
// add its own. The type is named after the label, not after the name that lookups use. A failed
// allocation returns null and is tried again on the next call.
QXMValueType* ValueType::getValueType() {
  if (valueType_) return valueType_;
  valueType_ = new (std::nothrow) QXMValueType(label.text());
  if (!valueType_) return nullptr;
  for (int32 i = 0; i < countChildren(); ++i) {
    Node* child = childAt(i);
    if (child->isKind(kValueEntry)) valueType_->addRange(static_cast<ValueEntry*>(child)->range);
  }
  const int32 n = valueType_->countRanges();
  for (int32 i = 0; i < n; ++i) {
    QXMValueRange* range = valueType_->rangeAt(i);
    // -1 marks a bound as unset, so an entry written as -1 counts as unset too. Such an entry gets
    // the share of its position among all entries: with four, the second gets 0.25 to 0.5. Only
    // the last share is closed, so that 1 belongs to it while an inner border belongs to the share
    // that starts there.
    if (range->from == -1.0f || range->to == -1.0f) {
      range->from = static_cast<float>(i) / static_cast<float>(n);
      range->to = static_cast<float>(i + 1) / static_cast<float>(n);
      range->closed = (i == n - 1);
    }
  }
  return valueType_;
}

bool ValueEntry::readAttributes(const FXmlAttributeList& attributes) {
  name = attributeOrEmpty(attributes, "name");
  range.label = name;
  readValue(attributeOrEmpty(attributes, "value"));
  return true;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Where a number starts: a digit, or a sign or point directly before one ("-0.5", ".5",
// "-.5"). Null when the text holds no digit.
const char* numberStart(const char* p) {
  for (; *p; ++p) {
    if (isDigit(*p)) return p;
    if (*p == '.' && isDigit(p[1])) return p;
    if ((*p == '-' || *p == '+') && (isDigit(p[1]) || (p[1] == '.' && isDigit(p[2])))) return p;
  }
  return nullptr;
}
} // namespace

void ValueEntry::readValue(const char* text) {
  if (!text || !*text) return;
  const char* start = numberStart(text);
  if (!start) return; // no number at all: the range stays unset and is distributed
  float value = 0.0f;
  // "[0,0.5[" gives 0 to 0.5 and open, "[0.5,1]" is closed, and "0.5" alone gives a closed range
  // of that single value.
  if (std::sscanf(start, "%f", &value) == 1) range.from = value;
  const char* comma = std::strchr(start, ',');
  if (comma) {
    float upper = 0.0f;
    // If the upper bound cannot be read, the range keeps its unset end and getValueType
    // distributes the entry.
    if (std::sscanf(comma + 1, "%f", &upper) == 1) range.to = upper;
    // The very last byte decides, and anything but "[" there means closed.
    range.closed = text[std::strlen(text) - 1] != '[';
  } else {
    range.to = range.from;
    range.closed = true;
  }
}

bool Category::readAttributes(const FXmlAttributeList& attributes) {
  categories = 0;
  name = attributeOrEmpty(attributes, "name");
  categories = maskForNames(name.text());
  return true;
}

uint64 Category::maskForNames(const char* text) {
  // "Delay,EQ" gives 0x2 | 0x10 = 0x12. Names that are not in the table add nothing, and repeated
  // ones change nothing.
  uint64 mask = 0;
  forEachToken(text, ",;-:.", [&mask](const FString& token, char) {
    if (token.isEmpty()) return;
    for (const CategoryRow& row : kCategories) {
      if (token.compare(row.name, 0) == 0) {
        mask |= row.mask;
        break;
      }
    }
  });
  return mask;
}

Node* CreateXmlNode(const char* elementName) {
  const char* e = elementName ? elementName : "";
  if (std::strcmp(e, "QXMParametersStructure") == 0) return new (std::nothrow) ParametersStructure;
  if (std::strcmp(e, "Param") == 0) return new (std::nothrow) Param;
  if (std::strcmp(e, "Group") == 0) return new (std::nothrow) Group;
  if (std::strcmp(e, "Template") == 0) return new (std::nothrow) Template;
  if (std::strcmp(e, "ValueType") == 0) return new (std::nothrow) ValueType;
  if (std::strcmp(e, "Entry") == 0) return new (std::nothrow) ValueEntry;
  if (std::strcmp(e, "Category") == 0) return new (std::nothrow) Category;
  // Unknown elements, and a null name, become plain nodes, so that their children still have a
  // place in the tree. A null result means that memory ran out.
  return new (std::nothrow) Node;
}

} // namespace QXMXmlNodes
