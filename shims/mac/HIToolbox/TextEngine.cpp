// The multi-line text engine of the text views (MacTextEditor.h): text, paragraphs and their
// lines, drawing, keys, undo and the TXN calls. The views themselves are controls of
// Controls.cpp.
//
// The text is kept in a gap buffer of UTF-16 units, so that typing at the caret moves no
// text. Paragraphs (the runs between line breaks) keep their start offsets and their own
// layout: the visual lines they wrap into and their widths. An edit lays out only the
// paragraphs it touched again; the offsets of the paragraphs after it move by the edit's
// length. Glyphs and advances come from one scaled font per view, looked up once per
// character, and drawing places the glyphs at the same advances that measuring uses, so
// that the caret, clicks and the text agree to the pixel.
#include "QxmUtf8.h"
#include "ATSUI/ATSUI.h"
#include "HIToolbox/Appearance.h"
#include "HIToolbox/HIInternal.h"
#include "HIToolbox/MacTextEditor.h"
#include "HIToolbox/Scrap.h"
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <deque>
#include <locale.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>
#include <wctype.h>

namespace {
using hitoolbox::redrawControl;

constexpr double kBarWidth = 12;
constexpr double kInset = 3;
// Undo keeps this many steps (a run of typing, or of deleting, is one step).
constexpr size_t kUndoLimit = 500;
// Tab stops every this many space widths.
constexpr double kTabSpaces = 8;
constexpr uint32_t kSelectionColour = 0xB5D5FF;

bool isHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLow(char16_t c) { return c >= 0xDC00 && c < 0xE000; }
bool isBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// UTF-16 units in a gap buffer: the units before the gap, the gap, the units after it.
class GapText {
public:
  size_t size() const { return units_.size() - gapLength(); }
  char16_t operator[](size_t i) const {
    return i < gapStart_ ? units_[i] : units_[i + gapLength()];
  }
  // Replaces count units at pos with n units; throws std::bad_alloc (the text unchanged).
  void replace(size_t pos, size_t count, const char16_t* s, size_t n) {
    if (n > count) reserveGap(n - count);
    moveGap(pos);
    gapEnd_ += count;
    std::copy(s, s + n, units_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
    gapStart_ += n;
  }
  void copyTo(size_t from, size_t to, char16_t* out) const {
    for (size_t i = from; i < to && i < gapStart_; ++i) *out++ = units_[i];
    for (size_t i = std::max(from, gapStart_); i < to; ++i) *out++ = units_[i + gapLength()];
  }
  std::u16string substr(size_t from, size_t to) const {
    to = std::min(to, size());
    if (from >= to) return std::u16string();
    std::u16string s(to - from, u'\0');
    copyTo(from, to, &s[0]);
    return s;
  }

private:
  size_t gapLength() const { return gapEnd_ - gapStart_; }
  void moveGap(size_t pos) {
    auto at = [this](size_t i) { return units_.begin() + static_cast<std::ptrdiff_t>(i); };
    if (pos < gapStart_) {
      std::copy_backward(at(pos), at(gapStart_), at(gapEnd_));
      gapEnd_ -= gapStart_ - pos;
      gapStart_ = pos;
    } else if (pos > gapStart_) {
      const size_t n = pos - gapStart_;
      std::copy(at(gapEnd_), at(gapEnd_ + n), at(gapStart_));
      gapStart_ += n;
      gapEnd_ += n;
    }
  }
  // Room for n more units in the gap (the buffer grows by half again at least).
  void reserveGap(size_t n) {
    if (gapLength() >= n) return;
    const size_t used = size();
    const size_t capacity = std::max(used + n + 1024, used + used / 2);
    std::vector<char16_t> grown(capacity);
    std::copy(units_.begin(), units_.begin() + static_cast<std::ptrdiff_t>(gapStart_),
              grown.begin());
    const size_t after = units_.size() - gapEnd_;
    std::copy(units_.end() - static_cast<std::ptrdiff_t>(after), units_.end(),
              grown.end() - static_cast<std::ptrdiff_t>(after));
    gapEnd_ = capacity - after;
    units_.swap(grown);
  }

  std::vector<char16_t> units_;
  size_t gapStart_ = 0, gapEnd_ = 0;
};

// The code point at a unit (a surrogate pair's first unit gives the pair's).
uint32_t codePointAt(const GapText& t, size_t i) {
  const char16_t c = t[i];
  if (isHigh(c) && i + 1 < t.size() && isLow(t[i + 1]))
    return 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (t[i + 1] - 0xDC00);
  return c;
}

size_t unitsAt(const GapText& t, size_t i) {
  return isHigh(t[i]) && i + 1 < t.size() && isLow(t[i + 1]) ? 2 : 1;
}

// The C.UTF-8 character classes, for case and words beyond ASCII (ASCII rules without it).
locale_t utf8Locale() {
  static locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return l;
}
uint32_t folded(uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  locale_t l = utf8Locale();
  return l ? static_cast<uint32_t>(towlower_l(static_cast<wint_t>(c), l)) : c;
}
bool isWordCharacter(uint32_t c) {
  if (c < 0x80)
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  if (isHigh(static_cast<char16_t>(c)) || isLow(static_cast<char16_t>(c))) return true;
  locale_t l = utf8Locale();
  return l ? iswalnum_l(static_cast<wint_t>(c), l) != 0 : true;
}

struct Glyph {
  uint32_t index = 0;
  float advance = -1; // negative: not looked up yet
};

// The view's scaled font and the glyphs of the characters it has met.
class FontCache {
public:
  FontCache(uint32_t fontId, double size, bool bold, bool italic) {
    // Without a font of its own, the engine's default face.
    cairo_font_face_t* face = fontId ? QxmATSUCairoFace(fontId, bold, italic) : nullptr;
    if (!face) face = QxmATSUCairoFaceNamed("DejaVu Sans", bold, italic);
    cairo_font_face_t* own = face
                                 ? cairo_font_face_reference(face)
                                 : cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                                              CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t matrix, ctm;
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    scaled_ = cairo_scaled_font_create(own, &matrix, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(own);
    cairo_font_extents_t e;
    cairo_scaled_font_extents(scaled_, &e);
    ascent_ = e.ascent;
    lineHeight_ = std::max(1.0, e.height);
    space_ = glyph(' ').advance;
    if (space_ <= 0) space_ = size / 3;
  }
  ~FontCache() { cairo_scaled_font_destroy(scaled_); }
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  cairo_scaled_font_t* scaled() const { return scaled_; }
  double ascent() const { return ascent_; }
  double lineHeight() const { return lineHeight_; }
  double tabWidth() const { return space_ * kTabSpaces; }
  const Glyph& glyph(uint32_t c) {
    Glyph* g = nullptr;
    if (c < 0x10000) {
      if (bmp_.empty()) bmp_.resize(0x10000);
      g = &bmp_[c];
    } else {
      g = &astral_[c];
    }
    if (g->advance < 0) lookUp(c, *g);
    return *g;
  }

private:
  void lookUp(uint32_t c, Glyph& g) {
    g.advance = 0;
    g.index = 0;
    if (c < 0x20 || (c >= 0xD800 && c < 0xE000)) return;
    std::string utf8;
    qxmutf8::append(utf8, c);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled_, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         &glyphs, &count, nullptr, nullptr,
                                         nullptr) != CAIRO_STATUS_SUCCESS)
      return;
    if (count > 0) {
      cairo_text_extents_t x;
      cairo_scaled_font_glyph_extents(scaled_, glyphs, 1, &x);
      g.index = static_cast<uint32_t>(glyphs[0].index);
      g.advance = static_cast<float>(x.x_advance);
    }
    cairo_glyph_free(glyphs);
  }

  cairo_scaled_font_t* scaled_ = nullptr;
  double ascent_ = 0, lineHeight_ = 1, space_ = 4;
  std::vector<Glyph> bmp_;
  std::unordered_map<uint32_t, Glyph> astral_;
};

// One paragraph's layout: where its visual lines start (after the first, relative to the
// paragraph's start) and the width of its widest visual line.
struct Para {
  std::vector<uint32_t> wraps;
  double width = 0;
  uint32_t lines() const { return static_cast<uint32_t>(wraps.size()) + 1; }
};

// One undoable step: count units at pos were replaced by inserted (removed holds them), with
// the selection before and after.
struct Step {
  enum Kind { kTyping, kDeletingBack, kDeletingForward, kOther };
  Kind kind = kOther;
  size_t pos = 0;
  std::u16string removed, inserted;
  size_t anchorBefore = 0, endBefore = 0, anchorAfter = 0, endAfter = 0;
};

struct Engine {
  GapText text;
  std::vector<size_t> starts{0}; // the paragraphs' first offsets
  std::vector<Para> paras{Para{}};
  // Visual lines before each paragraph (one entry more than paragraphs), rebuilt when a
  // paragraph's line count changed; the widest paragraph, found again when needed.
  std::vector<uint32_t> linesBefore{0, 1};
  bool linesDirty = false;
  double widest = 0;
  bool widestDirty = false;
  // The width the paragraphs were wrapped to and the font they were measured with.
  double layoutWidth = -1;
  std::unique_ptr<FontCache> font;
  bool fontDirty = true;

  // The selection: its anchor and its moving end (the caret).
  size_t anchor = 0, caret = 0;
  double goalX = -1; // the column kept over up and down moves; negative: none
  bool wrap = false;
  bool hasHorizontalBar = true;
  uint32_t fontId = 0;
  double fontSize = 12.0;
  uint8_t face = 0; // QuickDraw style bits: 1 bold, 2 italic, 4 underline
  uint32_t background = 0xFFFFFF, colour = 0x000000;
  int32_t firstLine = 0;
  double firstX = 0; // pixels scrolled across (without wrapping)
  // What a press took hold of: the selection, a scroll bar's thumb (which then follows the
  // mouse, grabOffset from the thumb's start), or nothing (a page step in a bar's track).
  enum class Grab { kNone, kText, kVertical, kHorizontal } grab = Grab::kNone;
  double grabOffset = 0;
  // A double or triple press selects by words or paragraphs: the unit the drag extends.
  size_t grabFrom = 0, grabTo = 0;
  std::deque<Step> undo;
  std::vector<Step> redo;
  // Counts the edits of the text; the paragraphs the last one laid out again.
  uint64_t revision = 0;
  size_t changedFrom = 0, changedTo = 0;
  // Whether the next typed or deleted character may join the last undo step.
  bool coalesce = false;

  size_t selFrom() const { return std::min(anchor, caret); }
  size_t selTo() const { return std::max(anchor, caret); }
};

std::map<ControlRef, Engine>& engines() {
  static std::map<ControlRef, Engine> map;
  return map;
}

Engine* engineOf(ControlRef c) {
  auto it = engines().find(c);
  return it == engines().end() ? nullptr : &it->second;
}

// The engine's own scrap (what Cut and Copy took; what Paste inserts).
std::u16string& engineScrap() {
  static std::u16string scrap;
  return scrap;
}

std::string toUtf8(const std::u16string& s) {
  return qxmutf8::fromUtf16(s.size(), [&](size_t i) { return static_cast<uint32_t>(s[i]); });
}

std::u16string fromUtf8(const std::string& s) {
  std::u16string out;
  qxmutf8::toUtf16(s.data(), s.size(), out, true);
  return out;
}

struct Area {
  double left, top, width, height;
};

// The text's area in the window: the view's bounds less the inset and the scroll bars.
Area textArea(ControlRef c, const Engine& e) {
  Rect r{0, 0, 0, 0};
  GetControlBounds(c, &r);
  Area a{r.left + kInset, r.top + kInset, r.right - r.left - 2 * kInset - kBarWidth,
         r.bottom - r.top - 2 * kInset - (e.hasHorizontalBar ? kBarWidth : 0)};
  a.width = std::max(1.0, a.width);
  a.height = std::max(1.0, a.height);
  return a;
}

// --- Paragraphs ---

size_t paraCount(const Engine& e) { return e.starts.size(); }

// The paragraph that holds an offset (a paragraph's start offset is its own).
size_t paraOf(const Engine& e, size_t offset) {
  auto it = std::upper_bound(e.starts.begin(), e.starts.end(), offset);
  return static_cast<size_t>(it - e.starts.begin()) - 1;
}

// The end of a paragraph's text, before its line break.
size_t paraEnd(const Engine& e, size_t i) {
  if (i + 1 >= paraCount(e)) return e.text.size();
  size_t end = e.starts[i + 1] - 1;
  if (e.text[end] == u'\n' && end > e.starts[i] && e.text[end - 1] == u'\r') --end;
  return end;
}

// The advance of the unit at i when it starts at x (a tab reaches the next stop).
double advanceAt(Engine& e, size_t i, double x) {
  const char16_t c = e.text[i];
  if (c == u'\t') {
    const double tab = e.font->tabWidth();
    return (std::floor(x / tab + 1e-9) + 1) * tab - x;
  }
  if (isLow(c)) return 0;
  return e.font->glyph(codePointAt(e.text, i)).advance;
}

// The width of [from, to) from x (0 at the start of its visual line).
double measure(Engine& e, size_t from, size_t to, double x = 0) {
  const double start = x;
  for (size_t i = from; i < to; ++i) x += advanceAt(e, i, x);
  return x - start;
}

// Wraps (or only measures) one paragraph.
void layoutPara(Engine& e, size_t index) {
  Para& p = e.paras[index];
  p.wraps.clear();
  p.width = 0;
  const size_t start = e.starts[index], end = paraEnd(e, index);
  if (!e.wrap) {
    p.width = measure(e, start, end);
    return;
  }
  const double width = e.layoutWidth;
  size_t lineStart = start, afterSpace = 0;
  double x = 0;
  for (size_t i = start; i < end;) {
    const size_t n = unitsAt(e.text, i);
    const char16_t c = e.text[i];
    const double w = advanceAt(e, i, x);
    // Spaces may hang over the edge; anything else that does not fit starts a new line,
    // after the last space of the line when there is one, else right here.
    if (c != u' ' && x + w > width && i > lineStart) {
      const size_t at = afterSpace > lineStart ? afterSpace : i;
      p.width = std::max(p.width, measure(e, lineStart, at));
      p.wraps.push_back(static_cast<uint32_t>(at - start));
      lineStart = at;
      afterSpace = 0;
      x = measure(e, at, i);
      continue;
    }
    x += w;
    if (c == u' ' || c == u'\t') afterSpace = i + n;
    i += n;
  }
  p.width = std::max(p.width, x);
}

void markLinesChanged(Engine& e) {
  e.linesDirty = true;
  e.widestDirty = true;
}

void rebuildLines(Engine& e) {
  if (e.linesDirty) {
    e.linesBefore.resize(paraCount(e) + 1);
    uint32_t n = 0;
    for (size_t i = 0; i < paraCount(e); ++i) {
      e.linesBefore[i] = n;
      n += e.paras[i].lines();
    }
    e.linesBefore[paraCount(e)] = n;
    e.linesDirty = false;
  }
  if (e.widestDirty) {
    e.widest = 0;
    for (const Para& p : e.paras) e.widest = std::max(e.widest, p.width);
    e.widestDirty = false;
  }
}

// Makes the layout fit the view's width and font: everything again when either changed.
void prepare(ControlRef c, Engine& e) {
  const double width = textArea(c, e).width;
  const bool refont = e.fontDirty || !e.font;
  if (refont) {
    e.font.reset(new FontCache(e.fontId, e.fontSize, (e.face & 1) != 0, (e.face & 2) != 0));
    e.fontDirty = false;
  }
  if (refont || (e.wrap && width != e.layoutWidth) || e.layoutWidth < 0) {
    e.layoutWidth = width;
    for (size_t i = 0; i < paraCount(e); ++i) layoutPara(e, i);
    markLinesChanged(e);
  }
  rebuildLines(e);
}

uint32_t totalLines(const Engine& e) { return e.linesBefore.back(); }

// A visual line: its paragraph and its line within the paragraph.
struct LinePos {
  size_t para;
  uint32_t sub;
};

LinePos lineAt(const Engine& e, uint32_t line) {
  line = std::min(line, totalLines(e) - 1);
  auto it = std::upper_bound(e.linesBefore.begin(), e.linesBefore.end(), line);
  const size_t para = static_cast<size_t>(it - e.linesBefore.begin()) - 1;
  return {para, line - e.linesBefore[para]};
}

void lineRange(const Engine& e, LinePos l, size_t& from, size_t& to) {
  const Para& p = e.paras[l.para];
  const size_t start = e.starts[l.para];
  from = start + (l.sub == 0 ? 0 : p.wraps[l.sub - 1]);
  to = l.sub < p.wraps.size() ? start + p.wraps[l.sub] : paraEnd(e, l.para);
}

LinePos linePosOf(const Engine& e, size_t offset) {
  const size_t para = paraOf(e, offset);
  const Para& p = e.paras[para];
  const uint32_t rel = static_cast<uint32_t>(offset - e.starts[para]);
  const uint32_t sub = static_cast<uint32_t>(std::upper_bound(p.wraps.begin(), p.wraps.end(), rel) -
                                             p.wraps.begin());
  return {para, sub};
}

uint32_t lineOf(const Engine& e, size_t offset) {
  const LinePos l = linePosOf(e, offset);
  return e.linesBefore[l.para] + l.sub;
}

// The offset of the visual line nearest to x (pixels from the line's start).
size_t offsetInLine(Engine& e, uint32_t line, double x) {
  size_t from = 0, to = 0;
  lineRange(e, lineAt(e, line), from, to);
  double pos = 0;
  for (size_t i = from; i < to;) {
    const size_t n = unitsAt(e.text, i);
    const double w = advanceAt(e, i, pos);
    if (x < pos + w / 2) return i;
    pos += w;
    i += n;
  }
  return to;
}

double xInLine(Engine& e, size_t offset) {
  size_t from = 0, to = 0;
  lineRange(e, lineAt(e, lineOf(e, offset)), from, to);
  return measure(e, from, std::min(offset, to));
}

// --- Editing ---

// Replaces count units at pos with the text and lays out what changed: the paragraphs from
// the one before pos to the one after the end (a CR and an LF at their edges may join or
// part). Throws std::bad_alloc with the text unchanged.
void replaceText(ControlRef c, Engine& e, size_t pos, size_t count, const std::u16string& with) {
  prepare(c, e);
  size_t p0 = paraOf(e, pos), p1 = paraOf(e, pos + count);
  if (p0 > 0) --p0;
  if (p1 + 1 < paraCount(e)) ++p1;
  const bool toTheEnd = p1 + 1 == paraCount(e);
  const size_t regionStart = e.starts[p0];
  const size_t oldEnd = toTheEnd ? e.text.size() : e.starts[p1 + 1];
  std::vector<size_t> found;
  std::vector<Para> laid;
  const std::u16string removed = e.text.substr(pos, pos + count);
  e.text.replace(pos, count, with.data(), with.size());
  const size_t newEnd = oldEnd - count + with.size();
  try {
    for (size_t i = regionStart; i < newEnd; ++i) {
      const char16_t u = e.text[i];
      if (!isBreak(u)) continue;
      if (u == u'\r' && i + 1 < e.text.size() && e.text[i + 1] == u'\n') ++i;
      if (i + 1 < newEnd || toTheEnd) found.push_back(i + 1);
    }
    laid.resize(found.size() + 1);
    e.starts.reserve(e.starts.size() + found.size());
    e.paras.reserve(e.paras.size() + found.size() + 1);
  } catch (const std::bad_alloc&) {
    // The removed units fit where the inserted ones were: the text is whole again.
    e.text.replace(pos, with.size(), removed.data(), removed.size());
    throw;
  }
  const uint32_t oldLines = e.linesBefore[p1 + 1] - e.linesBefore[p0];
  const std::ptrdiff_t delta =
      static_cast<std::ptrdiff_t>(with.size()) - static_cast<std::ptrdiff_t>(count);
  auto at = [](auto& v, size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
  if (found.size() == p1 - p0) {
    // As many paragraphs as before (typing inside one): in place, nothing after them moves.
    std::copy(found.begin(), found.end(), at(e.starts, p0 + 1));
  } else {
    e.starts.erase(at(e.starts, p0 + 1), at(e.starts, p1 + 1));
    e.starts.insert(at(e.starts, p0 + 1), found.begin(), found.end());
    e.paras.erase(at(e.paras, p0), at(e.paras, p1 + 1));
    e.paras.insert(at(e.paras, p0), std::make_move_iterator(laid.begin()),
                   std::make_move_iterator(laid.end()));
  }
  if (delta != 0)
    for (size_t i = p0 + 1 + found.size(); i < e.starts.size(); ++i)
      e.starts[i] = static_cast<size_t>(static_cast<std::ptrdiff_t>(e.starts[i]) + delta);
  ++e.revision;
  e.changedFrom = p0;
  e.changedTo = p0 + found.size() + 1;
  uint32_t newLines = 0;
  double width = 0;
  for (size_t i = p0; i <= p0 + found.size(); ++i) {
    layoutPara(e, i);
    newLines += e.paras[i].lines();
    width = std::max(width, e.paras[i].width);
  }
  if (newLines != oldLines || found.size() != p1 - p0) {
    markLinesChanged(e);
  } else if (width >= e.widest) {
    e.widest = width;
  } else {
    e.widestDirty = true;
  }
  rebuildLines(e);
}

int32_t visibleLines(ControlRef c, const Engine& e) {
  return std::max(1, static_cast<int32_t>(textArea(c, e).height / e.font->lineHeight()));
}

int32_t lastFirstLine(ControlRef c, const Engine& e) {
  return std::max(0, static_cast<int32_t>(totalLines(e)) - visibleLines(c, e));
}

// Scrolls so that the caret's line is in view (and across, the caret).
void showCaret(ControlRef c, Engine& e) {
  prepare(c, e);
  const int32_t line = static_cast<int32_t>(lineOf(e, e.caret));
  const int32_t shown = visibleLines(c, e);
  if (line < e.firstLine) e.firstLine = line;
  if (line >= e.firstLine + shown) e.firstLine = line - shown + 1;
  e.firstLine = std::max(0, std::min(e.firstLine, lastFirstLine(c, e)));
  if (e.wrap) {
    e.firstX = 0;
    return;
  }
  const double width = textArea(c, e).width;
  const double x = xInLine(e, e.caret);
  if (x < e.firstX) e.firstX = x;
  if (x > e.firstX + width - 2) e.firstX = x - width + 2;
  e.firstX = std::max(0.0, e.firstX);
}

void pushUndo(Engine& e, Step step) {
  e.redo.clear();
  Step* last = e.undo.empty() ? nullptr : &e.undo.back();
  if (last && e.coalesce && step.kind == last->kind) {
    if (step.kind == Step::kTyping && step.removed.empty() &&
        step.pos == last->pos + last->inserted.size()) {
      last->inserted += step.inserted;
      last->anchorAfter = step.anchorAfter;
      last->endAfter = step.endAfter;
      return;
    }
    if (step.kind == Step::kDeletingBack && step.pos + step.removed.size() == last->pos) {
      last->removed = step.removed + last->removed;
      last->pos = step.pos;
      last->anchorAfter = step.anchorAfter;
      last->endAfter = step.endAfter;
      return;
    }
    if (step.kind == Step::kDeletingForward && step.pos == last->pos) {
      last->removed += step.removed;
      last->anchorAfter = step.anchorAfter;
      last->endAfter = step.endAfter;
      return;
    }
  }
  e.undo.push_back(std::move(step));
  if (e.undo.size() > kUndoLimit) e.undo.pop_front();
}

// An undoable replacement of [from, to) by the text; the caret after it. False when the
// memory ran out (nothing changed).
bool edit(ControlRef c, Engine& e, size_t from, size_t to, const std::u16string& with,
          Step::Kind kind) {
  if (from == to && with.empty()) return true;
  Step step;
  step.kind = kind;
  step.pos = from;
  step.anchorBefore = e.anchor;
  step.endBefore = e.caret;
  try {
    step.removed = e.text.substr(from, to);
    step.inserted = with;
    replaceText(c, e, from, to - from, with);
  } catch (const std::bad_alloc&) {
    return false;
  }
  e.anchor = e.caret = from + with.size();
  step.anchorAfter = e.anchor;
  step.endAfter = e.caret;
  pushUndo(e, std::move(step));
  e.coalesce = kind != Step::kOther;
  e.goalX = -1;
  showCaret(c, e);
  return true;
}

bool replaceSelection(ControlRef c, Engine& e, const std::u16string& with, Step::Kind kind) {
  return edit(c, e, e.selFrom(), e.selTo(), with, kind);
}

// Undoes (or redoes) one step: its text back and its selection as it was.
void applyStep(ControlRef c, Engine& e, const Step& s, bool undoing) {
  const std::u16string& now = undoing ? s.inserted : s.removed;
  const std::u16string& then = undoing ? s.removed : s.inserted;
  try {
    replaceText(c, e, s.pos, now.size(), then);
  } catch (const std::bad_alloc&) {
    return;
  }
  e.anchor = undoing ? s.anchorBefore : s.anchorAfter;
  e.caret = undoing ? s.endBefore : s.endAfter;
  e.coalesce = false;
  e.goalX = -1;
  showCaret(c, e);
}

size_t clampOffset(const Engine& e, TXNOffset o) { return std::min<size_t>(o, e.text.size()); }

// A selection end never parts a surrogate pair or a CR LF pair.
size_t whole(const Engine& e, size_t o) {
  if (o > 0 && o < e.text.size() &&
      ((isLow(e.text[o]) && isHigh(e.text[o - 1])) ||
       (e.text[o] == u'\n' && e.text[o - 1] == u'\r')))
    return o - 1;
  return o;
}

// --- Moving ---

size_t characterBefore(const Engine& e, size_t i) {
  if (i == 0) return 0;
  if (i >= 2 && ((isLow(e.text[i - 1]) && isHigh(e.text[i - 2])) ||
                 (e.text[i - 1] == u'\n' && e.text[i - 2] == u'\r')))
    return i - 2;
  return i - 1;
}

size_t characterAfter(const Engine& e, size_t i) {
  if (i >= e.text.size()) return e.text.size();
  if (i + 1 < e.text.size() && ((isHigh(e.text[i]) && isLow(e.text[i + 1])) ||
                                (e.text[i] == u'\r' && e.text[i + 1] == u'\n')))
    return i + 2;
  return i + 1;
}

bool wordAt(const Engine& e, size_t i) {
  return i < e.text.size() && isWordCharacter(codePointAt(e.text, i));
}

// The start of the word before i, and the end of the word after i.
size_t wordBefore(const Engine& e, size_t i) {
  while (i > 0 && !wordAt(e, characterBefore(e, i))) i = characterBefore(e, i);
  while (i > 0 && wordAt(e, characterBefore(e, i))) i = characterBefore(e, i);
  return i;
}
size_t wordAfter(const Engine& e, size_t i) {
  while (i < e.text.size() && !wordAt(e, i)) i = characterAfter(e, i);
  while (i < e.text.size() && wordAt(e, i)) i = characterAfter(e, i);
  return i;
}

// The word (or the run of other characters) around an offset.
void wordAround(const Engine& e, size_t at, size_t& from, size_t& to) {
  from = to = at;
  if (at >= e.text.size() || isBreak(e.text[at])) return;
  const bool word = wordAt(e, at);
  while (from > 0 && !isBreak(e.text[from - 1]) && wordAt(e, characterBefore(e, from)) == word)
    from = characterBefore(e, from);
  while (to < e.text.size() && !isBreak(e.text[to]) && wordAt(e, to) == word)
    to = characterAfter(e, to);
}

// Moves the caret (and the anchor too unless extending).
void moveCaret(Engine& e, size_t to, bool extend, bool keepGoal = false) {
  e.caret = to;
  if (!extend) e.anchor = to;
  if (!keepGoal) e.goalX = -1;
  e.coalesce = false;
}

// The offset a line up or down from the caret, keeping the column.
size_t verticalMove(Engine& e, int32_t lines) {
  const int32_t line = static_cast<int32_t>(lineOf(e, e.caret));
  const int32_t target = line + lines;
  if (target < 0) return 0;
  if (target >= static_cast<int32_t>(totalLines(e))) return e.text.size();
  if (e.goalX < 0) e.goalX = xInLine(e, e.caret);
  return offsetInLine(e, static_cast<uint32_t>(target), e.goalX);
}

// --- Drawing ---

void rgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       (c & 0xFF) / 255.0);
}

void fill(cairo_t* cr, double x, double y, double w, double h, uint32_t c) {
  rgb(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

enum class Direction { kUp, kDown, kLeft, kRight };

// A scroll arrow: a framed square with a dark triangle pointing its way.
void arrowBox(cairo_t* cr, double x, double y, double w, double h, Direction d) {
  if (w <= 0 || h <= 0) return;
  fill(cr, x, y, w, h, 0xD8D8D8);
  rgb(cr, 0x909090);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 4;
  rgb(cr, 0x303030);
  switch (d) {
    case Direction::kUp:
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx + r, cy + r / 2);
      cairo_line_to(cr, cx - r, cy + r / 2);
      break;
    case Direction::kDown:
      cairo_move_to(cr, cx, cy + r);
      cairo_line_to(cr, cx + r, cy - r / 2);
      cairo_line_to(cr, cx - r, cy - r / 2);
      break;
    case Direction::kLeft:
      cairo_move_to(cr, cx - r, cy);
      cairo_line_to(cr, cx + r / 2, cy - r);
      cairo_line_to(cr, cx + r / 2, cy + r);
      break;
    case Direction::kRight:
      cairo_move_to(cr, cx + r, cy);
      cairo_line_to(cr, cx - r / 2, cy - r);
      cairo_line_to(cr, cx - r / 2, cy + r);
      break;
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The position and length of a scroll bar's thumb along a track.
void thumb(double track, double shown, double total, double first, double& at, double& length) {
  if (total <= shown || total <= 0) {
    at = 0;
    length = track;
    return;
  }
  length = std::max(8.0, track * shown / total);
  at = (track - length) * first / (total - shown);
}

// The scroll bars of a view: each an arrow at both ends (squares of the bar's width) and the
// track between them with its thumb (window coordinates), the number of lines in view and
// the widest line.
struct Bars {
  double vx, vy, vw, vh; // the vertical track, between its arrows
  double hx, hy, hw, hh; // the horizontal track (when there is one)
  double arrow;          // the vertical arrows' side
  double hArrow;         // the horizontal arrows' width
  double vAt, vLength;   // the vertical thumb along its track
  double hAt, hLength;   // the horizontal thumb
  double lines, shown;   // lines in all and in view
  double widest, across; // the widest line and the text area's width, in pixels
};

Bars barsOf(ControlRef c, Engine& e) {
  Rect r{0, 0, 0, 0};
  GetControlBounds(c, &r);
  const double w = r.right - r.left, h = r.bottom - r.top;
  Bars b{};
  const double vertical = h - (e.hasHorizontalBar ? kBarWidth : 0);
  b.arrow = std::min(kBarWidth, vertical / 2);
  b.vx = r.right - kBarWidth;
  b.vy = r.top + b.arrow;
  b.vw = kBarWidth;
  b.vh = std::max(0.0, vertical - 2 * b.arrow);
  b.lines = totalLines(e);
  b.shown = visibleLines(c, e);
  thumb(b.vh, b.shown, b.lines, e.firstLine, b.vAt, b.vLength);
  b.across = textArea(c, e).width;
  if (e.hasHorizontalBar) {
    b.widest = e.widest;
    b.hArrow = std::min(b.arrow, (w - kBarWidth) / 2);
    b.hx = r.left + b.hArrow;
    b.hy = r.bottom - kBarWidth;
    b.hw = std::max(0.0, w - kBarWidth - 2 * b.hArrow);
    b.hh = kBarWidth;
    thumb(b.hw, b.across, b.widest, e.firstX, b.hAt, b.hLength);
  }
  return b;
}

bool inside(double x, double y, double left, double top, double width, double height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// The first line in view for a thumb whose start is at the distance along its track.
int32_t lineForThumb(const Bars& b, double at) {
  const double room = b.vh - b.vLength;
  if (room <= 0 || b.lines <= b.shown) return 0;
  const double first = std::round(std::max(0.0, std::min(at, room)) / room * (b.lines - b.shown));
  return static_cast<int32_t>(first);
}

double offsetForThumb(const Bars& b, double at) {
  const double room = b.hw - b.hLength;
  if (room <= 0 || b.widest <= b.across) return 0;
  return std::round(std::max(0.0, std::min(at, room)) / room * (b.widest - b.across));
}

// Draws one visual line's glyphs that fall inside [left, right), the line starting at x.
void drawLine(cairo_t* cr, Engine& e, size_t from, size_t to, double x, double baseline,
              double left, double right, std::vector<cairo_glyph_t>& glyphs) {
  glyphs.clear();
  double pos = 0;
  for (size_t i = from; i < to;) {
    const size_t n = unitsAt(e.text, i);
    const double w = advanceAt(e, i, pos);
    const double gx = x + pos;
    if (gx > right) break;
    if (gx + w >= left && e.text[i] != u'\t' && e.text[i] >= 0x20) {
      const Glyph& g = e.font->glyph(codePointAt(e.text, i));
      glyphs.push_back(cairo_glyph_t{g.index, gx, baseline});
    }
    pos += w;
    i += n;
  }
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  if (e.face & 4) {
    const double end = std::min(x + pos, right);
    const double start = std::max(x, left);
    if (end > start) {
      cairo_rectangle(cr, start, baseline + 1, end - start, 1);
      cairo_fill(cr);
    }
  }
}
// What the view shows apart from the text: where it is scrolled, how many lines there are
// and how wide the widest is (the bars).
struct View {
  int32_t firstLine;
  double firstX;
  uint32_t lines;
  double widest;
  bool operator==(const View& o) const {
    return firstLine == o.firstLine && firstX == o.firstX && lines == o.lines && widest == o.widest;
  }
};

View viewOf(const Engine& e) { return View{e.firstLine, e.firstX, totalLines(e), e.widest}; }

// Draws again the visual lines of the paragraphs [from, to) that are in view, across the text
// area.
void redrawParagraphs(ControlRef c, Engine& e, size_t from, size_t to) {
  const Area a = textArea(c, e);
  const double lh = e.font->lineHeight();
  const double top = a.top + (static_cast<double>(e.linesBefore[from]) - e.firstLine) * lh;
  const double bottom = a.top + (static_cast<double>(e.linesBefore[to]) - e.firstLine) * lh;
  Rect part;
  part.left = static_cast<short>(std::floor(a.left));
  part.right = static_cast<short>(std::ceil(a.left + a.width));
  part.top = static_cast<short>(std::max(std::floor(top), a.top));
  part.bottom = static_cast<short>(std::min(std::ceil(bottom) + 1, a.top + a.height));
  if (part.top < part.bottom) hitoolbox::redrawControlPart(c, part);
}
} // namespace

namespace hitoolbox {
void attachTextEngine(ControlRef c, bool wrap, bool horizontalBar) {
  Engine& e = engines()[c];
  e.wrap = wrap;
  e.hasHorizontalBar = horizontalBar && !wrap;
}

void forgetTextEngine(ControlRef c) { engines().erase(c); }

void drawTextView(cairo_t* cr, ControlRef c, bool focused) {
  Engine* e = engineOf(c);
  if (!e) return;
  prepare(c, *e);
  e->firstLine = std::max(0, std::min(e->firstLine, lastFirstLine(c, *e)));
  Rect r{0, 0, 0, 0};
  GetControlBounds(c, &r);
  const double x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
  fill(cr, x, y, w, h, e->background);
  const Area a = textArea(c, *e);
  const double lh = e->font->lineHeight();
  const int32_t shown = visibleLines(c, *e);
  cairo_save(cr);
  cairo_rectangle(cr, a.left, a.top, a.width, a.height);
  cairo_clip(cr);
  cairo_set_scaled_font(cr, e->font->scaled());
  const size_t selA = e->selFrom(), selB = e->selTo();
  const double left = a.left - e->firstX;
  std::vector<cairo_glyph_t> glyphs;
  const int32_t total = static_cast<int32_t>(totalLines(*e));
  for (int32_t i = e->firstLine; i < total && i <= e->firstLine + shown; ++i) {
    const LinePos l = lineAt(*e, static_cast<uint32_t>(i));
    size_t from = 0, to = 0;
    lineRange(*e, l, from, to);
    const double top = a.top + (i - e->firstLine) * lh;
    if (focused && selA != selB && selB >= from && selA <= to &&
        !(selA == to && l.sub + 1 < e->paras[l.para].lines())) {
      const size_t sa = std::max(selA, from), sb = std::min(selB, to);
      const double sx = left + measure(*e, from, sa);
      // A selected line break shows as a little room after the line.
      const bool breakSelected = selB > to && l.sub + 1 == e->paras[l.para].lines();
      const double sw = std::max(breakSelected ? 6.0 : 2.0,
                                 measure(*e, sa, sb, sx - left) + (breakSelected ? 6.0 : 0.0));
      fill(cr, sx, top, sw, lh, kSelectionColour);
    }
    rgb(cr, e->colour);
    drawLine(cr, *e, from, to, left, top + e->font->ascent(), a.left, a.left + a.width, glyphs);
  }
  if (focused && selA == selB) {
    const int32_t row = static_cast<int32_t>(lineOf(*e, selA)) - e->firstLine;
    if (row >= 0 && row <= shown) fill(cr, left + xInLine(*e, selA), a.top + row * lh, 1, lh, 0);
  }
  cairo_restore(cr);
  // The bars: arrows at their ends, the share of the lines (and of the widest line) in view.
  const Bars b = barsOf(c, *e);
  fill(cr, b.vx, b.vy, b.vw, b.vh, 0xE8E8E8);
  fill(cr, b.vx + 2, b.vy + b.vAt, b.vw - 4, b.vLength, 0x808080);
  arrowBox(cr, b.vx, b.vy - b.arrow, b.vw, b.arrow, Direction::kUp);
  arrowBox(cr, b.vx, b.vy + b.vh, b.vw, b.arrow, Direction::kDown);
  if (e->hasHorizontalBar) {
    fill(cr, b.hx, b.hy, b.hw, b.hh, 0xE8E8E8);
    fill(cr, b.hx + b.hAt, b.hy + 2, b.hLength, b.hh - 4, 0x808080);
    arrowBox(cr, b.hx - b.hArrow, b.hy, b.hArrow, b.hh, Direction::kLeft);
    arrowBox(cr, b.hx + b.hw, b.hy, b.hArrow, b.hh, Direction::kRight);
  }
  rgb(cr, 0x808080);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  cairo_stroke(cr);
}

// Whether a key's characters are text: no control codes, surrogates only in pairs.
bool typable(const std::u16string& s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u >= 0xF700 && u <= 0xF8FF)) return false;
    if (isLow(u)) return false;
    if (isHigh(u)) {
      if (i + 1 >= s.size() || !isLow(s[i + 1])) return false;
      ++i;
    }
  }
  return true;
}

bool textViewKey(ControlRef c, UInt32 code, UInt32 modifiers, char ch,
                 const std::u16string& typed) {
  Engine* e = engineOf(c);
  if (!e) return false;
  prepare(c, *e);
  const bool extend = (modifiers & shiftKey) != 0;
  const bool command = (modifiers & cmdKey) != 0;
  const bool option = (modifiers & optionKey) != 0;
  const size_t a = e->selFrom(), b = e->selTo();
  const View before = viewOf(*e);
  const uint64_t revision = e->revision;
  if (command) {
    switch (code) {
      case 123: moveCaret(*e, e->starts[paraOf(*e, e->caret)], extend); break;   // Left
      case 124: moveCaret(*e, paraEnd(*e, paraOf(*e, e->caret)), extend); break; // Right
      case 126: moveCaret(*e, 0, extend); break;                                 // Up
      case 125: moveCaret(*e, e->text.size(), extend); break;                    // Down
      default:
        switch (ch | 0x20) {
          case 'a': TXNSelectAll(c); return true;
          case 'c':
            if (a != b && TXNCopy(c) == noErr) TXNConvertToPublicScrap();
            return true;
          case 'x':
            if (a != b && TXNCopy(c) == noErr && TXNConvertToPublicScrap() == noErr) TXNClear(c);
            return true;
          case 'v':
            if (TXNConvertFromPublicScrap() == noErr && TXNIsScrapPastable()) TXNPaste(c);
            return true;
          case 'z':
            if (extend)
              TXNRedo(c);
            else
              TXNUndo(c);
            return true;
          default: return false;
        }
    }
    showCaret(c, *e);
    redrawControl(c);
    return true;
  }
  switch (code) {
    case 36: // Return
    case 76: // Enter
      replaceSelection(c, *e, u"\n", Step::kTyping);
      break;
    case 48: // Tab (when the window's handlers left it to the text)
      replaceSelection(c, *e, u"\t", Step::kTyping);
      break;
    case 51: // Backspace; with Option the word before
      if (a != b)
        replaceSelection(c, *e, u"", Step::kOther);
      else if (a > 0)
        edit(c, *e, option ? wordBefore(*e, a) : characterBefore(*e, a), a, u"",
             Step::kDeletingBack);
      break;
    case 117: // forward Delete; with Option the word after
      if (a != b)
        replaceSelection(c, *e, u"", Step::kOther);
      else if (a < e->text.size())
        edit(c, *e, a, option ? wordAfter(*e, a) : characterAfter(*e, a), u"",
             Step::kDeletingForward);
      break;
    case 123: // Left; with Shift the selection's moving end goes; with Option by words
      if (option)
        moveCaret(*e, wordBefore(*e, e->caret), extend);
      else if (extend)
        moveCaret(*e, characterBefore(*e, e->caret), true);
      else
        moveCaret(*e, a == b ? characterBefore(*e, a) : a, false);
      break;
    case 124: // Right
      if (option)
        moveCaret(*e, wordAfter(*e, e->caret), extend);
      else if (extend)
        moveCaret(*e, characterAfter(*e, e->caret), true);
      else
        moveCaret(*e, a == b ? characterAfter(*e, b) : b, false);
      break;
    case 126: // Up: the same distance into the line above
    case 125: // Down
      moveCaret(*e, verticalMove(*e, code == 126 ? -1 : 1), extend, true);
      break;
    case 116: // Page Up and Page Down: a page, the caret with it
    case 121: {
      const int32_t page = std::max(1, visibleLines(c, *e) - 1);
      const int32_t lines = code == 116 ? -page : page;
      e->firstLine = std::max(0, std::min(e->firstLine + lines, lastFirstLine(c, *e)));
      moveCaret(*e, verticalMove(*e, lines), extend, true);
      break;
    }
    case 115: moveCaret(*e, 0, extend); break;              // Home
    case 119: moveCaret(*e, e->text.size(), extend); break; // End
    default: {
      const unsigned char u = static_cast<unsigned char>(ch);
      // A letter typed with the control key is its control code, no text.
      if (u && u < 32) return false;
      // The key's Unicode characters; without them, its code when it is printable ASCII.
      if (typable(typed))
        replaceSelection(c, *e, typed, Step::kTyping);
      else if (u >= 32 && u < 127)
        replaceSelection(c, *e, std::u16string(1, static_cast<char16_t>(u)), Step::kTyping);
      else
        return false;
      break;
    }
  }
  showCaret(c, *e);
  // An edit that kept the view where it was (the same lines, scrolled as before, the bars
  // as they were) shows again only the lines of the paragraphs it touched.
  if (e->revision == revision + 1 && a == b && viewOf(*e) == before)
    redrawParagraphs(c, *e, e->changedFrom, e->changedTo);
  else
    redrawControl(c);
  return true;
}

void textViewPress(ControlRef c, int32_t x, int32_t y, bool extend, UInt32 clicks) {
  Engine* e = engineOf(c);
  if (!e) return;
  prepare(c, *e);
  const Bars b = barsOf(c, *e);
  const Area area = textArea(c, *e);
  auto offsetAt = [&](double px, double py) {
    const int32_t row =
        e->firstLine + static_cast<int32_t>(std::floor((py - area.top) / e->font->lineHeight()));
    if (row < 0) return size_t{0};
    if (row >= static_cast<int32_t>(totalLines(*e))) return e->text.size();
    return offsetInLine(*e, static_cast<uint32_t>(row), px - area.left + e->firstX);
  };
  if (!extend) {
    e->grab = Engine::Grab::kNone;
    // An arrow steps a line (a bar's width across).
    if (inside(x, y, b.vx, b.vy - b.arrow, b.vw, b.arrow) ||
        inside(x, y, b.vx, b.vy + b.vh, b.vw, b.arrow)) {
      e->firstLine = y < b.vy ? std::max(0, e->firstLine - 1)
                              : std::min(lastFirstLine(c, *e), e->firstLine + 1);
      redrawControl(c);
      return;
    }
    if (e->hasHorizontalBar && (inside(x, y, b.hx - b.hArrow, b.hy, b.hArrow, b.hh) ||
                                inside(x, y, b.hx + b.hw, b.hy, b.hArrow, b.hh))) {
      const double limit = std::max(0.0, b.widest - b.across);
      e->firstX =
          x < b.hx ? std::max(0.0, e->firstX - kBarWidth) : std::min(limit, e->firstX + kBarWidth);
      redrawControl(c);
      return;
    }
    if (inside(x, y, b.vx, b.vy, b.vw, b.vh)) {
      // The thumb follows the mouse; a press beside it moves one page.
      const double along = y - b.vy;
      if (along >= b.vAt && along < b.vAt + b.vLength) {
        e->grab = Engine::Grab::kVertical;
        e->grabOffset = along - b.vAt;
      } else {
        const int32_t page = static_cast<int32_t>(b.shown);
        e->firstLine = along < b.vAt ? std::max(0, e->firstLine - page)
                                     : std::min(lastFirstLine(c, *e), e->firstLine + page);
      }
      redrawControl(c);
      return;
    }
    if (e->hasHorizontalBar && inside(x, y, b.hx, b.hy, b.hw, b.hh)) {
      const double along = x - b.hx;
      if (along >= b.hAt && along < b.hAt + b.hLength) {
        e->grab = Engine::Grab::kHorizontal;
        e->grabOffset = along - b.hAt;
      } else {
        const double limit = std::max(0.0, b.widest - b.across);
        e->firstX = along < b.hAt ? std::max(0.0, e->firstX - b.across)
                                  : std::min(limit, e->firstX + b.across);
      }
      redrawControl(c);
      return;
    }
    e->grab = Engine::Grab::kText;
    const size_t at = offsetAt(x, y);
    e->grabFrom = e->grabTo = at;
    if (clicks == 2) {
      wordAround(*e, at, e->grabFrom, e->grabTo);
    } else if (clicks >= 3) {
      const size_t para = paraOf(*e, at);
      e->grabFrom = e->starts[para];
      e->grabTo = para + 1 < paraCount(*e) ? e->starts[para + 1] : e->text.size();
    }
    // With Shift the selection grows from its anchor to the press.
    if (clicks <= 1 && (GetCurrentKeyModifiers() & shiftKey)) {
      moveCaret(*e, at, true);
    } else {
      e->anchor = e->grabFrom;
      moveCaret(*e, e->grabTo, true);
    }
    showCaret(c, *e);
    redrawControl(c);
    return;
  }
  switch (e->grab) {
    case Engine::Grab::kText: {
      // A drag from a word or a paragraph keeps it selected whole.
      const size_t at = offsetAt(x, y);
      if (at < e->grabFrom) {
        e->anchor = e->grabTo;
        moveCaret(*e, at, true);
      } else {
        e->anchor = e->grabFrom;
        moveCaret(*e, std::max(at, e->grabTo), true);
      }
      showCaret(c, *e);
      break;
    }
    case Engine::Grab::kVertical: e->firstLine = lineForThumb(b, y - b.vy - e->grabOffset); break;
    case Engine::Grab::kHorizontal: e->firstX = offsetForThumb(b, x - b.hx - e->grabOffset); break;
    case Engine::Grab::kNone: return;
  }
  redrawControl(c);
}
void textViewWheel(ControlRef c, int32_t notches) {
  Engine* e = engineOf(c);
  if (!e) return;
  prepare(c, *e);
  constexpr int32_t kLinesPerNotch = 3;
  const int32_t first =
      std::max(0, std::min(e->firstLine - notches * kLinesPerNotch, lastFirstLine(c, *e)));
  if (first == e->firstLine) return;
  e->firstLine = first;
  redrawControl(c);
}
} // namespace hitoolbox

// (OpaqueRgnHandle: HIInternal.h)
RgnHandle NewRgn() { return new OpaqueRgnHandle; }
void DisposeRgn(RgnHandle region) { delete region; }

OSStatus TXNInitTextension(const TXNMacOSPreferredFontDescription*, ItemCount, TXNInitOptions) {
  return noErr;
}

TXNObject HITextViewGetTXNObject(HIViewRef textView) {
  return engineOf(textView) ? textView : nullptr;
}

namespace {
uint32_t rgbOf(const RGBColor& c) {
  return (static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
         (c.blue >> 8);
}
} // namespace

OSStatus TXNSetBackground(TXNObject object, const TXNBackground* background) {
  Engine* e = engineOf(object);
  if (!e || !background) return paramErr;
  if (background->bgType != kTXNBackgroundTypeRGB) return paramErr;
  e->background = rgbOf(background->color);
  redrawControl(object);
  return noErr;
}

OSStatus TXNGetTXNObjectControls(TXNObject object, ItemCount count, const TXNControlTag* tags,
                                 TXNControlData* data) {
  Engine* e = engineOf(object);
  if (!e || (count && (!tags || !data))) return paramErr;
  for (ItemCount i = 0; i < count; ++i) {
    if (tags[i] != kTXNWordWrapStateTag) return paramErr;
    data[i].uValue = e->wrap ? kTXNAutoWrap : kTXNNoAutoWrap;
  }
  return noErr;
}

OSStatus TXNSetTXNObjectControls(TXNObject object, Boolean, ItemCount count,
                                 const TXNControlTag* tags, const TXNControlData* data) {
  Engine* e = engineOf(object);
  if (!e || (count && (!tags || !data))) return paramErr;
  for (ItemCount i = 0; i < count; ++i) {
    if (tags[i] != kTXNWordWrapStateTag) return paramErr;
    const bool wrap = data[i].uValue == kTXNAutoWrap;
    if (wrap != e->wrap) e->layoutWidth = -1;
    e->wrap = wrap;
  }
  showCaret(object, *e);
  redrawControl(object);
  return noErr;
}

OSStatus TXNSetTypeAttributes(TXNObject object, ItemCount count,
                              const TXNTypeAttributes* attributes, TXNOffset, TXNOffset) {
  Engine* e = engineOf(object);
  if (!e || (count && !attributes)) return paramErr;
  for (ItemCount i = 0; i < count; ++i) {
    const TXNTypeAttributes& t = attributes[i];
    if (!t.data) continue;
    if (t.tag == kTXNQDFontSizeAttribute && t.size >= sizeof(Fixed)) {
      Fixed size = 0;
      std::memcpy(&size, t.data, sizeof size);
      if (size > 0 && size / 65536.0 != e->fontSize) {
        e->fontSize = size / 65536.0;
        e->fontDirty = true;
      }
    } else if (t.tag == kTXNQDFontSizeAttribute && t.size == 2) {
      // The 2-byte form: the integer size.
      int16_t size = 0;
      std::memcpy(&size, t.data, sizeof size);
      if (size > 0 && size != e->fontSize) {
        e->fontSize = size;
        e->fontDirty = true;
      }
    } else if (t.tag == kTXNQDFontColorAttribute && t.size >= sizeof(RGBColor)) {
      RGBColor c{};
      std::memcpy(&c, t.data, sizeof c);
      e->colour = rgbOf(c);
    } else if (t.tag == kTXNATSUIFontTag && t.size >= sizeof(uint32_t)) {
      uint32_t id = 0;
      std::memcpy(&id, t.data, sizeof id);
      if (id != e->fontId) {
        e->fontId = id;
        e->fontDirty = true;
      }
    } else if (t.tag == kTXNQDFontStyleAttribute && t.size >= 1) {
      const uint8_t face = *static_cast<const uint8_t*>(t.data);
      if ((face & 3) != (e->face & 3)) e->fontDirty = true;
      e->face = face;
    }
  }
  if (e->fontDirty) showCaret(object, *e);
  redrawControl(object);
  return noErr;
}

OSStatus TXNActivate(TXNObject object, TXNFrameID, Boolean) {
  return engineOf(object) ? noErr : paramErr;
}

OSStatus TXNSetCommandEventSupport(TXNObject object, TXNCommandEventSupportOptions) {
  return engineOf(object) ? noErr : paramErr;
}

OSStatus TXNSetData(TXNObject object, TXNDataType type, const void* data, ByteCount bytes,
                    TXNOffset start, TXNOffset end) {
  Engine* e = engineOf(object);
  if (!e || type != kTXNUnicodeTextData || (bytes && !data)) return paramErr;
  const size_t a = clampOffset(*e, start), b = std::max(a, clampOffset(*e, end));
  try {
    std::u16string with(bytes / 2, u'\0');
    if (!with.empty()) std::memcpy(&with[0], data, with.size() * 2);
    replaceText(object, *e, a, b - a, with);
    e->anchor = e->caret = a + with.size();
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  // New data is where undo starts.
  e->undo.clear();
  e->redo.clear();
  e->coalesce = false;
  e->goalX = -1;
  showCaret(object, *e);
  redrawControl(object);
  return noErr;
}

OSStatus TXNGetDataEncoded(TXNObject object, TXNOffset start, TXNOffset end, Handle* out,
                           TXNDataType type) {
  if (out) *out = nullptr;
  Engine* e = engineOf(object);
  if (!e || !out || type != kTXNUnicodeTextData) return paramErr;
  const size_t a = clampOffset(*e, start), b = std::max(a, clampOffset(*e, end));
  Handle h = NewHandle(static_cast<Size>((b - a) * 2));
  if (!h) return memFullErr;
  if (b > a) e->text.copyTo(a, b, reinterpret_cast<char16_t*>(*h));
  *out = h;
  return noErr;
}

ByteCount TXNDataSize(TXNObject object) {
  Engine* e = engineOf(object);
  return e ? e->text.size() * 2 : 0;
}

OSStatus TXNSetSelection(TXNObject object, TXNOffset start, TXNOffset end) {
  Engine* e = engineOf(object);
  if (!e) return paramErr;
  e->anchor = whole(*e, clampOffset(*e, start));
  moveCaret(*e, whole(*e, clampOffset(*e, end)), true);
  redrawControl(object);
  return noErr;
}

void TXNGetSelection(TXNObject object, TXNOffset* start, TXNOffset* end) {
  Engine* e = engineOf(object);
  if (start) *start = e ? static_cast<TXNOffset>(e->selFrom()) : 0;
  if (end) *end = e ? static_cast<TXNOffset>(e->selTo()) : 0;
}

Boolean TXNIsSelectionEmpty(TXNObject object) {
  Engine* e = engineOf(object);
  return !e || e->anchor == e->caret;
}

void TXNSelectAll(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e) return;
  e->anchor = 0;
  moveCaret(*e, e->text.size(), true);
  redrawControl(object);
}

void TXNShowSelection(TXNObject object, Boolean showStart) {
  Engine* e = engineOf(object);
  if (!e) return;
  const size_t caret = e->caret;
  e->caret = e->selFrom();
  showCaret(object, *e);
  if (showStart)
    e->firstLine = std::min(static_cast<int32_t>(lineOf(*e, e->caret)), lastFirstLine(object, *e));
  e->caret = caret;
  redrawControl(object);
}

void TXNUndo(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e || e->undo.empty()) return;
  Step s = std::move(e->undo.back());
  e->undo.pop_back();
  applyStep(object, *e, s, true);
  e->redo.push_back(std::move(s));
  redrawControl(object);
}

void TXNRedo(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e || e->redo.empty()) return;
  Step s = std::move(e->redo.back());
  e->redo.pop_back();
  applyStep(object, *e, s, false);
  e->undo.push_back(std::move(s));
  redrawControl(object);
}

OSStatus TXNCopy(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e) return paramErr;
  if (e->anchor == e->caret) return noErr;
  try {
    engineScrap() = e->text.substr(e->selFrom(), e->selTo());
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  return noErr;
}

OSStatus TXNClear(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e) return paramErr;
  if (e->anchor != e->caret && !replaceSelection(object, *e, u"", Step::kOther)) return memFullErr;
  e->coalesce = false;
  redrawControl(object);
  return noErr;
}

OSStatus TXNCut(TXNObject object) {
  const OSStatus s = TXNCopy(object);
  return s == noErr ? TXNClear(object) : s;
}

OSStatus TXNPaste(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e) return paramErr;
  if (!replaceSelection(object, *e, engineScrap(), Step::kOther)) return memFullErr;
  e->coalesce = false;
  redrawControl(object);
  return noErr;
}

OSStatus TXNConvertToPublicScrap() {
  return hitoolbox::putScrapText(toUtf8(engineScrap())) ? noErr : internalScrapErr;
}

OSStatus TXNConvertFromPublicScrap() {
  std::string text;
  if (!hitoolbox::scrapText(text)) return scrapFlavorNotFoundErr;
  engineScrap() = fromUtf8(text);
  return noErr;
}

Boolean TXNIsScrapPastable() {
  std::string text;
  return hitoolbox::scrapText(text);
}

OSStatus TXNFind(TXNObject object, const TXNMatchTextRecord* match, TXNDataType type,
                 OptionBits options, TXNOffset start, TXNOffset end, void*, SRefCon,
                 TXNOffset* foundStart, TXNOffset* foundEnd) {
  Engine* e = engineOf(object);
  if (!e || !match || type != kTXNUnicodeTextData || match->iTextToMatchLength <= 0 ||
      !match->iTextPtr)
    return paramErr;
  std::u16string needle(static_cast<size_t>(match->iTextToMatchLength), u'\0');
  std::memcpy(&needle[0], match->iTextPtr, needle.size() * 2);
  const bool ignoreCase = (options & kTXNIgnoreCaseMask) != 0;
  // The needle's code points, folded when case is ignored.
  std::vector<uint32_t> wanted;
  for (size_t i = 0; i < needle.size(); ++i) {
    uint32_t cp = needle[i];
    if (isHigh(needle[i]) && i + 1 < needle.size() && isLow(needle[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (needle[i + 1] - 0xDC00);
      ++i;
    }
    wanted.push_back(ignoreCase ? folded(cp) : cp);
  }
  const GapText& t = e->text;
  const size_t from = clampOffset(*e, start), to = clampOffset(*e, end);
  for (size_t at = from; at + needle.size() <= to; at += unitsAt(t, at)) {
    size_t i = at;
    bool same = true;
    for (size_t k = 0; k < wanted.size() && same; ++k) {
      if (i >= to) {
        same = false;
        break;
      }
      const uint32_t cp = codePointAt(t, i);
      same = (ignoreCase ? folded(cp) : cp) == wanted[k];
      i += unitsAt(t, i);
    }
    if (!same) continue;
    if ((options & kTXNEntireWordMask) &&
        ((at > 0 && wordAt(*e, characterBefore(*e, at))) || wordAt(*e, i)))
      continue;
    if (foundStart) *foundStart = static_cast<TXNOffset>(at);
    if (foundEnd) *foundEnd = static_cast<TXNOffset>(i);
    return noErr;
  }
  return kTXNNoMatchErr;
}

OSStatus TXNAdjustCursor(TXNObject object, RgnHandle region) {
  Engine* e = engineOf(object);
  if (!e) return paramErr;
  const Area a = textArea(object, *e);
  if (region)
    region->box = Rect{static_cast<short>(a.top), static_cast<short>(a.left),
                       static_cast<short>(a.top + a.height), static_cast<short>(a.left + a.width)};
  Point mouse{0, 0};
  GetGlobalMouse(&mouse);
  WindowRef window = GetControlOwner(object);
  if (window) QDGlobalToLocalPoint(GetWindowPort(window), &mouse);
  const bool overText = window && inside(mouse.h, mouse.v, a.left, a.top, a.width, a.height);
  return SetThemeCursor(overText ? kThemeIBeamCursor : kThemeArrowCursor);
}

int32_t QxmTextViewFirstVisibleLine(HIViewRef textView) {
  Engine* e = engineOf(textView);
  return e ? e->firstLine : 0;
}

int32_t QxmTextViewLineCount(HIViewRef textView) {
  Engine* e = engineOf(textView);
  if (!e) return 0;
  prepare(textView, *e);
  return static_cast<int32_t>(totalLines(*e));
}

int32_t QxmTextViewScrolledAcross(HIViewRef textView) {
  Engine* e = engineOf(textView);
  return e ? static_cast<int32_t>(e->firstX) : 0;
}
