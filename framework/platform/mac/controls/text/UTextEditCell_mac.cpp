// Mac bodies of the edit cell: a Carbon Unicode edit-text control over the owner while it
// has the focus. The cell's window handler sees the keys first: the framework's key rules,
// then focus navigation; keys nobody took are marked for the field and passed on. The
// field's own handler clips its drawing to the owner's parent, shows the I-beam while the
// pointer is over the field (its tracking area) and refuses typed text that the framework's
// strings cannot hold or that would go beyond the maximum length.
#include "CmString.h"
#include "HIToolbox/Appearance.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/Menus.h"
#include "HIToolbox/Scrap.h"
#include "UCarbonEventHandler.h"
#include "UClipboard.h"
#include "UControl.h"
#include "IViewServices.h"
#include "UFont.h"
#include "UTextEdit.h"
#include "UTextDisplay.h"
#include "UTextEditCell.h"
#include "UScheme.h"
#include "UValue.h"
#include "UView.h"
#include "UWindow.h"
#include <cstring>
#include <vector>

namespace {
ControlRef editCellControl(void* native) { return static_cast<ControlRef>(native); }

constexpr EventParamName kFieldKeyMarker = qxmFourCC("TXKB");
constexpr EventParamType typeBoolean = qxmFourCC("bool");

// One field at a time: its window handler and its tracking area.
EventHandlerRef gWindowHandler = nullptr;
HIViewTrackingAreaRef gTrackingArea = nullptr;

// The standard cursor again, through the controller (it shows the arrow even when its own
// cursor already is the arrow: the I-beam was shown without it).
void restoreStandardCursor() { IViewServices::get().setCursor(nullptr, nullptr); }

// Bytes of the system clipboard's text as the framework reads it (another program's text
// is read whole, by the size the clipboard reports); 0 when there is none, -1 when there is
// text the framework cannot read (not valid in its encoding).
int32 clipboardTextLength() {
  CmString* text = UClipboard::getText(UClipboard::kPlainText);
  if (!text) return UClipboard::hasFormat(UClipboard::kPlainText) ? -1 : 0;
  const int32 length = text->length();
  text->dropReference();
  return length;
}

OSStatus passOn(EventRef event) {
  const uint32_t on = 1;
  SetEventParameter(event, kFieldKeyMarker, typeBoolean, sizeof on, &on);
  return eventNotHandledErr;
}

OSStatus handleKey(EventHandlerCallRef call, EventRef event, UTextEditCell* cell);

OSStatus handleKey(EventHandlerCallRef, EventRef event, UTextEditCell* cell) {
  if (GetEventClass(event) != kEventClassKeyboard) return eventNotHandledErr;
  const UInt32 kind = GetEventKind(event);
  if (kind == kEventRawKeyUp) return passOn(event);
  if (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat) return eventNotHandledErr;
  UCarbonEventHandler::RawKey raw;
  if (!UCarbonEventHandler::decodeRawKey(event, raw)) return passOn(event);
  IViewServices& c = IViewServices::get();
  const int32 key = raw.key;
  const int32 virtualKey = raw.virtualKey;
  // A paste that would go beyond the maximum length is refused whole (nothing is cut), and
  // so is a text the framework's strings cannot hold (the field's text could not be read
  // back: the edit would lose it all).
  if ((raw.carbonModifiers & cmdKey) && (raw.charCode | 0x20) == 'v') {
    const int32 length = clipboardTextLength();
    if (length < 0 || !cell->acceptsLength(length)) return noErr;
  }
  UView* owner = cell->getOwner();
  if (owner) {
    owner->addReference();
    const bool used = owner->onKeyDown(key);
    owner->dropReference();
    if (used) return noErr;
  }
  // Left and right arrows move the caret, never the focus.
  if (virtualKey == 11 || virtualKey == 13) return passOn(event);
  if (c.handleNavigationKey(key)) return noErr;
  return passOn(event);
}

// While the pointer is in the field's window, the window handler also hears of its moves.
OSStatus handleMouse(EventRef event) {
  const EventTypeSpec moved[] = {{kEventClassMouse, kEventMouseMoved}};
  if (GetEventKind(event) == kEventMouseEntered && gWindowHandler)
    AddEventTypesToHandler(gWindowHandler, 1, moved);
  else if (GetEventKind(event) == kEventMouseExited && gWindowHandler)
    RemoveEventTypesFromHandler(gWindowHandler, 1, moved);
  return eventNotHandledErr;
}

OSStatus handleControl(EventHandlerCallRef call, EventRef event, UTextEditCell* cell) {
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      // The field's drawing shows only inside the owner's parent (a field partly covered by
      // the parent's edge, or scrolled out of it, is cut there).
      CGContextRef context = nullptr;
      if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr,
                            sizeof context, nullptr, &context) != noErr)
        return eventNotHandledErr;
      UView* owner = cell->getOwner();
      UView* parent = owner ? owner->getParent() : nullptr;
      if (parent && cell->getNativeEdit())
        UDialogControl::clipToFrame(context, parent, cell->getNativeEdit());
      return CallNextEventHandler(call, event);
    }
    case kEventControlTrackingAreaEntered: SetThemeCursor(kThemeIBeamCursor); return noErr;
    case kEventControlTrackingAreaExited: restoreStandardCursor(); return noErr;
    default: return eventNotHandledErr;
  }
}

// A key's text for the field: refused whole (answered, so the field does not type it) when
// the framework's strings cannot hold it or it would go beyond the maximum length; otherwise
// the field types it.
OSStatus handleTextInput(EventRef event, UTextEditCell* cell) {
  EventRef raw = nullptr;
  GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof raw,
                    nullptr, &raw);
  UInt32 modifiers = 0;
  if (raw)
    GetEventParameter(raw, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr,
                      &modifiers);
  // Command keys are the field's edit commands (their pastes are checked with the key).
  if (modifiers & cmdKey) return eventNotHandledErr;
  ByteCount size = 0;
  if (GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size,
                        nullptr) != noErr ||
      size < sizeof(UniChar))
    return eventNotHandledErr;
  std::vector<UniChar> units(size / sizeof(UniChar));
  GetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText, nullptr,
                    units.size() * sizeof(UniChar), nullptr, units.data());
  // Control characters are keys (Backspace, Return, the arrows), not text.
  for (UniChar u : units)
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return eventNotHandledErr;
  CFStringRef typed =
      CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(units.size()));
  FString text;
  const bool held = typed && text.fromCFString(typed, FString::kDefaultEncoding);
  if (typed) CFRelease(typed);
  if (!held) return noErr;
  if (!cell->acceptsLength(text.length())) return noErr;
  return eventNotHandledErr;
}

// The handler of the field's window and of the field itself.
OSStatus handleEditorEvent(EventHandlerCallRef call, EventRef event, void* data) {
  auto* cell = static_cast<UTextEditCell*>(data);
  switch (GetEventClass(event)) {
    case kEventClassKeyboard: {
      const OSStatus s = handleKey(call, event, cell);
      if (s != eventNotHandledErr || !(cell->getFlags() & UTextEditCell::kImmediate)) return s;
      // An immediate field: the field takes the key (the handling below this one), then the
      // value takes the field's text.
      const OSStatus after = CallNextEventHandler(call, event);
      cell->takeNativeText();
      return after;
    }
    case kEventClassMouse: return handleMouse(event);
    case kEventClassControl: return handleControl(call, event, cell);
    case kEventClassTextInput: return handleTextInput(event, cell);
    // Menu tracking and the services: their own handling.
    default: return eventNotHandledErr;
  }
}
} // namespace

bool UTextEditCell::openNative(const URect& windowRect, const UFont& font, int32 alignment) {
  UWindow* w = owner_->getWindow();
  if (!w || !w->getNativeHandle()) return false;
  WindowRef window = static_cast<WindowRef>(w->getNativeHandle());
  URect r = windowRect;
  int32 style = 0;
  if (owner_->isTypeOf("UTextEdit")) {
    style = static_cast<UTextEdit*>(owner_)->getStyle();
    const int32 inset = (style & UTextEdit::kTransparent) ? 0 : ((alignment & 0x1) ? 3 : 1);
    r.left += inset;
    r.right -= inset;
  } else {
    alignment = 0;
  }
  UFont::Metrics m;
  UFont::getFontMetrics(font, m);
  if (alignment & 0x20)
    r.top = r.bottom - m.height + m.descent;
  else if (!(alignment & 0x10))
    r.top = r.top + (r.getHeight() - m.height) / 2;
  r.bottom = r.top + m.height;
  Rect qd{static_cast<short>(r.top + 1), static_cast<short>(r.left + 1),
          static_cast<short>(r.bottom - 3), static_cast<short>(r.right - 1)};
  if (qd.bottom - qd.top < font.getSize() + 2) {
    qd.top = static_cast<short>(r.top);
    qd.bottom = static_cast<short>(r.top + font.getSize() + 2);
  }
  SetUserFocusWindow(window);
  ControlRef field = nullptr;
  if (CreateEditUnicodeTextControl(nullptr, &qd, nullptr, (flags_ & kPassword) != 0, nullptr,
                                   &field) != noErr ||
      !field)
    return false;
  native_ = field;
  // The field's own handler comes first: the stand-in draws the field as soon as it is
  // added, and that drawing is already clipped.
  const EventTypeSpec fieldEvents[] = {{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
                                       {kEventClassControl, kEventControlDraw},
                                       {kEventClassControl, kEventControlTrackingAreaExited},
                                       {kEventClassControl, kEventControlTrackingAreaEntered}};
  InstallEventHandler(GetControlEventTarget(field), handleEditorEvent,
                      sizeof fieldEvents / sizeof fieldEvents[0], fieldEvents, this, nullptr);
  HIViewAddSubview(HIViewGetRoot(window), field);
  const uint8_t singleLine = 1;
  SetControlData(field, kControlEditTextPart, kControlEditTextSingleLineTag, 1, &singleLine);
  writeNative(text_.text());
  ControlFontStyleRec fontStyle{};
  fontStyle.flags = kControlUseFontMask | kControlUseSizeMask | kControlUseJustMask;
  fontStyle.font = static_cast<SInt16>(font.fontId);
  fontStyle.size = static_cast<SInt16>(font.getSize());
  fontStyle.just = (alignment & 0xFF) == 1 ? -2 : ((alignment & 0xFF) == 2 ? -1 : 1);
  SetControlData(field, kControlEditTextPart, kControlFontStyleTag, sizeof fontStyle, &fontStyle);
  HIViewSetVisible(field, true);
  SetKeyboardFocus(window, field, kControlEditTextPart);
  const EventTypeSpec windowEvents[] = {
      {kEventClassMenu, kEventMenuBeginTracking}, {kEventClassMenu, kEventMenuEndTracking},
      {kEventClassKeyboard, kEventRawKeyUp},      {kEventClassKeyboard, kEventRawKeyDown},
      {kEventClassKeyboard, kEventRawKeyRepeat},  {kEventClassMouse, kEventMouseEntered},
      {kEventClassMouse, kEventMouseExited},      {kEventClassService, kEventServiceGetTypes},
      {kEventClassService, kEventServiceCopy},    {kEventClassService, kEventServicePaste}};
  InstallEventHandler(GetWindowEventTarget(window), handleEditorEvent,
                      sizeof windowEvents / sizeof windowEvents[0], windowEvents, this,
                      &gWindowHandler);
  HIViewNewTrackingArea(field, nullptr, 0, &gTrackingArea);
  SetThemeCursor(kThemeIBeamCursor);
  return true;
}

void UTextEditCell::closeNative(FString& text) {
  if (gTrackingArea) {
    HIViewDisposeTrackingArea(gTrackingArea);
    gTrackingArea = nullptr;
  }
  if (gWindowHandler) {
    RemoveEventHandler(gWindowHandler);
    gWindowHandler = nullptr;
  }
  readNative(text);
  ControlRef field = editCellControl(native_);
  native_ = nullptr;
  HIViewRemoveFromSuperview(field);
  if (owner_) owner_->invalidate();
  restoreStandardCursor();
}

void UTextEditCell::readNative(FString& out) const {
  out = "";
  CFStringRef s = nullptr;
  if (GetControlData(editCellControl(native_), kControlEditTextPart, kControlEditTextCFStringTag,
                     sizeof s, &s, nullptr) != noErr ||
      !s)
    return;
  if (!out.fromCFString(s, 0xFFFF)) out = "";
  CFRelease(s);
}

void UTextEditCell::writeNative(const char* text) {
  FString t(text ? text : "");
  CFStringRef s = t.toCFString(0xFFFF);
  SetControlData(editCellControl(native_), kControlEditTextPart, kControlEditTextCFStringTag,
                 sizeof s, &s);
  if (s) CFRelease(s);
}

void UTextEditCell::selectNative(int32 start, int32 end) {
  FString text;
  readNative(text);
  ControlEditTextSelectionRec r{static_cast<SInt16>(start),
                                static_cast<SInt16>(end < 0 ? text.length() : end)};
  SetControlData(editCellControl(native_), kControlEditTextPart, kControlEditTextSelectionTag,
                 sizeof r, &r);
}

int32 UTextEditCell::nativeSelectionLength() const {
  ControlEditTextSelectionRec r{0, 0};
  if (GetControlData(editCellControl(native_), kControlEditTextPart, kControlEditTextSelectionTag,
                     sizeof r, &r, nullptr) != noErr)
    return 0;
  return r.selEnd > r.selStart ? r.selEnd - r.selStart : 0;
}

bool UTextEditCell::invalidate() {
  if (!native_) return false;
  HIViewSetNeedsDisplay(editCellControl(native_), true);
  return true;
}

void UTextEditCell::focusNative() {
  if (UWindow* w = owner_ ? owner_->getWindow() : nullptr)
    SetKeyboardFocus(static_cast<WindowRef>(w->getNativeHandle()), editCellControl(native_),
                     kControlEditTextPart);
}

// A double-click field whose value is at its default shows the default's colour, the
// scheme's "datafielddefault" (looked up once, then kept).
void UTextDisplay::adjustTextFont(UFont& font) {
  UValue* value = getValue();
  int32 standard = 0;
  if (!(style_ & kDoubleClick) || !value || !value->getDefault(standard) ||
      standard != value->getValue())
    return;
  static UColor colour;
  static bool looked = false;
  if (!looked) {
    if (UScheme* scheme = UScheme::getCurrent()) {
      constexpr int32 kFieldFore = 13;
      scheme->getNamedSchemeColor("datafielddefault", kFieldFore, colour);
      looked = true;
    }
  }
  if (looked) font.setColor(colour);
}
