// The header strip above a table or tree: one raised cell per visible column with its
// title; dragging a column's right edge resizes the column (not below its minimum width).
// It holds a reference to its column list and follows its changes. User-interface thread
// only.
#pragma once
#include "UFont.h"
#include "UView.h"
#include <new>

class UColumn;
class UColumnList;

class UColumnView : public UView {
public:
  // How near (pixels) the mouse must be to a column's right edge to resize it.
  static constexpr int32 kEdgeZone = 3;

  UColumnView();
  UColumnView(const URect& frame, UColumnList* list, UView* content);
  UColumnView(const UColumnView&) = delete;
  ~UColumnView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  bool draw(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override { return onMouseMove(p) || true; }
  bool onMouseLeave(const UPoint& p) override;

  void setColumnList(UColumnList* list);
  UColumnList* getColumnList() const { return list_; }
  void setFont(const UFont& font) { font_ = font; }
  // The column whose right edge lies at x (within the zone), or null.
  UColumn* resizeColumnAt(int32 x) const;
  // Whether a press on the strip is being tracked.
  bool isTracking() const { return (state_ & 0x1u) != 0; }

private:
  void resize(UColumn* column, const UPoint& start);

  UColumnList* list_ = nullptr;
  UView* content_ = nullptr;
  UColumn* resizeColumn_ = nullptr;
  UFont font_;
  uint32 state_ = 0;
};
