#pragma once
// The native single-line text field laid over a text edit while it is edited, and the
// callback through which the field reads the edit's look and reports back.

#include "../CBaseObject.h"
#include "../CColor.h"
#include "../CDrawContext.h"
#include "../CRect.h"

struct QxmKeyCode;

namespace qxmgui {

class CFontDesc;

class IPlatformTextEditCallback {
public:
  virtual CColor platformGetBackColor() const = 0;
  virtual CColor platformGetFontColor() const = 0;
  virtual CFontDesc* platformGetFont() const = 0;
  virtual CHoriTxtAlign platformGetHoriTxtAlign() const = 0;
  virtual const char* platformGetText() const = 0;
  virtual CRect platformGetSize() const = 0;
  virtual CRect platformGetVisibleSize() const = 0;
  virtual CPoint platformGetTextInset() const = 0;
  virtual void platformLooseFocus(bool returnPressed) = 0;
  virtual bool platformOnKeyDown(const QxmKeyCode& key) = 0;
  virtual void platformTextDidChange() = 0;

protected:
  ~IPlatformTextEditCallback() = default;
};

class IPlatformTextEdit : public CBaseObject {
public:
  virtual const char* getText() = 0;
  virtual bool setText(const char* text) = 0;
  virtual bool updateSize() = 0;

protected:
  explicit IPlatformTextEdit(IPlatformTextEditCallback* cb) : textEdit(cb) {}
  IPlatformTextEditCallback* textEdit;
};

} // namespace qxmgui
