/*
 * Implements two hosts of a single text editor view, a document window and a panel, as thin
 * wrappers over the same three helpers. The constructors that take a buffer pass frame, style and
 * title to the base and then let addEditor build the view inside. The hosts keep no pointer to
 * that view: setFont, getEditorView and the model comparison look it up afresh through editorOf,
 * so they depend on it staying the first subview.
 */
#include "UTextEditorWindow.h"
#include "FClass.h"
#include "FMessage.h"
#include "UPen.h"
#include "UFont.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorView.h"
#include <new>

namespace {
CmObject* newTextEditorWindow() { return new (std::nothrow) UTextEditorWindow; }
CmObject* newTextEditorPanel() { return new (std::nothrow) UTextEditorPanel; }

// The window's only subview when it is a text editor view.
UTextEditorView* editorOf(const UWindow& w) {
  // Only the first subview is tested, so another kind of view placed ahead of the editor would
  // hide it from both hosts.
  return static_cast<UTextEditorView*>(CmObjectCast("UTextEditorView", w.getFirstSubview()));
}

// The view over the window's size that follows its edges and holds its focus.
void addEditor(UWindow& w, UTextEditorBuffer* buffer, int32 options, const UFont* font) {
  auto* view = new (std::nothrow) UTextEditorView(w.getSizeRect(), buffer, options);
  if (!view) return;
  view->setAttachment(UView::kAttachAll);
  if (font) view->setFont(*font);
  w.addView(view); // the window adopts the new view's reference
  w.setFocusView(view);
}

// "ModelCompare": 1 when the model is the buffer of the window's editor, else 0; other
// messages: not answered here (-1).
int32 compareModel(const UWindow& w, FMessage& message) {
  // The -1 is kept apart from 0, which means that the message was understood but names another
  // model.
  if (!message.isMessage("ModelCompare")) return -1;
  UTextEditorView* view = editorOf(w);
  CmObject* model = message.getObject("Model");
  // A message without a model gives 0 even when the view has no buffer, because null is ruled out
  // before the pointers are compared.
  return view && model && static_cast<CmObject*>(view->getBuffer()) == model ? 1 : 0;
}
} // namespace

CM_DEFINE_CLASS(UTextEditorWindow, UDocWindow, newTextEditorWindow, 0)
CM_DEFINE_CLASS(UTextEditorPanel, UPanel, newTextEditorPanel, 0)

UTextEditorWindow::UTextEditorWindow() = default;

UTextEditorWindow::UTextEditorWindow(const URect& frame, const char* title,
                                     UTextEditorBuffer* buffer, int32 options, const UFont* font)
    : UDocWindow(frame, kStyle, title) {
  addEditor(*this, buffer, options, font);
}

UTextEditorWindow::~UTextEditorWindow() = default;

int32 UTextEditorWindow::handleMessage(FMessage& message) {
  const int32 answer = compareModel(*this, message);
  // An answer of 0 is final too, so "ModelCompare" does not reach the base class.
  return answer >= 0 ? answer : UDocWindow::handleMessage(message);
}

void UTextEditorWindow::setFont(const UFont& font) {
  if (UTextEditorView* view = editorOf(*this)) view->setFont(font);
}

UTextEditorView* UTextEditorWindow::getEditorView() const { return editorOf(*this); }

UTextEditorPanel::UTextEditorPanel() = default;

UTextEditorPanel::UTextEditorPanel(const URect& frame, const char* title, UTextEditorBuffer* buffer,
                                   int32 options, const UFont* font)
    : UPanel(frame, UTextEditorWindow::kStyle, title) {
  setBackgroundBrush(UBrush(UColor::standard(1)));
  addEditor(*this, buffer, options, font);
}

UTextEditorPanel::~UTextEditorPanel() = default;

int32 UTextEditorPanel::handleMessage(FMessage& message) {
  const int32 answer = compareModel(*this, message);
  return answer >= 0 ? answer : UPanel::handleMessage(message);
}

void UTextEditorPanel::setFont(const UFont& font) {
  if (UTextEditorView* view = editorOf(*this)) view->setFont(font);
}

UTextEditorView* UTextEditorPanel::getEditorView() const { return editorOf(*this); }
