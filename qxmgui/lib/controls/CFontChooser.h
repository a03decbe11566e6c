#pragma once
// A ready-made panel for picking a font: a list of the installed families, a size field,
// check boxes for bold, italic, underline and strike-out, and a preview of the printable
// characters. The panel works on its own copy of the font (one reference) and reports every
// change to its delegate (not owned). Its look comes from a definition read at construction.

#include "../CViewContainer.h"
#include "../GenericStringListDataBrowserSource.h"
#include "CControl.h"

#include <string>
#include <vector>

namespace qxmgui {

class CCheckBox;
class CDataBrowser;
class CFontChooser;
class CFontDesc;
class CTextEdit;

class IFontChooserDelegate {
public:
  virtual ~IFontChooserDelegate() = default;
  virtual void fontChanged(CFontChooser* chooser, CFontDesc* newFont) = 0;
};

struct CFontChooserUIDefinition {
  CFontDesc* font = nullptr;
  int32_t rowHeight = -1;
  CColor fontColor = kBlackCColor;
  CColor selectionColor = kBlueCColor;
  CColor rowlineColor = kGreyCColor;
  CColor rowBackColor = kWhiteCColor;
  CColor rowAlternateBackColor = kWhiteCColor;
  CColor previewTextColor = kBlackCColor;
  CColor previewBackgroundColor = kWhiteCColor;
  CColor scrollbarScrollerColor = kBlueCColor;
  CColor scrollbarFrameColor = kBlackCColor;
  CColor scrollbarBackgroundColor = kGreyCColor;
  CCoord scrollbarWidth = 16;
};

class CFontChooser : public CViewContainer,
                     public CControlListener,
                     public IGenericStringListDataBrowserSourceSelectionChanged {
public:
  enum Tags : int32_t { kSizeTag = 0, kBoldTag, kItalicTag, kUnderlineTag, kStrikeoutTag };

  CFontChooser(IFontChooserDelegate* delegate, CFontDesc* initialFont,
               const CFontChooserUIDefinition& uiDef);
  ~CFontChooser() override;
  CFontChooser(const CFontChooser&) = delete;
  CFontChooser& operator=(const CFontChooser&) = delete;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return nullptr; }
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  bool attached(CView* parent) override;

  void setFont(CFontDesc* font);
  CFontDesc* getFont() const { return fontDesc_; }
  void valueChanged(CControl* pControl) override;
  void dbSelectionChanged(int32_t selectedRow, GenericStringListDataBrowserSource* source) override;

  CDataBrowser* getFontList() const { return fontBrowser_; }
  CTextEdit* getSizeEdit() const { return sizeEdit_; }
  CCheckBox* getStyleBox(int32_t tag) const;
  CView* getPreview() const { return fontPreviewView_; }
  const std::vector<std::string>& getFamilies() const { return fontNames_; }

private:
  void updatePreview();

  IFontChooserDelegate* delegate_ = nullptr;
  CDataBrowser* fontBrowser_ = nullptr;
  CTextEdit* sizeEdit_ = nullptr;
  CCheckBox* styleBoxes_[4] = {};
  CView* fontPreviewView_ = nullptr;
  std::vector<std::string> fontNames_;
  CFontDesc* fontDesc_ = nullptr;
  bool inSetFont_ = false;
};

} // namespace qxmgui
