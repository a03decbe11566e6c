// Windows: the check box and radio button draw the framework's own marks.
#include "UCheckBox.h"

void UCheckBox::drawMark(UDrawPort& port) { UCustomCheckBox::drawMark(port); }

int32 UCheckBox::getMarkWidth() const { return kMarkSize; }

void URadioButton::drawMark(UDrawPort& port) { UCustomRadioButton::drawMark(port); }

int32 URadioButton::getMarkWidth() const { return kMarkSize; }
