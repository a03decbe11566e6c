/*
 * Keeps a fixed grid of character cells and shows it in a scrolling window. Text enters through
 * write, which decodes it, lets putCharacter change the cells and the cursor, then invalidates and
 * paints; the screen view draws from the cells and sends keys back to the console. The grid exists
 * without a window, so text can be written before one opens and remains after it closes. The
 * console and its screen view refer to each other: the view holds a reference to the console,
 * while view_ is a plain pointer that the view sets when made and clears when destroyed.
 */
#include "UConsole.h"
#include "QxmUtf8.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UProgressEvents.h"
#include "UScheme.h"
#include "UScrollView.h"
#include "UTimer.h"
#include "UTranslatedFormat.h"

namespace {

// The scroll bar's width in the current scheme: the console window's room for its bars.
int32 scrollBarWidth() { return UScheme::getCurrent()->getMetric(UScheme::kScrollBarWidth); }

// Characters drawn in a cell: printable ones (not controls, space or delete).
bool isDrawn(uint32 ch) { return ch > 32 && ch != 127 && !(ch >= 0x80 && ch < 0xA0); }
} // namespace

// The buffers -----------------------------------------------------------------------------

CM_DEFINE_CLASS(UConsoleScreenBuffer, CmObject, nullptr, 0)

UConsoleScreenBuffer::UConsoleScreenBuffer(int32 columns, int32 rows, const UColor& fg,
                                           const UColor& bg)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {
  for (Cell& c : cells_) {
    c.foreground = fg;
    c.background = bg;
  }
}

// Copies from the top down, so that each row is read before it is overwritten. In the last row
// only the characters are blanked; its cells keep their colours.
void UConsoleScreenBuffer::scrollUp() {
  for (int32 r = 0; r + 1 < rows_; ++r)
    for (int32 c = 0; c < columns_; ++c) at(c, r) = at(c, r + 1);
  for (int32 c = 0; c < columns_; ++c) at(c, rows_ - 1).character = ' ';
}

CM_DEFINE_CLASS(UConsoleInputBuffer, CmObject, nullptr, 0)

bool UConsoleInputBuffer::take(int32 kind, uint32& character) {
  // The oldest record of the kind is taken and the others keep their order. Without a match the
  // caller's character is left as it was.
  for (auto it = records_.begin(); it != records_.end(); ++it)
    if (it->kind == kind) {
      character = it->character;
      records_.erase(it);
      return true;
    }
  return false;
}

// The console ---------------------------------------------------------------------------

CM_DEFINE_CLASS(UConsole, FConsole, nullptr, 0)

UConsole::UConsole(const char* title, int32 flags)
    : title_(title && *title ? title : translateText("Console")),
      buffer_(kColumns, kRows, indexColor(7), indexColor(0)),
      foregroundColor_(indexColor(7)),
      backgroundColor_(indexColor(0)),
      font_(3, 12, 0, 0),
      flags_(flags) {}

UConsole::~UConsole() {
  // A "CloseConsole" still waiting must not reach a console that is gone.
  if (gMessenger) gMessenger->cancelMessages(this);
  closeWindow();
}

UColor UConsole::indexColor(int32 index) {
  // The sixteen colours of a character terminal.
  static const int32 kColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                     0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  // Any index wraps into the table, negative ones too: 17 gives entry 1, and -1 gives -1 + 16 =
  // 15.
  return UColor(kColours[((index % 16) + 16) % 16]);
}

int32 UConsole::handleMessage(FMessage& message) {
  if (message.isMessage("CloseConsole")) {
    closeWindow();
    return 1;
  }
  return FConsole::handleMessage(message);
}

UWindow* UConsole::getWindow() const { return view_ ? view_->getWindow() : nullptr; }

// The size of "W" serves for every cell. The result is never zero in either direction, which
// matters because drawSubviews divides by it.
UPoint UConsole::getCellSize() const {
  // view_ is set as soon as the screen view is made, before it belongs to a window, so both are
  // checked.
  if (view_ && view_->getWindow()) {
    UDrawPort port(view_);
    port.setFont(font_);
    URect r;
    port.getStringBounds("W", r);
    if (r.getWidth() > 0 && r.getHeight() > 0) return UPoint(r.getWidth(), r.getHeight());
  }
  // Before the window exists the cell is measured off the screen, in the same font.
  URect r;
  UFont::measureText(font_, "W", r);
  if (r.getWidth() > 0 && r.getHeight() > 0) return UPoint(r.getWidth(), r.getHeight());
  return UPoint(8, 16);
}

URect UConsole::getCursorRect() const {
  const UPoint cell = getCellSize();
  // With an 8 by 16 cell and the cursor in column 2, row 1, the cell is 16, 16, 24, 32. Shape 0
  // moves the top to 28 (the lowest quarter), shape 1 to 24 (the lower half); other shapes keep
  // the whole cell.
  URect r(cursor_.h * cell.h, cursor_.v * cell.v, (cursor_.h + 1) * cell.h,
          (cursor_.v + 1) * cell.v);
  if (cursorShape_ == 0)
    r.top += cell.v * 3 / 4;
  else if (cursorShape_ == 1)
    r.top += cell.v / 2;
  return r;
}

// Writes the character as UTF-8 with a closing zero, hence the five bytes. 0x20AC, for example,
// takes the third branch and gives E2 82 AC. Character 0 gives an empty text.
void UConsole::encode(uint32 ch, char out[5]) {
  int32 n = 0;
  if (ch < 0x80) {
    out[n++] = static_cast<char>(ch);
  } else if (ch < 0x800) {
    out[n++] = static_cast<char>(0xC0 | (ch >> 6));
    out[n++] = static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out[n++] = static_cast<char>(0xE0 | (ch >> 12));
    out[n++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[n++] = static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out[n++] = static_cast<char>(0xF0 | (ch >> 18));
    out[n++] = static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out[n++] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out[n++] = static_cast<char>(0x80 | (ch & 0x3F));
  }
  out[n] = 0;
}

FString UConsole::drawnText(uint32 character) {
  char text[5];
  encode(character, text);
  FString drawn(text);
  // ASCII is the same in both forms and needs no conversion; a character that cannot be converted
  // is shown as a question mark.
  if (character >= 0x80 && !drawn.fromUTF8()) drawn = "?";
  return drawn;
}

void UConsole::putCharacter(uint32 ch) {
  const int32 columns = buffer_.getColumns();
  const int32 rows = buffer_.getRows();
  // backspace moves the cursor first and is virtual, so a derived console can refuse. The 8 is
  // then stored in the cell it moved to, which erases the old character, since an 8 is not drawn.
  if (ch == 8 && !backspace()) return;
  UConsoleScreenBuffer::Cell& cell = buffer_.at(cursor_.h, cursor_.v);
  // A line feed is stored as well; backspace later looks for it to find the end of the row above.
  cell.character = ch;
  cell.foreground = foregroundColor_;
  cell.background = backgroundColor_;
  if (ch == 9) {
    // A tab advances by a fixed width, not to the next tab stop. With a width of 4 in column 78 of
    // 80, two cells are emptied, and the cursor reaches 82 and wraps to the next row.
    for (int32 c = cursor_.h; c < cursor_.h + tabWidth_ && c < columns; ++c) {
      UConsoleScreenBuffer::Cell& t = buffer_.at(c, cursor_.v);
      t.character = 0;
      t.foreground = foregroundColor_;
      t.background = backgroundColor_;
    }
    cursor_.h += tabWidth_;
  } else if (ch == 10) {
    cursor_.h = 0;
    ++cursor_.v;
  } else if (ch != 8) {
    ++cursor_.h;
  }
  // The wrap comes right after the last column is filled, so the cursor is inside the grid
  // whenever the next character is stored.
  if (cursor_.h >= columns) {
    cursor_.h = 0;
    ++cursor_.v;
  }
  // One character moves the cursor down by one row at most, so a single scroll is enough.
  // scrolled_ tells write that every row has moved.
  if (cursor_.v >= rows) {
    buffer_.scrollUp();
    cursor_.v = rows - 1;
    scrolled_ = true;
  }
}

int32 UConsole::write(const FTypes::String& text) {
  // An empty text returns before the window is opened.
  if (text.isEmpty()) return 0;
  // The window opens once; what openWindow itself writes does not open it again.
  if ((flags_ & kOpenOnWrite) && !view_ && !opening_) {
    opening_ = true;
    openWindow(nullptr);
    opening_ = false;
  }
  const ConsolePoint before = cursor_;
  scrolled_ = false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.text());
  const unsigned char* end = p + text.length();
  while (p < end) putCharacter(qxmutf8::decodeOrReplace(p, end));
  if (view_) {
    const UPoint cell = getCellSize();
    URect r = getCursorRect();
    // The row above the cursor is included, so that a line just ended by a line feed stays in
    // sight with the new one.
    r.top -= cell.v;
    view_->scrollRectVisible(r);
    if (scrolled_)
      view_->invalidate();
    else
      invalidateCells(std::min(before.h, cursor_.h), std::min(before.v, cursor_.v),
                      std::max(before.v, cursor_.v));
    if (UWindow* w = getWindow()) w->paint(false);
  }
  // The screen catches up, so that output shows during a long operation (before the
  // platform runs there is no screen, and a write starts none).
  if (UController::get().isPlatformReady()) processProgressEvents();
  return text.length();
}

void UConsole::invalidateCells(int32 fromColumn, int32 fromRow, int32 toRow) {
  if (!view_) return;
  const UPoint cell = getCellSize();
  // The area runs from the column to the right edge, with toRow included. With an 8 by 16 cell and
  // 80 columns, column 5 and rows 2 to 3 give 40, 32, 640, 64.
  view_->invalidateRect(URect(fromColumn * cell.h, fromRow * cell.v, buffer_.getColumns() * cell.h,
                              (toRow + 1) * cell.v));
}

char UConsole::readChar() {
  uint32 ch = 0;
  // Does not wait: 0 means that no record of kind 0 is there. Only the low byte of the character
  // is returned.
  if (!input_.take(0, ch)) return 0;
  return static_cast<char>(ch);
}

void UConsole::getSize(ConsolePoint& size) {
  size.h = buffer_.getColumns();
  size.v = buffer_.getRows();
}

void UConsole::clear() {
  for (int32 r = 0; r < buffer_.getRows(); ++r) {
    for (int32 c = 0; c < buffer_.getColumns(); ++c) {
      UConsoleScreenBuffer::Cell& cell = buffer_.at(c, r);
      cell.character = ' ';
      cell.foreground = foregroundColor_;
      cell.background = backgroundColor_;
    }
  }
  // Home position; text written next starts in the first cell.
  cursor_ = ConsolePoint();
  if (view_) {
    view_->invalidate();
    if (UWindow* w = getWindow()) w->paint(false);
  }
}

void UConsole::clearLine(int32 row) {
  // A row outside the grid is ignored, and the cursor then stays where it is.
  if (row < 0 || row >= buffer_.getRows()) return;
  for (int32 c = 0; c < buffer_.getColumns(); ++c) {
    UConsoleScreenBuffer::Cell& cell = buffer_.at(c, row);
    cell.character = ' ';
    cell.foreground = foregroundColor_;
    cell.background = backgroundColor_;
  }
  cursor_.h = 0;
  cursor_.v = row;
  invalidateCells(0, row, row);
  if (UWindow* w = getWindow()) w->paint(false);
}

void UConsole::setForeground(int32 index) {
  FConsole::setForeground(index);
  // Used for cells written from now on; those already there hold colours of their own.
  foregroundColor_ = indexColor(index);
}

void UConsole::setBackground(int32 index) {
  FConsole::setBackground(index);
  backgroundColor_ = indexColor(index);
}

void UConsole::swapColors() {
  FConsole::swapColors();
  // The base class swaps its own state, so the two colours kept here have to follow in the same
  // call.
  std::swap(foregroundColor_, backgroundColor_);
}

void UConsole::setCursor(const ConsolePoint& position) {
  ConsolePoint p = position;
  // Positions outside the grid are moved to its edge, so callers may pass one such as -1.
  p.h = std::max(0, std::min(p.h, buffer_.getColumns() - 1));
  p.v = std::max(0, std::min(p.v, buffer_.getRows() - 1));
  if (p.h == cursor_.h && p.v == cursor_.v) return;
  // getCursorRect reads cursor_, so the old place has to be invalidated before the assignment and
  // the new one after it.
  if (view_ && cursorVisible_) view_->invalidateRect(getCursorRect());
  cursor_ = p;
  if (view_) {
    if (cursorVisible_) view_->invalidateRect(getCursorRect());
    view_->scrollRectVisible(getCursorRect());
  }
}

bool UConsole::backspace() {
  if (cursor_.h - 1 >= 0) {
    --cursor_.h;
    return true;
  }
  // In the first cell there is nowhere to go, but the answer is still true, and putCharacter then
  // overwrites that cell.
  if (cursor_.v == 0) {
    cursor_ = ConsolePoint();
    return true;
  }
  --cursor_.v;
  // Goes back to where the row above ended: its line feed, or the last column when the row was
  // filled and wrapped. After "ab" and a line feed the cursor returns to column 2, and the 8
  // stored there replaces the line feed.
  int32 column = buffer_.getColumns() - 1;
  for (int32 c = buffer_.getColumns() - 1; c >= 0; --c)
    if (buffer_.at(c, cursor_.v).character == 10) {
      column = c;
      break;
    }
  cursor_.h = column;
  return true;
}

void UConsole::keyInput(uint32 character) {
  char text[5];
  encode(character, text);
  if (character == 0) return;
  write(FString(text));
}

void UConsole::openWindow(const URect* rect) {
  if (view_) return;
  UDocWindow* window = nullptr;
  // The default frame has room for all columns but only kVisibleRows rows; the rest is reached by
  // scrolling. With a cell 8 wide, 80 columns and a bar 16 wide, it is 656 wide.
  const UPoint cell = getCellSize();
  const int32 s = scrollBarWidth();
  // A rectangle asked for is taken as it is; the default one keeps clear of the screen's
  // corner.
  URect frame =
      rect ? *rect
           : URect(60, 60, 60 + cell.h * buffer_.getColumns() + s, 60 + cell.v * kVisibleRows + s);
  window = new (std::nothrow) UDocWindow(frame, UWindow::kResizable, title_.text());
  auto* content = window ? new (std::nothrow)
                               UConsoleView(URect(0, 0, frame.getWidth(), frame.getHeight()), this)
                         : nullptr;
  if (content && content->isWhole()) content->setAttachment(0xF00);
  if (!content || !content->isWhole() || !window->addView(content)) {
    // Without memory for every part no window opens.
    if (content) content->dropReference();
    if (window) window->dropReference();
    return;
  }
  // Set before the window shows, from a cell measured off the screen, and set again at the end
  // with the real one.
  window->setSizeLimits(content->getSizeLimits());
  // The creator's reference is the console's until closeWindow (closing drops it). The
  // window comes to the front without the activation: what is written there must not take
  // the keyboard from the window the user works in.
  const bool arranging = UWindow::isArranging();
  // The earlier state is put back after show, as a caller may already be arranging windows.
  UWindow::setArranging(true);
  window->show();
  UWindow::setArranging(arranging);
  // The view fills the client area the window got, which the system's frame may have made
  // smaller than the rectangle (a view reaching past it would hide the native scroll bars).
  const URect client(0, 0, window->getWidth(), window->getHeight());
  if (!client.isEmpty() && !(content->getFrame() == client)) content->setFrame(client, true);
  // On the screen the cell is measured with the window's device: the screen view's size
  // and the limits follow it.
  content->updateSizeLimits(*this);
  window->setSizeLimits(content->getSizeLimits());
}

// The console's main view ----------------------------------------------------------------

CM_DEFINE_CLASS(UConsoleView, UView, nullptr, 0)

UConsoleView::UConsoleView(const URect& frame, UConsole* console) : UView(frame, "console view") {
  const UPoint cell = console->getCellSize();
  screen_ = new (std::nothrow) UConsoleScreenView(console);
  auto* scroll = screen_ ? new (std::nothrow) UScrollView(
                               URect(0, 0, frame.getWidth(), frame.getHeight()), 3, screen_, 0)
                         : nullptr;
  // The scroll view holds the screen once its client took it.
  const bool held = scroll && scroll->getContentView() == screen_;
  if (held) scroll->setAttachment(0xF00);
  if (!held || !addView(scroll)) {
    // Without memory for every part the view has none (isWhole answers false).
    if (screen_ && !held) screen_->dropReference();
    // A screen that the scroll view holds is released with it; only one that it did not take is
    // dropped separately above.
    if (scroll) scroll->dropReference();
    screen_ = nullptr;
    return;
  }
  // One scroll step moves by exactly one column or row.
  scroll->setScrollSteps(cell.h, cell.v);
  updateSizeLimits(*console);
}

void UConsoleView::updateSizeLimits(const UConsole& console) {
  if (screen_ && screen_->sizeToFit(0, 0))
    if (UView* scroll = getSubview(0); scroll && scroll->isTypeOf("UScrollView"))
      static_cast<UScrollView*>(scroll)->updateScrollBars();
  // The limits are kept as minimum width, minimum height, maximum width and maximum height, in the
  // four places of a rectangle.
  const UPoint cell = console.getCellSize();
  const int32 s = scrollBarWidth();
  // Half the columns and five rows must stay visible, unless the view is already smaller. With an
  // 8 by 16 cell, 80 columns and a bar of 16, the minimum is 336 by 96.
  const int32 minW = std::min(getWidth(), s + cell.h * console.getBuffer().getColumns() / 2);
  const int32 minH = std::min(getHeight(), s + 5 * cell.v);
  // The width cannot grow past the present one, or past the minimum if that is larger; the height
  // can grow until the whole buffer shows.
  limits_ = URect(minW, minH, std::max(minW, getWidth()),
                  std::max(getHeight(), s + cell.v * console.getBuffer().getRows()));
}

void UConsole::closeWindow() {
  if (UWindow* w = getWindow()) {
    // Closing drops the creator's reference, so one more keeps the window alive until close has
    // returned.
    w->addReference();
    w->close();
    w->dropReference();
  }
  view_ = nullptr;
}

// The screen view -------------------------------------------------------------------------

CM_DEFINE_CLASS(UConsoleScreenView, UView, nullptr, 0)

UConsoleScreenView::UConsoleScreenView(UConsole* console)
    : UView(URect(0, 0, 10, 10), "console"), console_(console) {
  // Keeps the console alive for as long as this view can call it.
  console_->addReference();
  console_->view_ = this;
  // Each message of this timer flips the cursor in handleMessage.
  blinkTimer_ = UController::get().addTimer(this, 0, 500);
  sizeToFit(0, 0);
}

bool UConsoleScreenView::sizeToFit(int32, int32) {
  // The view is as large as the whole buffer, whatever size is asked for; the scroll view shows a
  // part of it.
  const UPoint cell = console_->getCellSize();
  setFrame(URect(0, 0, cell.h * console_->getBuffer().getColumns(),
                 cell.v * console_->getBuffer().getRows()),
           getWindow() != nullptr);
  return true;
}

UConsoleScreenView::~UConsoleScreenView() {
  if (blinkTimer_) UController::get().removeTimer(blinkTimer_);
  // Only this view's own entry is cleared; another view may have registered since.
  if (console_->view_ == this) console_->view_ = nullptr;
  // Comes last, because it may release the last reference and console_ must not be used after it.
  console_->dropReference();
}

int32 UConsoleScreenView::handleMessage(FMessage& message) {
  if (message.getId() != static_cast<uint32>(UTimer::kTimerMessage))
    return UView::handleMessage(message);
  // The phase goes on changing while the cursor is hidden, but only a visible cursor is painted
  // again.
  blinkOn_ = !blinkOn_;
  if (console_->isCursorVisible()) {
    invalidateRect(console_->getCursorRect());
    if (UWindow* w = getWindow()) w->paint(false);
  }
  return 1;
}

bool UConsoleScreenView::drawSubviews(const URect& update) {
  const UPoint cell = console_->getCellSize();
  const UConsoleScreenBuffer& b = console_->getBuffer();
  // The first column is rounded down and the end rounded up, so that cells partly inside the area
  // are drawn. With cells 8 wide, an area from 10 to 30 gives columns 1 to 3. Rows work the same
  // way.
  const int32 c0 = std::max(0, update.left / cell.h);
  const int32 c1 = std::min(b.getColumns(), (update.right + cell.h - 1) / cell.h);
  const int32 r0 = std::max(0, update.top / cell.v);
  const int32 r1 = std::min(b.getRows(), (update.bottom + cell.v - 1) / cell.v);
  UDrawPort port(this);
  port.setFont(console_->getFont());
  for (int32 r = r0; r < r1; ++r) {
    for (int32 c = c0; c < c1; ++c) {
      const UConsoleScreenBuffer::Cell& cellData = b.at(c, r);
      const URect box(c * cell.h, r * cell.v, (c + 1) * cell.h, (r + 1) * cell.v);
      // The background is filled even for cells without a visible character, which removes what
      // was drawn there before.
      port.setBrush(UBrush(cellData.background));
      port.fillRect(box);
      if (!isDrawn(cellData.character)) continue;
      // The colour belongs to the font here, so each cell draws with its own copy.
      UFont f(console_->getFont());
      f.color = cellData.foreground;
      port.setFont(f);
      port.drawStringInRect(UConsole::drawnText(cellData.character).text(), box, 0, 0);
    }
  }
  // Drawn after the cells, or their backgrounds would cover it.
  const URect cursor = console_->getCursorRect();
  if (blinkOn_ && console_->isCursorVisible() && cursor.intersects(update)) {
    port.setBrush(UBrush(console_->getForegroundColor()));
    port.fillRect(cursor);
  }
  return true;
}

bool UConsoleScreenView::onKeyDown(int32 key) {
  if (!(console_->getFlags() & UConsole::kKeysToConsole)) return UView::onKeyDown(key);
  const uint32 character = static_cast<uint8>(key & 0xFF);
  const int32 code = keyCode(key);
  if (character) {
    // Return arrives as 13 and is passed on as a line feed, which ends the line in write and runs
    // it in the command console.
    console_->keyInput(character == 13 ? 10 : character);
    return true;
  }
  ConsolePoint p;
  console_->getCursor(p);
  switch (code) {
    case 1: console_->keyInput(8); return true;
    case 4:
    case 19: console_->keyInput(10); return true;
    case 7: console_->keyInput(32); return true;
    // The position may leave the grid: up in row 0 gives row -1. It is passed on unchanged, so the
    // command console still sees a move upwards and recalls a line.
    case 11: --p.h; break;
    case 12: --p.v; break;
    case 13: ++p.h; break;
    case 14: ++p.v; break;
    default: return UView::onKeyDown(key);
  }
  console_->moveCursor(p);
  return true;
}
