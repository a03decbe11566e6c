// Mac bodies of the text editor: a text view of the text engine inside a scroll view in
// the window's content, driven through its TXN object. Text travels as UTF-16 ('utxt').
// While the editor has the focus a handler on the window sees the keys first: the
// editor's key rules, then focus navigation; keys nobody took are marked for the engine.
#include "CmBuffer.h"
#include "FMessage.h"
#include "HIToolbox/MacTextEditor.h"
#include "HIToolbox/Scrap.h"
#include "UCarbonEventHandler.h"
#include "IViewServices.h"
#include "UTextEditorView.h"
#include "UWindow.h"
#include <cstring>
#include <vector>

namespace {
constexpr EventParamName kEngineKeyMarker = qxmFourCC("TXKB");
constexpr EventParamType kEditorBoolType = qxmFourCC("bool");

bool gEditorEngineReady = false;

// The engine starts once per run, with the first editor.
void initEditorEngine() {
  if (gEditorEngineReady) return;
  // The flag is set before the call, so the start is attempted once whatever its result.
  gEditorEngineReady = true;
  // The size is a 16.16 fixed-point number: 0x000C0000 is 12 points.
  const TXNMacOSPreferredFontDescription defaults{0, 0x000C0000, 0, 0};
  TXNInitTextension(&defaults, 1, 0);
}

TXNObject editorTxn(void* engine) { return static_cast<TXNObject>(engine); }
HIViewRef editorViewRef(void* view) { return static_cast<HIViewRef>(view); }

// Null both for a view without a window and for a window without a native one, so callers need
// just one test.
WindowRef editorWindow(const UTextEditorView* view) {
  UWindow* w = view->getWindow();
  return w ? static_cast<WindowRef>(w->getNativeHandle()) : nullptr;
}

// The UTF-16 text of a range (empty when there is none).
std::vector<UniChar> editorUnits(TXNObject txn, TXNOffset start, TXNOffset end) {
  std::vector<UniChar> units;
  Handle h = nullptr;
  if (TXNGetDataEncoded(txn, start, end, &h, kTXNUnicodeTextData) != noErr || !h) return units;
  // The handle's size is in bytes and a UTF-16 unit has two: 10 bytes give 5 units.
  units.resize(static_cast<size_t>(GetHandleSize(h)) / 2);
  if (!units.empty()) std::memcpy(units.data(), *h, units.size() * 2);
  // The engine hands over a new handle, which the caller must dispose of once the text is copied.
  DisposeHandle(h);
  return units;
}

// UTF-16 units as a framework string (empty when the conversion gives none).
FString editorString(const std::vector<UniChar>& units) {
  FString out;
  CFStringRef s =
      CFStringCreateWithCharacters(nullptr, units.data(), static_cast<CFIndex>(units.size()));
  if (!s) return out;
  // A failed conversion may leave part of the text in the string, so it is emptied.
  if (!out.fromCFString(s, 0xFFFF)) out = "";
  CFRelease(s);
  return out;
}

OSStatus editorPassOn(EventRef event) {
  const uint32_t on = 1;
  SetEventParameter(event, kEngineKeyMarker, kEditorBoolType, sizeof on, &on);
  // The marked event is reported as not handled, so it travels on to the handlers below, the
  // engine's among them.
  return eventNotHandledErr;
}

// Decides who gets a key: the view's onKeyDown, then focus navigation, then the engine. noErr ends
// the event's way; editorPassOn lets it continue. Key-up events and keys that cannot be decoded
// skip the rules and go straight on.
OSStatus editorKey(EventRef event, UTextEditorView* view) {
  const UInt32 kind = GetEventKind(event);
  if (kind == kEventRawKeyUp) return editorPassOn(event);
  if (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat) return eventNotHandledErr;
  UCarbonEventHandler::RawKey raw;
  if (!UCarbonEventHandler::decodeRawKey(event, raw)) return editorPassOn(event);
  IViewServices& c = IViewServices::get();
  const int32 key = raw.key;
  const int32 virtualKey = raw.virtualKey;
  // The key rules may release the view, so a reference is held during the call. After the drop the
  // view must not be touched; the code below uses only locals.
  view->addReference();
  const bool used = view->onKeyDown(key);
  view->dropReference();
  if (used) return noErr;
  // Left and right arrows move the caret, never the focus.
  if (virtualKey == 11 || virtualKey == 13) return editorPassOn(event);
  if (c.handleNavigationKey(key)) return noErr;
  return editorPassOn(event);
}

// Copies the Unicode text flavour of one scrap into another; false when the source has
// none or it cannot be read whole.
bool copyUnicodeFlavor(ScrapRef from, ScrapRef to) {
  Size size = 0;
  if (!from || !to || GetScrapFlavorSize(from, kScrapFlavorTypeUnicode, &size) != noErr || size < 0)
    return false;
  // The extra byte keeps the buffer non-empty when the flavour has size 0.
  std::vector<UInt8> bytes(static_cast<size_t>(size) + 1);
  Size got = size;
  // The call writes the size it found into got; a difference means the data was not read whole, so
  // nothing is put into the target.
  if (GetScrapFlavorData(from, kScrapFlavorTypeUnicode, &got, bytes.data()) != noErr || got != size)
    return false;
  return PutScrapFlavor(to, kScrapFlavorTypeUnicode, kScrapFlavorMaskNone, size, bytes.data()) ==
         noErr;
}

// Null when the event carries no scrap; copyUnicodeFlavor accepts that and answers false.
ScrapRef serviceScrap(EventRef event) {
  ScrapRef scrap = nullptr;
  if (GetEventParameter(event, kEventParamScrapRef, typeScrapRef, nullptr, sizeof scrap, nullptr,
                        &scrap) != noErr)
    return nullptr;
  return scrap;
}

// The system services: the types the editor gives (Unicode text while text is selected)
// and takes (always Unicode text), the selection copied into a service's scrap, and a
// service's text pasted over the selection (through the clipboard, as the edit keys do).
OSStatus editorService(EventRef event, UTextEditorView* view) {
  TXNObject txn = static_cast<TXNObject>(view->getEngine());
  if (!txn) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventServiceGetTypes: {
      CFMutableArrayRef copyTypes = nullptr, pasteTypes = nullptr;
      GetEventParameter(event, kEventParamServiceCopyTypes, typeCFMutableArrayRef, nullptr,
                        sizeof copyTypes, nullptr, &copyTypes);
      GetEventParameter(event, kEventParamServicePasteTypes, typeCFMutableArrayRef, nullptr,
                        sizeof pasteTypes, nullptr, &pasteTypes);
      if (CFStringRef type = CreateTypeStringWithOSType(kScrapFlavorTypeUnicode)) {
        // With nothing selected no copy type is offered, which matches the refusal in the copy
        // case below.
        if (copyTypes && !TXNIsSelectionEmpty(txn)) CFArrayAppendValue(copyTypes, type);
        if (pasteTypes) CFArrayAppendValue(pasteTypes, type);
        // The type string was created here, so this reference is released after both arrays have
        // been served.
        CFRelease(type);
      }
      return noErr;
    }
    case kEventServiceCopy: {
      if (TXNIsSelectionEmpty(txn)) return eventNotHandledErr;
      // The selection goes to the clipboard first (copied, then made public), then into the
      // service's scrap.
      TXNCopy(txn);
      // The engine copies into its private scrap; without this conversion the current scrap read
      // below would not hold the selection.
      TXNConvertToPublicScrap();
      ScrapRef current = nullptr;
      GetCurrentScrap(&current);
      copyUnicodeFlavor(current, serviceScrap(event));
      return noErr;
    }
    case kEventServicePaste: {
      ScrapRef from = serviceScrap(event);
      // Clearing makes earlier references to the current scrap invalid, so the reference is
      // fetched after it. The service's text replaces what the clipboard held.
      ClearCurrentScrap();
      ScrapRef current = nullptr;
      GetCurrentScrap(&current);
      if (!copyUnicodeFlavor(from, current)) return noErr;
      // The reverse of the copy: the public scrap is taken into the engine's own before it is
      // pasted.
      TXNConvertFromPublicScrap();
      if (TXNIsScrapPastable()) TXNPaste(txn);
      return noErr;
    }
    default: return eventNotHandledErr;
  }
}

// Serves two targets: the text view for clicks, and the window for keys, services and menus while
// the editor has the focus. The data pointer is the view itself, so the window's handler must be
// removed before the view goes away.
OSStatus editorCarbonEvent(EventHandlerCallRef, EventRef event, void* data) {
  auto* view = static_cast<UTextEditorView*>(data);
  const UInt32 eventClass = GetEventClass(event);
  if (eventClass == kEventClassControl && GetEventKind(event) == kEventControlClick) {
    IViewServices& c = IViewServices::get();
    // A click in an editor that already has the focus does not set it again.
    if (c.getFocusView() != view) c.setFocusView(view);
    return eventNotHandledErr; // the engine takes the click
  }
  if (eventClass == kEventClassKeyboard) return editorKey(event, view);
  if (eventClass == kEventClassService) return editorService(event, view);
  // Menu events: not handled (the menu is tracked as usual).
  return eventNotHandledErr;
}

void editorCutOrCopy(TXNObject txn, bool cut) {
  // The order matters: the old clipboard is emptied, the engine cuts or copies into its private
  // scrap, and the result is then made public for other programs.
  ClearCurrentScrap();
  if (cut)
    TXNCut(txn);
  else
    TXNCopy(txn);
  TXNConvertToPublicScrap();
}

void editorPaste(TXNObject txn) {
  // Nothing is converted or changed when the clipboard holds no content the engine can paste.
  if (!TXNIsScrapPastable()) return;
  TXNConvertFromPublicScrap();
  TXNPaste(txn);
}

// Framework font style bits to QuickDraw's.
uint8_t editorFaceStyle(int16 style) {
  // The low three bits are the same in both; the others change places. For example, 0x51 (0x40,
  // 0x10 and 0x1) becomes 0x10, 0x20 and 0x1, which is 0x31. Framework bit 0x8 has no counterpart
  // here and is dropped.
  uint8_t face = 0;
  if (style & 0x1) face |= 0x1;
  if (style & 0x2) face |= 0x2;
  if (style & 0x4) face |= 0x4;
  if (style & 0x10) face |= 0x20;
  if (style & 0x20) face |= 0x40;
  if (style & 0x40) face |= 0x10;
  if (style & 0x80) face |= 0x8;
  return face;
}
} // namespace

bool UTextEditorView::isRichEditLoaded() { return false; }

// The setting has no effect on the Mac, where isRichEditLoaded always answers false.
void UTextEditorView::setRichEditAllowed(bool) {}

// Builds the scroll view, the text view inside it and the engine's settings. The three native
// fields are filled only after the text view exists, so a failure leaves them null and a later
// attach can try again.
bool UTextEditorView::attachNative() {
  initEditorEngine();
  WindowRef window = editorWindow(this);
  // An editor that already has an engine answers true and builds nothing more; without a window
  // the answer is false.
  if (!window || engine_) return engine_ != nullptr;
  UPoint offset;
  getOffsetInWindow(offset);
  URect r(offset.h, offset.v, offset.h + getWidth(), offset.v + getHeight());
  if (options_ & kBorder) r.inset(2);
  // The frame is two less than the area in each direction: a view of 200 by 100 without a border
  // gives 198 by 98.
  HIRect frame = CGRectMake(r.left, r.top, r.getWidth() - 2, r.getHeight() - 2);
  const bool wrap = (options_ & kWordWrap) != 0;
  HIViewRef scroll = nullptr;
  // Wrapped text never runs past the right edge, so its options (5) leave out the horizontal
  // scrolling bit 0x2 that 7 contains.
  if (HIScrollViewCreate(wrap ? 5 : 7, &scroll) == noErr && scroll) {
    HIViewAddSubview(HIViewGetRoot(window), scroll);
    HIViewSetFrame(scroll, &frame);
    HIViewSetVisible(scroll, true);
    HIScrollViewSetScrollBarAutoHide(scroll, false);
    // From here the frame is in the scroll view's own coordinates, as the text view becomes its
    // child. Without a scroll view it stays in window coordinates, and the text view goes directly
    // into the window's root.
    HIViewGetBounds(scroll, &frame);
  } else {
    scroll = nullptr;
  }
  HIViewRef text = nullptr;
  if (HITextViewCreate(&frame, 0, wrap ? 0x20808 : 0x2000C, &text) != noErr || !text) {
    // Without a text view the empty scroll view is not left behind.
    if (scroll) HIViewRemoveFromSuperview(scroll);
    return false;
  }
  TXNObject txn = HITextViewGetTXNObject(text);
  HIViewAddSubview(scroll ? scroll : HIViewGetRoot(window), text);
  HIViewSetVisible(text, true);
  native_ = text;
  scrollView_ = scroll;
  // The engine object belongs to the text view. A non-null engine_ is the sign, used by the other
  // methods, that the native side exists.
  engine_ = txn;
  TXNBackground background{kTXNBackgroundTypeRGB, RGBColor{}};
  backgroundColor_.getColorRef(background.color);
  TXNSetBackground(txn, &background);
  if (!wrap) {
    const TXNControlTag tag = kTXNWordWrapStateTag;
    TXNControlData data{};
    TXNGetTXNObjectControls(txn, 1, &tag, &data);
    data.uValue = kTXNNoAutoWrap;
    TXNSetTXNObjectControls(txn, false, 1, &tag, &data);
  }
  // setFont reads engine_, so it must follow the assignment above; this applies a font chosen
  // before the attach.
  setFont(font_);
  TXNActivate(txn, 0, true);
  const EventTypeSpec click[] = {{kEventClassControl, kEventControlClick}};
  InstallEventHandler(GetControlEventTarget(text), editorCarbonEvent, 1, click, this, nullptr);
  // With this option the engine answers the edit commands of the Carbon menus itself.
  if (options_ & kEngineCommands)
    TXNSetCommandEventSupport(txn,
                              kTXNSupportEditCommandProcessing | kTXNSupportEditCommandUpdating);
  return true;
}

bool UTextEditorView::onAttached(UView* parent) {
  // The answer is whether the text view exists, as on Windows: only a text view that could
  // not be made fails the attach (a view without a window makes it when it is attached
  // again). The view then stays in its tree without a text engine, its text kept in the
  // value. The view's own attach handling runs either way; for a view without subviews its
  // answer is always false, so it is not the answer here.
  const bool made = !editorWindow(this) || attachNative();
  loadFromValue();
  UView::onAttached(parent);
  return made;
}

void UTextEditorView::detachNative() {
  // The handler goes first, since its data is this view. All fields end up null, so a second call
  // does nothing.
  if (windowHandler_) RemoveEventHandler(static_cast<EventHandlerRef>(windowHandler_));
  windowHandler_ = nullptr;
  // Removing the scroll view takes the text view inside it along; the text view is removed by
  // itself only when it has no scroll view.
  if (scrollView_)
    HIViewRemoveFromSuperview(editorViewRef(scrollView_));
  else if (native_)
    HIViewRemoveFromSuperview(editorViewRef(native_));
  scrollView_ = nullptr;
  native_ = nullptr;
  engine_ = nullptr;
}

bool UTextEditorView::onDetached(UView* parent) {
  // The text can be read only while the engine exists, so it is stored before detachNative.
  if (engine_) storeToValue();
  detachNative();
  IViewServices& c = IViewServices::get();
  // The capture may have passed to another view meanwhile; only this view's own is given up.
  if (c.getCaptureView() == this) c.setCaptureView(nullptr);
  return UView::onDetached(parent);
}

void UTextEditorView::setText(const char* text) {
  TXNObject txn = editorTxn(engine_);
  // Without an engine the text is not kept here, so a caller needs an attached editor.
  if (!txn) return;
  const FString t(text ? text : "");
  CFStringRef s = t.isEmpty() ? nullptr : t.toCFString(0xFFFF);
  const CFIndex n = s ? CFStringGetLength(s) : 0;
  if (n <= 0) {
    // Null, empty or unconvertible text replaces the whole content with nothing.
    TXNSetData(txn, kTXNUnicodeTextData, nullptr, 0, kTXNStartOffset, kTXNEndOffset);
  } else {
    std::vector<UniChar> units(static_cast<size_t>(n));
    CFStringGetCharacters(s, CFRangeMake(0, n), units.data());
    // The engine wants the size in bytes, not units: 5 units are 10 bytes. Start to end replaces
    // the whole content.
    TXNSetData(txn, kTXNUnicodeTextData, units.data(), units.size() * 2, kTXNStartOffset,
               kTXNEndOffset);
  }
  if (s) CFRelease(s);
}

void UTextEditorView::getText(CmBuffer& out, bool stripCR) {
  TXNObject txn = editorTxn(engine_);
  if (!txn || TXNDataSize(txn) == 0) {
    fillBuffer(out, "", 0, stripCR);
    return;
  }
  const FString text = editorString(editorUnits(txn, kTXNStartOffset, kTXNEndOffset));
  // The length is that of the converted string, which can differ from the number of UTF-16 units.
  fillBuffer(out, text.text(), static_cast<size_t>(text.length()), stripCR);
}

int32 UTextEditorView::getTextLength() {
  TXNObject txn = editorTxn(engine_);
  return txn ? static_cast<int32>(TXNDataSize(txn)) : 0;
}

void UTextEditorView::setSelection(int32 start, int32 end) {
  // A negative start means the beginning and a negative end means the end of the text, so (0, -1)
  // selects everything.
  if (TXNObject txn = editorTxn(engine_))
    TXNSetSelection(txn, static_cast<TXNOffset>(start < 0 ? 0 : start),
                    end < 0 ? kTXNEndOffset : static_cast<TXNOffset>(end));
}

void UTextEditorView::getSelection(int32& start, int32& end) {
  start = end = 0;
  TXNObject txn = editorTxn(engine_);
  if (!txn) return;
  TXNOffset a = 0, b = 0;
  TXNGetSelection(txn, &a, &b);
  start = static_cast<int32>(a);
  end = static_cast<int32>(b);
}

bool UTextEditorView::getSelectedText(FString& out) {
  out = "";
  TXNObject txn = editorTxn(engine_);
  if (!txn) return false;
  TXNOffset a = 0, b = 0;
  TXNGetSelection(txn, &a, &b);
  // A bare caret (a equal to b) counts as no selection: the answer is false and the string stays
  // empty.
  if (b <= a) return false;
  out = editorString(editorUnits(txn, a, b));
  return true;
}

// Selects the line holding the selection's end, without its newline. In "ab", "cd", "ef" separated
// by newlines, with the end at 4, the search back stops at 3 and the search forward at 5, which
// selects "cd".
void UTextEditorView::selectCurrentLine() {
  TXNObject txn = editorTxn(engine_);
  if (!txn) return;
  TXNOffset a = 0, b = 0;
  TXNGetSelection(txn, &a, &b);
  const std::vector<UniChar> units = editorUnits(txn, kTXNStartOffset, kTXNEndOffset);
  // The end may be larger than the number of units read, so it is limited before it is used as an
  // index.
  size_t end = b < units.size() ? b : units.size();
  size_t first = end;
  while (first > 0 && units[first - 1] != u'\n') --first;
  size_t next = end;
  while (next < units.size() && units[next] != u'\n') ++next;
  TXNSetSelection(txn, static_cast<TXNOffset>(first), static_cast<TXNOffset>(next));
}

void UTextEditorView::setCaret(int32 position) {
  TXNObject txn = editorTxn(engine_);
  if (!txn) return;
  const TXNOffset at = static_cast<TXNOffset>(position < 0 ? 0 : position);
  // Equal start and end make a caret instead of a selection; the next call scrolls it into view.
  TXNSetSelection(txn, at, at);
  TXNShowSelection(txn, false);
}

int32 UTextEditorView::getCaretPosition() {
  int32 start = 0, end = 0;
  getSelection(start, end);
  // The end of a selection counts as the caret, so a selection from 2 to 6 gives 6.
  return end;
}

void UTextEditorView::setFont(const UFont& font) {
  // The font is kept even without an engine, because attachNative applies the stored one.
  font_ = font;
  TXNObject txn = editorTxn(engine_);
  if (!txn) return;
  const uint32_t fontId = static_cast<uint32_t>(font_.fontId);
  // The engine's size is 16.16 fixed point: 12 points become 12 * 65536 = 786432.
  const Fixed size = static_cast<Fixed>(font_.getSize() * 65536);
  RGBColor colour{};
  font_.getColor().getColorRef(colour);
  const uint8_t face = editorFaceStyle(font_.getStyle());
  const TXNTypeAttributes attributes[] = {
      {kTXNATSUIFontTag, 4, &fontId},
      {kTXNQDFontSizeAttribute, sizeof size, &size}, // a 16.16 value has four bytes
      {kTXNQDFontColorAttribute, 6, &colour},
      {kTXNQDFontStyleAttribute, 1, &face},
  };
  // The count must match the array. The range covers the whole text, not just the selection, and
  // the array points to locals that must live until this call.
  TXNSetTypeAttributes(txn, 4, attributes, kTXNStartOffset, kTXNEndOffset);
}

// Only stored here; attachNative passes the colour to the engine when it builds the view.
void UTextEditorView::setBackgroundColor(const UColor& color) { backgroundColor_ = color; }

void UTextEditorView::performEditAction(EditAction action) {
  TXNObject txn = editorTxn(engine_);
  if (!txn) return;
  switch (action) {
    case kUndo: TXNUndo(txn); break;
    case kRedo: TXNRedo(txn); break;
    case kCut: editorCutOrCopy(txn, true); break;
    case kCopy: editorCutOrCopy(txn, false); break;
    case kPaste: editorPaste(txn); break;
    case kSelectAll: TXNSelectAll(txn); break;
    case kSelectNone: TXNSetSelection(txn, 0, 0); break;
    case kNoAction: break;
  }
}

bool UTextEditorView::canSearchNative() { return engine_ != nullptr; }

// Searches from the given position to the end of the text. The two results are written only when a
// match is found; an empty search text, no match or an engine error all answer false.
bool UTextEditorView::findNative(int32 from, int32& foundStart, int32& foundEnd) {
  TXNObject txn = editorTxn(engine_);
  if (!txn) return false;
  CFStringRef s = searchText_.toCFString(0xFFFF);
  const CFIndex n = s ? CFStringGetLength(s) : 0;
  if (n <= 0) {
    if (s) CFRelease(s);
    return false;
  }
  std::vector<UniChar> units(static_cast<size_t>(n));
  CFStringGetCharacters(s, CFRangeMake(0, n), units.data());
  // The units were copied, so the string can go; the vector must live through TXNFind, as the
  // match record points into it.
  CFRelease(s);
  const TXNMatchTextRecord match{units.data(), static_cast<int32_t>(n),
                                 kTextEncodingUnicodeDefault};
  OptionBits options = 0;
  // The engine's flag has the opposite sense: case is ignored unless kMatchCase is set.
  if (!(searchFlags_ & kMatchCase)) options |= kTXNIgnoreCaseMask;
  if (searchFlags_ & kWholeWord) options |= kTXNEntireWordMask;
  TXNOffset a = 0, b = 0;
  if (TXNFind(txn, &match, kTXNUnicodeTextData, options,
              static_cast<TXNOffset>(from < 0 ? 0 : from), kTXNEndOffset, nullptr, 0, &a,
              &b) != noErr)
    return false;
  foundStart = static_cast<int32>(a);
  foundEnd = static_cast<int32>(b);
  return true;
}

void UTextEditorView::showSelectionNative() {
  if (TXNObject txn = editorTxn(engine_)) TXNShowSelection(txn, false);
}

// From the selection to the end only, without an alert.
int32 UTextEditorView::nativeSearchRules() { return 0; }

// Handles two messages for the edit tags: 1003 asks whether a command is available and 1002
// carries it out. Without an engine, or for another message, the base class answers.
int32 UTextEditorView::handleMessage(FMessage& message) {
  TXNObject txn = editorTxn(engine_);
  if (!txn) return UControl::handleMessage(message);
  const uint32 id = message.getId();
  const int64 tag = (id == 1002 || id == 1003) ? message.getInt("Tag") : 0;
  if (id == 1003) {
    // The edit tags are reported as available whatever the selection or the undo state.
    if (tag >= kFirstEditTag && tag <= kLastEditTag) return 1;
    return UControl::handleMessage(message);
  }
  if (id != 1002) return UControl::handleMessage(message);
  switch (tag) {
    case 8: TXNUndo(txn); break;
    case 9: TXNRedo(txn); break;
    case 10: editorCutOrCopy(txn, true); break;
    case 11: editorCutOrCopy(txn, false); break;
    case 12: editorPaste(txn); break;
    case 13: TXNClear(txn); break;
    case 14: TXNSelectAll(txn); break;
    case 15: TXNSetSelection(txn, 0, 0); break;
    default: break;
  }
  return 1;
}

void UTextEditorView::onFocusGained() {
  WindowRef window = editorWindow(this);
  if (engine_ && window) {
    SetUserFocusWindow(window);
    SetKeyboardFocus(window, editorViewRef(native_), kControlEditTextPart);
    // A second focus gain must not install another handler, or each key would be handled twice.
    if (!windowHandler_) {
      const EventTypeSpec types[] = {
          {kEventClassMenu, 1},     {kEventClassMenu, 2},     {kEventClassService, 3},
          {kEventClassService, 1},  {kEventClassService, 2},  {kEventClassKeyboard, 2},
          {kEventClassKeyboard, 1}, {kEventClassKeyboard, 3},
      };
      EventHandlerRef handler = nullptr;
      // The 8 is the number of entries in the list above and must change with it. The handler is
      // kept so that focus loss or detaching can remove it.
      InstallEventHandler(GetWindowEventTarget(window), editorCarbonEvent, 8, types, this,
                          &handler);
      windowHandler_ = handler;
    }
  }
  IViewServices::get().setCaptureView(this);
}

void UTextEditorView::onFocusLost() {
  if (engine_) {
    // Leaving the editor commits its text to the value; the keyboard focus is then taken from the
    // text view.
    storeToValue();
    if (WindowRef window = editorWindow(this))
      SetKeyboardFocus(window, editorViewRef(native_), kControlFocusNoPart);
  }
  // The handler sits on the whole window, so if it stayed, keys meant for other views would still
  // reach this editor.
  if (windowHandler_) RemoveEventHandler(static_cast<EventHandlerRef>(windowHandler_));
  windowHandler_ = nullptr;
  IViewServices& c = IViewServices::get();
  if (c.getCaptureView() == this) c.setCaptureView(nullptr);
}

namespace {
// The engine shows the cursor for the mouse's place: the I-beam over the text.
void adjustEditorCursor(void* engine) {
  if (TXNObject txn = editorTxn(engine)) {
    // The engine call needs a region to write to; its result is not used, so it is disposed of at
    // once.
    RgnHandle region = NewRgn();
    TXNAdjustCursor(txn, region);
    DisposeRgn(region);
  }
}
} // namespace

// Moving, entering and leaving all let the engine choose the cursor again, and answer true even
// without an engine.
bool UTextEditorView::onMouseMove(const UPoint&) {
  adjustEditorCursor(engine_);
  return true;
}

bool UTextEditorView::onMouseEnter(const UPoint&) {
  adjustEditorCursor(engine_);
  return true;
}

bool UTextEditorView::onMouseLeave(const UPoint&) {
  adjustEditorCursor(engine_);
  return true;
}

void UTextEditorView::onMoved() {
  if (engine_) {
    UPoint offset;
    getOffsetInWindow(offset);
    HIViewSetBoundsOrigin(editorViewRef(scrollView_ ? scrollView_ : native_),
                          static_cast<float>(offset.h), static_cast<float>(offset.v));
  }
  UView::onMoved();
}

void UTextEditorView::onResized(const URect& oldBounds) {
  if (engine_ && !(oldBounds == getBounds())) {
    // The outermost native view is the one to size: the scroll view, or the text view when there
    // is none.
    HIViewRef outer = editorViewRef(scrollView_ ? scrollView_ : native_);
    HIRect frame;
    // The current frame is read first so that its origin stays and only width and height change;
    // if that fails, the native view keeps its size.
    if (HIViewGetFrame(outer, &frame) == noErr) {
      frame.size.width = static_cast<CGFloat>(getWidth());
      frame.size.height = static_cast<CGFloat>(getHeight());
      HIViewSetFrame(outer, &frame);
    }
  }
  UView::onResized(oldBounds);
}
