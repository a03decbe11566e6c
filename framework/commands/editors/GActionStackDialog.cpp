#include "GActionStackDialog.h"
#include "GActionProcessor.h"

void GActionProcessor::showHistory() {}
