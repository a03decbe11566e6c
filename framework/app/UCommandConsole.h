// The command console: a text console with a command line. It writes a prompt, lets the
// user type and edit one line, recalls earlier lines with the up arrow and runs the line
// on Return: first through an outside interpreter, then its own commands "exit", "cls",
// "info" and "cd". Main thread only.
#pragma once
#include "UConsole.h"
#include <string>
#include <vector>

class UCommandConsole;

class ICommandInterpreter {
public:
  virtual ~ICommandInterpreter() = default;
  // True when the line was handled.
  virtual bool execute(UCommandConsole* console, const char* line) = 0;
  // Ends the interpreter the way it was made (an owner calls this, never delete).
  virtual void dispose() { delete this; }
};

// The last lines typed, newest first.
class UCommandHistory : public CmObject {
public:
  explicit UCommandHistory(int32 capacity) : capacity_(capacity) {}
  CM_DECLARE_CLASS
  // The text becomes the newest entry (an equal older one is dropped; the oldest go when
  // the history is full); the recall starts again at the newest.
  void add(const char* text);
  // The next older entry, wrapping to the newest after the oldest; null when empty.
  const char* previous();
  int32 count() const { return static_cast<int32>(entries_.size()); }
  const std::string& at(int32 i) const { return entries_[static_cast<size_t>(i)]; }

private:
  std::vector<std::string> entries_;
  int32 recall_ = -1;
  int32 capacity_;
};

// The words of a line: runs of characters that are not white space (no quoting).
class UCommandArguments {
public:
  explicit UCommandArguments(const char* line);
  int32 count() const { return static_cast<int32>(words_.size()); }
  const char* at(int32 i) const { return words_[static_cast<size_t>(i)].c_str(); }

private:
  std::vector<std::string> words_;
};

class UCommandConsole : public UConsole, public ICommandInterpreter {
public:
  static constexpr int32 kHistorySize = 10;
  // The console owns the delegate (disposed with it). An empty prompt becomes the
  // application's name followed by ">".
  UCommandConsole(ICommandInterpreter* delegate, const char* prompt, const char* title,
                  int32 flags);
  ~UCommandConsole() override;
  CM_DECLARE_CLASS

  void openWindow(const URect* rect) override;
  bool backspace() override;
  void keyInput(uint32 character) override;
  void moveCursor(const ConsolePoint& position) override;
  virtual void showPrompt();
  virtual void info();
  // The built-in commands (after the delegate).
  bool execute(UCommandConsole* console, const char* line) override;
  // As an interpreter the console is reference counted: disposing of it drops a reference.
  void dispose() override { dropReference(); }

  const FString& getPrompt() const { return prompt_; }
  const std::string& getCurrentFolder() const { return currentFolder_; }
  void setCurrentFolder(const char* folder) { currentFolder_ = folder ? folder : ""; }
  UCommandHistory& getHistory() { return history_; }
  ConsolePoint getInputStart() const { return inputStart_; }

private:
  int32 linear(const ConsolePoint& p) const;
  bool runBuiltIn(const char* line);
  void folderUp();

  ICommandInterpreter* delegate_;
  FString prompt_;
  ConsolePoint inputStart_;
  int32 inputEnd_ = 0;
  // A member, so that making it cannot fail.
  UCommandHistory history_{kHistorySize};
  std::string currentFolder_;
};
