// The multi-line plain-text editor: a control whose value (normally a UTextEditorValue)
// holds the text in a UTextEditorBuffer, shown and edited by a native control while the
// view is attached to a window: the rich edit control on Windows (the plain multi-line
// edit control when its library cannot be loaded), the text engine's text view inside a
// scroll view on the Mac. The text lives in the buffer and is copied into the native
// control on attach and back on storeToValue (called explicitly, on detach or focus loss
// by option, and before the buffer is archived). Every native operation does nothing while
// there is no native control. User-interface thread only.
#pragma once
#include "FString.h"
#include "UColor.h"
#include "UControl.h"
#include "UFont.h"
#include <vector>
#include <new>

class UTextEditorBuffer;
class CmBuffer;

class UTextEditorView : public UControl {
public:
  // Options (the skin keywords of the editor node).
  static constexpr int32 kBorder = 0x1;
  static constexpr int32 kWordWrap = 0x2;
  static constexpr int32 kSyncOnDetach = 0x4;
  static constexpr int32 kSyncOnFocus = 0x8;
  // The Mac: the engine handles the edit commands itself.
  static constexpr int32 kEngineCommands = 0x10;
  // Search flags.
  static constexpr int32 kMatchCase = 0x1;
  static constexpr int32 kWholeWord = 0x2;
  // Edit command tags of the menu messages (undo .. select none).
  static constexpr int32 kFirstEditTag = 8;
  static constexpr int32 kLastEditTag = 15;

  // The key-command table that the key rules ask (the command manager installs its own at
  // the program's start; none: no key is a command). findKeys appends the codes of the
  // normalised keys bound to a command (UKeyCode::getCode) and answers whether there was
  // any; processKey runs a framework key event as a key command, true when it was taken.
  struct KeyCommands {
    bool (*findKeys)(const char* category, const char* name, std::vector<int32>& keys);
    bool (*processKey)(int32 key);
  };
  static void setKeyCommands(const KeyCommands* table);
  // Adds a command whose keys the editor leaves to the key-command table.
  static void registerEditorCommand(const char* category, const char* name);
  static int32 countEditorCommands();

  UTextEditorView();
  // A new UTextEditorValue on the buffer (a new empty buffer when null).
  UTextEditorView(const URect& frame, UTextEditorBuffer* buffer, int32 options);
  // The given value, else a new UTextEditorValue.
  UTextEditorView(const URect& frame, UValue* value, int32 options);
  UTextEditorView(const URect& frame, int32 options);
  UTextEditorView(const UTextEditorView& other);
  ~UTextEditorView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UTextEditorView(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool draw(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  // The Mac engine picks its cursor (the I-beam over the text) at each of the three; the
  // Windows editor shows the I-beam on entry.
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;
  bool onKeyDown(int32 key) override;
  void onFocusGained() override;
  void onFocusLost() override;
  void onMoved() override;
  void onResized(const URect& oldBounds) override;
  bool onDetached(UView* parent) override;
  bool onAttached(UView* parent) override;
  bool offersValueUnderMouse() const override { return false; }

  // The whole text replaces the control's (null: empty).
  void setText(const char* text);
  // The control's whole text into the buffer (terminated; CR dropped with stripCR); an
  // empty control, or none, leaves the buffer empty.
  void getText(CmBuffer& out, bool stripCR);
  void loadFromValue();
  void storeToValue();
  // Only with a UTextEditorValue (else false).
  bool setBuffer(UTextEditorBuffer* buffer, bool storeFirst);
  UTextEditorBuffer* getBuffer() const;

  void setFont(const UFont& font);
  const UFont& getFont() const { return font_; }
  void setBackgroundColor(const UColor& color);
  const UColor& getBackgroundColor() const { return backgroundColor_; }
  int32 getOptions() const { return options_; }

  int32 getTextLength();
  void setSelection(int32 start, int32 end);
  void getSelection(int32& start, int32& end);
  // False for an empty selection or without a control.
  bool getSelectedText(FString& out);
  void selectCurrentLine();
  void setCaret(int32 position);
  int32 getCaretPosition();
  // Stores the search and runs it; true when found.
  bool findText(const char* text, int32 flags);
  const FString& getSearchText() const { return searchText_; }
  int32 getSearchFlags() const { return searchFlags_; }

  // The native control (an HWND; the HITextView on the Mac), null while detached.
  void* getNativeControl() const { return native_; }
  // The Mac: the text engine's TXN object, null while detached.
  void* getEngine() const { return engine_; }
  // Windows: whether the rich edit control is used (false: the plain edit control).
  static bool isRichEditLoaded();
  // Windows: false keeps the rich edit library from being loaded, as when it is missing
  // (for a program that wants the plain control).
  static void setRichEditAllowed(bool allowed);

  // The edit actions of the key rules (the order of their command names).
  enum EditAction { kUndo, kRedo, kCopy, kPaste, kCut, kSelectAll, kSelectNone, kNoAction };

private:
  void initialize();
  // The key rules: a key command of the editor's own list, then the edit keys.
  bool runKeyCommand(int32 key) const;
  EditAction editActionFor(int32 key) const;

  // Platform bodies.
  // Creates the native control in the view's window (false when it could not be made).
  [[nodiscard]] bool attachNative();
  // Destroys the native control (and what goes with it); nothing without one.
  void detachNative();
  void performEditAction(EditAction action);
  // The search: whether the native control can search at all; one search for the stored
  // text and flags from the position to the end of the text (the match's range when
  // found); scrolling the selection into view; and how the platform's search goes on
  // when nothing is found (kSearch* flags).
  static constexpr int32 kSearchWrapsOnce = 0x1;
  static constexpr int32 kSearchAlertsNotFound = 0x2;
  bool canSearchNative();
  bool findNative(int32 from, int32& foundStart, int32& foundEnd);
  void showSelectionNative();
  static int32 nativeSearchRules();

  // The text into a buffer: used size the length, a terminating zero after it; CR dropped
  // with stripCR (a CR that ends a line alone becomes LF).
  static void fillBuffer(CmBuffer& out, const char* bytes, size_t count, bool stripCR);

  int32 options_ = 0;
  FString searchText_;
  int32 searchFlags_ = 0;
  UFont font_;
  UColor backgroundColor_;
  void* native_ = nullptr;
  void* nativeFont_ = nullptr;
  // The Mac: the scroll view and the window handler installed while focused.
  void* scrollView_ = nullptr;
  void* windowHandler_ = nullptr;
  void* engine_ = nullptr; // the TXN object
};
