#pragma once
// The two native controls the Mac layer borrows while a control is edited: a single-line
// text field over a text edit control (run-time class "QXMGUI_NSTextField"), and the
// pop-up menu of an option menu (run-time class "QXMGUI_NSMenu").

#include "../IPlatformOptionMenu.h"
#include "../IPlatformTextEdit.h"

#include "AppKit/AppKit.h"

namespace qxmgui {

class COptionMenu;

class CocoaTextEdit : public IPlatformTextEdit {
 public:
  CocoaTextEdit(NSView* parent, IPlatformTextEditCallback* callback);

  bool isTypeOf(const char* className) const override;
  const char* getText() override;
  bool setText(const char* text) override;
  bool updateSize() override;

  NSTextField* getTextField() const { return textField; }
  IPlatformTextEditCallback* getCallback() const { return textEdit; }
  NSView* getParentView() const { return parent; }

  // The field's frame in its container for a control of width w and height h with the
  // text inset (ix, iy) and the field's fitted height: centred vertically in the inset area
  // when it fits there.
  static NSRect fieldFrame(double w, double h, double ix, double iy, double fittedHeight);
  // The rectangle redrawn around the visible area when the field follows the control.
  static NSRect redrawArea(const CRect& visible);

 protected:
  ~CocoaTextEdit() override;

 private:
  NSTextField* textField = nullptr;
  NSView* parent;
  std::string text;
};

class NSViewOptionMenu : public IPlatformOptionMenu {
 public:
  PlatformOptionMenuResult popup(COptionMenu* optionMenu) override;

  // The title of entry index (0-based) of a menu with that prefix setting.
  static std::string entryTitle(const char* title, int32_t index, int32_t prefixNumbers);
  // The native menu of an option menu (the caller releases it).
  static NSMenu* buildMenu(COptionMenu* optionMenu);
  // The menu and entry a native menu tree reports after a choice (none, 0 without one).
  static PlatformOptionMenuResult resultOf(NSMenu* menu);
  // Chooses an item as a click would (for tests of the tree without a pop-up).
  static void choose(NSMenuItem* item);
};

// The names the run-time classes got in this process (made on first use).
const char* textFieldClassName();
const char* menuClassName();
// Disposes of the menu and text-field classes (the frame's cleanup calls it).
void cleanupTextEditAndMenuClasses();

}  // namespace qxmgui
