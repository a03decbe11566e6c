// Plexcart's one window: 400 by 600, remembering its size and position, titled "Plexcart"
// (or "Plexcart - <document>"), with a menu bar of its own. An open document gives it a
// button bar across the top and the document's tree below. A file dropped on it opens as a
// document; closing it ends the application. Its run-time class is UDocWindow's.
#pragma once
#include "UDocWindow.h"

class PApplication;

class AppWindow : public UDocWindow {
public:
  static constexpr uint32 kStyle = 0x30FF;
  static constexpr int32 kWidth = 400;
  static constexpr int32 kHeight = 600;

  explicit AppWindow(PApplication* application);
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;
  ~AppWindow() override;

  // A drag that carries a path makes the window its target (without, no drop reaches it).
  bool onDragEnter(const UPoint& where, CmObject* items) override;
  // The first dropped path opens (as a dropped document: a plug-in library is not loaded);
  // the drop is taken (2) whether or not there was one.
  int32 drop(const UPoint& where, CmObject* items) override;
  // A close request also asks the application to end.
  bool requestClose() override;
  bool close() override;

private:
  PApplication* application_;
};
