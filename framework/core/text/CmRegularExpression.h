// A text pattern matched against a whole text. A pattern is a wildcard pattern ("*" any
// run of characters, "?" zero or one character, "\" makes the next character literal),
// or, when it holds a double star whose first star is not escaped, a literal text compared
// with the whole text. The case flag: non-zero compares characters exactly, 0 ignores case.
// A pattern does not change after construction; one thread at a time.
#pragma once
#include "CmObject.h"
#include "FString.h"

class CmRegularExpression : public CmObject {
  CM_DECLARE_CLASS
public:
  explicit CmRegularExpression(const char* pattern = nullptr, int32 caseFlag = 1);
  CmRegularExpression(const CmRegularExpression& other);
  ~CmRegularExpression() override;
  CmObject* clone() const override;
  // An empty pattern with the case flag 1.
  static CmObject* create();

  // True when the whole text matches (a null text is the empty text).
  bool matches(const char* text) const;
  // The wildcard matcher from a pattern position over the whole text. Works in time
  // proportional to text length x pattern length and never recurses; beyond
  // kMaxMatchWork steps it gives up and answers false.
  bool matchFrom(const char* text, int32 patternIndex) const;

  const FString& getPattern() const { return pattern_; }
  int32 getCaseFlag() const { return caseFlag_; }

  // The pattern in the string stream form, then the case flag as 16 bits. Reading
  // changes nothing unless both are read completely.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  static constexpr int64 kMaxMatchWork = int64(1) << 28;

private:
  FString pattern_;
  int32 caseFlag_ = 1;
};

// False when the pattern holds two consecutive stars of which the first is not escaped.
bool IsWildcardPattern(const char* pattern);
