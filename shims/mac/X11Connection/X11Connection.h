// The one X display connection of a process, shared by every Mac stand-in that shows
// windows (HIToolbox, AppKit). Opened on first use; while no X server answers, each call
// tries again (the display may come up later). Closed when the process ends, after the
// stand-ins that use it are gone. Main thread only.
#pragma once

extern "C" {
// The connection (an Xlib Display*), or null without an X server.
void* QxmX11Display();
}
