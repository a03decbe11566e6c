// The keyword tables of UI descriptions: ordered rows (keyword, value) that turn style texts
// into flag words or one choice and back, the ordered list of attribute names, and the
// integer and coordinate readers every node uses. A keyword occurs in a text when its first
// occurrence stands at the start or after a non-letter and is followed by the end or a
// non-letter (ASCII letters only); only that first occurrence is looked at. Plain data and
// pure functions: any thread.
#pragma once
#include "FString.h"

struct UIKeyword {
  const char* keyword; // null ends a table
  int32 value;
};

namespace uikeys {
extern const UIKeyword kJustify[];
extern const UIKeyword kAttach[];
extern const UIKeyword kFontStyle[];
extern const UIKeyword kTemplateButtons[];
extern const UIKeyword kTemplateKind[];
extern const UIKeyword kTemplateOptions[];
extern const UIKeyword kSwitchMode[];
extern const UIKeyword kSwitchOptions[];
extern const UIKeyword kRadioGroupAlign[];
extern const UIKeyword kCheckBoxKind[];
extern const UIKeyword kCheckBoxOptions[];
extern const UIKeyword kKnobMode[];
extern const UIKeyword kKnobOptions[];
extern const UIKeyword kTextOptions[];
extern const UIKeyword kEditOptions[];
extern const UIKeyword kValueBoxOptions[];
extern const UIKeyword kUpDownBoxOptions[];
extern const UIKeyword kOptionMenuOptions[];
extern const UIKeyword kOptionToggleOptions[];
extern const UIKeyword kDecorKind[];
extern const UIKeyword kMultiPaneKind[];
extern const UIKeyword kImageOptions[];
extern const UIKeyword kLabelOptions[];
extern const UIKeyword kExpandableOptions[];
extern const UIKeyword kRowColumnOptions[];
extern const UIKeyword kAnimationMode[];
extern const UIKeyword kDynamicBitmapOptions[];
extern const UIKeyword kAlignOptions[];
extern const UIKeyword kAlternativeOptions[];
extern const UIKeyword kListOptions[];
extern const UIKeyword kTableOptions[];
extern const UIKeyword kProgressBarOptions[];
extern const UIKeyword kCustomSettingsOptions[];
extern const UIKeyword kCustomItemOptions[];
extern const UIKeyword kCustomGroupOptions[];
extern const UIKeyword kTextEditorOptions[];
extern const UIKeyword kColumnListOptions[];
extern const UIKeyword kColumnKind[];
extern const UIKeyword kColumnOptions[];
extern const UIKeyword kLoopOptions[];
extern const UIKeyword kSliderOrientation[];
extern const UIKeyword kSliderOptions[];
extern const UIKeyword kScrollBarOrientation[];
extern const UIKeyword kSeparatorOptions[];
extern const UIKeyword kBitmapScaleOptions[];
extern const UIKeyword kFilmStripAlign[];
extern const UIKeyword kPresetFlags[];

// The six event attributes of switches, in their order.
extern const char* const kSwitchEvents[6];

// The ordered list of attribute names (and a few shared keyword texts), 82 entries.
constexpr int32 kAttributeNameCount = 82;
const char* attributeNameAt(int32 index);
int32 attributeNameIndex(const char* name);

// The value of the attach text "all": all four sides.
constexpr int32 kAttachAll = 0xF00;
} // namespace uikeys

// Whether the keyword occurs in the text as a whole word (first occurrence only).
bool UIKeywordOccurs(const char* text, const char* keyword);
// The OR of the values of every row that occurs; 0 for a null text.
int32 parseFlags(const char* text, const UIKeyword* table);
// The value of the first row in table order that occurs; 0 when none does. A keyword that
// occurs only inside a longer keyword of the table (as a word of it) does not count.
int32 parseChoice(const char* text, const UIKeyword* table);
// The keywords of every row whose value shares a bit with the value, joined by "|".
FString formatFlags(int32 value, const UIKeyword* table);
// The keyword of the first row whose value equals the value; empty when none does.
FString formatChoice(int32 value, const UIKeyword* table);
// Null: the default; exactly "center": 0; else the justify flags, or the default for 0.
int32 parseJustify(const char* text, int32 defaultValue);
// first, then "|" and second when both are non-empty.
FString joinKeywords(const FString& first, const FString& second);

// Number readers of the value syntaxes. Each reads from text at pos (moved past what it
// read) and answers false when nothing could be read.
namespace uivalues {
// Leading blanks, an optional sign, at least one digit; the value saturates at the 32-bit
// limits.
bool scanDecimal(const char* text, int32& pos, int32& value);
// "#" and hexadecimal digits, else a decimal (the 32-bit word of the digits).
bool scanIntOrHex(const char* text, int32& value);
// count integers separated by commas, the whole text used (blanks around allowed); every
// "*" stands for 2147483647 when star is set.
bool scanList(const char* text, int32* values, int32 count, bool star);
// A NUL-terminated copy of part of a text, kept on the stack when it is short (the pieces
// of size expressions), else in a string; a copy that finds no memory is empty.
class TextCopy {
public:
  TextCopy(const char* text, int32 length);
  TextCopy(const TextCopy&) = delete;
  TextCopy& operator=(const TextCopy&) = delete;
  const char* text() const { return text_; }
  int32 length() const { return length_; }
  bool isEmpty() const { return length_ == 0; }

private:
  char local_[128];
  FString long_;
  const char* text_ = local_;
  int32 length_ = 0;
};
// A 64-bit value brought into the 32-bit range.
inline int32 saturate(int64 v) {
  return v > 2147483647LL        ? 2147483647
         : v < -2147483647LL - 1 ? -2147483647 - 1
                                 : static_cast<int32>(v);
}
} // namespace uivalues
