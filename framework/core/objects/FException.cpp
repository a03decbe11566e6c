/*
 * Copies the message, so the caller's text may end before the exception; null leaves it empty.
 */
#include "FException.h"
#include <cstring>

FException::FException(int32 code, const char* message) : code_(code) {
  if (message) {
    std::strncpy(message_, message, kMessageSize - 1);
    message_[kMessageSize - 1] = '\0';
  }
}
