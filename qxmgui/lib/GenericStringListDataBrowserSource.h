/*
 * Adapts a caller's string vector to the browser's delegate interface, so a plain list can be
 * shown and searched without writing a delegate. The browser announces itself through dbAttached,
 * and only then do list or style changes trigger a layout and keys get searched; dbRemoved ends
 * that. Selection changes are passed on to the optional receiver.
 */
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

// Receives the selected row as the browser reports it, together with the source that sent it, so
// one receiver can tell several lists apart.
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
  // The destructor releases font and timer references, which a member-wise copy would release a
  // second time.
  GenericStringListDataBrowserSource(const GenericStringListDataBrowserSource&) = delete;
  GenericStringListDataBrowserSource& operator=(const GenericStringListDataBrowserSource&) = delete;

  // Only the pointer is kept: after changing the vector in place, call this again to have an
  // attached browser redo its layout.
  void setStringList(const StringVector* stringList);
  const StringVector* getStringList() const { return stringList_; }
  // A null font keeps the current one, while a negative rowHeight switches back to a height taken
  // from the font.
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
  void dbAttached(CDataBrowser* browser) override { dataBrowser_ = browser; }
  void dbRemoved(CDataBrowser*) override { dataBrowser_ = nullptr; }
  int32_t dbOnKeyDown(const QxmKeyCode& key, CDataBrowser* browser) override;

  CMessageResult notify(CBaseObject* sender, CMessage message) override;

  const std::string& getTypeAheadText() const { return keyDownFindString_; }

private:
  const StringVector* stringList_;
  int32_t rowHeight_ = -1;
  CColor fontColor_ = kWhiteCColor;
  CColor selectionColor_ = kBlueCColor;
  CColor rowlineColor_ = kGreyCColor;
  CColor rowBackColor_ = kTransparentCColor;
  CColor rowAlternateBackColor_ = kTransparentCColor;
  CFontDesc* drawFont_;
  // Null outside dbAttached and dbRemoved, which turns off layouts and key handling.
  CDataBrowser* dataBrowser_ = nullptr;
  IGenericStringListDataBrowserSourceSelectionChanged* delegate_;
  // Exists only while typed text waits to expire; notify releases it.
  CQXMGUITimer* timer_ = nullptr;
  // Held in upper case, so the search has to convert only the row's characters.
  std::string keyDownFindString_;
};

} // namespace qxmgui
