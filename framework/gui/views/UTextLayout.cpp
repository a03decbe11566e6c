/*
 * Breaks a text into lines once, on construction, and then answers size queries and draws from the
 * stored lines. breakText() walks the text by byte position, tries ever longer pieces with
 * measure() and passes each finished piece to addLine(), which also fixes the one line height
 * shared by the whole layout. The wrapped-text helpers build a temporary layout for each call.
 * fitTextToWidth() stands apart: it makes no layout and measures with the port instead.
 */
#include "UTextLayout.h"
#include "CmString.h"
#include "FClass.h"
#include "FSystemLanguage.h"
#include "MultiByteText.h"
#include "UDrawDevice.h"
#include "UDrawPort.h"
#include <cstring>
#include <string>

CM_DEFINE_CLASS(UTextLayout, CmLinkedList, nullptr, 0)

namespace {
constexpr const char* kTabSpaces = "     ";

// The text with every tab written as five spaces (what is measured).
std::string expandTabs(const char* text, int32 length) {
  // The copy also ends the string at length, which the width call needs because a piece usually
  // stops in the middle of the text.
  std::string out;
  for (int32 i = 0; i < length; ++i) {
    if (UTextLayout::isTab(text[i]))
      out += kTabSpaces;
    else
      out += text[i];
  }
  return out;
}

// The length of the line break at p (CR LF and LF CR count as one); 0 when none.
int32 breakLength(const char* p) {
  if (!UTextLayout::isLineBreak(p[0])) return 0;
  // Two equal characters are two breaks, so "a\n\nb" keeps its blank line. Reading p[1] stays
  // within the text, since p[0] is not the terminating zero.
  if (UTextLayout::isLineBreak(p[1]) && p[1] != p[0]) return 2;
  return 1;
}
} // namespace

UTextLayout::UTextLayout(const char* text, const URect& area, const UFont& font)
    : font_(font), area_(area) {
  // Set before any line is added, so that the list owns the strings breakText() appends.
  setOwnership(kOwning);
  breakText(text);
}

const char* UTextLayout::lineAt(int32 index) const {
  const CmString* s = static_cast<const CmString*>(at(index));
  return s ? s->text() : nullptr;
}

int32 UTextLayout::measure(const char* text, int32 length) const {
  return UFont::getStringWidth(font_, expandTabs(text, length).c_str());
}

void UTextLayout::addLine(const char* text, int32 length) {
  // Leading tabs become five spaces each; tabs inside the line stay.
  std::string line;
  int32 i = 0;
  for (; i < length && isTab(text[i]); ++i) line += kTabSpaces;
  line.append(text + i, static_cast<size_t>(length - i));
  // The first line with characters sets the height for all. A text of nothing but line breaks
  // leaves it at 0, so getHeight() gives 0 and draw() does nothing.
  if (lineHeight_ == 0 && !line.empty()) {
    URect bounds;
    UFont::measureText(font_, line.c_str(), bounds);
    const int32 extra = IsMultiByteLanguage(FSystemLanguage::systemIndex()) ? 2 : 1;
    lineHeight_ = bounds.getHeight() + extra;
  }
  // A line that cannot be made is left out of the layout.
  if (auto* s = new (std::nothrow) CmString(line.c_str(), static_cast<int32>(line.size())))
    if (!append(s)) s->dropReference();
}

void UTextLayout::breakText(const char* text) {
  removeAll();
  lineHeight_ = 0;
  if (!text) return;
  const int32 row = FSystemLanguage::systemIndex();
  const bool doubleByte = IsMultiByteLanguage(row);
  const int32 n = static_cast<int32>(std::strlen(text));
  const int32 w = area_.getWidth();
  int32 pos = 0;
  // With room for five equal characters, "aa bb cc" is tried as "aa", "aa bb" and "aa bb cc"; the
  // last is too wide, so the line ends at the remembered 5, the space is skipped and "cc" follows.
  while (pos < n) {
    const int32 start = pos;
    int32 remembered = -1;
    int32 end = -1;
    bool byBreak = false;
    int32 i = start;
    while (end < 0) {
      // The next candidate: every character in double-byte text, else the next space, tab,
      // line break or the end.
      int32 j = i;
      if (doubleByte) {
        if (j < n && !isLineBreak(text[j]))
          j += (IsLeadByte(row, static_cast<uint8>(text[j])) && j + 1 < n) ? 2 : 1;
      } else {
        while (j < n && !isLineBreak(text[j]) && !isTab(text[j]) && !isSpace(text[j])) ++j;
      }
      // In double-byte text j may just have moved past a character; a break found there is then
      // handled in the next round, when j equals i.
      const bool atBreak = j < n && isLineBreak(text[j]) && (!doubleByte || j == i);
      const bool fits = measure(text + start, j - start) <= w;
      if (fits) {
        remembered = j;
        if (j >= n || atBreak) {
          end = j;
          byBreak = atBreak;
        } else {
          // Word text steps over the space or tab, or the search would stop at it again.
          i = doubleByte ? j : j + 1;
        }
      } else if (remembered > start || (remembered == start && doubleByte)) {
        end = remembered;
      } else {
        // Nothing fits yet: the first word (or character) stays whole on its own line.
        end = j;
        byBreak = atBreak;
      }
    }
    if (end == start && doubleByte && !byBreak && end < n)
      end += (IsLeadByte(row, static_cast<uint8>(text[end])) && end + 1 < n) ? 2 : 1;
    // Always make progress (a width too small for even a tab).
    if (end == start && !byBreak && end < n && !isSpace(text[end]) && !isLineBreak(text[end]))
      ++end;
    // An empty piece becomes a line only when a real line break ended it; that is how blank lines
    // survive.
    if (end > start || byBreak) addLine(text + start, end - start);
    pos = end;
    // After a real break only the break itself is skipped, so spaces that indent the next line
    // stay. After a wrap the spaces at the cut are dropped.
    if (byBreak) {
      pos += breakLength(text + pos);
    } else {
      while (pos < n && (isSpace(text[pos]) || isLineBreak(text[pos]))) ++pos;
    }
  }
}

int32 UTextLayout::getWidestLine() const {
  int32 widest = 0;
  for (int32 i = 0; i < count(); ++i) {
    const char* line = lineAt(i);
    if (!line || !*line) continue;
    const int32 width = UFont::getStringWidth(font_, line);
    if (width > widest) widest = width;
  }
  return widest;
}

void UTextLayout::draw(UDrawDevice* port, int32 align) const {
  if (!port || lineHeight_ <= 0) return;
  const int32 horizontal = align & (kLeft | kRight);
  // Lines are placed upwards from the bottom edge, last one first, so a text that is too tall runs
  // out over the top. This bit wins over kTop.
  if (align & kBottom) {
    int32 bottom = area_.bottom;
    for (int32 i = count() - 1; i >= 0; --i, bottom -= lineHeight_) {
      const char* line = lineAt(i);
      if (line && *line)
        port->drawStringInRect(line, URect(area_.left, bottom - lineHeight_, area_.right, bottom),
                               horizontal, 0);
    }
    return;
  }
  int32 top = area_.top;
  const int32 total = getHeight();
  // Centring needs spare room: three lines of 12 in a height of 100 start 32 down. A taller text
  // starts at the top edge and runs past the bottom.
  if ((align & ~(kLeft | kRight)) == 0 && total < area_.getHeight())
    top += (area_.getHeight() - total) / 2;
  for (int32 i = 0; i < count(); ++i, top += lineHeight_) {
    const char* line = lineAt(i);
    if (line && *line)
      port->drawStringInRect(line, URect(area_.left, top, area_.right, top + lineHeight_),
                             horizontal, 0);
  }
}

int32 drawWrappedText(UDrawPort* port, const char* text, const URect& area, const UFont& font,
                      int32 align) {
  UTextLayout layout(text, area, font);
  layout.draw(port, align);
  return layout.getHeight();
}

int32 getWrappedTextHeight(const char* text, int32 width, const UFont& font) {
  // Only the width matters for breaking; the height of 10 is never used here.
  UTextLayout layout(text, URect(0, 0, width, 10), font);
  return layout.getHeight();
}

bool getTextExtent(const char* text, const UFont& font, UPoint* size) {
  UTextLayout layout(text, URect(0, 0, 100000, 10), font);
  const UPoint extent(layout.getWidestLine(), layout.getHeight());
  if (size) *size = extent;
  return extent.h != 0 && extent.v != 0;
}

// Lengths and cuts count characters, not bytes, so no two-byte character is split. The text is
// replaced only by a candidate that is narrower than the area.
bool fitTextToWidth(UDrawDevice* port, FTypes::String& text, const URect& area, int32 mode) {
  const int32 length = MultiByteLengthInLanguage(text.text());
  if (length <= 7) return false;
  if (!port) return true;
  const int32 width = area.getWidth();
  if (port->getStringWidth(text.text()) <= width) return true;
  FTypes::String head, tail, candidate;
  if (mode == 0) {
    MultiByteSubstring(text.text(), length - 2, 2, tail);
    // Ten characters "abcdefghij" are tried as "abcde...ij", "abcd...ij" and "abc...ij"; going
    // from long to short keeps as much as fits.
    for (int32 n = length - 5; n >= 3; --n) {
      MultiByteSubstring(text.text(), 0, n, head);
      candidate = head;
      candidate += "...";
      candidate += tail.text();
      if (port->getStringWidth(candidate.text()) < width) {
        text = candidate;
        return true;
      }
    }
  } else if (mode == 1 && length > 2) {
    // The gap grows from the middle both ways: "abcdefghij" gives "abc...hij", "ab...ij", "a...j"
    // and at last "..." alone.
    const int32 half = length / 2;
    for (int32 i = 2; i < length && half - i >= 0; ++i) {
      MultiByteSubstring(text.text(), 0, half - i, head);
      MultiByteSubstring(text.text(), half + i, length - half - i, tail);
      candidate = head;
      candidate += "...";
      candidate += tail.text();
      if (port->getStringWidth(candidate.text()) < width) {
        text = candidate;
        return true;
      }
    }
  }
  return true;
}
