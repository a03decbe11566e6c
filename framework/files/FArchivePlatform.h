// The two platform steps of archive writing and caching. Main thread.
#pragma once
#include "FString.h"

// Makes a new folder, readable only by the user, named prefix-<random> inside parent
// (native texts); its native text goes to made. False when none could be made.
bool MakePrivateFolder(const char* parent, const char* prefix, FString& made);
// Puts the file temporary in the place of target in one step (target may exist).
bool ReplaceFileWith(const char* temporary, const char* target);
