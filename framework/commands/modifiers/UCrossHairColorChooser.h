// The colour chooser of the cross-hair preference's page: the framework's colour selector,
// run modally from the cell's colour.
#pragma once

// Gives the cross-hair preference its colour chooser.
void installCrossHairColorChooser();
