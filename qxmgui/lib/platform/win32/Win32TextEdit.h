#pragma once
// The Windows text field and pop-up menu: a subclassed "EDIT" control laid over a text
// edit while it is edited, and a native pop-up menu built from an option menu.

#include "../IPlatformOptionMenu.h"
#include "../IPlatformTextEdit.h"

#include <windows.h>

#include <string>
#include <vector>

namespace qxmgui {

class COptionMenu;

class Win32TextEdit : public IPlatformTextEdit {
public:
  Win32TextEdit(IPlatformTextEditCallback* callback, HWND parent);

  bool isTypeOf(const char* className) const override;
  const char* getText() override { return text_.c_str(); }
  bool setText(const char* newText) override;
  bool updateSize() override { return false; }

  HWND getWindow() const { return editWindow_; }
  // The text edit whose control this is, or null.
  static Win32TextEdit* fromWindow(HWND control);
  // Sets the control's colours on its device context and answers the background brush.
  HBRUSH colorControl(HDC dc);

  // The field's rectangle for a callback's rectangle, font size and inset.
  static CRect fieldRect(CRect rect, CCoord fontSize, const CPoint& inset, CCoord* usedSize);

protected:
  ~Win32TextEdit() override;

private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void textChanged();

  HWND editWindow_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH backBrush_ = nullptr;
  WNDPROC previousProcedure_ = nullptr;
  std::string text_;
  std::string originalText_; // what Escape goes back to
};

class Win32OptionMenu : public IPlatformOptionMenu {
public:
  explicit Win32OptionMenu(HWND owner) : ownerWindow_(owner) {}

  bool isTypeOf(const char* className) const override;
  PlatformOptionMenuResult popup(COptionMenu* optionMenu) override;

  // The native menu of an option menu; entries numbered from `base`, which moves on.
  HMENU buildMenu(COptionMenu* menu, int32_t& base);
  // The menu and entry index an identifier was given to, (null, 0) when none.
  static PlatformOptionMenuResult resolve(COptionMenu* menu, int32_t id, int32_t& base);
  // The title an entry shows with the menu's prefix-number setting (entry numbers from 1).
  static std::string numberedTitle(int32_t prefixNumbers, int32_t number, const char* title);
  // Frees the entry icons of the last build.
  void releaseIcons();

private:
  HWND ownerWindow_;
  std::vector<HBITMAP> icons_;
};

} // namespace qxmgui
