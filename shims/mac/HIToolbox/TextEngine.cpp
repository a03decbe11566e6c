// The multi-line text engine of the text views (MacTextEditor.h): text, selection, layout,
// drawing, keys and the TXN calls. The views themselves are controls of Controls.cpp.
#include "QxmUtf8.h"
#include "HIToolbox/HIInternal.h"
#include "HIToolbox/MacTextEditor.h"
#include "HIToolbox/Scrap.h"
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
using hitoolbox::redrawControl;

constexpr double kBarWidth = 12;
constexpr double kInset = 3;

struct Line {
  size_t start, end; // UTF-16 offsets; end excludes the line break
};

struct Engine {
  std::u16string text;
  size_t selStart = 0, selEnd = 0;
  bool wrap = false;
  bool hasHorizontalBar = true;
  double fontSize = 12.0;
  uint32_t background = 0xFFFFFF, colour = 0x000000;
  int32_t firstLine = 0;
  double firstX = 0; // pixels scrolled across (without wrapping)
  // What a press took hold of: the selection, a scroll bar's thumb (which then follows the
  // mouse, grabOffset from the thumb's start), or nothing (a page step in a bar's track).
  enum class Grab { kNone, kText, kVertical, kHorizontal } grab = Grab::kNone;
  double grabOffset = 0;
  // One level of undo: the state before the last change (and the state it replaced).
  bool canUndo = false, canRedo = false;
  std::u16string undoText;
  size_t undoStart = 0, undoEnd = 0;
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

std::string toUtf8(const std::u16string& s, size_t from, size_t to) {
  if (to > s.size()) to = s.size();
  if (from >= to) return std::string();
  return qxmutf8::fromUtf16(to - from,
                            [&](size_t i) { return static_cast<uint32_t>(s[from + i]); });
}

std::u16string fromUtf8(const std::string& s) {
  CFStringRef cf = CFStringCreateWithCString(nullptr, s.c_str(), kCFStringEncodingUTF8);
  std::u16string out;
  if (!cf) return out;
  const CFIndex n = CFStringGetLength(cf);
  out.resize(static_cast<size_t>(n));
  if (n > 0) CFStringGetCharacters(cf, CFRangeMake(0, n), reinterpret_cast<UniChar*>(&out[0]));
  CFRelease(cf);
  return out;
}

bool isBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// A measuring context in the engine's font.
struct Measure {
  cairo_surface_t* surface;
  cairo_t* cr;
  std::map<char16_t, double> units;
  explicit Measure(const Engine& e) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, e.fontSize);
  }
  ~Measure() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  double width(const Engine& e, size_t from, size_t to) const {
    cairo_text_extents_t x;
    cairo_text_extents(cr, toUtf8(e.text, from, to).c_str(), &x);
    return x.x_advance;
  }
  // The advance of one UTF-16 unit (a surrogate pair's first unit carries the pair's,
  // its second none), kept per character: measuring along a line stays linear.
  double unit(const Engine& e, size_t i) {
    const char16_t c = e.text[i];
    if (c >= 0xDC00 && c < 0xE000) return 0;
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < e.text.size();
    if (!pair) {
      auto it = units.find(c);
      if (it != units.end()) return it->second;
    }
    const double w = width(e, i, i + (pair ? 2 : 1));
    if (!pair) units[c] = w;
    return w;
  }
  double lineHeight() const {
    cairo_font_extents_t f;
    cairo_font_extents(cr, &f);
    return std::max(1.0, f.height);
  }
};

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

// Lines at the line breaks and, when wrapping, at the last space that fits (or, in a word
// longer than the line, at the last character that fits).
std::vector<Line> layout(ControlRef c, const Engine& e, Measure& m) {
  std::vector<Line> lines;
  const double width = textArea(c, e).width;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < e.text.size() && !isBreak(e.text[end])) ++end;
    if (!e.wrap) {
      lines.push_back({start, end});
    } else {
      size_t from = start;
      do {
        size_t fit = from;
        size_t lastSpace = std::u16string::npos;
        double used = 0;
        while (fit < end && used + m.unit(e, fit) <= width) {
          if (e.text[fit] == u' ') lastSpace = fit;
          used += m.unit(e, fit);
          ++fit;
        }
        if (fit < end) {
          if (lastSpace != std::u16string::npos && lastSpace > from)
            fit = lastSpace + 1;
          else if (fit == from)
            fit = from + 1; // at least one character a line
        }
        lines.push_back({from, fit});
        from = fit;
      } while (from < end);
    }
    if (end >= e.text.size()) break;
    // A CR LF pair is one break.
    start = end +
            ((e.text[end] == u'\r' && end + 1 < e.text.size() && e.text[end + 1] == u'\n') ? 2 : 1);
    if (start >= e.text.size()) {
      lines.push_back({start, start});
      break;
    }
  }
  return lines;
}

size_t lineOf(const std::vector<Line>& lines, size_t offset) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    if (offset < lines[i].end || (offset == lines[i].end && (last || lines[i + 1].start > offset)))
      return i;
    if (!last && offset < lines[i + 1].start) return i;
  }
  return lines.empty() ? 0 : lines.size() - 1;
}

int32_t visibleLines(ControlRef c, const Engine& e, Measure& m) {
  return std::max(1, static_cast<int32_t>(textArea(c, e).height / m.lineHeight()));
}

// Scrolls so that the line holding the caret (the selection's end) is in view.
void showCaret(ControlRef c, Engine& e) {
  Measure m(e);
  const std::vector<Line> lines = layout(c, e, m);
  const int32_t line = static_cast<int32_t>(lineOf(lines, e.selEnd));
  const int32_t shown = visibleLines(c, e, m);
  if (line < e.firstLine) e.firstLine = line;
  if (line >= e.firstLine + shown) e.firstLine = line - shown + 1;
  e.firstLine = std::max(0, e.firstLine);
  if (e.wrap) {
    e.firstX = 0;
    return;
  }
  // Across: the caret stays inside the text area.
  const double width = textArea(c, e).width;
  const double x = m.width(e, lines[static_cast<size_t>(line)].start, e.selEnd);
  if (x < e.firstX) e.firstX = x;
  if (x > e.firstX + width - 2) e.firstX = x - width + 2;
  e.firstX = std::max(0.0, e.firstX);
}

size_t offsetAtPoint(ControlRef c, const Engine& e, double x, double y) {
  Measure m(e);
  const std::vector<Line> lines = layout(c, e, m);
  const Area a = textArea(c, e);
  int32_t row = e.firstLine + static_cast<int32_t>((y - a.top) / m.lineHeight());
  row = std::max(0, std::min(row, static_cast<int32_t>(lines.size()) - 1));
  const Line& l = lines[static_cast<size_t>(row)];
  size_t best = l.start;
  double bestDistance = 1e9;
  double pos = a.left - e.firstX;
  for (size_t at = l.start; at <= l.end; ++at) {
    const double d = std::abs(pos - x);
    if (d < bestDistance) {
      bestDistance = d;
      best = at;
    }
    if (at < l.end) pos += m.unit(e, at);
  }
  return best;
}

void remember(Engine& e) {
  e.undoText = e.text;
  e.undoStart = e.selStart;
  e.undoEnd = e.selEnd;
  e.canUndo = true;
  e.canRedo = false;
}

void replaceSelection(ControlRef c, Engine& e, const std::u16string& with) {
  remember(e);
  const size_t a = std::min(e.selStart, e.selEnd), b = std::max(e.selStart, e.selEnd);
  e.text.replace(a, b - a, with);
  e.selStart = e.selEnd = a + with.size();
  showCaret(c, e);
}

void swapUndo(Engine& e) {
  std::swap(e.text, e.undoText);
  std::swap(e.selStart, e.undoStart);
  std::swap(e.selEnd, e.undoEnd);
}

size_t clampOffset(const Engine& e, TXNOffset o) { return std::min<size_t>(o, e.text.size()); }

void rgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       (c & 0xFF) / 255.0);
}

void fill(cairo_t* cr, double x, double y, double w, double h, uint32_t c) {
  rgb(cr, c);
  cairo_rectangle(cr, x, y, w, h);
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

// The scroll bars of a view: the tracks (window coordinates) and their thumbs, the number
// of lines in view and the widest line.
struct Bars {
  double vx, vy, vw, vh; // the vertical track
  double hx, hy, hw, hh; // the horizontal track (when there is one)
  double vAt, vLength;   // the vertical thumb along its track
  double hAt, hLength;   // the horizontal thumb
  double lines, shown;   // lines in all and in view
  double widest, across; // the widest line and the text area's width, in pixels
};

Bars barsOf(ControlRef c, const Engine& e, Measure& m, const std::vector<Line>& lines) {
  Rect r{0, 0, 0, 0};
  GetControlBounds(c, &r);
  const double w = r.right - r.left, h = r.bottom - r.top;
  Bars b{};
  b.vx = r.right - kBarWidth;
  b.vy = r.top;
  b.vw = kBarWidth;
  b.vh = h - (e.hasHorizontalBar ? kBarWidth : 0);
  b.lines = static_cast<double>(lines.size());
  b.shown = visibleLines(c, e, m);
  thumb(b.vh, b.shown, b.lines, e.firstLine, b.vAt, b.vLength);
  b.across = textArea(c, e).width;
  if (e.hasHorizontalBar) {
    for (const Line& l : lines) b.widest = std::max(b.widest, m.width(e, l.start, l.end));
    b.hx = r.left;
    b.hy = r.bottom - kBarWidth;
    b.hw = w - kBarWidth;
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

int32_t lastFirstLine(const Bars& b) {
  return std::max(0, static_cast<int32_t>(b.lines - b.shown));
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
  Rect r{0, 0, 0, 0};
  GetControlBounds(c, &r);
  const double x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
  fill(cr, x, y, w, h, e->background);
  Measure m(*e);
  const std::vector<Line> lines = layout(c, *e, m);
  const Area a = textArea(c, *e);
  const double lh = m.lineHeight();
  const int32_t shown = visibleLines(c, *e, m);
  cairo_save(cr);
  cairo_rectangle(cr, a.left, a.top, a.width, a.height);
  cairo_clip(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, e->fontSize);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const size_t selA = std::min(e->selStart, e->selEnd), selB = std::max(e->selStart, e->selEnd);
  for (int32_t i = e->firstLine;
       i < static_cast<int32_t>(lines.size()) && i <= e->firstLine + shown; ++i) {
    const Line& l = lines[static_cast<size_t>(i)];
    const double top = a.top + (i - e->firstLine) * lh;
    if (focused && selA != selB && selB >= l.start && selA <= l.end) {
      const size_t from = std::max(selA, l.start), to = std::min(selB, l.end);
      const double sx = a.left - e->firstX + m.width(*e, l.start, from);
      const double sw = std::max(2.0, m.width(*e, from, to));
      fill(cr, sx, top, sw, lh, 0xB5D5FF);
    }
    rgb(cr, e->colour);
    cairo_move_to(cr, a.left - e->firstX, top + fe.ascent);
    cairo_show_text(cr, toUtf8(e->text, l.start, l.end).c_str());
  }
  if (focused && selA == selB) {
    const size_t line = lineOf(lines, selA);
    const int32_t row = static_cast<int32_t>(line) - e->firstLine;
    if (row >= 0 && row <= shown)
      fill(cr, a.left - e->firstX + m.width(*e, lines[line].start, selA), a.top + row * lh, 1, lh,
           0x000000);
  }
  cairo_restore(cr);
  // The bars: the share of the lines (and of the widest line) in view.
  const Bars b = barsOf(c, *e, m, lines);
  fill(cr, b.vx, b.vy, b.vw, b.vh, 0xE8E8E8);
  fill(cr, b.vx + 2, b.vy + b.vAt, b.vw - 4, b.vLength, 0x808080);
  if (e->hasHorizontalBar) {
    fill(cr, b.hx, b.hy, b.hw, b.hh, 0xE8E8E8);
    fill(cr, b.hx + b.hAt, b.hy + 2, b.hLength, b.hh - 4, 0x808080);
  }
  rgb(cr, 0x808080);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  cairo_stroke(cr);
}

// The caret's step back and forward over one character: a surrogate pair is one.
size_t characterBefore(const std::u16string& s, size_t i) {
  if (i == 0) return 0;
  if (i >= 2 && s[i - 1] >= 0xDC00 && s[i - 1] < 0xE000 && s[i - 2] >= 0xD800 && s[i - 2] < 0xDC00)
    return i - 2;
  return i - 1;
}
size_t characterAfter(const std::u16string& s, size_t i) {
  if (i >= s.size()) return s.size();
  if (i + 1 < s.size() && s[i] >= 0xD800 && s[i] < 0xDC00 && s[i + 1] >= 0xDC00 &&
      s[i + 1] < 0xE000)
    return i + 2;
  return i + 1;
}

// Whether a key's characters are text: no control codes, surrogates only in pairs.
bool typable(const std::u16string& s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u >= 0xF700 && u <= 0xF8FF)) return false;
    if (u >= 0xDC00 && u < 0xE000) return false;
    if (u >= 0xD800 && u < 0xDC00) {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] >= 0xE000) return false;
      ++i;
    }
  }
  return true;
}

bool textViewKey(ControlRef c, UInt32 code, UInt32 modifiers, char ch,
                 const std::u16string& typed) {
  Engine* e = engineOf(c);
  if (!e) return false;
  const size_t a = std::min(e->selStart, e->selEnd), b = std::max(e->selStart, e->selEnd);
  if (modifiers & cmdKey) {
    switch (ch | 0x20) {
      case 'a': TXNSelectAll(c); return true;
      case 'c':
        if (TXNCopy(c) == noErr) TXNConvertToPublicScrap();
        return true;
      case 'x':
        if (a != b && TXNCopy(c) == noErr && TXNConvertToPublicScrap() == noErr) TXNClear(c);
        return true;
      case 'v':
        if (TXNConvertFromPublicScrap() == noErr && TXNIsScrapPastable()) TXNPaste(c);
        return true;
      case 'z': TXNUndo(c); return true;
      default: return false;
    }
  }
  Measure m(*e);
  const bool extend = (modifiers & shiftKey) != 0;
  switch (code) {
    case 36: // Return
    case 76: // Enter
      replaceSelection(c, *e, u"\n");
      break;
    case 51: // Backspace
      if (a == b && a > 0) e->selStart = characterBefore(e->text, a), e->selEnd = a;
      if (e->selStart != e->selEnd) replaceSelection(c, *e, u"");
      break;
    case 117: // forward Delete
      if (a == b && a < e->text.size()) e->selStart = a, e->selEnd = characterAfter(e->text, a);
      if (e->selStart != e->selEnd) replaceSelection(c, *e, u"");
      break;
    case 123: // Left; with Shift the selection's moving end goes
      if (extend)
        e->selEnd = characterBefore(e->text, e->selEnd);
      else
        e->selStart = e->selEnd = a == b ? characterBefore(e->text, a) : a;
      break;
    case 124: // Right
      if (extend)
        e->selEnd = characterAfter(e->text, e->selEnd);
      else
        e->selStart = e->selEnd = a == b ? characterAfter(e->text, b) : b;
      break;
    case 126:   // Up
    case 125: { // Down: the same distance into the line above or below
      const std::vector<Line> lines = layout(c, *e, m);
      const size_t line = lineOf(lines, e->selEnd);
      const bool up = code == 126;
      if ((up && line == 0) || (!up && line + 1 >= lines.size())) {
        e->selEnd = up ? 0 : e->text.size();
        if (!extend) e->selStart = e->selEnd;
        break;
      }
      const Line& to = lines[up ? line - 1 : line + 1];
      const double x = m.width(*e, lines[line].start, e->selEnd);
      size_t best = to.start;
      double bestDistance = 1e9;
      double pos = 0;
      for (size_t at = to.start; at <= to.end; ++at) {
        const double d = std::abs(pos - x);
        if (d < bestDistance) bestDistance = d, best = at;
        if (at < to.end) pos += m.unit(*e, at);
      }
      e->selEnd = best;
      if (!extend) e->selStart = e->selEnd;
      break;
    }
    case 115: // Home
      e->selEnd = 0;
      if (!extend) e->selStart = 0;
      break;
    case 119: // End
      e->selEnd = e->text.size();
      if (!extend) e->selStart = e->selEnd;
      break;
    default: {
      const unsigned char u = static_cast<unsigned char>(ch);
      // A letter typed with the control key is its control code, no text.
      if (u && u < 32) return false;
      // The key's Unicode characters; without them, its code when it is printable ASCII.
      if (typable(typed))
        replaceSelection(c, *e, typed);
      else if (u >= 32 && u < 127)
        replaceSelection(c, *e, std::u16string(1, static_cast<char16_t>(u)));
      else
        return false;
      break;
    }
  }
  showCaret(c, *e);
  redrawControl(c);
  return true;
}

void textViewPress(ControlRef c, int32_t x, int32_t y, bool extend) {
  Engine* e = engineOf(c);
  if (!e) return;
  Measure m(*e);
  const std::vector<Line> lines = layout(c, *e, m);
  const Bars b = barsOf(c, *e, m, lines);
  if (!extend) {
    e->grab = Engine::Grab::kNone;
    if (inside(x, y, b.vx, b.vy, b.vw, b.vh)) {
      // The thumb follows the mouse; a press beside it moves one page.
      const double along = y - b.vy;
      if (along >= b.vAt && along < b.vAt + b.vLength) {
        e->grab = Engine::Grab::kVertical;
        e->grabOffset = along - b.vAt;
      } else {
        const int32_t page = static_cast<int32_t>(b.shown);
        e->firstLine = along < b.vAt ? std::max(0, e->firstLine - page)
                                     : std::min(lastFirstLine(b), e->firstLine + page);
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
    const size_t at = offsetAtPoint(c, *e, x, y);
    // With Shift the selection grows from its anchor to the press.
    if (!(GetCurrentKeyModifiers() & shiftKey)) e->selStart = at;
    e->selEnd = at;
    showCaret(c, *e);
    redrawControl(c);
    return;
  }
  switch (e->grab) {
    case Engine::Grab::kText:
      e->selEnd = offsetAtPoint(c, *e, x, y);
      showCaret(c, *e);
      break;
    case Engine::Grab::kVertical: e->firstLine = lineForThumb(b, y - b.vy - e->grabOffset); break;
    case Engine::Grab::kHorizontal: e->firstX = offsetForThumb(b, x - b.hx - e->grabOffset); break;
    case Engine::Grab::kNone: return;
  }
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

OSStatus TXNSetBackground(TXNObject object, const TXNBackground* background) {
  Engine* e = engineOf(object);
  if (!e || !background) return paramErr;
  if (background->bgType != kTXNBackgroundTypeRGB) return paramErr;
  const RGBColor& c = background->color;
  e->background = (static_cast<uint32_t>(c.red >> 8) << 16) |
                  (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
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
    e->wrap = data[i].uValue == kTXNAutoWrap;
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
      if (size > 0) e->fontSize = size / 65536.0;
    } else if (t.tag == kTXNQDFontColorAttribute && t.size >= sizeof(RGBColor)) {
      RGBColor c{};
      std::memcpy(&c, t.data, sizeof c);
      e->colour = (static_cast<uint32_t>(c.red >> 8) << 16) |
                  (static_cast<uint32_t>(c.green >> 8) << 8) | (c.blue >> 8);
    }
  }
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
  std::u16string with(bytes / 2, u'\0');
  if (!with.empty()) std::memcpy(&with[0], data, with.size() * 2);
  const size_t a = clampOffset(*e, start), b = std::max(a, clampOffset(*e, end));
  e->text.replace(a, b - a, with);
  e->selStart = e->selEnd = a + with.size();
  e->canUndo = e->canRedo = false;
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
  if (b > a) std::memcpy(*h, e->text.data() + a, (b - a) * 2);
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
  e->selStart = clampOffset(*e, start);
  e->selEnd = clampOffset(*e, end);
  redrawControl(object);
  return noErr;
}

void TXNGetSelection(TXNObject object, TXNOffset* start, TXNOffset* end) {
  Engine* e = engineOf(object);
  if (start) *start = e ? static_cast<TXNOffset>(std::min(e->selStart, e->selEnd)) : 0;
  if (end) *end = e ? static_cast<TXNOffset>(std::max(e->selStart, e->selEnd)) : 0;
}

Boolean TXNIsSelectionEmpty(TXNObject object) {
  Engine* e = engineOf(object);
  return !e || e->selStart == e->selEnd;
}

void TXNSelectAll(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e) return;
  e->selStart = 0;
  e->selEnd = e->text.size();
  redrawControl(object);
}

void TXNShowSelection(TXNObject object, Boolean showStart) {
  Engine* e = engineOf(object);
  if (!e) return;
  const size_t end = e->selEnd;
  e->selEnd = std::min(e->selStart, e->selEnd);
  showCaret(object, *e);
  if (showStart) {
    Measure m(*e);
    e->firstLine = static_cast<int32_t>(lineOf(layout(object, *e, m), e->selEnd));
  }
  e->selEnd = end;
  redrawControl(object);
}

void TXNUndo(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e || !e->canUndo) return;
  swapUndo(*e);
  e->canUndo = false;
  e->canRedo = true;
  showCaret(object, *e);
  redrawControl(object);
}

void TXNRedo(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e || !e->canRedo) return;
  swapUndo(*e);
  e->canRedo = false;
  e->canUndo = true;
  showCaret(object, *e);
  redrawControl(object);
}

OSStatus TXNCopy(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e) return paramErr;
  const size_t a = std::min(e->selStart, e->selEnd), b = std::max(e->selStart, e->selEnd);
  if (a == b) return noErr;
  engineScrap() = e->text.substr(a, b - a);
  return noErr;
}

OSStatus TXNClear(TXNObject object) {
  Engine* e = engineOf(object);
  if (!e) return paramErr;
  if (e->selStart != e->selEnd) replaceSelection(object, *e, u"");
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
  replaceSelection(object, *e, engineScrap());
  redrawControl(object);
  return noErr;
}

OSStatus TXNConvertToPublicScrap() {
  return hitoolbox::putScrapText(toUtf8(engineScrap(), 0, engineScrap().size())) ? noErr
                                                                                 : internalScrapErr;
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
  auto fold = [&](char16_t c) -> char16_t {
    return (options & kTXNIgnoreCaseMask) && c >= u'A' && c <= u'Z' ? c + 32 : c;
  };
  auto wordChar = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c >= 0x80;
  };
  const size_t from = clampOffset(*e, start), to = clampOffset(*e, end);
  for (size_t at = from; at + needle.size() <= to; ++at) {
    bool same = true;
    for (size_t i = 0; i < needle.size() && same; ++i)
      same = fold(e->text[at + i]) == fold(needle[i]);
    if (!same) continue;
    if (options & kTXNEntireWordMask) {
      const size_t after = at + needle.size();
      if ((at > 0 && wordChar(e->text[at - 1])) ||
          (after < e->text.size() && wordChar(e->text[after])))
        continue;
    }
    if (foundStart) *foundStart = static_cast<TXNOffset>(at);
    if (foundEnd) *foundEnd = static_cast<TXNOffset>(at + needle.size());
    return noErr;
  }
  return kTXNNoMatchErr;
}

OSStatus TXNAdjustCursor(TXNObject object, RgnHandle) {
  return engineOf(object) ? noErr : paramErr;
}

int32_t QxmTextViewFirstVisibleLine(HIViewRef textView) {
  Engine* e = engineOf(textView);
  return e ? e->firstLine : 0;
}

int32_t QxmTextViewLineCount(HIViewRef textView) {
  Engine* e = engineOf(textView);
  if (!e) return 0;
  Measure m(*e);
  return static_cast<int32_t>(layout(textView, *e, m).size());
}

int32_t QxmTextViewScrolledAcross(HIViewRef textView) {
  Engine* e = engineOf(textView);
  return e ? static_cast<int32_t>(e->firstX) : 0;
}
