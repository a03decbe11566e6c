// Native bodies of FStdConsole: the process's buffered standard streams. Plain text in and
// out: the colours are kept and never applied, there is no cursor, and the size is a fixed
// 80 by 25 cells.
#include "FStdConsole.h"
#include <cstdio>
#include <cstring>

namespace {
FILE* streamOf(intptr_t handle) {
  return handle == FStdConsole::kNoHandle ? nullptr : reinterpret_cast<FILE*>(handle);
}
} // namespace

void FStdConsole::openStandardHandles() {
  output_ = reinterpret_cast<intptr_t>(stdout);
  input_ = reinterpret_cast<intptr_t>(stdin);
}

// fwrite's item count: 1 when the text was written.
int32 FStdConsole::write(const FTypes::String& text) {
  FILE* out = streamOf(output_);
  if (!out || text.isEmpty()) return 0;
  return static_cast<int32>(std::fwrite(text.text(), std::strlen(text.text()), 1, out));
}

char FStdConsole::readChar() {
  FILE* in = streamOf(input_);
  if (!in) return 0;
  char c = 0;
  return std::fscanf(in, "%c", &c) == 1 ? c : 0;
}

// This console cannot be asked yes or no.
bool FStdConsole::isOpen() { return false; }

void FStdConsole::getSize(ConsolePoint& size) {
  const bool open = streamOf(output_) != nullptr;
  size.h = open ? 80 : 0;
  size.v = open ? 25 : 0;
}

void FStdConsole::clear() {}

void FStdConsole::clearLine(int32 row) {
  if (!streamOf(output_)) return;
  write(FString("\n"));
  setCursor(ConsolePoint{0, row});
}

void FStdConsole::getCursor(ConsolePoint& position) { position = ConsolePoint(); }

void FStdConsole::setCursor(const ConsolePoint&) {}

void FStdConsole::showCursor(bool) {}

bool FStdConsole::isCursorVisible() { return streamOf(output_) != nullptr; }

void FStdConsole::setCursorSize(int32) {}

int32 FStdConsole::vprintf(const char* format, va_list arguments) {
  FILE* out = streamOf(output_);
  if (!out || !format) return 0;
  return static_cast<int32>(std::vfprintf(out, format, arguments));
}
