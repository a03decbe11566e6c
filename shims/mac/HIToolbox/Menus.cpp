// Menus of the HIToolbox stand-in: menu records, the menu bar window and the tracking
// loops, drawn with cairo into X windows.
#include "HIInternal.h"
#include "Dialogs.h"
#include "CoreGraphics/CGInternal.h"
#include <X11/keysym.h>
#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <errno.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <poll.h>

// Keeps menus as heap records in a live list and shows them in borderless X windows painted
// through cairo. The bar is one such window, and each open menu has its own. MenuSelect and
// PopUpMenuSelect open a first menu and hand over to track(), which reads X events, moves the
// highlight, opens submenus and returns the menu id and item number packed together. A choice made
// from the bar is also sent as a command event. The bar list, its title spans and the stack of
// open menus are shared state, so layout must come before drawing or hit testing, and gLayoutLock
// covers the geometry that bounds queries read.
struct OpaqueMenuRef {
  struct Item {
    std::string text;
    MenuItemAttributes attributes = 0;
    MenuCommand command = 0;
    bool enabled = true;
    bool checked = false;
    int16_t character = 0;
    // A nonzero glyph takes the place of the character in the shortcut text, even when
    // glyphSymbol() does not know it.
    int16_t glyph = 0;
    // Zero means the command key alone: command is shown unless kMenuNoCommandModifier is set.
    uint8_t modifiers = 0;
    // Not owned. DisposeMenu() clears this link in the remaining menus when the submenu goes away.
    MenuRef subMenu = nullptr;
    void* icon = nullptr;
    // A CGImage icon: the item's own copy of its pixels (the caller releases the image).
    std::shared_ptr<cairo_surface_t> picture;
  };
  MenuID id = 0;
  std::string title;
  MenuAttributes attributes = 0;
  bool enabled = true;
  std::vector<Item> items;
  // Lives inside the record, so a target handed out by GetMenuEventTarget() ends with the menu.
  OpaqueEventTargetRef target;
  // While open: its X window and the layout (global coordinates).
  ::Window xid = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  // One entry per item, hidden ones included, so it is indexed like items. The values count from
  // the menu's own top edge; add top for a global position.
  std::vector<int32_t> itemTops;
  // The width of the items' texts before a tab.
  int32_t leftColumn = 0;
  // Zero-based index, or -1 for none. It may rest on a disabled item: drawMenu() then leaves it
  // unlit and choosable() refuses it.
  int32_t highlighted = -1;
};

namespace {
using namespace hitoolbox;

constexpr int32_t kBarHeight = 22;
constexpr int32_t kItemHeight = 20;
constexpr int32_t kSeparatorHeight = 8;
constexpr int32_t kPadding = 4;
constexpr double kFontSize = 13.0;

// Holds each menu from its creation until DisposeMenu(); the application menu is never taken out.
// Being in the bar is a separate matter, kept in gBar.
std::vector<MenuRef>& liveMenus() {
  static std::vector<MenuRef> list;
  return list;
}
std::vector<MenuRef> gBar;
::Window gBarWindow = 0;
// Kept apart from gBarWindow because an emptied bar is unmapped but its window stays for reuse.
bool gBarMapped = false;
MenuRef gBarOpen = nullptr;                           // the bar's menu that is open
// Runs parallel to gBar after layoutBar(). Between a change of gBar and the next layout the two
// can differ in length.
std::vector<std::pair<int32_t, int32_t>> gTitleSpans; // per bar menu: left, right
std::vector<MenuRef> gOpen;                           // open menus, outermost first
// Geometry queries of the tests come from the same thread, but keep them whole.
std::mutex gLayoutLock;

// The application menu the system gives every program: first in the bar whenever the
// bar holds any of the program's menus.
constexpr MenuID kApplicationMenuId = 32000;
constexpr MenuCommand kCommandAbout = qxmFourCC("abou");
constexpr MenuCommand kCommandQuit = qxmFourCC("quit");
MenuRef gAppMenu = nullptr;

std::string utf8(CFStringRef text) {
  if (!text) return std::string();
  const CFIndex length = CFStringGetLength(text);
  // The length counts UTF-16 units, and none of them needs more than 3 bytes in UTF-8, so 4 per
  // unit plus the terminator is enough room. A string of 5 units gets 21 bytes.
  std::vector<char> buffer(static_cast<size_t>(length) * 4 + 1, 0);
  if (!CFStringGetCString(text, buffer.data(), static_cast<CFIndex>(buffer.size()),
                          kCFStringEncodingUTF8))
    return std::string();
  return buffer.data();
}

// Compares the pointer with the list and does not read through it, so a pointer to a disposed menu
// can be passed in and simply is not found.
bool live(MenuRef m) {
  return m && std::find(liveMenus().begin(), liveMenus().end(), m) != liveMenus().end();
}

// Item numbers start at 1, so 1 maps to items[0]. Number 0, which several calls use for the whole
// menu, gives null here and must be handled before calling. The result points into the vector and
// is void once items are inserted or erased.
OpaqueMenuRef::Item* itemAt(MenuRef menu, MenuItemIndex item) {
  if (!live(menu) || item < 1 || item > menu->items.size()) return nullptr;
  return &menu->items[item - 1u];
}

bool isSeparator(const OpaqueMenuRef::Item& i) {
  return (i.attributes & kMenuItemAttrSeparator) != 0;
}
bool isHidden(const OpaqueMenuRef::Item& i) { return (i.attributes & kMenuItemAttrHidden) != 0; }

// A context for measuring texts, kept until the process ends. The font list of the text
// stand-in is loaded first: it lets cairo's and fontconfig's caches go at exit, after this
// context (made later) is gone.
struct Measurer {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  Measurer() {
    ItemCount fonts = 0;
    ATSUFontCount(&fonts);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cr = cairo_create(surface);
    hitoolbox::selectInterfaceFont(cr, kFontSize);
  }
  ~Measurer() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

cairo_t* measuringContext() {
  static Measurer measurer;
  return measurer.cr;
}

// Rounds the advance up to whole pixels so that text is not given too little room: 30.2 becomes
// 31, while 30.0 stays 30.
int32_t textWidth(const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(measuringContext(), text.c_str(), &e);
  return static_cast<int32_t>(e.x_advance + 0.999);
}

// The symbol the menu shows for a key glyph; null for a glyph it does not know.
const char* glyphSymbol(int16_t glyph) {
  struct Symbol {
    int16_t glyph;
    const char* text;
  };
  static const Symbol kSymbols[] = {
      {0x02, "\u21E5"}, {0x04, "\u2324"}, {0x09, "\u2423"}, {0x0A, "\u2326"}, {0x0B, "\u21A9"},
      {0x1B, "esc"},    {0x1C, "\u2327"}, {0x62, "\u21DE"}, {0x64, "\u2190"}, {0x65, "\u2192"},
      {0x67, "?"},      {0x68, "\u2191"}, {0x6A, "\u2193"}, {0x6B, "\u21DF"},
  };
  for (const Symbol& s : kSymbols)
    if (s.glyph == glyph) return s.text;
  return nullptr;
}

// The shortcut text: the modifier glyphs, then the key; empty without a key to show.
std::string shortcutText(const OpaqueMenuRef::Item& i) {
  std::string key;
  // Function keys come from a run of consecutive glyph codes: 0x6F gives F1 and 0x7A, eleven
  // further on, gives F12.
  if (i.glyph >= 0x6F && i.glyph <= 0x7A)
    key = "F" + std::to_string(i.glyph - 0x6F + 1);
  else if (i.glyph) {
    // An unknown glyph leaves the key empty and the item shows no shortcut; the character is not
    // tried instead.
    if (const char* symbol = glyphSymbol(i.glyph)) key = symbol;
  } else if (i.character > 32 && i.character < 127)
    key = static_cast<char>(i.character);
  // Modifiers alone are not shown, and an empty result also makes layout() reserve no shortcut
  // column for the item.
  if (key.empty()) return key;
  std::string out;
  if (i.modifiers & kMenuControlModifier) out += "\u2303";
  if (i.modifiers & kMenuOptionModifier) out += "\u2325";
  if (i.modifiers & kMenuShiftModifier) out += "\u21E7";
  // The command sign comes last and is the default. Character S with kMenuShiftModifier gives the
  // shift sign, the command sign, then S.
  if (!(i.modifiers & kMenuNoCommandModifier)) out += "\u2318";
  return out + key;
}

// A tab in an item's text starts a second column (a tab has no glyph to draw).
struct ItemColumns {
  std::string left, right;
};
// Splits at the first tab, so "Name\tInfo" gives "Name" and "Info". Without a tab the whole text
// is the left column and the right one is empty.
ItemColumns itemColumns(const std::string& text) {
  const size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, std::string()};
  return {text.substr(0, tab), text.substr(tab + 1)};
}
constexpr int32_t kColumnGap = 8;

// Computes the item offsets and the menu's size from the current items. Callers hold gLayoutLock,
// as the bounds queries read the same fields. An item, a separator and an item get tops 4, 24 and
// 32, and the height is 52 + 4 = 56.
void layout(MenuRef m) {
  int32_t y = kPadding, widest = 0, widestRight = 0, keys = 0;
  m->itemTops.clear();
  for (const OpaqueMenuRef::Item& i : m->items) {
    // Stored before the hidden check, so a hidden item also gets an entry and the indexes stay in
    // step with items. It adds no height, so the next item has the same top.
    m->itemTops.push_back(y);
    if (isHidden(i)) continue;
    y += isSeparator(i) ? kSeparatorHeight : kItemHeight;
    const ItemColumns c = itemColumns(i.text);
    widest = std::max(widest, textWidth(c.left));
    if (!c.right.empty()) widestRight = std::max(widestRight, textWidth(c.right));
    keys = std::max(keys, textWidth(shortcutText(i)));
  }
  // Taken before the right column is added: drawMenu() starts all second columns at this common
  // offset. A widest left text of 60 puts them at x = 24 + 60 + 8 = 92.
  m->leftColumn = widest;
  if (widestRight) widest += kColumnGap + widestRight;
  m->height = y + kPadding;
  // 24 pixels on the left hold the check mark or icon and 20 on the right the submenu arrow. Texts
  // of 100 and shortcuts of 30 give 24 + 100 + 54 + 20 = 198; without shortcuts it is 144. Narrow
  // menus are widened to 120.
  m->width = std::max<int32_t>(120, 24 + widest + (keys ? keys + 24 : 0) + 20);
}

// Copies a finished cairo image into a window in one request, so a partly drawn menu is not seen.
// The XImage borrows cairo's pixels and row stride instead of copying them.
void put(::Window xid, cairo_surface_t* s, int32_t width, int32_t height) {
  Display* d = display();
  if (!d || !xid) return;
  // Cairo may still hold back drawing; the pixels must be complete before they are read directly.
  cairo_surface_flush(s);
  Visual* visual = DefaultVisual(d, DefaultScreen(d));
  XImage* image = XCreateImage(d, visual, static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))),
                               ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(s)),
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                               cairo_image_surface_get_stride(s));
  if (!image) return;
  XPutImage(d, xid, DefaultGC(d, DefaultScreen(d)), image, 0, 0, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height));
  // XDestroyImage would free the data pointer, but these pixels belong to the cairo surface, which
  // the caller destroys.
  image->data = nullptr;
  XDestroyImage(image);
  XFlush(d);
}

void setColor(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

cairo_t* begin(cairo_surface_t* s) {
  cairo_t* cr = cairo_create(s);
  hitoolbox::selectInterfaceFont(cr, kFontSize);
  return cr;
}

// Repaints the whole menu from its items and the last layout, which must exist already. It does
// nothing for a closed menu, so callers need not check.
void drawMenu(MenuRef m) {
  if (!m->xid) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m->width, m->height);
  cairo_t* cr = begin(s);
  setColor(cr, 0xF2F2F2);
  cairo_paint(cr);
  setColor(cr, 0x8C8C8C);
  // Cairo centres a stroke on its path, so the half-pixel offset makes a line of width 1 fill
  // exactly one row or column of pixels.
  cairo_rectangle(cr, 0.5, 0.5, m->width - 1, m->height - 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (size_t n = 0; n < m->items.size(); ++n) {
    const OpaqueMenuRef::Item& i = m->items[n];
    if (isHidden(i)) continue;
    const int32_t y = m->itemTops[n];
    if (isSeparator(i)) {
      setColor(cr, 0xC8C8C8);
      cairo_rectangle(cr, 1, y + kSeparatorHeight / 2, m->width - 2, 1);
      cairo_fill(cr);
      continue;
    }
    // A disabled menu greys all its items, whatever their own flags say.
    const bool enabled = i.enabled && m->enabled;
    const bool lit = static_cast<int32_t>(n) == m->highlighted && enabled;
    if (lit) {
      setColor(cr, 0x3875D7);
      cairo_rectangle(cr, 1, y, m->width - 2, kItemHeight);
      cairo_fill(cr);
    }
    setColor(cr, lit ? 0xFFFFFF : (enabled ? 0x000000 : 0x9A9A9A));
    const double base = y + kItemHeight - 6;
    if (i.checked) {
      cairo_move_to(cr, 6, base);
      cairo_show_text(cr, "\u2713");
    }
    if (i.picture) {
      // The icon left of the text, scaled down to fit 16 by 16 pixels.
      cairo_surface_t* p = i.picture.get();
      const int32_t w = cairo_image_surface_get_width(p), h = cairo_image_surface_get_height(p);
      // Small icons keep their size, since the factor is capped at 1. A 32 by 20 icon gets 0.5 and
      // is drawn 16 by 10, moved down by (20 - 10) / 2 = 5 to sit in the middle of the row.
      const double scale = std::min(1.0, 16.0 / std::max(w, h));
      cairo_save(cr);
      cairo_translate(cr, 4, y + (kItemHeight - h * scale) / 2);
      cairo_scale(cr, scale, scale);
      cairo_set_source_surface(cr, p, 0, 0);
      cairo_paint_with_alpha(cr, enabled ? 1.0 : 0.4);
      cairo_restore(cr);
      setColor(cr, lit ? 0xFFFFFF : (enabled ? 0x000000 : 0x9A9A9A));
    }
    const ItemColumns columns = itemColumns(i.text);
    cairo_move_to(cr, 24, base);
    cairo_show_text(cr, columns.left.c_str());
    if (!columns.right.empty()) {
      cairo_move_to(cr, 24 + m->leftColumn + kColumnGap, base);
      cairo_show_text(cr, columns.right.c_str());
    }
    const std::string keys = shortcutText(i);
    if (!keys.empty()) {
      // Right-aligned: the text is measured and ends 12 pixels before the menu's edge.
      cairo_move_to(cr, m->width - 12 - textWidth(keys), base);
      cairo_show_text(cr, keys.c_str());
    }
    if (i.subMenu) {
      cairo_move_to(cr, m->width - 14, base);
      cairo_show_text(cr, "\u25B8");
    }
  }
  cairo_destroy(cr);
  put(m->xid, s, m->width, m->height);
  cairo_surface_destroy(s);
}

int32_t screenWidth() {
  Display* d = display();
  return d ? DisplayWidth(d, DefaultScreen(d)) : 0;
}
int32_t screenHeight() {
  Display* d = display();
  return d ? DisplayHeight(d, DefaultScreen(d)) : 0;
}

// The name the system gives the program: its bundle's CFBundleName when the program is a
// bundle's (<name>.app/Contents/MacOS/<program>), else the program's file name.
std::string programName() {
  std::error_code failed;
  // The link names the running binary itself, so the bundle is found whatever the working
  // directory or argv[0] is.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  const std::filesystem::path contents = program.parent_path().parent_path();
  if (!failed && program.parent_path().filename() == "MacOS" && contents.filename() == "Contents") {
    std::ifstream in(contents / "Info.plist");
    const std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t key = plist.find("<key>CFBundleName</key>");
    // A failed search passes npos along, so the single test of close below covers a missing key, a
    // missing opening tag and a missing closing tag.
    const size_t open = key == std::string::npos ? key : plist.find("<string>", key);
    const size_t close = open == std::string::npos ? open : plist.find("</string>", open);
    // The opening tag is 8 characters long. An empty name, where close equals open + 8, falls
    // through to the program's file name.
    if (close != std::string::npos && close > open + 8)
      return plist.substr(open + 8, close - open - 8);
  }
  const char* name = program_invocation_short_name;
  return name && *name ? name : "Application";
}

// Made on first use and kept from then on; DisposeMenu() and DeleteMenu() both refuse it. Quit
// must stay the last item, because matchApplicationMenuKey() takes the last one for it.
MenuRef applicationMenu() {
  if (gAppMenu) return gAppMenu;
  gAppMenu = new OpaqueMenuRef;
  gAppMenu->id = kApplicationMenuId;
  gAppMenu->title = programName();
  OpaqueMenuRef::Item about, separator, quit;
  about.text = "About " + gAppMenu->title;
  about.command = kCommandAbout;
  separator.attributes = kMenuItemAttrSeparator;
  quit.text = "Quit " + gAppMenu->title;
  quit.command = kCommandQuit;
  quit.character = 'Q';
  gAppMenu->items = {about, separator, quit};
  liveMenus().push_back(gAppMenu);
  return gAppMenu;
}

// Keeps the application menu first in a bar that holds the program's menus, and out of an
// empty one.
void settleApplicationMenu() {
  // Taken out first, so that a bar left with nothing but this menu counts as empty, and so that a
  // menu inserted ahead of it ends up behind it again. Before the menu exists gAppMenu is null and
  // nothing matches.
  gBar.erase(std::remove(gBar.begin(), gBar.end(), gAppMenu), gBar.end());
  if (!gBar.empty()) gBar.insert(gBar.begin(), applicationMenu());
}

// The system's standard about box: the program's name in a note alert.
void showStandardAbout() {
  CFStringRef name =
      CFStringCreateWithCString(nullptr, programName().c_str(), kCFStringEncodingUTF8);
  DialogRef alert = nullptr;
  if (name && CreateStandardAlert(kAlertNoteAlert, name, nullptr, nullptr, &alert) == noErr &&
      alert)
    RunStandardAlert(alert, nullptr, nullptr);
  if (name) CFRelease(name);
}

// Sends the command to the application. What nobody handles, the system's standard
// handler does: a quit asks the application to quit, About shows the standard about box.
void sendCommand(const HICommand& command, UInt32 context) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, GetCurrentEventTime(), 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  SetEventParameter(e, kEventParamMenuContext, typeUInt32, sizeof context, &context);
  const OSStatus handled = SendEventToEventTarget(e, GetApplicationEventTarget());
  ReleaseEvent(e);
  // Any other result, an error included, counts as handled and stops the default action.
  if (handled != eventNotHandledErr) return;
  if (command.commandID == kCommandAbout) {
    showStandardAbout();
    return;
  }
  // Other commands have no default action and end here when nobody handles them.
  if (command.commandID != kCommandQuit) return;
  if (CreateEvent(nullptr, kEventClassApplication, kEventAppQuit, GetCurrentEventTime(), 0, &e) !=
      noErr)
    return;
  SendEventToEventTarget(e, GetApplicationEventTarget());
  ReleaseEvent(e);
}

void layoutBar() {
  std::lock_guard<std::mutex> lock(gLayoutLock);
  gTitleSpans.clear();
  int32_t x = 10;
  for (MenuRef m : gBar) {
    if (m->attributes & kMenuAttrHidden) {
      // A hidden menu gets a span of no width, which keeps the indexes equal to those of gBar.
      // barTitleAt() cannot hit it, as no x is both >= and < the same value.
      gTitleSpans.emplace_back(x, x);
      continue;
    }
    // Ten pixels of margin on each side of the title. Titles 40 and 30 wide get the spans 10 to 70
    // and 70 to 120, with no gap between them.
    const int32_t w = textWidth(m->title) + 20;
    gTitleSpans.emplace_back(x, x + w);
    x += w;
  }
}

// Brings the bar window in line with gBar: unmaps it when the bar is empty, creates it on first
// need, maps it, then lays out and paints the titles. Callers change the shared state first and
// then call this.
void drawBar() {
  Display* d = display();
  if (!d) return;
  if (gBar.empty()) {
    if (gBarWindow && gBarMapped) {
      XUnmapWindow(d, gBarWindow);
      XFlush(d);
    }
    gBarMapped = false;
    return;
  }
  const int32_t width = screenWidth();
  if (!gBarWindow) {
    XSetWindowAttributes xa;
    // With no background the server does not clear the window before an expose, which avoids a
    // flash ahead of the repaint.
    xa.background_pixmap = None;
    // Keeps the window manager from framing or moving the bar.
    xa.override_redirect = True;
    xa.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    gBarWindow = XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width),
                               kBarHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixmap | CWOverrideRedirect | CWEventMask, &xa);
    XStoreName(d, gBarWindow, "Menu Bar");
  }
  if (!gBarMapped) {
    XMapRaised(d, gBarWindow);
    // Waits until the server has handled the map request, since drawing into an unmapped window is
    // lost.
    XSync(d, False);
    gBarMapped = true;
  }
  layoutBar();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, kBarHeight);
  cairo_t* cr = begin(s);
  setColor(cr, 0xEBEBEB);
  cairo_paint(cr);
  setColor(cr, 0xA0A0A0);
  cairo_rectangle(cr, 0, kBarHeight - 1, width, 1);
  cairo_fill(cr);
  for (size_t n = 0; n < gBar.size(); ++n) {
    MenuRef m = gBar[n];
    if (m->attributes & kMenuAttrHidden) continue;
    const auto span = gTitleSpans[n];
    if (m == gBarOpen) {
      setColor(cr, 0x3875D7);
      cairo_rectangle(cr, span.first, 0, span.second - span.first, kBarHeight - 1);
      cairo_fill(cr);
    }
    setColor(cr, m == gBarOpen ? 0xFFFFFF : (m->enabled ? 0x000000 : 0x9A9A9A));
    cairo_move_to(cr, span.first + 10, kBarHeight - 6);
    cairo_show_text(cr, m->title.c_str());
  }
  cairo_destroy(cr);
  put(gBarWindow, s, width, kBarHeight);
  cairo_surface_destroy(s);
}

void sendMenuEvent(MenuRef menu, UInt32 kind) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassMenu, kind, GetCurrentEventTime(), 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeMenuRef, sizeof menu, &menu);
  SendEventToEventTarget(e, &menu->target);
  ReleaseEvent(e);
}

// Destroys the window and marks the record closed. It leaves gOpen alone: the callers take the
// menu off that stack themselves.
void closeMenu(MenuRef m) {
  if (!m->xid) return;
  if (Display* d = display()) {
    XDestroyWindow(d, m->xid);
    XFlush(d);
  }
  // Bounds queries test xid under the same lock.
  std::lock_guard<std::mutex> lock(gLayoutLock);
  m->xid = 0;
  m->highlighted = -1;
}

// Closes the open menus deeper than the given depth (0: all).
void closeFrom(size_t depth) {
  // Goes from the innermost menu outward, so submenus disappear before the menu they hang from.
  while (gOpen.size() > depth) {
    closeMenu(gOpen.back());
    gOpen.pop_back();
  }
}

void openMenu(MenuRef m, int32_t x, int32_t y) {
  Display* d = display();
  // A menu that is already showing is not opened twice. This also stops a submenu link that leads
  // back to an open menu.
  if (!d || m->xid) return;
  // Sent before layout so that handlers can still change the items. It must also stay outside
  // gLayoutLock: the mutex is not recursive, and a handler may call CalcMenuSize(), which takes
  // it.
  sendMenuEvent(m, kEventMenuOpening);
  // A handler may have disposed of the menu during the event.
  if (!live(m)) return;
  {
    std::lock_guard<std::mutex> lock(gLayoutLock);
    layout(m);
    // Shifts the menu left to fit the screen. On a screen 1000 wide, a menu 200 wide asked for at
    // 900 opens at 800. One wider than the screen starts at 0.
    m->left = std::max(0, std::min(x, screenWidth() - m->width));
    m->top = std::max(0, std::min(y, screenHeight() - m->height));
    m->highlighted = -1;
    XSetWindowAttributes xa;
    xa.background_pixmap = None;
    xa.override_redirect = True;
    xa.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    m->xid =
        XCreateWindow(d, DefaultRootWindow(d), m->left, m->top, static_cast<unsigned>(m->width),
                      static_cast<unsigned>(m->height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixmap | CWOverrideRedirect | CWEventMask, &xa);
  }
  XStoreName(d, m->xid, m->title.empty() ? "Menu" : m->title.c_str());
  XMapRaised(d, m->xid);
  // Drawn once the server shows it (what is drawn into an unmapped window is lost).
  XSync(d, False);
  gOpen.push_back(m);
  drawMenu(m);
}

// The item of an open menu under a global point: the menu's depth and the item index.
bool hitItem(int32_t x, int32_t y, size_t& depth, int32_t& index) {
  // Searches from the innermost menu, because a submenu overlaps its parent and lies on top of it.
  for (size_t k = gOpen.size(); k-- > 0;) {
    MenuRef m = gOpen[k];
    if (x < m->left || x >= m->left + m->width || y < m->top || y >= m->top + m->height) continue;
    depth = k;
    // A point on the padding is still inside the menu: the function returns true with index -1, so
    // track() does not treat a press there as one outside.
    index = -1;
    for (size_t n = 0; n < m->items.size(); ++n) {
      const OpaqueMenuRef::Item& i = m->items[n];
      // A hidden item shares its top with the item after it and would otherwise claim the same
      // rows.
      if (isHidden(i)) continue;
      const int32_t top = m->top + m->itemTops[n];
      const int32_t h = isSeparator(i) ? kSeparatorHeight : kItemHeight;
      if (y >= top && y < top + h) index = static_cast<int32_t>(n);
    }
    return true;
  }
  return false;
}

int32_t barTitleAt(int32_t x, int32_t y) {
  if (!gBarMapped || y < 0 || y >= kBarHeight) return -1;
  for (size_t n = 0; n < gTitleSpans.size(); ++n)
    if (x >= gTitleSpans[n].first && x < gTitleSpans[n].second) return static_cast<int32_t>(n);
  return -1;
}

bool choosable(MenuRef m, int32_t index) {
  if (index < 0 || !m->enabled) return false;
  const OpaqueMenuRef::Item& i = m->items[static_cast<size_t>(index)];
  // Items with a submenu cannot be chosen themselves; highlighting them opens the submenu.
  return i.enabled && !isSeparator(i) && !isHidden(i) && !i.subMenu;
}

void highlight(size_t depth, int32_t index) {
  MenuRef m = gOpen[depth];
  // While the pointer stays on the same item nothing happens, so its open submenu is neither
  // closed nor opened again.
  if (m->highlighted == index) return;
  m->highlighted = index;
  drawMenu(m);
  // Submenus of the item highlighted before go away, even if the new item has none.
  closeFrom(depth + 1);
  if (index >= 0) {
    const OpaqueMenuRef::Item& i = m->items[static_cast<size_t>(index)];
    if (i.subMenu && live(i.subMenu) && i.enabled)
      openMenu(i.subMenu, m->left + m->width - 2, m->top + m->itemTops[static_cast<size_t>(index)]);
  }
}

// Switches the bar to another title. The order matters: gBarOpen is set before drawBar() so the
// title is painted lit, and drawBar() renews the spans that then place the menu under the title.
void openBarMenu(int32_t title) {
  closeFrom(0);
  MenuRef m = gBar[static_cast<size_t>(title)];
  gBarOpen = m;
  drawBar();
  openMenu(m, gTitleSpans[static_cast<size_t>(title)].first, kBarHeight);
}

// The tracking loop: until an item is chosen (menu id << 16 | item number) or 0.
int32_t track(bool fromBar) {
  Display* d = display();
  int32_t result = 0;
  bool moved = false, pressed = false, done = false;
  while (!done && d && !gOpen.empty()) {
    while (!done && XPending(d) > 0) {
      XEvent x;
      XNextEvent(d, &x);
      switch (x.type) {
        case Expose:
          // Windows other than the bar and the menus can be uncovered while a menu closes, so
          // their exposed areas are repainted from here as well.
          if (!menuExpose(x.xexpose.window)) {
            if (WindowRef w = findByXID(x.xexpose.window))
              flushPort(w, x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width,
                        x.xexpose.y + x.xexpose.height);
          }
          break;
        case MotionNotify: {
          moved = true;
          size_t depth = 0;
          int32_t index = -1;
          // Root coordinates, because the menus are laid out in global ones and the event may come
          // from any of the program's windows.
          const int32_t px = x.xmotion.x_root, py = x.xmotion.y_root;
          if (hitItem(px, py, depth, index)) {
            highlight(depth, index);
          } else if (fromBar) {
            const int32_t title = barTitleAt(px, py);
            if (title >= 0 && gBar[static_cast<size_t>(title)] != gBarOpen) openBarMenu(title);
          }
          break;
        }
        case ButtonPress: {
          // Buttons above 3 include the scroll wheel, which must not cancel or choose.
          if (x.xbutton.button > 3) break;
          size_t depth = 0;
          int32_t index = -1;
          const int32_t px = x.xbutton.x_root, py = x.xbutton.y_root;
          if (hitItem(px, py, depth, index)) {
            pressed = true;
            highlight(depth, index);
            break;
          }
          const int32_t title = fromBar ? barTitleAt(px, py) : -1;
          if (title >= 0 && gBar[static_cast<size_t>(title)] != gBarOpen) {
            openBarMenu(title);
            break;
          }
          done = true; // a press outside (or on the open title) cancels
          break;
        }
        case ButtonRelease: {
          if (x.xbutton.button > 3) break;
          size_t depth = 0;
          int32_t index = -1;
          // The release of the opening click (before any move) keeps the menu open.
          if (!moved && !pressed) break;
          // A release on a separator, a disabled item or outside the menus is ignored and tracking
          // goes on.
          if (hitItem(x.xbutton.x_root, x.xbutton.y_root, depth, index) &&
              choosable(gOpen[depth], index)) {
            result = (static_cast<int32_t>(gOpen[depth]->id) << 16) | (index + 1);
            done = true;
          }
          break;
        }
        case KeyPress: {
          const KeySym sym = XLookupKeysym(&x.xkey, 0);
          // Keys act on the innermost open menu.
          MenuRef m = gOpen.back();
          if (sym == XK_Escape) {
            done = true;
          } else if (sym == XK_Return || sym == XK_KP_Enter) {
            // Return ends the tracking in either case; on an item that cannot be chosen the result
            // stays 0.
            if (choosable(m, m->highlighted)) result = (m->id << 16) | (m->highlighted + 1);
            done = true;
          } else if (sym == XK_Down || sym == XK_Up) {
            const int32_t n = static_cast<int32_t>(m->items.size());
            int32_t i = m->highlighted;
            for (int32_t step = 0; step < n; ++step) {
              // Wraps at both ends. With 3 items and nothing highlighted (-1), Down goes to 0 and
              // Up to 2. The step count bounds the search, so a menu of nothing but separators
              // does not loop forever.
              i = sym == XK_Down ? (i + 1) % n : (i <= 0 ? n - 1 : i - 1);
              const OpaqueMenuRef::Item& item = m->items[static_cast<size_t>(i)];
              if (!isSeparator(item) && !isHidden(item)) break;
            }
            highlight(gOpen.size() - 1, i);
          }
          break;
        }
        case KeyRelease: break;
        // Events that are not about menus are put aside instead of being dropped.
        default: deferXEvent(x); break;
      }
    }
    if (done) break;
    // Timers keep running while a menu is open, because this loop stands in for the normal event
    // loop.
    const EventTime next = fireDueTimers();
    int waitMs = 20;
    if (next >= 0) {
      const double ms = (next - GetCurrentEventTime()) * 1000.0;
      // Rounded up, so the wait does not end just before the timer is due: 5.2 ms becomes 6. A
      // timer already due gives 0, and the wait is never longer than 20 ms.
      waitMs = std::max(0, std::min(20, static_cast<int>(ms + 0.999)));
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, waitMs);
  }
  closeFrom(0);
  // Presses and releases read above were not passed on, so the button state kept elsewhere would
  // otherwise be out of date.
  resetButtons();
  if (gBarOpen) {
    gBarOpen = nullptr;
    drawBar();
  }
  return result;
}
} // namespace

namespace hitoolbox {
bool matchApplicationMenuKey(char key, UInt32 modifiers) {
  // Caps Lock is masked out, but any other modifier beside Command prevents a match. An empty bar
  // has no application menu, so the key is left to the caller.
  if (gBar.empty() || (modifiers & ~alphaLock) != cmdKey || (key != 'q' && key != 'Q'))
    return false;
  MenuRef m = applicationMenu();
  // The number of the last item, counted from 1: with the three items built by applicationMenu()
  // it is 3.
  const MenuItemIndex quit = static_cast<MenuItemIndex>(m->items.size());
  if (!m->items.back().enabled) return true; // matched, but disabled: nothing happens
  sendCommand(HICommand{kHICommandFromMenu, kCommandQuit, {m, quit}}, kMenuContextMenuBar);
  return true;
}

bool menuExpose(::Window xid) {
  if (!xid) return false;
  if (xid == gBarWindow) {
    drawBar();
    return true;
  }
  for (MenuRef m : gOpen)
    if (m->xid == xid) {
      drawMenu(m);
      return true;
    }
  return false;
}
} // namespace hitoolbox

OSStatus CreateNewMenu(MenuID id, MenuAttributes attributes, MenuRef* out) {
  if (!out) return paramErr;
  auto* m = new OpaqueMenuRef;
  m->id = id;
  m->attributes = attributes;
  liveMenus().push_back(m);
  *out = m;
  return noErr;
}

// A Pascal string holds its length in the first byte and the text after it, with no terminator.
MenuRef NewMenu(MenuID id, const unsigned char* pascalTitle) {
  MenuRef m = nullptr;
  CreateNewMenu(id, 0, &m);
  if (m && pascalTitle)
    m->title.assign(reinterpret_cast<const char*>(pascalTitle + 1), pascalTitle[0]);
  return m;
}

// Removes all references to the menu before freeing it: the open stack, the bar, the live list and
// the submenu links of other menus. Windows and lists must be dealt with while the record still
// exists.
void DisposeMenu(MenuRef menu) {
  if (!live(menu) || menu == gAppMenu) return;
  closeMenu(menu);
  gOpen.erase(std::remove(gOpen.begin(), gOpen.end(), menu), gOpen.end());
  const bool inBar = std::find(gBar.begin(), gBar.end(), menu) != gBar.end();
  gBar.erase(std::remove(gBar.begin(), gBar.end(), menu), gBar.end());
  // If this was the program's last menu in the bar, the application menu leaves too and the bar
  // disappears.
  settleApplicationMenu();
  auto& list = liveMenus();
  list.erase(std::remove(list.begin(), list.end(), menu), list.end());
  // No item keeps pointing at it.
  for (MenuRef m : list)
    for (auto& i : m->items)
      if (i.subMenu == menu) i.subMenu = nullptr;
  // The handler records belong to the target and are freed along with it.
  for (auto& h : menu->target.handlers) delete h.ref;
  delete menu;
  // Drawn last, when gBar no longer holds the freed record.
  if (inBar) drawBar();
}

// Takes the menu out of the bar without disposing of it; the record stays live and can be inserted
// again.
void DeleteMenu(MenuID id) {
  auto it = std::find_if(gBar.begin(), gBar.end(), [id](MenuRef m) { return m->id == id; });
  if (it == gBar.end() || *it == gAppMenu) return;
  gBar.erase(it);
  settleApplicationMenu();
  drawBar();
}

// The menus themselves stay live. With gBar empty, drawBar() unmaps the bar window.
void ClearMenuBar() {
  gBar.clear();
  drawBar();
}

MenuID GetMenuID(MenuRef menu) { return live(menu) ? menu->id : 0; }

void InsertMenu(MenuRef menu, MenuID beforeId) {
  if (!live(menu) || std::find(gBar.begin(), gBar.end(), menu) != gBar.end()) return;
  // An id of 0, or one not found in the bar, puts the menu at the end.
  auto at = beforeId == 0 ? gBar.end()
                          : std::find_if(gBar.begin(), gBar.end(),
                                         [beforeId](MenuRef m) { return m->id == beforeId; });
  gBar.insert(at, menu);
  // Also restores the order when beforeId named the application menu, which must stay first.
  settleApplicationMenu();
  drawBar();
}

void DrawMenuBar() { drawBar(); }
void HiliteMenu(MenuID) { drawBar(); }

OSStatus ChangeMenuAttributes(MenuRef menu, MenuAttributes setThese, MenuAttributes clearThese) {
  if (!live(menu)) return paramErr;
  const bool wasHidden = (menu->attributes & kMenuAttrHidden) != 0;
  // Clearing comes after setting, so a bit given in both masks ends up clear.
  menu->attributes = (menu->attributes | setThese) & ~clearThese;
  if (wasHidden != ((menu->attributes & kMenuAttrHidden) != 0)) drawBar();
  return noErr;
}

OSStatus GetMenuAttributes(MenuRef menu, MenuAttributes* out) {
  if (!live(menu) || !out) return paramErr;
  *out = menu->attributes;
  return noErr;
}

OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes setThese,
                                  MenuItemAttributes clearThese) {
  if (!live(menu)) return paramErr;
  // Item 0 applies the change to each item of the menu, not to the menu's own attributes.
  if (item == 0) {
    for (auto& i : menu->items) i.attributes = (i.attributes | setThese) & ~clearThese;
    return noErr;
  }
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i) return menuItemNotFoundErr;
  i->attributes = (i->attributes | setThese) & ~clearThese;
  return noErr;
}

OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes* out) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i || !out) return menuItemNotFoundErr;
  *out = i->attributes;
  return noErr;
}

OSStatus SetMenuTitleWithCFString(MenuRef menu, CFStringRef title) {
  if (!live(menu)) return paramErr;
  menu->title = utf8(title);
  if (std::find(gBar.begin(), gBar.end(), menu) != gBar.end()) drawBar();
  return noErr;
}

OSStatus InsertMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemIndex afterItem,
                                        MenuItemAttributes attributes, MenuCommand command) {
  if (!live(menu)) return paramErr;
  OpaqueMenuRef::Item i;
  i.text = utf8(text);
  i.attributes = attributes;
  i.command = command;
  // Zero inserts at the front, and a number past the end appends. In a menu of 3 items, 1 makes
  // the new item number 2, and 10 makes it number 4.
  const size_t at = std::min<size_t>(afterItem, menu->items.size());
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), i);
  return noErr;
}

void DeleteMenuItem(MenuRef menu, MenuItemIndex item) {
  if (!itemAt(menu, item)) return;
  menu->items.erase(menu->items.begin() + (item - 1));
}

OSStatus SetMenuItemTextWithCFString(MenuRef menu, MenuItemIndex item, CFStringRef text) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i) return menuItemNotFoundErr;
  i->text = utf8(text);
  return noErr;
}

OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex item, CFStringRef* out) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i || !out) return menuItemNotFoundErr;
  *out = CFStringCreateWithCString(nullptr, i->text.c_str(), kCFStringEncodingUTF8);
  return noErr;
}

uint16_t CountMenuItems(MenuRef menu) {
  // Separators and hidden items count too, as they take up item numbers.
  return live(menu) ? static_cast<uint16_t>(menu->items.size()) : 0;
}

// Item 0 stands for the menu itself. Its title is drawn grey or black in the bar, hence the
// redraw; a single item's change shows when the menu is next drawn.
void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (!live(menu)) return;
  if (item == 0) {
    menu->enabled = true;
    if (std::find(gBar.begin(), gBar.end(), menu) != gBar.end()) drawBar();
  } else if (OpaqueMenuRef::Item* i = itemAt(menu, item)) {
    i->enabled = true;
  }
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (!live(menu)) return;
  if (item == 0) {
    menu->enabled = false;
    if (std::find(gBar.begin(), gBar.end(), menu) != gBar.end()) drawBar();
  } else if (OpaqueMenuRef::Item* i = itemAt(menu, item)) {
    i->enabled = false;
  }
}

bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  if (!live(menu)) return false;
  if (item == 0) return menu->enabled;
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  // Reports the item's own flag; a disabled menu does not change the answer, although drawMenu()
  // and choosable() take both into account.
  return i && i->enabled;
}

void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked) {
  if (OpaqueMenuRef::Item* i = itemAt(menu, item)) i->checked = checked;
}

void GetItemMark(MenuRef menu, MenuItemIndex item, int16_t* out) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (out) *out = i && i->checked ? 0x12 : 0;
}

OSStatus SetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, int16_t glyph) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i) return menuItemNotFoundErr;
  i->glyph = glyph;
  return noErr;
}

OSStatus GetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, int16_t* out) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i || !out) return menuItemNotFoundErr;
  *out = i->glyph;
  return noErr;
}

void SetItemCmd(MenuRef menu, MenuItemIndex item, int16_t character) {
  if (OpaqueMenuRef::Item* i = itemAt(menu, item)) i->character = character;
}

void GetItemCmd(MenuRef menu, MenuItemIndex item, int16_t* out) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (out) *out = i ? i->character : 0;
}

OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex item, uint8_t modifiers) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i) return menuItemNotFoundErr;
  i->modifiers = modifiers;
  return noErr;
}

OSStatus GetMenuItemModifiers(MenuRef menu, MenuItemIndex item, uint8_t* out) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i || !out) return menuItemNotFoundErr;
  *out = i->modifiers;
  return noErr;
}

// Stores the link without taking ownership; null removes the submenu. highlight() checks that the
// submenu is live before opening it.
OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef subMenu) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i) return menuItemNotFoundErr;
  i->subMenu = subMenu;
  return noErr;
}

OSStatus SetMenuItemIconHandle(MenuRef menu, MenuItemIndex item, uint8_t type, void* handle) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i) return menuItemNotFoundErr;
  i->icon = handle;
  // The old picture goes first, so after a new handle of another type, a null handle or an error
  // below, no outdated icon is drawn.
  i->picture.reset();
  auto* image = static_cast<CGImageRef>(handle);
  // Other icon types are accepted and remembered, but have no picture to draw.
  if (type != kMenuCGImageRefType || !image || !image->surface) return noErr;
  cairo_surface_t* source = image->surface;
  const int32_t w = cairo_image_surface_get_width(source);
  const int32_t h = cairo_image_surface_get_height(source);
  if (w <= 0 || h <= 0) return paramErr;
  // A new ARGB32 surface starts fully transparent, so painting the source over it keeps the icon's
  // transparency.
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(copy);
    return memFullErr;
  }
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy);
  // The last item record holding the picture destroys the surface; copies of an Item share it.
  i->picture.reset(copy, cairo_surface_destroy);
  return noErr;
}

bool QxmMenuItemHasIcon(MenuRef menu, MenuItemIndex item) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  return i && i->picture;
}

bool QxmMenuItemShortcut(MenuRef menu, MenuItemIndex item, char* out, size_t size) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i || !out || !size) return false;
  const std::string text = shortcutText(*i);
  // The buffer must also hold the terminator. The command sign takes 3 bytes in UTF-8, so the
  // shortcut for Quit is 4 bytes long and needs a size of at least 5. Text that does not fit is
  // refused, not cut.
  if (text.size() >= size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* out) {
  OpaqueMenuRef::Item* i = itemAt(menu, item);
  if (!i || !out) return menuItemNotFoundErr;
  *out = i->command;
  return noErr;
}

EventTargetRef GetMenuEventTarget(MenuRef menu) { return live(menu) ? &menu->target : nullptr; }

void CalcMenuSize(MenuRef menu) {
  if (!live(menu)) return;
  std::lock_guard<std::mutex> lock(gLayoutLock);
  layout(menu);
}

// The height from the latest layout: 0 until CalcMenuSize() or opening has measured the menu, and
// unchanged by later edits to the items until the next layout.
int16_t GetMenuHeight(MenuRef menu) { return live(menu) ? static_cast<int16_t>(menu->height) : 0; }

void SetMenuFlashCount(int16_t) {}

int32_t PopUpMenuSelect(MenuRef menu, short top, short left, short) {
  // The open stack is shared, so a second tracking cannot start while one is running.
  if (!live(menu) || !display() || !gOpen.empty()) return 0;
  // The parameters come as top, then left, while openMenu() takes x first.
  openMenu(menu, left, top);
  return track(false);
}

// Tracks the bar from a press at a global point and returns the packed choice, or 0 when the point
// is on no title or nothing is chosen. The end of tracking is announced before the command is
// sent, so handlers of the command run with the menus closed.
int32_t MenuSelect(Point start) {
  if (!display() || !gOpen.empty()) return 0;
  // Renews the title spans, so that the press is tested against the current titles.
  layoutBar();
  const int32_t title = barTitleAt(start.h, start.v);
  if (title < 0) return 0;
  // The application hears the tracking's start and end around it.
  const auto tell = [](UInt32 kind) {
    EventRef e = nullptr;
    if (CreateEvent(nullptr, kEventClassMenu, kind, GetCurrentEventTime(), 0, &e) != noErr) return;
    SendEventToEventTarget(e, GetApplicationEventTarget());
    ReleaseEvent(e);
  };
  tell(kEventMenuBeginTracking);
  openBarMenu(title);
  const int32_t result = track(true);
  tell(kEventMenuEndTracking);
  if (result == 0) return 0;
  // The choice also reaches the application as a command from the menu.
  MenuRef chosen = nullptr;
  for (MenuRef m : liveMenus())
    if (m->id == static_cast<MenuID>(result >> 16)) chosen = m;
  if (!chosen) return result;
  // Unpacks what track() built: the low 16 bits are the item number counted from 1, the high 16
  // bits the menu id.
  const MenuItemIndex item = static_cast<MenuItemIndex>(result & 0xFFFF);
  HICommand command{kHICommandFromMenu, chosen->items[item - 1u].command, {chosen, item}};
  sendCommand(command, kMenuContextMenuBar);
  return result;
}

WindowPartCode FindWindow(Point global, WindowRef* outWindow) {
  if (outWindow) *outWindow = nullptr;
  // The bar is tested before the windows because it lies above them across the whole width.
  // outWindow stays null in that case.
  if (gBarMapped && global.v >= 0 && global.v < kBarHeight) return inMenuBar;
  WindowRef w = FindWindowAtPoint(global);
  if (outWindow) *outWindow = w;
  return w ? inContent : inDesk;
}

// There is no help menu here; the outputs are cleared so that callers do not read leftover values.
OSStatus HMGetHelpMenu(MenuRef* outMenu, MenuItemIndex* outFirstCustomItem) {
  if (outMenu) *outMenu = nullptr;
  if (outFirstCustomItem) *outFirstCustomItem = 0;
  return menuNotFoundErr;
}

// Without a menu: the application menu's item with the command.
OSStatus DisableMenuCommand(MenuRef menu, MenuCommand command) {
  MenuRef in = menu ? menu : applicationMenu();
  // Changes each item with the command, not just the first, and returns noErr even when none
  // matches.
  for (auto& i : in->items)
    if (i.command == command) i.enabled = false;
  return noErr;
}
OSStatus EnableMenuCommand(MenuRef menu, MenuCommand command) {
  MenuRef in = menu ? menu : applicationMenu();
  for (auto& i : in->items)
    if (i.command == command) i.enabled = true;
  return noErr;
}
void EnableScreenUpdates() {}
void DisableScreenUpdates() {}

// Zero while no bar is showing.
short GetMBarHeight() { return gBarMapped ? kBarHeight : 0; }

bool QxmMenuTitleBounds(MenuRef menu, Rect* out) {
  std::lock_guard<std::mutex> lock(gLayoutLock);
  if (!gBarMapped || !out) return false;
  // Both lengths are tested because gBar can change before the next layoutBar(). A hidden menu in
  // the bar gives a rectangle of no width.
  for (size_t n = 0; n < gBar.size() && n < gTitleSpans.size(); ++n)
    if (gBar[n] == menu) {
      *out = Rect{0, static_cast<short>(gTitleSpans[n].first), kBarHeight,
                  static_cast<short>(gTitleSpans[n].second)};
      return true;
    }
  return false;
}

// Gives an item's rectangle in global coordinates, for a menu that is open. An item at offset 24
// in a menu whose top is 22 spans 46 to 66. For a hidden item the result is false, though the
// rectangle is filled in.
bool QxmMenuItemBounds(MenuRef menu, MenuItemIndex item, Rect* out) {
  std::lock_guard<std::mutex> lock(gLayoutLock);
  if (!live(menu) || !menu->xid || !out || item < 1 || item > menu->itemTops.size()) return false;
  const OpaqueMenuRef::Item& i = menu->items[item - 1u];
  const int32_t top = menu->top + menu->itemTops[item - 1u];
  const int32_t h = isSeparator(i) ? kSeparatorHeight : kItemHeight;
  *out = Rect{static_cast<short>(top), static_cast<short>(menu->left), static_cast<short>(top + h),
              static_cast<short>(menu->left + menu->width)};
  return !isHidden(i);
}

// The innermost open menu, which is the one that receives the keys.
MenuRef QxmOpenMenu() { return gOpen.empty() ? nullptr : gOpen.back(); }
// Includes the application menu, so a bar with two menus of the program counts 3.
uint16_t QxmCountMenuBarMenus() { return static_cast<uint16_t>(gBar.size()); }
MenuRef QxmApplicationMenu() { return applicationMenu(); }
MenuRef QxmMenuBarMenu(uint16_t index) { return index < gBar.size() ? gBar[index] : nullptr; }
