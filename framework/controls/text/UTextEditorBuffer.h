// The text store of a text editor: the bytes of the text (line ends are single LF
// characters; the used size is the text's length and a terminating zero follows it), the
// caret position, and the editor view that shows the text (not owned; null when none).
// Before either archive is written the buffer takes the current text from its view; after
// the binary archive is read the view shows the new text. User-interface thread only.
#pragma once
#include "CmBuffer.h"
#include "FString.h"

class UTextEditorView;

class UTextEditorBuffer : public CmBuffer {
  CM_DECLARE_CLASS
public:
  UTextEditorBuffer() = default;
  // Copies the bytes, the view pointer and the cursor.
  UTextEditorBuffer(const UTextEditorBuffer& other);
  ~UTextEditorBuffer() override = default;
  CmObject* clone() const override;

  // The binary record: the byte block, then the cursor and two zeros (32-bit each).
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // "Data" (the used bytes) and "Cursor".
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // The text: the used bytes up to the first zero; a text of any length is taken whole
  // (false only when the memory runs out, the buffer then as it was).
  void getText(FString& out) const;
  bool setText(const char* text);
  int32 getTextLength() const { return static_cast<int32>(getFillSize()); }

  UTextEditorView* getView() const { return view_; }
  void setView(UTextEditorView* view) { view_ = view; }
  int32 getCursor() const { return cursor_; }
  void setCursor(int32 cursor) { cursor_ = cursor; }

private:
  // The attached view's current text into the buffer (before an archive is written).
  void takeFromView() const;
  // The used size is counted without a terminator: one is kept after the used bytes.
  void terminate();

  UTextEditorView* view_ = nullptr;
  int32 cursor_ = 0;
};
