// The console on the process's own text console: standard output and standard
// input. The colour numbers 0 to 26 map to the console's red, green, blue and
// intensity bits (foreground 4, 2, 1, 8; background 64, 32, 16, 128); the
// attribute combines both. Every operation does nothing, or answers 0, when its
// handle is missing. Windows: the console calls on the standard handles. Native
// build: the buffered standard streams, plain text only (colours are kept but not
// applied, no cursor, a fixed size of 80 by 25). One thread at a time.
#pragma once
#include "FConsole.h"
#include <cstdint>

class FStdConsole : public FConsole {
public:
  // A handle value that means "none".
  static constexpr intptr_t kNoHandle = -1;

  FStdConsole();
  // A console on the given handles (Windows handles, or FILE pointers natively).
  FStdConsole(intptr_t output, intptr_t input);
  FStdConsole(const FStdConsole& other);
  FStdConsole& operator=(const FStdConsole&) = delete;
  ~FStdConsole() override = default;
  CM_DECLARE_CLASS

  CmObject* clone() const override;

  using FConsole::write;
  int32 write(const FTypes::String& text) override;
  char readChar() override;
  bool isOpen() override;
  void getSize(ConsolePoint& size) override;
  void clear() override;
  void clearLine(int32 row) override;
  void setForeground(int32 colour) override;
  void setBackground(int32 colour) override;
  void swapColors() override;
  void getCursor(ConsolePoint& position) override;
  void setCursor(const ConsolePoint& position) override;
  void showCursor(bool visible) override;
  bool isCursorVisible() override;
  void setCursorSize(int32 size) override;
  int32 vprintf(const char* format, va_list arguments) override;

  uint16 getAttribute() const { return attribute_; }
  // The console colour bits of a colour number (red 4, green 2, blue 1, intensity 8).
  static uint16 colourBits(int32 colour);
  // The attribute of a foreground on a background.
  static uint16 attributeFor(int32 foreground, int32 background);

private:
  void updateAttribute();
  // The platform's bodies.
  void openStandardHandles();

  intptr_t output_ = kNoHandle;
  intptr_t input_ = kNoHandle;
  uint16 attribute_ = 7;
};
