// Text layout shared by text views, text displays and alerts: a text broken into lines
// that fit a width (word wrap; in double-byte text between any two characters, never
// inside a two-byte character), drawn with horizontal and vertical alignment, and a
// one-line text shortened with "..." to fit a width. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include "UFont.h"
#include "URect.h"

class UDrawDevice;
class UDrawPort;

class UTextLayout : public CmLinkedList {
public:
  // Alignment bits: 0x1 left, 0x2 right (neither: centred), 0x10 top, 0x20 bottom
  // (neither: centred vertically).
  static constexpr int32 kLeft = 0x1;
  static constexpr int32 kRight = 0x2;
  static constexpr int32 kTop = 0x10;
  static constexpr int32 kBottom = 0x20;

  // Breaks the text into lines as wide as the area at most (a null text: no lines).
  UTextLayout(const char* text, const URect& area, const UFont& font);
  CM_DECLARE_CLASS

  // The lines (owned CmString objects).
  int32 countLines() const { return count(); }
  const char* lineAt(int32 index) const;
  int32 getLineHeight() const { return lineHeight_; }
  // Lines x line height.
  int32 getHeight() const { return count() * lineHeight_; }
  // The width of the widest non-empty line; 0 without lines.
  int32 getWidestLine() const;
  // Draws the lines in the area.
  void draw(UDrawDevice* port, int32 align) const;

  // Character classes of the text code.
  static bool isLineBreak(char c) { return c == '\r' || c == '\n'; }
  static bool isTab(char c) { return c == '\t'; }
  static bool isSpace(char c) { return c == ' '; }

private:
  void breakText(const char* text);
  int32 measure(const char* text, int32 length) const;
  void addLine(const char* text, int32 length);

  UFont font_;
  URect area_;
  int32 lineHeight_ = 0;
};

// Draws the text wrapped into the area; its height (lines x line height).
int32 drawWrappedText(UDrawPort* port, const char* text, const URect& area, const UFont& font,
                      int32 align);
// The height of the text wrapped to the width.
int32 getWrappedTextHeight(const char* text, int32 width, const UFont& font);
// The size of the text with only its own line breaks; true when both sides are non-zero.
bool getTextExtent(const char* text, const UFont& font, UPoint* size);
// Shortens the text with "..." so that it fits the area's width in the port's font: mode 0
// keeps the start (and the last two characters), mode 1 cuts in the middle. False for a
// text of seven characters or fewer (left alone); true otherwise, also when nothing fits
// and the text stays as it is.
bool fitTextToWidth(UDrawDevice* port, FTypes::String& text, const URect& area, int32 mode);
