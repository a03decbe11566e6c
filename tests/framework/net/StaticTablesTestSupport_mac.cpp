#include "StaticTablesTestSupport.h"

const StaticTablePending& staticTablePending() {
  static const StaticTablePending pending = [] {
    StaticTablePending p = sharedStaticTablePending();
    // The Windows system libraries' hooks and the Windows child window class.
    p.preInitializers.insert("UBitmap");
    p.initializers.insert({"UWindow", "UChildWindow"});
    p.terminators.insert(
        {"UBitmap", "UAlphaBlend", "NDialUpConnection", "UChildWindow", "UTextEditorView"});
    // The progress bar is drawn by the Mac's native bar.
    p.parents["UProgressBar"] = "UNativeProgressBar";
    // The Mac layer's own classes.
    p.platformClasses = {{"UShadow", "CmObject"},
                         {"UFontTable", "CmObject"},
                         {"UNativeProgressBar", "UDialogControl"}};
    return p;
  }();
  return pending;
}
