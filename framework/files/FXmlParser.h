// The framework's XML reader: an event reader over any FStream that calls the overridable
// handlers below for element starts (with their attributes), element ends, character data
// and comments. It works on bytes: no encodings are decoded, the XML declaration is read
// and ignored, document type declarations and CDATA sections are skipped. Character data
// runs up to the end tag of the enclosing element, so it may hold a raw "<". References
// are decoded in attribute values only (FXmlEntityTable).
//
// The parser holds one reference to its stream and owns everything else; it belongs to one
// thread. Malformed input of any kind ends the parse with an error code, never more.
#pragma once
#include "FString.h"
#include "FXmlAttribute.h"
#include <memory>
#include <string>
#include <vector>

class FStream;

class FXmlParser {
public:
  enum Options : int32 {
    kDeliverComments = 0x01,
    kBackslashQuotes = 0x02,
    kSplitNestedComments = 0x04,
    kKeepBlanks = 0x08,
    kStopAfterRoot = 0x10
  };
  enum Error : int32 {
    kNoError = 0,
    kMalformed = 1,
    kUnexpectedTag = 2,
    kUnexpectedEnd = 3,
    kMissingAttributes = 4,
    kUnexpectedTagName = 5,
    // Memory ran out during the parse.
    kOutOfMemory = 6
  };

  static constexpr int32 kBufferedBlockSize = 2048;
  static constexpr int32 kTokenSize = 4096;
  static constexpr int32 kMaxAttributeNameLength = 47;
  static constexpr int32 kMaxAttributeValueLength = 2047;
  static constexpr int32 kCommentPieceSize = 4094;

  FXmlParser(FStream* stream, bool buffered);
  FXmlParser(const FXmlParser&) = delete;
  FXmlParser& operator=(const FXmlParser&) = delete;
  virtual ~FXmlParser();

  // Handlers, called in document order. startElement's attributes are valid only during
  // the call; isEmpty is true for "/>". A false answer ends the parse with error 2.
  virtual bool startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                            void* userData);
  virtual bool endElement(const char* name, void* userData);
  // text is not terminated; a length of 0 marks the end of one run of character data.
  virtual void characters(const char* text, int32 length, void* userData);
  virtual void comment(const char* text, void* userData, bool isLast);

  void setStream(FStream* stream);
  FStream* getStream() const { return stream_; }
  // Reads until the data ends, an error occurs or the stop rules apply; true without error.
  // A handler may call it again for the content of the element it is in: that call returns
  // when the element closes.
  bool parse(void* userData = nullptr);
  bool parseQuietly();

  int32 getError() const { return error_; }
  void setError(int32 error) { error_ = error; }
  int32 getLine() const { return line_; }
  int32 getOptions() const { return options_; }
  void setOptions(int32 options) { options_ = options; }
  bool isQuiet() const { return quiet_; }

  FString getErrorText() const;
  static const char* errorText(int32 error);
  // "Line %d" with the number of line ends seen plus one.
  FString formatErrorLine() const;
  FString getCurrentElementName() const;
  int32 countOpenElements() const { return static_cast<int32>(openCount_); }
  // Stream position of the next byte the parser will consume.
  int64 getPosition();

private:
  enum Token {
    kEndToken,
    kBlanksToken,
    kLineEndToken,
    kEmptyCloseToken,
    kInstructionCloseToken,
    kTagCloseToken,
    kAttributeToken,
    kEndTagToken,
    kInstructionStartToken,
    kCommentStartToken,
    kSectionStartToken,
    kDeclarationStartToken,
    kStartTagToken,
    kTextToken,
    kErrorToken
  };

  // The next byte (0 to 255) or -1 at the end of the data; inline while the block has
  // bytes and none are pushed back.
  int next() {
    if (pushedBack_.empty() && blockPos_ < blockFill_)
      return static_cast<uint8>(block_[blockPos_++]);
    return nextSlow();
  }
  int peek() {
    if (pushedBack_.empty() && blockPos_ < blockFill_) return static_cast<uint8>(block_[blockPos_]);
    return peekSlow();
  }
  int nextSlow();
  int peekSlow();
  void unread(int c);
  // Counts one line for a CR or LF, taking a directly following byte of the other kind.
  void countLineEnd(int c);
  // Appends to the token; false when the token buffer is full.
  bool append(int c);
  void recycleAttributes();
  // Takes the block's bytes from the read position up to the first one that stops accepts
  // into the token (nothing while bytes are pushed back). 1: that byte is next in the
  // block; 0: the block ran out first; -1: the token is full, and as byte by byte the byte
  // that did not fit is consumed.
  template <typename Stops>
  int scanInto(Stops stops);

  // The loop of parse(), which catches the allocation failures it lets through.
  void parseContent();
  Token readContentToken();
  Token readTagToken();
  Token readText(int first);
  Token readAttributeToken(int first);

  void handleStartTag();
  void handleEndTag();
  void handleText();
  void handleInstruction();
  void readComment(bool deliver);
  void skipSection();
  void skipDeclaration();
  bool parseAttribute(const std::string& token, FXmlAttributeList& list);
  // Appends an attribute from the pool (or a new one) with the name and the value, its
  // references decoded when it has any; false with error 6 without memory.
  bool storeAttribute(const char* name, size_t nameLength, const char* value, size_t valueLength,
                      bool hasReference, FXmlAttributeList& list);
  // One attribute of a start tag read straight from the block when all of it is there and
  // it is accepted, exactly as the token reader and parseAttribute would take it. 1: taken;
  // 0: nothing consumed, the token reader goes on; -1: the memory ran out.
  int takeAttributeFromBlock();

  FStream* stream_ = nullptr;
  int32 line_ = 0;
  bool quiet_ = false;
  int32 error_ = kNoError;
  int32 options_ = 0;
  void* userData_ = nullptr;

  int32 blockSize_ = 1;
  std::vector<char> block_;
  int32 blockFill_ = 0;
  int32 blockPos_ = 0;
  bool endOfData_ = false;
  // Bytes stepped back over, newest last; they are consumed again before the block.
  std::string pushedBack_;

  std::string token_;
  bool textFilled_ = false;
  // The names of the open elements in the first openCount_ entries; the entries above are
  // kept with their memory for the next elements. Each name has a place of its own, which
  // stays while a handler's nested parse opens more.
  std::vector<std::unique_ptr<std::string>> openNames_;
  size_t openCount_ = 0;
  // Lends its memory to the copy of a name a handler gets.
  std::string spareName_;
  // The decoded value of an attribute with references.
  std::string decoded_;
  FXmlAttributeList attributes_;
  std::vector<FXmlAttribute*> pool_;
};

// Copies text into output (room for at least length bytes) with blanks at the start of
// every line removed; options 0x01: line ends become a space instead of LF; 0x02: character
// and entity references are decoded. Answers the output length.
int32 NormalizeXmlText(int32 options, const char* text, int32 length, char* output);

// Decodes one reference body (the text between "&" and ";"): "#x" and hexadecimal digits,
// "#" and decimal digits (the low byte of the number), or an entity name. 0 when it does
// not decode.
uint8 DecodeXmlReference(const char* body, int32 length);
