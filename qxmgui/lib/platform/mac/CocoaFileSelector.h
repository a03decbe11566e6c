#pragma once
// The toolkit's file selector on the Mac: the system's open and save panels, as a sheet on
// the editor's window when the caller is told of the end later, as an application-modal
// panel otherwise. A delegate object of a run-time class receives the sheet's end and keeps
// the selector alive until then.

#include "../../CFileSelector.h"

#include "AppKit/AppKit.h"

namespace qxmgui {

class CocoaFileSelector : public CNewFileSelector {
public:
  CocoaFileSelector(CFrame* frame, Style style);

  // Collects the panel's answer (on OK) and tells the delegate, if any, of the end.
  void openPanelDidEnd(NSSavePanel* panel, int32_t returnCode);

  // The name of the delegate objects' run-time class (made on first use).
  static const char* delegateClassName();
  static void cleanupClass();

protected:
  ~CocoaFileSelector() override;

  bool runInternal(CBaseObject* delegate) override;
  void cancelInternal() override;
  bool runModalInternal() override;

  Style style;
  CBaseObject* delegate = nullptr;  // one reference, released on destruction
  NSSavePanel* savePanel = nullptr; // the panel of the current run; not owned
};

} // namespace qxmgui
