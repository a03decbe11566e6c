// The file selectors for graphic files: open (with a preview of the selected file beside the
// list) and save, both offering the file types that have a graphic file handler (save: only
// those whose handler can write). User-interface thread only.
#pragma once
#include "CmTypes.h"

class FNPath;
class FPath;
class UFileSelector;

// The open selector: every readable graphic type, the first preselected; withPreview adds
// an image preview of 200 x 150 as the selector's added view. The caller releases it.
UFileSelector* NewGraphicOpenSelector(const char* title, bool withPreview);
// The save selector: the writable graphic types with "Bitmap File" preselected; the start
// folder is used only when it is a native path. The caller releases it.
UFileSelector* NewGraphicSaveSelector(const char* title, FPath* startFolder);

// The chosen file (one reference for the caller) or null when cancelled.
FNPath* SelectGraphicFileToOpen(const char* title, bool withPreview);
// The chosen file (one reference for the caller) or null when cancelled; chosenType, when
// given, receives the index of the type chosen in the dialog among the writable types.
FNPath* SelectGraphicFileToSave(const char* title, FPath* startFolder, int32* chosenType);
