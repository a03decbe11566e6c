// The modal dialog: a top-level window of its own native class, run by the controller's
// modal loop while the application's other windows are disabled. It adds a default button
// that Return and Enter press, Escape as "close", OK/Cancel and help buttons at the bottom,
// the dialog scheme, and the storing of its size and position when it closes. Closing stops
// the modal loop only: the creator reads the answer and releases the dialog.
// User-interface thread only (other threads go through UThreadUI).
#pragma once
#include "UWindow.h"

class UScheme;

class UModalDialog : public UWindow {
public:
  static constexpr const char* kClassName = "MarnovaskModalWindowClass";
  // Style bits every modal dialog has ("dialogstyle").
  static constexpr uint32 kDialogStyle = 0x400F2;
  // "noframe": a plain pop-up without dialog frame or caption.
  static constexpr uint32 kNoFrame = 0x10000000;
  // The style value of a plain window, and the stored flags it gives.
  static constexpr int32 kPlainStyle = -2;
  static constexpr uint32 kPlainFlags = 0x40040;
  // The cancel tag of addOkCancelButtons that leaves the Cancel button out.
  static constexpr int32 kNoCancel = -2;
  // Scheme metrics of the layout.
  static constexpr int32 kMetricMargin = 0;
  static constexpr int32 kMetricButtonHeight = 1;
  static constexpr int32 kMetricButtonWidth = 2;
  static constexpr int32 kMetricScrollBarWidth = 6;
  static constexpr int32 kMetricCheckBoxHeight = 9;
  // The empty dialog of the class factory (no native window).
  UModalDialog();
  UModalDialog(const URect& frame, int32 style, const char* title);
  UModalDialog(const UModalDialog&) = delete;
  ~UModalDialog() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // Passed on to the object the window's controller names.
  void update(CmObject* changedObject, int32 message) override;
  UScheme* getScheme() const override;
  bool onKeyDown(int32 event) override;
  // "Before Close" to the controller (or the only base view), the size and position
  // stored by the style, then the modal loop stops; the dialog stays alive.
  bool close() override;

  // Shows the dialog and returns when it has closed; true. False, without showing it, when
  // a part of the dialog could not be made.
  virtual bool runModal();
  bool isComplete() const { return complete_; }

  // The view that Return and Enter press (one reference held); null clears.
  void setDefaultButton(UView* button);
  UView* getDefaultButton() const { return defaultButton_; }
  // OK (and Cancel unless cancelTag is kNoCancel) at the bottom right; OK is the default
  // button. topLeft, when given, receives the OK button's top-left corner; returned.
  UPoint* addOkCancelButtons(int32 okTag, int32 cancelTag, UPoint* topLeft);
  // The client area sized to the subviews' extent plus the margins (the subviews keep their
  // places meanwhile).
  void fitToSubviews(int32 rightMargin, int32 bottomMargin);
  // A help button at the bottom left, only while an online help system exists.
  void addHelpButton(const char* topic);
  // The first control in the subtree (depth first, subview order) with the tag, or null.
  static UView* findControlWithTag(UView* root, int32 tag);

  // The scheme of every modal dialog (the application's default scheme unless one was
  // set; the dialog layer holds one reference).
  static UScheme* getDialogScheme();
  static void setDialogScheme(UScheme* scheme);
  // Whether an online help system exists (set by the help layer).
  static void setHelpAvailable(bool available);
  static bool isHelpAvailable();
  // The scheme's help button in the rectangle for the topic, while an online help system
  // exists; else null.
  static UView* makeHelpButton(UScheme* scheme, const URect& frame, const char* topic);

  static bool registerClass();

protected:
  // A part of the dialog found no memory: the dialog is not shown.
  void setIncomplete() { complete_ = false; }
  // A scheme metric of the dialog scheme.
  int32 metric(int32 index) const;
  // A push button of the scheme's control factory (a text button when it has none). The
  // dialog's own buttons have style 1: a button that gains the focus becomes the default.
  UView* newButton(const URect& frame, CmObject* value, const char* caption, int32 style = 1);

private:
  void createNativeWindow();
  void destroyNativeWindow();

  UView* defaultButton_ = nullptr;
  // The current scheme when the dialog was made; it is current again when the dialog goes
  // (the dialog scheme is current meanwhile).
  UScheme* savedScheme_ = nullptr;
  bool schemeSwitched_ = false;
  // Between runModal and the close that ends it: only that close stops the loop.
  bool running_ = false;
  bool complete_ = true;
};
