#pragma once
// How a frame reaches its plug-in editor: the host's automation gesture, the knob mode,
// the editor's own idle work and the size-change request. The editor base derives from it;
// the frame does not own the editor.

#include "CRect.h"

#include <cstdint>

namespace qxmgui {

class CFrame;

class QXMGUIEditorInterface {
public:
  virtual void doIdleStuff() {}
  virtual int32_t getKnobMode() const { return 0; }
  virtual void beginEdit(int32_t /*index*/) {}
  virtual void endEdit(int32_t /*index*/) {}
  virtual bool beforeSizeChange(const CRect& /*newSize*/, const CRect& /*oldSize*/) { return true; }
  virtual CFrame* getFrame() const { return frame; }
  virtual ~QXMGUIEditorInterface() = default;

protected:
  CFrame* frame = nullptr;
};

} // namespace qxmgui
