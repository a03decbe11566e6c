// The non-modal dialog: a top-level window of the document window class that other
// windows do not wait for. It uses the dialog scheme, brings itself to the front of its
// desktop plane with the keyboard focus when activated, and passes the messages it does
// not handle on to its owner window (never message 2005). User-interface thread only.
#pragma once
#include "UWindow.h"

class UDialog : public UWindow {
public:
  // Every dialog has this style bit.
  static constexpr uint32 kDialogBit = 0x40000;
  // The message id that is never passed on to the owner.
  static constexpr uint32 kLocalMessage = 2005;

  // The empty dialog of the class factory (no native window).
  UDialog();
  UDialog(const URect& frame, int32 style, const char* title);
  UDialog(const UDialog&) = delete;
  ~UDialog() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  int32 handleMessage(FMessage& message) override;
  UScheme* getScheme() const override;
  bool onActivated() override;
  bool onDeactivated() override;

private:
  void createNativeWindow();
  void destroyNativeWindow();
};
