/*
 * Translates between entity names and one-byte character codes, using a single constant table for
 * both directions. Decoding scans the rows in order and compares names, while escaping reads an
 * index by byte value that is built from the flagged rows on first use. Row order matters wherever
 * a code occurs twice, as the earlier row decides which name is written.
 */
#include "FXmlEntityTable.h"
#include <cstring>

namespace {
// Rows 1-34: ASCII punctuation and the line-end bytes; then the Latin-1 names of 160-255
// (no row for 173, a second row "half" for 189).
const FXmlEntity kRows[FXmlEntityTable::kRowCount] = {
    {34, "quot", true},    {38, "amp", true},      {60, "lt", true},      {62, "gt", true},
    {92, "bsol", false},   {39, "apos", false},    {33, "excl", false},   {35, "num", false},
    {36, "dollar", true},  {37, "percnt", false},  {40, "lpar", false},   {41, "rpar", false},
    {42, "ast", false},    {43, "plus", false},    {44, "comma", false},  {45, "hyphen", false},
    {46, "period", false}, {47, "sol", false},     {58, "colon", false},  {59, "semi", false},
    {61, "equals", false}, {63, "quest", false},   {64, "commat", false}, {91, "lsqb", false},
    {93, "rsqb", false},   {94, "circ", true},     {95, "horbar", false}, {96, "grave", true},
    {123, "lcub", false},  {124, "verbar", false}, {125, "rcub", false},  {126, "tilde", false},
    {10, "nl", true},      {13, "cr", true},       {160, "nbsp", true},   {161, "iexcl", true},
    {162, "cent", true},   {163, "pound", true},   {164, "curren", true}, {165, "yen", true},
    {166, "brvbar", true}, {167, "sect", true},    {168, "uml", true},    {169, "copy", true},
    {170, "ordf", true},   {171, "laquo", true},   {172, "not", true},    {174, "reg", true},
    {175, "macr", true},   {176, "deg", true},     {177, "plusmn", true}, {178, "sup2", true},
    {179, "sup3", true},   {180, "acute", true},   {181, "micro", true},  {182, "para", true},
    {183, "middot", true}, {184, "cedil", true},   {185, "sup1", true},   {186, "ordm", true},
    {187, "raquo", true},  {188, "frac14", true},  {189, "frac12", true}, {189, "half", true},
    {190, "frac34", true}, {191, "iquest", true},  {192, "Agrave", true}, {193, "Aacute", true},
    {194, "Acirc", true},  {195, "Atilde", true},  {196, "Auml", true},   {197, "Aring", true},
    {198, "AElig", true},  {199, "Ccedil", true},  {200, "Egrave", true}, {201, "Eacute", true},
    {202, "Ecirc", true},  {203, "Euml", true},    {204, "Igrave", true}, {205, "Iacute", true},
    {206, "Icirc", true},  {207, "Iuml", true},    {208, "ETH", true},    {209, "Ntilde", true},
    {210, "Ograve", true}, {211, "Oacute", true},  {212, "Ocirc", true},  {213, "Otilde", true},
    {214, "Ouml", true},   {215, "times", true},   {216, "Oslash", true}, {217, "Ugrave", true},
    {218, "Uacute", true}, {219, "Ucirc", true},   {220, "Uuml", true},   {221, "Yacute", true},
    {222, "THORN", true},  {223, "szlig", true},   {224, "agrave", true}, {225, "aacute", true},
    {226, "acirc", true},  {227, "atilde", true},  {228, "auml", true},   {229, "aring", true},
    {230, "aelig", true},  {231, "ccedil", true},  {232, "egrave", true}, {233, "eacute", true},
    {234, "ecirc", true},  {235, "euml", true},    {236, "igrave", true}, {237, "iacute", true},
    {238, "icirc", true},  {239, "iuml", true},    {240, "eth", true},    {241, "ntilde", true},
    {242, "ograve", true}, {243, "oacute", true},  {244, "ocirc", true},  {245, "otilde", true},
    {246, "ouml", true},   {247, "divide", true},  {248, "oslash", true}, {249, "ugrave", true},
    {250, "uacute", true}, {251, "ucirc", true},   {252, "uuml", true},   {253, "yacute", true},
    {254, "thorn", true},  {255, "yuml", true},
};
} // namespace

const FXmlEntity* FXmlEntityTable::rows() { return kRows; }

uint8 FXmlEntityTable::codeForName(const char* name, int32 length) {
  // 0 can mean "not found" because no row has that code.
  if (!name || length <= 0) return 0;
  // The row count must match the initialiser exactly: a missing row would leave a null name for
  // strlen to read.
  for (const FXmlEntity& row : kRows) {
    // Comparing lengths first lets name point into a longer text without a terminator, and keeps
    // "am" from matching "amp". Case counts: "Agrave" gives 192 and "agrave" 224.
    if (std::strlen(row.name) == static_cast<size_t>(length) &&
        std::memcmp(row.name, name, static_cast<size_t>(length)) == 0)
      return row.code;
  }
  return 0;
}

namespace {
// The first flagged row of every byte value, so that escaping is one lookup per byte.
struct EscapeIndex {
  // Null marks a byte that has no flagged row, such as 39, whose "apos" is decoded but not used
  // for escaping.
  const char* names[256] = {};
  EscapeIndex() {
    // Runs backwards so that the earliest row is written last and wins. For 189, "half" is stored
    // first and then replaced by "frac12".
    for (int32 i = FXmlEntityTable::kRowCount - 1; i >= 0; --i) {
      if (kRows[i].escape) names[kRows[i].code] = kRows[i].name;
    }
  }
};
} // namespace

const char* FXmlEntityTable::escapeNameFor(uint8 code) {
  // Built once, on the first call; the language makes this initialisation thread-safe, and the
  // index is only read afterwards. A uint8 cannot exceed the 256 slots, so no range check is
  // needed.
  static const EscapeIndex index;
  return index.names[code];
}
