/*
 * Moves plain text between a value and a native text control, and keeps the editor rules that do
 * not depend on the platform. loadFromValue fills the control from the buffer, or from the value's
 * text form when there is no buffer; storeToValue goes the other way. A buffer knows one view that
 * shows it, so the constructors, setBuffer and the destructor maintain that back link. Keys go
 * first to the shared key-command table, then to the edit actions.
 */
#include "UTextEditorView.h"
#include "CmBuffer.h"
#include "FClass.h"
#include "FMessage.h"
#include "UAlert.h"
#include "IViewServices.h"
#include "UKeyCode.h"
#include "UScheme.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorValue.h"
#include "UTranslator.h"
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace {
CmObject* newTextEditorView() { return new (std::nothrow) UTextEditorView; }

// Shared by all editors and kept as a pointer, not copied, so an installed table must stay alive
// while it is set.
const UTextEditorView::KeyCommands* gKeyCommands = nullptr;

// The extra editor commands: their keys are key commands, never editing keys.
std::vector<std::pair<FString, FString>>& editorCommands() {
  // Made on first use, so a registration that runs during another file's static initialisation
  // still finds a list.
  static std::vector<std::pair<FString, FString>> list;
  return list;
}

// The keys bound to a command; none without a key-command table.
void collectEditorKeys(const char* category, const char* name, std::vector<int32>& keys) {
  if (gKeyCommands && gKeyCommands->findKeys) gKeyCommands->findKeys(category, name, keys);
}

// Whether the pressed key (a framework key event) is one of the keys: their codes are those
// of normalised keys, so the pressed key is normalised too (Ctrl and s is Ctrl and S).
bool hasEditorKey(const std::vector<int32>& keys, int32 key) {
  UKeyCode pressed = UKeyCode::fromEvent(key);
  pressed.normalize();
  const int32 code = static_cast<int32>(pressed.getCode());
  for (int32 k : keys)
    if (k == code) return true;
  return false;
}

// The object comes with its creation reference. The constructors drop that one after the control
// has taken its own; otherwise the value would never be freed.
UValue* newEditorValue(UTextEditorBuffer* buffer) {
  return UValue::orStandIn(new (std::nothrow) UTextEditorValue(buffer));
}
} // namespace

CM_DEFINE_CLASS(UTextEditorView, UControl, newTextEditorView, 0)

void UTextEditorView::setKeyCommands(const KeyCommands* table) { gKeyCommands = table; }

void UTextEditorView::registerEditorCommand(const char* category, const char* name) {
  editorCommands().emplace_back(FString(category ? category : ""), FString(name ? name : ""));
}

int32 UTextEditorView::countEditorCommands() { return static_cast<int32>(editorCommands().size()); }

UTextEditorView::UTextEditorView() : UControl(URect(), nullptr, newEditorValue(nullptr)) {
  getValue()->dropReference();
  initialize();
}

UTextEditorView::UTextEditorView(const URect& frame, UTextEditorBuffer* buffer, int32 options)
    : UControl(frame, nullptr, newEditorValue(buffer)), options_(options) {
  getValue()->dropReference();
  initialize();
}

UTextEditorView::UTextEditorView(const URect& frame, UValue* value, int32 options)
    : UControl(frame, nullptr, value ? value : newEditorValue(nullptr)), options_(options) {
  // A caller's value keeps the caller's reference; a value made here has a creation reference to
  // give up.
  if (!value) getValue()->dropReference();
  initialize();
}

// The cast selects the buffer constructor; a bare nullptr would match the UValue form equally
// well.
UTextEditorView::UTextEditorView(const URect& frame, int32 options)
    : UTextEditorView(frame, static_cast<UTextEditorBuffer*>(nullptr), options) {}

// A copy never shares the native control or font: it makes its own when attached.
UTextEditorView::UTextEditorView(const UTextEditorView& other)
    : UControl(other),
      options_(other.options_),
      searchText_(other.searchText_),
      searchFlags_(other.searchFlags_) {
  initialize();
  // The buffer stays shown by the original.
  if (UTextEditorBuffer* buffer = getBuffer())
    if (buffer->getView() == this) buffer->setView(const_cast<UTextEditorView*>(&other));
  // Copied after initialize, which has just put the default font and the scheme's background into
  // both fields.
  font_ = other.font_;
  backgroundColor_ = other.backgroundColor_;
}

UTextEditorView::~UTextEditorView() {
  detachNative();
  IViewServices& c = IViewServices::get();
  if (c.getCaptureView() == this) c.setCaptureView(nullptr);
  UTextEditorBuffer* buffer = getBuffer();
  // Another view may have taken the buffer over in the meantime; its link must stay.
  if (buffer && buffer->getView() == this) buffer->setView(nullptr);
}

void UTextEditorView::initialize() {
  nativeFont_ = nullptr;
  font_ = UFont();
  font_.setFamily(1);
  font_.setSize(12);
  const int32 listBack = UScheme::colorIndexOf("listback");
  backgroundColor_ = UScheme::getCurrent()->getColor(listBack >= 0 ? listBack : 0);
  if (UTextEditorBuffer* buffer = getBuffer()) buffer->setView(this);
  setWantsFocus(true);
}

// The class name is checked before the cast, because a caller may supply another kind of value.
// Null then sends loadFromValue and storeToValue down their plain text path.
UTextEditorBuffer* UTextEditorView::getBuffer() const {
  UValue* v = getValue();
  return v && v->isTypeOf("UTextEditorValue") ? static_cast<UTextEditorValue*>(v)->getBuffer()
                                              : nullptr;
}

void UTextEditorView::update(CmObject* changedObject, int32 message) {
  UControl::update(changedObject, message);
  if (changedObject == getValue() && message == UValue::kChanged) loadFromValue();
}

bool UTextEditorView::draw(const URect&) { return true; }

bool UTextEditorView::onMouseDown(const UPoint&) {
  IViewServices& c = IViewServices::get();
  if (c.getFocusView() != this) c.setFocusView(this);
  return false;
}

// With a buffer the caret is restored along with the text; another kind of value gives its text
// only, and no value empties the control.
void UTextEditorView::loadFromValue() {
  UValue* v = getValue();
  if (UTextEditorBuffer* buffer = getBuffer()) {
    FString text;
    buffer->getText(text);
    setText(text.text());
    setCaret(buffer->getCursor());
    return;
  }
  if (!v) {
    setText("");
    return;
  }
  FString text;
  v->toString(text);
  setText(text.text());
}

void UTextEditorView::storeToValue() {
  UValue* v = getValue();
  if (UTextEditorBuffer* buffer = getBuffer()) {
    if (!native_) return; // nothing shown: the buffer keeps its text
    getText(*buffer, true);
    // The caret is kept in the buffer so that the next loadFromValue can put it back.
    buffer->setCursor(getCaretPosition());
    v->notifyCommand();
    return;
  }
  if (!v || !native_) return;
  CmBuffer text;
  getText(text, true);
  // An empty control leaves the CmBuffer without contents, so its data is not read then.
  const char* bytes = text.getFillSize() ? text.data() : "";
  v->setTextNotifying(bytes);
}

// The order matters: the control's text is stored while the value still holds the old buffer, and
// the old back link is cleared before value->setBuffer releases that buffer. Without storeFirst,
// edits not yet stored are replaced by the new buffer's text.
bool UTextEditorView::setBuffer(UTextEditorBuffer* buffer, bool storeFirst) {
  UValue* v = getValue();
  if (!v || !v->isTypeOf("UTextEditorValue") || !buffer) return false;
  if (storeFirst) storeToValue();
  auto* value = static_cast<UTextEditorValue*>(v);
  if (UTextEditorBuffer* old = value->getBuffer())
    if (old->getView() == this) old->setView(nullptr);
  value->setBuffer(buffer);
  buffer->setView(this);
  loadFromValue();
  return true;
}

// A key reaches processKey when it is bound to Find, Find Next, Save or a registered command.
// Other bound keys are left alone here, so a program-wide shortcut does not take a key from the
// editor.
bool UTextEditorView::runKeyCommand(int32 key) const {
  if (!gKeyCommands || !gKeyCommands->processKey) return false;
  std::vector<int32> keys;
  collectEditorKeys("Edit", "Find", keys);
  collectEditorKeys("Edit", "Find Next", keys);
  collectEditorKeys("File", "Save", keys);
  for (const auto& command : editorCommands())
    collectEditorKeys(command.first.text(), command.second.text(), keys);
  return hasEditorKey(keys, key) && gKeyCommands->processKey(key);
}

UTextEditorView::EditAction UTextEditorView::editActionFor(int32 key) const {
  // The order must match EditAction, since the index is cast to it: "Paste" at index 3 becomes
  // kPaste. A key bound to two of these commands runs the earlier one.
  static const char* const names[] = {"Undo", "Redo",       "Copy",       "Paste",
                                      "Cut",  "Select All", "Select None"};
  for (int32 i = 0; i < kNoAction; ++i) {
    std::vector<int32> keys;
    collectEditorKeys("Edit", names[i], keys);
    if (hasEditorKey(keys, key)) return static_cast<EditAction>(i);
  }
  return kNoAction;
}

bool UTextEditorView::onKeyDown(int32 key) {
  if (runKeyCommand(key)) return true;
  const EditAction action = editActionFor(key);
  if (action == kNoAction) return false;
  performEditAction(action);
  return true;
}

bool UTextEditorView::findText(const char* text, int32 flags) {
  // Stored before the checks, so the search text and flags are remembered even when no search can
  // run.
  searchText_ = text ? text : "";
  searchFlags_ = flags;
  if (searchText_.isEmpty() || !canSearchNative()) return false;
  int32 start = 0, end = 0;
  getSelection(start, end);
  // From the end of the selection: a match found before is not found again.
  const int32 from = end > start ? end : start;
  const int32 rules = nativeSearchRules();
  int32 foundStart = 0, foundEnd = 0;
  bool found = findNative(from, foundStart, foundEnd);
  // The second search covers the text from 0 to its end. With 10 to 14 selected, the first starts
  // at 14; the second can find 10 to 14 again if that is the one match. From 0 a repeat would be
  // the same search.
  if (!found && from != 0 && (rules & kSearchWrapsOnce))
    found = findNative(0, foundStart, foundEnd);
  if (!found) {
    if (rules & kSearchAlertsNotFound) {
      const char* shown = UTranslator::global().translate("Text not found.");
      UAlert::show(shown && *shown ? shown : "Text not found.", nullptr, nullptr, nullptr);
    }
    return false;
  }
  setSelection(foundStart, foundEnd);
  showSelectionNative();
  return true;
}

// Copies up to the first zero byte. With stripCR, "a\r\nb\rc" becomes "a\nb\nc": the CR before LF
// is dropped and the lone CR turns into LF. The result is built aside, so the early returns leave
// out as it was.
void UTextEditorView::fillBuffer(CmBuffer& out, const char* bytes, size_t count, bool stripCR) {
  std::string text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (c == 0) break;
    if (stripCR && c == '\r') {
      // A line end of the control's own (CR alone) stays a line end.
      if (i + 1 >= count || bytes[i + 1] != '\n') text += '\n';
      continue;
    }
    text += c;
  }
  if (text.size() >= 0x7FFFFFFF) return;
  FTypes::Buffer incoming(static_cast<int32>(0));
  incoming.setSize(static_cast<uint32>(text.size()) + 1);
  // A size still too small means the memory was not obtained.
  if (incoming.getSize() < text.size() + 1) return;
  if (!text.empty()) std::memcpy(incoming.data(), text.data(), text.size());
  incoming.data()[text.size()] = 0;
  // The used size leaves out the terminating zero: "abc" takes 4 bytes and reports 3.
  incoming.setFillSize(static_cast<uint32>(text.size()));
  out.take(incoming);
}
