// Standard alerts and the save-changes question over X and cairo, with their own event loop.
#include "Dialogs.h"
#include "Carbon/Icons.h"
#include "HIInternal.h"
#include <X11/keysym.h>
#include <algorithm>
#include <cairo.h>
#include <poll.h>
#include <vector>

using namespace hitoolbox;

// Holds what one alert shows and how it may be answered. CreateStandardAlert makes it on the heap
// and RunStandardAlert deletes it, while NavDialogRun keeps one on its stack. run() borrows the
// object and does not free it, so both kinds of owner work with the same loop.
struct OpaqueDialogPtr {
  AlertType type = kAlertNoteAlert;
  std::string message;
  std::string explanation;
  // By item: 1 default, 2 cancel, 3 other.
  std::string texts[3];
  // Items count from 1, so item n has its label in texts[n - 1]. A cancelItem of 0 means that
  // Escape does nothing.
  DialogItemIndex defaultItem = 1;
  DialogItemIndex cancelItem = 0;
  bool saveChanges = false;
  int16_t position = kWindowDefaultPosition;
};

namespace {
constexpr int32_t kWidth = 420;
constexpr int32_t kMargin = 16;
constexpr int32_t kButtonHeight = 20;
constexpr int32_t kButtonMinWidth = 70;
constexpr double kFontSize = 12.0;
// The alert's icon at the top left, the text beside it.
constexpr int32_t kIconSide = 64;
// 16 + 64 + 16 = 96, which leaves 420 - 96 - 16 = 308 pixels for each line of text. layout() and
// draw() both wrap to that width.
constexpr int32_t kTextLeft = kMargin + kIconSide + kMargin;

// The sign of the alert's kind: caution, stop, or the note's.
OSType iconOf(AlertType type) {
  switch (type) {
    case kAlertStopAlert: return 0x73746F70;    // 'stop'
    case kAlertCautionAlert: return 0x63617574; // 'caut'
    default: return 0x6E6F7465;                 // 'note'
  }
}

// Gives an empty string for a null reference and also when the conversion reports failure. For
// button labels an empty string means that the button is absent, so a failed label removes its
// button.
std::string text(CFStringRef s) {
  if (!s) return std::string();
  char buffer[2048] = {};
  if (!CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8)) return std::string();
  return buffer;
}

// The live state of one alert, a local of run(). The bounds are relative to the window, and an
// empty rectangle marks a missing button for draw() and hit(). The left and top fields turn them
// into screen coordinates for QxmRunningAlert.
struct Running {
  OpaqueDialogPtr* alert;
  ::Window xid;
  int32_t left, top, height;
  Rect bounds[3];
  // Zero keeps the loop of run() going; the first non-zero item ends it and becomes the result.
  DialogItemIndex pressed;
  // Mapped, drawn and holding the keyboard focus.
  bool shown;
};
// A stack with the innermost alert at the back, since a timer fired by one alert's loop may open
// another. The pointers refer to locals of run(), so each push needs its pop before that call
// returns.
std::vector<Running*> gRunning;

// Takes the colour as 0xRRGGBB: 0x3875D7 gives 56/255, 117/255 and 215/255.
void setColor(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

// Measures the advance, not the inked box, so spaces at the end count too. The result depends on
// the font selected in the context, which must be the one used for drawing.
double textWidth(cairo_t* cr, const std::string& t) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, t.c_str(), &e);
  return e.x_advance;
}

// The message broken into lines that fit the width: at spaces, and a word wider than the
// line (a long path) where it reaches the edge, at the start of a character.
std::vector<std::string> wrap(cairo_t* cr, const std::string& message, double width) {
  std::vector<std::string> lines;
  // Cuts pieces off the front until the rest fits, and leaves that rest in the line so that the
  // next word can still join it.
  auto breakLong = [&](std::string& line) {
    // A line of one byte can't be divided, and each cut removes at least one byte, so the loop
    // ends even if the width is smaller than a character.
    while (line.size() > 1 && textWidth(cr, line) > width) {
      size_t cut = line.size() - 1;
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back past them. In
      // the pair C3 A9 a cut before A9 is passed over, and the whole character goes to the next
      // line.
      while (cut > 1 && ((static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80 ||
                         textWidth(cr, line.substr(0, cut)) > width))
        --cut;
      lines.push_back(line.substr(0, cut));
      line.erase(0, cut);
    }
  };
  size_t start = 0;
  // The comparison includes the end, so an empty message still gives one empty line and "a\n"
  // gives "a" and an empty line.
  while (start <= message.size()) {
    size_t end = message.find('\n', start);
    if (end == std::string::npos) end = message.size();
    std::string paragraph = message.substr(start, end - start), line;
    size_t p = 0;
    while (p < paragraph.size()) {
      size_t q = paragraph.find(' ', p);
      if (q == std::string::npos) q = paragraph.size();
      const std::string word = paragraph.substr(p, q - p);
      const std::string tried = line.empty() ? word : line + " " + word;
      // A word that is too wide on its own isn't preceded by an empty line: with nothing in the
      // line yet it is taken as it is and breakLong divides it.
      if (!line.empty() && textWidth(cr, tried) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      breakLong(line);
      p = q + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Text can be measured before the alert has a window, as a one-pixel image is enough for it. The
// caller must destroy both the returned context and the surface.
cairo_t* measuringContext(cairo_surface_t** surface) {
  *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(*surface);
  hitoolbox::selectInterfaceFont(cr, kFontSize);
  return cr;
}

// Works out the height and the button rectangles, which run() needs before it can create the
// window. Up to four lines fit beside the icon: 48 + 64 + 20 = 132 pixels. Six lines take 96
// pixels and make it 164.
void layout(Running& r) {
  cairo_surface_t* s = nullptr;
  cairo_t* cr = measuringContext(&s);
  const auto lines = wrap(cr, r.alert->message, kWidth - kTextLeft - kMargin);
  r.height =
      kMargin * 3 + std::max(kIconSide, static_cast<int32_t>(lines.size()) * 16) + kButtonHeight;
  // Right to left: default, cancel, then the other button at the left edge.
  int32_t right = kWidth - kMargin;
  // A missing button takes no room. With "OK" at the minimum width the default button spans 334 to
  // 404, and the cancel button then ends at 404 - 70 - 12 = 322.
  for (int item : {1, 2}) {
    Rect& b = r.bounds[item - 1];
    b = Rect{0, 0, 0, 0};
    if (r.alert->texts[item - 1].empty()) continue;
    const int32_t w = std::max(kButtonMinWidth,
                               static_cast<int32_t>(textWidth(cr, r.alert->texts[item - 1])) + 24);
    // Rect is ordered top, left, bottom, right. At a height of 132 the buttons lie between 96 and
    // 116.
    b = Rect{static_cast<short>(r.height - kMargin - kButtonHeight), static_cast<short>(right - w),
             static_cast<short>(r.height - kMargin), static_cast<short>(right)};
    right -= w + 12;
  }
  Rect& other = r.bounds[2];
  other = Rect{0, 0, 0, 0};
  if (!r.alert->texts[2].empty()) {
    const int32_t w =
        std::max(kButtonMinWidth, static_cast<int32_t>(textWidth(cr, r.alert->texts[2])) + 24);
    other =
        Rect{static_cast<short>(r.height - kMargin - kButtonHeight), static_cast<short>(kMargin),
             static_cast<short>(r.height - kMargin), static_cast<short>(kMargin + w)};
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// Paints the whole alert into an image in memory and copies it to the window in one request, so no
// half-drawn state shows. It wraps the message again with the same font and width as layout(),
// which keeps the lines in step with the computed height.
void draw(Running& r) {
  Display* d = display();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, r.height);
  cairo_t* cr = cairo_create(s);
  hitoolbox::selectInterfaceFont(cr, kFontSize);
  setColor(cr, 0xECECEC);
  cairo_paint(cr);
  QxmShimPlotIconInCairo(cr, kMargin, kMargin, kIconSide, iconOf(r.alert->type));
  setColor(cr, 0x000000);
  const auto lines = wrap(cr, r.alert->message, kWidth - kTextLeft - kMargin);
  for (size_t i = 0; i < lines.size(); ++i) {
    // cairo places text by its baseline: the first line sits at 28, the third at 60.
    cairo_move_to(cr, kTextLeft, kMargin + 12 + 16 * static_cast<double>(i));
    cairo_show_text(cr, lines[i].c_str());
  }
  for (int i = 0; i < 3; ++i) {
    const Rect& b = r.bounds[i];
    if (b.right <= b.left) continue;
    const bool isDefault = i + 1 == r.alert->defaultItem;
    setColor(cr, isDefault ? 0x3875D7 : 0xFFFFFF);
    // The half pixel puts the one-pixel outline on pixel centres, which keeps it sharp. The fill
    // preserves the path because the stroke below uses it again.
    cairo_rectangle(cr, b.left + 0.5, b.top + 0.5, b.right - b.left - 1, b.bottom - b.top - 1);
    cairo_fill_preserve(cr);
    setColor(cr, 0x8C8C8C);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    setColor(cr, isDefault ? 0xFFFFFF : 0x000000);
    const double w = textWidth(cr, r.alert->texts[i]);
    cairo_move_to(cr, (b.left + b.right - w) / 2, b.bottom - 6);
    cairo_show_text(cr, r.alert->texts[i].c_str());
  }
  // Pending drawing must reach the image memory before its bytes are read directly.
  cairo_surface_flush(s);
  Visual* visual = DefaultVisual(d, DefaultScreen(d));
  XImage* image = XCreateImage(d, visual, static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))),
                               ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(s)),
                               static_cast<unsigned>(kWidth), static_cast<unsigned>(r.height), 32,
                               cairo_image_surface_get_stride(s));
  if (image) {
    XPutImage(d, r.xid, DefaultGC(d, DefaultScreen(d)), image, 0, 0, 0, 0,
              static_cast<unsigned>(kWidth), static_cast<unsigned>(r.height));
    // The pixels belong to the cairo surface. XDestroyImage would free them with the XImage, and
    // the surface would then free them a second time.
    image->data = nullptr;
    XDestroyImage(image);
  }
  XFlush(d);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// Takes window coordinates and returns the item from 1 to 3, or 0 outside the buttons. Right and
// bottom edges are outside: a button spanning 334 to 404 is hit at 334 but not at 404.
DialogItemIndex hit(const Running& r, int32_t x, int32_t y) {
  for (int i = 0; i < 3; ++i) {
    const Rect& b = r.bounds[i];
    if (b.right > b.left && x >= b.left && x < b.right && y >= b.top && y < b.bottom)
      return static_cast<DialogItemIndex>(i + 1);
  }
  return 0;
}

// Shows the alert and runs it until an item is pressed; 0 without a display.
DialogItemIndex run(OpaqueDialogPtr* alert) {
  Display* d = display();
  if (!d) return 0;
  Running r{alert, 0, 0, 0, 0, {}, 0, false};
  layout(r);
  const int screenW = DisplayWidth(d, DefaultScreen(d)),
            screenH = DisplayHeight(d, DefaultScreen(d));
  // The alert position: across the middle, a third of the way down the screen, or over
  // the parent window: the active document window, else the front one.
  int32_t areaLeft = 0, areaTop = 0, areaWidth = screenW, areaHeight = screenH;
  if (alert->position == kWindowAlertPositionParentWindow) {
    WindowRef parent = nullptr;
    // The first suitable window is taken, and a later one replaces it just when it is highlighted
    // and the current choice is not. If none suits, the area stays the whole screen.
    for (WindowRef w : windows())
      if (w->visible && !w->collapsed && w->windowClass == kDocumentWindowClass &&
          (!parent || (w->hilited && !parent->hilited)))
        parent = w;
    if (parent) {
      areaLeft = parent->left;
      areaTop = parent->top;
      areaWidth = parent->width;
      areaHeight = parent->height;
    }
  }
  // The inner max keeps the upper limit from dropping below 0, which std::clamp requires, when the
  // alert is larger than the screen. On a 1920 by 1080 screen an alert 132 high opens at 750, 316.
  r.left = std::clamp(areaLeft + (areaWidth - kWidth) / 2, 0, std::max(0, screenW - kWidth));
  r.top = std::clamp(areaTop + (areaHeight - r.height) / 3, 0, std::max(0, screenH - r.height));
  XSetWindowAttributes xa;
  xa.background_pixmap = None;
  // StructureNotifyMask brings the MapNotify that the loop waits for before it draws or takes the
  // focus.
  xa.event_mask =
      ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;
  r.xid = XCreateWindow(d, DefaultRootWindow(d), r.left, r.top, static_cast<unsigned>(kWidth),
                        static_cast<unsigned>(r.height), 0, CopyFromParent, InputOutput,
                        CopyFromParent, CWBackPixmap | CWEventMask, &xa);
  XStoreName(d, r.xid, "Alert");
  // A dialog to the window manager: moved, never minimised, maximised or resized.
  applyDialogHints(r.xid, r.left, r.top, kWidth, r.height);
  XMapRaised(d, r.xid);
  XSync(d, False);
  gRunning.push_back(&r);
  DialogItemIndex pressedAt = 0;
  bool mapped = false;
  while (!r.pressed) {
    // The test of pressed stops the reading at once, so events after the answer stay queued for
    // whoever reads next.
    while (!r.pressed && XPending(d) > 0) {
      XEvent x;
      XNextEvent(d, &x);
      // Input of other windows is dropped while the alert runs.
      if (foreignEvent(x, r.xid)) continue;
      switch (x.type) {
        case MapNotify:
          mapped = true;
          // The focus is set here because X refuses it for a window that is not yet viewable. The
          // XSync below lets the server finish both focus and drawing before shown is set.
          XSetInputFocus(d, r.xid, RevertToParent, CurrentTime);
          draw(r);
          XSync(d, False);
          r.shown = true;
          break;
        case ConfigureNotify:
          r.left = x.xconfigure.x;
          r.top = x.xconfigure.y;
          break;
        case Expose:
          if (mapped) draw(r);
          break;
        case ButtonPress:
          // A press just remembers its item. The answer counts if the button is released over the
          // same item, so the user can back out by moving away.
          if (x.xbutton.button == 1) pressedAt = hit(r, x.xbutton.x, x.xbutton.y);
          break;
        case ButtonRelease:
          if (x.xbutton.button == 1 && pressedAt && hit(r, x.xbutton.x, x.xbutton.y) == pressedAt)
            r.pressed = pressedAt;
          pressedAt = 0;
          break;
        case KeyPress: {
          // Index 0 asks for the unshifted symbol, so Shift held down doesn't change which key is
          // recognised.
          const KeySym sym = XLookupKeysym(&x.xkey, 0);
          if (sym == XK_Return || sym == XK_KP_Enter)
            r.pressed = alert->defaultItem;
          else if (sym == XK_Escape && alert->cancelItem)
            r.pressed = alert->cancelItem;
          break;
        }
        default: break;
      }
    }
    if (r.pressed) break;
    const EventTime next = fireDueTimers();
    int waitMs = 20;
    if (next >= 0) {
      const double ms = (next - GetCurrentEventTime()) * 1000.0;
      // Rounds up so that the poll doesn't end just before the timer is due: 4.5 ms becomes 5. The
      // wait stays between 0 and 20 ms, and input on the display connection ends it earlier.
      waitMs = std::max(0, std::min(20, static_cast<int>(ms + 0.999)));
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, waitMs);
  }
  gRunning.pop_back();
  XDestroyWindow(d, r.xid);
  XFlush(d);
  resetButtons();
  return r.pressed;
}
} // namespace

// Fills in an alert with just an "OK" button, which is also the default, and no item for Escape. A
// version other than the known one is refused without touching the record.
OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version) {
  if (!param || version != kStdCFStringAlertVersionOne) return paramErr;
  *param = AlertStdCFStringAlertParamRec{
      version, false, false, nullptr, nullptr, nullptr, kAlertStdAlertOKButton, 0, 0, 0};
  return noErr;
}

// The error text is required, the explanation and param may be null. The caller passes the new
// alert to RunStandardAlert, which frees it.
OSStatus CreateStandardAlert(AlertType type, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert) {
  if (!outAlert || !error) return paramErr;
  auto* alert = new OpaqueDialogPtr;
  alert->type = type;
  alert->message = text(error);
  alert->explanation = text(explanation);
  alert->texts[0] = param && param->defaultText ? text(param->defaultText) : "OK";
  if (param) {
    alert->texts[1] = text(param->cancelText);
    alert->texts[2] = text(param->otherText);
    // A number outside 1 to 3 is passed over and item 1 stays the default.
    if (param->defaultButton >= 1 && param->defaultButton <= 3)
      alert->defaultItem = param->defaultButton;
    // Escape may stand for an item just when that item has a label. A cancelButton of 2 with a
    // null cancelText leaves cancelItem at 0.
    if (param->cancelButton >= 1 && param->cancelButton <= 3 &&
        !alert->texts[param->cancelButton - 1].empty())
      alert->cancelItem = param->cancelButton;
    alert->position = param->position;
  }
  *outAlert = alert;
  return noErr;
}

// Consumes the alert: the reference is invalid afterwards, whatever was pressed. Without a display
// the item is 0 and the status is still noErr.
OSStatus RunStandardAlert(DialogRef alert, ModalFilterUPP, DialogItemIndex* outItemHit) {
  if (!alert) return paramErr;
  const DialogItemIndex item = run(alert);
  if (outItemHit) *outItemHit = item;
  delete alert;
  return noErr;
}

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* out) {
  if (!out) return paramErr;
  *out = NavDialogCreationOptions{0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  return noErr;
}

// Of the options just the message is used; the action and the callback arguments are ignored. The
// dialog lives until NavDialogDispose.
OSStatus NavCreateAskSaveChangesDialog(const NavDialogCreationOptions* options,
                                       NavAskSaveChangesAction, void*, void*, NavDialogRef* out) {
  if (!out) return paramErr;
  auto* dialog = new OpaqueNavDialogRef;
  if (options) dialog->message = text(options->message);
  *out = dialog;
  return noErr;
}

// Serves two kinds of dialog: one with file state goes to runFileDialog, the others ask the save
// question here. The answer is stored in the dialog for NavDialogGetUserAction rather than
// returned.
OSStatus NavDialogRun(NavDialogRef dialog) {
  if (!dialog) return paramErr;
  if (dialog->file) return hitoolbox::runFileDialog(dialog);
  OpaqueDialogPtr alert;
  alert.type = kAlertCautionAlert;
  alert.message = dialog->message;
  alert.texts[0] = "Save";
  alert.texts[1] = "Cancel";
  alert.texts[2] = "Don't Save";
  // Makes Escape the same as "Cancel". The default item stays 1, so Return saves.
  alert.cancelItem = 2;
  alert.saveChanges = true;
  switch (run(&alert)) {
    case 1: dialog->action = kNavUserActionSaveChanges; break;
    case 2: dialog->action = kNavUserActionCancel; break;
    case 3: dialog->action = kNavUserActionDontSaveChanges; break;
    default: dialog->action = kNavUserActionNone; break;
  }
  return noErr;
}

NavUserAction NavDialogGetUserAction(NavDialogRef dialog) {
  return dialog ? dialog->action : kNavUserActionNone;
}

// The file part is torn down while the dialog still exists. A null dialog does nothing.
void NavDialogDispose(NavDialogRef dialog) {
  if (dialog && dialog->file) hitoolbox::disposeFileDialog(dialog);
  delete dialog;
}

// Reports the innermost alert once it is mapped, drawn and focused. Until then it returns false
// and leaves the output as it was, so a caller can poll it.
bool QxmRunningAlert(QxmAlertState* out) {
  if (gRunning.empty() || !out || !gRunning.back()->shown) return false;
  const Running& r = *gRunning.back();
  out->type = r.alert->type;
  out->saveChanges = r.alert->saveChanges;
  out->message = r.alert->message;
  out->cancelItem = r.alert->cancelItem;
  out->iconBounds = Rect{static_cast<short>(r.top + kMargin), static_cast<short>(r.left + kMargin),
                         static_cast<short>(r.top + kMargin + kIconSide),
                         static_cast<short>(r.left + kMargin + kIconSide)};
  out->bounds = Rect{static_cast<short>(r.top), static_cast<short>(r.left),
                     static_cast<short>(r.top + r.height), static_cast<short>(r.left + kWidth)};
  for (int i = 0; i < 3; ++i) {
    out->buttons[i] = r.alert->texts[i];
    const Rect& b = r.bounds[i];
    // Moves the window rectangle to the screen: a button at 334, 96 in a window at 750, 316 starts
    // at 1084, 412. A missing button becomes an empty rectangle at the window's corner.
    out->buttonBounds[i] =
        Rect{static_cast<short>(b.top + r.top), static_cast<short>(b.left + r.left),
             static_cast<short>(b.bottom + r.top), static_cast<short>(b.right + r.left)};
  }
  return true;
}
