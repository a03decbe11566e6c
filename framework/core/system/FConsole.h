// The framework's text console: an object any part of the program writes lines
// of text to, with colours, a cursor and simple input. Writes through IConsole
// are deferred: they travel as "DeferWrite" messages through the global
// messenger and are written when the event loop delivers them; without a
// messenger they are written at once. FConsole is abstract: write, readChar and
// clone belong to the derived console. Reference counted like every CmObject;
// deferWrite may be called from any thread, everything else from the thread that owns it.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <cstdarg>

class FUID;

// A position or size in character cells: h columns, v rows.
struct ConsolePoint {
  int32 h = 0;
  int32 v = 0;
};

class IConsole : public FUnknown {
public:
  // Queues the text for the console; answers 0.
  virtual int32 write(const char* text) = 0;

protected:
  ~IConsole() = default;
};
extern const FUID IID_IConsole;

class FConsole : public CmObject, public IConsole {
public:
  // Formatted texts are cut to this many characters.
  static constexpr int32 kMaxFormatted = 4096;

  FConsole() = default;
  FConsole(const FConsole& other);
  FConsole& operator=(const FConsole&) = delete;
  ~FConsole() override;
  CM_DECLARE_CLASS

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  int32 handleMessage(FMessage& message) override;

  // IConsole::write: a plain text given through the interface is deferred (answers 0).
  int32 write(const char* text) override;

  // The console's own operations, in table order. write writes at once and
  // answers the number of characters written.
  virtual int32 write(const FTypes::String& text) = 0;
  virtual void newLine();
  virtual char readChar() = 0;
  virtual int32 readLine(FString& line);
  virtual bool isOpen() { return false; }
  virtual void getSize(ConsolePoint& size) { (void)size; }
  virtual void clear() {}
  virtual void clearLine(int32 row) { (void)row; }
  virtual void setForeground(int32 colour) { foreground_ = colour; }
  virtual void setBackground(int32 colour) { background_ = colour; }
  virtual void swapColors();
  virtual void getCursor(ConsolePoint& position) { (void)position; }
  virtual void setCursor(const ConsolePoint& position) { (void)position; }
  virtual void showCursor(bool visible) { (void)visible; }
  virtual bool isCursorVisible() { return true; }
  virtual void setCursorSize(int32 size) { (void)size; }
  virtual int32 vprintf(const char* format, va_list arguments);
  int32 printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  // Writes later (see the top of this file); an empty or null text does nothing.
  void deferWrite(const char* text);

  int32 getForeground() const { return foreground_; }
  int32 getBackground() const { return background_; }

protected:
  int32 foreground_ = 7;
  int32 background_ = 0;
};
