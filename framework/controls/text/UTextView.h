// A plain view (not a control) showing a multi-line text, the view's title, word-wrapped to
// its width in a font of its own. It may follow a source value (it shows the value's text
// after every change the value reports) and, with kEditable, the user may copy the text
// from its context menu and edit it in the text editor dialog; the message target then
// hears "Text Edit" with the attribute "TextView". The view holds a reference on its source
// and is the source's dependent; the target is not counted. User-interface thread only.
#pragma once
#include "UFont.h"
#include "UView.h"
#include <new>

class UValue;

class UTextView : public UView {
public:
  // Flags: the low 16 bits (without kEditable) are the text drawing's alignment.
  static constexpr int32 kEditable = 0x1000;
  static constexpr int32 kShortenInMiddle = 0x2000;
  // The context menu item "Copy".
  static constexpr int32 kCopyTag = 1;

  // The default form: no text, flags 0, no source.
  UTextView();
  // The font is the scheme's label font. With a source the view takes its text at once.
  UTextView(const URect& frame, const char* text, int32 flags, UValue* source);
  UTextView(const UTextView& other);
  UTextView& operator=(const UTextView&) = delete;
  ~UTextView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UTextView(*this); }

  void update(CmObject* object, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  void setTitle(const char* title) override;
  void onResized(const URect& oldBounds) override;

  void setFont(const UFont& font) { font_ = font; }
  const UFont& getFont() const { return font_; }
  int32 getTextFlags() const { return textFlags_; }
  void setTextFlags(int32 flags) { textFlags_ = flags; }
  // Where the editor dialog opens (window coordinates); empty: the view's size.
  void setEditorRect(const URect& r) { editorRect_ = r; }
  const URect& getEditorRect() const { return editorRect_; }
  void setMessageTarget(CmObject* target) { target_ = target; }
  CmObject* getMessageTarget() const { return target_; }
  UValue* getSource() const { return source_; }

  // Runs the modal editor titled "Edit" (translated) in the rectangle with the view's font
  // on the text: true with the edited text in `text`, false when cancelled. Without an
  // installed editor it opens nothing and answers false (the text stays).
  virtual bool runEditor(const URect& dialogRect, FString& text);

  // The modal text editor that runEditor runs (the text editor dialog installs itself):
  // over the rectangle's size, titled, in the font, on the text; true with the edited text.
  using EditorRunner = bool (*)(const URect& frame, const char* title, const UFont& font,
                                FString& text);
  static void setEditorRunner(EditorRunner runner);

private:
  URect editorRect_;
  UFont font_;
  int32 textFlags_ = 0;
  CmObject* target_ = nullptr;
  UValue* source_ = nullptr;
};
