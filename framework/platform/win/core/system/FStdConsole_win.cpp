// Windows bodies of FStdConsole: the console calls on the standard handles.
#include "FStdConsole.h"
#include <windows.h>

namespace {
HANDLE handleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Fails for redirected output too, because the query works on console screen buffers alone;
// callers use that to tell a console from a pipe or a file.
bool bufferInfo(intptr_t output, CONSOLE_SCREEN_BUFFER_INFO& info) {
  return output != FStdConsole::kNoHandle &&
         GetConsoleScreenBufferInfo(handleOf(output), &info) != 0;
}

// Windows gives null when the process has no such handle and INVALID_HANDLE_VALUE on failure. Both
// become kNoHandle, so callers have one value to test.
intptr_t standardHandle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FStdConsole::kNoHandle;
  return reinterpret_cast<intptr_t>(handle);
}

// A fill runs on from the end of one row into the next, so count may span rows. Without blanks the
// characters stay and just their colours change.
void fillCells(intptr_t output, COORD start, DWORD count, WORD attribute, bool blanks) {
  DWORD done = 0;
  if (blanks) FillConsoleOutputCharacterA(handleOf(output), ' ', count, start, &done);
  FillConsoleOutputAttribute(handleOf(output), attribute, count, start, &done);
}
} // namespace

void FStdConsole::openStandardHandles() {
  output_ = standardHandle(STD_OUTPUT_HANDLE);
  input_ = standardHandle(STD_INPUT_HANDLE);
}

int32 FStdConsole::write(const FTypes::String& text) {
  if (output_ == kNoHandle || text.isEmpty()) return 0;
  CONSOLE_SCREEN_BUFFER_INFO before{};
  // The cursor position before the write is kept to work out afterwards which cells the text
  // covered.
  const bool hadCursor = bufferInfo(output_, before);
  DWORD written = 0;
  // Output that is no console (a pipe or a file) takes the bytes as they are.
  const BOOL ok = hadCursor ? WriteConsoleA(handleOf(output_), text.text(),
                                            static_cast<DWORD>(text.length()), &written, nullptr)
                            : WriteFile(handleOf(output_), text.text(),
                                        static_cast<DWORD>(text.length()), &written, nullptr);
  if (!ok) return 0;
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (hadCursor && bufferInfo(output_, after)) {
    // Positions become cell indexes, row times width plus column: with 80 columns, row 2 column 5
    // is 165 and row 3 column 10 is 250, so 85 cells get the attribute.
    const LONG from = before.dwCursorPosition.Y * before.dwSize.X + before.dwCursorPosition.X;
    const LONG to = after.dwCursorPosition.Y * after.dwSize.X + after.dwCursorPosition.X;
    // A cursor that did not move forward, as after a lone carriage return, leaves nothing to
    // colour; a negative difference would turn into a huge count as a DWORD.
    if (to > from)
      fillCells(output_, before.dwCursorPosition, static_cast<DWORD>(to - from), attribute_, false);
  }
  return static_cast<int32>(written);
}

// Returns 0 for a missing handle, a failed read and the end of the input alike.
char FStdConsole::readChar() {
  if (input_ == kNoHandle) return 0;
  char c = 0;
  DWORD got = 0;
  if (!ReadFile(handleOf(input_), &c, 1, &got, nullptr) || got != 1) return 0;
  return c;
}

// Gives the size of the whole screen buffer, which can be larger than the visible window, or 0 by
// 0 without a console.
void FStdConsole::getSize(ConsolePoint& size) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!bufferInfo(output_, info)) {
    size.h = 0;
    size.v = 0;
    return;
  }
  size.h = info.dwSize.X;
  size.v = info.dwSize.Y;
}

void FStdConsole::clear() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!bufferInfo(output_, info)) return;
  const COORD origin{0, 0};
  // Covers the whole buffer, scrolled-off rows included: 80 by 300 makes 24000 cells. Filling does
  // not move the cursor, so that is done separately.
  fillCells(output_, origin, static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y),
            attribute_, true);
  SetConsoleCursorPosition(handleOf(output_), origin);
}

// A row outside the buffer is ignored; otherwise the cursor ends at the start of the cleared row.
void FStdConsole::clearLine(int32 row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!bufferInfo(output_, info) || row < 0 || row >= info.dwSize.Y) return;
  const COORD start{0, static_cast<SHORT>(row)};
  fillCells(output_, start, static_cast<DWORD>(info.dwSize.X), attribute_, true);
  SetConsoleCursorPosition(handleOf(output_), start);
}

// Without a console the caller's position stays as it was, whereas getSize writes zeros.
void FStdConsole::getCursor(ConsolePoint& position) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!bufferInfo(output_, info)) return;
  position.h = info.dwCursorPosition.X;
  position.v = info.dwCursorPosition.Y;
}

void FStdConsole::setCursor(const ConsolePoint& position) {
  if (output_ == kNoHandle) return;
  const COORD where{static_cast<SHORT>(position.h), static_cast<SHORT>(position.v)};
  SetConsoleCursorPosition(handleOf(output_), where);
}

void FStdConsole::showCursor(bool visible) {
  CONSOLE_CURSOR_INFO info{};
  // The set call takes size and visibility together, so the current values are read first to keep
  // the size.
  if (output_ == kNoHandle || !GetConsoleCursorInfo(handleOf(output_), &info)) return;
  info.bVisible = visible ? TRUE : FALSE;
  SetConsoleCursorInfo(handleOf(output_), &info);
}

bool FStdConsole::isCursorVisible() {
  CONSOLE_CURSOR_INFO info{};
  if (output_ == kNoHandle || !GetConsoleCursorInfo(handleOf(output_), &info)) return false;
  return info.bVisible != FALSE;
}

void FStdConsole::setCursorSize(int32 size) {
  // Share of the character cell that the cursor fills, in percent: size 0 gives a thin line, size
  // 2 a full block.
  static const DWORD percent[3] = {1, 50, 100};
  if (size < 0 || size > 2) return;
  CONSOLE_CURSOR_INFO info{};
  if (output_ == kNoHandle || !GetConsoleCursorInfo(handleOf(output_), &info)) return;
  info.dwSize = percent[size];
  SetConsoleCursorInfo(handleOf(output_), &info);
}

bool FStdConsole::isOpen() { return true; }

int32 FStdConsole::vprintf(const char* format, va_list arguments) {
  if (output_ == kNoHandle) return 0;
  return FConsole::vprintf(format, arguments);
}
