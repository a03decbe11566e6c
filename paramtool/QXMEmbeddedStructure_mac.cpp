#include "QXMEmbeddedStructure.h"
#include "FString.h"

// Mac libraries carry no embedded document: nothing is read, embedding fails and removal
// finds nothing to remove.
bool ReadEmbeddedStructure(CmBuffer&, void*, int32) { return false; }
bool LoadEmbeddedStructure(CmBuffer&, FPath*) { return false; }
bool HasEmbeddedStructure(FPath*) { return false; }
bool EmbedParamStructure(FPath*, const CmBuffer&) { return false; }
bool RemoveParamStructure(FPath*) { return false; }
FString EmbedFailureReason(FPath*) { return FString(); }
