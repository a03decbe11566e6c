// The key field of the key-command editors: it captures one key stroke as a UKeyCode and
// shows its translated text ("Ctrl+Shift+F1"). A modifier key alone, Tab and Shift+Tab,
// PgUp, PgDown and F1 without modifiers are left to the dialog. Each captured key tells the
// field's dependents (message 1); a focused field shows inverted colours.
// User-interface thread only.
#pragma once
#include "UKeyCode.h"
#include "UTextDisplay.h"
#include <new>

class UKeyCodeEdit : public UTextDisplay {
public:
  UKeyCodeEdit();
  UKeyCodeEdit(const URect& frame, int32 style);
  UKeyCodeEdit(const UKeyCodeEdit& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UKeyCodeEdit(*this); }
  bool onKeyDown(int32 event) override;
  void onFocusGained() override;
  void onFocusLost() override;

  const UKeyCode& getKey() const { return key_; }
  // Shows the key (its translated text) without telling anyone.
  void setKey(const UKeyCode& key);
  // No key, no text.
  void clear();
  // Whether the field leaves the key to the dialog.
  static bool isReserved(const UKeyCode& key);

private:
  // Swaps the text and background colours and redraws.
  void invertColors();

  UKeyCode key_;
};
