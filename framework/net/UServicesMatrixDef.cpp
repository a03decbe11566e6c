/*
 * Shows service descriptions as a table and lets the user switch services on and off or follow
 * their links. The table is built by collecting the rows, measuring the columns with the same
 * cellText that drawing uses, and giving definition and column list to a view. Rows must be
 * collected before the view is attached, because setMatrixView passes on their count at that
 * moment. Drawing, clicks and pointer moves look up their description through rowAt, and the
 * active flag that a click changes is the one drawCell reads.
 */
#include "UServicesMatrixDef.h"
#include "FPluginComponent.h"
#include "GHTMLBrowser.h"
#include "IViewServices.h"
#include "UAlert.h"
#include "UColumnList.h"
#include "UCursor.h"
#include "UDrawPort.h"
#include "UMatrixView.h"
#include "UScheme.h"
#include "UTranslatedFormat.h"
#include <algorithm>
#include <cstring>

namespace {
constexpr int32 kServicesTitleFont = 4;
constexpr int32 kServicesCellFont = 9;
constexpr int32 kServicesLinkColor = 35;
constexpr int16 kServicesLinkStyle = 4;
constexpr int32 kServicesColumnPadding = 8;
constexpr int32 kServicesTextAlignment = 1;
constexpr int32 kServicesTextMargin = 2;
constexpr int32 kServicesHandCursor = 4;
constexpr uint32 kServicesTableStyle = 0xC01B;
constexpr int32 kServicesHeaderHeight = 16;
// Indexed by column number, so the order must match the Column enum.
const char* const kServicesTitles[UServicesMatrixDef::kColumnCount] = {
    "Active", "Name", "Vendor", "File", "Website", "Contact"};

// The shown part of a link: without the scheme the table leaves out.
const char* servicesShownLink(const char* text, const char* scheme) {
  const FString t(text);
  const int32 length = static_cast<int32>(std::strlen(scheme));
  // The result points into the caller's text, not into the local copy, so it lives as long as that
  // text. With "mailto:" (7 characters), "mailto:ab" gives "ab"; a shorter or different start
  // returns the text whole.
  return t.length() >= length && t.compareN(scheme, length, 0) == 0 ? text + length : text;
}
} // namespace

UServicesMatrixDef::UServicesMatrixDef(FServiceManager* manager)
    : manager_(manager), rows_(0, 10) {}

UServicesMatrixDef::UServicesMatrixDef(const UServicesMatrixDef& other)
    : UMatrixDef(other), manager_(other.manager_), rows_(0, 10) {
  // Only the pointers are copied: both tables then refer to the same descriptions.
  for (int32 i = 0; i < other.rows_.count(); ++i) rows_.add(other.rows_.at(i));
}

bool UServicesMatrixDef::isA(const char* className) const {
  return CmSameClassName(className, "UServicesMatrixDef");
}

bool UServicesMatrixDef::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UServicesMatrixDef") || UMatrixDef::isTypeOf(className);
}

FComponentDescription* UServicesMatrixDef::rowAt(int32 row) const {
  // Null for a row past the end is also what stops the measuring loop in makeServicesTable.
  if (row < 0 || row >= rows_.count()) return nullptr;
  return static_cast<FComponentDescription*>(rows_.at(row));
}

void UServicesMatrixDef::cellText(const FComponentDescription& service, int32 column,
                                  FString& text) {
  const char* value = "";
  switch (column) {
    case kName: value = service.getName().text(); break;
    case kVendor: value = service.getVendor(); break;
    // getFileName fills text itself; returning here keeps the shared assignment below from
    // overwriting it with "".
    case kFile: service.getFileName(text); return;
    case kWebsite: value = service.getUrl(); break;
    case kContact: value = service.getEmail(); break;
    default: break;
  }
  text = value ? value : "";
}

bool UServicesMatrixDef::drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) {
  FComponentDescription* service = rowAt(row);
  UMatrixView* view = getMatrixView();
  UScheme* scheme = view ? view->getScheme() : UScheme::getCurrent();
  if (!port || !service || !scheme) return false;
  // The cell font keeps the colour the table chose for the row (selected rows differ).
  UFont font = scheme->getFont(kServicesCellFont);
  font.setColor(port->getFont().getColor());
  port->setFont(font);
  const bool selected = view && view->isRowSelected(row);
  if (column == kActive) {
    scheme->drawBevel(*port, cell, service->isActive());
    URect inner = cell;
    inner.inset(1);
    // The fill comes before the check mark, which it would otherwise cover.
    port->fillRect(inner);
    if (service->isActive()) UScheme::drawCheckMark(*port, cell, UColor(0));
    return true;
  }
  if (column < kName || column > kContact) return false;
  FString text;
  cellText(*service, column, text);
  const char* shown = text.text();
  // The test sees the full text; the scheme is cut off for display only afterwards.
  const bool link = (column == kWebsite && FServiceManager::isWebAddress(shown)) ||
                    (column == kContact && FServiceManager::isMailAddress(shown));
  if (link) {
    UFont linkFont = font;
    linkFont.setStyle(kServicesLinkStyle);
    // In a selected row the link keeps the row's text colour and differs by style alone.
    if (!selected) linkFont.setColor(scheme->getColor(kServicesLinkColor));
    port->setFont(linkFont);
  }
  if (column == kWebsite) shown = servicesShownLink(shown, "http://");
  if (column == kContact) shown = servicesShownLink(shown, "mailto:");
  port->drawStringInRect(shown, cell, kServicesTextAlignment, kServicesTextMargin);
  // Puts the cell font back, so the link style does not stay on the port.
  if (link) port->setFont(font);
  return true;
}

bool UServicesMatrixDef::cellClicked(int32 row, int32 column, bool) {
  FComponentDescription* service = row >= 0 ? rowAt(row) : nullptr;
  if (!service || !manager_) return false;
  if (column == kActive) {
    if (service->isActive()) {
      // The flag is cleared only when the manager reports the stop; otherwise the service stays
      // shown as active.
      if (manager_->stop(service->getClassId())) service->setActive(false);
    } else if (manager_->start(service->getClassId())) {
      service->setActive(true);
    } else {
      // Making the instance marks the class active: a failed start leaves it inactive.
      service->setActive(false);
      UAlert::show(translateText("The Component failed to initialize!"), nullptr, nullptr, nullptr);
    }
    // Runs after each toggle attempt, failed ones included, and the row is redrawn once the flag
    // is final.
    manager_->saveAll();
    if (UMatrixView* view = getMatrixView()) view->redrawRow(row);
  }
  // A click on the active column gets here too but matches neither column test below.
  GHTMLBrowser* browser = GHTMLBrowser::getGlobal();
  if (browser && column == kWebsite && FServiceManager::isWebAddress(service->getUrl()))
    browser->open(service->getUrl());
  if (browser && column == kContact && FServiceManager::isMailAddress(service->getEmail()))
    browser->sendMail(service->getEmail(), service->getName().text(), nullptr, nullptr);
  return false;
}

bool UServicesMatrixDef::onMouseOver(int32 column, int32 row) {
  FComponentDescription* service = rowAt(row);
  if (!service) return false;
  // The same column and address tests as in cellClicked, so the hand appears over cells whose
  // click goes to the browser.
  const bool link = (column == kWebsite && FServiceManager::isWebAddress(service->getUrl())) ||
                    (column == kContact && FServiceManager::isMailAddress(service->getEmail()));
  if (!link) return false;
  UCursor* hand = UCursor::getStandard(kServicesHandCursor);
  if (!hand) return false;
  IViewServices::get().setCursor(hand, getMatrixView());
  return true;
}

void UServicesMatrixDef::setMatrixView(UMatrixView* view) {
  if (view) view->setRowCount(rows_.count());
  UMatrixDef::setMatrixView(view);
}

UView* FServiceManager::makeServicesTable(const URect& rect) {
  auto* def = new (std::nothrow) UServicesMatrixDef(this);
  if (!def) return nullptr;
  collectServices(def->getRows());
  UScheme* scheme = UScheme::getCurrent();
  // One null check covers three cases: no services, no scheme and no memory for the list.
  auto* list = def->getRows().count() > 0 && scheme ? new (std::nothrow) UColumnList : nullptr;
  if (!list) {
    def->dropReference();
    return nullptr;
  }
  for (int32 column = 0; column < UServicesMatrixDef::kColumnCount; ++column) {
    const char* title = translateText(kServicesTitles[column]);
    int32 width = 0;
    if (column == UServicesMatrixDef::kActive) {
      // The active column shows no cell text, so its title sets the width.
      width = UFont::getStringWidth(scheme->getFont(kServicesTitleFont), title);
    } else {
      FString text;
      for (int32 row = 0; FComponentDescription* service = def->rowAt(row); ++row) {
        UServicesMatrixDef::cellText(*service, column, text);
        // The widest cell text decides, measured with its scheme although links are drawn without
        // it. A widest text of 120 makes a column of 128; if all texts are empty it is 8.
        width =
            std::max(width, UFont::getStringWidth(scheme->getFont(kServicesCellFont), text.text()));
      }
    }
    (void)list->addColumn(width + kServicesColumnPadding, title);
  }
  auto* view =
      new (std::nothrow) UMatrixView(rect, kServicesTableStyle, def, list, kServicesHeaderHeight);
  // The list's local reference is dropped whether or not the view was made. The definition's is
  // dropped only on failure; on success it stays with the view.
  list->dropReference();
  if (!view) {
    def->dropReference();
    return nullptr;
  }
  view->setAttachment(UView::kAttachAll);
  return view;
}
