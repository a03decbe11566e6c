#pragma once

#include "CListView_win.h"

// Lisquant's editor: a fixed 441 x 248 panel with the log list, the Display, Reset and
// Export buttons, the trigger and filter menus, three check boxes, four activity lights
// and a help page. It changes nothing itself: every control sends the monitor a request
// through its vendor-specific entry. Its own host calls are logged. User-interface thread.
class LisquantEditor : public AEffGUIEditor, public CControlListener {
public:
  enum { kWidth = 441, kHeight = 248, kTriggerEntryCount = 44 };

  explicit LisquantEditor(Lisquant* owner);
  ~LisquantEditor() override;

  bool getRect(ERect** rect) override;
  bool open(void* ptr) override;
  void close() override;
  void idle() override;
  bool onKeyDown(QxmKeyCode& keyCode) override;
  bool onKeyUp(QxmKeyCode& keyCode) override;
  bool setKnobMode(int32_t mode) override;
  void valueChanged(CDrawContext* context, CControl* control) override;

  LisquantLogView* logList() override { return logListView_; }
  bool hasFilterMenu() override { return filterMenu_ != nullptr; }
  void addFilterName(const char* name) override;

  CListViewEx* getLogList() const { return logListView_; }
  COptionMenu* getTriggerMenu() const { return triggerMenu_; }
  COptionMenu* getFilterMenu() const { return filterMenu_; }
  CControl* getControl(int32_t tag) const;
  static const char* triggerEntry(int32_t index);

private:
  void send(int32_t code, intptr index, const char* text, float value);
  Lisquant* monitor() const { return static_cast<Lisquant*>(effect); }

  CBitmap* backgroundBitmap_ = nullptr;
  CBitmap* bitmaps_[8] = {};
  CListViewEx* logListView_ = nullptr;
  COptionMenu* triggerMenu_ = nullptr;
  COptionMenu* filterMenu_ = nullptr;
  std::vector<CControl*> controls_;
  CMovieBitmap* lights_[4] = {};
  uint16_t idleCounter_ = 0;
};
