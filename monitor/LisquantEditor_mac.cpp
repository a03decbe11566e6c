// The monitor's editor is a Windows editor: the native build runs the monitor without one.
#include "Lisquant.h"

LisquantEditorLink* createLisquantEditor(Lisquant* /*effect*/) { return nullptr; }
