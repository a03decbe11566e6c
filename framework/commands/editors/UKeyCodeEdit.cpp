/*
 * Turns a key stroke into a UKeyCode, shows its text and reports it. A stroke passes isReserved,
 * has its character upper-cased, is stored and shown by setKey, and only then announced with
 * changed(1), so a dependent that calls getKey already reads the new key.
 */
#include "UKeyCodeEdit.h"
#include "FClass.h"
#include "String.h"

namespace {
CmObject* newKeyCodeEdit() { return new (std::nothrow) UKeyCodeEdit; }

// (key code, modifiers) the field leaves to the dialog; ends with (0, 0).
constexpr uint8 kReservedKeys[][2] = {{2, 0},  {2, 1},  {15, 0}, {16, 0}, {40, 0},
                                      {54, 0}, {55, 0}, {56, 0}, {0, 0}};
} // namespace

CM_DEFINE_CLASS(UKeyCodeEdit, UTextDisplay, newKeyCodeEdit, 0)

UKeyCodeEdit::UKeyCodeEdit() = default;

UKeyCodeEdit::UKeyCodeEdit(const URect& frame, int32 style)
    : UTextDisplay(frame, style, nullptr, nullptr, 0) {
  setWantsFocus(true);
  setAlignment(0);
}

UKeyCodeEdit::UKeyCodeEdit(const UKeyCodeEdit& other) : UTextDisplay(other), key_(other.key_) {}

bool UKeyCodeEdit::isReserved(const UKeyCode& key) {
  // A modifier key alone.
  if (key.character == 0 && key.virtualKey >= 54 && key.virtualKey <= 56) return true;
  // Both numbers must match exactly: {2, 0} and {2, 1} reserve key 2 with modifiers 0 or 1, while
  // modifiers 2 is captured. New pairs go before (0, 0), which stops the loop.
  for (const auto& pair : kReservedKeys) {
    if (pair[0] == 0) break;
    if (key.virtualKey == pair[0] && key.modifiers == pair[1]) return true;
  }
  return false;
}

void UKeyCodeEdit::setKey(const UKeyCode& key) {
  key_ = key;
  FString text;
  key_.toString(text, true);
  setText(text.text());
  invalidate();
}

void UKeyCodeEdit::clear() {
  key_ = UKeyCode();
  setText("");
  invalidate();
}

bool UKeyCodeEdit::onKeyDown(int32 event) {
  UKeyCode key = UKeyCode::fromEvent(event);
  // Leaves before anything is stored, so the earlier key and its text stay.
  if (isReserved(key)) return false;
  key.character = static_cast<uint8>(CharToUpper(static_cast<char>(key.character)));
  setKey(key);
  changed(1);
  return true;
}

// A plain swap: the second call restores the first, so focus gain and loss must alternate.
void UKeyCodeEdit::invertColors() {
  const UColor text = getTextFont().getColor();
  const UColor back = getBackgroundBrush().getColor();
  UFont font = getTextFont();
  font.setColor(back);
  setTextFont(font);
  setBackBrush(UBrush(text));
  URect visible;
  if (getVisibleRect(visible)) redrawRect(visible);
}

void UKeyCodeEdit::onFocusGained() { invertColors(); }
void UKeyCodeEdit::onFocusLost() { invertColors(); }
