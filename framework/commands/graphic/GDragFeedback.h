// The feedback of a drag over a graphic viewer: a dotted frame of the dragged block follows
// the mouse, placed and constrained as the drop will place it, with a text box beside the
// mouse when the viewer gives a text, and the viewer's cross-hair when asked. Each step
// paints the old and the new frame's area again through the window's buffer, so the old
// frame goes without flicker. The drag package owns the feedback. User-interface thread only.
#pragma once
#include "FString.h"
#include "UDragPack.h"

class GViewer;

class GDragFeedback : public IDragFeedback {
public:
  static constexpr uint32 kShowCrossHair = 0x1;

  GDragFeedback(GViewer* viewer, UDragPack* pack);
  void show(UDragPack* pack, UView* view) override;
  void hide(UDragPack* pack, UView* view) override;
  void move(UDragPack* pack, UView* view, const UPoint& screen) override;

  // The block's reference corner for a mouse position in screen coordinates; true when it
  // differs from the current position.
  bool convertPoint(UDragPack* pack, const UPoint& screen, UPoint& result) const;
  // The frame of the block at the current position; drawn when asked.
  URect computeFrame(UDragPack* pack, bool draw);
  const UPoint& getGrabOffset() const { return grab_; }
  const UPoint& getPosition() const { return position_; }
  const URect& getFrame() const { return frame_; }
  void setFlags(uint32 flags) { flags_ = flags; }

private:
  URect textBox() const;
  void drawTextBox(const URect& box);

  GViewer* viewer_;
  UPoint grab_;
  UPoint extent_;
  UPoint position_;
  UPoint mouse_;
  URect frame_;
  FString text_;
  uint32 flags_ = 0;
  bool fromHere_ = false;
};
