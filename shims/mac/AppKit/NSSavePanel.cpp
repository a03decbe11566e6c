/*
 * Runs a file dialog drawn by hand inside an ordinary window, as a blocking modal loop or as a
 * sheet that reports to a delegate later. Both ways go through start, which builds the window,
 * view and name field and lists a folder. Input reaches the panel through PanelView, whose clicks
 * and key commands change the picked rows or call confirm or cancel. These end in finish, which
 * stores the return code and either lets the modal loop stop or schedules the sheet's callback.
 * The running flag keeps a second run from starting and makes late confirms harmless.
 */
#include "NSSavePanel.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "CoreServices/UTType.h"

namespace fs = std::filesystem;

namespace {
// Not an owning pointer: start sets it, and finish and the destructor clear it if it still names
// their panel.
NSSavePanel* gCurrentPanel = nullptr;

std::string lower(std::string s) {
  // The cast to unsigned char matters for UTF-8 text: bytes from 0x80 up may be negative as char,
  // and tolower is undefined for those.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Gives an empty string both for a null reference and for a failed conversion. The extra byte in
// the buffer is for the terminating NUL, which the maximum size leaves out.
std::string cfText(CFStringRef s) {
  if (!s) return {};
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<size_t>(size), 0);
  return CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8) ? buffer.data() : "";
}

// The error_code overload makes a missing or unreadable path count as "not a folder" instead of
// throwing; isFile works the same way.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// An absolute folder to start in: the given one if it is a folder, else the home folder.
std::string startFolder(const char* directory) {
  std::error_code ec;
  if (directory && *directory && isFolder(directory)) {
    // A relative path is made absolute first, because the ".." row and joined work on the path's
    // text. If resolving fails, the home folder is tried next, then "/".
    fs::path p = fs::weakly_canonical(fs::absolute(directory, ec), ec);
    if (!ec) return p.string();
  }
  const char* home = std::getenv("HOME");
  if (home && isFolder(home)) return home;
  return "/";
}

// An absolute name replaces the folder altogether, so a full path can be typed into the name
// field. Otherwise the two are joined and tidied as text, without looking at the disk: "/home/ann"
// with "../bob" gives "/home/bob".
std::string joined(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return fs::path(name).lexically_normal().string();
  return (fs::path(folder) / name).lexically_normal().string();
}

void drawText(CGContextRef c, const std::string& text, double x, double baseline, double grey,
              bool bold) {
  NSFont* font = NSFont::controlContentFontOfSize(0);
  if (!font || text.empty()) return;
  CFStringRef s = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
  if (!s) return;
  CTFontRef face = font->ctFont();
  CTFontRef boldFace = bold ? CTFontCreateCopyWithSymbolicTraits(face, 0, nullptr, kCTFontBoldTrait,
                                                                 kCTFontBoldTrait)
                            : nullptr;
  const CGFloat rgba[4] = {grey, grey, grey, 1};
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGColorRef color = CGColorCreate(space, rgba);
  const void* keys[] = {kCTFontAttributeName, kCTForegroundColorAttributeName};
  const void* values[] = {boldFace ? boldFace : face, color};
  // Null callbacks mean the dictionary doesn't retain its keys and values, so the colour and the
  // font must outlive the line and are released only after it is drawn.
  CFDictionaryRef attributes = CFDictionaryCreate(nullptr, keys, values, 2, nullptr, nullptr);
  CFAttributedStringRef as = CFAttributedStringCreate(nullptr, s, attributes);
  CTLineRef line = CTLineCreateWithAttributedString(as);
  CGContextSaveGState(c);
  // The view is flipped, with y growing downwards, so the text matrix turns y over again; without
  // it the glyphs would stand on their heads.
  CGContextSetTextMatrix(c, CGAffineTransformMake(1, 0, 0, -1, 0, 0));
  CGContextSetTextPosition(c, x, baseline);
  CTLineDraw(line, c);
  CGContextRestoreGState(c);
  CFRelease(line);
  CFRelease(as);
  CFRelease(attributes);
  CGColorRelease(color);
  CGColorSpaceRelease(space);
  if (boldFace) CFRelease(boldFace);
  CFRelease(s);
}

// The panel's drawing and input, except the name field (a text field of its own).
class PanelView : public NSView, public NSTextField::Delegate {
public:
  PanelView(NSRect frame, NSSavePanel* p) : NSView(frame), panel(p) {}
  bool isFlipped() const override { return true; }

  // Repaints the whole panel whatever rectangle is asked for, reading titles, rows and picks
  // straight from the panel, so a state change needs no more than setNeedsDisplay.
  void drawRect(NSRect) override {
    using P = NSSavePanel;
    CGContextRef c = NSGraphicsContext::currentContext()->graphicsPort();
    CGContextSetRGBFillColor(c, 0.93, 0.93, 0.93, 1);
    CGContextFillRect(c, bounds());
    drawText(c, panel->title().empty() ? (panel->isOpenPanel() ? "Open" : "Save") : panel->title(),
             12, 19, 0, true);
    drawText(c, panel->directory(), 12, 39, 0.25, false);
    // The list.
    const double listHeight = P::kRows * P::kRowHeight;
    CGContextSetRGBFillColor(c, 1, 1, 1, 1);
    CGContextFillRect(c, CGRectMake(10, P::kListTop, P::kWidth - 20, listHeight));
    const std::vector<std::string>& names = panel->listedNames();
    for (int i = 0; i < P::kRows; ++i) {
      const int row = panel->firstRow() + i;
      if (row >= static_cast<int>(names.size())) break;
      const double top = P::kListTop + i * P::kRowHeight;
      if (panel->isChosenRow(row)) {
        CGContextSetRGBFillColor(c, 0.75, 0.82, 0.95, 1);
        CGContextFillRect(c, CGRectMake(11, top, P::kWidth - 22, P::kRowHeight));
      }
      drawText(c, names[static_cast<size_t>(row)], 16, top + P::kRowHeight - 5, 0, false);
    }
    CGContextSetRGBStrokeColor(c, 0.5, 0.5, 0.5, 1);
    // The half-unit offsets centre a one-unit line on a pixel row: a stroke at 10.5 covers 10 to
    // 11 instead of smearing over two pixels.
    CGContextStrokeRect(c, CGRectMake(10.5, P::kListTop + 0.5, P::kWidth - 21, listHeight - 1));
    drawText(c, "Name:", 12, P::kFieldTop + 16, 0, false);
    button(c, P::kCancelLeft, "Cancel");
    button(c, P::kOKLeft, panel->isOpenPanel() ? "Open" : "Save");
  }

  void mouseDown(NSEvent* e) override {
    using P = NSSavePanel;
    const NSPoint p = convertPoint_fromView(e->locationInWindow(), nullptr);
    // The band holding the buttons is handled first and returns, so a click between the buttons
    // does nothing.
    if (p.y >= P::kButtonTop && p.y < P::kButtonTop + P::kButtonHeight) {
      if (p.x >= P::kCancelLeft && p.x < P::kCancelLeft + P::kButtonWidth) panel->cancel(nullptr);
      if (p.x >= P::kOKLeft && p.x < P::kOKLeft + P::kButtonWidth) panel->confirm();
      return;
    }
    if (p.x >= 10 && p.x < P::kWidth - 10 && p.y >= P::kListTop &&
        p.y < P::kListTop + P::kRows * P::kRowHeight) {
      // Turns the height of the click into an index in the full list. With firstRow 4 and a click
      // 2.5 rows below the list's top, floor gives 2 and the row is 6. A click below the last name
      // gives an index past the end, which clickRow ignores.
      const int row =
          panel->firstRow() + static_cast<int>(std::floor((p.y - P::kListTop) / P::kRowHeight));
      const bool extend = e->modifierFlags() & (NSShiftKeyMask | NSCommandKeyMask);
      panel->clickRow(row, extend, e->clickCount() >= 2);
    }
  }
  void scrollWheel(NSEvent* e) override {
    // A positive delta moves towards the start of the list, three rows a step; scrollRows does the
    // clamping.
    if (e->deltaY() != 0) panel->scrollRows(e->deltaY() > 0 ? -3 : 3);
  }
  // Return and Escape in the name field act like the two buttons. Tab and back-tab are reported as
  // handled with nothing done, so the field keeps the keyboard focus.
  bool control_textView_doCommandBySelector(NSTextField*, const char* selector) override {
    const std::string command = selector;
    if (command == "insertNewline:") {
      panel->confirm();
      return true;
    }
    if (command == "cancelOperation:") {
      panel->cancel(nullptr);
      return true;
    }
    return command == "insertTab:" || command == "insertBacktab:";
  }

private:
  void button(CGContextRef c, double left, const char* label) {
    using P = NSSavePanel;
    CGContextSetRGBFillColor(c, 0.98, 0.98, 0.98, 1);
    CGContextFillRect(c, CGRectMake(left, P::kButtonTop, P::kButtonWidth, P::kButtonHeight));
    CGContextSetRGBStrokeColor(c, 0.45, 0.45, 0.45, 1);
    CGContextStrokeRect(
        c, CGRectMake(left + 0.5, P::kButtonTop + 0.5, P::kButtonWidth - 1, P::kButtonHeight - 1));
    drawText(c, label, left + 14, P::kButtonTop + 17, 0, false);
  }
  NSSavePanel* panel; // owns the window this view is in
};
} // namespace

NSSavePanel::NSSavePanel(bool isOpen) : open(isOpen) {}

// The name field isn't released here: start gave up its own reference, leaving the view that holds
// it as owner.
NSSavePanel::~NSSavePanel() {
  if (gCurrentPanel == this) gCurrentPanel = nullptr;
  if (window) window->release();
}

NSSavePanel* NSSavePanel::savePanel() {
  NSSavePanel* panel = new NSSavePanel(false);
  panel->autorelease();
  return panel;
}

NSOpenPanel* NSOpenPanel::openPanel() {
  NSOpenPanel* panel = new NSOpenPanel();
  panel->autorelease();
  return panel;
}

NSSavePanel* NSSavePanel::currentPanel() { return gCurrentPanel; }

// The title is kept even when there is no window yet; start calls this again with the stored text
// once the window exists.
void NSSavePanel::setTitle(const std::string& utf8) {
  panelTitle = utf8;
  if (window && window->xWindow())
    if (Display* d = static_cast<Display*>(NSApplication::display()))
      XStoreName(d, window->xWindow(), panelTitle.c_str());
}

// Reads the live field, so it is empty before a run and again once the run has been torn down,
// when nameField is null.
std::string NSSavePanel::nameFieldValue() const {
  return nameField ? nameField->stringValue() : std::string();
}

bool NSSavePanel::isChosenRow(int row) const {
  return row >= 0 && row < static_cast<int>(picked.size()) && picked[static_cast<size_t>(row)];
}

// Turns the allowed types into lower-case extensions. An entry without a dot is taken as an
// extension, so "TXT" gives "txt"; one with a dot, such as "public.jpeg", is looked up as a type
// identifier and may add several extensions or none.
std::vector<std::string> NSSavePanel::allowedExtensions() const {
  std::vector<std::string> out;
  for (const std::string& type : allowed) {
    if (type.find('.') == std::string::npos) {
      out.push_back(lower(type));
      continue;
    }
    CFStringRef identifier =
        CFStringCreateWithCString(nullptr, type.c_str(), kCFStringEncodingUTF8);
    CFArrayRef tags =
        identifier ? UTTypeCopyAllTagsWithClass(identifier, kUTTagClassFilenameExtension) : nullptr;
    for (CFIndex i = 0; tags && i < CFArrayGetCount(tags); ++i)
      out.push_back(lower(cfText(static_cast<CFStringRef>(CFArrayGetValueAtIndex(tags, i)))));
    if (tags) CFRelease(tags);
    if (identifier) CFRelease(identifier);
  }
  return out;
}

// An empty list of types allows any name. Otherwise only the part after the last dot counts, in
// lower case: "a.tar.GZ" is tested as "gz". A name with no dot, or with its only dot in front,
// like ".profile", never matches.
bool NSSavePanel::matchesAllowed(const std::string& name) const {
  if (allowed.empty()) return true;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string extension = lower(name.substr(dot + 1));
  const std::vector<std::string> extensions = allowedExtensions();
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// Replaces the list with the contents of path and drops picks and scroll position. A folder that
// can't be read shows no entries besides "..", since an error ends the loop rather than throwing.
void NSSavePanel::showFolder(const std::string& path) {
  folder = path;
  names.clear();
  std::vector<std::string> folders, files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    // The trailing slash is what marks a row as a folder; clickRow and confirm test for it and
    // strip it. Folders are listed whatever the allowed types are, so they can still be walked
    // through.
    if (it->is_directory(typeError))
      folders.push_back(name + "/");
    else if (open ? matchesAllowed(name) : true)
      files.push_back(name);
  }
  // Plain byte order, so "Zoo" sorts before "apple".
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  // Only the root has no relative part, so "/" gets no ".." row while "/home" does.
  if (fs::path(folder).has_relative_path()) names.push_back("..");
  names.insert(names.end(), folders.begin(), folders.end());
  names.insert(names.end(), files.begin(), files.end());
  // picked must stay as long as names, since the two are indexed together.
  picked.assign(names.size(), false);
  scrollTop = 0;
  if (window) window->contentView()->setNeedsDisplay(true);
}

// Common first half of both kinds of run. The caller must already hold a reference to the panel
// and decides afterwards how the run is waited for.
void NSSavePanel::start(const char* directory, const char* file, NSWindow* parent) {
  chosen.clear();
  // Cancel is the result until finish says otherwise.
  result = NSCancelButton;
  running = true;
  gCurrentPanel = this;
  double x = 100, y = 100;
  if (parent) {
    const NSRect f = parent->frame();
    x = f.origin.x + std::max(0.0, (f.size.width - kWidth) / 2);
    // Window origins are at the bottom left, so this lines up the top edges of panel and parent.
    // Horizontally the panel is centred, or starts at the parent's left edge when the parent is
    // narrower.
    y = f.origin.y + f.size.height - kHeight;
  } else if (!NSScreen::screens().empty()) {
    const NSRect s = NSScreen::screens()[0]->frame();
    x = (s.size.width - kWidth) / 2;
    y = (s.size.height - kHeight) / 2;
  }
  if (window) window->release();
  window = new NSWindow(NSMakeRect(x, y, kWidth, kHeight), NSTitledWindowMask,
                        NSBackingStoreBuffered, false);
  PanelView* view = new PanelView(NSMakeRect(0, 0, kWidth, kHeight), this);
  window->contentView()->addSubview(view);
  nameField = new NSTextField(NSMakeRect(70, kFieldTop, kWidth - 80, 22));
  nameField->setDelegate(view);
  if (file) nameField->setStringValue(file);
  view->addSubview(nameField);
  // The superviews now own the field and the view. nameField is therefore a borrowed pointer and
  // has to be set to null whenever the window is let go.
  nameField->release();
  view->release();
  // Needs the window to exist, as showFolder also asks it to redraw.
  showFolder(startFolder(directory));
  setTitle(panelTitle);
  window->makeKeyAndOrderFront();
  window->makeFirstResponder(nameField);
}

void NSSavePanel::clickRow(int row, bool extend, bool doubleClick) {
  if (row < 0 || row >= static_cast<int>(names.size())) return;
  const std::string& name = names[static_cast<size_t>(row)];
  // back() is fine here because showFolder never lists an empty name.
  const bool folderRow = name == ".." || name.back() == '/';
  if (doubleClick && folderRow) {
    // The target is built as a new string before showFolder runs, because name refers into names,
    // which showFolder clears. Nothing may use name after that call, hence the return below.
    const std::string target = name == ".." ? fs::path(folder).parent_path().string()
                                            : joined(folder, name.substr(0, name.size() - 1));
    showFolder(target);
    // A save panel keeps the name typed so far.
    if (open && nameField) nameField->setStringValue("");
    return;
  }
  if (name == "..") return;
  // Only an open panel that allows several choices toggles a row with Shift or Command; any other
  // click makes this row the sole pick.
  if (open && allowsMultiple && extend) {
    picked[static_cast<size_t>(row)] = !picked[static_cast<size_t>(row)];
  } else {
    picked.assign(names.size(), false);
    picked[static_cast<size_t>(row)] = true;
  }
  // The name field shows what a click picks: files, and folders where they may be chosen.
  if (nameField && (!folderRow || (open && canChooseDirectories)))
    nameField->setStringValue(folderRow ? name.substr(0, name.size() - 1) : name);
  if (window) window->contentView()->setNeedsDisplay(true);
  if (doubleClick && !folderRow) confirm();
}

void NSSavePanel::scrollRows(int rows) {
  // The largest first row that still fills the list. With 30 names, and kRows taken as 10, it is
  // 20, so scrolling by 3 from 19 stops at 20. With fewer names than rows it is 0, which keeps the
  // clamp range valid.
  const int last = std::max(0, static_cast<int>(names.size()) - kRows);
  scrollTop = std::clamp(scrollTop + rows, 0, last);
  if (window) window->contentView()->setNeedsDisplay(true);
}

// Tries to accept the current choice. Whatever can't be accepted returns without calling finish,
// which leaves the panel open, and a folder that isn't itself a valid answer is entered instead.
void NSSavePanel::confirm() {
  if (!running) return;
  const std::string typed = nameFieldValue();
  if (!open) {
    if (typed.empty()) return;
    std::string path = joined(folder, typed);
    if (isFolder(path)) {
      showFolder(path);
      if (nameField) nameField->setStringValue("");
      return;
    }
    // Checks the resolved extensions rather than the raw types: if no type yields an extension,
    // the name is kept as typed. Otherwise the first one is appended, not substituted, so with
    // "txt" allowed "notes" becomes "notes.txt" and "notes.md" becomes "notes.md.txt".
    const std::vector<std::string> extensions = allowedExtensions();
    if (!extensions.empty() && !matchesAllowed(fs::path(path).filename().string()))
      path += "." + extensions.front();
    // The file itself need not exist, but the folder it goes into must.
    if (!isFolder(fs::path(path).parent_path().string())) return;
    chosen = {path};
    finish(NSOKButton);
    return;
  }
  std::vector<std::string> picks;
  std::vector<std::string> pickedNames;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!picked[i] || names[i] == "..") continue;
    std::string name = names[i];
    // The slash goes so that the name compares equal to what clickRow put in the name field.
    if (name.back() == '/') name.pop_back();
    pickedNames.push_back(name);
    picks.push_back(joined(folder, name));
  }
  // Text equal to a picked name is taken as the echo of a click, and the picks decide: with a.txt
  // and b.txt picked and "b.txt" in the field, both are returned. Any other text was typed by the
  // user and overrides the picks.
  if (!typed.empty() &&
      std::find(pickedNames.begin(), pickedNames.end(), typed) == pickedNames.end()) {
    const std::string path = joined(folder, typed);
    if (isFolder(path)) {
      if (canChooseDirectories) {
        chosen = {path};
        finish(NSOKButton);
        return;
      }
      showFolder(path);
      if (nameField) nameField->setStringValue("");
      return;
    }
    if (isFile(path) && canChooseFiles) {
      chosen = {path};
      finish(NSOKButton);
    }
    return;
  }
  // With nothing typed or picked, a panel that can choose folders returns the one it is showing.
  if (picks.empty()) {
    if (canChooseDirectories) {
      chosen = {folder};
      finish(NSOKButton);
    }
    return;
  }
  if (picks.size() == 1 && isFolder(picks.front()) && !canChooseDirectories) {
    showFolder(picks.front());
    if (nameField) nameField->setStringValue("");
    return;
  }
  std::vector<std::string> accepted;
  // In a mixed selection, the kinds that may not be chosen are dropped; the panel stays open only
  // if nothing is left.
  for (const std::string& p : picks)
    if (isFolder(p) ? canChooseDirectories : canChooseFiles) accepted.push_back(p);
  if (accepted.empty()) return;
  chosen = accepted;
  finish(NSOKButton);
}

void NSSavePanel::ok(NSObject*) { confirm(); }

void NSSavePanel::cancel(NSObject*) {
  if (!running) return;
  chosen.clear();
  finish(NSCancelButton);
}

// Ends either kind of run, told apart by sheetParent, which is set for sheets alone. For a modal
// run, clearing running stops the loop, and runModalForDirectory_file does the cleanup.
void NSSavePanel::finish(int32_t code) {
  running = false;
  result = code;
  if (gCurrentPanel == this) gCurrentPanel = nullptr;
  if (window) window->orderOut();
  if (!sheetParent) return; // the modal loop ends the run
  // The sheet ends from the event loop, outside the panel window's own event handling.
  auto& blocked = NSApp->blockedWindows;
  // Lets the parent window take input again; beginSheet put it in this list.
  blocked.erase(std::remove(blocked.begin(), blocked.end(), sheetParent), blocked.end());
  if (sheetParent->isVisible()) sheetParent->makeKeyAndOrderFront();
  NSWindow* parent = sheetParent;
  sheetParent = nullptr;
  // The window must outlive this call, since finish is often reached from its own view's
  // mouseDown. Capturing this is sound because the reference taken when the sheet began is dropped
  // only at the end of the block.
  NSTimer::scheduledTimer(0, false, [this, parent](NSTimer*) {
    // The fields are emptied before the delegate is called, so it may start a new run on the same
    // panel; the old window and parent are released through the local copies.
    NSWindow* w = window;
    window = nullptr;
    nameField = nullptr;
    SheetDelegate* d = delegate;
    delegate = nullptr;
    if (d) d->openPanelDidEnd_returnCode_contextInfo(this, result, context);
    if (w) w->release();
    parent->release();
    release();
  });
}

int32_t NSSavePanel::runModalForDirectory_file(const char* directory, const char* file) {
  // Without a display nobody could end the panel.
  if (running || !NSApplication::display()) return NSCancelButton;
  // Holds the panel through the loop, as event handlers may drop other references to it.
  retain();
  start(directory, file, nullptr);
  // Saved and put back so that a modal run started inside another returns to the outer one.
  NSWindow* const outerModal = NSApp->modalWindow;
  NSApp->modalWindow = window;
  while (running) NSApp->runFor(20);
  NSApp->modalWindow = outerModal;
  NSWindow* w = window;
  window = nullptr;
  nameField = nullptr;
  if (w) w->release();
  // Copied first, because release may destroy the panel.
  const int32_t code = result;
  release();
  return code;
}

void NSSavePanel::
    beginSheetForDirectory_file_modalForWindow_modalDelegate_didEndSelector_contextInfo(
        const char* directory, const char* file, NSWindow* parent, SheetDelegate* sheetDelegate,
        void* contextInfo) {
  // A call during a run is dropped, and its delegate hears nothing.
  if (running) return;
  // Balanced by the release in the timer block, either the one below or the one in finish.
  retain();
  delegate = sheetDelegate;
  context = contextInfo;
  if (!parent || !NSApplication::display()) {
    // No window to show the sheet on: it ends at once, cancelled.
    running = true;
    chosen.clear();
    // Even this immediate cancel is reported from the event loop, so the delegate is not called
    // before this method returns. Until then running stays true and blocks another run.
    NSTimer::scheduledTimer(0, false, [this](NSTimer*) {
      SheetDelegate* d = delegate;
      delegate = nullptr;
      running = false;
      if (d) d->openPanelDidEnd_returnCode_contextInfo(this, NSCancelButton, context);
      release();
    });
    return;
  }
  start(directory, file, parent);
  // The window stays while its sheet runs.
  parent->retain();
  // From here on finish treats the run as a sheet. It drops the parent's extra reference in its
  // timer block, after the delegate has been told.
  sheetParent = parent;
  NSApp->blockedWindows.push_back(parent);
}

int32_t NSOpenPanel::runModalForDirectory_file_types(const char* directory, const char* file,
                                                     const std::vector<std::string>* types) {
  // A null list removes any filter left from an earlier run, so files of any type are listed.
  setAllowedFileTypes(types ? *types : std::vector<std::string>());
  return runModalForDirectory_file(directory, file);
}

void NSOpenPanel::
    beginSheetForDirectory_file_types_modalForWindow_modalDelegate_didEndSelector_contextInfo(
        const char* directory, const char* file, const std::vector<std::string>* types,
        NSWindow* parent, SheetDelegate* sheetDelegate, void* contextInfo) {
  // Set before the sheet begins, because the folder is listed, and filtered, as it starts.
  setAllowedFileTypes(types ? *types : std::vector<std::string>());
  beginSheetForDirectory_file_modalForWindow_modalDelegate_didEndSelector_contextInfo(
      directory, file, parent, sheetDelegate, contextInfo);
}
