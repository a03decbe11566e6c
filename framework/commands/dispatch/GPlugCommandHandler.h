// A component's command handler in the command manager's handler list: turns the action
// messages into calls of the component's IPlugCommandHandler (2000 perform, 2001 may it
// perform) and answers "EditorCanInterpret" through its IPlugCommandInterpreter. Holds one
// reference to the component's handler. User-interface thread only.
#pragma once
#include "CmObject.h"
#include <new>

class IPlugCommandHandler;

class GPlugCommandHandler : public CmObject {
public:
  GPlugCommandHandler() = default;
  explicit GPlugCommandHandler(IPlugCommandHandler* handler);
  GPlugCommandHandler(const GPlugCommandHandler& other);
  GPlugCommandHandler& operator=(const GPlugCommandHandler&) = delete;
  ~GPlugCommandHandler() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GPlugCommandHandler(*this); }
  int32 handleMessage(FMessage& message) override;

  IPlugCommandHandler* getHandler() const { return handler_; }

private:
  IPlugCommandHandler* handler_ = nullptr;
};
