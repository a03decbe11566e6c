#pragma once
// A text label the user can edit: while it has the keyboard focus a native field from the
// platform frame lies over it (one reference held while editing), and when editing ends
// the typed text is committed to the text and, through an optional text-to-value function,
// to the value.

#include "CParamDisplay.h"
#include "../platform/IPlatformTextEdit.h"

namespace qxmgui {

using CTextEditStringToValueProc = bool (*)(const char* txt, float& result, void* userData);

class CTextEdit : public CTextLabel, public IPlatformTextEditCallback {
public:
  static constexpr int32_t kDoubleClickStyle = 1 << 13;

  CTextEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* txt = nullptr,
            CBitmap* background = nullptr, const int32_t style = 0);
  CTextEdit(const CTextEdit& textEdit);
  ~CTextEdit() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CTextEdit(*this); }
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  void setViewSize(const CRect& newSize, bool invalid = true) override;
  void parentSizeChanged() override;
  void looseFocus() override;
  void takeFocus() override;
  void setValue(float val) override;
  void setText(const char* txt) override;

  virtual void setStringToValueProc(CTextEditStringToValueProc proc, void* userData = nullptr);
  virtual void setImmediateTextChange(bool state) { immediateTextChange_ = state; }

  CColor platformGetBackColor() const override { return getBackColor(); }
  CColor platformGetFontColor() const override { return getFontColor(); }
  CFontDesc* platformGetFont() const override { return getFont(); }
  CHoriTxtAlign platformGetHoriTxtAlign() const override { return getHoriAlign(); }
  const char* platformGetText() const override { return getText(); }
  CRect platformGetSize() const override;
  CRect platformGetVisibleSize() const override;
  CPoint platformGetTextInset() const override { return getTextInset(); }
  void platformLooseFocus(bool returnPressed) override;
  bool platformOnKeyDown(const QxmKeyCode& key) override;
  void platformTextDidChange() override;

  bool isEditing() const { return platformControl_ != nullptr; }
  bool getReturnPressed() const { return bWasReturnPressed_; }
  IPlatformTextEdit* getPlatformTextEdit() const { return platformControl_; }

private:
  void updateText(IPlatformTextEdit* field);
  void endEditing();

  bool bWasReturnPressed_ = false;
  IPlatformTextEdit* platformControl_ = nullptr;
  CTextEditStringToValueProc textToValue_ = nullptr;
  void* textToValueUserData_ = nullptr;
  bool immediateTextChange_ = false;
};

} // namespace qxmgui
