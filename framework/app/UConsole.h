// The text console: a window that behaves like a character terminal inside the
// application. A fixed grid of 80 x 100 cells (character, foreground and background
// colour), a cursor with tab stops, scrolling, a blinking cursor and key input. Text is
// UTF-8: each cell holds one character (a Unicode code point); invalid bytes show as
// U+FFFD. The console lives on when its window closes; the next write with kOpenOnWrite,
// or openWindow, shows it again. Main thread only (other threads write through IConsole,
// which defers the write).
#pragma once
#include "FConsole.h"
#include "UColor.h"
#include "UFont.h"
#include "URect.h"
#include "UView.h"
#include <vector>

class UConsole;
class UTimer;
class UWindow;

// The cells of a console, row by row.
class UConsoleScreenBuffer : public CmObject {
public:
  struct Cell {
    uint32 character = ' ';
    UColor foreground;
    UColor background;
  };
  UConsoleScreenBuffer(int32 columns, int32 rows, const UColor& fg, const UColor& bg);
  CM_DECLARE_CLASS

  int32 getColumns() const { return columns_; }
  int32 getRows() const { return rows_; }
  Cell& at(int32 column, int32 row) { return cells_[static_cast<size_t>(row * columns_ + column)]; }
  const Cell& at(int32 column, int32 row) const {
    return cells_[static_cast<size_t>(row * columns_ + column)];
  }
  // Every row takes the row below; the last row's characters become spaces (its colours
  // stay).
  void scrollUp();

private:
  int32 columns_;
  int32 rows_;
  std::vector<Cell> cells_;
};

// Pending key records (kind, character).
class UConsoleInputBuffer : public CmObject {
public:
  UConsoleInputBuffer() = default;
  CM_DECLARE_CLASS
  void put(int32 kind, uint32 character) { records_.push_back({kind, character}); }
  // The first record of the kind is removed; false when there is none.
  bool take(int32 kind, uint32& character);

private:
  struct Record {
    int32 kind;
    uint32 character;
  };
  std::vector<Record> records_;
};

// The view that shows a console's cells.
class UConsoleScreenView : public UView {
public:
  explicit UConsoleScreenView(UConsole* console);
  ~UConsoleScreenView() override;
  CM_DECLARE_CLASS

  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool onKeyDown(int32 key) override;
  // The cells' size (the console's cell size) times the buffer's columns and rows.
  bool sizeToFit(int32 rightMargin, int32 bottomMargin) override;
  UConsole* getConsole() const { return console_; }
  bool isBlinkOn() const { return blinkOn_; }

private:
  UConsole* console_;
  UTimer* blinkTimer_ = nullptr;
  bool blinkOn_ = true;
};

// The main view of a console's window: the screen view inside a scroll view that fills it
// (scrolled a cell at a time), and the window's size limits: down to half the cells' width
// and five rows (or the view's own size when smaller), up to every row.
class UConsoleView : public UView {
public:
  UConsoleView(const URect& frame, UConsole* console);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // Null when the view could not be made whole.
  UConsoleScreenView* getScreen() const { return screen_; }
  // False when a part could not be made: the view shows nothing and takes no window.
  bool isWhole() const { return screen_ != nullptr; }
  // The smallest size in left and top, the largest in right and bottom.
  const URect& getSizeLimits() const { return limits_; }
  // The screen view's size and the limits for the console's cell size and buffer (once the
  // window is on the screen, the cell is measured there).
  void updateSizeLimits(const UConsole& console);

private:
  UConsoleScreenView* screen_ = nullptr;
  URect limits_;
};

class UConsole : public FConsole {
public:
  // Flags.
  static constexpr int32 kKeysToConsole = 0x1;
  static constexpr int32 kOpenOnWrite = 0x2;
  static constexpr int32 kExitCloses = 0x1000;
  static constexpr int32 kChangeFolder = 0x2000;
  static constexpr int32 kColumns = 80;
  static constexpr int32 kRows = 100;
  static constexpr int32 kVisibleRows = 25;

  UConsole(const char* title, int32 flags);
  UConsole(const UConsole&) = delete;
  UConsole& operator=(const UConsole&) = delete;
  ~UConsole() override;
  CM_DECLARE_CLASS

  int32 handleMessage(FMessage& message) override;

  // The console's operations.
  using FConsole::write;
  int32 write(const FTypes::String& text) override;
  char readChar() override;
  // A console is always there to write to, with or without its window (getWindow tells).
  bool isOpen() override { return true; }
  void getSize(ConsolePoint& size) override;
  void clear() override;
  void clearLine(int32 row) override;
  void setForeground(int32 index) override;
  void setBackground(int32 index) override;
  void swapColors() override;
  void getCursor(ConsolePoint& position) override { position = cursor_; }
  void setCursor(const ConsolePoint& position) override;
  void showCursor(bool visible) override { cursorVisible_ = visible; }
  bool isCursorVisible() override { return cursorVisible_; }
  void setCursorSize(int32 shape) override { cursorShape_ = shape; }
  // Opens the window (null: 80 columns by 25 rows); nothing when it is open.
  virtual void openWindow(const URect* rect);
  virtual void closeWindow();
  // Moves the cursor one cell back (to the end of the previous line's text at column 0);
  // false when it may not go back.
  virtual bool backspace();
  virtual void keyInput(uint32 character);
  virtual void moveCursor(const ConsolePoint& position) { setCursor(position); }

  // The colour of a console colour index (0..15; others wrap).
  static UColor indexColor(int32 index);
  const UConsoleScreenBuffer& getBuffer() const { return buffer_; }
  UConsoleScreenBuffer& getBuffer() { return buffer_; }
  UConsoleInputBuffer& getInput() { return input_; }
  const UColor& getForegroundColor() const { return foregroundColor_; }
  const UColor& getBackgroundColor() const { return backgroundColor_; }
  const UFont& getFont() const { return font_; }
  int32 getFlags() const { return flags_; }
  const FString& getTitle() const { return title_; }
  int32 getTabWidth() const { return tabWidth_; }
  UConsoleScreenView* getView() const { return view_; }
  UWindow* getWindow() const;
  // The cell size: the extent of "W" in the console's font (8 x 16 when it cannot be measured).
  UPoint getCellSize() const;
  URect getCursorRect() const;
  // The cell's character as UTF-8.
  static void encode(uint32 character, char out[5]);
  // The cell's character as drawn: in the system's text encoding, "?" for one that the
  // encoding cannot hold.
  static FString drawnText(uint32 character);

protected:
  // Writes one character at the cursor (with the tab, line feed and wrap rules).
  void putCharacter(uint32 ch);
  void invalidateCells(int32 fromColumn, int32 fromRow, int32 toRow);

private:
  friend class UConsoleScreenView;
  FString title_;
  // The console's own buffers, members so that making them cannot fail.
  UConsoleScreenBuffer buffer_;
  UConsoleInputBuffer input_;
  UConsoleScreenView* view_ = nullptr;
  ConsolePoint cursor_;
  int32 cursorShape_ = 0;
  int32 tabWidth_ = 4;
  UColor foregroundColor_;
  UColor backgroundColor_;
  UFont font_;
  int32 flags_;
  bool cursorVisible_ = true;
  bool scrolled_ = false;
  bool opening_ = false;
};
