#pragma once

#include "LisquantToolkit_win.h"

// The vertical scroll bar of the monitor's log list: arrows, track and thumb; value,
// minimum and maximum are the control's, the page is the number of visible rows.
class CVerticalScrollbar : public CControl {
public:
  CVerticalScrollbar(const CRect& size, CControlListener* listener);
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;
  void setValue(float newValue) override;
  void bounceValue() override;
  void setMinimum(float v) {
    vmin = v;
    computeRange();
  }
  void setMaximum(float v) {
    vmax = v;
    computeRange();
  }
  void setPageSize(int32_t rows) { pageSize_ = rows; }
  int32_t getPageSize() const { return pageSize_; }
  void computeRange();
  const CRect& getThumbBox() const { return thumbBox_; }
  int32_t getThumbHeight() const { return thumbHeight_; }
  bool isTypeOf(const char* name) const override;

private:
  void placeThumb();
  void step(CDrawContext* context, float delta);
  void drawBevel(CDrawContext* context, const CRect& box, bool sunken);

  int32_t pageSize_ = 1;
  int32_t trackLength_;
  int32_t thumbHeight_ = 5;
  float pixelsPerUnit_ = 1.0f;
  float thumbOffset_ = 0.0f;
  CRect upBox_, downBox_, thumbBox_;
  bool upPressed_ = false, downPressed_ = false;
  CColor color_ = makeColor(220, 220, 220);
};

// A scrolling text list with a title line, 13-pixel rows, a current row and a scroll bar
// that the frame owns once the list is attached. The entries belong to CListViewEx.
class CListView : public CControl, public CControlListener {
public:
  enum { kRowHeight = 13, kDoubleClickTag = 10000, kScrollBarTag = 9999, kListTag = 50009 };

  CListView(const CRect& size, CControlListener* listener);
  ~CListView() override;
  bool attached(CFrame* parent) override;
  bool removed(CFrame* parent) override;
  int32_t onKeyDown(const QxmKeyCode& key) override;
  bool onWheel(CDrawContext* context, CPoint where, float distance) override;
  void valueChanged(CDrawContext* context, CControl* control) override;
  bool isTypeOf(const char* name) const override;

  int32_t getCount() const { return count; }
  int32_t getTopIndex() const { return topIndex; }
  int32_t getCurrentIndex() const { return currentIndex; }
  int32_t getVisibleRows() const { return visibleRows; }
  bool needsScrollBar() const { return needScrollBar; }
  CVerticalScrollbar* getScrollBar() const { return scrollBar; }
  void setTitle(const char* text);
  void setCurrentFrameColor(CColor c) { currentFrameColor = c; }
  void setRowFont(const char* face, int32_t sizePoints) {
    rowFace = face;
    rowSize = sizePoints;
  }

protected:
  void updateRange();
  void notify(CDrawContext* context, int32_t temporaryTag);

  CVerticalScrollbar* scrollBar;
  bool ownsScrollBar = true;
  int32_t count = 0;
  int32_t topIndex = 0;
  int32_t currentIndex = 0;
  int32_t visibleRows;
  uint32_t lastClickTime = 0;
  bool needScrollBar = false;
  bool doubleClick = false;
  char title[256] = "";
  CColor currentFrameColor = makeColor(255, 0, 0);
  CColor titleColor = makeColor(25, 49, 75);
  const char* rowFace = "Arial";
  int32_t rowSize = 12;
};

// The editor's log list: its entries carry the log entry's number, its direction (row
// colour) and a filter-request flag set by a right-click.
class CListViewEx : public CListView, public LisquantLogView {
public:
  struct Entry {
    std::string text;
    int32_t value = 0;
    bool filterRequest = false;
    int32_t direction = 0;
  };

  CListViewEx(const CRect& size, CControlListener* listener);
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint where, int32_t buttons) override;

  void clear() override;
  void addEntry(int32_t direction, const char* text, int32_t number) override;
  void setDirty(bool state) override { CView::setDirty(state); }
  const Entry* entryAt(int32_t index) const;

private:
  std::vector<Entry> entries_;
};
