// The standard drag feedback: a text label near the mouse, drawn in the target view with
// the scheme's drag font, brush and pen, one box per line, its lower left corner at the
// mouse plus (2, -2). A subclass sets the text in prepareText, which runs before each
// drawing; the base shows no text. User-interface thread only.
#pragma once
#include "FString.h"
#include "UDragPack.h"

class UStandardDragFeedback : public IDragFeedback {
public:
  void show(UDragPack* pack, UView* view) override;
  void hide(UDragPack* pack, UView* view) override;
  void move(UDragPack* pack, UView* view, const UPoint& position) override;
  // Sets the text (lines separated by line feeds) for the mouse position in the view.
  virtual void prepareText(UDragPack* pack, UView* view, const UPoint& position);

  const FString& getText() const { return text_; }
  void setText(const char* text) { text_ = text ? text : ""; }
  const URect& getDrawnRect() const { return drawn_; }

protected:
  FString text_;
  UPoint offset_{2, -2};
  URect drawn_;

private:
  void moveLabel(UDragPack* pack, UView* view);
  void draw(UView* view, const UPoint& mouse);
  // Holds the screen's updates back while the label moves (the Mac form); the Windows
  // form draws through the window at once.
  static void holdScreenUpdates(bool hold);
};
