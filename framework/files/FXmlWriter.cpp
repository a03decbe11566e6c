/*
 * Turns calls for elements, text and comments into indented lines on an FStream. Each call builds
 * its line in an FString and hands it to writeLine, which adds the tabs and the line end. The
 * names in openElements_ tie the calls together: a start tag that is not empty pushes its name,
 * endElement pops it, and the number of names is the indentation. Calls must therefore come in
 * document order, with an output set before the first line is written.
 */
#include "FXmlWriter.h"
#include "FStream.h"
#include "FHostClassEntry.h"
#include "FXmlEntityTable.h"
#include <cstdio>
#include <cstring>
#include <new>

const FUID IID_IXmlWriter(0xB17ED555, 0xCA824F33, 0xAF3AE93C, 0x6B7260B7);

// Queues the writer's host-class entry for the application's construction.
namespace {
FHostClassInit gXmlWriterHostClass(&FXmlWriter::registerHostClass);
} // namespace

void FXmlWriter::registerHostClass() {
  FHostClasses::registerHostClass(IID_IXmlWriter, &FXmlWriter::create);
}

FUnknown* FXmlWriter::create() {
  // A writer made here has no output yet; until setStream supplies one, writeLine answers false
  // for any text that is not empty.
  auto* writer = new (std::nothrow) FXmlWriter(nullptr, kEscapeAttributes);
  return writer ? static_cast<IXmlWriter*>(writer) : nullptr;
}

tresult FXmlWriter::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IXmlWriter.equals(iid)) {
    // The caller gets a counted reference. The cast matters because the object has two bases, and
    // the pointer handed out must be that of the IXmlWriter part.
    addRef();
    *obj = static_cast<IXmlWriter*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

FXmlWriter::FXmlWriter(FStream* output, int32 flags) : output_(output), flags_(flags) {
  if (output_) output_->addReference();
}

// The copy takes a reference of its own to the shared output.
FXmlWriter::FXmlWriter(const FXmlWriter& other)
    : CmObject(other),
      output_(other.output_),
      openElements_(other.openElements_),
      flags_(other.flags_) {
  if (output_) output_->addReference();
}

FXmlWriter::~FXmlWriter() {
  if (output_) output_->dropReference();
}

bool FXmlWriter::isA(const char* className) const {
  return CmSameClassName(className, "FXmlWriter");
}

bool FXmlWriter::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FXmlWriter") || CmObject::isTypeOf(className);
}

CmObject* FXmlWriter::clone() const { return new (std::nothrow) FXmlWriter(*this); }

bool FXmlWriter::writeLine(const char* text, int32 depth) {
  // An empty text succeeds before the output is even looked at, so it leaves neither tabs nor a
  // line end behind.
  if (!text || !*text) return true;
  if (!output_) return false;
  const char tab = 9;
  for (int32 i = 0; i < depth; ++i) {
    if (output_->write(&tab, 1) != 1) return false;
  }
  int64 length = static_cast<int64>(std::strlen(text));
  if (output_->write(text, length) <= 0) return false;
  const char cr = 13, lf = 10;
  if (output_->write(&cr, 1) != 1) return false;
  return output_->write(&lf, 1) == 1;
}

bool FXmlWriter::writeStartElement(const char* name, const FXmlAttributeList& attributes,
                                   bool isEmpty) {
  FString line("<");
  line += name ? name : "";
  for (const FXmlAttribute* attribute : attributes) {
    if (!attribute) continue;
    if ((flags_ & kSkipEmptyAttributes) && attribute->value.isEmpty()) continue;
    line += " ";
    line += attribute->name;
    line += "=\"";
    if (flags_ & kEscapeAttributes)
      EscapeXmlText(line, attribute->value.text());
    else
      line += attribute->value;
    line += "\"";
  }
  // The depth is taken before the name is pushed, and endElement pops before it writes, so both
  // tags of an element get the same indentation: a root at depth 0 has its children at depth 1 and
  // closes at depth 0.
  const int32 depth = countOpenElements();
  if (isEmpty) {
    line += "/>";
    return writeLine(line.text(), depth);
  }
  line += ">";
  // The name is pushed before the tag is written, so when memory runs out here the output holds no
  // start tag that the stack does not know.
  try {
    openElements_.emplace_back(name ? name : "");
  } catch (const std::bad_alloc&) {
    return false;
  }
  return writeLine(line.text(), depth);
}

tresult FXmlWriter::startElement(const char* name, int32 count, const char* const* names,
                                 const char* const* values, bool isEmpty) {
  std::vector<FXmlAttribute> storage;
  FXmlAttributeList list;
  if (count > 0 && names && values) {
    storage.reserve(static_cast<size_t>(count));
    for (int32 i = 0; i < count; ++i)
      storage.emplace_back(names[i] ? names[i] : "", values[i] ? values[i] : "");
    // The list holds plain pointers into storage, so they are gathered once the vector has stopped
    // growing. Both live just as long as this call.
    for (FXmlAttribute& a : storage) list.push_back(&a);
  }
  return writeStartElement(name, list, isEmpty) ? kResultOk : kResultFalse;
}

tresult FXmlWriter::endElement(const char* name) {
  if (openElements_.empty() || !name || openElements_.back().compare(name, 1) != 0)
    return kResultFalse;
  openElements_.pop_back();
  FString line("</");
  line += name;
  line += ">";
  return writeLine(line.text(), countOpenElements()) ? kResultOk : kResultFalse;
}

tresult FXmlWriter::characters(const char* text, bool enable) {
  if (!enable) return kResultFalse;
  if (!text || !*text) return kResultOk;
  const int32 depth = countOpenElements();
  const char* piece = text;
  for (;;) {
    const char* lf = std::strchr(piece, '\n');
    // Each LF ends a piece, and the last piece has no LF and passes -1. With one element open,
    // "a", LF, LF, "b" gives two lines, a tab and "a", then a tab and "b"; the empty piece between
    // them writes nothing.
    FString line(piece, lf ? static_cast<int32>(lf - piece) : -1);
    writeLine(line.text(), depth);
    if (!lf) break;
    piece = lf + 1;
  }
  return kResultOk;
}

bool FXmlWriter::writeComment(const char* text) {
  FString trimmed(text ? text : "");
  trimmed.trim();
  if (trimmed.isEmpty()) return true;
  FString line("<!-- ");
  line += trimmed;
  line += " -->";
  writeLine(line.text(), countOpenElements());
  return true;
}

tresult FXmlWriter::setStream(FUnknown* object) {
  auto* stream = static_cast<FStream*>(CmObjectFromUnknown(object, "FStream"));
  // The new reference is taken before the old one is dropped, so setting the current stream again
  // cannot destroy it in between.
  if (stream) stream->addReference();
  if (output_) output_->dropReference();
  output_ = stream;
  return kResultOk;
}

void EscapeXmlText(FString& buffer, const char* text) {
  if (!text) return;
  const char* run = text;
  const char* p = text;
  for (; *p; ++p) {
    // Without the unsigned cast, a byte from 128 up could be negative where char is signed, and
    // would then pass the test below as plain text.
    const uint8 c = static_cast<uint8>(*p);
    const char* name = FXmlEntityTable::escapeNameFor(c);
    if (!name && c < 128) continue;
    // Bytes that need no escape pile up between run and p and are copied in one go before the next
    // reference.
    if (p > run) buffer.append(run, static_cast<int32>(p - run));
    if (name) {
      buffer += "&";
      buffer += name;
      buffer += ";";
    } else {
      // The longest reference, "&#xff;", takes 6 characters and a zero, so it fits.
      char reference[8];
      std::snprintf(reference, sizeof reference, "&#x%x;", static_cast<unsigned>(c));
      buffer += reference;
    }
    run = p + 1;
  }
  if (p > run) buffer.append(run, static_cast<int32>(p - run));
}
