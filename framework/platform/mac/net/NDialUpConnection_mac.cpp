// The Mac has no dial-up request of its own: the connection is the system's business.
#include "NDialUpConnection.h"

bool NDialUpConnection::dial(void*) { return true; }
bool NDialUpConnection::hangUp() { return true; }
