// The object that aborts a message step with a text for the user; the event loop catches
// it and shows the message. The message is cut to 254 characters and always terminated.
#pragma once
#include "CmTypes.h"

class FException {
public:
  FException(int32 code, const char* message);
  virtual ~FException() = default;

  int32 getCode() const { return code_; }
  const char* getMessage() const { return message_; }

  static constexpr int32 kMessageSize = 255;

private:
  int32 code_ = 0;
  char message_[kMessageSize] = {};
};
