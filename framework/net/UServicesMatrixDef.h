// The services table: one row per service class, with its active flag (a check box the
// user clicks to start or stop the service), its name, vendor and file, and its web site
// and contact address drawn as links that a click hands to the process-wide browser.
// The rows are the registry's descriptions (not owned). Main thread only.
#pragma once
#include "CmArray.h"
#include "FString.h"
#include "UMatrixDef.h"
#include <new>

class FComponentDescription;
class FServiceManager;

class UServicesMatrixDef : public UMatrixDef {
public:
  // The column numbers of the table.
  enum Column : int32 { kActive = 0, kName, kVendor, kFile, kWebsite, kContact, kColumnCount };

  // The manager that starts and stops the services (not owned).
  explicit UServicesMatrixDef(FServiceManager* manager);
  UServicesMatrixDef(const UServicesMatrixDef& other);
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UServicesMatrixDef"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UServicesMatrixDef(*this); }

  CmArray& getRows() { return rows_; }
  FComponentDescription* rowAt(int32 row) const;
  // The text of a cell of columns 1 to 5 ("" for another column or a missing row).
  static void cellText(const FComponentDescription& service, int32 column, FString& text);

  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  bool cellClicked(int32 row, int32 column, bool byMouse) override;
  bool onMouseOver(int32 column, int32 row) override;
  // The view takes the row count before it is attached.
  void setMatrixView(UMatrixView* view) override;

private:
  FServiceManager* manager_;
  CmArray rows_;
};
