/*
 * Shows the view's title as wrapped text and keeps it in step with an optional source value. A
 * change reported by the source ends in setTitle, which redraws when the text differs. With
 * kEditable, a click runs the installed editor on a copy of the title and then tells the target,
 * and the context menu offers a copy to the clipboard. A source must be both referenced and told
 * of its dependent, and the destructor undoes both.
 */
#include "UTextView.h"
#include "CmString.h"
#include "FClass.h"
#include "FMessage.h"
#include "UClipboard.h"
#include "UContextMenu.h"
#include "UDrawPort.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UTextLayout.h"
#include "UTranslator.h"
#include "UValue.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newTextView() { return new (std::nothrow) UTextView; }
constexpr int32 kTextViewLabelFont = 1;
constexpr int32 kChanged = 1;
constexpr int32 kCommandMessage = UMenu::kMenuCommand;
} // namespace

CM_DEFINE_CLASS(UTextView, UView, newTextView, 0)

UTextView::UTextView() { font_ = UScheme::getCurrent()->getFont(kTextViewLabelFont); }

UTextView::UTextView(const URect& frame, const char* text, int32 flags, UValue* source)
    : UView(frame, text), textFlags_(flags) {
  font_ = UScheme::getCurrent()->getFont(kTextViewLabelFont);
  if (source) {
    FString shown;
    source->toString(shown);
    // The base's setTitle stores the text without the redraw that this class adds.
    UView::setTitle(shown.text());
    source_ = source;
    source_->addReference();
    source_->addDependent(this);
  }
}

UTextView::UTextView(const UTextView& other)
    : UView(other),
      editorRect_(other.editorRect_),
      font_(other.font_),
      textFlags_(other.textFlags_),
      target_(other.target_),
      source_(other.source_) {
  // The copy needs its own reference and its own entry as dependent, because its destructor gives
  // up one of each.
  if (source_) {
    source_->addReference();
    source_->addDependent(this);
  }
}

UTextView::~UTextView() {
  if (source_) {
    // Unregistered first, since dropping the reference may destroy the source.
    source_->removeDependent(this);
    source_->dropReference();
  }
}

void UTextView::update(CmObject* object, int32 message) {
  // The null test keeps a null sender from matching a view without a source.
  if (object && object == source_ && message == kChanged) {
    FString shown;
    source_->toString(shown);
    setTitle(shown.text());
    return;
  }
  UView::update(object, message);
}

int32 UTextView::handleMessage(FMessage& message) {
  if (!(textFlags_ & kEditable)) return 0;
  if (message.isMessage(static_cast<uint32>(UContextMenu::kCollectMessage))) {
    auto* menu = static_cast<UContextMenu*>(message.getObject("ContextMenu"));
    if (!menu || !menu->isTypeOf("UContextMenu")) return 0;
    menu->addCommandItem(UTranslator::global().translate("Copy"), kCopyTag, this);
    return 2;
  }
  if (message.isMessage(static_cast<uint32>(kCommandMessage)) &&
      message.getInt("Tag") == kCopyTag) {
    // Without memory for the copy nothing is put on the clipboard.
    auto* text = new (std::nothrow) CmString(titleString().text(), titleString().length());
    if (!text) return 1;
    TheClipboard().add(text);
    text->dropReference();
    return 1;
  }
  return 0;
}

bool UTextView::drawSubviews(const URect&) {
  UDrawPort port(this);
  port.setFont(font_);
  FString text = titleString();
  // The shortening works on a local copy, so the title, and with it "Copy" and the editor, keeps
  // the full text.
  if (textFlags_ & kShortenInMiddle) fitTextToWidth(&port, text, getSizeRect(), 1);
  // kEditable lies within the low 16 bits and must be masked out: flags 0x1001 give alignment 1.
  drawWrappedText(&port, text.text(), getSizeRect(), font_, (textFlags_ & 0xFFFF) & ~kEditable);
  return true;
}

// The rectangle is ignored: the whole view is invalidated, and painted at once if it is attached
// and drawing is not suspended.
bool UTextView::redrawRect(const URect&) {
  invalidate();
  if (isAttached() && !isDrawingSuspended())
    if (UWindow* w = getWindow()) w->paint();
  return true;
}

bool UTextView::onMouseDown(const UPoint& p) {
  if (!(textFlags_ & kEditable)) return UView::onMouseDown(p);
  const URect dialogRect = editorRect_.isEmpty() ? getSizeRect() : editorRect_;
  FString text = titleString();
  // A cancelled edit changes nothing and sends nothing. An accepted one is reported to the target
  // even when the text came back unchanged.
  if (runEditor(dialogRect, text)) {
    setTitle(text.text());
    if (target_) {
      FMessage edited("Text Edit");
      edited.setObject("TextView", this, false);
      target_->handleMessage(edited);
    }
  }
  return true;
}

namespace {
UTextView::EditorRunner gEditorRunner = nullptr;
} // namespace

void UTextView::setEditorRunner(EditorRunner runner) { gEditorRunner = runner; }

bool UTextView::runEditor(const URect& dialogRect, FString& text) {
  if (!gEditorRunner) return false;
  const char* title = UTranslator::global().translate("Edit");
  return gEditorRunner(dialogRect, title && *title ? title : "Edit", font_, text);
}

void UTextView::setTitle(const char* title) {
  // Null counts as empty text. Setting the same text again returns early, which spares a redraw
  // when a source reports a change that does not alter its text.
  if (titleString().compare(title ? title : "", 0) == 0) return;
  UView::setTitle(title);
  redrawVisible();
}

void UTextView::onResized(const URect& oldBounds) {
  UView::onResized(oldBounds);
  // The line breaks depend on the width, so a change of height alone needs no redraw here.
  if (!titleString().isEmpty() && oldBounds.getWidth() != getWidth()) redrawVisible();
}
