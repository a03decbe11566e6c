// The text editor on the test display: opening a 10 MB document (the editor attached to a
// shown window: its native control made, the text given to it, laid out and drawn), with
// and without wrapping, and typing one character into that document (the key through the
// window's handlers to the control, which inserts it and redraws).
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIToolbox.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorView.h"
#include "WindowTestSupport.h"
#include <benchmark/benchmark.h>
#include <string>

namespace {
constexpr int32 kDocumentBytes = 10 * 1024 * 1024;

// Lines of words, 10 MB in all.
std::string document() {
  std::string text;
  text.reserve(kDocumentBytes + 100);
  const char* words[] = {"alpha ", "beta ", "gamma ", "delta ", "epsilon ", "zeta "};
  int32 n = 0;
  while (static_cast<int32>(text.size()) < kDocumentBytes) {
    text += words[n % 6];
    if (++n % 11 == 0) text += '\n';
  }
  return text;
}

struct Editor {
  Editor() {
    windowtest::ensureDisplay();
    UController::get().initPlatform();
    window = new UDocWindow(URect(100, 100, 740, 580), UWindow::kResizable, "bench");
    window->show();
    windowtest::runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; });
    buffer = new UTextEditorBuffer;
    buffer->setText(document().c_str());
  }
  ~Editor() {
    buffer->dropReference();
    window->close();
    windowtest::runLoopFor(30);
    UController::get().exitPlatform();
  }
  UTextEditorView* open(int32 options) {
    auto* view = new UTextEditorView(window->getSizeRect(), buffer, options);
    window->addView(view);
    return view;
  }
  void close(UTextEditorView* view) {
    window->removeView(view);
    view->dropReference();
  }
  UWindow* window;
  UTextEditorBuffer* buffer;
};

void BM_OpenTenMegabyteDocument(benchmark::State& state) {
  Editor editor;
  const int32 options = static_cast<int32>(state.range(0));
  for (auto _ : state) {
    UTextEditorView* view = editor.open(options);
    state.PauseTiming();
    if (!view->getNativeControl()) state.SkipWithError("no native control");
    editor.close(view);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * int64{kDocumentBytes});
}
BENCHMARK(BM_OpenTenMegabyteDocument)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(UTextEditorView::kWordWrap)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// One raw key press of the letter a, sent to the window as the system sends it.
EventRef keyEvent() {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(), 0, &e);
  const UInt32 code = 0, modifiers = 0;
  const char ch = 'a';
  const UniChar unit = u'a';
  SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof code, &code);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  SetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, 1, &ch);
  SetEventParameter(e, kEventParamKeyUnicodes, typeUnicodeText, sizeof unit, &unit);
  return e;
}

void BM_TypeACharacterInTenMegabytes(benchmark::State& state) {
  Editor editor;
  UTextEditorView* view = editor.open(static_cast<int32>(state.range(0)));
  UController::get().setFocusView(view);
  windowtest::runLoopFor(50);
  view->setCaret(kDocumentBytes / 2);
  EventTargetRef target =
      GetWindowEventTarget(static_cast<WindowRef>(editor.window->getNativeHandle()));
  EventRef key = keyEvent();
  const int32 before = view->getTextLength();
  for (auto _ : state) SendEventToEventTarget(key, target);
  ReleaseEvent(key);
  if (view->getTextLength() - before != 2 * static_cast<int32>(state.iterations()))
    state.SkipWithError("the keys were not typed");
  editor.close(view);
}
BENCHMARK(BM_TypeACharacterInTenMegabytes)
    ->ArgName("wrap")
    ->Arg(0)
    ->Arg(UTextEditorView::kWordWrap)
    ->Unit(benchmark::kMicrosecond);
} // namespace
