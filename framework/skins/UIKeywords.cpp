/*
 * Converts between texts of option words and integer values by means of constant keyword tables,
 * and reads plain numbers and number lists from text. parseFlags and parseChoice pass through a
 * small per-thread cache; on a miss they walk the table, drop rows by a byte test and then search
 * the text for the whole word. formatFlags and formatChoice walk the same tables the other way,
 * and joinKeywords merges two of their results. The cache is the only state kept between calls and
 * knows a table by its address, so a table's rows must not change while the program runs. The
 * uivalues scanners keep no state and report failure by returning false.
 */
#include "UIKeywords.h"
#include <cstdint>
#include <cstring>

namespace uikeys {
// The empty row ends a table: its null keyword stops the loops that walk it, and without it they
// would run past the array. "center" has no row because parseJustify handles it. The values are
// single bits, so "left|top" gives 0x11.
const UIKeyword kJustify[] = {{"left", 1}, {"right", 2}, {"top", 0x10}, {"bottom", 0x20}, {}};
// The words of kJustify with other values: "left" is 1 there and 0x100 here. This is why a cached
// answer has to be tied to its table and not to the text alone.
const UIKeyword kAttach[] = {
    {"left", 0x100}, {"top", 0x200}, {"right", 0x400}, {"bottom", 0x800}, {}};
const UIKeyword kFontStyle[] = {{"bold", 1}, {"italic", 2}, {"underline", 4}, {"strikeout", 8}, {}};
const UIKeyword kTemplateButtons[] = {{"ok", 1}, {"cancel", 2}, {}};
// The values share bits, so they are alternatives and not flags: formatFlags with 0xD2 would write
// all three words, while formatChoice compares for equality and gives "panelstyle".
const UIKeyword kTemplateKind[] = {
    {"windowstyle", 0xFF}, {"panelstyle", 0xD2}, {"dialogstyle", 0x400F2}, {}};
const UIKeyword kTemplateOptions[] = {{"noframe", 0x10000000},
                                      {"sizable", 1},
                                      {"remembersize", 0x1000},
                                      {"rememberpos", 0x2000},
                                      {"rememberviews", 0x4000},
                                      {"sizegrip", 0x800},
                                      {"transparent", 0x40000000},
                                      {"clientmovable", 0x8000},
                                      {"minimize", 8},
                                      {}};
// Running numbers, not bits. Combined as flags, "onoff" (1) and "on" (2) would give 3, which is
// "button". "push" is 0, the same value parseChoice returns when no row matches.
const UIKeyword kSwitchMode[] = {
    {"push", 0},        {"onoff", 1},  {"on", 2},     {"multiple", 7}, {"menu", 4},
    {"commandmenu", 5}, {"repeat", 6}, {"button", 3}, {"notify", 8},   {}};
// The lowest bit here is 0x100, above the largest number in kSwitchMode, so a mode and these
// options fit into one integer without touching each other.
const UIKeyword kSwitchOptions[] = {{"immediate", 0x100}, {"rollover", 0x400}, {"nodraw", 0x800},
                                    {"scheme", 0x1000},   {"edit", 0x2000},    {}};
const UIKeyword kRadioGroupAlign[] = {{"vert", 1}, {"horiz", 2}, {}};
const UIKeyword kCheckBoxKind[] = {{"cross", 1}, {}};
const UIKeyword kCheckBoxOptions[] = {{"radio", 2}, {}};
// "circular" comes first and also occurs inside "relativ-circular". parseChoice gives 1 for the
// longer word only because insideLongerKeyword rejects the first row.
const UIKeyword kKnobMode[] = {{"circular", 0}, {"relativ-circular", 1}, {"linear", 2}, {}};
const UIKeyword kKnobOptions[] = {{"popup-slider", 0x200},
                                  {"rotate-handle", 0x1000},
                                  {"alphaDial", 0x400},
                                  {"showvalue", 0x2000},
                                  {}};
const UIKeyword kTextOptions[] = {{"border", 1},
                                  {"no-title", 2},
                                  {"title-right", 4},
                                  {"hide-inactive", 8},
                                  {"led", 0x20},
                                  {"ledmixmap", 0x40},
                                  {"fit-string", 0x80},
                                  {"size-display", 0x10},
                                  {"transparent", 0x200},
                                  {"double-click", 0x400},
                                  {"no-navigation", 0x100},
                                  {}};
// Both bits lie above those of kTextOptions, so the two tables can share one value.
// kValueBoxOptions and kOptionMenuOptions use 0x800 and 0x1000 again with other meanings, so a
// value has to be formatted with the table it was parsed with.
const UIKeyword kEditOptions[] = {{"immediate", 0x800}, {"always-notify", 0x1000}, {}};
const UIKeyword kValueBoxOptions[] = {{"no-updown", 0x800},
                                      {"popup-slider", 0x1000},
                                      {"popup-verti-slider", 0x2000},
                                      {"horiz-valuebar", 0x8000},
                                      {"bilinear", 0x10000},
                                      {"no-slider", 0x4000},
                                      {}};
const UIKeyword kUpDownBoxOptions[] = {{"updown", 1},         {"leftright", 2}, {"up", 4},
                                       {"down", 8},           {"left", 0x10},   {"right", 0x20},
                                       {"transparent", 0x40}, {"repeat", 0x80}, {}};
// "transparent" has the same word and bit, 0x200, as in kTextOptions. When the texts of both
// tables are put together, joinKeywords keeps the word from being written twice.
const UIKeyword kOptionMenuOptions[] = {
    {"transparent", 0x200}, {"nodropdown", 0x800},    {"commandmenu", 0x2000}, {"popdown", 0x1000},
    {"menubreak", 0x8000},  {"popupselect", 0x10000}, {"rollover", 0x20000},   {}};
// Holds only the end row, so parsing with it gives 0 and formatting gives an empty text.
const UIKeyword kOptionToggleOptions[] = {{}};
// The negative values make this a table of alternatives: -1 has every bit set, so formatFlags
// would write "solidrect" for any value but 0. Only a comparison for equality, as in formatChoice,
// tells these rows apart.
const UIKeyword kDecorKind[] = {
    {"workarea", 0},   {"dialogframe", 2}, {"groupframe", 3},   {"solidrect", -1},
    {"framerect", -2}, {"invisible", -3},  {"separator", 0x11}, {}};
const UIKeyword kMultiPaneKind[] = {{"tabsTop", 0}, {"tabBottom", 1}, {}};
const UIKeyword kImageOptions[] = {
    {"scale", 1},     {"hrepeat", 2},        {"vrepeat", 4},        {"animate", 8},
    {"custom", 0x10}, {"tiledmargin", 0x20}, {"keepaspect", 0x100}, {}};
const UIKeyword kLabelOptions[] = {{"autowidth", 1}, {}};
const UIKeyword kExpandableOptions[] = {
    {"exchange", 2}, {"title", 1}, {"static-expand", 8}, {"title-expand", 0x10}, {}};
const UIKeyword kRowColumnOptions[] = {{"vertical", 2},      {"horizontal", 1}, {"noautosize", 8},
                                       {"wordwrap", 0x10},   {"clip", 0x20},    {"clipfirst", 0x40},
                                       {"equalsize", 0x100}, {"table", 0x400},  {}};
// "once" is 0 and adds no bit, so as flags it reads the same as a text without "repeat", and
// formatFlags does not write it. "repeat|backward" gives 0x21.
const UIKeyword kAnimationMode[] = {{"once", 0},        {"repeat", 1},       {"forward", 0x10},
                                    {"backward", 0x20}, {"interrupt", 0x40}, {}};
const UIKeyword kDynamicBitmapOptions[] = {{"hrepeat", 1}, {"vrepeat", 2}, {}};
const UIKeyword kAlignOptions[] = {{"hcenter", 1}, {"vcenter", 2}, {"right", 4}, {"bottom", 8}, {}};
const UIKeyword kAlternativeOptions[] = {{"resizeToChild", 1}, {"resizeParents", 2}, {}};
const UIKeyword kListOptions[] = {{"hscroll", 1},
                                  {"vscroll", 2},
                                  {"title", 8},
                                  {"border", 0x10},
                                  {"transparent", 0x80},
                                  {"noscreencopy", 0x400},
                                  {}};
// The bits begin at 0x4000, above the highest one in kListOptions (0x400), so a value can carry
// options of both tables.
const UIKeyword kTableOptions[] = {{"vlines", 0x4000},         {"hlines", 0x8000},
                                   {"select", 0x10000},        {"exclusive", 0x20000},
                                   {"selectAlways", 0x40000},  {"close", 0x800000},
                                   {"extLastCol", 0x20000000}, {}};
const UIKeyword kProgressBarOptions[] = {{"border", 1}, {"nodigits", 2}, {}};
const UIKeyword kCustomSettingsOptions[] = {
    {"grouping", 1},    {"reorder", 2},     {"sizewindow", 4},
    {"extended", 8},    {"nomenu", 0x10},   {"vertical", 0x20},
    {"commands", 0x80}, {"default", 0x100}, {}};
const UIKeyword kCustomItemOptions[] = {{"fixed", 1},      {"hidden", 2},      {"variant", 8},
                                        {"sizable", 0x10}, {"floating", 0x20}, {}};
const UIKeyword kCustomGroupOptions[] = {{"vertical", 1}, {}};
const UIKeyword kTextEditorOptions[] = {
    {"border", 1}, {"wordwrap", 2}, {"sync-on-detach", 4}, {"sync-on-focus", 8}, {}};
const UIKeyword kColumnListOptions[] = {{"move", 1}, {"size", 2},        {"translate", 4},
                                        {"sort", 8}, {"hideable", 0x10}, {}};
const UIKeyword kColumnKind[] = {{"text", 1},      {"counter", 2},   {"checkbox", 4},
                                 {"checkmark", 8}, {"bitmap", 0x10}, {}};
// These bits lie above the kinds in kColumnKind, whose highest is 0x10, so a kind and its options
// can be held in one integer.
const UIKeyword kColumnOptions[] = {{"edit", 0x10000}, {"doubleclick", 0x20000}, {}};
const UIKeyword kLoopOptions[] = {{"failskip", 1}, {"failspace", 2}, {}};
// Several words begin with another row's word. For "vertical-small-reversed" parseChoice passes
// over "vertical" and "vertical-small", each part of a longer match, and returns 4.
const UIKeyword kSliderOrientation[] = {{"horizontal", 8},
                                        {"vertical", 1},
                                        {"vertical-small", 2},
                                        {"horizontal-small", 0x10},
                                        {"vertical-small-reversed", 4},
                                        {"horizontal-small-reversed", 0x20},
                                        {}};
// "verticalsmallreverse" and "horizontalsmallreverse" carry the bits 4 and 0x20 that
// kSliderOrientation gives to its two reversed rows. The other bits here do not occur in that
// table.
const UIKeyword kSliderOptions[] = {{"no-reverse", 0x40},
                                    {"jump", 0x80},
                                    {"touch", 0x100},
                                    {"ramp", 0x200},
                                    {"border", 0x400},
                                    {"popup", 0x800},
                                    {"volume", 0x1000},
                                    {"mousetransparent", 0x2000},
                                    {"verticalsmallreverse", 4},
                                    {"horizontalsmallreverse", 0x20},
                                    {"lightstriplinear", 0x10000},
                                    {"lightstriplinearmax", 0x20000},
                                    {"lightstripbilinear", 0x40000},
                                    {"scale", 0x80000},
                                    {"tiled", 0x100000},
                                    {"split", 0x400000},
                                    {"segments", 0x200000},
                                    {"showvalue", 0x800000},
                                    {}};
const UIKeyword kScrollBarOrientation[] = {{"horizontal", 0}, {"vertical", 1}, {}};
// "horizontal" is 0, so as a flag it changes nothing: a text with neither direction reads the
// same, and formatFlags leaves the word out. Direction shows only in bit 1.
const UIKeyword kSeparatorOptions[] = {{"horizontal", 0},
                                       {"vertical", 1},
                                       {"tl-max", 2},
                                       {"br-max", 4},
                                       {"keep-tl", 8},
                                       {"keep-br", 0x10},
                                       {"attach-tl", 0x20},
                                       {"update", 0x40},
                                       {"simple", 0x80},
                                       {"multiple", 0x100},
                                       {}};
const UIKeyword kBitmapScaleOptions[] = {{"horizontal", 0}, {"vertical", 1}, {"manipulate", 2}, {}};
const UIKeyword kFilmStripAlign[] = {{"vertical", 0}, {"horizontal", 1}, {}};
const UIKeyword kPresetFlags[] = {{"temporary", 1}, {}};

// The order matches the event indexes of UIEventEntry, from 0 for "onMouseover" to 5 for
// "onSwitchoff"; a position here can serve as an event index only while both orders agree.
const char* const kSwitchEvents[6] = {"onMouseover", "onMouseout", "onMousedown",
                                      "onMouseup",   "onSwitchon", "onSwitchoff"};

namespace {
// A name's position is its index, so a name put in the middle shifts the indexes of those after
// it. The number of names must equal kAttributeNameCount: with fewer, the remaining slots would be
// null and attributeNameIndex would hand null to strcmp.
const char* const kAttributeNames[kAttributeNameCount] = {"bitmap",
                                                          "background",
                                                          "handle",
                                                          "offset",
                                                          "stripcolor",
                                                          "just",
                                                          "bgcolor",
                                                          "displaywidth",
                                                          "align",
                                                          "blink",
                                                          "class",
                                                          "buttons",
                                                          "size",
                                                          "attach",
                                                          "title",
                                                          "tip",
                                                          "help",
                                                          "locator",
                                                          "cursor",
                                                          "width",
                                                          "height",
                                                          "margin",
                                                          "minwidth",
                                                          "face",
                                                          "mode",
                                                          "color",
                                                          "value",
                                                          "rect",
                                                          "mask",
                                                          "path",
                                                          "condition",
                                                          "file",
                                                          "name",
                                                          "icon",
                                                          "maximum",
                                                          "knobmode",
                                                          "data",
                                                          "framecount",
                                                          "defaultframe",
                                                          "framealign",
                                                          "interval",
                                                          "alpha",
                                                          "bitmaps",
                                                          "segmentsize",
                                                          "shape",
                                                          "sizelimit",
                                                          "expandtemplate",
                                                          "spacing",
                                                          "id",
                                                          "comment",
                                                          "script",
                                                          "href",
                                                          "background-style",
                                                          "rowheight",
                                                          "colwidth",
                                                          "min-topleft",
                                                          "min-bottomright",
                                                          "parent",
                                                          "flags",
                                                          "group",
                                                          "chars",
                                                          "charwidth",
                                                          "bitmapfont",
                                                          "step",
                                                          "distance",
                                                          "modeval",
                                                          "category",
                                                          "command",
                                                          "shortcut",
                                                          "alternative",
                                                          "popup-size",
                                                          "range",
                                                          "variable",
                                                          "rate",
                                                          "all",
                                                          "opaque",
                                                          "center",
                                                          "vertical",
                                                          "horizontal",
                                                          "border",
                                                          "temporary",
                                                          "reference"};
} // namespace

// The inverse of attributeNameIndex. An index outside the table, including the -1 that function
// returns for an unknown name, gives null.
const char* attributeNameAt(int32 index) {
  return index >= 0 && index < kAttributeNameCount ? kAttributeNames[index] : nullptr;
}

// Compares the names one by one, exactly and with regard to case, so "Bitmap" is not found
// although "bitmap" has index 0.
int32 attributeNameIndex(const char* name) {
  if (!name) return -1;
  for (int32 i = 0; i < kAttributeNameCount; ++i)
    if (std::strcmp(kAttributeNames[i], name) == 0) return i;
  return -1;
}
} // namespace uikeys

namespace {
// Only the ASCII letters count, whatever the locale. Digits, hyphens, bars and bytes above 127
// therefore act as word boundaries in keywordHit.
bool keywordsIsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The bytes a text holds: a keyword with a byte the text lacks cannot occur in it, which
// spares most rows of a table the search.
class ByteSet {
public:
  // The text must not be null; both users check that first. The cast to unsigned matters, since a
  // byte above 127 could otherwise become a negative index.
  explicit ByteSet(const char* text) {
    for (; *text; ++text) add(static_cast<uint8>(*text));
  }
  // False is certain, true is not: order and repetition are ignored, so "dlob" may hold "bold". A
  // true answer therefore still needs the real search.
  bool mayHold(const char* keyword) const {
    for (; *keyword; ++keyword)
      if (!has(static_cast<uint8>(*keyword))) return false;
    return true;
  }

private:
  // The top two bits of the byte choose one of four 64-bit words and the lower six the bit in it.
  // For 'a' (97) that is word 1, bit 33.
  void add(uint8 c) { bits_[c >> 6] |= uint64(1) << (c & 63); }
  bool has(uint8 c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }
  uint64 bits_[4] = {};
};

// The answers for the last texts read with each table: style texts repeat from node to
// node, so most are found here instead of searched again. One set per thread.
struct Remembered {
  // Null marks an unused slot. It cannot match a lookup, because the parse functions turn a null
  // table away before they reach the cache.
  const UIKeyword* table = nullptr;
  // Which of the two parse functions the answer belongs to; the same text and table can give
  // different results in each.
  bool choice = false;
  int32 length = 0;
  int32 value = 0;
  // Not terminated and not initialised. Only the first length bytes count, and they are read only
  // once table, choice and length have matched.
  char text[40];
};
// One less than the size of Remembered::text, so the copied bytes always fit. Raise both together.
constexpr int32 kRememberedLongest = 39;
constexpr uint32 kRememberedCount = 32;
// Each thread has its own slots, so lookups need no lock.
thread_local Remembered tRemembered[kRememberedCount];

// Returns the cached answer for this text, table and kind, or calls compute and stores its result,
// replacing whatever the slot held. A hash collision costs only a new search, since the full key
// is compared before a hit is accepted. A result of 0 is cached like any other.
template <typename Compute>
int32 remembered(const char* text, const UIKeyword* table, bool choice, Compute compute) {
  uint32 hash = 2166136261u;
  int32 n = 0;
  // Hashing and measuring run in one pass. The length limit is tested before the byte, so a long
  // text is read no further than needed.
  for (; n < kRememberedLongest && text[n]; ++n)
    hash = (hash ^ static_cast<uint8>(text[n])) * 16777619u;
  // A byte left over means the text has 40 or more characters and would not fit the slot. It is
  // computed each time and the cache stays as it is.
  if (text[n]) return compute();
  // The table's address and the kind of parse go into the slot choice. The kind flips the lowest
  // bit, which the remainder by 32 keeps, so the flag and choice answers for one text and table
  // never push each other out.
  hash ^= static_cast<uint32>(reinterpret_cast<uintptr_t>(table) >> 4) ^ (choice ? 1u : 0u);
  Remembered& r = tRemembered[hash % kRememberedCount];
  if (r.table == table && r.choice == choice && r.length == n &&
      std::memcmp(r.text, text, static_cast<size_t>(n)) == 0)
    return r.value;
  const int32 value = compute();
  r.table = table;
  r.choice = choice;
  r.length = n;
  std::memcpy(r.text, text, static_cast<size_t>(n));
  r.value = value;
  return value;
}
} // namespace

namespace {
// Where the keyword occurs in the text as a whole word (its first occurrence only); null
// when it does not.
const char* keywordHit(const char* text, const char* keyword) {
  // An empty keyword is refused because strstr would find it at the start of any text.
  if (!text || !keyword || !*keyword) return nullptr;
  const char* hit = std::strstr(text, keyword);
  if (!hit) return nullptr;
  // The first test keeps hit[-1] from reading before the text. A letter on either side rejects the
  // hit: "on" is not found in "onoff", but "title" is found in "no-title", because a hyphen is no
  // letter.
  if (hit != text && keywordsIsLetter(hit[-1])) return nullptr;
  const char after = hit[std::strlen(keyword)];
  return after == '\0' || !keywordsIsLetter(after) ? hit : nullptr;
}

// Whether the row's occurrence at the hit is part of the occurrence of a longer keyword of
// the table ("circular" inside "relativ-circular"): that text names the longer keyword.
bool insideLongerKeyword(const char* text, const UIKeyword* table, const UIKeyword* row,
                         const char* hit) {
  // Worked example: in "relativ-circular" the word "circular" is hit at offset 8 with length 8,
  // and the longer keyword at 0 with length 16. Since 0 <= 8 and 8 + 8 <= 16, the short hit lies
  // inside the long one.
  const size_t length = std::strlen(row->keyword);
  for (const UIKeyword* other = table; other->keyword; ++other) {
    const size_t otherLength = std::strlen(other->keyword);
    // Only a strictly longer keyword can contain the row's word, so the row itself and words of
    // equal length are passed over without a search.
    if (other == row || otherLength <= length) continue;
    const char* otherHit = keywordHit(text, other->keyword);
    if (otherHit && otherHit <= hit && hit + length <= otherHit + otherLength) return true;
  }
  return false;
}
} // namespace

bool UIKeywordOccurs(const char* text, const char* keyword) {
  return keywordHit(text, keyword) != nullptr;
}

// Tests each row on its own and combines the values of those that occur, so the order of words in
// the text and the separator between them do not matter: "italic|bold" and "bold italic" both give
// 3 with kFontStyle. Unlike parseChoice, it also counts a keyword found inside a longer,
// hyphenated one. Unknown words are ignored; null arguments give 0.
int32 parseFlags(const char* text, const UIKeyword* table) {
  if (!text || !table) return 0;
  return remembered(text, table, false, [&] {
    const ByteSet bytes(text);
    int32 value = 0;
    // The byte test goes first because it is cheaper than a search of the text; UIKeywordOccurs
    // then decides.
    for (const UIKeyword* row = table; row->keyword; ++row)
      if (bytes.mayHold(row->keyword) && UIKeywordOccurs(text, row->keyword)) value |= row->value;
    return value;
  });
}

// When a text names several rows, the table's order decides and not the text's: "menu|push" gives
// 0 with kSwitchMode, because "push" is the first row. A result of 0 may also mean that nothing
// matched or that an argument was null.
int32 parseChoice(const char* text, const UIKeyword* table) {
  if (!text || !table) return 0;
  return remembered(text, table, true, [&] {
    const ByteSet bytes(text);
    // The first row in table order that the text names; a keyword that occurs only as part
    // of a longer keyword of the table does not count.
    for (const UIKeyword* row = table; row->keyword; ++row) {
      if (!bytes.mayHold(row->keyword)) continue;
      const char* hit = keywordHit(text, row->keyword);
      if (hit && !insideLongerKeyword(text, table, row, hit)) return row->value;
    }
    return int32(0);
  });
}

// Writes the words in table order with "|" between them: 5 with kFontStyle gives "bold|underline".
// A row counts as soon as it shares one bit with the value, a row of value 0 never appears, and
// bits without a row are dropped silently.
FString formatFlags(int32 value, const UIKeyword* table) {
  FString out;
  if (!table) return out;
  for (const UIKeyword* row = table; row->keyword; ++row)
    if (row->value & value) {
      if (!out.isEmpty()) out += "|";
      out += row->keyword;
    }
  return out;
}

// Looks for an equal value, so rows of 0 or below work too; the first such row wins. No match or a
// null table gives an empty text.
FString formatChoice(int32 value, const UIKeyword* table) {
  if (table)
    for (const UIKeyword* row = table; row->keyword; ++row)
      if (row->value == value) return FString(row->keyword);
  return FString();
}

// "center" needs its own test because its value is 0, which would otherwise be taken for "nothing
// recognised" and replaced by the default. The test is for the whole text: "top|center" goes on to
// parseFlags and gives 0x10.
int32 parseJustify(const char* text, int32 defaultValue) {
  if (!text) return defaultValue;
  if (std::strcmp(text, "center") == 0) return 0;
  const int32 flags = parseFlags(text, uikeys::kJustify);
  return flags ? flags : defaultValue;
}

// Appends to first those words of second that first lacks, keeping their order: "vertical|clip"
// and "clip|table" give "vertical|clip|table".
FString joinKeywords(const FString& first, const FString& second) {
  // A keyword both tables hold is written once.
  FString out(first);
  const char* p = second.text();
  while (*p) {
    const char* end = std::strchr(p, '|');
    const int32 n = end ? static_cast<int32>(end - p) : static_cast<int32>(std::strlen(p));
    const FString word(p, n);
    bool present = false;
    for (const char* q = first.text(); *q && !present;) {
      const char* qEnd = std::strchr(q, '|');
      const int32 m = qEnd ? static_cast<int32>(qEnd - q) : static_cast<int32>(std::strlen(q));
      // The pieces are not terminated, so lengths are compared before bytes; otherwise "up" would
      // match the beginning of "updown".
      present = m == n && std::strncmp(q, p, static_cast<size_t>(n)) == 0;
      q = qEnd ? qEnd + 1 : q + m;
    }
    // Length 0 comes from a leading or doubled bar and is skipped, so no empty word is written.
    if (n > 0 && !present) {
      if (!out.isEmpty()) out += "|";
      out += word;
    }
    p = end ? end + 1 : p + n;
  }
  return out;
}

namespace uivalues {
namespace {
bool keywordsIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

// Makes a terminated copy of part of a text: short pieces go into the object's own buffer, longer
// ones into long_. With a length of 0 or less the text is not read at all. text_ is assigned only
// for long pieces, so the short paths depend on the value the class gives it beforehand.
TextCopy::TextCopy(const char* text, int32 length) {
  if (length <= 0) {
    local_[0] = '\0';
    return;
  }
  // Strictly less, to leave one byte of the buffer for the terminator.
  if (length < static_cast<int32>(sizeof(local_))) {
    std::memcpy(local_, text, static_cast<size_t>(length));
    local_[length] = '\0';
    length_ = length;
    return;
  }
  long_.assign(text, length);
  // Taken after the assignment because it refers to the text that long_ now holds; long_ must not
  // be changed afterwards while text_ is in use.
  text_ = long_.text();
  length_ = long_.length();
}

// Reads a number from pos on, after blanks and an optional sign, and moves pos behind the last
// digit. On failure pos and value stay unchanged, so the caller can try something else at the same
// place. A sign must touch its digits: "- 5" fails.
bool scanDecimal(const char* text, int32& pos, int32& value) {
  if (!text) return false;
  int32 i = pos;
  while (keywordsIsBlank(text[i])) ++i;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (text[i] < '0' || text[i] > '9') return false;
  int64 v = 0;
  // Digits beyond the limit are still consumed but no longer added, so v cannot overflow 64 bits
  // however long the number is. With "99999999999" v stops at 9999999999 after ten digits, and the
  // eleventh only moves i.
  for (; text[i] >= '0' && text[i] <= '9'; ++i)
    if (v <= 2147483648LL) v = v * 10 + (text[i] - '0');
  value = saturate(negative ? -v : v);
  pos = i;
  return true;
}

// Reads "#" followed by hex digits, or else a decimal number. Text after the number is not checked
// in either form, so "12px" gives 12.
bool scanIntOrHex(const char* text, int32& value) {
  if (!text) return false;
  int32 i = 0;
  while (keywordsIsBlank(text[i])) ++i;
  if (text[i] != '#') {
    int32 pos = 0;
    return scanDecimal(text, pos, value);
  }
  ++i;
  uint32 v = 0;
  bool any = false;
  for (;; ++i) {
    const char c = text[i];
    int32 d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
    if (d < 0) break;
    // Beyond eight digits the upper ones are shifted out: "#123456789" gives 0x23456789. Eight
    // digits fill all 32 bits, so "#FFFFFFFF" comes out as -1.
    v = (v << 4) | static_cast<uint32>(d);
    any = true;
  }
  // Separates a "#" without digits, which is a failure, from "#0", which is a valid zero.
  if (!any) return false;
  value = static_cast<int32>(v);
  return true;
}

// Reads exactly count numbers separated by commas, with blanks allowed around them. Values are
// stored as they are read, so after a false return the first entries may already be overwritten.
bool scanList(const char* text, int32* values, int32 count, bool star) {
  if (!text) return false;
  int32 pos = 0;
  for (int32 n = 0; n < count; ++n) {
    if (n > 0) {
      while (keywordsIsBlank(text[pos])) ++pos;
      if (text[pos] != ',') return false;
      ++pos;
    }
    // The search for a star uses its own position, so pos stays put when there is none and
    // scanDecimal skips the blanks itself.
    int32 look = pos;
    while (keywordsIsBlank(text[look])) ++look;
    if (star && text[look] == '*') {
      // A star stands for the largest int32: with star set, "10, *, 5" gives 10, 2147483647 and 5.
      // Without star the same text fails in scanDecimal.
      values[n] = 2147483647;
      pos = look + 1;
      continue;
    }
    if (!scanDecimal(text, pos, values[n])) return false;
  }
  while (keywordsIsBlank(text[pos])) ++pos;
  // Anything left except blanks is a failure, so "1,2,3" read with a count of 2 is refused, not
  // cut short.
  return text[pos] == '\0';
}
} // namespace uivalues
