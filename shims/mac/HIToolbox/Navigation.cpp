// Navigation Services' open, save and choose-folder dialogs over X and cairo, with their own
// event loop (as the standard alerts have).
#include "Navigation.h"
#include "HIInternal.h"
#include "X11Connection/KeySymbols.h"
#include <X11/keysym.h>
#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <dirent.h>
#include <new>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hitoolbox;

namespace {
// NavDialogGetReply answers with this after a dialog that ended without being accepted.
constexpr OSStatus kUserCanceledErr = -128;
constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 400;
constexpr int32_t kMargin = 16;
constexpr int32_t kRowHeight = 18;
constexpr int32_t kListTop = 124;
constexpr int32_t kListBottom = 344;
// The list is 344 - 124 = 220 pixels high, so 220 / 18 gives 12 whole rows, with 4 pixels left
// over.
constexpr int32_t kVisibleRows = (kListBottom - kListTop) / kRowHeight;
constexpr double kFontSize = 12.0;
constexpr EventTime kNullEventInterval = 0.05;
// Compared with the times that X button events carry, which are in milliseconds.
constexpr Time kDoubleClickMs = 400;
// The grow box: the square at the bottom-right corner that resizes the dialog when dragged.
constexpr int32_t kGrowBox = 16;
// The largest size the dialog takes: its rectangles are 16-bit.
constexpr int32_t kLargest = 0x7FFF;

// A null string and a failed conversion both give empty text. The buffer is sized for the worst
// case of the encoding plus the terminating zero.
std::string utf8(CFStringRef s) {
  if (!s) return std::string();
  const CFIndex length = CFStringGetLength(s);
  std::vector<char> buffer(
      static_cast<size_t>(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1, 0);
  if (!CFStringGetCString(s, buffer.data(), static_cast<CFIndex>(buffer.size()),
                          kCFStringEncodingUTF8))
    return std::string();
  return buffer.data();
}

// stat follows symbolic links, so a link to a folder counts as a folder, and a link to nothing
// counts as none.
bool isFolderPath(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Puts exactly one slash between the parts when the folder ends with at most one: "/" and "usr"
// give "/usr", "/home" and "a" give "/home/a". An empty folder is taken as the root.
std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() != '/') return folder + "/" + name;
  return folder + name;
}

// A purely textual step up: "/usr/lib" gives "/usr", while "/usr" and "/usr/" both give "/". The
// root is its own parent, so going up from there stays there.
std::string parentOf(const std::string& folder) {
  if (folder.size() <= 1) return "/";
  std::string f = folder;
  if (f.back() == '/') f.pop_back();
  const size_t slash = f.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : f.substr(0, slash);
}

// A resolved folder path, or empty when it is none.
std::string realFolder(const std::string& path) {
  // With a null buffer realpath allocates the result itself, which is why it is copied and then
  // freed here. It fails for a path that doesn't exist.
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return std::string();
  std::string text = resolved;
  std::free(resolved);
  return isFolderPath(text) ? text : std::string();
}

// A package (a bundle, as Launch Services knows it): a folder the system shows as one item.
bool isPackagePath(const std::string& path) {
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr)
    return false;
  LSItemInfoRecord info;
  return LSCopyItemInfoForRef(&ref, kLSRequestBasicFlagsOnly, &info) == noErr &&
         (info.flags & kLSItemInfoIsPackage);
}

// Where the last dialog of the process ended: the next one that is given no location
// starts there.
std::string gLastFolder;

// Wraps a path as an 'fsrf' descriptor. The caller owns the descriptor when this returns true and
// must dispose of it; after false the callers here don't touch it.
bool makeItem(const std::string& path, AEDesc* out) {
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr)
    return false;
  return AECreateDesc(typeFSRef, &ref, sizeof ref, out) == noErr;
}

// The path an 'fsrf' or 'alis' descriptor names; empty when it names none.
std::string itemPath(const AEDesc* desc) {
  AEDesc ref = {typeNull, nullptr};
  if (!desc || AECoerceDesc(desc, typeFSRef, &ref) != noErr) return std::string();
  FSRef r;
  std::memset(&r, 0, sizeof r);
  // The size is checked before the bytes are taken as an FSRef, and the path's last byte is then
  // set to zero so that it can be read as a C string whatever the descriptor held.
  const bool ok = AEGetDescDataSize(&ref) == sizeof r && AEGetDescData(&ref, &r, sizeof r) == noErr;
  AEDisposeDesc(&ref);
  if (!ok) return std::string();
  r.path[sizeof r.path - 1] = 0;
  return r.path;
}

// The name is the bare file name without its folder. The flag is false for a package that is
// listed as a single item, although it is a folder on disk.
struct Entry {
  std::string name;
  bool folder;
};

// Where the controls lie, in window coordinates. An empty rectangle stands for a control this
// dialog doesn't have; a hit test on it fails.
struct Layout {
  Rect up, popup, name, ok, cancel;
};

// Takes left, top, right, bottom, while Rect stores top, left, bottom, right. The values are
// narrowed to 16 bits, so they must fit; kLargest bounds the window size for that reason.
Rect rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{static_cast<short>(top), static_cast<short>(left), static_cast<short>(bottom),
              static_cast<short>(right)};
}

// The right and bottom edges lie outside: a rectangle from 16 to 56 takes x = 16 and x = 55 but
// not 56. A rectangle without width is never hit.
bool inside(const Rect& r, int32_t x, int32_t y) {
  return r.right > r.left && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
} // namespace

// The state of one dialog from its creation to its disposal. The create functions fill in the
// client's options, runFileDialog clears the old outcome and enters run, and the event loop there
// changes the rest through press, key and resized until done is set. NavDialogGetReply reads the
// outcome afterwards. The window outlives a run, so a dialog can be run again with the same custom
// area.
struct QxmNavFileDialog {
  int kind = 0; // 0 open, 1 save, 2 choose folder
  OptionBits flags = 0;
  std::string title;
  std::vector<std::string> popup;
  // Must stay below popup.size() while there are popup entries, since draw uses it as an index
  // without a check.
  int popupIndex = 0;
  std::string name;
  bool extensionHidden = false;
  NavEventUPP eventProc = nullptr;
  NavObjectFilterUPP filter = nullptr;
  void* userData = nullptr;
  // Empty until a location is set or run picks a starting folder.
  std::string folder;
  // The outcome.
  bool accepted = false;
  // The full paths of the chosen items; the save dialog puts its folder here and keeps the file
  // name in name.
  std::vector<std::string> chosen;
  // The window's size (grown for a custom area) and the custom area, window coordinates.
  int32_t width = kWidth, height = kHeight;
  // A zero width means that the client asked for no area; then it gets neither mouse presses nor
  // update events.
  Rect custom{0, 0, 0, 0};
  // The size and custom area the dialog opened with: the smallest it can be resized to.
  int32_t baseWidth = kWidth, baseHeight = kHeight;
  Rect baseCustom{0, 0, 0, 0};
  // The dialog's last own resize request: its serial (older size reports are stale) and size.
  unsigned long resizeSerial = 0;
  // Kept apart from width and height, which change when the server reports a size; comparing with
  // the last request avoids sending the same one for each motion event.
  int32_t askedWidth = 0, askedHeight = 0;
  // A drag of the grow box: where it started (global) and the size then.
  bool growing = false;
  int32_t growX = 0, growY = 0, growWidth = 0, growHeight = 0;
  // While it runs: the dialog's window (kept until the dialog is disposed) and its X window.
  WindowRef window = nullptr;
  ::Window xid = 0;
  // The window's place on the screen, added to window coordinates to get global ones.
  int32_t left = 0, top = 0;
  // Set when the window is reported as mapped; nothing is drawn before that.
  bool shown = false;
  std::vector<Entry> entries;
  // Indices into entries, in the order they were picked. They mean something for the current
  // listing alone, so list clears them when it rebuilds it.
  std::vector<int> selected;
  // The row picked last, from which the arrow keys move on; -1 when there is none.
  int anchor = -1;
  int scroll = 0;
  Layout layout{};
  // Ends the event loop, after an acceptance as well as a cancellation; accepted tells the two
  // apart.
  bool done = false;
  // The last press on a row, for double-clicks (forgotten when the list changes).
  Time lastTime = 0;
  int lastRow = -1;
};

namespace {
// The dialogs now in their event loop, innermost last. A callback can run another dialog, so this
// is a stack rather than a single pointer.
std::vector<QxmNavFileDialog*> gRunning;

// Each call builds a fresh record, and nothing is read back from it: a client that changes
// customRect here has no effect on the layout. The customize step is where that answer counts.
void callBack(NavDialogRef dialog, NavEventCallbackMessage selector, void* param,
              NavUserAction action = kNavUserActionNone) {
  QxmNavFileDialog* f = dialog->file;
  if (!f->eventProc) return;
  NavCBRec record;
  std::memset(&record, 0, sizeof record);
  record.context = dialog;
  record.window = f->window;
  record.customRect = f->custom;
  record.eventData.eventDataParms.param = param;
  record.userAction = action;
  f->eventProc(selector, &record, f->userData);
}

// Customize: the client's answer to the empty area offered between the list and the
// buttons; the dialog grows for the area it asks (none when it asks for nothing).
void customize(NavDialogRef dialog) {
  QxmNavFileDialog* f = dialog->file;
  if (!f->eventProc) return;
  NavCBRec record;
  std::memset(&record, 0, sizeof record);
  record.context = dialog;
  record.window = f->window;
  // The area offered starts at 344 + 16 = 360 and is empty, with its right edge at 0. A client
  // that leaves it alone therefore fails the width test below and gets no custom area.
  const short top = static_cast<short>(kListBottom + kMargin);
  record.customRect = Rect{top, static_cast<short>(kMargin), top, 0};
  f->eventProc(kNavCBCustomize, &record, f->userData);
  const Rect& r = record.customRect;
  if (r.right <= r.left || r.bottom <= r.top || r.left < 0 || r.top < top) return;
  f->custom = r;
  // For an answer reaching to x = 600 and from y = 360 to 460, the width becomes max(480, 616) =
  // 616 and the height 400 + 100 + 16 = 516. The buttons then start at 516 - 40 = 476, 16 pixels
  // under the area.
  f->width = std::max<int32_t>(kWidth, r.right + kMargin);
  f->height = kHeight + (r.bottom - r.top) + kMargin;
}

// Reads the folder, asks the filter of each entry, sorts folders first and then by name.
void list(QxmNavFileDialog& f) {
  // The selection, anchor, scroll position and remembered press all refer to rows of the old
  // listing, so they go with it. A folder that can't be opened shows an empty list.
  f.entries.clear();
  f.selected.clear();
  f.anchor = -1;
  f.scroll = 0;
  f.lastRow = -1;
  DIR* d = opendir(f.folder.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name[0] == '.' && !(f.flags & kNavAllowInvisibleFiles)) continue;
    const std::string path = joined(f.folder, name);
    bool folder = isFolderPath(path);
    // A package is one item, chosen as a file, unless the client may open packages; it is
    // listed only where the client supports packages.
    if (folder && !(f.flags & kNavAllowOpenPackages) && isPackagePath(path)) {
      if (!(f.flags & kNavSupportPackages)) continue;
      folder = false;
    }
    // The folder chooser lists folders alone; a package that was just turned into a single item
    // falls out here too.
    if (f.kind == 2 && !folder) continue;
    // The filter is asked after the built-in rules, so it can remove entries but not bring back
    // hidden ones. An entry for which no descriptor can be made is kept without asking.
    if (f.filter) {
      AEDesc item = {typeNull, nullptr};
      if (makeItem(path, &item)) {
        NavFileOrFolderInfo info{0, folder, true};
        const bool keep = f.filter(&item, &info, f.userData, kNavFilteringBrowserList);
        AEDisposeDesc(&item);
        if (!keep) continue;
      }
    }
    f.entries.push_back(Entry{name, folder});
  }
  closedir(d);
  // Names are compared byte by byte, so "Zebra" comes before "apple".
  std::sort(f.entries.begin(), f.entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return a.name < b.name;
  });
}

// Makes a folder the current one. A path that doesn't resolve to a folder changes nothing, so the
// old listing stays. The new listing is in place before the client hears of the location, since
// its callback may ask for another type and have the folder listed again.
void enter(NavDialogRef dialog, const std::string& folder) {
  QxmNavFileDialog& f = *dialog->file;
  const std::string real = realFolder(folder);
  if (real.empty()) return;
  f.folder = real;
  list(f);
  AEDesc location = {typeNull, nullptr};
  if (makeItem(f.folder, &location)) {
    callBack(dialog, kNavCBNewLocation, &location);
    AEDisposeDesc(&location);
  }
}

// Tells the client the whole selection, not just the change; it is an empty list when the last row
// was deselected. The list belongs to this function and is disposed of as soon as the callback
// returns.
void tellSelection(NavDialogRef dialog) {
  QxmNavFileDialog& f = *dialog->file;
  AEDescList items = {typeNull, nullptr};
  if (AECreateList(nullptr, 0, false, &items) != noErr) return;
  for (int i : f.selected) {
    AEDesc item = {typeNull, nullptr};
    if (!makeItem(joined(f.folder, f.entries[static_cast<size_t>(i)].name), &item)) continue;
    // Index 0 appends to the list.
    AEPutDesc(&items, 0, &item);
    AEDisposeDesc(&item);
  }
  callBack(dialog, kNavCBSelectEntry, &items);
  AEDisposeDesc(&items);
}

// Extending toggles the row and works just in an open dialog that allows several files. In the
// other cases the row replaces the selection, even when a modifier key is held.
void select(NavDialogRef dialog, int row, bool extend) {
  QxmNavFileDialog& f = *dialog->file;
  if (row < 0 || row >= static_cast<int>(f.entries.size())) return;
  const bool multiple = f.kind == 0 && (f.flags & kNavAllowMultipleFiles);
  if (extend && multiple) {
    auto it = std::find(f.selected.begin(), f.selected.end(), row);
    if (it == f.selected.end())
      f.selected.push_back(row);
    else
      f.selected.erase(it);
  } else {
    f.selected.assign(1, row);
  }
  f.anchor = row;
  // Scrolls just far enough to show the row. With 12 visible rows and scroll at 0, picking row 12
  // sets scroll to 12 - 12 + 1 = 1, which makes it the bottom row.
  if (row < f.scroll) f.scroll = row;
  if (row >= f.scroll + kVisibleRows) f.scroll = row - kVisibleRows + 1;
  // In the save dialog a chosen file proposes its name.
  if (f.kind == 1 && !f.entries[static_cast<size_t>(row)].folder)
    f.name = f.entries[static_cast<size_t>(row)].name;
  tellSelection(dialog);
}

// The action button: true when the dialog may end with it now.
bool accept(NavDialogRef dialog) {
  QxmNavFileDialog& f = *dialog->file;
  // An earlier attempt may have left paths here without ending the dialog.
  f.chosen.clear();
  if (f.kind == 1) {
    // A save without a name keeps the dialog open.
    if (f.name.empty()) return false;
    f.chosen.push_back(f.folder);
  } else if (f.kind == 2) {
    // With nothing selected, the folder being shown is itself the choice.
    f.chosen.push_back(f.selected.empty()
                           ? f.folder
                           : joined(f.folder, f.entries[static_cast<size_t>(f.selected[0])].name));
  } else {
    // A folder selected alone is entered rather than opened.
    if (f.selected.size() == 1 && f.entries[static_cast<size_t>(f.selected[0])].folder) {
      enter(dialog, joined(f.folder, f.entries[static_cast<size_t>(f.selected[0])].name));
      return false;
    }
    // Folders in a multiple selection are passed over. If nothing but folders was selected, no
    // path remains and the dialog stays open.
    for (int i : f.selected)
      if (!f.entries[static_cast<size_t>(i)].folder)
        f.chosen.push_back(joined(f.folder, f.entries[static_cast<size_t>(i)].name));
    if (f.chosen.empty()) return false;
  }
  // Set before the callback, because NavDialogGetReply refuses a reply while this is false and a
  // client may ask for it from within the accept message.
  f.accepted = true;
  callBack(dialog, kNavCBAccept, nullptr,
           f.kind == 0 ? kNavUserActionOpen
                       : (f.kind == 1 ? kNavUserActionSaveAs : kNavUserActionChoose));
  return true;
}

// The grow box in window coordinates.
Rect growBox(const QxmNavFileDialog& f) {
  // At the standard 480 by 400 this covers x from 464 and y from 384, below the buttons, which end
  // at y = 380.
  return rect(f.width - kGrowBox, f.height - kGrowBox, f.width, f.height);
}

// Asks the server for a new size of the dialog's window (never below the opening size);
// the dialog follows once the server reports it.
void requestSize(QxmNavFileDialog& f, int32_t width, int32_t height, bool always = false) {
  Display* d = display();
  width = std::clamp(width, f.baseWidth, kLargest);
  height = std::clamp(height, f.baseHeight, kLargest);
  // A size that was already asked for is not sent again unless the caller insists, as resized does
  // to undo a size set from outside.
  if (!d || !f.xid || (!always && width == f.askedWidth && height == f.askedHeight)) return;
  f.askedWidth = width;
  f.askedHeight = height;
  // Must be read before the resize call, as it is the serial that call will get. Size reports with
  // a lower serial then describe an older state and can be told apart.
  f.resizeSerial = NextRequest(d);
  XResizeWindow(d, f.xid, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(d);
}

void makeLayout(QxmNavFileDialog& f);

// The server reported a new size of the dialog's window (a drag of the grow box, or a resize
// from outside): the controls follow it, the custom area takes the added width and height,
// and the client hears about its new area (adjust rectangle). A size below the opening size
// (or beyond the largest) is asked back to it.
void resized(NavDialogRef dialog, int32_t width, int32_t height) {
  QxmNavFileDialog& f = *dialog->file;
  if (width < f.baseWidth || height < f.baseHeight || width > kLargest || height > kLargest) {
    // The request is forced because the limit may equal the last size asked for. Work goes on with
    // the limited size at once: with an opening size of 480 by 400, a report of 300 by 500 is
    // handled as 480 by 500.
    requestSize(f, width, height, true);
    width = std::clamp(width, f.baseWidth, kLargest);
    height = std::clamp(height, f.baseHeight, kLargest);
  }
  if (width == f.width && height == f.height) return;
  f.width = f.askedWidth = width;
  f.height = f.askedHeight = height;
  WindowRef w = f.window;
  // The port must have the new size before anything is drawn, since draw writes straight into its
  // pixels.
  w->width = width;
  w->height = height;
  resizePort(w);
  // Computed from the opening area and not from the current one, so repeated resizing adds up no
  // error. With an opening width of 616 and the area's right edge at 600, a width of 716 moves
  // that edge to 700.
  if (f.baseCustom.right > f.baseCustom.left) {
    f.custom = f.baseCustom;
    f.custom.right = static_cast<short>(f.baseCustom.right + (width - f.baseWidth));
    f.custom.bottom = static_cast<short>(f.baseCustom.bottom + (height - f.baseHeight));
  }
  makeLayout(f);
  // Sent after the layout and the custom area are updated, so the client finds the new area in the
  // record.
  callBack(dialog, kNavCBAdjustRect, nullptr);
}

// Must run again whenever the size changes. The buttons hang on the bottom-right corner while the
// other controls keep their distance from the top. At 480 by 400 the action button spans x 384 to
// 464 and y 360 to 380, and Cancel spans 292 to 372.
void makeLayout(QxmNavFileDialog& f) {
  Layout& l = f.layout;
  l.up = rect(kMargin, 36, kMargin + 40, 56);
  const int32_t w = f.width, h = f.height;
  l.popup = f.popup.empty() ? rect(0, 0, 0, 0) : rect(kMargin + 60, 64, w - kMargin, 84);
  l.name = f.kind == 1 ? rect(kMargin + 60, 94, w - kMargin, 114) : rect(0, 0, 0, 0);
  l.ok = rect(w - kMargin - 80, h - 40, w - kMargin, h - 20);
  l.cancel = rect(w - kMargin - 172, h - 40, w - kMargin - 92, h - 20);
}

// The colour is 0xRRGGBB; each byte is scaled to cairo's range of 0 to 1, so 0x80 becomes about
// 0.5.
void setColor(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void box(cairo_t* cr, const Rect& r, uint32_t fill) {
  setColor(cr, fill);
  // The half-pixel shift puts the one-pixel outline on whole pixels; on integer coordinates cairo
  // would spread it over two. The path is kept after filling so that the outline follows the same
  // edge.
  cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
  cairo_fill_preserve(cr);
  setColor(cr, 0x8C8C8C);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void label(cairo_t* cr, double x, double baseline, const std::string& text, uint32_t color) {
  setColor(cr, color);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text.c_str());
}

// The text, or "…" and as much of its end as fits the width (whole UTF-8 characters).
std::string fitFromEnd(cairo_t* cr, const std::string& text, double width) {
  // Measures with the font currently set in the context, so the font must be selected before this
  // is called.
  const auto fits = [&](const std::string& t) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.c_str(), &e);
    return e.x_advance <= width;
  };
  if (fits(text)) return text;
  static const std::string kEllipsis = "\xE2\x80\xA6";
  // Tries ever shorter endings, so the first that fits is the longest. Bytes of the form 10xxxxxx
  // continue a UTF-8 character and are no place to cut.
  for (size_t from = 1; from < text.size(); ++from) {
    if ((static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) continue;
    const std::string shown = kEllipsis + text.substr(from);
    if (fits(shown)) return shown;
  }
  return kEllipsis;
}

void button(cairo_t* cr, const Rect& r, const char* text, bool isDefault) {
  box(cr, r, isDefault ? 0x3875D7 : 0xFFFFFF);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  label(cr, (r.left + r.right - e.x_advance) / 2, r.bottom - 6, text,
        isDefault ? 0xFFFFFF : 0x000000);
}

// Draws the dialog into its window's port; the client draws its custom area on the update
// event that follows; then the port is shown.
void draw(NavDialogRef dialog) {
  QxmNavFileDialog& f = *dialog->file;
  WindowRef w = f.window;
  // cairo draws into this memory directly, so the pixel count must match the window's size or it
  // would write past the end.
  if (w->pixels.size() != static_cast<size_t>(w->width) * w->height) resizePort(w);
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(w->pixels.data()),
                                          CAIRO_FORMAT_RGB24, w->width, w->height, w->width * 4);
  cairo_t* cr = cairo_create(s);
  hitoolbox::selectInterfaceFont(cr, kFontSize);
  setColor(cr, 0xECECEC);
  cairo_paint(cr);
  const Layout& l = f.layout;
  label(cr, kMargin, 24, f.title, 0x000000);
  button(cr, l.up, "Up", false);
  // A folder path wider than its place loses its start: the folder itself stays in view.
  const double room = f.width - kMargin - l.up.right - 8;
  // Even the lone ellipsis can be wider than a very small room; the clip keeps it inside.
  cairo_rectangle(cr, l.up.right + 8, 36, room, 20);
  cairo_clip(cr);
  label(cr, l.up.right + 8, 51, fitFromEnd(cr, f.folder, room), 0x000000);
  cairo_reset_clip(cr);
  if (!f.popup.empty()) {
    label(cr, kMargin, 79, f.kind == 1 ? "Format:" : "Show:", 0x000000);
    box(cr, l.popup, 0xFFFFFF);
    label(cr, l.popup.left + 6, l.popup.bottom - 6, f.popup[static_cast<size_t>(f.popupIndex)],
          0x000000);
  }
  if (f.kind == 1) {
    label(cr, kMargin, 109, "Save As:", 0x000000);
    box(cr, l.name, 0xFFFFFF);
    label(cr, l.name.left + 4, l.name.bottom - 6, f.name, 0x000000);
  }
  box(cr, rect(kMargin, kListTop - 1, f.width - kMargin, kListBottom + 1), 0xFFFFFF);
  for (int i = 0; i < kVisibleRows; ++i) {
    const int row = f.scroll + i;
    if (row >= static_cast<int>(f.entries.size())) break;
    const int32_t y = kListTop + i * kRowHeight;
    const bool on = std::find(f.selected.begin(), f.selected.end(), row) != f.selected.end();
    if (on) {
      setColor(cr, 0x3875D7);
      cairo_rectangle(cr, kMargin + 1, y, f.width - 2 * kMargin - 2, kRowHeight);
      cairo_fill(cr);
    }
    const Entry& e = f.entries[static_cast<size_t>(row)];
    // The slash marks a folder on the screen and is not part of the stored name.
    label(cr, kMargin + 6, y + 13, e.folder ? e.name + "/" : e.name, on ? 0xFFFFFF : 0x000000);
  }
  button(cr, l.cancel, "Cancel", false);
  button(cr, l.ok, f.kind == 0 ? "Open" : (f.kind == 1 ? "Save" : "Choose"), true);
  cairo_destroy(cr);
  // Finishes cairo's drawing in the shared pixels before the client adds its own and the port is
  // shown.
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
  // Cleared before the client draws, so an invalidation made during its update event survives and
  // leads to another drawing in the next round.
  w->hasInvalid = false;
  if (f.custom.right > f.custom.left) {
    EventRecord update;
    std::memset(&update, 0, sizeof update);
    update.what = updateEvt;
    update.message = reinterpret_cast<uintptr_t>(w);
    callBack(dialog, kNavCBEvent, &update);
  }
  flushPort(w, 0, 0, w->width, w->height);
}

// Answers an index into entries, not a visible position: with scroll at 5, y = 160 gives 5 + (160
// - 124) / 18 = 7. Outside the list or past the last entry it is -1.
int rowAt(const QxmNavFileDialog& f, int32_t x, int32_t y) {
  if (x < kMargin || x >= f.width - kMargin || y < kListTop || y >= kListBottom) return -1;
  const int row = f.scroll + (y - kListTop) / kRowHeight;
  return row < static_cast<int>(f.entries.size()) ? row : -1;
}

void press(NavDialogRef dialog, const XButtonEvent& b) {
  QxmNavFileDialog& f = *dialog->file;
  if (b.button == 4 || b.button == 5) {
    // Buttons 4 and 5 are the wheel, up and down. With 30 entries the scroll position ends at 30 -
    // 12 = 18, so the last page stays full; a list that fits doesn't scroll.
    const int limit = std::max(0, static_cast<int>(f.entries.size()) - kVisibleRows);
    f.scroll = std::clamp(f.scroll + (b.button == 4 ? -1 : 1), 0, limit);
    return;
  }
  if (b.button != 1) return;
  const Layout& l = f.layout;
  // Global coordinates are kept for the drag, since they don't depend on the window's own geometry
  // as it changes.
  if (inside(growBox(f), b.x, b.y)) {
    f.growing = true;
    f.growX = b.x_root;
    f.growY = b.y_root;
    f.growWidth = f.width;
    f.growHeight = f.height;
  } else if (inside(l.ok, b.x, b.y)) {
    // The answer may be false, for instance after entering a selected folder, and the dialog then
    // goes on.
    f.done = accept(dialog);
  } else if (inside(l.cancel, b.x, b.y)) {
    f.done = true;
  } else if (inside(l.up, b.x, b.y)) {
    enter(dialog, parentOf(f.folder));
  } else if (inside(f.custom, b.x, b.y)) {
    // The client gets the press as a classic event record, whose place is in global coordinates
    // and in the order vertical, horizontal.
    EventRecord down;
    std::memset(&down, 0, sizeof down);
    down.what = mouseDown;
    down.when = static_cast<UInt32>(b.time);
    down.where = Point{static_cast<short>(b.y_root), static_cast<short>(b.x_root)};
    callBack(dialog, kNavCBEvent, &down);
  } else if (inside(l.popup, b.x, b.y) && !f.popup.empty()) {
    // No menu opens: each press steps to the next entry and wraps around, so with three entries 2
    // is followed by 0. The client gets that index in menuType, which NavCustomControl also reads
    // as an index.
    f.popupIndex = (f.popupIndex + 1) % static_cast<int>(f.popup.size());
    NavMenuItemSpec item;
    std::memset(&item, 0, sizeof item);
    item.menuType = static_cast<OSType>(f.popupIndex);
    callBack(dialog, kNavCBPopupMenuSelect, &item);
    // Listed after the callback, so that the client's filter already works by the new choice.
    list(f);
  } else {
    const int row = rowAt(f, b.x, b.y);
    if (row < 0) return;
    const bool twice = row == f.lastRow && b.time - f.lastTime < kDoubleClickMs;
    // Forgetting the row after a double-click keeps a third quick press from counting as another
    // one.
    f.lastRow = twice ? -1 : row;
    f.lastTime = b.time;
    if (twice) {
      // A copy, because entering a folder clears the entries that a reference would point into.
      const Entry e = f.entries[static_cast<size_t>(row)];
      if (e.folder)
        enter(dialog, joined(f.folder, e.name));
      else
        f.done = accept(dialog);
      return;
    }
    select(dialog, row, (b.state & (ShiftMask | ControlMask)) != 0);
  }
}

void key(NavDialogRef dialog, XKeyEvent& k) {
  QxmNavFileDialog& f = *dialog->file;
  // Index 0 is the symbol without modifiers, so Return, Escape and the arrows are recognised with
  // Shift held as well.
  const KeySym sym = XLookupKeysym(&k, 0);
  if (sym == XK_Return || sym == XK_KP_Enter) {
    f.done = accept(dialog);
  } else if (sym == XK_Escape) {
    f.done = true;
  } else if (sym == XK_Down || sym == XK_Up) {
    const int n = static_cast<int>(f.entries.size());
    if (n == 0) return;
    // With no row picked yet, Down begins at the first and Up at the last; otherwise the step
    // stops at either end of the list.
    const int at = f.anchor < 0 ? (sym == XK_Down ? 0 : n - 1)
                                : std::clamp(f.anchor + (sym == XK_Down ? 1 : -1), 0, n - 1);
    select(dialog, at, false);
  } else if (f.kind == 1 && sym == XK_BackSpace) {
    // The name is UTF-8: one whole character goes.
    while (!f.name.empty() && (static_cast<unsigned char>(f.name.back()) & 0xC0) == 0x80)
      f.name.pop_back();
    if (!f.name.empty()) f.name.pop_back();
  } else if (f.kind == 1) {
    char text[16] = {};
    KeySym typed = 0;
    const int n = XLookupString(&k, text, sizeof text - 1, &typed, nullptr);
    // A letter typed with the control key is a control code, no text.
    if (n == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F)) return;
    // Taken from the symbol with its modifiers applied, so capitals come out right. Control
    // characters are refused, and so is the slash, which would turn the name into a path.
    const char32_t c = QxmKeySymbols::characterOf(typed);
    if (c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0) && c != '/')
      f.name += QxmKeySymbols::utf8Of(typed);
  }
}

void run(NavDialogRef dialog) {
  QxmNavFileDialog& f = *dialog->file;
  Display* d = display();
  if (!d) return;
  // The starting folder is the one set beforehand, else where the last dialog ended, else the
  // working directory, else the root.
  if (f.folder.empty()) f.folder = realFolder(gLastFolder);
  if (f.folder.empty()) {
    char* here = getcwd(nullptr, 0);
    f.folder = here ? here : "/";
    std::free(here);
  }
  // The dialog's window is made first, so that the client can place its panel in it; it
  // grows for the custom area the client asks for.
  if (!f.window) {
    const Rect bounds = rect(0, 0, kWidth, kHeight);
    // Without a window the run ends here with nothing accepted, which the caller reports as a
    // cancellation.
    if (CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &f.window) != noErr) return;
    customize(dialog);
    // What the first run settled becomes the lower limit for resizing. Later runs skip this block,
    // so the client is asked for its custom area once.
    f.baseWidth = f.width;
    f.baseHeight = f.height;
    f.baseCustom = f.custom;
  }
  makeLayout(f);
  const int screenW = DisplayWidth(d, DefaultScreen(d));
  const int screenH = DisplayHeight(d, DefaultScreen(d));
  // Centred across, with a third of the free height above: on a 1920 by 1080 screen a 480 by 400
  // dialog goes to 720, 226. A dialog larger than the screen starts at 0.
  f.left = std::max(0, (screenW - f.width) / 2);
  f.top = std::max(0, (screenH - f.height) / 3);
  WindowRef w = f.window;
  w->left = f.left;
  w->top = f.top;
  w->width = f.width;
  w->height = f.height;
  resizePort(w);
  f.xid = w->xid;
  f.growing = false;
  f.askedWidth = f.width;
  f.askedHeight = f.height;
  // Size reports from before this request, such as those of the window's creation, are thereby
  // ignored.
  f.resizeSerial = NextRequest(d);
  XMoveResizeWindow(d, f.xid, f.left, f.top, static_cast<unsigned>(f.width),
                    static_cast<unsigned>(f.height));
  XStoreName(d, f.xid, f.title.c_str());
  // A window manager keeps the dialog at least as large as it opened.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PMinSize;
    hints->min_width = f.baseWidth;
    hints->min_height = f.baseHeight;
    XSetWMNormalHints(d, f.xid, hints);
    XFree(hints);
  }
  callBack(dialog, kNavCBStart, nullptr);
  // Lists the starting folder and tells the client of it before the window appears, so the first
  // drawing already has the rows.
  enter(dialog, f.folder);
  XMapRaised(d, f.xid);
  XSync(d, False);
  gRunning.push_back(&f);
  EventTime nextNull = GetCurrentEventTime();
  while (!f.done) {
    bool changed = false;
    // Takes all waiting events before drawing, so a burst of them costs one redraw.
    while (!f.done && XPending(d) > 0) {
      XEvent x;
      XNextEvent(d, &x);
      if (foreignEvent(x, f.xid)) continue;
      switch (x.type) {
        case MapNotify:
          // The focus can be set only once the window is viewable; X answers an earlier try with
          // an error.
          XSetInputFocus(d, f.xid, RevertToParent, CurrentTime);
          changed = true;
          f.shown = true;
          w->mapped = w->visible = true;
          break;
        case ConfigureNotify:
          f.left = w->left = x.xconfigure.x;
          f.top = w->top = x.xconfigure.y;
          // A size from before the dialog's own latest request is stale.
          if (x.xconfigure.serial >= f.resizeSerial &&
              (x.xconfigure.width != f.width || x.xconfigure.height != f.height)) {
            resized(dialog, x.xconfigure.width, x.xconfigure.height);
            changed = changed || f.shown;
          }
          break;
        case MotionNotify:
          // The size comes from the start of the drag and not from the last step: a drag begun at
          // width 480 and now 30 pixels to the right asks for 510, however many motion events were
          // skipped.
          if (f.growing)
            requestSize(f, f.growWidth + (x.xmotion.x_root - f.growX),
                        f.growHeight + (x.xmotion.y_root - f.growY));
          break;
        case ButtonRelease:
          if (x.xbutton.button == 1 && f.growing) {
            // Asks once more with the point of release, which may differ from the last motion
            // event.
            requestSize(f, f.growWidth + (x.xbutton.x_root - f.growX),
                        f.growHeight + (x.xbutton.y_root - f.growY));
            f.growing = false;
          }
          break;
        case Expose: changed = f.shown; break;
        case ButtonPress:
          press(dialog, x.xbutton);
          changed = true;
          break;
        case KeyPress:
          key(dialog, x.xkey);
          changed = true;
          break;
        default: break;
      }
    }
    if (f.done) break;
    // The client's invalidations of its panel are drawn too.
    if ((changed || w->hasInvalid) && f.shown) draw(dialog);
    const EventTime now = GetCurrentEventTime();
    // Null events let the client do idle work. The next one is timed from now, so a slow callback
    // doesn't cause a run of overdue ones.
    if (now >= nextNull) {
      EventRecord idle;
      std::memset(&idle, 0, sizeof idle);
      idle.what = nullEvent;
      callBack(dialog, kNavCBEvent, &idle);
      nextNull = now + kNullEventInterval;
    }
    waitForInput();
  }
  if (!f.accepted) callBack(dialog, kNavCBCancel, nullptr, kNavUserActionCancel);
  // Remembered after a cancellation too.
  gLastFolder = f.folder;
  gRunning.pop_back();
  // The window stays until the dialog is disposed: the client's panel may still name it.
  XUnmapWindow(d, f.xid);
  XFlush(d);
  w->mapped = w->visible = false;
  // Marks the dialog as not running: setting a location or a type from here on changes the stored
  // values without listing anything.
  f.xid = 0;
  f.shown = false;
  resetButtons();
  // The last message of the run, sent when the window is already hidden but still exists for the
  // client to take its controls down.
  callBack(dialog, kNavCBTerminate, nullptr);
}

// Makes the dialog without a window; that comes with the first run. The kind is 0 for open, 1 for
// save and 2 for choosing a folder. On success the caller owns the dialog.
OSStatus create(int kind, const NavDialogCreationOptions* options, NavEventUPP eventProc,
                NavObjectFilterUPP filter, void* userData, NavDialogRef* out) {
  if (!out) return paramErr;
  *out = nullptr;
  auto* dialog = new (std::nothrow) OpaqueNavDialogRef;
  auto* f = new (std::nothrow) QxmNavFileDialog;
  if (!dialog || !f) {
    // Either allocation may have succeeded; deleting a null pointer does nothing.
    delete dialog;
    delete f;
    return memFullErr;
  }
  f->kind = kind;
  f->eventProc = eventProc;
  f->filter = filter;
  f->userData = userData;
  if (options) {
    f->flags = options->optionFlags;
    f->title = utf8(options->windowTitle);
    if (kind == 1) f->name = utf8(options->saveFileName);
    if (options->popupExtension && !(f->flags & kNavNoTypePopup)) {
      const CFIndex n = CFArrayGetCount(options->popupExtension);
      for (CFIndex i = 0; i < n; ++i)
        f->popup.push_back(
            utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(options->popupExtension, i))));
    }
  }
  if (f->title.empty()) f->title = kind == 0 ? "Open" : (kind == 1 ? "Save" : "Choose a Folder");
  dialog->file = f;
  *out = dialog;
  return noErr;
}
} // namespace

namespace hitoolbox {
// Copies a finished cairo image to an X window. It assumes 32-bit pixels that fit the screen's
// default visual.
void showSurface(::Window xid, cairo_surface_t* surface, int32_t width, int32_t height) {
  Display* d = display();
  if (!d || !xid) return;
  cairo_surface_flush(surface);
  Visual* visual = DefaultVisual(d, DefaultScreen(d));
  XImage* image = XCreateImage(
      d, visual, static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))), ZPixmap, 0,
      reinterpret_cast<char*>(cairo_image_surface_get_data(surface)), static_cast<unsigned>(width),
      static_cast<unsigned>(height), 32, cairo_image_surface_get_stride(surface));
  if (image) {
    XPutImage(d, xid, DefaultGC(d, DefaultScreen(d)), image, 0, 0, 0, 0,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The pixels belong to the surface. XDestroyImage would free them along with the image, so
    // they are detached first.
    image->data = nullptr;
    XDestroyImage(image);
  }
  XFlush(d);
}

// Sorts out events that aren't for the dialog's own loop. True means the event is dealt with and
// the caller must skip it; false means it is the dialog's own.
bool foreignEvent(const XEvent& x, ::Window own) {
  // Keys mapped anew (a layout switch, an input tool) are read with the new mapping at once.
  if (x.type == MappingNotify) {
    // A copy, since the refresh call takes a pointer to a modifiable event and this one is const.
    XMappingEvent mapping = x.xmapping;
    XRefreshKeyboardMapping(&mapping);
    return true;
  }
  if (x.xany.window == own) return false;
  if (x.type == Expose) {
    // An uncovered window is repainted from its stored pixels, so it stays visible although its
    // own event handling is held up by the dialog.
    if (WindowRef w = findByXID(x.xexpose.window))
      flushPort(w, x.xexpose.x, x.xexpose.y, x.xexpose.x + x.xexpose.width,
                x.xexpose.y + x.xexpose.height);
  } else if (x.type != ButtonPress && x.type != ButtonRelease && x.type != KeyPress &&
             x.type != KeyRelease && x.type != MotionNotify) {
    // Input of other windows is dropped while the dialog runs.
    deferXEvent(x);
  }
  return true;
}

// Fires the timers that are due and then sleeps until X input arrives or the next timer is near,
// at most 20 milliseconds. Callers go round their loop again after it, whatever woke it.
void waitForInput() {
  Display* d = display();
  const EventTime next = fireDueTimers();
  int waitMs = 20;
  if (next >= 0) {
    const double ms = (next - GetCurrentEventTime()) * 1000.0;
    // Rounded up so as not to wake just before the timer: 3.2 milliseconds left become 4. An
    // overdue timer gives 0, which doesn't wait at all.
    waitMs = std::max(0, std::min(20, static_cast<int>(ms + 0.999)));
  }
  // Without a display the poll has nothing to watch and serves as a plain sleep.
  pollfd p{d ? ConnectionNumber(d) : -1, POLLIN, 0};
  poll(&p, d ? 1 : 0, waitMs);
}

// Clears the last outcome, so the same dialog can be run again. The result is noErr even after a
// cancellation; the action tells how it ended.
OSStatus runFileDialog(OpaqueNavDialogRef* dialog) {
  QxmNavFileDialog& f = *dialog->file;
  f.accepted = false;
  f.done = false;
  f.chosen.clear();
  run(dialog);
  dialog->action = f.accepted
                       ? (f.kind == 0 ? kNavUserActionOpen
                                      : (f.kind == 1 ? kNavUserActionSaveAs : kNavUserActionChoose))
                       : kNavUserActionCancel;
  return noErr;
}

// Releases the window that run deliberately kept. The dialog record itself is left to the caller,
// with its file pointer set to null.
void disposeFileDialog(OpaqueNavDialogRef* dialog) {
  if (dialog->file && dialog->file->window) ReleaseWindow(dialog->file->window);
  delete dialog->file;
  dialog->file = nullptr;
}
} // namespace hitoolbox

// The universal procedure pointers are the plain functions here, so nothing is allocated and
// disposing of one does nothing.
NavEventUPP NewNavEventUPP(NavEventProcPtr proc) { return proc; }
void DisposeNavEventUPP(NavEventUPP) {}
NavObjectFilterUPP NewNavObjectFilterUPP(NavObjectFilterProcPtr proc) { return proc; }
void DisposeNavObjectFilterUPP(NavObjectFilterUPP) {}

// The type list and the preview procedure are not used; which files appear is up to the flags and
// the client's filter.
OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavTypeListHandle,
                                NavEventUPP eventProc, NavPreviewUPP, NavObjectFilterUPP filterProc,
                                void* clientData, NavDialogRef* out) {
  return create(0, options, eventProc, filterProc, clientData, out);
}

OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType, OSType,
                                NavEventUPP eventProc, void* clientData, NavDialogRef* out) {
  return create(1, options, eventProc, nullptr, clientData, out);
}

OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventUPP eventProc,
                                     NavObjectFilterUPP filterProc, void* clientData,
                                     NavDialogRef* out) {
  return create(2, options, eventProc, filterProc, clientData, out);
}

OSStatus NavCustomControl(NavDialogRef dialog, NavCustomControlMessage selector, void* parms) {
  if (!dialog || !dialog->file || !parms) return paramErr;
  QxmNavFileDialog& f = *dialog->file;
  if (selector == kNavCtlSetLocation) {
    std::string path = itemPath(static_cast<const AEDesc*>(parms));
    if (path.empty()) return paramErr;
    // A location that names a file, or nothing that exists, stands for the folder around it.
    if (!isFolderPath(path)) path = parentOf(path);
    // A running dialog moves there at once; otherwise the folder is stored for the next run. If it
    // doesn't resolve then, the stored folder is empty and run picks its usual starting place.
    if (f.xid)
      enter(dialog, path);
    else
      f.folder = realFolder(path);
    return noErr;
  }
  if (selector == kNavCtlSelectCustomType) {
    const auto* item = static_cast<const NavMenuItemSpec*>(parms);
    // An index past the popup's entries is refused, which keeps popupIndex usable for drawing.
    if (item->menuType >= f.popup.size()) return paramErr;
    f.popupIndex = static_cast<int>(item->menuType);
    if (f.xid) list(f);
    return noErr;
  }
  return paramErr;
}

OSStatus NavDialogSetSaveFileExtensionHidden(NavDialogRef dialog, Boolean hidden) {
  if (!dialog || !dialog->file) return paramErr;
  dialog->file->extensionHidden = hidden;
  return noErr;
}

OSStatus NavDialogGetReply(NavDialogRef dialog, NavReplyRecord* reply) {
  if (!dialog || !dialog->file || !reply) return paramErr;
  std::memset(reply, 0, sizeof *reply);
  // Set before the outcome is looked at, so a reply that reports a cancellation still holds an
  // empty selection and can be handed to NavDisposeReply.
  reply->selection = AEDescList{typeNull, nullptr};
  const QxmNavFileDialog& f = *dialog->file;
  if (!f.accepted) return kUserCanceledErr;
  if (AECreateList(nullptr, 0, false, &reply->selection) != noErr) return memFullErr;
  for (const std::string& path : f.chosen) {
    AEDesc item = {typeNull, nullptr};
    // A path that no longer gives a file reference is left out, so the selection can hold fewer
    // items than were chosen.
    if (!makeItem(path, &item)) continue;
    AEPutDesc(&reply->selection, 0, &item);
    AEDisposeDesc(&item);
  }
  // For a save the selection holds the folder, and the name comes separately because the file may
  // not exist yet. Whether it replaces something is looked up now, not when the button was
  // pressed.
  if (f.kind == 1) {
    reply->saveFileName = CFStringCreateWithCString(nullptr, f.name.c_str(), kCFStringEncodingUTF8);
    reply->saveFileExtensionHidden = f.extensionHidden;
    struct stat info;
    reply->replacing = stat(joined(f.folder, f.name).c_str(), &info) == 0;
  }
  reply->validRecord = true;
  return noErr;
}

// The name is set to null after its release, so a second call doesn't release it twice.
OSStatus NavDisposeReply(NavReplyRecord* reply) {
  if (!reply) return paramErr;
  AEDisposeDesc(&reply->selection);
  if (reply->saveFileName) CFRelease(reply->saveFileName);
  reply->saveFileName = nullptr;
  reply->validRecord = false;
  return noErr;
}

// Describes the innermost running dialog as it is on the screen, in global coordinates; false
// before its window is shown.
bool QxmRunningNavDialog(QxmNavDialogState* out) {
  if (gRunning.empty() || !out || !gRunning.back()->shown) return false;
  const QxmNavFileDialog& f = *gRunning.back();
  auto global = [&f](const Rect& r) {
    // An empty rectangle is passed on unmoved, so an absent control can still be recognised.
    if (r.right <= r.left) return r;
    return Rect{static_cast<short>(r.top + f.top), static_cast<short>(r.left + f.left),
                static_cast<short>(r.bottom + f.top), static_cast<short>(r.right + f.left)};
  };
  *out = QxmNavDialogState();
  out->kind = f.kind;
  out->title = f.title;
  out->folder = f.folder;
  for (int i = 0; i < kVisibleRows; ++i) {
    const int row = f.scroll + i;
    if (row >= static_cast<int>(f.entries.size())) break;
    out->rows.push_back(f.entries[static_cast<size_t>(row)].name);
    const int32_t y = kListTop + i * kRowHeight;
    out->rowBounds.push_back(global(rect(kMargin + 1, y, f.width - kMargin - 1, y + kRowHeight)));
  }
  // Selected rows are given by their place among the visible ones: with scroll at 5, entry 7 is
  // reported as 2. Those scrolled out of view are left out.
  for (int s : f.selected)
    if (s >= f.scroll && s < f.scroll + kVisibleRows) out->selected.push_back(s - f.scroll);
  out->multiple = f.kind == 0 && (f.flags & kNavAllowMultipleFiles);
  out->popup = f.popup;
  out->popupIndex = f.popupIndex;
  out->popupBounds = global(f.layout.popup);
  out->name = f.name;
  out->nameBounds = global(f.layout.name);
  out->extensionHidden = f.extensionHidden;
  out->upBounds = global(f.layout.up);
  out->okBounds = global(f.layout.ok);
  out->cancelBounds = global(f.layout.cancel);
  out->customBounds = global(f.custom);
  out->growBounds = global(growBox(f));
  out->window = f.window;
  return true;
}
