// The menu bar's "Window" menu: commands over all windows (close, close all, minimise and
// restore all) and the list of open windows, at most 10 entries, the others waiting in an
// overflow list. The bar is the target of the commands; each window entry (tag -995)
// targets its window. The menu's state is fixed: its items are always enabled.
#pragma once
#include "UMenu.h"

class UWindowsMenu : public UMenu {
public:
  static constexpr int32 kClose = -997;
  static constexpr int32 kCloseAll = -998;
  static constexpr int32 kMinimizeAll = -1000;
  static constexpr int32 kRestoreAll = -999;
  static constexpr int32 kTileHorizontally = -994;
  static constexpr int32 kTileVertically = -993;
  static constexpr int32 kCascade = -992;
  static constexpr int32 kBrowser = -996;
  static constexpr int32 kWindowEntry = -995;
  static constexpr int32 kMaxEntries = 10;

  explicit UWindowsMenu(UMenuBar* bar);
  UWindowsMenu(const UWindowsMenu&) = delete;
  ~UWindowsMenu() override;
  const char* getClassName() const override { return "UMenu"; }

  void addWindow(UWindow* window, UWindow* frame);
  void removeWindow(UWindow* window, UWindow* frame);
  void retitleWindow(UWindow* window, UWindow* frame);
  int32 countWindowEntries() const;
  const std::vector<UWindow*>& getOverflow() const { return overflow_; }
  int32 getFixedCount() const { return fixedCount_; }
  // The windows of the entries, in menu order.
  std::vector<UWindow*> listedWindows() const;

private:
  bool isFull() const { return countWindowEntries() >= kMaxEntries; }
  int32 firstEntryIndex() const;
  void appendEntry(UWindow* window, const FString& title);

  std::vector<UWindow*> overflow_;
  int32 fixedCount_ = 0;
};
