#pragma once
// A ready-made data browser delegate showing a list of strings (owned by the caller) in one
// column, with alternating row backgrounds, a selection colour that dims while the browser
// lacks the focus, type-ahead search by first letters and a selection callback (not owned).

#include "CDataBrowser.h"

#include <string>
#include <vector>

namespace qxmgui {

class CFontDesc;
class CQXMGUITimer;
class GenericStringListDataBrowserSource;

class IGenericStringListDataBrowserSourceSelectionChanged {
public:
  virtual ~IGenericStringListDataBrowserSourceSelectionChanged() = default;
  virtual void dbSelectionChanged(int32_t selectedRow,
                                  GenericStringListDataBrowserSource* source) = 0;
};

class GenericStringListDataBrowserSource : public IDataBrowser, public CBaseObject {
public:
  using StringVector = std::vector<std::string>;

  GenericStringListDataBrowserSource(
      const StringVector* stringList,
      IGenericStringListDataBrowserSourceSelectionChanged* delegate = nullptr);
  ~GenericStringListDataBrowserSource() override;
  GenericStringListDataBrowserSource(const GenericStringListDataBrowserSource&) = delete;
  GenericStringListDataBrowserSource& operator=(const GenericStringListDataBrowserSource&) = delete;

  void setStringList(const StringVector* stringList);
  const StringVector* getStringList() const { return stringList; }
  void setupUI(const CColor& selectionColor, const CColor& fontColor, const CColor& rowlineColor,
               const CColor& rowBackColor, const CColor& rowAlternateBackColor,
               CFontDesc* font = nullptr, int32_t rowHeight = -1);

  int32_t dbGetNumRows(CDataBrowser* browser) override;
  int32_t dbGetNumColumns(CDataBrowser*) override { return 1; }
  CCoord dbGetCurrentColumnWidth(int32_t index, CDataBrowser* browser) override;
  CCoord dbGetRowHeight(CDataBrowser* browser) override;
  bool dbGetLineWidthAndColor(CCoord& width, CColor& color, CDataBrowser* browser) override;
  void dbDrawHeader(CDrawContext*, const CRect&, int32_t, int32_t, CDataBrowser*) override {}
  void dbDrawCell(CDrawContext* context, const CRect& size, int32_t row, int32_t column,
                  int32_t flags, CDataBrowser* browser) override;
  void dbSelectionChanged(CDataBrowser* browser) override;
  void dbAttached(CDataBrowser* browser) override { dataBrowser = browser; }
  void dbRemoved(CDataBrowser*) override { dataBrowser = nullptr; }
  int32_t dbOnKeyDown(const QxmKeyCode& key, CDataBrowser* browser) override;

  CMessageResult notify(CBaseObject* sender, CMessage message) override;

  const std::string& getTypeAheadText() const { return keyDownFindString; }

private:
  const StringVector* stringList;
  int32_t rowHeight = -1;
  CColor fontColor = kWhiteCColor;
  CColor selectionColor = kBlueCColor;
  CColor rowlineColor = kGreyCColor;
  CColor rowBackColor = kTransparentCColor;
  CColor rowAlternateBackColor = kTransparentCColor;
  CFontDesc* drawFont;
  CDataBrowser* dataBrowser = nullptr;
  IGenericStringListDataBrowserSourceSelectionChanged* delegate;
  CQXMGUITimer* timer = nullptr;
  std::string keyDownFindString;
};

} // namespace qxmgui
