/*
 * Reads XML bytes in one forward pass and reports them through virtual handler calls, without
 * building a tree. parse loops over content tokens and passes each to a method that may read
 * further bytes itself. The names of the open elements form a stack, which pairs end tags with
 * start tags and lets a handler call parse again to consume just its own element. Bytes come from
 * a block, with pushed-back bytes ahead of it. Nested calls share the token buffer, the attribute
 * list and the error, and an error ends the loops of all of them.
 */
#include "FXmlParser.h"
#include "FFileType.h"
#include "FPreInitializer.h"
#include "FStream.h"
#include "FXmlEntityTable.h"
#include <cstring>
#include <new>

namespace {
// The XML file type is known to the file-type registry from the start.
bool registerXmlFileType() { return RegisterFileType(&gFileTypeXml); }
FPreInitializer gXmlParserPreInitializer(registerXmlFileType, "FXmlParser", 0);
} // namespace

namespace {
bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isLineEndByte(int c) { return c == '\r' || c == '\n'; }
bool isWhite(int c) { return isBlank(c) || isLineEndByte(c); }
// A string that cannot take the text keeps its old one: true only for the whole text.
bool assignAll(FString& target, const char* text, int32 length) {
  target.assign(text, length);
  return target.length() == length;
}
bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Reference bodies longer than this cannot decode (the longest entity name has 6 bytes);
// the bound keeps decoding linear in the value length.
constexpr int32 kMaxReferenceBody = 64;
} // namespace

// The buffers are made by the first parse, where a failed allocation is an error.
FXmlParser::FXmlParser(FStream* stream, bool buffered)
    : stream_(stream), blockSize_(buffered ? kBufferedBlockSize : 1) {
  if (stream_) stream_->addReference();
}

FXmlParser::~FXmlParser() {
  if (stream_) stream_->dropReference();
  for (FXmlAttribute* a : attributes_) a->dropReference();
  for (FXmlAttribute* a : pool_) a->dropReference();
}

// The default handlers accept everything and do nothing, so a derived parser overrides just the
// calls it needs. A false result from startElement or endElement ends the parse with an error.
bool FXmlParser::startElement(const char*, FXmlAttributeList&, bool, void*) { return true; }
bool FXmlParser::endElement(const char*, void*) { return true; }
void FXmlParser::characters(const char*, int32, void*) {}
void FXmlParser::comment(const char*, void*, bool) {}

void FXmlParser::setStream(FStream* stream) {
  // The new stream gains its reference before the old one loses its own, so setting the same
  // stream again cannot free it.
  if (stream) stream->addReference();
  if (stream_) stream_->dropReference();
  stream_ = stream;
  // Bytes read ahead belong to the old stream and are dropped. The line count, the error and the
  // open element names are not touched here.
  blockFill_ = blockPos_ = 0;
  endOfData_ = false;
  pushedBack_.clear();
}

const char* FXmlParser::errorText(int32 error) {
  switch (error) {
    case kMalformed: return "Xml data malformed!";
    case kUnexpectedTag: return "Unexpected tag or invalid attributes!";
    case kUnexpectedEnd: return "Unexpected end of file!";
    case kMissingAttributes: return "Not enough actual attributes in tag!";
    case kUnexpectedTagName: return "Unexpected Tag!";
    case kOutOfMemory: return "Not enough memory!";
    default: return "";
  }
}

FString FXmlParser::getErrorText() const { return FString(errorText(error_)); }

FString FXmlParser::formatErrorLine() const {
  FString out;
  out.printf("Line %d", static_cast<int>(line_) + 1);
  return out;
}

FString FXmlParser::getCurrentElementName() const {
  if (openCount_ == 0) return FString();
  // Entries at openCount_ and beyond are spare strings kept for reuse, so the size of openNames_
  // is not the depth.
  const std::string& name = *openNames_[openCount_ - 1];
  return FString(name.data(), static_cast<int32>(name.size()));
}

int64 FXmlParser::getPosition() {
  if (!stream_) return 0;
  // The stream stands past the bytes already fetched. With tell at 4096, a block of 4096 read up
  // to 100 and 2 bytes pushed back, the result is 4096 - 3996 - 2 = 98.
  return stream_->tell() - (blockFill_ - blockPos_) - static_cast<int64>(pushedBack_.size());
}

// Pushed-back bytes come first, the last one pushed leading. An end or a failed read is remembered
// in endOfData_, so the stream is not asked again until another one is set.
int FXmlParser::nextSlow() {
  if (!pushedBack_.empty()) {
    int c = static_cast<uint8>(pushedBack_.back());
    pushedBack_.pop_back();
    return c;
  }
  if (blockPos_ >= blockFill_) {
    if (endOfData_ || !stream_) return -1;
    int64 n = stream_->read(block_.data(), static_cast<int64>(block_.size()));
    if (n <= 0) {
      endOfData_ = true;
      blockFill_ = blockPos_ = 0;
      return -1;
    }
    blockFill_ = static_cast<int32>(n);
    blockPos_ = 0;
  }
  return static_cast<uint8>(block_[blockPos_++]);
}

int FXmlParser::peekSlow() {
  int c = next();
  if (c >= 0) unread(c);
  return c;
}

void FXmlParser::unread(int c) {
  if (c >= 0) pushedBack_.push_back(static_cast<char>(c));
}

// Takes the second byte of a pair only when it differs from the first: CR LF is one line end,
// while LF LF is two, the second being left for the next read.
void FXmlParser::countLineEnd(int c) {
  int d = peek();
  if (isLineEndByte(d) && d != c) next();
  ++line_;
}

bool FXmlParser::append(int c) {
  if (static_cast<int32>(token_.size()) >= kTokenSize) return false;
  token_.push_back(static_cast<char>(c));
  return true;
}

// Appends the run of block bytes before the first stop byte to the token. Returns 1 when a stop
// byte was found (it stays unread), 0 when the block ran out or pushed-back bytes must be read
// first, and -1 when the token is full. After 0 the caller goes on byte by byte through next(),
// which also refills the block.
template <typename Stops>
int FXmlParser::scanInto(Stops stops) {
  if (!pushedBack_.empty()) return 0;
  const char* from = block_.data() + blockPos_;
  const char* end = block_.data() + blockFill_;
  const char* at = from;
  while (at < end && !stops(static_cast<uint8>(*at))) ++at;
  const size_t span = static_cast<size_t>(at - from);
  const size_t room = static_cast<size_t>(kTokenSize) - token_.size();
  if (span > room) {
    token_.append(from, room);
    // The extra byte is the one that did not fit. The byte-wise way has also consumed it by the
    // time append refuses it, so both ways stop at the same position.
    blockPos_ += static_cast<int32>(room) + 1;
    return -1;
  }
  token_.append(from, span);
  blockPos_ += static_cast<int32>(span);
  return at < end ? 1 : 0;
}

void FXmlParser::recycleAttributes() {
  // Room first: a failed growth leaves every attribute in exactly one list. Last in first:
  // the next tag's first attribute takes this tag's first object, whose texts then mostly
  // keep their length and so their memory.
  pool_.reserve(pool_.size() + attributes_.size());
  for (auto it = attributes_.rbegin(); it != attributes_.rend(); ++it) pool_.push_back(*it);
  attributes_.clear();
}

FXmlParser::Token FXmlParser::readContentToken() {
  token_.clear();
  textFilled_ = false;
  int c = next();
  if (c < 0) return kEndToken;
  // Blanks before text are dropped as a token of their own, so "  hi" yields blanks and then the
  // text "hi", unless the option keeps them.
  if (isBlank(c) && !(options_ & kKeepBlanks)) {
    while (isBlank(peek())) next();
    return kBlanksToken;
  }
  if (isLineEndByte(c)) {
    countLineEnd(c);
    return kLineEndToken;
  }
  if (c != '<') return readText(c);

  int d = next();
  if (d == '/') {
    for (;;) {
      const int scanned = scanInto([](uint8 b) { return isWhite(b) || b == '>'; });
      if (scanned < 0) return kErrorToken;
      int e = next();
      if (e < 0 || isWhite(e)) return kErrorToken;
      if (e == '>') return kEndTagToken;
      if (!append(e)) return kErrorToken;
    }
  }
  if (d == '?') {
    for (;;) {
      int e = next();
      if (e < 0) break;
      if (isWhite(e)) {
        unread(e);
        break;
      }
      if (!append(e)) return kErrorToken;
    }
    return kInstructionStartToken;
  }
  if (d == '!') {
    int e = next();
    if (e == '-') {
      next(); // the second hyphen
      return kCommentStartToken;
    }
    if (e == 'D' || e == 'd' || e == '[') {
      append(e);
      // With the first letter this takes seven bytes, the length of both "DOCTYPE" and "[CDATA[",
      // so the skipping methods start right behind the keyword.
      for (int i = 0; i < 6; ++i) {
        int f = next();
        if (f < 0) break;
        append(f);
      }
      return e == '[' ? kSectionStartToken : kDeclarationStartToken;
    }
    return kErrorToken;
  }
  if (d < 0) return kErrorToken;
  // The first byte of the name goes back so that the loop checks it like the others: "<>" or "< a"
  // leaves the token empty and ends as an error.
  unread(d);
  for (;;) {
    const int scanned = scanInto([](uint8 b) { return isWhite(b) || b == '/' || b == '>'; });
    if (scanned < 0) return kErrorToken;
    if (scanned > 0) break;
    int e = next();
    if (e < 0) break;
    if (isWhite(e) || e == '/' || e == '>') {
      unread(e);
      break;
    }
    if (!append(e)) return kErrorToken;
  }
  return token_.empty() ? kErrorToken : kStartTagToken;
}

// Inside an element, text that has begun runs on until "</" and that element's name; other tags
// met on the way are kept as text. Outside any element the first "<" ends it. A full token returns
// early with textFilled_ set, and handleText reads the rest.
FXmlParser::Token FXmlParser::readText(int c) {
  const std::string* inner = openCount_ == 0 ? nullptr : openNames_[openCount_ - 1].get();
  std::string seen;
  for (;;) {
    if (c < 0) {
      token_.clear();
      return kEndToken; // text that reaches the end of the data is dropped
    }
    if (c == '<') {
      if (!inner) {
        unread(c);
        return kTextToken;
      }
      // Does "</" and the innermost element's name follow?
      seen.assign(1, '<');
      bool matched = false;
      int d = next();
      if (d == '/') {
        seen.push_back('/');
        const char* name = inner->data();
        const int32 length = static_cast<int32>(inner->size());
        // This tests only that the closing tag begins with the name: in element "ab", "</abc"
        // stops the text too. handleEndTag then compares the whole name and rejects it.
        matched = true;
        for (int32 i = 0; i < length; ++i) {
          int e = next();
          if (e != static_cast<uint8>(name[i])) {
            unread(e);
            matched = false;
            break;
          }
          seen.push_back(static_cast<char>(e));
        }
      } else {
        unread(d);
      }
      if (matched) {
        // Pushed in reverse, the bytes are read again in their old order, so the next content
        // token is the end tag itself.
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) unread(static_cast<uint8>(*it));
        return kTextToken;
      }
      // Any other "<" and what was looked at are text.
      for (size_t i = 0; i < seen.size(); ++i) {
        if (!append(static_cast<uint8>(seen[i]))) {
          // The bytes that no longer fit go back, from the last down to the first refused one, so
          // none is lost between this token and the pieces handleText delivers.
          for (size_t j = seen.size(); j > i; --j) unread(static_cast<uint8>(seen[j - 1]));
          textFilled_ = true;
          return kTextToken;
        }
      }
    } else {
      // There is room for this byte, because the loop returns as soon as the token is full.
      append(c);
      // The run of bytes up to the next "<" straight from the block, within the token.
      if (pushedBack_.empty() && blockPos_ < blockFill_) {
        const char* from = block_.data() + blockPos_;
        size_t span = static_cast<size_t>(blockFill_ - blockPos_);
        const size_t room = static_cast<size_t>(kTokenSize) - token_.size();
        if (span > room) span = room;
        if (const void* hit = std::memchr(from, '<', span))
          span = static_cast<size_t>(static_cast<const char*>(hit) - from);
        token_.append(from, span);
        blockPos_ += static_cast<int32>(span);
      }
    }
    if (static_cast<int32>(token_.size()) >= kTokenSize) {
      textFilled_ = true;
      return kTextToken;
    }
    c = next();
  }
}

// Reads what can stand between a tag's name and its end; instructions use it too. A "/" or "?"
// counts only with ">" directly behind it.
FXmlParser::Token FXmlParser::readTagToken() {
  token_.clear();
  int c = next();
  if (c < 0) return kEndToken;
  if (isBlank(c) && !(options_ & kKeepBlanks)) {
    while (isBlank(peek())) next();
    return kBlanksToken;
  }
  if (isLineEndByte(c)) {
    countLineEnd(c);
    return kLineEndToken;
  }
  if (c == '/') return next() == '>' ? kEmptyCloseToken : kErrorToken;
  if (c == '?') return next() == '>' ? kInstructionCloseToken : kErrorToken;
  if (c == '>') return kTagCloseToken;
  return readAttributeToken(c);
}

// Collects one whole attribute, from its name to its closing quote. White space between "=" and
// the opening quote is left out of the token, but its line ends are counted.
FXmlParser::Token FXmlParser::readAttributeToken(int c) {
  for (;;) {
    if (c < 0 || !append(c)) return kErrorToken;
    if (c == '=') break;
    // The rest of the name straight from the block; the "=" itself goes the byte way.
    if (scanInto([](uint8 b) { return b == '='; }) < 0) return kErrorToken;
    c = next();
  }
  c = next();
  while (isWhite(c)) {
    if (isLineEndByte(c)) countLineEnd(c);
    c = next();
  }
  if (c != '"' && c != '\'') return kErrorToken;
  const int quote = c;
  if (!append(c)) return kErrorToken;
  int previous = 0;
  for (;;) {
    // The value up to its closing quote straight from the block (without the backslash
    // rule); the quote itself goes the byte way.
    if (!(options_ & kBackslashQuotes) && scanInto([quote](uint8 b) { return b == quote; }) < 0)
      return kErrorToken;
    c = next();
    if (c < 0 || !append(c)) return kErrorToken;
    // With the backslash option, a quote directly after a backslash belongs to the value.
    // parseAttribute applies the same rule, so both find the same end.
    if (c == quote && !((options_ & kBackslashQuotes) && previous == '\\')) return kAttributeToken;
    previous = c;
  }
}

// Returns the byte for a reference body, the part between "&" and ";", or 0 when it cannot be
// decoded. "#x41" gives 4 * 16 + 1 = 65. "#321" gives 321 modulo 256, also 65. Only a lower-case
// "x" marks a hexadecimal number.
uint8 DecodeXmlReference(const char* body, int32 length) {
  if (!body || length <= 0) return 0;
  if (body[0] == '#') {
    bool hex = length >= 2 && body[1] == 'x';
    int32 i = hex ? 2 : 1;
    if (i >= length) return 0;
    uint32 value = 0;
    for (; i < length; ++i) {
      char c = body[i];
      uint32 digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<uint32>(c - '0');
      else if (hex && c >= 'a' && c <= 'f')
        digit = static_cast<uint32>(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F')
        digit = static_cast<uint32>(c - 'A' + 10);
      else
        return 0;
      // Only the low byte counts, so the number is kept modulo 256.
      value = (value * (hex ? 16u : 10u) + digit) & 0xFFu;
    }
    return static_cast<uint8>(value);
  }
  return FXmlEntityTable::codeForName(body, length);
}

namespace {
// Decodes the references of an attribute value in place.
void decodeReferences(std::string& value) {
  size_t semicolon = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '&') continue;
    // The semicolon found for an earlier "&" is used again while it lies ahead, which avoids
    // searching the same stretch for every "&". When none is left, no later reference can be
    // complete either.
    if (semicolon <= i) {
      semicolon = value.find(';', i + 1);
      if (semicolon == std::string::npos) return;
    }
    size_t bodyLength = semicolon - i - 1;
    if (bodyLength > static_cast<size_t>(kMaxReferenceBody)) continue;
    uint8 code = DecodeXmlReference(value.data() + i + 1, static_cast<int32>(bodyLength));
    if (code == 0) continue;
    // The loop goes on behind the decoded byte, so nothing is decoded twice: "&#38;lt;" becomes
    // "&lt;" and stays so.
    value.replace(i, bodyLength + 2, 1, static_cast<char>(code));
    // The replacement shortened the text, so the remembered position no longer fits and must be
    // searched again.
    semicolon = 0;
  }
}
} // namespace

// Splits a token from readAttributeToken into name and value. False without an error code means
// bad syntax or a part that is too long, and handleStartTag turns that into kMalformed;
// storeAttribute sets its own code when memory runs out.
bool FXmlParser::parseAttribute(const std::string& token, FXmlAttributeList& list) {
  const size_t n = token.size();
  size_t i = 0;
  while (i < n && !isWhite(static_cast<uint8>(token[i])) && token[i] != '=') ++i;
  const size_t nameLength = i;
  if (nameLength > static_cast<size_t>(kMaxAttributeNameLength)) return false;
  while (i < n && isWhite(static_cast<uint8>(token[i]))) ++i;
  if (i >= n || token[i] != '=') return false;
  ++i;
  while (i < n && isWhite(static_cast<uint8>(token[i]))) ++i;
  if (i >= n || (token[i] != '"' && token[i] != '\'')) return false;
  const char quote = token[i++];
  const size_t start = i;
  while (i < n) {
    if (token[i] == quote && !((options_ & kBackslashQuotes) && i > start && token[i - 1] == '\\'))
      break;
    ++i;
  }
  if (i - start > static_cast<size_t>(kMaxAttributeValueLength)) return false;
  const char* valueText = token.data() + start;
  const size_t valueLength = i - start;
  return storeAttribute(token.data(), nameLength, valueText, valueLength,
                        std::memchr(valueText, '&', valueLength) != nullptr, list);
}

bool FXmlParser::storeAttribute(const char* name, size_t nameLength, const char* value,
                                size_t valueLength, bool hasReference, FXmlAttributeList& list) {
  // References only where there is an "&".
  if (hasReference) {
    // Decoding works on a copy in decoded_, because the value may point straight into the block or
    // the token, which must stay as read.
    decoded_.assign(value, valueLength);
    decodeReferences(decoded_);
    value = decoded_.data();
    valueLength = decoded_.size();
  }
  FXmlAttribute* attribute = nullptr;
  if (!pool_.empty()) {
    attribute = pool_.back();
    pool_.pop_back();
  } else {
    attribute = new (std::nothrow) FXmlAttribute;
    if (!attribute) {
      error_ = kOutOfMemory;
      return false;
    }
  }
  // A pooled attribute mostly held the same name already.
  const int32 nameSize = static_cast<int32>(nameLength);
  const bool sameName = attribute->name.length() == nameSize &&
                        std::memcmp(attribute->name.text(), name, nameLength) == 0;
  if ((!sameName && !assignAll(attribute->name, name, nameSize)) ||
      !assignAll(attribute->value, value, static_cast<int32>(valueLength))) {
    attribute->dropReference();
    error_ = kOutOfMemory;
    return false;
  }
  // The attribute has left the pool and is not yet in the list, so a failed growth must release it
  // here or no list would ever free it.
  try {
    list.push_back(attribute);
  } catch (const std::bad_alloc&) {
    attribute->dropReference();
    error_ = kOutOfMemory;
    return false;
  }
  return true;
}

// Takes an attribute that lies whole in the block without copying it into the token first. Returns
// 1 when it was stored, -1 when storing failed with error_ set, and 0 when the byte-wise way must
// do it. Nothing is consumed before the final checks pass, so after 0 the token reader starts at
// the same byte.
int FXmlParser::takeAttributeFromBlock() {
  if (!pushedBack_.empty() || (options_ & kBackslashQuotes) || blockPos_ >= blockFill_) return 0;
  const char* const start = block_.data() + blockPos_;
  const char* const end = block_.data() + blockFill_;
  const uint8 first = static_cast<uint8>(*start);
  // Only where the token reader would begin an attribute token.
  if (isWhite(first) || first == '/' || first == '?' || first == '>') return 0;
  const char* p = start;
  while (p < end && !isWhite(static_cast<uint8>(*p)) && *p != '=') ++p;
  const size_t nameLength = static_cast<size_t>(p - start);
  if (nameLength == 0 || nameLength > static_cast<size_t>(kMaxAttributeNameLength)) return 0;
  while (p < end && isWhite(static_cast<uint8>(*p))) ++p;
  if (p >= end || *p != '=') return 0;
  const size_t namePart = static_cast<size_t>(p - start) + 1;
  ++p;
  int32 lines = 0;
  while (p < end && isWhite(static_cast<uint8>(*p))) {
    if (isLineEndByte(static_cast<uint8>(*p))) {
      // A CR LF or LF CR pair counts once, as the byte reader's look-ahead does.
      if (p + 1 >= end) return 0;
      if (isLineEndByte(static_cast<uint8>(p[1])) && p[1] != *p) ++p;
      ++lines;
    }
    ++p;
  }
  if (p >= end || (*p != '"' && *p != '\'')) return 0;
  const char quote = *p++;
  const char* const value = p;
  p = static_cast<const char*>(std::memchr(p, quote, static_cast<size_t>(end - p)));
  if (!p) return 0;
  const bool hasReference = std::memchr(value, '&', static_cast<size_t>(p - value)) != nullptr;
  const size_t valueLength = static_cast<size_t>(p - value);
  // Applies the limits of the byte-wise way, so the result does not depend on where blocks end.
  // For a ="xy" the name part is 3 bytes, the value 2 and the quotes 2, which makes the 7 bytes
  // its token would hold.
  if (valueLength > static_cast<size_t>(kMaxAttributeValueLength) ||
      namePart + valueLength + 2 > static_cast<size_t>(kTokenSize))
    return 0;
  blockPos_ = static_cast<int32>(p + 1 - block_.data());
  line_ += lines;
  return storeAttribute(start, nameLength, value, valueLength, hasReference, attributes_) ? 1 : -1;
}

void FXmlParser::handleStartTag() {
  recycleAttributes();
  // The name waits in the first free entry of the open names while the attributes are read
  // (no handler runs meanwhile); a non-empty element's name stays there while it is open.
  if (openCount_ == openNames_.size()) openNames_.push_back(std::make_unique<std::string>());
  std::string& name = *openNames_[openCount_];
  name.assign(token_);
  bool isEmpty = false;
  for (;;) {
    const int taken = takeAttributeFromBlock();
    if (taken > 0) continue;
    if (taken < 0) {
      recycleAttributes();
      return;
    }
    Token t = readTagToken();
    if (t == kBlanksToken || t == kLineEndToken) continue;
    if (t == kEmptyCloseToken) {
      isEmpty = true;
      break;
    }
    if (t == kTagCloseToken) break;
    if (t == kAttributeToken && parseAttribute(token_, attributes_)) continue;
    if (error_ == kNoError) error_ = kMalformed;
    recycleAttributes();
    return;
  }
  // The element counts as open before its handler runs, so a nested parse started there ends at
  // this element's end tag. An empty element is never opened and gets no endElement call.
  if (!isEmpty) ++openCount_;
  // The handler gets a copy that no nested parse of its own can change.
  std::string own;
  // Swapping borrows the spare string's memory for this call and hands it back afterwards; a
  // nested call meanwhile finds another string there.
  own.swap(spareName_);
  own.assign(name);
  // The handler receives the shared attribute list. It must read what it needs before it starts a
  // nested parse, whose first start tag recycles the list.
  const bool accepted = startElement(own.c_str(), attributes_, isEmpty, userData_);
  own.swap(spareName_);
  if (!accepted && error_ == kNoError) error_ = kUnexpectedTag;
  recycleAttributes();
}

void FXmlParser::handleEndTag() {
  if (openCount_ == 0) {
    error_ = kMalformed;
    return;
  }
  // The element is closed before its handler runs, so getCurrentElementName names the parent
  // there. The string stays in its entry until another start tag reuses it, which is why the
  // handler gets a copy.
  const std::string& open = *openNames_[--openCount_];
  // The end tag must name the element whole, not merely begin with its name. The same
  // bytes always match; other bytes of the same length as the default comparison says.
  if (token_.size() != open.size()) {
    error_ = kMalformed;
    return;
  }
  if (std::memcmp(token_.data(), open.data(), open.size()) != 0) {
    const int32 length = static_cast<int32>(open.size());
    FString name(open.data(), length);
    FString closing(token_.data(), length);
    if (name.length() != length || closing.length() != length) {
      error_ = kOutOfMemory;
      return;
    }
    if (closing.compare(name, 0) != 0) {
      error_ = kMalformed;
      return;
    }
  }
  if (quiet_) return;
  std::string own;
  own.swap(spareName_);
  own.assign(open);
  const bool accepted = endElement(own.c_str(), userData_);
  own.swap(spareName_);
  if (!accepted && error_ == kNoError) error_ = kUnexpectedTag;
}

// Delivers the token, then the rest of a text that filled it, in pieces of at most kTokenSize
// bytes. Handlers must therefore expect one text in several calls.
void FXmlParser::handleText() {
  if (!quiet_) characters(token_.data(), static_cast<int32>(token_.size()), userData_);
  if (textFilled_) {
    std::string piece;
    piece.reserve(kTokenSize);
    for (;;) {
      int c = next();
      if (c < 0) {
        error_ = kUnexpectedEnd;
        return;
      }
      if (c == '<') {
        int d = peek();
        // In this remainder a "<" ends the text only when markup can follow it: in "a < b" the
        // blank behind it keeps it as text.
        if (d == '/' || d == '?' || d == '!' || d == '_' || isAsciiLetter(d)) {
          unread(c);
          break;
        }
      }
      piece.push_back(static_cast<char>(c));
      if (static_cast<int32>(piece.size()) >= kTokenSize) {
        if (!quiet_) characters(piece.data(), static_cast<int32>(piece.size()), userData_);
        piece.clear();
      }
    }
    if (!piece.empty() && !quiet_)
      characters(piece.data(), static_cast<int32>(piece.size()), userData_);
  }
  // The call with length 0 marks the end of the text, so a handler that gathers pieces knows it
  // has them all.
  if (!quiet_ && error_ == kNoError) characters(token_.data(), 0, userData_);
}

// The contents of an instruction are checked for their form and dropped; no handler hears of them.
void FXmlParser::handleInstruction() {
  for (;;) {
    Token t = readTagToken();
    if (t == kAttributeToken || t == kBlanksToken) continue;
    if (t == kInstructionCloseToken) return;
    error_ = kMalformed;
    return;
  }
}

// Starts behind the opening "<!--". Nested comments are counted in depth and their marks are left
// out of the text, so "a<!--b-->c-->" is delivered as "abc". With the split option an inner
// opening instead ends the piece before it, depth stays 0 and the first "-->" closes the comment.
void FXmlParser::readComment(bool deliver) {
  std::string text;
  int32 depth = 0;
  const bool split = deliver && (options_ & kSplitNestedComments);
  for (;;) {
    int c = next();
    if (c < 0) {
      error_ = kUnexpectedEnd;
      return;
    }
    if (c == '-') {
      int d = next();
      if (d == '-') {
        int e = next();
        if (e == '>') {
          if (depth == 0) break;
          --depth;
          continue;
        }
        unread(e);
      }
      // Together with the unread above, this returns the bytes last one first. For "--->" the
      // second and third hyphens are read again and, with ">", close the comment.
      unread(d);
    } else if (c == '<') {
      int d = next();
      if (d == '!') {
        int e = next();
        if (e == '-') {
          int f = next();
          if (f == '-') {
            if (split) {
              // The text so far is a whole comment, even when empty (it also closes a run
              // of pieces delivered with isLast false).
              comment(text.c_str(), userData_, true);
              text.clear();
            } else {
              ++depth;
            }
            continue;
          }
          unread(f);
        }
        unread(e);
      }
      unread(d);
    } else if (isLineEndByte(c)) {
      countLineEnd(c);
    }
    if (deliver) {
      text.push_back(static_cast<char>(c));
      if (static_cast<int32>(text.size()) >= kCommentPieceSize) {
        comment(text.c_str(), userData_, false);
        text.clear();
      }
    }
  }
  if (deliver && !text.empty()) comment(text.c_str(), userData_, true);
}

// The contents of a section are dropped; only its line ends are counted. The last two bytes are
// remembered so that "]]]>" also ends it.
void FXmlParser::skipSection() {
  int previous1 = 0, previous2 = 0;
  for (;;) {
    int c = next();
    if (c < 0) {
      error_ = kUnexpectedEnd;
      return;
    }
    if (c == '>' && previous1 == ']' && previous2 == ']') return;
    if (isLineEndByte(c)) countLineEnd(c);
    previous2 = previous1;
    previous1 = c;
  }
}

// A ">" within double quotes or square brackets does not end the declaration, so the inner
// declarations of a bracketed part are skipped along with it.
void FXmlParser::skipDeclaration() {
  bool inQuotes = false, inBrackets = false;
  for (;;) {
    int c = next();
    if (c < 0) {
      error_ = kUnexpectedEnd;
      return;
    }
    if (isLineEndByte(c))
      countLineEnd(c);
    else if (c == '"')
      inQuotes = !inQuotes;
    else if (!inQuotes && c == '[')
      inBrackets = true;
    else if (!inQuotes && c == ']')
      inBrackets = false;
    else if (!inQuotes && !inBrackets && c == '>')
      return;
  }
}

bool FXmlParser::parse(void* userData) {
  // A nested call brings its own user data. The outer value is put back even after a failed
  // allocation, so the outer handlers go on with theirs.
  void* outerUserData = userData_;
  userData_ = userData;
  // The reader's buffers are standard containers: a failed allocation anywhere in the
  // parse (handlers included) ends it with an error instead of leaving the call.
  try {
    if (block_.empty()) {
      block_.resize(static_cast<size_t>(blockSize_));
      token_.reserve(kTokenSize);
    }
    parseContent();
  } catch (const std::bad_alloc&) {
    error_ = kOutOfMemory;
  }
  userData_ = outerUserData;
  return error_ == kNoError;
}

void FXmlParser::parseContent() {
  // A nested call ends once the depth falls below its value at entry. Started from the handler of
  // the third open element, it remembers 3 and returns after the end tag that leaves 2. A call
  // made at depth 0 never meets this condition.
  const size_t remembered = openCount_;
  bool done = false;
  while (!done && error_ == kNoError) {
    switch (readContentToken()) {
      case kEndToken:
        // The data ended before the open elements were closed.
        if (openCount_ != 0) error_ = kUnexpectedEnd;
        done = true;
        break;
      case kStartTagToken: handleStartTag(); break;
      case kEndTagToken:
        handleEndTag();
        if ((options_ & kStopAfterRoot) && openCount_ == 0) done = true;
        if (openCount_ < remembered) done = true;
        break;
      case kTextToken: handleText(); break;
      case kLineEndToken:
      case kBlanksToken: break;
      case kInstructionStartToken: handleInstruction(); break;
      case kCommentStartToken: readComment((options_ & kDeliverComments) != 0); break;
      case kSectionStartToken: skipSection(); break;
      case kDeclarationStartToken: skipDeclaration(); break;
      default: error_ = kMalformed; break;
    }
  }
}

// Reads on with characters and endElement silenced, while end tags are still matched against the
// open names.
bool FXmlParser::parseQuietly() {
  quiet_ = true;
  bool result = parse(nullptr);
  quiet_ = false;
  return result;
}

// Drops blanks at the start of each line and turns line ends into LF, or into a blank with option
// 0x01; option 0x02 decodes references. The output is never longer than the input, so a buffer of
// length bytes is enough. No terminating zero is written; the result is the number of bytes.
int32 NormalizeXmlText(int32 options, const char* text, int32 length, char* output) {
  if (!text || !output || length <= 0) return 0;
  int32 out = 0;
  bool lineStart = true;
  for (int32 i = 0; i < length; ++i) {
    char c = text[i];
    if (lineStart && (c == ' ' || c == '\t')) continue;
    lineStart = false;
    if (c == '\r' || c == '\n') {
      output[out++] = (options & 0x01) ? ' ' : '\n';
      // Any two line-end bytes in a row count as one here, LF LF included, unlike in countLineEnd.
      if (i + 1 < length && (text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
      lineStart = true;
      continue;
    }
    if (c == '&' && (options & 0x02)) {
      int32 j = i + 1;
      // The search for ";" stops at white space or after a body of 9 bytes. "&#65;" becomes "A"; a
      // reference that cannot be decoded is copied unchanged, starting with its "&".
      while (j < length && j - i <= 9 && text[j] != ';' && !isWhite(static_cast<uint8>(text[j])))
        ++j;
      if (j < length && text[j] == ';') {
        uint8 code = DecodeXmlReference(text + i + 1, j - i - 1);
        if (code != 0) {
          output[out++] = static_cast<char>(code);
          i = j;
          continue;
        }
      }
    }
    output[out++] = c;
  }
  return out;
}
