// Hosted views, both ways. UPlugView hosts a component's own view (an IPlugView) in the view
// tree: on Windows in a native child window of class "UPlugViewWindowClass" that it makes
// at the view's place when the view is attached, on the Mac in the view's window itself
// (once that window is on the screen). It
// passes size, focus, key, wheel and idle events on and removes the child again when
// detached. UHostPlugView is the framework's IPlugView: a framework view handed to a
// component, shown in a child window inside the parent the component gives it.
// Main thread only.
#pragma once
#include "IPlugView.h"
#include "UView.h"

class UChildWindow;

class UPlugView : public UView {
public:
  static constexpr const char* kWindowClass = "UPlugViewWindowClass";
  static constexpr const char* kWindowTitle = "Plugin View";

  UPlugView() = default;
  // Owns the plug-in view (the caller's reference); takes part in the keyboard focus.
  UPlugView(const URect& frame, const char* name, IPlugView* plugView);
  UPlugView(const UPlugView& other);
  ~UPlugView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  void onResized(const URect& oldBounds) override;
  // The idle message (1000) and "Wheel" ("Distance") go to the plug-in view.
  int32 handleMessage(FMessage& message) override;
  // The key as one value (character, key code << 8, modifiers << 16) to onKey; handled when
  // it answers 0.
  bool onKeyDown(int32 event) override;
  void onFocusGained() override;
  void onFocusLost() override;

  IPlugView* getPlugView() const { return plugView_; }
  // The native child window (Windows), null while not attached.
  void* getChildWindow() const { return child_; }
  // The plug-in's place in the parent handed to it: the child window's own area on
  // Windows, the view's place in its window on the Mac.
  URect getPlugRect() const;

  // The window class (the initializer "UPlugView" registers it; false when it cannot).
  static bool registerWindowClass();
  static bool unregisterWindowClass();
  // Windows: a message of the child window (procedure steps of the class).
  intptr_t onChildMessage(void* window, uint32 message, uintptr_t wParam, intptr_t lParam);

private:
  static constexpr const char* kAttachLater = "UPlugView attach";
  void tellFocus(bool gained);
  void attachPlugView();
  // Platform bodies (UPlugView_win.cpp, UPlugView_mac.cpp).
  // Whether the window is on the screen already (the Mac shows a component's own window
  // over it only then).
  bool windowOnScreen() const;
  void* createChild();
  void destroyChild();
  void placeChild();

  IPlugView* plugView_ = nullptr;
  void* child_ = nullptr;
  bool attachedToPlug_ = false;
  bool attachPending_ = false;
};

class UHostPlugView : public CmObject, public IPlugView2 {
public:
  // Keeps a reference to the view.
  explicit UHostPlugView(UView* view);
  UHostPlugView(const UHostPlugView& other);
  UHostPlugView& operator=(const UHostPlugView&) = delete;
  ~UHostPlugView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  tresult attached(void* parent) override;
  tresult removed() override;
  tresult onIdle() override { return kResultOk; }
  tresult onWheel(float) override { return kResultOk; }
  // To the child window's focus view and its parents, then the window; 0 when one took it.
  tresult onKey(int32 character, int32 virtualKey, int32 modifiers) override;
  tresult onSize(PlugViewRect* rect) override;
  tresult onFocus(bool gained) override;
  tresult getSize(PlugViewRect* rect) override;
  tresult setFrame(FUnknown* frame) override;

  UView* getView() const { return view_; }
  UChildWindow* getChildWindow() const { return child_; }

private:
  // The child's place in its parent (platform bodies).
  void placeChild(const URect& rect);

  UChildWindow* child_ = nullptr;
  UView* view_ = nullptr;
  FUnknown* frame_ = nullptr;
};
