// The modal dialog that edits one text in a text editor view: the view fills the dialog
// inside the scheme's margin (with a border) above OK and Cancel. When the dialog opens the
// view shows the dialog's text in its font and takes the focus; OK takes the view's text
// (the view loses the focus first, so that a view that syncs on focus writes it back) and
// closes, Cancel closes. Built, run modally, read and released by its creator; the text
// view control edits its text in it. User-interface thread only.
#pragma once
#include "FString.h"
#include "UFont.h"
#include "UModalDialog.h"

class UTextEditorView;

class UTextEditorDialog : public UModalDialog {
public:
  static constexpr int32 kStyle = 0x1001;
  static constexpr int32 kOkTag = 1;
  static constexpr int32 kCancelTag = -1;

  // A dialog of the rectangle's size with the title; the editor view gets the options plus
  // the border.
  UTextEditorDialog(const URect& frame, const char* title, int32 options);
  ~UTextEditorDialog() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UTextEditorDialog"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return nullptr; }

  // Stored; shown in the view at once while the dialog is open.
  void setText(const char* text);
  void setFont(const UFont& font);
  // The text: while the dialog is open the view's current text first (CR dropped); never
  // null.
  const char* getText();
  // 1 until the dialog is confirmed with OK.
  int32 isCancelled() const { return cancelled_; }
  UTextEditorView* getEditorView() const { return editorView_; }

  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  // OK (tag 1) and Cancel (tag -1) of the buttons.
  void update(CmObject* changedObject, int32 message) override;

  // Runs a dialog titled title over the rectangle's size with the font on the text: true with
  // the edited text in text when confirmed, false (the text as it was) when cancelled.
  static bool run(const URect& frame, const char* title, const UFont& font, FString& text);

private:
  UTextEditorView* editorView_ = nullptr;
  UFont font_;
  FString text_;
  int32 cancelled_ = 1;
  bool open_ = false;
};
