// What the window controllers give the screen library below them, installed at start-up:
// every graphic editor made from then on holds a window controller of its own, which sees
// its window's messages first and serves the window's values.
#pragma once

// Installs the editors' window-controller maker (the start-up hook "UWindowController"
// does it).
void installEditorWindowControllers();
