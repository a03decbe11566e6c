// A network message: a message that carries, besides its attributes, one object of its own:
// a clone of the object given when it is made, released with the message.
#pragma once
#include "FMessage.h"

class NMessage : public FMessage {
public:
  NMessage() = default;
  // Keeps a clone of the object (none for null, or when it cannot be cloned).
  NMessage(const char* name, const CmObject* object);
  NMessage(const NMessage& other);
  ~NMessage() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  CmObject* getCarried() const { return carried_; }

private:
  CmObject* carried_ = nullptr;
};
