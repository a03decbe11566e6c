// The ordinary top-level window: it creates its native window in its constructor (a Win32
// window of class "MarnovaskDocWindowClass", a Carbon document window on the Mac) and
// destroys it in its destructor. User-interface thread only.
#pragma once
#include "UWindow.h"

class UDocWindow : public UWindow {
public:
  // The class of the native windows on Windows.
  static constexpr const char* kClassName = "MarnovaskDocWindowClass";
  // Style: the scheme does not prepare the window.
  static constexpr uint32 kNoSchemePreparation = 0x20000;

  // The empty constructor makes the object only (no native window).
  UDocWindow();
  // An empty frame (width or height 0 or less) becomes (50, 50, 500, 400).
  UDocWindow(const URect& frame, uint32 style, const char* title);
  UDocWindow(const UDocWindow&) = delete;
  ~UDocWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  bool onActivated() override;
  bool onDeactivated() override;

  // Windows: registers the window class once; false (after showing an error) when the
  // system refuses it. Always true on the Mac.
  [[nodiscard]] static bool registerClass();
  // Windows: new windows go into the frame's multiple-document client (the controller runs
  // mode 0 and its client exists).
  static bool inMDIClient();
  // Mac: a new Carbon window of a document window's `style` over the content `frame`, with a
  // close box where the style has one of `closeBoxStyles`; null when none could be made.
  static void* newCarbonWindow(uint32 style, const URect& frame, uint32 closeBoxStyles);
  // Windows: a new native window of this class for a document window's `style`, over the
  // client `frame`, with `documentEx` as the extended styles of a window that is no tool
  // window; null when the class or the window could not be made. Inside the client
  // (inMDIClient) the window is the client's child and the frame is in the client's
  // coordinates; WS_EX_MDICHILD is dropped when there is no client to hold the window.
  static void* newWin32Window(uint32 style, const URect& frame, const char* title,
                              uint32 documentEx);

private:
  void createNativeWindow();
  void destroyNativeWindow();
};
