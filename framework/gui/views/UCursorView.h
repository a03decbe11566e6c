// A view that shows its cursor while the mouse is over it.
#pragma once
#include "UView.h"
#include <new>

class UCursor;

class UCursorView : public UView {
public:
  UCursorView() = default;
  // Keeps a reference to the cursor.
  UCursorView(const URect& frame, UCursor* cursor, const char* title);
  UCursorView(const UCursorView& other);
  ~UCursorView() override;
  CmObject* clone() const override { return new (std::nothrow) UCursorView(*this); }
  CM_DECLARE_CLASS

  bool onMouseEnter(const UPoint& p) override;
  UCursor* getCursor() const { return cursor_; }

private:
  UCursor* cursor_ = nullptr;
};
