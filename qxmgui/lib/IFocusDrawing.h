#pragma once
// Offered by views that draw their own keyboard-focus outline: the container asks for the
// path to fill (even-odd) and whether it goes over or under the view.

namespace qxmgui {

class CGraphicsPath;

class IFocusDrawing {
public:
  virtual ~IFocusDrawing() = default;
  virtual bool drawFocusOnTop() = 0;
  virtual bool getFocusPath(CGraphicsPath& outPath) = 0;
};

} // namespace qxmgui
