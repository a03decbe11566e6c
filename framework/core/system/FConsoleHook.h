// Shows the progress of a long operation on a console: as a bar (mode 0), a
// line with the title and the current text (mode 1) or a spinner (mode 2), at
// the cursor position the console had when the hook was made. The progress is
// an integer from 0 to 100 and a text; begin and end nest, and the last end
// completes the progress. The hook holds a reference to its console. One thread
// at a time (the console's).
#pragma once
#include "CmObject.h"
#include "FConsole.h"
#include "FString.h"

class FConsoleHook : public CmObject {
public:
  enum Mode : int32 { kBar = 0, kLine = 1, kSpinner = 2 };
  static constexpr int32 kMinimum = 0;
  static constexpr int32 kMaximum = 100;
  // The character the bar is drawn with.
  static constexpr char kBarChar = static_cast<char>(219);

  FConsoleHook(FConsole* console, int32 mode, const char* title);
  FConsoleHook(const FConsoleHook&) = delete;
  FConsoleHook& operator=(const FConsoleHook&) = delete;
  ~FConsoleHook() override;
  CM_DECLARE_CLASS

  CmObject* clone() const override { return nullptr; }

  virtual void begin();
  virtual void end();
  virtual void setText(const char* text);
  virtual void setValue(int32 value);
  virtual void advance(int32 steps);
  virtual void draw();

  int32 getValue() const { return value_; }
  const FString& getText() const { return text_; }
  int32 getDepth() const { return depth_; }

private:
  double fraction() const;

  FConsole* console_ = nullptr;
  int32 mode_ = kBar;
  ConsolePoint position_;
  FString title_;
  int32 spinCounter_ = 0;
  int32 depth_ = 0;
  int32 value_ = kMinimum;
  FString text_;
};
