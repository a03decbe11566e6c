/*
 * Writes attribute sets and object graphs as indented XML lines and hands reading to a parser.
 * Each write call makes one Writer, whose members recurse through sets, lists and objects, build
 * every line in one shared buffer and record any failure in a flag that is never reset and becomes
 * the result. An object is stored into a set of its own and written once, with later occurrences
 * giving its ID; deeply nested ones wait in a queue that must be written before the document
 * element closes. Reading fills either the caller's set or the two root lists, which getRoot and
 * loadRoot then search by name.
 */
#include "FXmlArchive.h"
#include "CmBuffer.h"
#include "FAttrBuffer.h"
#include "FAttrList.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "FStringIDAttribute.h"
#include "FXmlArchiveParser.h"
#include "FXmlObject.h"
#include "FXmlParser.h"
#include "FXmlWriter.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
// One call of writeAttributes or writeDocument: the lines, the objects written so far and
// the objects still to be written after the body (one reference each).
class Writer {
public:
  explicit Writer(FStream& stream) : stream_(stream) {}
  // References are held until here, not dropped after writing. If a queued object were freed
  // earlier, another could get its address, pass for already written and share its ID.
  ~Writer() {
    for (CmObject* o : queue_) o->dropReference();
  }

  bool ok() const { return ok_; }
  void fail() { ok_ = false; }

  // "<name attr="value" ...>" or ".../>" at the depth.
  void open(int32 depth, const char* element,
            std::initializer_list<std::pair<const char*, const char*>> attributes, bool empty) {
    line_.assign("");
    for (int32 i = 0; i < depth; ++i) line_.append("   ");
    line_.append("<");
    line_.append(element);
    for (const auto& a : attributes) {
      // A null value leaves the attribute out, which is how writeObject omits the name of a list
      // item or queued object.
      if (!a.second) continue;
      // A value longer than the reader takes would make the whole document unreadable.
      if (std::strlen(a.second) > static_cast<size_t>(FXmlParser::kMaxAttributeValueLength))
        ok_ = false;
      line_.append(" ");
      line_.append(a.first);
      line_.append("=\"");
      // Text goes in unchanged, so callers must escape names and strings first. The length limit
      // above thus counts the escaped form.
      line_.append(a.second);
      line_.append("\"");
    }
    line_.append(empty ? "/>" : ">");
    endLine();
  }
  void close(int32 depth, const char* element) {
    line_.assign("");
    for (int32 i = 0; i < depth; ++i) line_.append("   ");
    line_.append("</");
    line_.append(element);
    line_.append(">");
    endLine();
  }
  void raw(const char* text) {
    line_.assign(text);
    endLine();
  }

  void writeMembers(const FAttributes& set, int32 depth);
  bool writeObject(CmObject* object, int32 depth, const char* name);
  void writeQueued();
  // Marks the object written; false when it was already.
  bool markWritten(const CmObject* object) { return written_.insert(object).second; }
  void enqueue(CmObject* object) {
    // The set an object was found in may be a temporary that writeObject drops before the queue is
    // written, so the queue needs its own reference.
    object->addReference();
    queue_.push_back(object);
  }
  static FString idText(const CmObject* object);

private:
  void endLine() {
    line_.append("\r\n");
    // A short write only sets the flag. Writing carries on, and the caller learns of it from ok()
    // at the end.
    if (stream_.write(line_.text(), line_.length()) != line_.length()) ok_ = false;
  }
  void writeEntryObject(const FStringIDAttribute& entry, CmObject* object, int32 depth);
  void writeBinary(const char* name, const char* data, int64 size, int32 depth);

  FStream& stream_;
  FString line_;
  std::unordered_set<const CmObject*> written_;
  std::vector<CmObject*> queue_;
  // Index of the next queued object to write. Entries are never removed, so the queue may grow
  // while it is being worked through.
  size_t queueNext_ = 0;
  bool ok_ = true;
};

FString escaped(const char* text) {
  FString out;
  EscapeXmlText(out, text ? text : "");
  return out;
}

FString number(int64 v) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(v));
  return FString(buffer);
}

FString number(double v) {
  char buffer[80];
  // Seventeen significant digits identify a double, so 50 lose nothing on the way back; 0.1 comes
  // out as 0.10000000000000000555 and so on. The longest result is under 60 characters and fits
  // the buffer.
  std::snprintf(buffer, sizeof(buffer), "%.50g", v);
  return FString(buffer);
}

// An FXmlReference stands for its target.
CmObject* resolveForWriting(CmObject* object, bool& ok) {
  // A reference without a target clears ok and gives null. A null object also gives null but
  // leaves ok alone, so empty entries are skipped without failing the document.
  if (object && object->isTypeOf("FXmlReference")) {
    CmObject* target = static_cast<FXmlReference*>(object)->getTarget();
    if (!target) ok = false;
    return target;
  }
  return object;
}

const char* classNameOf(const CmObject* object) {
  // The name in the class record comes first; the object's own class name serves when there is no
  // record or the record has no name.
  FClass* record = object->getClass();
  if (record && record->getName()) return record->getName();
  return object->getClassName();
}

FString Writer::idText(const CmObject* object) {
  // A placeholder from an earlier read keeps the ID it carries. Any other object uses its address,
  // so its ID has meaning only within the one document.
  if (object->isTypeOf("FXmlObject"))
    return number(static_cast<const FXmlObject*>(object)->getID());
  return number(static_cast<int64>(reinterpret_cast<intptr_t>(object)));
}

void Writer::writeBinary(const char* name, const char* data, int64 size, int32 depth) {
  FString n = escaped(name);
  open(depth, "bin", {{"name", n.text()}}, false);
  static const char kHex[] = "0123456789ABCDEF";
  // Each line holds up to 32 bytes as 64 hex digits: 70 bytes give lines of 32, 32 and 6. With
  // size 0 just the opening and closing tags are written.
  for (int64 start = 0; start < size; start += 32) {
    line_.assign("");
    for (int32 i = 0; i <= depth; ++i) line_.append("\t");
    for (int64 i = start; i < size && i < start + 32; ++i) {
      // Without the unsigned cast a char of 0x80 or more could be negative and index outside the
      // digit table. The byte 0xAF gives 10 and 15, hence "AF".
      const uint8 b = static_cast<uint8>(data[i]);
      line_ += kHex[b >> 4];
      line_ += kHex[b & 15];
    }
    endLine();
  }
  close(depth, "bin");
}

void Writer::writeMembers(const FAttributes& set, int32 depth) {
  const FAttributeList& entries = set.getList();
  const int32 n = entries.count();
  for (int32 i = 0; i < n; ++i) {
    FStringIDAttribute* entry = entries.at(i);
    if (!entry) continue;
    FString name = escaped(entry->getNameText());
    switch (entry->getKind()) {
      case FAttributeValue::kInteger:
        // The temporary strings live until the open call returns, so the pointers taken from them
        // stay valid while the line is built.
        open(depth, "int", {{"name", name.text()}, {"value", number(entry->getInt()).text()}},
             true);
        break;
      case FAttributeValue::kFloat:
        open(depth, "float", {{"name", name.text()}, {"value", number(entry->getFloat()).text()}},
             true);
        break;
      case FAttributeValue::kText:
        open(depth, "string",
             {{"name", name.text()}, {"value", escaped(entry->getString()).text()}}, true);
        break;
      case FAttributeValue::kObject:
        if (entry->getObject()) writeEntryObject(*entry, entry->getObject(), depth);
        break;
      // Kinds without an XML form are left out and do not fail the document.
      default: break;
    }
  }
}

void Writer::writeEntryObject(const FStringIDAttribute& entry, CmObject* object, int32 depth) {
  FString name = escaped(entry.getNameText());
  // A nested set is written in place with no ID and is not marked as written, so a set held by two
  // entries appears twice. The inline depth limit does not apply to it.
  if (object->isA("FAttributes")) {
    open(depth, "member", {{"name", name.text()}}, false);
    writeMembers(*static_cast<FAttributes*>(object), depth + 1);
    close(depth, "member");
    return;
  }
  if (object->isTypeOf("FAttrList")) {
    auto* list = static_cast<FAttrList*>(object);
    // An empty list leaves no trace, so a reader finds no entry of that name.
    if (list->count() == 0) return;
    list->rewind();
    if (object->isA("FObjectList")) {
      auto* objects = static_cast<FObjectList*>(object);
      open(depth, "list", {{"name", name.text()}, {"type", "obj"}}, false);
      for (int32 k = 0; k < objects->count(); ++k) {
        CmObject* item = resolveForWriting(objects->at(k), ok_);
        if (!item) continue;
        // Marking comes before writing, so an object that reaches itself through its members is
        // met as already written and becomes an ID instead of endless recursion. List objects are
        // written inline at any depth; the limit applies to the objects among their members.
        if (markWritten(item))
          writeObject(item, depth + 1, nullptr);
        else
          open(depth + 1, "item", {{"value", idText(item).text()}}, true);
      }
    } else if (object->isA("FSubList")) {
      auto* subs = static_cast<FSubList*>(object);
      open(depth, "list", {{"name", name.text()}, {"type", "list"}}, false);
      for (int32 k = 0; k < subs->count(); ++k) {
        open(depth + 1, "item", {}, false);
        // A null set still produces an empty item, which keeps the positions of those after it.
        if (FAttributes* sub = subs->at(k)) writeMembers(*sub, depth + 2);
        close(depth + 1, "item");
      }
    } else if (object->isA("FIntList")) {
      auto* ints = static_cast<FIntList*>(object);
      open(depth, "list", {{"name", name.text()}, {"type", "int"}}, false);
      for (int32 k = 0; k < ints->count(); ++k)
        open(depth + 1, "item", {{"value", number(ints->at(k)).text()}}, true);
    } else if (object->isA("FFloatList")) {
      auto* floats = static_cast<FFloatList*>(object);
      open(depth, "list", {{"name", name.text()}, {"type", "float"}}, false);
      for (int32 k = 0; k < floats->count(); ++k)
        open(depth + 1, "item", {{"value", number(floats->at(k)).text()}}, true);
    } else if (object->isA("FStringList")) {
      auto* texts = static_cast<FStringList*>(object);
      open(depth, "list", {{"name", name.text()}, {"type", "string"}}, false);
      for (int32 k = 0; k < texts->count(); ++k)
        open(depth + 1, "item", {{"value", escaped(texts->at(k)).text()}}, true);
    } else {
      // Nothing has been opened yet for a list of another class, so leaving here keeps the tags
      // balanced.
      return;
    }
    list->rewind();
    close(depth, "list");
    return;
  }
  // Buffers and memory streams are written as their bytes, without class or ID, so a shared one is
  // repeated at each occurrence. Null data counts as size 0.
  if (object->isTypeOf("CmBuffer")) {
    auto* b = static_cast<CmBuffer*>(object);
    writeBinary(entry.getNameText(), b->data(), b->data() ? b->getSize() : 0, depth);
    return;
  }
  if (object->isTypeOf("FAttrBuffer")) {
    auto* b = static_cast<FAttrBuffer*>(object);
    writeBinary(entry.getNameText(), static_cast<const char*>(b->getData()),
                b->getData() ? b->getSize() : 0, depth);
    return;
  }
  if (object->isTypeOf("FMemoryStream")) {
    auto* m = static_cast<FMemoryStream*>(object);
    writeBinary(entry.getNameText(), m->getData(), m->getData() ? m->getSize() : 0, depth);
    return;
  }
  CmObject* target = resolveForWriting(object, ok_);
  if (!target) return;
  // Marking happens here even if the object is only queued below, so a second occurrence gives
  // just the ID and never queues it again.
  if (!markWritten(target)) {
    open(depth, "obj", {{"name", name.text()}, {"ID", idText(target).text()}}, true);
  } else if (depth < FXmlArchive::kMaxInlineDepth) {
    writeObject(target, depth, entry.getNameText());
  } else {
    // With the limit at 8, an object at depth 7 is still nested and one at depth 8 is queued. The
    // queue is written from depth 1, so long chains of objects do not deepen the recursion without
    // end.
    enqueue(target);
    open(depth, "obj", {{"name", name.text()}, {"ID", idText(target).text()}}, true);
  }
}

bool Writer::writeObject(CmObject* object, int32 depth, const char* name) {
  FAttributes* set = nullptr;
  FString className;
  // A placeholder that still has its attributes is written from them directly, without making the
  // real object.
  if (object->isTypeOf("FXmlInstance") && static_cast<FXmlInstance*>(object)->getAttributes()) {
    auto* instance = static_cast<FXmlInstance*>(object);
    set = instance->getAttributes();
    // The other branch owns a new set, so this one adds a reference; the single dropReference at
    // the end then fits both.
    set->addReference();
    className = instance->getInstanceClassName();
  } else {
    CmObject* real = object;
    if (object->isTypeOf("FXmlInstance")) real = static_cast<FXmlInstance*>(object)->getObject();
    if (!real) {
      ok_ = false;
      return false;
    }
    set = new (std::nothrow) FAttributes;
    // Attributes are collected before the first tag is written, so an object that cannot store
    // itself leaves no half-open element behind.
    if (!set || !real->storeAttributes(*set)) {
      if (set) set->dropReference();
      ok_ = false;
      return false;
    }
    className = classNameOf(real);
  }
  FString n = name ? escaped(name) : FString();
  // The ID is taken from the object passed in, not from the real one behind a placeholder, because
  // references elsewhere are written from that same pointer.
  open(depth, "obj",
       {{"class", className.text()},
        {"name", name ? n.text() : nullptr},
        {"ID", idText(object).text()}},
       false);
  writeMembers(*set, depth + 1);
  close(depth, "obj");
  set->dropReference();
  return true;
}

void Writer::writeQueued() {
  if (queueNext_ >= queue_.size()) return;
  raw("");
  while (queueNext_ < queue_.size()) {
    // The index moves on before the call, since writeObject may append to the queue and move its
    // storage; an iterator or reference into the vector would not survive that.
    CmObject* object = queue_[queueNext_++];
    writeObject(object, 1, nullptr);
    raw("");
  }
}
} // namespace

FXmlArchive::FXmlArchive(FStream* stream, bool writing) : stream_(stream), mode_(writing ? 1 : 0) {}

// The list holds no reference, so the caller must keep the object alive until writeDocument has
// returned.
void FXmlArchive::addRoot(const char* name, CmObject* object) {
  referenceRoots_.setObject(name, object, FAttributeList::kPlain);
}

void FXmlArchive::addInlineRoot(const char* name, CmObject* object) {
  inlineRoots_.setObject(name, object, FAttributeList::kPlain);
}

bool FXmlArchive::writeAttributes(const char* name, const FAttributes& set) {
  if (!stream_ || !name) return false;
  Writer w(*stream_);
  w.open(0, name, {}, false);
  w.writeMembers(set, 1);
  // Members may have queued objects, and these must come before the closing tag to be part of the
  // document.
  w.writeQueued();
  w.close(0, name);
  return w.ok();
}

bool FXmlArchive::writeDocument(const char* name) {
  if (!stream_ || !name) return false;
  Writer w(*stream_);
  w.open(0, name, {}, false);
  w.open(1, "rootObjects", {}, false);
  for (int32 i = 0; i < referenceRoots_.count(); ++i) {
    FStringIDAttribute* root = referenceRoots_.at(i);
    bool ok = true;
    CmObject* object = root ? resolveForWriting(root->getObject(), ok) : nullptr;
    if (!ok) w.fail();
    if (!object) continue;
    FString n = escaped(root->getNameText());
    w.open(2, "root", {{"name", n.text()}, {"ID", Writer::idText(object).text()}}, true);
    // An object added under two names gets two root lines with the same ID but is queued once.
    if (w.markWritten(object)) w.enqueue(object);
  }
  for (int32 i = 0; i < inlineRoots_.count(); ++i) {
    FStringIDAttribute* root = inlineRoots_.at(i);
    CmObject* object = root ? root->getObject() : nullptr;
    if (!object) continue;
    FAttributes* set = new (std::nothrow) FAttributes;
    // An inline root that cannot store itself is skipped and makes the result false, while the
    // remaining roots are still written. Inline roots carry neither class nor ID, so loadRoot
    // needs an existing object to fill.
    if (!set || !object->storeAttributes(*set)) {
      if (set) set->dropReference();
      w.fail();
      continue;
    }
    FString n = escaped(root->getNameText());
    w.open(2, "root", {{"name", n.text()}}, false);
    w.writeMembers(*set, 3);
    w.close(2, "root");
    set->dropReference();
  }
  w.close(1, "rootObjects");
  w.writeQueued();
  w.close(0, name);
  return w.ok();
}

bool FXmlArchive::read(const char* name, FAttributes* set) {
  if (!stream_ || !name) return false;
  // The set selects the form: with one, the parser gets no root lists; without one, it gets both
  // lists and no set.
  FXmlArchiveParser parser(*this, set, set ? nullptr : &referenceRoots_,
                           set ? nullptr : &inlineRoots_);
  return parser.readDocument(name);
}

bool FXmlArchive::readAttributes(const char* name, FAttributes& set) { return read(name, &set); }

bool FXmlArchive::readAttributesFile(const char* nativePath, const char* name, FAttributes& set) {
  if (!nativePath) return false;
  std::FILE* f = std::fopen(nativePath, "rb");
  if (!f) return false;
  std::string bytes;
  bool readError = false;
  // Growing the string can throw, and catching it here lets the file be closed below on that path
  // too.
  try {
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error, and only ferror tells a complete file from
    // a broken one.
    readError = std::ferror(f) != 0;
  } catch (const std::bad_alloc&) {
    readError = true;
  }
  std::fclose(f);
  if (readError || bytes.empty()) return false;
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  FXmlArchive archive(&stream, false);
  return archive.readAttributes(name, set);
}

bool FXmlArchive::readDocument(const char* name) {
  // Roots from an earlier read or added for writing are dropped first, so afterwards the lists
  // hold just what this document supplies.
  referenceRoots_.releaseArray();
  inlineRoots_.releaseArray();
  return read(name, nullptr);
}

CmObject* FXmlArchive::getRoot(const char* name, const char* className) {
  CmObject* object = referenceRoots_.getObject(name, nullptr);
  // A placeholder is replaced by its real object before the class test, since className names the
  // real class.
  if (object && object->isTypeOf("FXmlObject"))
    object = static_cast<FXmlObject*>(object)->getObject();
  if (!object || (className && !object->isTypeOf(className))) return nullptr;
  object->addReference();
  return object;
}

bool FXmlArchive::loadRoot(const char* name, CmObject& object) {
  auto* set = static_cast<FAttributes*>(inlineRoots_.getObject(name, "FAttributes"));
  // A missing root gives false and leaves the object untouched.
  return set && object.loadAttributes(*set);
}
