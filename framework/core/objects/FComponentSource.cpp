#include "FComponentSource.h"

// Constant-initialised: the registry installs itself during static initialisation.
FComponentSource* FComponentSource::current_ = nullptr;
