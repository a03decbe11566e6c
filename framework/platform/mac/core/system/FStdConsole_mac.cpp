// Native bodies of FStdConsole: the standard file descriptors. The terminal's
// escape sequences place the cursor, clear and colour; the cursor position is
// the one this console last set or wrote to, since a terminal cannot be asked
// without reading its answer.
#include "FStdConsole.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
bool writeAll(intptr_t fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t done = ::write(static_cast<int>(fd), text, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    text += done;
    length -= static_cast<size_t>(done);
  }
  return true;
}

void sequence(intptr_t fd, const char* text) { writeAll(fd, text, std::strlen(text)); }
} // namespace

void FStdConsole::openStandardHandles() {
  output_ = STDOUT_FILENO;
  input_ = STDIN_FILENO;
}

int32 FStdConsole::write(const FTypes::String& text) {
  if (output_ == kNoHandle || text.isEmpty()) return 0;
  if (!writeAll(output_, text.text(), static_cast<size_t>(text.length()))) return 0;
  for (int32 i = 0; i < text.length(); ++i) {
    const char c = text.text()[i];
    if (c == '\n') {
      cursor_.h = 0;
      ++cursor_.v;
    } else if (c == '\r') {
      cursor_.h = 0;
    } else {
      ++cursor_.h;
    }
  }
  return text.length();
}

char FStdConsole::readChar() {
  if (input_ == kNoHandle) return 0;
  char c = 0;
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(input_), &c, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1 ? c : 0;
  }
}

void FStdConsole::getSize(ConsolePoint& size) {
  winsize window{};
  if (output_ == kNoHandle || ioctl(static_cast<int>(output_), TIOCGWINSZ, &window) != 0) {
    size.h = 0;
    size.v = 0;
    return;
  }
  size.h = window.ws_col;
  size.v = window.ws_row;
}

void FStdConsole::clear() {
  if (output_ == kNoHandle) return;
  sequence(output_, "\x1b[2J\x1b[H");
  cursor_ = ConsolePoint();
}

void FStdConsole::clearLine(int32 row) {
  if (output_ == kNoHandle || row < 0) return;
  setCursor(ConsolePoint{0, row});
  sequence(output_, "\x1b[2K");
}

void FStdConsole::getCursor(ConsolePoint& position) {
  if (output_ == kNoHandle) return;
  position = cursor_;
}

void FStdConsole::setCursor(const ConsolePoint& position) {
  if (output_ == kNoHandle || position.h < 0 || position.v < 0) return;
  char text[48];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", static_cast<int>(position.v) + 1,
                static_cast<int>(position.h) + 1);
  sequence(output_, text);
  cursor_ = position;
}

void FStdConsole::showCursor(bool visible) {
  if (output_ == kNoHandle) return;
  sequence(output_, visible ? "\x1b[?25h" : "\x1b[?25l");
  cursorVisible_ = visible;
}

bool FStdConsole::isCursorVisible() { return output_ != kNoHandle && cursorVisible_; }

// A terminal keeps its own cursor shape.
void FStdConsole::setCursorSize(int32 size) { (void)size; }
