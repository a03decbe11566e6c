// The command manager as components see it: add and remove commands, fire and query them
// by name, browse categories and commands, and take part in command dispatch with a
// handler of their own. Results: 0 success, 1 false, kInvalidArgument, kInternalError.
// Texts given out point into the manager's own strings and stay valid while the category
// or command exists. Main thread only, except performCommand, which another thread may call
// (it then only posts).
#pragma once
#include "FUnknown.h"

class FUID;

// A component's handler: with query clear it performs the command, with query set it only
// says whether it could. 0 done (or possible), kInternalError refused, anything else not
// handled.
class IPlugCommandHandler : public FUnknown {
public:
  virtual tresult handleCommand(const char* category, const char* name, bool query) = 0;

protected:
  ~IPlugCommandHandler() = default;
};

// Optional second interface of a handler component: 0 when its editor can interpret the
// action (category, name).
class IPlugCommandInterpreter : public FUnknown {
public:
  virtual tresult canInterpret(const char* category, const char* name) = 0;

protected:
  ~IPlugCommandInterpreter() = default;
};

class IActionManager : public FUnknown {
public:
  // Finds or registers the command (title: the translated name); its menu items are never
  // hidden. 1 when it cannot be made.
  virtual tresult addCommand(const char* category, const char* name) = 0;
  virtual tresult removeCommand(const char* category, const char* name) = 0;
  virtual tresult addCommandHandler(IPlugCommandHandler* handler) = 0;
  // 1 when no handler of the manager wraps it.
  virtual tresult removeCommandHandler(IPlugCommandHandler* handler) = 0;
  // 0 performed (or posted from another thread), kInternalError refused, 1 nobody took it.
  virtual tresult performCommand(const char* category, const char* name) = 0;
  // 0 enabled, 1 not.
  virtual tresult isCommandEnabled(const char* category, const char* name) = 0;
  virtual int32 countCategories() = 0;
  virtual tresult getCategoryName(int32 index, const char** name) = 0;
  // The index, or -1.
  virtual int32 findCategory(const char* name) = 0;
  virtual tresult getCategoryTitle(int32 index, const char** title) = 0;
  // -1 for a bad index.
  virtual int32 countCommands(int32 categoryIndex) = 0;
  virtual tresult getCommandName(int32 categoryIndex, int32 commandIndex, const char** name) = 0;
  virtual tresult getCommandTitle(int32 categoryIndex, int32 commandIndex, const char** title) = 0;
  // The command's index in its category, or -1; kInvalidArgument for a bad category index
  // or a null name.
  virtual int32 findCommand(int32 categoryIndex, const char* name) = 0;
  // 1 when no command was recorded yet.
  virtual tresult getLastCommand(const char** category, const char** name) = 0;

protected:
  ~IActionManager() = default;
};

extern const FUID IID_IActionManager;
extern const FUID IID_IPlugCommandInterpreter;
