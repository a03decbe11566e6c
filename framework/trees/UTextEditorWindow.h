// Ready-made hosts of one text editor view over a text buffer: a document window and a
// panel. The view covers the window, follows all four edges and holds the window's focus.
// Both answer "ModelCompare" (the desktop's search for the window of a model) with 1 when
// the message's object "Model" is their view's buffer. User-interface thread only.
#pragma once
#include "UDocWindow.h"
#include "UPanel.h"

class UFont;
class UTextEditorBuffer;
class UTextEditorView;

class UTextEditorWindow : public UDocWindow {
public:
  // The window style of both hosts.
  static constexpr uint32 kStyle = 0x30FB;

  // The class factory's window (no native window, no view).
  UTextEditorWindow();
  // A document window with the title; the view over its size shows the buffer (a new empty
  // one when null) with the editor options; with a font the view takes it.
  UTextEditorWindow(const URect& frame, const char* title, UTextEditorBuffer* buffer, int32 options,
                    const UFont* font);
  ~UTextEditorWindow() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  int32 handleMessage(FMessage& message) override;
  // Passed to the base view when it is a text editor view.
  void setFont(const UFont& font);
  // The base view when it is a text editor view, else null.
  UTextEditorView* getEditorView() const;
};

class UTextEditorPanel : public UPanel {
public:
  UTextEditorPanel();
  // The same on a panel, on a white background.
  UTextEditorPanel(const URect& frame, const char* title, UTextEditorBuffer* buffer, int32 options,
                   const UFont* font);
  ~UTextEditorPanel() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  int32 handleMessage(FMessage& message) override;
  void setFont(const UFont& font);
  UTextEditorView* getEditorView() const;
};
