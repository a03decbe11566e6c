// The one X display connection of a process, shared by every Mac stand-in that shows
// windows (HIToolbox, AppKit). Opened on first use; while no X server answers, each call
// tries again (the display may come up later). Closed when the process ends, after the
// stand-ins that use it are gone. Main thread only.
#pragma once

extern "C" {
// The connection (an Xlib Display*), or null without an X server.
void* QxmX11Display();

// Copies the rectangle [left, right) x [top, bottom) of a picture of 0x00RRGGBB words
// (width x height, rows strideBytes apart) to the same place of an X window, and flushes.
// The rectangle is cut to the picture; nothing happens without a connection.
void QxmX11PutPicture(unsigned long window, const void* words, int width, int height,
                      int strideBytes, int left, int top, int right, int bottom);
}
