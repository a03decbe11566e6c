// The panel a caller adds to a platform file dialog: a framework window whose native window
// lies inside the dialog (Windows: a child window of the dialog's template, of class
// "AddedWindow"; Mac: the dialog's own window, the panel in its custom area). The added
// view is its only subview, attached to all four sides; the file selector's "FileSelector"
// messages reach the view through it, in the window's scheme (the dialog scheme unless a
// scheme for added windows is set). At most one exists at a time: getCurrent names it, so
// that the desktop finds the framework views under the mouse inside the dialog.
// User-interface thread only.
#pragma once
#include "UWindow.h"

class UScheme;

class UAddedWindow : public UWindow {
public:
  static constexpr const char* kNativeClassName = "AddedWindow";
  static constexpr const char* kNativeWindowName = "Added Window";

  // The factory's window, without a view.
  UAddedWindow();
  // The window around the view (a reference taken; null: an empty window).
  explicit UAddedWindow(UView* view);
  UAddedWindow(const UAddedWindow&) = delete;
  UAddedWindow& operator=(const UAddedWindow&) = delete;
  ~UAddedWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // The one added window that exists, or null.
  static UAddedWindow* getCurrent();
  // The scheme of added windows (one reference held; null: the dialog scheme).
  static void setAddedWindowScheme(UScheme* scheme);
  static UScheme* getAddedWindowScheme();

  UView* getView() const { return view_; }
  UScheme* getScheme() const override;
  // Gives the message to the view: its answer (1 handled), 0 without a view.
  int32 handleMessage(FMessage& message) override;
  // Nothing when visible already; else the view part is shown, then the bounds and the
  // frame follow the native window.
  bool show() override;

  // Windows: the native child window inside the hook dialog, at (0, 0), width wide and as
  // high as the view; false when it cannot be made.
  [[nodiscard]] bool createNative(void* hookDialog, int32 width);
  // Mac: the dialog's window becomes the native window (it stays the dialog's).
  void attachNative(void* dialogWindow);
  // The native window goes (Windows: destroyed and its class unregistered; Mac: let go).
  void destroyNative();
  // Windows: the native window was destroyed by its parent.
  void forgetNative();
  // Mac: draws the subviews inside the area (window coordinates) into the dialog's window,
  // outside the framework's paint; false without a native window or a device.
  bool drawArea(const URect& area);

private:
  UView* view_ = nullptr;
};
