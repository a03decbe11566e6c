// Walks a private copy of a text token by token. The delimiter set is given anew with
// every call; runs of delimiters are skipped, and the delimiter that ended the last token
// is kept (0 when the text ended it, newline before the first token).
#pragma once
#include "CmString.h"

class CmTokens : public CmObject {
  CM_DECLARE_CLASS
public:
  CmTokens() = default;
  explicit CmTokens(const char* text) : text_(text ? text : "") {}
  CmTokens(const CmTokens& other);
  CmTokens& operator=(const CmTokens& other);
  ~CmTokens() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  int32 hash(int32 size) const override;

  // The next token (never null; empty when there is none).
  const char* next(const char* delimiters);
  void reset() { offset_ = 0; }
  char lastDelimiter() const { return lastDelimiter_; }
  int32 offset() const { return offset_; }
  const CmString& token() const { return token_; }
  const CmString& text() const { return text_; }

private:
  CmString text_;
  int32 offset_ = 0;
  CmString token_;
  char lastDelimiter_ = '\n';
};
