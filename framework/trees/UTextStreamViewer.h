// A read-only viewer of a large text that stays in its stream: the stream is indexed once
// (the start of every line) and each paint reads only the lines it shows, through a
// buffered stream, drawing words of an optional keyword list in the list's colour. Each of
// CR, LF, CR LF and LF CR ends a line; a line end at the end of the stream starts no empty
// line. Line i has its baseline at (i + 1) font sizes and starts an indent of spaces in; a
// tab advances four spaces. The viewer sizes itself to the lines (at least 2500 pixels
// wide) inside its scroll view. A click marks the line it hits and tells the dependents.
// The stream must stay readable and seekable while it is shown. User-interface thread only.
#pragma once
#include "CmTArray.h"
#include "UFont.h"
#include "UView.h"

class FStream;
class UKeywordList;

class UTextStreamViewer : public UView {
public:
  // The line table's first capacity; it doubles whenever it is full.
  static constexpr int32 kFirstLineCapacity = 1000;
  // The block of the buffered stream the viewer reads through.
  static constexpr uint32 kBlockSize = 10240;
  // The least width of the viewer.
  static constexpr int32 kMinWidth = 2500;
  // Bytes of one line that are measured and drawn at most (the rest of a longer line is not
  // shown, so that a stream of one huge line still paints at once).
  static constexpr int32 kMaxLineBytes = 1 << 20;
  // Line tables of streams: the start of every line.
  using LineTable = CmTArray<int64>;

  UTextStreamViewer();
  // An empty viewer of the frame, then setStream.
  UTextStreamViewer(const URect& frame, FStream* stream);
  UTextStreamViewer(const UTextStreamViewer& other);
  ~UTextStreamViewer() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UTextStreamViewer"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UTextStreamViewer(*this); }

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onAttached(UView* parent) override;

  // The same stream changes nothing; another is indexed (one reference held, the old one
  // let go), the mark cleared and, when shown, the viewer sized, scrolled to the top-left
  // and redrawn.
  void setStream(FStream* stream);
  FStream* getStream() const { return stream_; }
  void setFont(const UFont& font);
  const UFont& getFont() const { return font_; }
  // The left margin in widths of a space.
  void setIndent(int32 spaces);
  int32 getIndent() const { return indent_; }
  // The keyword list (one reference held); null: none.
  void setKeywords(UKeywordList* keywords);
  UKeywordList* getKeywords() const { return keywords_; }

  int32 getLineCount() const { return lineStarts_.count(); }
  int64 getLineStart(int32 line) const { return lineStarts_.at(line); }
  int32 getLineHeight() const;
  // Scrolls the nearest scroll view to the line (left edge, a negative line counts as 0).
  void scrollToLine(int32 line);
  // The first line from firstLine on that holds the text (case-sensitive) is scrolled to;
  // false when none does or there is no stream.
  bool findInLines(const char* text, int32 firstLine);
  // As tall as the lines (plus one), at least 2500 wide, at least the parent's size.
  void updateSize();

  // The line the last click hit: its start and length (0, 0 when none), and its number
  // (-1 when none).
  int64 getMarkStart() const { return markStart_; }
  int64 getMarkLength() const { return markLength_; }
  int32 getMarkedLine() const { return markedLine_; }

  // Indexes the stream from its start into the table: the start of every line. False when
  // the table could not grow (the lines found until then stay).
  static bool indexLines(FStream* stream, LineTable& table);

private:
  // The line's bytes without its line end, at most kMaxLineBytes.
  bool readLine(FStream& buffered, int32 line, char* bytes, int32& length) const;
  void widenTo(int32 width);
  void redrawNow();

  UKeywordList* keywords_ = nullptr;
  FStream* stream_ = nullptr;
  UFont font_;
  int32 indent_ = 1;
  LineTable lineStarts_{0, kFirstLineCapacity};
  int64 markStart_ = 0;
  int64 markLength_ = 0;
  int32 markedLine_ = -1;
};
