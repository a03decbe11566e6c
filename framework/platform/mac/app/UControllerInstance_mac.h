// Mac: a second start hands its documents to the running instance of the application.
//
// The documents travel as the open-documents Apple event that Launch Services gives an
// application that runs (the stand-in's transport reaches only the same user's processes);
// the running instance opens them through its Apple event handler, and this process ends.
#pragma once
#include "CmTypes.h"

namespace qxmapp {
// The documents this start was given (native paths; kept as given until the hand-over).
void setStartupDocuments(int32 count, const char* const* paths);
// True when another instance of this application runs: it was handed this start's
// documents (or did not answer), and this process is to end. A start without documents,
// or whose documents do not exist, runs as its own instance.
bool handOverToRunningInstance();
// True when this process handed its documents over.
bool isSecondInstance();
} // namespace qxmapp
