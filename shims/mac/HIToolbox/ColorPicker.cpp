// The Color Picker over X and cairo, with its own event loop.
#include "ColorPicker.h"
#include "HIInternal.h"
#include "X11Connection/KeySymbols.h"
#include <X11/keysym.h>
#include <algorithm>
#include <cairo.h>
#include <cctype>
#include <cstdio>
#include <vector>

using namespace hitoolbox;

namespace {
// Puts up an X window of its own, paints it through a cairo image and runs a nested event loop
// until an answer is set. NPickColor keeps a Running on its stack and lists it in gRunning while
// the loop turns; key and the button cases edit its text or set its answer, and draw paints the
// state that results. Both the swatch and the returned colour come from shownColor, so the colour
// last seen is the colour handed back. QxmRunningColorPicker reads the newest entry of gRunning,
// which is popped before the Running goes out of scope.
constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 130;
constexpr OSErr kNoDisplayErr = -1;
// Rect is filled as top, left, bottom, right: the swatch is 60 by 60, and the field below is 100
// wide and 20 high.
const Rect kSwatch{16, 16, 76, 76};
const Rect kField{36, 100, 56, 200};
const Rect kCancel{90, 112, 110, 192};
const Rect kOk{90, 204, 110, 284};

struct Running {
  ::Window xid = 0;
  int32_t left = 0, top = 0;
  RGBColor start{0, 0, 0};
  std::string text;
  bool replaceAll = true; // the field's text is chosen whole
  // Set by the first key that changes the text; until then shownColor keeps to the starting
  // colour.
  bool edited = false;
  // Set on MapNotify. Neither drawing nor the state query goes ahead before it.
  bool shown = false;
  int answer = 0; // 1 OK, 2 Cancel
};
// Points at objects on the stack of running NPickColor calls; a nested call goes on top, so back()
// is the innermost.
std::vector<Running*> gRunning;

bool inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool complete(const Running& r) { return r.text.size() == 6; }

// The colour the field shows: the starting colour until six digits stand there.
RGBColor shownColor(const Running& r) {
  // An untouched field must not go through the digits: a red of 0x1234 shows as "12", which would
  // come back as 0x1212.
  if (!r.edited || !complete(r)) return r.start;
  unsigned value = 0;
  std::sscanf(r.text.c_str(), "%6x", &value);
  return RGBColor{static_cast<uint16_t>(((value >> 16) & 0xFF) * 257),
                  static_cast<uint16_t>(((value >> 8) & 0xFF) * 257),
                  static_cast<uint16_t>((value & 0xFF) * 257)};
}

void setColor(cairo_t* cr, double r, double g, double b) { cairo_set_source_rgb(cr, r, g, b); }

void frame(cairo_t* cr, const Rect& r, double fill) {
  setColor(cr, fill, fill, fill);
  // The half pixel puts the one-pixel outline on pixel centres, and the size less one keeps it
  // inside the rectangle.
  cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
  cairo_fill_preserve(cr);
  setColor(cr, 0.55, 0.55, 0.55);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void centred(cairo_t* cr, const Rect& r, const char* text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, (r.left + r.right - e.x_advance) / 2, r.bottom - 6);
  cairo_show_text(cr, text);
}

void draw(Running& r) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  hitoolbox::selectInterfaceFont(cr, 12.0);
  setColor(cr, 0.925, 0.925, 0.925);
  cairo_paint(cr);
  // The swatch is filled without antialiasing, in the colour's 8-bit form.
  const RGBColor c = shownColor(r);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr, kSwatch.left, kSwatch.top, kSwatch.right - kSwatch.left,
                  kSwatch.bottom - kSwatch.top);
  setColor(cr, (c.red >> 8) / 255.0, (c.green >> 8) / 255.0, (c.blue >> 8) / 255.0);
  cairo_fill(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  setColor(cr, 0, 0, 0);
  cairo_move_to(cr, kField.left, kField.top - 8);
  cairo_show_text(cr, "Hex colour:");
  frame(cr, kField, 1.0);
  // The selection colour goes down before the text, which would otherwise be painted over.
  if (r.replaceAll && !r.text.empty()) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, r.text.c_str(), &e);
    setColor(cr, 0.7, 0.8, 1.0);
    cairo_rectangle(cr, kField.left + 3, kField.top + 3, e.x_advance + 2, 14);
    cairo_fill(cr);
  }
  setColor(cr, 0, 0, 0);
  cairo_move_to(cr, kField.left + 4, kField.bottom - 6);
  cairo_show_text(cr, r.text.c_str());
  frame(cr, kCancel, 1.0);
  setColor(cr, 0, 0, 0);
  centred(cr, kCancel, "Cancel");
  frame(cr, kOk, complete(r) ? 0.85 : 0.95);
  setColor(cr, complete(r) ? 0 : 0.6, complete(r) ? 0 : 0.6, complete(r) ? 0 : 0.6);
  centred(cr, kOk, "OK");
  showSurface(r.xid, s, kWidth, kHeight);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void key(Running& r, XKeyEvent& k) {
  // Index 0 is the key's unshifted symbol, enough for the named keys; digits go through
  // XLookupString below, which applies the modifiers.
  const KeySym sym = XLookupKeysym(&k, 0);
  if (sym == XK_Return || sym == XK_KP_Enter) {
    if (complete(r)) r.answer = 1;
  } else if (sym == XK_Escape) {
    r.answer = 2;
  } else if (sym == XK_BackSpace) {
    r.edited = true;
    // The first BackSpace empties the preselected text; later ones take off one digit.
    if (r.replaceAll)
      r.text.clear();
    else if (!r.text.empty())
      r.text.pop_back();
    r.replaceAll = false;
  } else {
    char text[8] = {};
    KeySym typed = 0;
    const int n = XLookupString(&k, text, sizeof text - 1, &typed, nullptr);
    // A letter typed with the control key is a control code, no digit.
    if (n == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F)) return;
    const char32_t c = QxmKeySymbols::characterOf(typed);
    // The range test comes first because isxdigit is defined only for values an unsigned char can
    // hold.
    if (c >= 0x80 || !std::isxdigit(static_cast<int>(c))) return;
    // Clearing precedes the length test: with "FF0000" preselected, typing a gives "A" instead of
    // being refused as a seventh digit.
    if (r.replaceAll) r.text.clear();
    r.replaceAll = false;
    r.edited = true;
    // A seventh digit is refused: the field holds one colour.
    if (r.text.size() < 6) r.text += static_cast<char>(std::toupper(static_cast<int>(c)));
  }
}
} // namespace

OSErr NPickColor(NColorPickerInfo* info) {
  if (!info) return paramErr;
  info->newColorChosen = false;
  Display* d = display();
  if (!d) return kNoDisplayErr;
  Running r;
  r.start = info->theColor;
  char text[8] = {};
  std::snprintf(text, sizeof text, "%02X%02X%02X", r.start.red >> 8, r.start.green >> 8,
                r.start.blue >> 8);
  r.text = text;
  const int screenW = DisplayWidth(d, DefaultScreen(d));
  const int screenH = DisplayHeight(d, DefaultScreen(d));
  if (info->placeWhere == kAtSpecifiedOrigin) {
    r.left = info->dialogOrigin.h;
    r.top = info->dialogOrigin.v;
  } else {
    // On a screen smaller than the picker the centred position would be negative; 0 keeps the top
    // left corner visible.
    r.left = std::max(0, (screenW - kWidth) / 2);
    r.top = std::max(0, (screenH - kHeight) / 2);
  }
  XSetWindowAttributes xa;
  // Without a background the server does not clear the window, so nothing flashes before draw
  // fills it.
  xa.background_pixmap = None;
  xa.event_mask =
      ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
  r.xid = XCreateWindow(d, DefaultRootWindow(d), r.left, r.top, static_cast<unsigned>(kWidth),
                        static_cast<unsigned>(kHeight), 0, CopyFromParent, InputOutput,
                        CopyFromParent, CWBackPixmap | CWEventMask, &xa);
  XStoreName(d, r.xid, "Colors");
  XMapRaised(d, r.xid);
  XSync(d, False);
  gRunning.push_back(&r);
  while (!r.answer) {
    bool changed = false;
    while (!r.answer && XPending(d) > 0) {
      XEvent x;
      XNextEvent(d, &x);
      if (foreignEvent(x, r.xid)) continue;
      switch (x.type) {
        case MapNotify:
          // Focus is asked for only once the window is mapped, since X refuses to focus a window
          // that is not viewable.
          XSetInputFocus(d, r.xid, RevertToParent, CurrentTime);
          r.shown = true;
          changed = true;
          break;
        case ConfigureNotify:
          r.left = x.xconfigure.x;
          r.top = x.xconfigure.y;
          break;
        case Expose: changed = r.shown; break;
        case ButtonPress:
          if (x.xbutton.button != 1) break;
          if (inside(kOk, x.xbutton.x, x.xbutton.y) && complete(r)) r.answer = 1;
          if (inside(kCancel, x.xbutton.x, x.xbutton.y)) r.answer = 2;
          break;
        case KeyPress:
          key(r, x.xkey);
          changed = true;
          break;
        default: break;
      }
    }
    if (r.answer) break;
    // One drawing serves the whole batch of events read above.
    if (changed && r.shown) draw(r);
    waitForInput();
  }
  gRunning.pop_back();
  XDestroyWindow(d, r.xid);
  XFlush(d);
  resetButtons();
  if (r.answer == 1) {
    info->theColor = shownColor(r);
    info->newColorChosen = true;
  }
  return noErr;
}

bool QxmRunningColorPicker(QxmColorPickerState* out) {
  if (gRunning.empty() || !out || !gRunning.back()->shown) return false;
  const Running& r = *gRunning.back();
  auto global = [&r](const Rect& x) {
    return Rect{static_cast<short>(x.top + r.top), static_cast<short>(x.left + r.left),
                static_cast<short>(x.bottom + r.top), static_cast<short>(x.right + r.left)};
  };
  out->window = global(Rect{0, 0, kHeight, kWidth});
  out->swatch = global(kSwatch);
  out->field = global(kField);
  out->ok = global(kOk);
  out->cancel = global(kCancel);
  out->text = r.text;
  return true;
}
