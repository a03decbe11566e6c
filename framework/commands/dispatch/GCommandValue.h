// A switch value whose command is a command of the command manager: changing the value
// through IValue or stepping it tells the command, which performs when the value is on.
// The command is looked up, not owned. Text "On" or "Off". User-interface thread only.
#pragma once
#include "UValue.h"

class GCommand;

class GCommandValue : public UValue {
public:
  GCommandValue() = default;
  explicit GCommandValue(GCommand* command);
  // The registered command of the category and name (none when it is not registered).
  GCommandValue(const char* category, const char* name);
  GCommandValue(const GCommandValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GCommandValue(*this); }

  // The command when it is a GCommand, else null.
  GCommand* getGCommand() const;
};
