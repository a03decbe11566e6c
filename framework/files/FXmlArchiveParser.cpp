/*
 * Turns the archive's XML into attribute sets, lists and binary streams by recursive parsing.
 * readDocument starts with a document context; when startElement meets an element that holds
 * others, it builds the object, runs a nested parse with that object as context, then stores it in
 * the enclosing one. Objects with a class enter a table by id, while references go on a pending
 * list with the object they lie in. These are resolved after the parse, so a reference may come
 * before the object it names. Failed allocations set the parser's error and are answered with
 * false.
 */
#include "FXmlArchiveParser.h"
#include "FAttrList.h"
#include "FAttributeList.h"
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FXmlArchive.h"
#include "FXmlObject.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

namespace {
// The value of the last attribute of that name (default case mode), or null.
const char* attributeValue(const FXmlAttributeList& attributes, const char* name) {
  const char* found = nullptr;
  for (const FXmlAttribute* a : attributes)
    if (a && a->name.compare(name, 0) == 0) found = a->value.text();
  return found;
}

// The value of the first attribute of that name, or null.
const char* firstValue(const FXmlAttributeList& attributes, const char* name) {
  // String list items take their value this way: of value="a" value="b" they keep "a", where
  // number items, read through attributeValue, use the last one.
  for (const FXmlAttribute* a : attributes)
    if (a && a->name.compare(name, 0) == 0) return a->value.text();
  return nullptr;
}

int64 decimal(const char* text) {
  // A missing or non-numeric text gives 0, which the callers that read an id treat as no id.
  // Trailing text is ignored, so "12x" gives 12.
  return text ? static_cast<int64>(std::strtoll(text, nullptr, 10)) : 0;
}

double scanned(const char* text) {
  double value = 0;
  if (!text || std::sscanf(text, "%lf", &value) != 1) return 0.0;
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
// Whether a copied text holds the whole original (a failed copy is empty).
bool holds(const FString& copy, const char* original) {
  // Callers must rule out a null original first, since strlen reads it. An empty original passes,
  // as both lengths are 0.
  return copy.length() == static_cast<int32>(std::strlen(original));
}
} // namespace

FXmlArchiveParser::FXmlArchiveParser(FXmlArchive& archive, FAttributes* target,
                                     FAttributeList* referenceRoots, FAttributeList* inlineRoots)
    : FXmlParser(archive.getStream(), true),
      target_(target),
      referenceRoots_(referenceRoots),
      inlineRoots_(inlineRoots) {}

FXmlArchiveParser::~FXmlArchiveParser() {
  // Gives back the parser's own references; what was stored in the target or the lists lives on
  // through the references held there.
  for (auto& entry : instances_) entry.second->dropReference();
  for (FXmlReference* r : pending_) r->dropReference();
}

bool FXmlArchiveParser::readDocument(const char* name) {
  try {
    // The containers that grow while references are resolved can throw, so the exception is turned
    // into the parser's error here.
    return readAndResolve(name);
  } catch (const std::bad_alloc&) {
    return outOfMemory();
  }
}

bool FXmlArchiveParser::readAndResolve(const char* name) {
  documentName_ = name;
  Context context;
  context.kind = kDocument;
  // A text without the document element (no XML at all, or other text) holds no document.
  if (!parse(&context) || !documentFound_) return false;
  for (size_t i = 0; i < pending_.size(); ++i) {
    auto found = instances_.find(pending_[i]->getID());
    // A reference to an id that was not read fails the whole document, though the entries already
    // stored in the target stay there.
    if (found == instances_.end()) return false;
    // A reference from inside an object back to it (directly or through others) would make
    // a loop of references that is never freed: it is left without a target and gives no
    // object, as the object still being built would give while it loads.
    FAttributes* owner = pendingOwners_[i];
    FAttributes* target = found->second->getAttributes();
    if (owner && target && reaches(target, owner)) continue;
    pending_[i]->setTarget(found->second);
    // Recording the link lets later checks see it. If A refers to B and B to A, the first
    // reference is resolved and recorded as A holding B; the second then finds B reachable from A
    // and is skipped.
    if (owner && target) holds_[owner].push_back(target);
  }
  return true;
}

// Depth-first search with its own stack instead of recursion, so deep nesting cannot exhaust the
// call stack. With object 1 containing object 2, and 2 referring to 1, the search from 1 reaches 2
// and reports the loop.
bool FXmlArchiveParser::reaches(FAttributes* from, FAttributes* to) const {
  std::vector<FAttributes*> todo{from};
  std::unordered_set<FAttributes*> seen;
  while (!todo.empty()) {
    FAttributes* set = todo.back();
    todo.pop_back();
    // Tested before the links are followed, so an object that refers to itself counts as reached.
    if (set == to) return true;
    if (!seen.insert(set).second) continue;
    auto held = holds_.find(set);
    if (held != holds_.end()) todo.insert(todo.end(), held->second.begin(), held->second.end());
  }
  return false;
}

// Gives the set that named entries go into, or null where they are not accepted. The void pointer
// carries no type, so a context of these kinds must be given an FAttributes.
FAttributes* FXmlArchiveParser::targetOf(const Context& context) const {
  switch (context.kind) {
    case kDocument: return target_;
    case kObject:
    case kMember:
    case kSubListItem: return static_cast<FAttributes*>(context.object);
    default: return nullptr;
  }
}

bool FXmlArchiveParser::readContent(bool isEmpty, int32 kind, void* object) {
  if (isEmpty) return true; // an empty element has no content to read
  // The context lives on this stack frame, which is enough because the nested parse ends before
  // the return. Kind -1 matches no case: items under it are skipped, while an int or string is
  // refused for lack of a target.
  Context inner;
  inner.kind = kind;
  inner.object = object;
  return parse(&inner);
}

// Returns a reference counted twice, once for the pending list and once for the caller, who must
// hand over or drop its own.
FXmlReference* FXmlArchiveParser::newReference(int64 id) {
  FXmlReference* r = new (std::nothrow) FXmlReference(id);
  if (!r) {
    outOfMemory();
    return nullptr;
  }
  r->addReference(); // the pending list's own
  try {
    pendingOwners_.push_back(openObjects_.empty() ? nullptr : openObjects_.back());
    pending_.push_back(r);
  } catch (const std::bad_alloc&) {
    // Both vectors are read with the same index, so an owner whose reference could not be appended
    // is taken off again.
    if (pendingOwners_.size() > pending_.size()) pendingOwners_.pop_back();
    setError(kOutOfMemory);
    // One drop for the pending list's count and one for the count the object was created with.
    r->dropReference();
    r->dropReference();
    return nullptr;
  }
  return r;
}

bool FXmlArchiveParser::startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                                     void* userData) {
  if (!userData) return false;
  Context& context = *static_cast<Context*>(userData);
  FAttributes* target = targetOf(context);
  const char* entry = attributeValue(attributes, "name");

  if (std::strcmp(name, "int") == 0) {
    if (!target) return false;
    // An entry without a name is skipped without an error, and a missing value is stored as 0.
    if (entry && !target->setInt(entry, decimal(attributeValue(attributes, "value"))))
      return outOfMemory();
    return true;
  }
  if (std::strcmp(name, "float") == 0) {
    if (!target) return false;
    if (entry && !target->setDouble(entry, scanned(attributeValue(attributes, "value"))))
      return outOfMemory();
    return true;
  }
  if (std::strcmp(name, "string") == 0) {
    if (!target) return false;
    const char* value = attributeValue(attributes, "value");
    // Unlike the numbers, a string without a value stores nothing.
    if (entry && value && !target->setString(entry, value, true)) return outOfMemory();
    return true;
  }
  if (std::strcmp(name, "member") == 0) {
    if (!target || !entry) return false;
    FAttributes* set = new (std::nothrow) FAttributes;
    if (!set) return outOfMemory();
    FString key(entry); // the attribute texts end with this call's parse
    if (!holds(key, entry)) {
      set->dropReference();
      return outOfMemory();
    }
    bool ok = readContent(isEmpty, kMember, set);
    // Stored even when the content failed, so that the set has an owner before false is returned.
    if (!target->setObject(key.text(), set, true)) return outOfMemory();
    return ok;
  }
  if (std::strcmp(name, "bin") == 0) {
    if (!target || !entry) return false;
    FMemoryStream* stream = new (std::nothrow) FMemoryStream;
    if (!stream) return outOfMemory();
    FString key(entry);
    if (!holds(key, entry)) {
      stream->dropReference();
      return outOfMemory();
    }
    // The half-read byte is shared by the whole parser, so a digit left over from an earlier
    // element must not join this one's first.
    pendingDigit_ = -1;
    bool ok = readContent(isEmpty, kBinary, stream);
    // Writing left the position at the end; a later reader has to start at the first byte.
    stream->rewind();
    if (!target->setObject(key.text(), stream, true)) return outOfMemory();
    return ok;
  }
  if (std::strcmp(name, "list") == 0) {
    const char* type = attributeValue(attributes, "type");
    if (!target || !entry || !type) return false;
    FAttrList* list = nullptr;
    int32 kind = -1;
    if (std::strcmp(type, "obj") == 0) {
      list = new (std::nothrow) FObjectList(true);
      kind = kObjectList;
    } else if (std::strcmp(type, "list") == 0) {
      list = new (std::nothrow) FSubList;
      kind = kSubList;
    } else if (std::strcmp(type, "int") == 0) {
      list = new (std::nothrow) FIntList;
      kind = kIntList;
    } else if (std::strcmp(type, "float") == 0) {
      list = new (std::nothrow) FFloatList;
      kind = kFloatList;
    } else if (std::strcmp(type, "string") == 0) {
      list = new (std::nothrow) FStringList(true);
      kind = kStringList;
    } else {
      return readContent(isEmpty, -1, nullptr); // accepted, nothing stored
    }
    if (!list) return outOfMemory();
    FString key(entry);
    if (!holds(key, entry)) {
      list->dropReference();
      return outOfMemory();
    }
    bool ok = readContent(isEmpty, kind, list);
    if (!target->setObject(key.text(), list, true)) return outOfMemory();
    return ok;
  }
  if (std::strcmp(name, "item") == 0) return readItem(attributes, isEmpty, context);
  if (std::strcmp(name, "obj") == 0) return readObject(attributes, isEmpty, context);
  // No nested parse is started, so the roots inside are handled with the current context.
  if (std::strcmp(name, "rootObjects") == 0) return true;
  if (std::strcmp(name, "root") == 0) return readRoot(attributes, isEmpty);
  // The fixed tags are tested first, so the document element's name must differ from them to be
  // found here. Its children keep the document context and so fill target_.
  if (context.kind == kDocument && documentName_ && std::strcmp(name, documentName_) == 0) {
    documentFound_ = true;
    return true;
  }
  setError(kUnexpectedTagName);
  return false;
}

bool FXmlArchiveParser::readItem(FXmlAttributeList& attributes, bool isEmpty, Context& context) {
  const char* value = attributeValue(attributes, "value");
  switch (context.kind) {
    case kIntList:
      if (!isEmpty) return false;
      if (!static_cast<FIntList*>(context.object)->add(decimal(value))) return outOfMemory();
      return true;
    case kFloatList:
      if (!isEmpty) return false;
      if (!static_cast<FFloatList*>(context.object)->add(scanned(value))) return outOfMemory();
      return true;
    case kStringList:
      if (!isEmpty) return false;
      if (const char* text = firstValue(attributes, "value")) {
        if (!static_cast<FStringList*>(context.object)->add(text)) return outOfMemory();
      }
      return true;
    case kObjectList: {
      if (!isEmpty) return false;
      const int64 id = decimal(value);
      // A missing or unreadable value also arrives here as 0, so 0 cannot serve as an id.
      if (id == 0) return false;
      FXmlReference* r = newReference(id);
      if (!r) return false;
      if (!static_cast<FObjectList*>(context.object)->add(r)) {
        // Drops the caller's count; the pending list still holds its own until the destructor
        // runs.
        r->dropReference();
        return outOfMemory();
      }
      return true;
    }
    case kSubList: {
      if (isEmpty) return false;
      FAttributes* set = new (std::nothrow) FAttributes;
      if (!set) return outOfMemory();
      bool ok = readContent(false, kSubListItem, set);
      if (!static_cast<FSubList*>(context.object)->add(set)) {
        set->dropReference();
        return outOfMemory();
      }
      return ok;
    }
    default: return readContent(isEmpty, -1, nullptr); // accepted and ignored
  }
}

// With a class the element defines an object; without one it is a reference to an object defined
// elsewhere.
bool FXmlArchiveParser::readObject(FXmlAttributeList& attributes, bool isEmpty, Context& context) {
  if (attributes.empty()) return false;
  const char* className = attributeValue(attributes, "class");
  const int64 id = decimal(attributeValue(attributes, "ID"));
  const char* entry = attributeValue(attributes, "name");
  if (id == 0) return false;
  FAttributes* target = targetOf(context);
  FObjectList* list =
      context.kind == kObjectList ? static_cast<FObjectList*>(context.object) : nullptr;
  // Copied before the content is read, because the nested parse ends the life of the attribute
  // texts.
  FString key(entry);
  const bool named = entry != nullptr;
  if (named && !holds(key, entry)) return outOfMemory();
  if (className) {
    FString klass(className);
    if (!holds(klass, className)) return outOfMemory();
    FAttributes* set = new (std::nothrow) FAttributes;
    if (!set) return outOfMemory();
    FAttributes* enclosing = openObjects_.empty() ? nullptr : openObjects_.back();
    bool ok = false;
    try {
      // While the content is read, this set is the innermost open object, and newReference records
      // it as the owner of the references found inside.
      openObjects_.push_back(set);
      if (enclosing) holds_[enclosing].push_back(set);
      ok = readContent(isEmpty, kObject, set);
    } catch (const std::bad_alloc&) {
      // The object is still finished and released below; the parse ends with the error.
      setError(kOutOfMemory);
    }
    // If the push itself failed, the last entry is the enclosing object's, and removing it would
    // give later references the wrong owner.
    if (!openObjects_.empty() && openObjects_.back() == set) openObjects_.pop_back();
    FXmlInstance* instance = new (std::nothrow) FXmlInstance(id, klass.text(), set);
    if (!instance) {
      set->dropReference();
      return outOfMemory();
    }
    try {
      // Objects are entered after their content, so where an outer and an inner object share an
      // id, the outer one replaces the inner.
      FXmlInstance*& slot = instances_[id];
      if (slot) slot->dropReference(); // a repeated id: the last counts
      slot = instance;
    } catch (const std::bad_alloc&) {
      instance->dropReference();
      return outOfMemory();
    }
    // From here there are two counts: one for the table, one for the set or list that receives the
    // instance.
    instance->addReference(); // the table keeps its own
    if (target && named) {
      if (!target->setObject(key.text(), instance, true)) return outOfMemory();
    } else if (list) {
      if (!list->add(instance)) {
        instance->dropReference();
        return outOfMemory();
      }
    } else {
      // An object with no name or no place to go lives in the table alone, where references can
      // still find it by id.
      instance->dropReference();
    }
    return ok;
  }
  // A reference needs a name and a place to go, in an object list too.
  if (!named) return false;
  if (!target && !list) return false;
  FXmlReference* r = newReference(id);
  if (!r) return false;
  if (!target) {
    if (!list->add(r)) {
      r->dropReference();
      return outOfMemory();
    }
  } else if (!target->setObject(key.text(), r, true)) {
    return outOfMemory();
  }
  // Content inside a reference is read past with no object to fill.
  return readContent(isEmpty, -1, nullptr);
}

bool FXmlArchiveParser::readRoot(FXmlAttributeList& attributes, bool isEmpty) {
  if (!referenceRoots_ || !inlineRoots_) return false;
  const char* entry = attributeValue(attributes, "name");
  if (!entry) return false;
  FString key(entry);
  if (!holds(key, entry)) return outOfMemory();
  // An empty root names an object by id and goes to the reference list; one with content is itself
  // the set and goes to the inline list.
  if (isEmpty) {
    const int64 id = decimal(attributeValue(attributes, "ID"));
    if (id == 0) return false;
    FXmlReference* r = newReference(id);
    if (!r) return false;
    if (!referenceRoots_->setObject(key.text(), r, FAttributeList::kOwned)) return outOfMemory();
    return true;
  }
  FAttributes* set = new (std::nothrow) FAttributes;
  if (!set) return outOfMemory();
  // The set gets no id and is not put on openObjects_, so nothing can refer back to it and
  // references directly inside have no owner to check for loops.
  bool ok = readContent(false, kObject, set);
  if (!inlineRoots_->setObject(key.text(), set, FAttributeList::kOwned)) return outOfMemory();
  return ok;
}

// Nothing is left to do: the object was stored in startElement once its nested parse returned.
bool FXmlArchiveParser::endElement(const char*, void*) { return true; }

void FXmlArchiveParser::characters(const char* text, int32 length, void* userData) {
  if (!userData) return;
  Context& context = *static_cast<Context*>(userData);
  if (context.kind != kBinary || !context.object) return;
  auto* stream = static_cast<FMemoryStream*>(context.object);
  // A call without text restarts the binary data, dropping a half-read byte as well.
  if (length == 0) {
    stream->rewind();
    pendingDigit_ = -1;
    return;
  }
  for (int32 i = 0; i < length; ++i) {
    int d = hexDigit(text[i]);
    // Spaces and line breaks between digits are skipped.
    if (d < 0) continue;
    if (pendingDigit_ < 0) {
      pendingDigit_ = d;
    } else {
      // The first digit is the high half: "4F" gives 4 * 16 + 15 = 79. It is kept in a member, so
      // a pair may be split between two calls.
      const uint8 byte = static_cast<uint8>((pendingDigit_ << 4) | d);
      stream->write(&byte, 1);
      pendingDigit_ = -1;
    }
  }
}
