/*
 * Lets a component read XML through a reference-counted interface while the inherited FXmlParser
 * does the parsing. The component obtains the parser from its registered factory, calls setInput
 * with a stream and a handler, and then parse. The virtual callbacks of the base class arrive here
 * and are passed on to that handler. Without a handler, parse and stop refuse to work.
 */
#include "FPlugXmlParser.h"
#include "FHostClassEntry.h"
#include "FObjectCounter.h"
#include "FStream.h"
#include <cstring>
#include <new>

const FUID IID_IXmlParser(0x1E918FA1, 0x96E911D5, 0xBECC00A0, 0xC9A636BC);
const FUID IID_IXmlParser2(0x2537E8B9, 0xF40C4885, 0x8FFD8E5D, 0x5FE6C312);

// Queues the parser's two host-class entries for the application's construction.
namespace {
FHostClassInit gXmlParserHostClasses(&FPlugXmlParser::registerHostClasses);
} // namespace

void FPlugXmlParser::registerHostClasses() {
  FHostClasses::registerHostClass(IID_IXmlParser, &FPlugXmlParser::create);
  FHostClasses::registerHostClass(IID_IXmlParser2, &FPlugXmlParser::create);
}

FUnknown* FPlugXmlParser::create() {
  auto* parser = new (std::nothrow) FPlugXmlParser;
  // The object has two bases, so the pointer is converted to the interface base first; that is the
  // address a component may use as FUnknown.
  return parser ? static_cast<IXmlParser2*>(parser) : nullptr;
}

FPlugXmlParser::FPlugXmlParser() : FXmlParser(nullptr, true) { FObjectCounter::increment(); }

FPlugXmlParser::~FPlugXmlParser() { FObjectCounter::decrement(); }

tresult FPlugXmlParser::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_IXmlParser.equals(iid) || IID_IXmlParser2.equals(iid)) {
    addRef();
    *obj = static_cast<IXmlParser2*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return static_cast<tresult>(0x80004002u);
}

int32 FPlugXmlParser::addRef() { return refCount_.fetch_add(1) + 1; }

int32 FPlugXmlParser::release() {
  int32 n = refCount_.fetch_sub(1) - 1;
  // The new count is kept in n because refCount_ no longer exists once the object is deleted.
  if (n == 0) delete this;
  return n;
}

tresult FPlugXmlParser::setInput(FUnknown* stream, IXmlParserHandler* handler) {
  // Once a handler is set it stays, so a parser serves a single input. No reference is taken on
  // the handler, which must live until parsing has ended.
  if (handler_) return kResultFalse;
  handler_ = handler;
  auto* s = static_cast<FStream*>(CmObjectFromUnknown(stream, "FStream"));
  if (!s) return kInvalidArgument;
  setStream(s);
  return kResultOk;
}

tresult FPlugXmlParser::parse(void* userData) {
  if (!handler_) return static_cast<tresult>(0x8000FFFFu);
  return FXmlParser::parse(userData) ? kResultOk : kResultFalse;
}

tresult FPlugXmlParser::stop(int32 reason) {
  if (!handler_) return static_cast<tresult>(0x8000FFFFu);
  // Stopping works by setting a parse error: reason 1 gives kUnexpectedTag, any other value
  // kMalformed.
  setError(reason == 1 ? kUnexpectedTag : kMalformed);
  return kResultOk;
}

tresult FPlugXmlParser::getCurrentElement(char* buffer, int32 size) {
  if (!buffer || size <= 0) return kInvalidArgument;
  FString name = getCurrentElementName();
  // One byte is kept for the terminating zero: with size 8, "component" is cut to "compone".
  int32 n = name.length() < size - 1 ? name.length() : size - 1;
  std::memcpy(buffer, name.text(), static_cast<size_t>(n));
  buffer[n] = 0;
  return kResultOk;
}

tresult FPlugXmlParser::setKeepBlanks(bool keep) {
  setOptions(keep ? (getOptions() | kKeepBlanks) : (getOptions() & ~kKeepBlanks));
  return kResultOk;
}

tresult FPlugXmlParser::setStopAfterRoot() {
  setOptions(getOptions() | kStopAfterRoot);
  return kResultOk;
}

tresult FPlugXmlParser::syncInput() {
  FStream* s = getStream();
  if (s) {
    // The position is read before setStream discards the buffer it depends on. The seek then
    // places the stream where the parser stands, not where its read-ahead ended.
    int64 position = getPosition();
    setStream(s); // forgets the read-ahead
    s->seek(position, 0);
  }
  return kResultOk;
}

bool FPlugXmlParser::startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                                  void* userData) {
  // The arrays below have a fixed size, so a tag with more attributes is refused whole before
  // anything is written to them.
  if (!handler_ || attributes.size() > static_cast<size_t>(kMaxForwardedAttributes)) return false;
  const char* names[kMaxForwardedAttributes];
  const char* values[kMaxForwardedAttributes];
  int32 count = 0;
  for (FXmlAttribute* a : attributes) {
    names[count] = a->name.text();
    values[count] = a->value.text();
    ++count;
  }
  // Both arrays live in this call only; a handler that needs a name or value later has to copy it.
  return handler_->startElement(this, name, count, names, values, isEmpty, userData);
}

bool FPlugXmlParser::endElement(const char* name, void* userData) {
  return handler_ ? handler_->endElement(this, name, userData) : false;
}

void FPlugXmlParser::characters(const char* text, int32 length, void* userData) {
  if (handler_) handler_->characters(this, text, length, userData);
}
