/*
 * Puts native AppKit controls in place of toolkit controls for the time of an edit. A
 * CocoaTextEdit creates a text field that adds itself, within a container view, to the parent view
 * and passes keys and text changes to the edit's callback until the edit is destroyed. An option
 * menu is copied into a tree of native menus whose item tags are entry indexes. A choice anywhere
 * in that tree is recorded in its root menu, where resultOf reads it once the pop-up has closed.
 */
#include "CocoaTextEdit.h"

#include "../../CBitmap.h"
#include "../../CFontDesc.h"
#include "../../CFrame.h"
#include "../../controls/COptionMenu.h"
#include "CGBitmap.h"
#include "CoreTextFont.h"
#include "MacSupport.h"
#include "NSViewFrame.h"

#include "qxmeffectx.h"

#include <cstdio>
#include <cstring>

namespace qxmgui {

namespace {
Class gTextFieldClass = nullptr;
Class gMenuClass = nullptr;
// Plain arrays: they outlive every static destructor that disposes of the classes.
char gTextFieldClassName[64] = "", gMenuClassName[64] = "";

// This is 1/255, which maps colour bytes to the 0 to 1 range of NSColor: 255 becomes 1.0 and 51
// becomes 0.2.
constexpr double kColorScale = 0.00392156862745098;

QxmKeyCode keyOf(uint8_t virtualKey, uint8_t modifiers) {
  QxmKeyCode key;
  // Clears the whole struct first, so the fields not set below reach the callback as zero.
  std::memset(&key, 0, sizeof key);
  key.virtualKey = virtualKey;
  key.modifiers = modifiers;
  return key;
}

// The run-time text-field class: its own delegate, reporting to the text edit.
class QXMGUI_NSTextField : public NSTextField, public NSTextField::Delegate {
public:
  // Runs inside the CocoaTextEdit constructor, when the callback and parent view are set but
  // textField is still null. A getText from a callback during this time yields an empty string,
  // and updateSize does nothing.
  explicit QXMGUI_NSTextField(CocoaTextEdit* edit, NSView** containerOut)
      : NSTextField(NSMakeRect(0, 0, 1, 1)) {
    IPlatformTextEditCallback* cb = edit->getCallback();
    const CRect size = cb->platformGetSize();
    const CPoint inset = cb->platformGetTextInset();
    const double w = size.getWidth(), h = size.getHeight();
    container = new NSView(NSMakeRect(size.left, size.top, w, h));
    container->setAutoresizesSubviews(true);
    setFrame(NSMakeRect(inset.x / 2, inset.y / 2, w - inset.x / 2, h - inset.y / 2));
    _textEdit = edit;
    if (CFontDesc* font = cb->platformGetFont())
      if (CoreTextFont* ct = dynamic_cast<CoreTextFont*>(font->getPlatformFont()))
        if (CTFontDescriptorRef d = CTFontCopyFontDescriptor(ct->getFontRef())) {
          // Size 0 keeps the size stored in the descriptor.
          setFont(NSFont::fontWithDescriptor(d, 0));
          CFRelease(d);
        }
    const CColor c = cb->platformGetFontColor();
    setTextColor(NSColor::colorWithDeviceRed(c.red * kColorScale, c.green * kColorScale,
                                             c.blue * kColorScale, c.alpha * kColorScale));
    setBordered(false);
    setAllowsEditingTextAttributes(false);
    setImportsGraphics(false);
    setStringValue(cb->platformGetText() ? cb->platformGetText() : "");
    setFocusRingType(NSFocusRingTypeNone);
    // The field must have its font and text before it is fitted, because the resulting height
    // decides how fieldFrame places it.
    sizeToFit();
    setAutoresizingMask(NSViewMinYMargin);
    const double fitted = frame().size.height;
    setFrame(CocoaTextEdit::fieldFrame(w, h, inset.x, inset.y, fitted));
    container->addSubview(this);
    syncSize();
    // The container has to be in the parent's hierarchy before the focus code below, as window()
    // is null for a detached view.
    edit->getParentView()->addSubview(container);
    cell()->setDrawsBackground(false);
    cell()->setLineBreakMode(NSLineBreakByClipping);
    cell()->setScrollable(true);
    switch (cb->platformGetHoriTxtAlign()) {
      case kCenterText: cell()->setAlignment(NSCenterTextAlignment); break;
      case kRightText: cell()->setAlignment(NSRightTextAlignment); break;
      default: break;
    }
    setDelegate(this);
    setNextKeyView(edit->getParentView());
    NSView* frameView = edit->getParentView();
    // A frame view with its own focus method is preferred, so that it can keep track of the
    // focused subview; a plain view falls back to the window.
    if (frameView->respondsToSelector("makeSubViewFirstResponder:")) {
      makeSubViewFirstResponder(frameView, this);
    } else if (NSWindow* win = window()) {
      win->makeFirstResponder(this);
    }
    *containerOut = container;
  }

  // Moves the container to the visible part of the control; the field, being a subview, moves with
  // it and is clipped to it. After removal _textEdit is null and the call does nothing, which
  // matters because the container is gone by then.
  void syncSize() {
    if (!_textEdit) return;
    const CRect visible = _textEdit->getCallback()->platformGetVisibleSize();
    container->setFrame(
        NSMakeRect(visible.left, visible.top, visible.getWidth(), visible.getHeight()));
    _textEdit->getParentView()->setNeedsDisplayInRect(CocoaTextEdit::redrawArea(visible));
  }

  // Detaches the field for good. It needs the container, which it releases and clears, so it can
  // run only once per field.
  void removeFromSuperview() override {
    CocoaTextEdit* edit = _textEdit;
    // Cleared before the focus changes: ending the edit can call back into this object, and those
    // methods then find no text edit and leave the callback alone.
    _textEdit = nullptr;
    NSView* frameView = container->superview();
    // Focus goes back to the parent view while the field still has a window.
    if (NSWindow* w = window()) w->makeFirstResponder(frameView);
    container->removeFromSuperview();
    NSTextField::removeFromSuperview();
    // Balances the new in the constructor; the superview's own reference ended with the removal.
    container->release();
    container = nullptr;
    (void)edit;
  }

  // Returning true tells AppKit the command was handled, false lets the field act on it. Return
  // ends the edit with true, while Tab and back-tab send the same virtual key 2 with modifiers 0
  // and 1 and pass on the callback's answer.
  bool control_textView_doCommandBySelector(NSTextField*, const char* selector) override {
    if (!_textEdit) return false;
    IPlatformTextEditCallback* cb = _textEdit->getCallback();
    if (std::strcmp(selector, "insertNewline:") == 0) {
      cb->platformLooseFocus(true);
      return true;
    }
    if (std::strcmp(selector, "insertTab:") == 0) return cb->platformOnKeyDown(keyOf(2, 0));
    if (std::strcmp(selector, "insertBacktab:") == 0) return cb->platformOnKeyDown(keyOf(2, 1));
    if (std::strcmp(selector, "cancelOperation:") == 0) {
      // The control sees the key first; only if it does not use it does the edit end, with false.
      // The command counts as handled in both cases.
      if (!cb->platformOnKeyDown(keyOf(6, 0))) cb->platformLooseFocus(false);
      return true;
    }
    return false;
  }

  void textDidChange() override {
    if (_textEdit) _textEdit->getCallback()->platformTextDidChange();
    NSTextField::textDidChange();
  }

private:
  CocoaTextEdit* _textEdit = nullptr;
  NSView* container = nullptr;
};

// The run-time menu class: a native menu of an option menu, with its private record.
struct QXMGUI_NSMenu_Var {
  COptionMenu* optionMenu = nullptr;
  COptionMenu* selectedMenu = nullptr;
  int32_t selectedItem = 0;
};

class QXMGUI_NSMenu : public NSMenu, public NSMenuItem::Target {
public:
  // Builds the whole tree at once, calling itself for submenus. The index counts separators and
  // submenu entries too, so a tag can be passed straight to getEntry. With the entries A,
  // separator, B, the item B gets tag 2 and, under prefix setting 2, the title "3 B".
  explicit QXMGUI_NSMenu(COptionMenu* menu) : _private(new QXMGUI_NSMenu_Var) {
    _private->optionMenu = menu;
    const bool multipleCheck = (menu->getStyle() & COptionMenu::kMultipleCheckStyle) != 0;
    int32_t index = 0;
    for (CMenuItem* item : menu->getItems()) {
      const std::string title =
          NSViewOptionMenu::entryTitle(item->getTitle(), index, menu->getPrefixNumbers());
      NSMenuItem* native = nullptr;
      if (item->getSubmenu()) {
        native = new NSMenuItem(title, false, "");
        QXMGUI_NSMenu* sub = new QXMGUI_NSMenu(item->getSubmenu());
        native->setSubmenu(sub);
        // The item now holds the submenu, so the reference from new is dropped; native and nsImage
        // below are handled the same way.
        sub->release();
      } else if (item->isSeparator()) {
        addItem(NSMenuItem::separatorItem());
        ++index;
        continue;
      } else {
        const char* key = item->getKeycode();
        native = new NSMenuItem(title, true, key ? key : "");
        native->setTarget(this);
        native->setTag(index);
        if (item->isTitle()) native->setIndentationLevel(1);
        native->setState(multipleCheck && item->isChecked() ? NSOnState : NSOffState);
        if (key && *key) {
          // The toolkit's Control becomes Command and its Apple key becomes Control. An entry with
          // key "s" and kControl plus kShift therefore shows as Command-Shift-S.
          const int32_t m = item->getKeyModifiers();
          uint32_t mask = 0;
          if (m & kControl) mask |= NSCommandKeyMask;
          if (m & kShift) mask |= NSShiftKeyMask;
          if (m & kAlt) mask |= NSAlternateKeyMask;
          if (m & kApple) mask |= NSControlKeyMask;
          native->setKeyEquivalentModifierMask(mask);
        }
      }
      if (CBitmap* icon = item->getIcon())
        if (CGBitmap* b = dynamic_cast<CGBitmap*>(icon->getPlatformBitmap()))
          if (CGImageRef image = b->getCGImage()) {
            NSImage* nsImage = new NSImage(NSSize{static_cast<double>(CGImageGetWidth(image)),
                                                  static_cast<double>(CGImageGetHeight(image))});
            nsImage->drawCGImage(image);
            native->setImage(nsImage);
            nsImage->release();
          }
      addItem(native);
      native->release();
      ++index;
    }
  }

  // Disabled entries and titles cannot be chosen. A tag without an entry counts as valid.
  bool validateMenuItem(NSMenuItem* item) override {
    if (!_private || !_private->optionMenu) return true;
    CMenuItem* entry = _private->optionMenu->getEntry(item->tag());
    return !entry || !(entry->getFlags() & (CMenuItem::kDisabled | CMenuItem::kTitle));
  }

  void menuItemSelected(NSMenuItem* item) override {
    // Climbs from a submenu to the root, because resultOf looks only there. The stored menu is the
    // one owning the item, so picking the third entry of a submenu reports that submenu with index
    // 2.
    QXMGUI_NSMenu* top = this;
    while (auto* up = dynamic_cast<QXMGUI_NSMenu*>(top->supermenu())) top = up;
    top->setSelectedMenu(_private->optionMenu);
    top->setSelectedItem(item->tag());
  }

  COptionMenu* optionMenu() const { return _private->optionMenu; }
  COptionMenu* selectedMenu() const { return _private->selectedMenu; }
  int32_t selectedItem() const { return _private->selectedItem; }
  void setSelectedMenu(COptionMenu* m) { _private->selectedMenu = m; }
  void setSelectedItem(int32_t i) { _private->selectedItem = i; }

protected:
  ~QXMGUI_NSMenu() override { delete _private; }

private:
  QXMGUI_NSMenu_Var* _private;
};

void initTextFieldClass() {
  if (!gTextFieldClass) {
    gTextFieldClass = makeRuntimeClass("QXMGUI_NSTextField", "NSTextField");
    if (gTextFieldClass)
      std::snprintf(gTextFieldClassName, sizeof gTextFieldClassName, "%s",
                    class_getName(gTextFieldClass));
  }
}

// As with the text field, a failed attempt leaves the pointer null and the name empty, and popup
// then declines to open.
void initMenuClass() {
  if (!gMenuClass) {
    gMenuClass = makeRuntimeClass("QXMGUI_NSMenu", "NSMenu");
    if (gMenuClass)
      std::snprintf(gMenuClassName, sizeof gMenuClassName, "%s", class_getName(gMenuClass));
  }
}
} // namespace

const char* textFieldClassName() {
  initTextFieldClass();
  return gTextFieldClassName;
}

const char* menuClassName() {
  initMenuClass();
  return gMenuClassName;
}

// Emptying pointers and names lets both classes be made again on next use. Name pointers handed
// out earlier stay valid but then read as empty.
void cleanupTextEditAndMenuClasses() {
  if (gMenuClass) objc_disposeClassPair(gMenuClass);
  gMenuClass = nullptr;
  gMenuClassName[0] = 0;
  if (gTextFieldClass) objc_disposeClassPair(gTextFieldClass);
  gTextFieldClass = nullptr;
  gTextFieldClassName[0] = 0;
}

// The text edit ------------------------------------------------------------------------------

NSRect CocoaTextEdit::fieldFrame(double w, double h, double ix, double iy, double fitted) {
  // Half of each inset counts, at the left and at the top. For a 100 by 20 control with insets 4
  // and 2, inner is 19: a fitted height of 15 gives (2, 2, 98, 15), while 22 does not fit and
  // gives (2, 1, 98, 22), running past the bottom.
  const double inner = h - iy / 2;
  if (fitted < inner) return NSMakeRect(ix / 2, (inner - fitted) / 2, w - ix / 2, fitted);
  return NSMakeRect(ix / 2, iy / 2, w - ix / 2, fitted);
}

// Adds 15 units on every side: a visible area at (20, 30) of 100 by 20 gives (5, 15) with 130 by
// 50.
NSRect CocoaTextEdit::redrawArea(const CRect& v) {
  return NSMakeRect(v.left - 15, v.top - 15, v.getWidth() + 30, v.getHeight() + 30);
}

CocoaTextEdit::CocoaTextEdit(NSView* parentView, IPlatformTextEditCallback* callback)
    : IPlatformTextEdit(callback), parent(parentView) {
  initTextFieldClass();
  NSView* container = nullptr;
  // The field installs itself in the parent view; the reference from new belongs to this object
  // until its destructor.
  textField = new QXMGUI_NSTextField(this, &container);
}

CocoaTextEdit::~CocoaTextEdit() {
  if (textField) {
    // Must come before the release, since it cuts the field's link to this object and its
    // callback.
    textField->removeFromSuperview();
    // Autorelease instead of release, so that a field whose own method is still on the call stack
    // stays valid until the pool drains.
    textField->autorelease();
  }
}

bool CocoaTextEdit::isTypeOf(const char* className) const {
  return isName(className, "CocoaTextEdit") || IPlatformTextEdit::isTypeOf(className);
}

const char* CocoaTextEdit::getText() {
  // Kept in a member because the caller gets a bare pointer, valid until the next getText or the
  // end of this object.
  text = textField ? textField->stringValue() : std::string();
  return text.c_str();
}

bool CocoaTextEdit::setText(const char* t) {
  if (textField) textField->setStringValue(t ? t : "");
  return true;
}

bool CocoaTextEdit::updateSize() {
  if (auto* field = dynamic_cast<QXMGUI_NSTextField*>(textField)) field->syncSize();
  return true;
}

// The option menu ----------------------------------------------------------------------------

std::string NSViewOptionMenu::entryTitle(const char* title, int32_t index, int32_t prefix) {
  // Numbers start at 1. For index 4, settings 2, 3 and 4 give "5 ", "05 " and "005 "; any other
  // setting adds no number.
  const int32_t n = index + 1;
  char number[16] = "";
  if (prefix == 2) std::snprintf(number, sizeof number, "%1d ", static_cast<int>(n));
  if (prefix == 3) std::snprintf(number, sizeof number, "%02d ", static_cast<int>(n));
  if (prefix == 4) std::snprintf(number, sizeof number, "%03d ", static_cast<int>(n));
  return std::string(number) + (title ? title : "");
}

NSMenu* NSViewOptionMenu::buildMenu(COptionMenu* optionMenu) {
  initMenuClass();
  return optionMenu ? new QXMGUI_NSMenu(optionMenu) : nullptr;
}

PlatformOptionMenuResult NSViewOptionMenu::resultOf(NSMenu* menu) {
  PlatformOptionMenuResult result;
  auto* m = dynamic_cast<QXMGUI_NSMenu*>(menu);
  // Covers a foreign or null menu as well as a pop-up closed without a choice.
  if (!m || !m->selectedMenu()) {
    result.menu = nullptr;
    result.index = 0;
    return result;
  }
  result.menu = m->selectedMenu();
  result.index = m->selectedItem();
  return result;
}

void NSViewOptionMenu::choose(NSMenuItem* item) {
  if (item && item->getTarget() && item->getTarget()->validateMenuItem(item))
    item->getTarget()->menuItemSelected(item);
}

// Shows the menu at the control's place and returns once it is closed. Without a Mac frame or the
// menu class it returns the empty result and shows nothing.
PlatformOptionMenuResult NSViewOptionMenu::popup(COptionMenu* optionMenu) {
  PlatformOptionMenuResult none;
  none.menu = nullptr;
  none.index = 0;
  initMenuClass();
  CFrame* frame = optionMenu ? optionMenu->getFrame() : nullptr;
  NSViewFrame* macFrame = frame ? dynamic_cast<NSViewFrame*>(frame->getPlatformFrame()) : nullptr;
  if (!gMenuClass || !macFrame) return none;
  NSAutoreleasePool pool;
  NSMenu* menu = buildMenu(optionMenu);
  CPoint topLeft(optionMenu->getViewSize().left, optionMenu->getViewSize().top);
  // The anchor below is a child of the frame's view, so the control's corner has to be in frame
  // coordinates.
  optionMenu->localToFrame(topLeft);
  const double w = optionMenu->getViewSize().getWidth(), h = optionMenu->getViewSize().getHeight();
  const int32_t style = optionMenu->getStyle();
  const bool popUpStyle = (style & COptionMenu::kPopupStyle) != 0;
  // A pull-down cell uses item 0 as its title and does not list it. The blank item takes that
  // place, as the first real entry would otherwise be lost; its tag -1 cannot match an entry
  // index.
  if (!popUpStyle) {
    NSMenuItem* title = new NSMenuItem("", true, "");
    title->setTag(-1);
    menu->insertItem_atIndex(title, 0);
    title->release();
  }
  const int32_t current = static_cast<int32_t>(optionMenu->getValue());
  // Marks only the current entry. With multiple checks the marks were already set from the entries
  // while the menu was built.
  if (!(style & COptionMenu::kMultipleCheckStyle) && (style & COptionMenu::kCheckStyle))
    if (NSMenuItem* item = menu->itemWithTag(current)) item->setState(NSOnState);
  NSView* frameView = macFrame->getNSView();
  // A temporary view covering the control, which gives the cell a place to open the menu from; it
  // is removed right after the click.
  NSView* anchor = new NSView(NSMakeRect(topLeft.x, topLeft.y, w, h));
  frameView->addSubview(anchor);
  NSPopUpButtonCell* cell = new NSPopUpButtonCell("", !popUpStyle);
  // Keeps the cell from putting its own mark on the selected item, so the states set above stay as
  // they are.
  cell->setAltersStateOfSelectedItem(false);
  cell->setAutoenablesItems(false);
  cell->setMenu(menu);
  // Makes the pop-up open with the current entry over the control.
  if (popUpStyle) cell->selectItemWithTag(current);
  cell->performClickWithFrame_inView(NSMakeRect(0, 0, w, h), anchor);
  anchor->removeFromSuperviewWithoutNeedingDisplay();
  anchor->release();
  cell->release();
  // Read before the release, since the record of the choice is deleted with the menu.
  const PlatformOptionMenuResult result = resultOf(menu);
  menu->release();
  return result;
}

} // namespace qxmgui
