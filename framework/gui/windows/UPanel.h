// The panel: a floating tool window above the document windows (the panel plane of the
// desktop). On Windows a tool window of class "MarnovaskPanelWindowClass" owned by the
// application's frame window that always shows an active frame and cannot be maximised; on
// the Mac a floating window (a simple window in the floating group for style 0x10000000).
// User-interface thread only.
#pragma once
#include "UWindow.h"

class UPanel : public UWindow {
public:
  static constexpr const char* kClassName = "MarnovaskPanelWindowClass";
  // Style: the scheme does not prepare the panel.
  static constexpr uint32 kNoSchemePreparation = 0x20000;
  // Style: the side-bar look (Windows): no caption; a bar left and right of the client area
  // in the scheme's brush 38, inside a raised edge.
  static constexpr uint32 kSideBar = 0x80000000;
  // The window kind the scheme prepares a panel as.
  static constexpr int32 kPanelWindowKind = 19;

  // The empty constructor makes the object only (no native window).
  UPanel();
  // An empty title becomes "Panel"; an empty frame (50, 50, 250, 200). Unless the style has
  // kNoSchemePreparation, the default scheme prepares the new window as a panel. On Windows
  // the frame is relative to the client area of the multiple-document client, when there
  // is one.
  UPanel(const URect& frame, uint32 style, const char* title);
  UPanel(const UPanel&) = delete;
  ~UPanel() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // The application's default scheme, whatever scheme is current.
  UScheme* getScheme() const override;
  // Brings the panel to the front of the panel plane (unless it is there) and activates its
  // views.
  bool onActivated() override;
  bool onDeactivated() override;

  // With the side-bar look: half the caption height plus the frame and border heights.
  int32 getSideBorderWidth() const override;

  // The top-left corner of the native window on the screen.
  UPoint getScreenOrigin() const;

  static bool registerClass();

private:
  void createNativeWindow();
  void destroyNativeWindow();
};
