// The stand-in's controls (Controls.h): plain panes the framework draws over, scroll bars
// and edit text fields that draw themselves, and the theme's push buttons.
#include "HIToolbox/Controls.h"
#include "QxmUtf8.h"
#include "ATSUI/ATSUI.h"
#include "CoreGraphics/CGExtras.h"
#include "HIToolbox/Drag.h"
#include "HIToolbox/HITheme.h"
#include "HIToolbox/HIInternal.h"
#include "HIToolbox/MacTextEditor.h"
#include "HIToolbox/Scrap.h"
#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <time.h>
#include <vector>

// Implements controls as heap objects of one struct whose kind selects the behaviour, drawn into
// the window's pixels with cairo. controls() lists the live ones, so known() can test a pointer
// without following it; gRoots, gContentViews, gGrowBoxes and focus() lead from a window to its
// controls. A press runs through controlMouseDown and controlAt to the control's event target,
// with standardControlHandling and TrackControl as the standard behaviour; a key runs through
// controlKeyEvent. Changes that show end in redraw or an invalidated area, and redraw sends a draw
// event so that handlers can clip first.
struct OpaqueControlRef {
  enum Kind {
    kRoot,
    kUserPane,
    kScrollBar,
    kEditText,
    kScrollView,
    kTextView,
    kProgressBar,
    kContentView,
    kGrowBox
  } kind = kRoot;
  WindowRef window = nullptr;
  // The same rectangle as frame, in window coordinates but in whole pixels. Code that sets one
  // sets the other; drawing and hit tests read this one.
  Rect bounds{0, 0, 0, 0};
  // Panes: the frame as the view calls give it, title, active state, reference.
  HIRect frame{{0, 0}, {0, 0}};
  bool active = true;
  std::string title;
  SRefCon reference = 0;
  // Counts requests to display the control, whether or not they led to drawing;
  // QxmControlDisplayRequests reports it.
  int32_t displayRequests = 0;
  bool visible = true;
  // The part its last drawing showed (window coordinates; its handlers may clip it): only
  // there does it take presses.
  bool clipped = false;
  // Has a meaning only while clipped is true; controlAt then tests the press against it as well as
  // against bounds.
  Rect shown{0, 0, 0, 0};
  HIViewFeatures features = kHIViewFeatureIsOpaque;
  // Held by value, so its address is good for exactly as long as the control; destroyControl
  // deletes its handlers' refs.
  OpaqueEventTargetRef target;
  std::map<uint64_t, std::vector<uint8_t>> properties;
  // Scroll bar.
  SInt32 minimum = 0, maximum = 0, value = 0, viewSize = 0;
  ControlActionUPP action = nullptr;
  ControlPartCode hilite = kControlNoPart;
  // Progress bar.
  bool indeterminate = false;
  // Edit text (UTF-8; the selection in bytes).
  std::string text;
  // The two may stand in either order: a drag to the left leaves selEnd below selStart, so readers
  // take the minimum and maximum. Both must lie on character boundaries of the UTF-8 text.
  size_t selStart = 0, selEnd = 0;
  bool password = false;
  bool singleLine = false;
  double fontSize = 12.0;
  SInt16 just = 0;                  // 0 and -2 flush left, -1 flush right, 1 centre
  std::vector<ControlRef> children; // the root view's controls, the content view's subviews
  // The content view a pane was added to.
  ControlRef superview = nullptr;
  // A scroll view's text view, and the scroll view a text view sits in.
  ControlRef content = nullptr;
  // Set together with content on the other side; destroyControl clears both directions so that
  // neither keeps a dead pointer.
  ControlRef container = nullptr;
  // A pane that tracks the drags over it.
  bool tracksDrags = false;
  // A grow box that lets the content show through.
  bool transparent = false;
};

// Stands for the whole bounds of its view. inside remembers what was last reported, so that
// trackPointer sends an event only when the pointer crosses the edge.
struct OpaqueHIViewTrackingAreaRef {
  ControlRef view;
  HIViewTrackingAreaID id;
  bool inside = false;
};

namespace {
using namespace hitoolbox;

// HIViewGetRoot fills this on demand and forgetControls empties it, so a missing entry means that
// no root was needed yet.
std::map<WindowRef, ControlRef> gRoots;
// Owns the areas: one is deleted when it is disposed of or when its view is destroyed.
std::vector<HIViewTrackingAreaRef> gAreas;

// Compares addresses only and never follows the pointer, so an area already disposed of can be
// asked about.
bool knownArea(HIViewTrackingAreaRef a) {
  return a && std::find(gAreas.begin(), gAreas.end(), a) != gAreas.end();
}
// The content views of compositing windows, made when first asked for.
std::map<WindowRef, ControlRef> gContentViews;
// The grow boxes of resizable windows, made when first asked for.
std::map<WindowRef, ControlRef> gGrowBoxes;

// Every control of the stand-in (panes, bars, fields), for the validity checks.
std::vector<ControlRef>& controls() {
  // A static inside the function is built at the first call, so even a call from another file's
  // static initialiser finds a working list.
  static std::vector<ControlRef> list;
  return list;
}
// Which control has the keyboard focus in each window; no entry means none has.
std::map<WindowRef, ControlRef>& focus() {
  static std::map<WindowRef, ControlRef> map;
  return map;
}
// A search by address that does not follow the pointer: null and controls already deleted give
// false. Entry points use it to refuse references the program kept too long.
bool known(ControlRef c) {
  return c && std::find(controls().begin(), controls().end(), c) != controls().end();
}

// Cuts the links other objects hold to the control, then frees it. A control listed under the root
// is taken out of that list by HIViewRemoveFromSuperview before it calls here.
void destroyControl(ControlRef c) {
  if (c->kind == OpaqueControlRef::kTextView) forgetTextEngine(c);
  // Its tracking areas go with it (without an exit).
  for (auto it = gAreas.begin(); it != gAreas.end();)
    if ((*it)->view == c) {
      delete *it;
      it = gAreas.erase(it);
    } else {
      ++it;
    }
  if (c->superview) {
    auto& siblings = c->superview->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), c), siblings.end());
  }
  if (c->kind == OpaqueControlRef::kContentView) {
    // The panes outlive their content view: they only lose the link to it and stay in controls().
    for (ControlRef sub : c->children) sub->superview = nullptr;
    auto v = gContentViews.find(c->window);
    if (v != gContentViews.end() && v->second == c) gContentViews.erase(v);
  }
  if (c->kind == OpaqueControlRef::kGrowBox) {
    auto g = gGrowBoxes.find(c->window);
    if (g != gGrowBoxes.end() && g->second == c) gGrowBoxes.erase(g);
  }
  // Both halves of a scroll view and text view pair are unlinked, whichever of the two goes first.
  if (c->container) c->container->content = nullptr;
  if (c->content) c->content->container = nullptr;
  auto f = focus().find(c->window);
  // Only this control's own entry goes; the focus of another control in the same window stays.
  if (f != focus().end() && f->second == c) focus().erase(f);
  auto& list = controls();
  // From here on known() answers false for this address.
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  for (auto& h : c->target.handlers) delete h.ref;
  delete c;
}

// The last push button HIThemeDrawButton was asked for, with its bounds and drawing info, kept for
// QxmLastThemeButton.
bool gHaveButton = false;
HIRect gLastButton{{0, 0}, {0, 0}};
HIThemeButtonDrawInfo gLastInfo{};

void frameRect(CGContextRef context, CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  // A one-pixel frame on the pixel grid inside the rectangle.
  CGContextSetLineWidth(context, 1.0);
  CGContextStrokeRect(context, CGRectMake(x + 0.5, y + 0.5, w - 1.0, h - 1.0));
}

// The counterpart of known() for windows: an address search, so a control whose window has closed
// is noticed before the window is touched.
bool live(WindowRef w) {
  return std::find(windows().begin(), windows().end(), w) != windows().end();
}

int32_t width(const Rect& r) { return r.right - r.left; }
int32_t height(const Rect& r) { return r.bottom - r.top; }
// Half open: the right and bottom edges lie outside, so two controls that share an edge never both
// claim a point.
bool inside(const Rect& r, Point p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

// A cairo context on the window's port (the words are cairo's ARGB32).
cairo_t* portContext(WindowRef w, cairo_surface_t*& surface) {
  // Cairo writes straight into the pixels, so the buffer must hold width times height words before
  // a surface is laid over it.
  if (w->pixels.size() != static_cast<size_t>(w->width) * static_cast<size_t>(w->height))
    resizePort(w);
  // The surface borrows the window's pixels, four bytes each, and must be gone before they are
  // resized. The caller destroys both the context and the surface.
  surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(w->pixels.data()),
                                          CAIRO_FORMAT_ARGB32, w->width, w->height, w->width * 4);
  return cairo_create(surface);
}

void rgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       (c & 0xFF) / 255.0);
}

void fill(cairo_t* cr, double x, double y, double w, double h, uint32_t c) {
  rgb(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Scroll bar geometry along its length: arrows of the bar's thickness at both ends, the
// track between them and the thumb in the track.
struct BarGeometry {
  bool vertical;
  int32_t length, thickness, trackStart, trackEnd, thumbStart, thumbEnd;
  bool hasThumb;
};

// Example: a bar 15 wide and 115 high, range 0 to 100, view size 25, value 50. The arrows take 15
// each and leave a track from 15 to 100; the thumb is 85 * 25 / 125 = 17 long, 68 are free, the
// offset is 34, so the thumb runs from 49 to 66.
BarGeometry barGeometry(ControlRef c) {
  BarGeometry g{};
  // The longer side decides the direction; a square bar counts as horizontal.
  g.vertical = height(c->bounds) > width(c->bounds);
  g.length = g.vertical ? height(c->bounds) : width(c->bounds);
  g.thickness = g.vertical ? width(c->bounds) : height(c->bounds);
  // On a short bar the arrows share the length: 20 long and 15 thick gives two arrows of 10 and no
  // track.
  int32_t arrow = std::min(g.thickness, g.length / 2);
  g.trackStart = arrow;
  g.trackEnd = g.length - arrow;
  // Taken in 64 bits, since the distance between two 32-bit values may not fit in 32.
  const int64_t range = static_cast<int64_t>(c->maximum) - c->minimum;
  const int32_t track = g.trackEnd - g.trackStart;
  g.hasThumb = range > 0 && track > 0;
  if (!g.hasThumb) {
    // With nothing to scroll, or no track, the thumb is empty and barPart reports no part between
    // the arrows.
    g.thumbStart = g.thumbEnd = g.trackStart;
    return g;
  }
  // The thumb shows the view size's share of range + view size (a view size of 0 or less
  // gives the smallest thumb).
  const int64_t view = c->viewSize > 0 ? c->viewSize : 0;
  int64_t thumb = track * view / (range + view);
  // The thumb stays at least as long as the bar is thick, so that it can be grabbed, but never
  // longer than the track.
  thumb = std::max<int64_t>(thumb, std::min<int32_t>(g.thickness, track));
  const int64_t free = track - thumb;
  // With the value inside its range this lies between 0 and the free length, so the thumb cannot
  // leave the track.
  const int64_t offset = free * (static_cast<int64_t>(c->value) - c->minimum) / range;
  g.thumbStart = g.trackStart + static_cast<int32_t>(offset);
  g.thumbEnd = g.thumbStart + static_cast<int32_t>(thumb);
  return g;
}

// The arrows are tested first, so what remains is track. In the example at barGeometry, 10 is the
// up arrow, 30 page up, 50 the thumb, 70 page down and 105 the down arrow. For a horizontal bar,
// up stands for left.
ControlPartCode barPart(ControlRef c, Point local) {
  if (!inside(c->bounds, local)) return kControlNoPart;
  const BarGeometry g = barGeometry(c);
  const int32_t at = g.vertical ? local.v - c->bounds.top : local.h - c->bounds.left;
  if (at < g.trackStart) return kControlUpButtonPart;
  if (at >= g.trackEnd) return kControlDownButtonPart;
  if (!g.hasThumb) return kControlNoPart;
  if (at < g.thumbStart) return kControlPageUpPart;
  if (at >= g.thumbEnd) return kControlPageDownPart;
  return kControlIndicatorPart;
}

void drawArrow(cairo_t* cr, double x, double y, double w, double h, bool vertical, bool forward,
               bool pressed) {
  fill(cr, x, y, w, h, pressed ? 0x909090 : 0xC8C8C8);
  rgb(cr, 0x404040);
  // The triangle is 2s across and s deep, s being a quarter of the shorter side. A negative d
  // below swaps base and tip, so that it points up or left.
  const double cx = x + w / 2, cy = y + h / 2, s = std::min(w, h) / 4;
  if (vertical) {
    const double d = forward ? s : -s;
    cairo_move_to(cr, cx - s, cy - d / 2);
    cairo_line_to(cr, cx + s, cy - d / 2);
    cairo_line_to(cr, cx, cy + d / 2);
  } else {
    const double d = forward ? s : -s;
    cairo_move_to(cr, cx - d / 2, cy - s);
    cairo_line_to(cr, cx - d / 2, cy + s);
    cairo_line_to(cr, cx + d / 2, cy);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

void drawBar(cairo_t* cr, ControlRef c) {
  const BarGeometry g = barGeometry(c);
  const double x = c->bounds.left, y = c->bounds.top;
  const double w = width(c->bounds), h = height(c->bounds);
  fill(cr, x, y, w, h, 0xE8E8E8);
  // Takes positions along the bar, as barGeometry gives them, and fills the full thickness there,
  // so the code below need not care about the direction.
  auto span = [&](int32_t from, int32_t to, uint32_t colour) {
    if (g.vertical)
      fill(cr, x, y + from, w, to - from, colour);
    else
      fill(cr, x + from, y, to - from, h, colour);
  };
  if (g.hasThumb) {
    if (c->hilite == kControlPageUpPart) span(g.trackStart, g.thumbStart, 0xC0C0C0);
    if (c->hilite == kControlPageDownPart) span(g.thumbEnd, g.trackEnd, 0xC0C0C0);
    span(g.thumbStart, g.thumbEnd, c->hilite == kControlIndicatorPart ? 0x505050 : 0x808080);
  }
  // Both arrows have the length of the space before the track, which is less than the thickness on
  // a short bar.
  const int32_t a = g.trackStart;
  if (g.vertical) {
    drawArrow(cr, x, y, w, a, true, false, c->hilite == kControlUpButtonPart);
    drawArrow(cr, x, y + g.trackEnd, w, a, true, true, c->hilite == kControlDownButtonPart);
  } else {
    drawArrow(cr, x, y, a, h, false, false, c->hilite == kControlUpButtonPart);
    drawArrow(cr, x + g.trackEnd, y, a, h, false, true, c->hilite == kControlDownButtonPart);
  }
}

void drawProgress(cairo_t* cr, ControlRef c) {
  const double x = c->bounds.left, y = c->bounds.top;
  const double w = width(c->bounds), h = height(c->bounds);
  if (w <= 0 || h <= 0) return;
  // The whole area is filled in the frame colour and the track laid over it one pixel in, which
  // leaves a one-pixel frame.
  fill(cr, x, y, w, h, kQxmProgressFrameColor);
  if (w <= 2 || h <= 2) return;
  fill(cr, x + 1, y + 1, w - 2, h - 2, kQxmProgressTrackColor);
  const double inner = w - 2;
  if (c->indeterminate) {
    // Bands of one width alternate with gaps of the same width; the minimum cuts the last band at
    // the inner edge.
    for (double at = 0; at < inner; at += 2 * kQxmProgressBandWidth)
      fill(cr, x + 1 + at, y + 1, std::min<double>(kQxmProgressBandWidth, inner - at), h - 2,
           kQxmProgressFillColor);
    return;
  }
  if (c->maximum <= c->minimum) return;
  // The value is kept within its range by the setters, so this runs from 0 to 1. A bar 102 wide
  // with value 1 of 0 to 3 fills floor(100 / 3) = 33 pixels.
  const double part = static_cast<double>(static_cast<int64_t>(c->value) - c->minimum) /
                      static_cast<double>(static_cast<int64_t>(c->maximum) - c->minimum);
  const double filled = std::floor(inner * part);
  if (filled > 0) fill(cr, x + 1, y + 1, filled, h - 2, kQxmProgressFillColor);
}

// The text as shown: bullets for a password field.
std::string shownText(ControlRef c, size_t bytes) {
  // bytes is an offset into the stored text and has to be a character boundary. Passing a caret
  // offset gives the text before the caret, whose width is the caret's position.
  if (!c->password) return c->text.substr(0, bytes);
  std::string out;
  // Bytes of the form 10xxxxxx continue a character and are skipped, so a two-byte letter gives
  // one bullet and the bullets match the characters.
  for (size_t i = 0; i < bytes && i < c->text.size(); ++i)
    if ((static_cast<unsigned char>(c->text[i]) & 0xC0) != 0x80) out += "\xE2\x80\xA2";
  return out;
}

// Drawing and offsetAt both come through here. With different fonts a press would put the caret
// beside the character that was hit.
void useFont(cairo_t* cr, ControlRef c) { hitoolbox::selectInterfaceFont(cr, c->fontSize); }

double advance(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}

// The left edge of the text in the field.
double textLeft(cairo_t* cr, ControlRef c) {
  const double all = advance(cr, shownText(c, c->text.size()));
  // Two pixels are kept free on each side. In a field 100 wide, centred text 40 wide starts at 2 +
  // (96 - 40) / 2 = 30; text wider than the field overhangs both edges equally.
  const double inner = width(c->bounds) - 4;
  if (c->just == -1) return c->bounds.right - 2 - all;
  if (c->just == 1) return c->bounds.left + 2 + (inner - all) / 2;
  return c->bounds.left + 2;
}

void drawEdit(cairo_t* cr, ControlRef c, bool focused) {
  const double x = c->bounds.left, y = c->bounds.top;
  const double w = width(c->bounds), h = height(c->bounds);
  fill(cr, x, y, w, h, 0xFFFFFF);
  rgb(cr, 0x808080);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  cairo_save(cr);
  // Text longer than the field is cut here instead of running over the frame just drawn.
  cairo_rectangle(cr, x + 1, y + 1, w - 2, h - 2);
  cairo_clip(cr);
  useFont(cr, c);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double left = textLeft(cr, c);
  // Centres the line's full height, ascent and descent, and steps down by the ascent to reach the
  // baseline.
  const double base = y + (h - (fe.ascent + fe.descent)) / 2 + fe.ascent;
  const size_t a = std::min(c->selStart, c->selEnd), b = std::max(c->selStart, c->selEnd);
  // The selection's edges are the widths of the text before them, measured on the shown form, so
  // they fit the bullets of a password too.
  const double sa = left + advance(cr, shownText(c, a)), sb = left + advance(cr, shownText(c, b));
  // The selection is painted under the text; an empty selection shows as the one-pixel caret
  // instead, painted after it.
  if (focused && a != b) fill(cr, sa, y + 2, sb - sa, h - 4, 0xB5D5FF);
  rgb(cr, 0x000000);
  cairo_move_to(cr, left, base);
  cairo_show_text(cr, shownText(c, c->text.size()).c_str());
  if (focused && a == b) fill(cr, sa, y + 2, 1, h - 4, 0x000000);
  cairo_restore(cr);
}

// Root, panes, scroll views, content views and grow boxes match none of the cases and leave the
// port as it is.
void drawControl(cairo_t* cr, ControlRef c) {
  if (!c->visible) return;
  if (c->kind == OpaqueControlRef::kScrollBar) drawBar(cr, c);
  if (c->kind == OpaqueControlRef::kProgressBar) drawProgress(cr, c);
  if (c->kind == OpaqueControlRef::kTextView) {
    auto f = focus().find(c->window);
    drawTextView(cr, c, f != focus().end() && f->second == c);
  }
  if (c->kind == OpaqueControlRef::kEditText) {
    auto f = focus().find(c->window);
    drawEdit(cr, c, f != focus().end() && f->second == c);
  }
}

// Draws the control through its draw event: the event carries a Quartz context on the
// port in the control's own coordinates (top left 0, 0, y down), so that the control's
// handlers can clip it before the standard handling draws. Progress bars are drawn
// directly (their owners draw their labels over them).
void paintControl(WindowRef w, cairo_surface_t* surface, cairo_t* cr, ControlRef c,
                  const Rect* part = nullptr) {
  if (!c->visible) return;
  CGContextRef context = c->kind == OpaqueControlRef::kProgressBar
                             ? nullptr
                             : CGShimContextCreateForSurface(surface, static_cast<size_t>(w->width),
                                                             static_cast<size_t>(w->height));
  // For the direct path; the Quartz context further down has a clip of its own and gets the same
  // rectangle.
  if (part) {
    cairo_rectangle(cr, part->left, part->top, part->right - part->left, part->bottom - part->top);
    cairo_clip(cr);
  }
  EventRef e = nullptr;
  // Progress bars always take this path, and any other control does when its context or event
  // cannot be made, so it still appears, without its handlers.
  if (!context || CreateEvent(nullptr, kEventClassControl, kEventControlDraw, GetCurrentEventTime(),
                              0, &e) != noErr) {
    if (context) CGContextRelease(context);
    drawControl(cr, c);
    return;
  }
  cairo_t* own = CGShimCairo(context);
  // Drops the context's starting transform, so that the part below, given in window pixels with y
  // down, lands where it should.
  cairo_identity_matrix(own);
  if (part) {
    cairo_rectangle(own, part->left, part->top, part->right - part->left, part->bottom - part->top);
    cairo_clip(own);
  }
  // From here handlers see the control's top left as 0, 0; standardControlHandling shifts back by
  // the same amount before it draws.
  cairo_translate(own, c->bounds.left, c->bounds.top);
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof c, &c);
  SetEventParameter(e, kEventParamCGContextRef, typeCGContextRef, sizeof context, &context);
  SendEventToEventTarget(e, &c->target);
  ReleaseEvent(e);
  // What the drawing was clipped to (the handlers' clip stays on the context).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Read while the shift is in force, so the extents are in the control's coordinates; the
  // control's top and left are added below. A clip starting at x 4 in a control whose left is 10
  // gives a shown left of 14.
  cairo_clip_extents(own, &x1, &y1, &x2, &y2);
  const Rect b = c->bounds;
  // Rounds to the nearest pixel and holds the result within the control, since an unclipped
  // context reports extents that reach beyond it.
  auto clamp = [](double v, short lo, short hi) {
    return static_cast<short>(std::max<double>(lo, std::min<double>(hi, std::floor(v + 0.5))));
  };
  c->shown = Rect{clamp(b.top + y1, b.top, b.bottom), clamp(b.left + x1, b.left, b.right),
                  clamp(b.top + y2, b.top, b.bottom), clamp(b.left + x2, b.left, b.right)};
  c->clipped = c->shown.left != b.left || c->shown.top != b.top || c->shown.right != b.right ||
               c->shown.bottom != b.bottom;
  CGContextRelease(context);
}

// Draws the control into the port and shows it at once.
void redraw(ControlRef c) {
  WindowRef w = c ? c->window : nullptr;
  // The setters call this whatever the state: a control that is hidden, in no window or in a
  // closed one keeps its new values and draws nothing.
  if (!w || !live(w) || !c->visible) return;
  if (c->kind == OpaqueControlRef::kProgressBar && !w->inUpdate) {
    // Its owner view draws over it: the window's update draws both.
    invalidate(w, c->bounds.left, c->bounds.top, c->bounds.right, c->bounds.bottom);
    return;
  }
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = portContext(w, surface);
  paintControl(w, surface, cr, c);
  cairo_destroy(cr);
  // Cairo may hold drawing back; the flush makes it reach the window's pixels before they are
  // copied to the screen.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  // While the window is in its update the pixels are only written, not sent to the screen from
  // here.
  if (!w->inUpdate) flushPort(w, c->bounds.left, c->bounds.top, c->bounds.right, c->bounds.bottom);
}

// Draws the part of the control (window coordinates) into the port and shows that part.
void redrawPart(ControlRef c, Rect part) {
  WindowRef w = c ? c->window : nullptr;
  // A progress bar is never drawn in part, because its owner's drawing over it would be lost
  // there.
  if (!w || !live(w) || !c->visible || c->kind == OpaqueControlRef::kProgressBar) return;
  part.left = std::max(part.left, c->bounds.left);
  part.top = std::max(part.top, c->bounds.top);
  part.right = std::min(part.right, c->bounds.right);
  part.bottom = std::min(part.bottom, c->bounds.bottom);
  // A part that lies wholly outside the control ends here, before any draw event goes to its
  // handlers.
  if (part.left >= part.right || part.top >= part.bottom) return;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = portContext(w, surface);
  paintControl(w, surface, cr, c, &part);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  if (!w->inUpdate) flushPort(w, part.left, part.top, part.right, part.bottom);
}
} // namespace

void hitoolbox::selectInterfaceFont(cairo_t* cr, double size) {
  QxmATSUCairoTextUsed();
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

void hitoolbox::redrawControl(ControlRef c) {
  // Callers may hold a control a handler has since destroyed; the check makes such a call do
  // nothing.
  if (known(c)) redraw(c);
}

void hitoolbox::redrawControlPart(ControlRef c, const Rect& part) {
  if (known(c)) redrawPart(c, part);
}

namespace {
// Line breaks are replaced byte for byte, so "\r\n" becomes two spaces and the length stays the
// same. The caret goes to the end, which also keeps the old offsets from pointing past a shorter
// text.
void setText(ControlRef c, std::string text) {
  if (c->singleLine)
    for (char& ch : text)
      if (ch == '\r' || ch == '\n') ch = ' ';
  c->text = std::move(text);
  c->selStart = c->selEnd = c->text.size();
}

// Byte offset of the previous or next character boundary.
size_t stepBack(const std::string& s, size_t at) {
  if (at == 0) return 0;
  // Steps over continuation bytes: with a one-byte letter followed by a two-byte one, the step
  // back from 3 leads to 1, never into the middle of the letter.
  --at;
  while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}
size_t stepForward(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  // The mirror of stepBack: from 1, before a two-byte letter, to 3.
  ++at;
  while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// Serves typing, pasting and deleting: an empty selection inserts, an empty text deletes. "abcd"
// with 1 to 3 selected and "X" given becomes "aXd" with the caret at 2.
void replaceSelection(ControlRef c, const std::string& with) {
  const size_t a = std::min(c->selStart, c->selEnd), b = std::max(c->selStart, c->selEnd);
  std::string insert = with;
  if (c->singleLine)
    for (char& ch : insert)
      if (ch == '\r' || ch == '\n') ch = ' ';
  c->text.replace(a, b - a, insert);
  c->selStart = c->selEnd = a + insert.size();
}

// Caret offset for a local x inside the field.
size_t offsetAt(ControlRef c, int32_t x) {
  // Nothing is drawn on this one-pixel surface; a context is needed only to measure text.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(s);
  useFont(cr, c);
  const double left = textLeft(cr, c);
  size_t best = 0;
  double bestDistance = 1e9;
  // Tries each character boundary, the end of the text included. stepForward stays put at the end,
  // so the loop needs the break below to stop.
  for (size_t at = 0;; at = stepForward(c->text, at)) {
    const double d = std::abs(left + advance(cr, shownText(c, at)) - x);
    // The nearest boundary wins, the earlier one on a tie. With boundaries at 2, 9 and 16, a press
    // at 6 is 4 and 3 away from the first two and chooses the second.
    if (d < bestDistance) {
      bestDistance = d;
      best = at;
    }
    if (at >= c->text.size()) break;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return best;
}

double seconds() {
  timespec t;
  // The monotonic clock does not jump when the time of day is set, so repeats and time limits
  // hold.
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Waits for the next X event up to the time; false when none came.
bool waitXEvent(Display* d, XEvent& x, double until) {
  for (;;) {
    // Waiting events are taken before the time is looked at, so one already here is returned even
    // when the time has passed.
    if (XPending(d) > 0) {
      XNextEvent(d, &x);
      return true;
    }
    const double left = until - seconds();
    if (left <= 0) return false;
    // Lets the program's timers run while a mouse button is held and the usual event loop is not
    // turning.
    fireDueTimers();
    XFlush(d);
    // Sleeps 5 ms at most, so an event or a due timer waits about that long in the worst case.
    timespec s{0, static_cast<long>(std::min(left, 0.005) * 1e9)};
    nanosleep(&s, nullptr);
  }
}

// The clipboard (the Scrap stand-in's 'utxt' flavour, UTF-16 in machine order): the text
// in UTF-8 replaces what was there; false when the clipboard cannot be written.
} // namespace

bool hitoolbox::putScrapText(const std::string& utf8) {
  CFStringRef s = CFStringCreateWithCString(nullptr, utf8.c_str(), kCFStringEncodingUTF8);
  if (!s) return false;
  const CFIndex length = CFStringGetLength(s);
  // The extra unit keeps the buffer from being empty, so its address is valid for an empty text
  // too.
  std::vector<UniChar> units(static_cast<size_t>(length) + 1);
  if (length > 0) CFStringGetCharacters(s, CFRangeMake(0, length), units.data());
  CFRelease(s);
  ScrapRef scrap = nullptr;
  // The scrap is cleared before its reference is fetched, because clearing makes earlier
  // references invalid.
  if (ClearCurrentScrap() != noErr || GetCurrentScrap(&scrap) != noErr) return false;
  return PutScrapFlavor(scrap, kScrapFlavorTypeUnicode, kScrapFlavorMaskNone, length * 2,
                        units.data()) == noErr;
}

// The clipboard's text in UTF-8, read by the size the clipboard reports (another program's
// text of any length included); false when it holds no text.
bool hitoolbox::scrapText(std::string& out) {
  // Emptied first, so each failure below leaves the caller with an empty text instead of the old
  // one.
  out.clear();
  ScrapRef scrap = nullptr;
  Size size = 0;
  if (GetCurrentScrap(&scrap) != noErr ||
      GetScrapFlavorSize(scrap, kScrapFlavorTypeUnicode, &size) != noErr || size < 0)
    return false;
  // The two extra bytes give an empty clipboard text a valid buffer as well.
  std::vector<UInt8> bytes(static_cast<size_t>(size) + 2);
  if (GetScrapFlavorData(scrap, kScrapFlavorTypeUnicode, &size, bytes.data()) != noErr)
    return false;
  if (size == 0) return true;
  // An odd last byte is half a unit and is dropped: 7 bytes are read as 6.
  CFStringRef s = CFStringCreateWithBytes(nullptr, bytes.data(), size & ~static_cast<Size>(1),
                                          kCFStringEncodingUnicode, false);
  if (!s) return false;
  // The largest size the conversion can need, plus one for the closing zero.
  const CFIndex max =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
  std::vector<char> utf8(static_cast<size_t>(max));
  const bool ok = CFStringGetCString(s, utf8.data(), max, kCFStringEncodingUTF8);
  CFRelease(s);
  if (ok) out = utf8.data();
  return ok;
}

namespace {

SInt32 clampValue(ControlRef c, SInt32 v) {
  // The minimum wins when the range is upside down: with minimum 10 and maximum 5 the result is
  // 10. Without the inner maximum the value could fall below the minimum.
  return std::max(c->minimum, std::min(std::max(c->minimum, c->maximum), v));
}

uint64_t propertyKey(OSType creator, OSType tag) {
  // Creator in the upper and tag in the lower 32 bits, so two different pairs never share a key.
  return (static_cast<uint64_t>(creator) << 32) | tag;
}
} // namespace

namespace {
// UTF-16 units and UTF-8 (lone surrogates become U+FFFD).
std::string utf8Of(const std::vector<UniChar>& units) {
  return qxmutf8::fromUtf16(units.size(),
                            [&](size_t i) { return static_cast<uint32_t>(units[i]); });
}

// The characters of a text input event in UTF-8.
std::string inputText(EventRef e) {
  ByteCount size = 0;
  // First asks for the size without a buffer, then fetches the characters. Input without even one
  // unit gives an empty string, which editTextInput does not insert.
  if (GetEventParameter(e, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size,
                        nullptr) != noErr ||
      size < sizeof(UniChar))
    return std::string();
  std::vector<UniChar> units(size / sizeof(UniChar));
  GetEventParameter(e, kEventParamTextInputSendText, typeUnicodeText, nullptr,
                    units.size() * sizeof(UniChar), nullptr, units.data());
  return utf8Of(units);
}

// No control characters (C0, DEL, C1) in the UTF-8 text.
bool printable(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char u = static_cast<unsigned char>(s[i]);
    // Bytes from 0x80 up belong to longer characters and pass, save the C1 pair below. An empty
    // text counts as printable, so the caller tests for that itself.
    if (u < 0x20 || u == 0x7F) return false;
    // C1 controls are U+0080 to U+009F: 0xC2 0x80 to 0xC2 0x9F.
    if (u == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) return false;
  }
  return true;
}

// The key goes to the field as text input: its characters (the raw event's Unicode
// characters, else its character code read as Mac Roman) and the raw event itself.
OSStatus sendTextInput(ControlRef c, EventRef raw) {
  std::vector<UniChar> units;
  ByteCount size = 0;
  if (GetEventParameter(raw, kEventParamKeyUnicodes, typeUnicodeText, nullptr, 0, &size, nullptr) ==
          noErr &&
      size >= sizeof(UniChar)) {
    units.resize(size / sizeof(UniChar));
    GetEventParameter(raw, kEventParamKeyUnicodes, typeUnicodeText, nullptr,
                      units.size() * sizeof(UniChar), nullptr, units.data());
  } else {
    // Without Unicode characters the one-byte code is used. A code of 0 yields no characters, but
    // the event is still sent, since keys such as the arrows work by their key code.
    char ch = 0;
    GetEventParameter(raw, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &ch);
    const UInt8 byte = static_cast<UInt8>(ch);
    if (CFStringRef s =
            byte ? CFStringCreateWithBytes(nullptr, &byte, 1, kCFStringEncodingMacRoman, false)
                 : nullptr) {
      for (CFIndex i = 0; i < CFStringGetLength(s); ++i)
        units.push_back(CFStringGetCharacterAtIndex(s, i));
      CFRelease(s);
    }
  }
  EventRef e = nullptr;
  if (CreateEvent(nullptr, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent,
                  GetCurrentEventTime(), 0, &e) != noErr)
    return eventNotHandledErr;
  // The characters go in even when there are none, with a null address in place of an empty
  // buffer's.
  SetEventParameter(e, kEventParamTextInputSendText, typeUnicodeText,
                    units.size() * sizeof(UniChar), units.empty() ? nullptr : units.data());
  // editTextInput reads the key code and the modifiers from this event; without it Backspace and
  // the command keys could not be told from text.
  SetEventParameter(e, kEventParamTextInputSendKeyboardEvent, typeEventRef, sizeof raw, &raw);
  ControlRef self = c;
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof self, &self);
  const OSStatus s = SendEventToEventTarget(e, &c->target);
  ReleaseEvent(e);
  return s;
}
} // namespace

namespace hitoolbox {
// The edit field's standard handling of a key's text input.
OSStatus editTextInput(ControlRef c, EventRef textEvent);

void drawControls(WindowRef w) {
  auto root = gRoots.find(w);
  // A window without controls needs no drawing surface, so none is made.
  if (root == gRoots.end() || root->second->children.empty()) return;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = portContext(w, surface);
  // Progress bars were drawn by their owners' drawing (their labels lie over them); panes
  // draw nothing of their own.
  for (ControlRef c : root->second->children)
    if (c->kind != OpaqueControlRef::kProgressBar && c->kind != OpaqueControlRef::kUserPane)
      paintControl(w, surface, cr, c);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

void forgetControls(WindowRef w) {
  auto root = gRoots.find(w);
  if (root != gRoots.end()) {
    // destroyControl leaves the root's own list alone, so the loop may run over it while its
    // members are deleted.
    for (ControlRef c : root->second->children) destroyControl(c);
    destroyControl(root->second);
    gRoots.erase(root);
  }
  // The panes of the window go with it (later calls on them are refused).
  std::vector<ControlRef> panes;
  // Collected first and destroyed afterwards, because destroyControl takes entries out of the list
  // being walked. This catches panes never embedded, the content view and its panes, and the grow
  // box.
  for (ControlRef c : controls())
    if (c->window == w) panes.push_back(c);
  for (ControlRef c : panes) destroyControl(c);
  focus().erase(w);
}

ControlRef controlAt(WindowRef w, Point local) {
  auto root = gRoots.find(w);
  if (root == gRoots.end()) return nullptr;
  // Walked from the end below: drawControls paints in list order, so the last child lies on top
  // and gets the press.
  auto& list = root->second->children;
  // Progress bars take no presses, nor do embedded panes (theirs are the window's); a
  // control whose drawing was clipped takes them only in the part that showed.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->visible && (*it)->kind != OpaqueControlRef::kProgressBar &&
        (*it)->kind != OpaqueControlRef::kUserPane && inside((*it)->bounds, local) &&
        (!(*it)->clipped || inside((*it)->shown, local)))
      return *it;
  return nullptr;
}

OSStatus standardControlHandling(ControlRef c, EventRef event) {
  // Text input is tested first because it has an event class of its own and would be turned away
  // by the class test that follows.
  if (GetEventClass(event) == kEventClassTextInput &&
      GetEventKind(event) == kEventTextInputUnicodeForKeyEvent)
    return editTextInput(c, event);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  if (GetEventKind(event) == kEventControlTrack || GetEventKind(event) == kEventControlClick) {
    Point p{0, 0};
    GetEventParameter(event, kEventParamWindowMouseLocation, typeQDPoint, nullptr, sizeof p,
                      nullptr, &p);
    // Runs its own event loop until the button is released, so the press is over when this
    // returns.
    TrackControl(c, p, c->action);
    return noErr;
  }
  if (GetEventKind(event) == kEventControlDraw) {
    // Into the event's context (with the clip its handlers set), else straight to the port.
    CGContextRef context = nullptr;
    if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                          nullptr, &context) != noErr ||
        !context || !c->window || !live(c->window)) {
      redraw(c);
      return noErr;
    }
    cairo_t* cr = CGShimCairo(context);
    cairo_save(cr);
    // The drawing code works in window coordinates; this undoes the shift paintControl made for
    // the handlers. The clip they set stays.
    cairo_translate(cr, -c->bounds.left, -c->bounds.top);
    drawControl(cr, c);
    cairo_restore(cr);
    return noErr;
  }
  return eventNotHandledErr;
}

bool controlMouseDown(WindowRef w, EventRef event) {
  Point global{0, 0};
  GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof global, nullptr,
                    &global);
  // The event carries screen coordinates; controlAt and TrackControl want them relative to the
  // window.
  const Point local{static_cast<short>(global.v - w->top), static_cast<short>(global.h - w->left)};
  ControlRef c = controlAt(w, local);
  // False tells the caller that no control was hit and the press is still to be dealt with.
  if (!c) return false;
  EventRef e = nullptr;
  // The standard handling treats both kinds alike; a handler can use the kind to tell a scroll bar
  // from the other controls.
  const UInt32 kind =
      c->kind == OpaqueControlRef::kScrollBar ? kEventControlTrack : kEventControlClick;
  CreateEvent(nullptr, kEventClassControl, kind, GetCurrentEventTime(), 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof c, &c);
  SetEventParameter(e, kEventParamWindowMouseLocation, typeQDPoint, sizeof local, &local);
  SendEventToEventTarget(e, &c->target);
  ReleaseEvent(e);
  return true;
}

OSStatus controlKeyEvent(WindowRef w, EventRef event) {
  auto f = focus().find(w);
  // Only edit fields and text views take keys here. A pane with the focus gives
  // eventNotHandledErr, which leaves the key to the caller.
  if (f == focus().end() || !f->second ||
      (f->second->kind != OpaqueControlRef::kEditText &&
       f->second->kind != OpaqueControlRef::kTextView))
    return eventNotHandledErr;
  ControlRef c = f->second;
  const UInt32 kind = GetEventKind(event);
  if (c->kind == OpaqueControlRef::kTextView) {
    // The release of a key counts as handled, although nothing is done with it.
    if (kind == kEventRawKeyUp) return noErr;
    if (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat) return eventNotHandledErr;
    UInt32 code = 0, modifiers = 0;
    char ch = 0;
    GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers,
                      nullptr, &modifiers);
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &ch);
    std::u16string typed;
    ByteCount size = 0;
    // The size is asked for first, so text of any length a single key event brings is taken whole.
    if (GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr, 0, &size,
                          nullptr) == noErr &&
        size >= sizeof(UniChar)) {
      typed.resize(size / sizeof(UniChar));
      GetEventParameter(event, kEventParamKeyUnicodes, typeUnicodeText, nullptr,
                        typed.size() * sizeof(UniChar), nullptr, typed.data());
    }
    return textViewKey(c, code, modifiers, ch, typed) ? noErr : eventNotHandledErr;
  }
  if (kind == kEventRawKeyUp) return noErr;
  if (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat) return eventNotHandledErr;
  // An edit field does not act on the key at once: it goes out as a text input event, so handlers
  // can see or stop it before editTextInput.
  return sendTextInput(c, event);
}

OSStatus controlWheelEvent(WindowRef w, EventRef event) {
  Point local{0, 0};
  SInt32 delta = 0;
  GetEventParameter(event, kEventParamWindowMouseLocation, typeQDPoint, nullptr, sizeof local,
                    nullptr, &local);
  GetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof delta, nullptr,
                    &delta);
  // Text views scroll up and down only: a sideways turn is not theirs.
  EventMouseWheelAxis axis = kEventMouseWheelAxisY;
  GetEventParameter(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, nullptr, sizeof axis,
                    nullptr, &axis);
  if (axis != kEventMouseWheelAxisY) return eventNotHandledErr;
  ControlRef c = controlAt(w, local);
  // Only the front-most control under the pointer is asked; a scroll bar lying over a text view
  // keeps the turn from it.
  if (!c || c->kind != OpaqueControlRef::kTextView || delta == 0) return eventNotHandledErr;
  textViewWheel(c, delta);
  return noErr;
}

OSStatus editTextInput(ControlRef c, EventRef textEvent) {
  if (c->kind != OpaqueControlRef::kEditText) return eventNotHandledErr;
  EventRef raw = nullptr;
  GetEventParameter(textEvent, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr,
                    sizeof raw, nullptr, &raw);
  // Without its key event the input is text only (no key code is a key's).
  UInt32 code = 0xFFFF, modifiers = 0;
  char ch = 0;
  if (raw) {
    GetEventParameter(raw, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    GetEventParameter(raw, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                      &modifiers);
    GetEventParameter(raw, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &ch);
  }
  const std::string typed = inputText(textEvent);
  // Puts the selection in order once; a is its start and b its end, equal when there is only a
  // caret.
  const size_t a = std::min(c->selStart, c->selEnd), b = std::max(c->selStart, c->selEnd);
  if (modifiers & cmdKey) {
    // Setting bit 0x20 turns capitals into small letters, 'A' 0x41 into 'a' 0x61, so Caps Lock or
    // Shift does not matter.
    switch (ch | 0x20) {
      case 'a':
        c->selStart = 0;
        c->selEnd = c->text.size();
        break;
      case 'c':
        // A password is never put on the clipboard, here or by the cut below.
        if (a != b && !c->password) putScrapText(c->text.substr(a, b - a));
        break;
      case 'x':
        // The selection goes only when the clipboard took it.
        if (a != b && !c->password && putScrapText(c->text.substr(a, b - a)))
          replaceSelection(c, "");
        break;
      case 'v': {
        std::string pasted;
        if (scrapText(pasted)) replaceSelection(c, pasted);
        break;
      }
      // Other command keys are left to the caller and do not fall through to the typing below.
      default: return eventNotHandledErr;
    }
    redraw(c);
    return noErr;
  }
  switch (code) {
    case 51: // Backspace
      // With only a caret the character before it is selected first, so one replaceSelection
      // deletes either that or the real selection. At the start of the text nothing is selected
      // and nothing goes.
      if (a == b && a > 0) c->selStart = stepBack(c->text, a), c->selEnd = a;
      replaceSelection(c, "");
      break;
    case 117: // forward Delete
      // The same method forwards; at the end stepForward stays put and the selection remains
      // empty.
      if (a == b) c->selStart = a, c->selEnd = stepForward(c->text, a);
      replaceSelection(c, "");
      break;
    // With a selection the left arrow only drops it, going to its start; it moves by a character
    // only from a bare caret. The right arrow does the same towards the end.
    case 123: c->selStart = c->selEnd = a == b ? stepBack(c->text, a) : a; break;
    case 124: c->selStart = c->selEnd = a == b ? stepForward(c->text, b) : b; break;
    case 115: c->selStart = c->selEnd = 0; break;
    case 119: c->selStart = c->selEnd = c->text.size(); break;
    default:
      // The key's characters, when they are all printable.
      if (typed.empty() || !printable(typed)) return eventNotHandledErr;
      // Reached only by keys none of the cases above took, so the arrows and delete keys never
      // insert their own character codes.
      replaceSelection(c, typed);
      break;
  }
  redraw(c);
  return noErr;
}
} // namespace hitoolbox

// A UPP is the plain function pointer here, so making one allocates nothing and disposing of one
// has nothing to free.
ControlActionUPP NewControlActionUPP(ControlActionProcPtr proc) { return proc; }
void DisposeControlActionUPP(ControlActionUPP) {}

static ControlRef newControl(OpaqueControlRef::Kind kind, WindowRef window, const Rect* bounds) {
  ControlRef c = new OpaqueControlRef;
  c->kind = kind;
  c->bounds = *bounds;
  c->frame = CGRectMake(bounds->left, bounds->top, bounds->right - bounds->left,
                        bounds->bottom - bounds->top);
  c->target.control = c;
  // Listed before it is added to a window, because from then on other calls may check it with
  // known().
  controls().push_back(c);
  // The window is not set by hand: HIViewAddSubview sets it and refuses a child that already has
  // one. A closed window has no root, and the control then stays without a window.
  if (window) HIViewAddSubview(HIViewGetRoot(window), c);
  return c;
}

OSStatus CreateScrollBarControl(WindowRef window, const Rect* bounds, SInt32 value, SInt32 minimum,
                                SInt32 maximum, SInt32 viewSize, Boolean, ControlActionUPP action,
                                ControlRef* out) {
  if (!bounds || !out) return paramErr;
  ControlRef c = newControl(OpaqueControlRef::kScrollBar, window, bounds);
  c->minimum = minimum;
  c->maximum = maximum;
  // clampValue reads the range, so minimum and maximum have to be in place first.
  c->value = clampValue(c, value);
  c->viewSize = viewSize;
  c->action = action;
  *out = c;
  return noErr;
}

OSStatus CreateProgressBarControl(WindowRef window, const Rect* bounds, SInt32 value,
                                  SInt32 minimum, SInt32 maximum, Boolean indeterminate,
                                  ControlRef* out) {
  if (!bounds || !out) return paramErr;
  *out = nullptr;
  if (window && !live(window)) return paramErr;
  // Made without a window and added only after its values are set, so that what adding it draws
  // already shows them.
  ControlRef c = newControl(OpaqueControlRef::kProgressBar, nullptr, bounds);
  c->minimum = minimum;
  c->maximum = maximum;
  c->value = clampValue(c, value);
  c->indeterminate = indeterminate != 0;
  if (window) HIViewAddSubview(HIViewGetRoot(window), c);
  *out = c;
  return noErr;
}

OSStatus CreateEditUnicodeTextControl(WindowRef window, const Rect* bounds, CFStringRef text,
                                      Boolean isPassword, const ControlFontStyleRec* style,
                                      ControlRef* out) {
  if (!bounds || !out) return paramErr;
  ControlRef c = newControl(OpaqueControlRef::kEditText, window, bounds);
  c->password = isPassword != 0;
  // A size of 0 or less is passed over and leaves the default of 12.
  if (style && (style->flags & kControlUseSizeMask) && style->size > 0) c->fontSize = style->size;
  // Takes the same path as a later change of text, conversion to UTF-8 included; a null text
  // leaves the field empty.
  if (text)
    SetControlData(c, kControlEditTextPart, kControlEditTextCFStringTag, sizeof text, &text);
  *out = c;
  return noErr;
}

HIViewRef HIViewGetRoot(WindowRef window) {
  if (!window || !live(window)) return nullptr;
  // The lookup makes an empty entry that is filled at once, so the first call creates the root and
  // later ones return the same. Calls that must not create one use find instead.
  ControlRef& root = gRoots[window];
  if (!root) {
    root = new OpaqueControlRef;
    root->window = window;
    root->target.control = root;
    controls().push_back(root);
  }
  return root;
}

OSStatus HIRectConvert(HIRect* ioRect, HICoordinateSpace inSourceSpace, void* inSourceObject,
                       HICoordinateSpace inDestinationSpace, void* inDestinationObject) {
  if (!ioRect || inSourceSpace != kHICoordSpaceView || inDestinationSpace != kHICoordSpaceView)
    return paramErr;
  auto* from = static_cast<ControlRef>(inSourceObject);
  auto* to = static_cast<ControlRef>(inDestinationObject);
  // Both views must sit in the same window; otherwise their positions have no common origin.
  if (!known(from) || !known(to) || !from->window || from->window != to->window)
    return errInvalidControl;
  // A view's space starts at its top left in the window; the content view's at the window's.
  auto origin = [](ControlRef v, CGFloat& x, CGFloat& y) {
    const bool root = v->kind == OpaqueControlRef::kRoot;
    x = root ? 0 : v->bounds.left;
    y = root ? 0 : v->bounds.top;
  };
  CGFloat fx = 0, fy = 0, tx = 0, ty = 0;
  origin(from, fx, fy);
  origin(to, tx, ty);
  // Goes through window coordinates, adding one origin and taking off the other; the size does not
  // change. From a view at 10, 20 to one at 30, 5, the point 0, 0 becomes -20, 15.
  ioRect->origin.x += fx - tx;
  ioRect->origin.y += fy - ty;
  return noErr;
}

// Handles three cases in turn: a text view into a scroll view, a pane into a content view, and a
// control without a window into a root. Anything else is refused.
OSStatus HIViewAddSubview(HIViewRef parent, HIViewRef child) {
  if (parent && child && parent->kind == OpaqueControlRef::kScrollView &&
      child->kind == OpaqueControlRef::kTextView && !child->window && !parent->content) {
    // The text view fills its scroll view and goes into the same window.
    parent->content = child;
    child->container = parent;
    // Works before either view has a window; the frame also follows later through the content link
    // in HIViewSetFrame.
    HIViewSetFrame(child, &parent->frame);
    // If the scroll view has no window yet, the text view waits and is brought along when the
    // scroll view is added to a root.
    return parent->window ? HIViewAddSubview(HIViewGetRoot(parent->window), child) : noErr;
  }
  if (known(parent) && known(child) && parent->kind == OpaqueControlRef::kContentView) {
    // A pane of the same window (or of none) becomes a subview of the content view.
    if (child->kind != OpaqueControlRef::kUserPane || child->superview ||
        (child->window && child->window != parent->window))
      return paramErr;
    // The pane takes the window over from its new parent; one that already had a superview, or
    // another window, was refused above.
    child->window = parent->window;
    child->superview = parent;
    parent->children.push_back(child);
    if (live(child->window))
      invalidate(child->window, child->bounds.left, child->bounds.top, child->bounds.right,
                 child->bounds.bottom);
    return noErr;
  }
  // A child that already has a window is refused, so it cannot get into two lists or into the same
  // one twice.
  if (!parent || !child || parent->kind != OpaqueControlRef::kRoot || child->window)
    return paramErr;
  child->window = parent->window;
  parent->children.push_back(child);
  // Does nothing for a scroll view, whose drawing has no content of its own; the text view added
  // next draws itself.
  redraw(child);
  // A scroll view brings its text view along.
  if (child->content && !child->content->window) HIViewAddSubview(parent, child->content);
  return noErr;
}

// Does more than detach: the view is deleted, so the caller's reference is no longer valid after
// noErr.
OSStatus HIViewRemoveFromSuperview(HIViewRef view) {
  if (!known(view)) return errInvalidControl;
  // The root and the content view live as long as their window, and forgetControls ends them.
  if (view->kind == OpaqueControlRef::kRoot || view->kind == OpaqueControlRef::kContentView)
    return paramErr;
  if (view->superview) {
    // A pane of a content view: what it covered is the window's to draw again.
    WindowRef w = view->window;
    // The area is marked before the view is destroyed, since its bounds are needed here.
    if (w && live(w))
      invalidate(w, view->bounds.left, view->bounds.top, view->bounds.right, view->bounds.bottom);
    destroyControl(view);
    return noErr;
  }
  // A scroll view's text view goes with it.
  if (view->content) HIViewRemoveFromSuperview(view->content);
  WindowRef w = view->window;
  // count looks without making an entry, which the index operator below would do for a window that
  // has no root.
  if (w && gRoots.count(w)) {
    auto& list = gRoots[w]->children;
    list.erase(std::remove(list.begin(), list.end(), view), list.end());
    // What the control covered is the window's to draw again.
    if (live(w))
      invalidate(w, view->bounds.left, view->bounds.top, view->bounds.right, view->bounds.bottom);
  }
  destroyControl(view);
  return noErr;
}

const HIViewID kHIViewWindowContentID = {qxmFourCC("wind"), 1};
const HIViewID kHIViewWindowGrowBoxID = {qxmFourCC("wind"), 3};

OSStatus HIGrowBoxViewSetTransparent(HIViewRef growBox, Boolean transparent) {
  if (!known(growBox) || growBox->kind != OpaqueControlRef::kGrowBox) return errInvalidControl;
  growBox->transparent = transparent;
  return noErr;
}

Boolean HIGrowBoxViewIsTransparent(HIViewRef growBox) {
  return known(growBox) && growBox->kind == OpaqueControlRef::kGrowBox && growBox->transparent;
}

OSStatus HIViewFindByID(HIViewRef startView, HIViewID id, HIViewRef* out) {
  if (!out) return paramErr;
  *out = nullptr;
  if (!known(startView)) return errInvalidControl;
  if (startView->kind == OpaqueControlRef::kRoot &&
      id.signature == kHIViewWindowGrowBoxID.signature && id.id == kHIViewWindowGrowBoxID.id) {
    // Only a resizable window has a grow box, at its bottom-right corner.
    WindowRef w = startView->window;
    if (!w || !live(w) || !(w->attributes & kWindowResizableAttribute)) return errInvalidControl;
    // A reference into the map, so the box made below is stored by the assignment and found again
    // by the next call.
    ControlRef& box = gGrowBoxes[w];
    if (!box) {
      box = new OpaqueControlRef;
      box->kind = OpaqueControlRef::kGrowBox;
      box->window = w;
      box->target.control = box;
      controls().push_back(box);
    }
    constexpr short kSide = 15;
    // Worked out anew on each call, so the box follows the window's size: in a window 200 wide and
    // 100 high it starts at 185, 85.
    const short right = static_cast<short>(w->width), bottom = static_cast<short>(w->height);
    box->bounds =
        Rect{static_cast<short>(bottom - kSide), static_cast<short>(right - kSide), bottom, right};
    box->frame = CGRectMake(right - kSide, bottom - kSide, kSide, kSide);
    *out = box;
    return noErr;
  }
  if (startView->kind != OpaqueControlRef::kRoot ||
      id.signature != kHIViewWindowContentID.signature || id.id != kHIViewWindowContentID.id)
    return errInvalidControl;
  WindowRef w = startView->window;
  // Windows without the compositing attribute have no content view here; their panes go under the
  // root control.
  if (!w || !live(w) || !(w->attributes & kWindowCompositingAttribute)) return errInvalidControl;
  // Made once per window like the grow box, while its bounds are refreshed on each call.
  ControlRef& content = gContentViews[w];
  if (!content) {
    content = new OpaqueControlRef;
    content->kind = OpaqueControlRef::kContentView;
    content->window = w;
    content->target.control = content;
    controls().push_back(content);
  }
  // It covers the window's content at its present size.
  content->bounds = Rect{0, 0, static_cast<short>(w->height), static_cast<short>(w->width)};
  content->frame = CGRectMake(0, 0, w->width, w->height);
  *out = content;
  return noErr;
}

HIViewRef HIViewGetSuperview(HIViewRef view) {
  if (!known(view)) return nullptr;
  if (view->superview) return view->superview;
  if (view->kind == OpaqueControlRef::kContentView) return HIViewGetRoot(view->window);
  if (view->kind == OpaqueControlRef::kRoot || !view->window) return nullptr;
  auto root = gRoots.find(view->window);
  if (root == gRoots.end()) return nullptr;
  const auto& list = root->second->children;
  // Having a window is not enough: a new user pane knows its window before it is embedded. Only a
  // place in the root's list makes the root its superview.
  return std::find(list.begin(), list.end(), view) != list.end() ? root->second : nullptr;
}

OSStatus HIViewSetNeedsDisplay(HIViewRef view, bool needsDisplay) {
  if (!known(view)) return errInvalidControl;
  if (!needsDisplay) return noErr;
  // Counted before anything else, so requests count even for a view that is hidden or in no
  // window.
  ++view->displayRequests;
  // These kinds draw themselves, so they are brought up to date directly; for the others the
  // window is told to draw the area again.
  if (view->kind == OpaqueControlRef::kScrollBar || view->kind == OpaqueControlRef::kEditText ||
      view->kind == OpaqueControlRef::kTextView || view->kind == OpaqueControlRef::kProgressBar) {
    redraw(view);
    return noErr;
  }
  const HIRect& f = view->frame;
  // Rounded outwards so that a frame on fractions is covered whole: an origin of 10.4 with a width
  // of 5 gives 10 to 16.
  Rect r{static_cast<short>(std::floor(f.origin.y)), static_cast<short>(std::floor(f.origin.x)),
         static_cast<short>(std::ceil(f.origin.y + f.size.height)),
         static_cast<short>(std::ceil(f.origin.x + f.size.width))};
  return InvalWindowRect(view->window, &r);
}

OSStatus HIViewSetVisible(HIViewRef view, Boolean visible) {
  if (!view) return paramErr;
  const bool was = view->visible;
  view->visible = visible != 0;
  // Showing draws the view directly, whereas hiding it leaves the window to repaint what lay
  // beneath, and only if the view was visible before.
  if (view->visible)
    redraw(view);
  else if (was && view->window && live(view->window))
    invalidate(view->window, view->bounds.left, view->bounds.top, view->bounds.right,
               view->bounds.bottom);
  return noErr;
}

Boolean HIViewIsVisible(HIViewRef view) { return view && view->visible; }

OSStatus HIViewGetFeatures(HIViewRef view, HIViewFeatures* out) {
  if (!view || !out) return paramErr;
  *out = view->features;
  return noErr;
}

OSStatus HIViewChangeFeatures(HIViewRef view, HIViewFeatures setThese, HIViewFeatures clearThese) {
  if (!view) return paramErr;
  // Clearing comes last, so a feature named in both arguments ends up off.
  view->features = (view->features | setThese) & ~clearThese;
  return noErr;
}

Rect* GetControlBounds(ControlRef control, Rect* out) {
  if (control && out) *out = control->bounds;
  return out;
}

void SetControlBounds(ControlRef control, const Rect* bounds) {
  if (!control || !bounds) return;
  WindowRef w = control->window;
  // The old area is marked before the bounds are replaced; afterwards nobody would know where the
  // control had been.
  if (w && live(w))
    invalidate(w, control->bounds.left, control->bounds.top, control->bounds.right,
               control->bounds.bottom);
  control->bounds = *bounds;
  control->frame = CGRectMake(bounds->left, bounds->top, bounds->right - bounds->left,
                              bounds->bottom - bounds->top);
  // Until its next drawing says otherwise, all of it takes presses.
  control->clipped = false;
  redraw(control);
}

SInt32 GetControl32BitMinimum(ControlRef c) { return c ? c->minimum : 0; }
SInt32 GetControl32BitMaximum(ControlRef c) { return c ? c->maximum : 0; }
SInt32 GetControl32BitValue(ControlRef c) { return c ? c->value : 0; }
SInt32 GetControlViewSize(ControlRef c) { return c ? c->viewSize : 0; }

void SetControl32BitMinimum(ControlRef c, SInt32 v) {
  if (!c) return;
  c->minimum = v;
  // Moving an end of the range may leave the value outside it: raising the minimum from 0 to 20
  // lifts a value of 5 to 20.
  c->value = clampValue(c, c->value);
  redraw(c);
}
void SetControl32BitMaximum(ControlRef c, SInt32 v) {
  if (!c) return;
  c->maximum = v;
  c->value = clampValue(c, c->value);
  redraw(c);
}
void SetControl32BitValue(ControlRef c, SInt32 v) {
  if (!c) return;
  // Out-of-range values are pulled to the nearer end instead of being refused.
  c->value = clampValue(c, v);
  redraw(c);
}
void SetControlViewSize(ControlRef c, SInt32 size) {
  if (!c) return;
  // Changes only the length of the thumb in barGeometry; the value and its limits are not
  // affected.
  c->viewSize = size;
  redraw(c);
}

OSStatus SetControlProperty(ControlRef control, OSType creator, OSType tag, UInt32 size,
                            const void* data) {
  // No data is allowed with a size of 0. The property then exists with no bytes, which is
  // different from not being found.
  if (!control || (size && !data)) return paramErr;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The bytes are copied and replace any earlier value under the same key, so the caller may reuse
  // its buffer.
  control->properties[propertyKey(creator, tag)].assign(bytes, bytes + size);
  return noErr;
}

OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, UInt32 bufferSize,
                            UInt32* actualSize, void* out) {
  if (!control) return paramErr;
  auto it = control->properties.find(propertyKey(creator, tag));
  if (it == control->properties.end()) return errControlPropertyNotFound;
  // Written before the buffer is checked, so a caller can learn the size by passing no buffer, or
  // from a call that fails because its buffer is too small.
  if (actualSize) *actualSize = static_cast<UInt32>(it->second.size());
  if (out && bufferSize < it->second.size()) return paramErr;
  if (out) std::memcpy(out, it->second.data(), it->second.size());
  return noErr;
}

EventTargetRef GetControlEventTarget(ControlRef control) {
  return control ? &control->target : nullptr;
}

ControlPartCode FindControl(Point local, WindowRef window, ControlRef* out) {
  if (out) *out = nullptr;
  ControlRef c = window ? hitoolbox::controlAt(window, local) : nullptr;
  if (!c) return kControlNoPart;
  if (out) *out = c;
  // A scroll bar is divided into parts; every other control that can be hit answers with one part
  // for its whole area.
  return c->kind == OpaqueControlRef::kScrollBar ? barPart(c, local) : kControlEditTextPart;
}

void HiliteControl(ControlRef control, ControlPartCode part) {
  // TrackControl calls this on each movement, so an unchanged part must not cause a drawing.
  if (!control || control->hilite == part) return;
  control->hilite = part;
  redraw(control);
}

// Follows a held button in an event loop of its own and returns once it is released. Exposed
// windows are refreshed from their stored pixels, and events that are not its own are set aside
// with deferXEvent.
ControlPartCode TrackControl(ControlRef c, Point local, ControlActionUPP action) {
  Display* d = display();
  if (!c || !c->window || !d) return kControlNoPart;
  if (c->kind == OpaqueControlRef::kTextView) {
    // A press places the caret; a drag selects.
    textViewPress(c, local.h, local.v, false, clickCount());
    for (;;) {
      XEvent x;
      // The limit starts afresh with each event: the loop gives up only after a minute without
      // any, so a release that never arrives cannot hold the program.
      if (!waitXEvent(d, x, seconds() + 60.0)) break;
      if (x.type == MotionNotify && x.xmotion.window == c->window->xid) {
        textViewPress(c, x.xmotion.x, x.xmotion.y, true, 0);
      } else if (x.type == ButtonRelease) {
        // Ends the tracking without being passed on.
        break;
      } else if (x.type == Expose && findByXID(x.xexpose.window)) {
        flushPort(findByXID(x.xexpose.window), x.xexpose.x, x.xexpose.y,
                  x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height);
      } else {
        // Kept for the usual event loop; dropping a key or a close request here would lose it.
        deferXEvent(x);
      }
    }
    // The release was taken from the queue here, so the shared button state has to be brought back
    // to rest.
    resetButtons();
    return kControlEditTextPart;
  }
  if (c->kind == OpaqueControlRef::kEditText) {
    // A press places the caret; a drag selects.
    const size_t anchor = offsetAt(c, local.h);
    c->selStart = c->selEnd = anchor;
    redraw(c);
    for (;;) {
      XEvent x;
      if (!waitXEvent(d, x, seconds() + 60.0)) break;
      if (x.type == MotionNotify && x.xmotion.window == c->window->xid) {
        c->selStart = anchor;
        c->selEnd = offsetAt(c, x.xmotion.x);
        redraw(c);
      } else if (x.type == ButtonRelease) {
        break;
      } else if (x.type == Expose && findByXID(x.xexpose.window)) {
        flushPort(findByXID(x.xexpose.window), x.xexpose.x, x.xexpose.y,
                  x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height);
      } else {
        deferXEvent(x);
      }
    }
    resetButtons();
    return kControlEditTextPart;
  }
  const ControlPartCode part = barPart(c, local);
  if (part == kControlNoPart) return part;
  Point pointer = local;
  // Only the direction is used from this one; the lengths are worked out again on each movement,
  // since an action may change the range.
  const BarGeometry start = barGeometry(c);
  // Movements are measured from the press and added to the value at the press. Adding step to step
  // would pile up rounding errors, and the thumb would drift from the pointer.
  const int32_t grab = start.vertical ? local.v : local.h;
  const SInt32 grabValue = c->value;
  HiliteControl(c, part);
  // Arrows and page parts act at once on the press; the thumb calls the action only when the value
  // changes.
  if (part != kControlIndicatorPart && action) action(c, part);
  // Held arrows and page parts repeat: first after 0.3 s, then every 0.05 s, while the
  // pointer stays over the part.
  double nextRepeat = seconds() + 0.3;
  for (;;) {
    XEvent x;
    const bool got =
        waitXEvent(d, x, part == kControlIndicatorPart ? seconds() + 60.0 : nextRepeat);
    if (!got) {
      // The part is looked up again each time, so paging stops once the thumb has arrived under
      // the pointer. With the pointer elsewhere, the loop goes on without acting.
      if (barPart(c, pointer) == part && action) action(c, part);
      nextRepeat = seconds() + 0.05;
      continue;
    }
    if (x.type == ButtonRelease) break;
    if (x.type == MotionNotify && x.xmotion.window == c->window->xid) {
      pointer = Point{static_cast<short>(x.xmotion.y), static_cast<short>(x.xmotion.x)};
      if (part == kControlIndicatorPart) {
        const BarGeometry g = barGeometry(c);
        // The way the thumb can travel, which corresponds to the whole range of values.
        const int32_t free = (g.trackEnd - g.trackStart) - (g.thumbEnd - g.thumbStart);
        const int64_t range = static_cast<int64_t>(c->maximum) - c->minimum;
        // Half the free length, with the movement's sign, is added before dividing, which rounds
        // to the nearest value. With 68 free and a range of 100, a movement of 10 gives (1000 +
        // 34) / 68 = 15, and -10 gives -15.
        const int32_t moved = (g.vertical ? pointer.v : pointer.h) - grab;
        // A track without free room cannot move the value (no division by it).
        const int64_t delta =
            free > 0 ? (moved * range + (moved >= 0 ? free / 2 : -free / 2)) / free : 0;
        // The sum is limited in 64 bits before it is narrowed; a far drag on a wide range could
        // otherwise wrap round.
        const SInt32 next =
            clampValue(c, static_cast<SInt32>(std::max<int64_t>(
                              INT32_MIN, std::min<int64_t>(INT32_MAX, grabValue + delta))));
        // Small movements often give the same value; these neither draw nor call the action. The
        // value is set and drawn first, so the action finds both up to date.
        if (next != c->value) {
          c->value = next;
          redraw(c);
          if (action) action(c, part);
        }
      } else {
        // Leaving the part with the button held removes its highlight, and coming back restores
        // it.
        HiliteControl(c, barPart(c, pointer) == part ? part : kControlNoPart);
      }
    } else if (x.type == Expose && findByXID(x.xexpose.window)) {
      flushPort(findByXID(x.xexpose.window), x.xexpose.x, x.xexpose.y,
                x.xexpose.x + x.xexpose.width, x.xexpose.y + x.xexpose.height);
    } else if (x.type != MotionNotify) {
      // Movements over other windows are dropped, since only the present position matters;
      // anything else is kept for later.
      deferXEvent(x);
    }
  }
  resetButtons();
  // Decided before the highlight goes. Letting go away from the pressed part returns
  // kControlNoPart, so the caller can treat the press as taken back.
  const ControlPartCode released = barPart(c, pointer) == part ? part : kControlNoPart;
  HiliteControl(c, kControlNoPart);
  return released;
}

OSStatus SetControlData(ControlRef c, ControlPartCode, OSType tag, Size size, const void* data) {
  if (!c || !data) return paramErr;
  if (c->kind == OpaqueControlRef::kProgressBar) {
    if (tag != kControlProgressBarIndeterminateTag) return errDataNotSupported;
    if (size < 1) return paramErr;
    const bool next = *static_cast<const uint8_t*>(data) != 0;
    // A repeated state draws nothing, which spares the window an update.
    if (next != c->indeterminate) {
      c->indeterminate = next;
      redraw(c);
    }
    return noErr;
  }
  if (c->kind != OpaqueControlRef::kEditText) return errDataNotSupported;
  if (tag == kControlEditTextCFStringTag && size >= static_cast<Size>(sizeof(CFStringRef))) {
    // data points at the string reference, not at the characters. A null reference empties the
    // field.
    CFStringRef s = *static_cast<const CFStringRef*>(data);
    std::string text;
    if (s) {
      const CFIndex max =
          CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
      std::vector<char> buffer(static_cast<size_t>(max));
      if (CFStringGetCString(s, buffer.data(), max, kCFStringEncodingUTF8)) text = buffer.data();
    }
    setText(c, text);
  } else if (tag == kControlEditTextSelectionTag &&
             size >= static_cast<Size>(sizeof(ControlEditTextSelectionRec))) {
    const auto* r = static_cast<const ControlEditTextSelectionRec*>(data);
    // Offsets count bytes of the UTF-8 text. A negative one means the end, and one past the end is
    // brought back to it: 32767 selects to the end of any shorter text.
    auto place = [&](SInt16 v) {
      const size_t at =
          v < 0 ? c->text.size() : std::min<size_t>(static_cast<size_t>(v), c->text.size());
      return at;
    };
    c->selStart = place(r->selStart);
    c->selEnd = place(r->selEnd);
  } else if (tag == kControlEditTextSingleLineTag && size >= 1) {
    // Counts for text set or typed from now on; line breaks already in the field stay.
    c->singleLine = *static_cast<const uint8_t*>(data) != 0;
  } else if (tag == kControlFontStyleTag &&
             size >= static_cast<Size>(sizeof(ControlFontStyleRec))) {
    const auto* f = static_cast<const ControlFontStyleRec*>(data);
    if ((f->flags & kControlUseSizeMask) && f->size > 0) c->fontSize = f->size;
    // The size and the alignment are taken only if their flags are set, so one can be changed
    // without the other.
    if (f->flags & kControlUseJustMask) c->just = f->just;
  } else {
    return errDataNotSupported;
  }
  // Reached by each accepted tag; an unknown tag has returned already and causes no drawing.
  redraw(c);
  return noErr;
}

OSStatus GetControlData(ControlRef c, ControlPartCode, OSType tag, Size bufferSize, void* out,
                        Size* actualSize) {
  if (!c) return paramErr;
  if (c->kind == OpaqueControlRef::kProgressBar) {
    if (tag != kControlProgressBarIndeterminateTag) return errDataNotSupported;
    // The size is reported even if the call then fails for want of a buffer, so it can be asked
    // for first.
    if (actualSize) *actualSize = 1;
    if (!out || bufferSize < 1) return paramErr;
    *static_cast<uint8_t*>(out) = c->indeterminate ? 1 : 0;
    return noErr;
  }
  if (c->kind != OpaqueControlRef::kEditText) return errDataNotSupported;
  if (tag == kControlEditTextCFStringTag) {
    if (actualSize) *actualSize = sizeof(CFStringRef);
    // On success the caller receives a newly created string and has to release it.
    if (!out || bufferSize < static_cast<Size>(sizeof(CFStringRef))) return paramErr;
    *static_cast<CFStringRef*>(out) =
        CFStringCreateWithCString(nullptr, c->text.c_str(), kCFStringEncodingUTF8);
    return noErr;
  }
  if (tag == kControlEditTextSelectionTag) {
    if (actualSize) *actualSize = sizeof(ControlEditTextSelectionRec);
    if (!out || bufferSize < static_cast<Size>(sizeof(ControlEditTextSelectionRec)))
      return paramErr;
    auto* r = static_cast<ControlEditTextSelectionRec*>(out);
    // The record holds 16-bit offsets, so a position beyond 32767 is reported as 32767 and does
    // not turn negative.
    r->selStart = static_cast<SInt16>(std::min<size_t>(c->selStart, 32767));
    r->selEnd = static_cast<SInt16>(std::min<size_t>(c->selEnd, 32767));
    return noErr;
  }
  return errDataNotSupported;
}

OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, ControlPartCode part) {
  if (!window) return paramErr;
  auto f = focus().find(window);
  // Read before the map changes, since the old holder has to be drawn again afterwards.
  ControlRef old = f == focus().end() ? nullptr : f->second;
  if (!control || part == kControlFocusNoPart) {
    focus().erase(window);
  } else {
    // Keeps the map free of destroyed controls and those of other windows; a refusal leaves the
    // focus where it was.
    if (!known(control) || control->window != window) return errInvalidControl;
    focus()[window] = control;
  }
  // An edit field shows its caret and selection only while it has the focus.
  auto drawsFocus = [](ControlRef c) {
    return c->kind == OpaqueControlRef::kEditText || c->kind == OpaqueControlRef::kTextView;
  };
  // Drawn after the map has changed, because drawControl looks the focus up there; earlier, the
  // old field would still show its caret.
  if (old && old != control && drawsFocus(old)) redraw(old);
  if (control && part != kControlFocusNoPart && drawsFocus(control)) redraw(control);
  return noErr;
}

OSStatus ClearKeyboardFocus(WindowRef window) {
  return SetKeyboardFocus(window, nullptr, kControlFocusNoPart);
}

OSStatus GetKeyboardFocus(WindowRef window, ControlRef* outControl) {
  if (!window || !outControl) return paramErr;
  auto f = focus().find(window);
  *outControl = f == focus().end() ? nullptr : f->second;
  return noErr;
}

OSStatus SetUserFocusWindow(WindowRef window) { return window ? noErr : paramErr; }

int32_t QxmCountControls(WindowRef window) {
  auto root = gRoots.find(window);
  // Counts the root's own list only: panes inside the content view are not in it, while a text
  // view in a scroll view counts separately.
  return root == gRoots.end() ? 0 : static_cast<int32_t>(root->second->children.size());
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

OSStatus CreateUserPaneControl(WindowRef window, const Rect* bounds, UInt32,
                               ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  if (!window || !bounds) return paramErr;
  ControlRef c = new OpaqueControlRef;
  c->kind = OpaqueControlRef::kUserPane;
  // The pane knows its window at once but stands in no list of children until HIViewAddSubview or
  // EmbedControl puts it there, so it has no superview yet.
  c->window = window;
  c->bounds = *bounds;
  c->frame = CGRectMake(bounds->left, bounds->top, bounds->right - bounds->left,
                        bounds->bottom - bounds->top);
  c->target.control = c;
  controls().push_back(c);
  *outControl = c;
  return noErr;
}

void DisposeControl(ControlRef control) {
  if (!known(control)) return;
  if (control->kind == OpaqueControlRef::kScrollBar ||
      control->kind == OpaqueControlRef::kEditText ||
      control->kind == OpaqueControlRef::kScrollView ||
      control->kind == OpaqueControlRef::kTextView ||
      control->kind == OpaqueControlRef::kProgressBar) {
    // Also marks the covered area for drawing and takes a scroll view's text view along.
    HIViewRemoveFromSuperview(control);
    return;
  }
  destroyControl(control);
}

WindowRef GetControlOwner(ControlRef control) { return known(control) ? control->window : nullptr; }

void SetControlReference(ControlRef control, SRefCon data) {
  if (known(control)) control->reference = data;
}

SRefCon GetControlReference(ControlRef control) { return known(control) ? control->reference : 0; }

OSStatus HIViewGetFrame(HIViewRef view, HIRect* outRect) {
  if (!known(view)) return errInvalidControl;
  if (!outRect) return paramErr;
  *outRect = view->frame;
  return noErr;
}

OSStatus HIViewSetFrame(HIViewRef view, const HIRect* rect) {
  if (!known(view)) return errInvalidControl;
  if (!rect) return paramErr;
  // Kept for the drawing of the old area and for the event, both of which come after the bounds
  // have changed.
  const Rect old = view->bounds;
  view->frame = *rect;
  // The conversion cuts off fractions, so a left of 10.7 becomes 10; frame keeps the exact values.
  view->bounds = Rect{static_cast<short>(rect->origin.y), static_cast<short>(rect->origin.x),
                      static_cast<short>(rect->origin.y + rect->size.height),
                      static_cast<short>(rect->origin.x + rect->size.width)};
  // What was last shown no longer fits the new place, so until the next drawing the whole control
  // takes presses.
  view->clipped = false;
  // A scroll view passes its own rectangle on unchanged, so its text view always fills it.
  if (view->content) HIViewSetFrame(view->content, rect);
  if (view->kind == OpaqueControlRef::kTextView && view->window && live(view->window)) {
    invalidate(view->window, old.left, old.top, old.right, old.bottom);
    redraw(view);
  }
  // Compared in whole pixels: a change of the frame by a fraction that leaves the bounds alone
  // sends no event.
  UInt32 changed = 0;
  if (old.left != view->bounds.left || old.top != view->bounds.top)
    changed |= kControlBoundsChangePositionChanged;
  if (old.right - old.left != view->bounds.right - view->bounds.left ||
      old.bottom - old.top != view->bounds.bottom - view->bounds.top)
    changed |= kControlBoundsChangeSizeChanged;
  // The event exists for handlers alone, so without any it is not even made.
  if (changed && !view->target.handlers.empty()) {
    EventRef e = nullptr;
    if (CreateEvent(nullptr, kEventClassControl, kEventControlBoundsChanged, GetCurrentEventTime(),
                    0, &e) == noErr) {
      ControlRef self = view;
      const Rect now = view->bounds;
      SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof self, &self);
      SetEventParameter(e, kEventParamAttributes, typeUInt32, sizeof changed, &changed);
      SetEventParameter(e, kEventParamCurrentBounds, typeQDRectangle, sizeof now, &now);
      SetEventParameter(e, kEventParamPreviousBounds, typeQDRectangle, sizeof old, &old);
      SendEventToEventTarget(e, &view->target);
      ReleaseEvent(e);
    }
  }
  return noErr;
}

OSStatus HIViewSetNeedsDisplayInRegion(HIViewRef view, RgnHandle region, Boolean needsDisplay) {
  if (!known(view)) return errInvalidControl;
  if (!region) return paramErr;
  // Counted even when the view has no window, in which case nothing else happens.
  if (needsDisplay) ++view->displayRequests;
  WindowRef w = view->window;
  if (!w || !live(w)) return noErr;
  Rect r = region->box;
  // The region is in the view's own coordinates and the window wants its own: in a view whose left
  // is 10, a box from 3 to 8 becomes 13 to 18.
  r.left = static_cast<short>(r.left + view->bounds.left);
  r.right = static_cast<short>(r.right + view->bounds.left);
  r.top = static_cast<short>(r.top + view->bounds.top);
  r.bottom = static_cast<short>(r.bottom + view->bounds.top);
  return needsDisplay ? InvalWindowRect(w, &r) : ValidWindowRect(w, &r);
}

OSStatus HIViewReshapeStructure(HIViewRef view) {
  if (!known(view)) return errInvalidControl;
  if (view->window && live(view->window))
    invalidate(view->window, view->bounds.left, view->bounds.top, view->bounds.right,
               view->bounds.bottom);
  return noErr;
}

OSStatus HIViewGetBounds(HIViewRef view, HIRect* out) {
  if (!known(view)) return errInvalidControl;
  if (!out) return paramErr;
  *out = CGRectMake(0, 0, view->frame.size.width, view->frame.size.height);
  return noErr;
}

OSStatus HIViewSetBoundsOrigin(HIViewRef view, float x, float y) {
  if (!known(view)) return errInvalidControl;
  HIRect f = view->frame;
  f.origin = CGPointMake(x, y);
  // The given point becomes the origin of the frame and the size stays, so the view itself moves
  // in its window and its handlers get the bounds event.
  return HIViewSetFrame(view, &f);
}

OSStatus HIScrollViewCreate(OptionBits, HIViewRef* out) {
  if (!out) return paramErr;
  ControlRef c = new OpaqueControlRef;
  // Starts without a window or a size; HIViewSetFrame and HIViewAddSubview supply them, in either
  // order.
  c->kind = OpaqueControlRef::kScrollView;
  c->target.control = c;
  controls().push_back(c);
  *out = c;
  return noErr;
}

OSStatus HIScrollViewSetScrollBarAutoHide(HIViewRef view, Boolean) {
  return known(view) && view->kind == OpaqueControlRef::kScrollView ? noErr : paramErr;
}

namespace {
// Armed by QxmFailNextTextViewCreate and cleared by the failure it causes, so exactly one creation
// fails with memFullErr.
bool gFailNextTextView = false;
} // namespace

void QxmFailNextTextViewCreate() { gFailNextTextView = true; }

OSStatus HITextViewCreate(const HIRect* frame, OptionBits, TXNFrameOptions frameOptions,
                          HIViewRef* out) {
  if (!out) return paramErr;
  *out = nullptr;
  if (!frame) return paramErr;
  if (gFailNextTextView) {
    gFailNextTextView = false;
    return memFullErr;
  }
  ControlRef c = new OpaqueControlRef;
  c->kind = OpaqueControlRef::kTextView;
  c->target.control = c;
  controls().push_back(c);
  // Sets frame and bounds before the text engine is attached. The view has no window yet, so
  // nothing is drawn without an engine.
  HIViewSetFrame(c, frame);
  attachTextEngine(c, (frameOptions & kTXNAlwaysWrapAtViewEdgeMask) != 0,
                   (frameOptions & kTXNWantHScrollBarMask) != 0);
  *out = c;
  return noErr;
}

int32_t QxmControlDisplayRequests(ControlRef control) {
  return known(control) ? control->displayRequests : 0;
}

OSStatus ActivateControl(ControlRef control) {
  if (!known(control)) return errInvalidControl;
  // Only the flag changes, to be read by IsControlActive; neither this call nor DeactivateControl
  // draws.
  control->active = true;
  return noErr;
}

OSStatus DeactivateControl(ControlRef control) {
  if (!known(control)) return errInvalidControl;
  control->active = false;
  return noErr;
}

bool IsControlActive(ControlRef control) { return known(control) && control->active; }

OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title) {
  if (!known(control)) return errInvalidControl;
  // Emptied first, so a null title, or one that cannot be converted, leaves no old title behind.
  control->title.clear();
  if (!title) return noErr;
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(title), kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<size_t>(size));
  if (CFStringGetCString(title, buffer.data(), size, kCFStringEncodingUTF8))
    control->title = buffer.data();
  return noErr;
}

// The title comes back as a newly created string that the caller has to release; on failure the
// caller's reference is null.
OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle) {
  if (!outTitle) return paramErr;
  *outTitle = nullptr;
  if (!known(control)) return errInvalidControl;
  *outTitle = CFStringCreateWithCString(nullptr, control->title.c_str(), kCFStringEncodingUTF8);
  return noErr;
}

OSStatus GetThemeMetric(ThemeMetric metric, SInt32* outMetric) {
  if (!outMetric) return paramErr;
  switch (metric) {
    case kThemeMetricPushButtonHeight: *outMetric = 20; return noErr;
    case kThemeMetricSmallPushButtonHeight: *outMetric = 17; return noErr;
    case kThemeMetricMiniPushButtonHeight: *outMetric = 15; return noErr;
    case kThemeMetricCheckBoxHeight: *outMetric = 16; return noErr;
    case kThemeMetricCheckBoxWidth: *outMetric = 14; return noErr;
    case kThemeMetricRadioButtonWidth: *outMetric = 15; return noErr;
    // A metric without a value here is reported as 0 together with an error, so the caller's
    // variable is always set.
    default: *outMetric = 0; return paramErr;
  }
}

OSStatus GetThemeTextColor(ThemeTextColor color, SInt16, bool, RGBColor* outColor) {
  if (!outColor) return paramErr;
  if (color == kThemeTextColorPushButtonActive) {
    *outColor = RGBColor{0, 0, 0};
    return noErr;
  }
  if (color == kThemeTextColorPushButtonInactive) {
    *outColor = RGBColor{0x8080, 0x8080, 0x8080};
    return noErr;
  }
  *outColor = RGBColor{0, 0, 0};
  return paramErr;
}

OSStatus GetThemeBrushAsColor(ThemeBrush brush, SInt16, bool, RGBColor* outColor) {
  if (!outColor) return paramErr;
  if (brush == kThemeBrushWindowBackground || brush == kThemeBrushDialogBackgroundActive) {
    *outColor = RGBColor{0xE8E8, 0xE8E8, 0xE8E8};
    return noErr;
  }
  *outColor = RGBColor{0, 0, 0};
  return paramErr;
}

OSStatus HIThemeDrawButton(const HIRect* bounds, const HIThemeButtonDrawInfo* info,
                           CGContextRef context, HIThemeOrientation, HIRect* outLabelRect) {
  if (!bounds || !info || !context) return paramErr;
  // These kinds return before the button is recorded, so QxmLastThemeButton reports only what
  // reaches the push button code below.
  if (info->kind == kThemeSmallBevelButton) return QxmDrawThemeBevelButton(bounds, info, context);
  if (info->kind == kThemeCheckBox || info->kind == kThemeRadioButton)
    return QxmDrawThemeMarkButton(bounds, info, context);
  if (info->kind == kThemeDisclosureButton) return QxmDrawThemeDisclosure(bounds, info, context);
  gHaveButton = true;
  gLastButton = *bounds;
  gLastInfo = *info;
  // A push button has the height of its kind at least, centred on a lower rectangle.
  const CGFloat natural = info->kind == kThemePushButtonMini    ? 15
                          : info->kind == kThemePushButtonSmall ? 17
                          : info->kind == kThemePushButton      ? 20
                                                                : 0;
  // A small button 11 high at y 30 has a natural height of 17: it grows by 6, moves up by 3 to 27
  // and becomes 17 high. A higher rectangle is used as it is.
  const CGFloat grow = bounds->size.height < natural ? natural - bounds->size.height : 0;
  // Half the growth is cut to a whole number, so an odd growth does not push the button off the
  // pixel grid.
  const CGFloat x = bounds->origin.x, y = bounds->origin.y - static_cast<int>(grow / 2);
  const CGFloat w = bounds->size.width, h = bounds->size.height + grow;
  // Set before the size check, so the caller gets its label rectangle even when nothing is drawn.
  if (outLabelRect) *outLabelRect = CGRectMake(x + 2, y + 2, w - 4, h - 4);
  if (w <= 0 || h <= 0) return noErr;
  CGContextSaveGState(context);
  // Keeps the one-pixel edges sharp; it is undone with the rest of the state at the end.
  CGContextSetShouldAntialias(context, false);
  const auto setFill = [context](uint32_t rgb) {
    CGContextSetRGBFillColor(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                             (rgb & 0xFF) / 255.0, 1.0);
  };
  // A light face within a grey edge whose corner pixels stay as they were (rounded).
  const bool inactive = info->state == kThemeStateInactive;
  setFill(info->state == kThemeStatePressed ? 0x9DB6DC : inactive ? 0xF4F4F4 : 0xFAFAFA);
  CGContextFillRect(context, CGRectMake(x + 1, y + 1, w - 2, h - 2));
  setFill(inactive ? 0xB4B4B4 : 0x7A7A7A);
  // At a width or height of 2 or less the sides between the corners would have no length, or a
  // negative one.
  if (w > 2 && h > 2) {
    CGContextFillRect(context, CGRectMake(x + 1, y, w - 2, 1));
    CGContextFillRect(context, CGRectMake(x + 1, y + h - 1, w - 2, 1));
    CGContextFillRect(context, CGRectMake(x, y + 1, 1, h - 2));
    CGContextFillRect(context, CGRectMake(x + w - 1, y + 1, 1, h - 2));
  }
  CGContextSetRGBStrokeColor(context, 0x30 / 255.0, 0x60 / 255.0, 0xC0 / 255.0, 1.0);
  if ((info->adornment & kThemeAdornmentDefault) && w > 2 && h > 2)
    frameRect(context, x + 1, y + 1, w - 2, h - 2);
  // The focus frame lies one pixel outside the button and the default frame one pixel inside its
  // edge, so both can show together.
  if (info->adornment & kThemeAdornmentFocus) frameRect(context, x - 1, y - 1, w + 2, h + 2);
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus GetThemeButtonBackgroundBounds(const Rect* bounds, ThemeButtonKind,
                                        const ThemeButtonDrawInfo*, Rect* outBounds) {
  if (!bounds || !outBounds) return paramErr;
  *outBounds = Rect{static_cast<short>(bounds->top - 1), static_cast<short>(bounds->left - 1),
                    static_cast<short>(bounds->bottom + 1), static_cast<short>(bounds->right + 1)};
  return noErr;
}

bool QxmLastThemeButton(HIRect* bounds, HIThemeButtonDrawInfo* info) {
  if (!gHaveButton) return false;
  if (bounds) *bounds = gLastButton;
  if (info) *info = gLastInfo;
  return true;
}

// Panes of embedded windows: a press on one that gets the focus on click gives it the
// window's keyboard focus (the front-most pane under the press).
namespace {
// The panes of a window's content view, else of its root control.
const std::vector<ControlRef>* panesOf(WindowRef w) {
  auto content = gContentViews.find(w);
  // Once made, the content view is the one used, even if it holds no panes. The address returned
  // is only good until that control is destroyed.
  if (content != gContentViews.end() && content->second) return &content->second->children;
  auto root = gRoots.find(w);
  if (root != gRoots.end() && root->second) return &root->second->children;
  return nullptr;
}
} // namespace

void hitoolbox::focusPaneOnClick(WindowRef w, EventRef event) {
  const std::vector<ControlRef>* panes = panesOf(w);
  if (!panes) return;
  Point global{0, 0};
  GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof global, nullptr,
                    &global);
  const Point local{static_cast<short>(global.v - w->top), static_cast<short>(global.h - w->left)};
  // From the last pane back, as the later ones lie in front.
  for (auto it = panes->rbegin(); it != panes->rend(); ++it) {
    ControlRef pane = *it;
    if (pane->kind != OpaqueControlRef::kUserPane || !pane->visible || !inside(pane->bounds, local))
      continue;
    // The front-most pane under the press decides alone: if it does not want the focus, the panes
    // behind it are not asked.
    if (pane->features & kHIViewFeatureGetsFocusOnClick)
      SetKeyboardFocus(w, pane, kControlFocusNextPart);
    return;
  }
}

OSStatus CreateRootControl(WindowRef window, ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  if (!window || !live(window)) return paramErr;
  // Any earlier call that needed a root, such as making a scroll bar in the window, has created it
  // already and leads to this error.
  if (gRoots.count(window)) return errRootAlreadyExists;
  *outControl = HIViewGetRoot(window);
  return *outControl ? noErr : paramErr;
}

OSStatus GetRootControl(WindowRef window, ControlRef* outControl) {
  if (!outControl) return paramErr;
  *outControl = nullptr;
  if (!window || !live(window)) return paramErr;
  // Looks without making one, unlike HIViewGetRoot, so asking does not change what
  // CreateRootControl later answers.
  auto root = gRoots.find(window);
  if (root == gRoots.end() || !root->second) return errNoRootControl;
  *outControl = root->second;
  return noErr;
}

OSStatus EmbedControl(ControlRef control, ControlRef container) {
  if (!known(control) || !known(container)) return errInvalidControl;
  if (container->kind == OpaqueControlRef::kContentView)
    return HIViewAddSubview(container, control);
  // A pane of the same window (or of none) joins the root control's views.
  if (container->kind != OpaqueControlRef::kRoot || control->kind != OpaqueControlRef::kUserPane ||
      control->superview || (control->window && control->window != container->window))
    return paramErr;
  auto& list = container->children;
  // A new pane already carries its window, so only the list can tell whether it has been embedded
  // before.
  if (std::find(list.begin(), list.end(), control) != list.end()) return paramErr;
  control->window = container->window;
  // Added at the end, which puts it in front of the panes already there.
  list.push_back(control);
  if (live(control->window))
    invalidate(control->window, control->bounds.left, control->bounds.top, control->bounds.right,
               control->bounds.bottom);
  return noErr;
}

ControlRef hitoolbox::dragTrackingPaneAt(WindowRef w, Point local) {
  const std::vector<ControlRef>* panes = panesOf(w);
  if (!panes) return nullptr;
  // Front to back again, but a pane that does not track drags is looked through, so one behind it
  // can still be found.
  for (auto it = panes->rbegin(); it != panes->rend(); ++it)
    if ((*it)->kind == OpaqueControlRef::kUserPane && (*it)->visible && (*it)->tracksDrags &&
        inside((*it)->bounds, local))
      return *it;
  return nullptr;
}

bool hitoolbox::hasDragTrackingPanes(WindowRef w) {
  // Searches all controls and not the window's lists, so a pane counts as soon as it has the
  // window, embedded or not.
  for (ControlRef c : controls())
    if (c->window == w && c->kind == OpaqueControlRef::kUserPane && c->tracksDrags) return true;
  return false;
}

bool hitoolbox::controlExists(ControlRef c) { return known(c); }

OSStatus SetControlDragTrackingEnabled(ControlRef control, Boolean tracks) {
  if (!known(control)) return errInvalidControl;
  if (control->kind != OpaqueControlRef::kUserPane) return paramErr;
  control->tracksDrags = tracks != 0;
  // The window's readiness for drags depends on its panes, so it is worked out again after each
  // change; a pane without a live window has nothing to update.
  if (control->window && live(control->window)) updateDragAwareness(control->window);
  return noErr;
}

OSStatus HIViewNewTrackingArea(HIViewRef view, HIShapeRef shape, HIViewTrackingAreaID id,
                               HIViewTrackingAreaRef* out) {
  if (!out) return paramErr;
  *out = nullptr;
  if (!known(view)) return errInvalidControl;
  // Shapes are not kept: an area is its view's frame.
  if (shape) return paramErr;
  // Starts as not inside, so if the pointer is already over the view, the next movement reports it
  // as entered.
  auto* a = new OpaqueHIViewTrackingAreaRef{view, id};
  gAreas.push_back(a);
  *out = a;
  return noErr;
}

OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef area, HIViewTrackingAreaID* out) {
  if (!knownArea(area) || !out) return paramErr;
  *out = area->id;
  return noErr;
}

OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef area) {
  // Searched by address, so an area that has gone already is refused with paramErr and not deleted
  // twice. No exit event is sent.
  auto it = std::find(gAreas.begin(), gAreas.end(), area);
  if (!area || it == gAreas.end()) return paramErr;
  gAreas.erase(it);
  delete area;
  return noErr;
}

int32_t QxmCountTrackingAreas() { return static_cast<int32_t>(gAreas.size()); }

void hitoolbox::trackPointer(WindowRef w, int32_t x, int32_t y, bool inWindow) {
  // A copy: a handler may make or dispose of areas.
  const std::vector<HIViewTrackingAreaRef> list = gAreas;
  for (HIViewTrackingAreaRef a : list) {
    // An earlier handler in this round may have disposed of the area or destroyed its view, which
    // takes its areas along. The check comes first, so the area is read only if it still exists.
    if (!knownArea(a) || a->view->window != w) continue;
    const Point p{static_cast<short>(y), static_cast<short>(x)};
    // Hiding the view, or the pointer leaving the window, counts as leaving the area, noticed at
    // the next call.
    const bool now = inWindow && a->view->visible && inside(a->view->bounds, p);
    if (now == a->inside) continue;
    // Stored before the event goes out: the handler may dispose of the area, so it is not touched
    // afterwards.
    a->inside = now;
    EventRef e = nullptr;
    if (CreateEvent(nullptr, kEventClassControl,
                    now ? kEventControlTrackingAreaEntered : kEventControlTrackingAreaExited,
                    GetCurrentEventTime(), 0, &e) != noErr)
      continue;
    ControlRef view = a->view;
    SetEventParameter(e, kEventParamDirectObject, typeControlRef, sizeof view, &view);
    SetEventParameter(e, kEventParamHIViewTrackingArea, typeHIViewTrackingAreaRef, sizeof a, &a);
    const Point global{static_cast<short>(y + w->top), static_cast<short>(x + w->left)};
    SetEventParameter(e, kEventParamMouseLocation, typeQDPoint, sizeof global, &global);
    SendEventToEventTarget(e, &view->target);
    ReleaseEvent(e);
  }
}
