// The edit history dialog (placeholder while the dialog is being built).
#pragma once
#include "UModalDialog.h"

class CmStack;
class GActionProcessor;
