// The framework's one-line questions: a number, a floating-point number, a text or a
// password. Each builds a small modal dialog with a field over a value of its own and OK
// and Cancel, runs it and returns the answer. A number prompt answers 0 when it was not
// confirmed; its confirmed flag (when asked for) tells that apart from an entered 0.
// User-interface thread only.
#pragma once
#include "FString.h"
#include "UModalDialog.h"

class UStringListValue;

class UCommonDialog : public UModalDialog {
public:
  // The style of the prompts and of the text prompt.
  static constexpr int32 kPromptStyle = static_cast<int32>(0x800420F2u);
  static constexpr int32 kTextPromptStyle = static_cast<int32>(0x800430F3u);
  // Scheme metric of a field's height.
  static constexpr int32 kMetricDataFieldHeight = 3;

  // The factory's dialog: frame (150, 150, 350, 300), no title.
  UCommonDialog();
  UCommonDialog(const URect& frame, int32 style, const char* title);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // OK (tag 1): confirmed, then closed; Cancel (tag -1): closed.
  void update(CmObject* changedObject, int32 message) override;
  bool isConfirmed() const { return confirmed_ != 0; }

  // The entered number, or 0 when the dialog was not confirmed; confirmed (when given)
  // receives whether it was.
  static int32 askInteger(const char* title, const char* label, int32 initial, int32 minimum,
                          int32 maximum, bool* confirmed = nullptr);
  static float askFloat(const char* title, const char* label, float initial, float minimum,
                        float maximum, bool* confirmed = nullptr);
  // True when confirmed; then answer holds the text (else it is left alone).
  static bool askText(const char* title, const char* label, const char* initialText,
                      FString* answer, bool password);
  static bool askPassword(const char* title, const char* label, const char* initialText,
                          FString* answer);
  // The text prompt whose field is a combo box offering the list's strings (the list may
  // be null: no choices); true when confirmed, then answer holds the text.
  static bool askTextWithChoices(const char* title, const char* label, const char* initialText,
                                 FString* answer, UStringListValue* choices);
  // A user name and a password (the network's logins); true when confirmed, then both are
  // filled.
  static bool askLogin(const char* title, const char* label, const char* initialName,
                       const char* initialPassword, FString* name, FString* password);

private:
  // The text prompts' dialog (350 by 90 at the least, growing with the field).
  static UCommonDialog* makeTextPrompt(const char* title);
  // The field's frame: the width of the area above the buttons less 2m, vertically centred.
  URect fieldFrame() const;

  uint8 confirmed_ = 0;
};
