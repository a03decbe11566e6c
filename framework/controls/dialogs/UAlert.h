// The framework's message box: a modal dialog with an icon of its kind, a text of
// one or more lines, up to three push buttons and, on request, the check box "Do not show
// this message again". show and showWithDontAsk build it, run it modally and answer the
// number of the pressed button (1 to 3; 0 when it was closed any other way). Called off the
// main thread they hand the request to the main thread (UThreadUI) and wait. The caller's
// texts must live until the alert has run. User-interface thread, except show and
// showWithDontAsk.
#pragma once
#include "UModalDialog.h"

class UAlert : public UModalDialog {
public:
  // The check box's tag; it does not close the alert.
  static constexpr int32 kDontAskTag = 4;
  // The alert's frame before it is sized, the icon square and the widest text area.
  static constexpr int32 kIconSize = 48;
  static constexpr int32 kMaxTextWidth = 450;
  // Characters of the text that are measured.
  static constexpr int32 kMeasuredLength = 1023;

  // The icon an alert shows: the system's warning, question or information icon.
  enum Kind : int32 { kWarning = 0, kQuestion = 1, kNote = 2 };

  // The empty alert of the class factory.
  UAlert();
  // The caller's result integer chooses the icon (non-zero: question, else the kind) and is
  // set to 0; the pressed button's number is written there. b1 null gives "OK". The alert is
  // centred over the application's active document window when one is shown, else in the
  // main screen area (a position stored by an earlier alert then applies).
  UAlert(int32* result, const char* text, const char* button1, const char* button2,
         const char* button3, bool* dontAsk, int32 style, Kind kind = kWarning);
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // A button's value: its tag into the result, then close; the check box's value: into
  // the don't-ask byte.
  void update(CmObject* changedObject, int32 message) override;

  // Any thread. 0 to 3.
  static int32 show(const char* text, const char* button1, const char* button2,
                    const char* button3);
  // With a non-null dontAsk the check box is shown; the byte is set to false first and
  // holds the box's state afterwards. With null exactly like show.
  static int32 showWithDontAsk(const char* text, const char* button1, const char* button2,
                               const char* button3, bool* dontAsk);
  // Mac: the system's save-changes question; 1 save, 2 don't save, 3 cancel.
  static int32 askSaveChanges(const char* text);
  // The framework's alert on the main thread: builds, runs and releases it. show gives a
  // note (information icon), showWithDontAsk a warning.
  static int32 run(const char* text, const char* button1, const char* button2, const char* button3,
                   bool* dontAsk, int32 style = 0, Kind kind = kWarning);

  // The parts of the layout.
  int32 getButtonWidth(int32 index) const;
  UView* getTextFrame() const { return textFrame_; }
  UView* getButton(int32 index) const;
  UView* getCheckBox() const { return checkBox_; }
  const char* getButtonText(int32 index) const;
  const char* getText() const { return text_; }

private:
  // The icon view for the square (the platform's icon of the kind), or null.
  static UView* newIconView(const URect& square, Kind kind);
  // The window the alert is centred over: the active document window, else the front
  // one shown; null when none is shown.
  static UWindow* windowToCentreOver();

  int32* result_ = nullptr;
  const char* text_ = nullptr;
  const char* buttonTexts_[3] = {};
  int32 buttonWidths_[3] = {};
  bool* dontAsk_ = nullptr;
  UView* textFrame_ = nullptr;
  UView* buttons_[3] = {};
  UView* checkBox_ = nullptr;
};
