// The services table: its columns, the check box and link cells it draws (read back in
// pixels), the clicks that stop and start a service, the links handed to the browser and
// the hand cursor over them.
#include "FPluginComponent.h"
#include "GHTMLBrowser.h"
#include "ModuleTestSupport.h"
#include "UColumnList.h"
#include "UCursor.h"
#include "UFont.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "FMessenger.h"
#include "USchemeDrawing.h"
#include "UScheme.h"
#include "UServicesMatrixDef.h"
#include "UTranslatedFormat.h"
#include "ViewTestSupport.h"
#include <string>
#include <vector>

using moduletest::ModuleFolderTest;

namespace {
// Answers every address the browser is asked to open.
class ServicesLinkHook : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  // Each message is answered with 1, but only one that carries an "address" string is recorded, in
  // the order of arrival.
  int32 handleMessage(FMessage& message) override {
    if (const char* address = message.getString("address")) addresses.emplace_back(address);
    return 1;
  }
  std::vector<std::string> addresses;
};

// Builds a service manager over the installed "Alpha" module. The canvas, window and table stay
// null until a test calls `show()`, so that a test can first start the services and then look at
// the table.
class ServicesTableTest : public ModuleFolderTest {
protected:
  void SetUp() override {
    ModuleFolderTest::SetUp();
    UController::get().reset();
    install({"Alpha"});
    services = new FServiceManager(*registry);
  }
  void TearDown() override {
    if (window) {
      // The window draws on the canvas, so it is detached from it and dropped before the canvas is
      // deleted.
      window->setDrawDevice(nullptr);
      window->dropReference();
    }
    delete canvas;
    services->release();
    UController::get().reset();
    ModuleFolderTest::TearDown();
  }
  // The table in a shown window on a canvas.
  void show() {
    canvas = new TestCanvas(900, 200, "services_table");
    window = newShownWindow(*canvas, 900, 200);
    // The window takes the table as a subview; `table` is only a pointer for the tests to reach it
    // by, so the teardown does not drop it.
    table = static_cast<UMatrixView*>(services->makeServicesTable(URect(0, 0, 900, 200)));
    ASSERT_NE(table, nullptr);
    window->addView(table);
    deliverChanges();
  }
  void paint() {
    // Invalidating the whole window first makes the paint redraw everything, so pixels read
    // afterwards show the present state and not an earlier paint.
    window->invalidate();
    window->paint();
    canvas->finish();
  }
  UServicesMatrixDef* def() const {
    return static_cast<UServicesMatrixDef*>(table->getMatrixDef());
  }
  // Rows are looked up by name, so the tests do not depend on the order in which services are
  // collected. An unknown name records a failure and gives -1, a row that does not exist.
  int32 rowOf(const char* name) const {
    for (int32 row = 0; FComponentDescription* d = def()->rowAt(row); ++row)
      if (d->getName().compare(name, 0) == 0) return row;
    ADD_FAILURE() << name;
    return -1;
  }
  uint32 pixelAt(int32 x, int32 y) {
    // Cell rectangles are in the matrix client's coordinates and the canvas is in the window's, so
    // the point is converted first. The mask drops the top byte, leaving a 24-bit colour that can
    // be compared with the masked scheme colours.
    UPoint p(x, y);
    table->getMatrixClient()->localToWindow(p);
    return canvas->pixel(p.h, p.v) & 0xFFFFFF;
  }
  // The right and bottom edges are left out, so a rectangle from 2 to 5 covers the columns 2, 3
  // and 4.
  int32 countColour(const URect& r, uint32 colour) {
    int32 n = 0;
    for (int32 y = r.top; y < r.bottom; ++y)
      for (int32 x = r.left; x < r.right; ++x) n += pixelAt(x, y) == colour;
    return n;
  }
  URect cell(int32 column, int32 row) {
    URect r;
    EXPECT_TRUE(table->getCellRect(column, row, r));
    return r;
  }
  FServiceManager* services = nullptr;
  TestCanvas* canvas = nullptr;
  UWindow* window = nullptr;
  UMatrixView* table = nullptr;
};

TEST_F(ServicesTableTest, TheTableHasSixColumnsAsWideAsTheirTextsAndARowPerService) {
  show();
  EXPECT_EQ(table->getRowCount(), 3) << "the view is told the rows when it gets the definition";
  EXPECT_EQ(table->getAttachment(), 0xF00u);
  // Only these bits are required; further style bits may be set without failing the test.
  EXPECT_EQ(table->getStyle() & 0xC01Bu, 0xC01Bu);
  EXPECT_TRUE(def()->isTypeOf("UMatrixDef"));
  UColumnList* list = table->getColumnList();
  ASSERT_EQ(list->getCount(), 6);
  const char* titles[] = {"Active", "Name", "Vendor", "File", "Website", "Contact"};
  UScheme* scheme = UScheme::getCurrent();
  const UFont& cellFont = scheme->getFont(9);
  for (int32 column = 0; column < 6; ++column) {
    SCOPED_TRACE(column);
    EXPECT_STREQ(list->columnAt(column)->getTitle().text(), titles[column]);
    // A text column is as wide as its widest cell plus 8: texts of 40, 95 and 60 pixels give 103.
    // Column 0 holds a check box and no text to measure, so its title sets the width, measured in
    // font 4 instead of the cells' font 9.
    int32 widest = 0;
    for (int32 row = 0; row < 3; ++row) {
      FString text;
      UServicesMatrixDef::cellText(*def()->rowAt(row), column, text);
      widest = std::max(widest, UFont::getStringWidth(cellFont, text.text()));
    }
    const int32 expected =
        column == 0 ? UFont::getStringWidth(scheme->getFont(4), "Active") + 8 : widest + 8;
    EXPECT_EQ(list->columnAt(column)->getWidth(), expected);
  }
  // Cell texts by column: name, vendor, file, address, mail.
  FComponentDescription* echo = def()->rowAt(rowOf("Echo Service"));
  FString text;
  UServicesMatrixDef::cellText(*echo, 1, text);
  EXPECT_STREQ(text.text(), "Echo Service");
  UServicesMatrixDef::cellText(*echo, 4, text);
  EXPECT_STREQ(text.text(), "http://www.test.example/");
  UServicesMatrixDef::cellText(*echo, 5, text);
  EXPECT_STREQ(text.text(), "test@test.example");
  FString file;
  echo->getFileName(file);
  UServicesMatrixDef::cellText(*echo, 3, text);
  EXPECT_STREQ(text.text(), file.text());
}

// A registry without modules has no services.
TEST_F(ModuleFolderTest, WithoutServicesThereIsNoTable) {
  // This test uses the base fixture, which installs no module here, so the manager has nothing to
  // list and gives null instead of an empty table.
  auto* none = new FServiceManager(*registry);
  EXPECT_EQ(none->makeServicesTable(URect(0, 0, 100, 100)), nullptr);
  none->release();
}

TEST_F(ServicesTableTest, TheCheckBoxIsRaisedAndMarkedForAnActiveServiceAndSunkenOtherwise) {
  ASSERT_EQ(services->startAll(), 2); // the refusing service ends inactive
  show();
  paint();
  UScheme* scheme = table->getScheme();
  // The corner pixel of the box tells the two states apart: a raised frame starts with the top
  // pen's colour, a sunken one with the bottom pen's. That proves something only if the two
  // differ, hence the check below.
  const uint32 light =
      static_cast<uint32>(scheme->getPen(schemedraw::kFrameTop).color.getRGB()) & 0xFFFFFF;
  const uint32 dark =
      static_cast<uint32>(scheme->getPen(schemedraw::kFrameBottom).color.getRGB()) & 0xFFFFFF;
  ASSERT_NE(light, dark);
  const URect on = cell(0, rowOf("Echo Service"));
  const URect off = cell(0, rowOf("Refusing Service"));
  EXPECT_EQ(pixelAt(on.left, on.top), light) << "raised";
  EXPECT_EQ(pixelAt(off.left, off.top), dark) << "sunken";
  URect inner = on;
  // Taking one pixel off each side leaves the frame out, so the black pixels counted are those of
  // the check mark.
  inner.inset(1);
  EXPECT_GT(countColour(inner, 0x000000), 10) << "the check mark";
  inner = off;
  inner.inset(1);
  EXPECT_EQ(countColour(inner, 0x000000), 0);
}

TEST_F(ServicesTableTest, LinksAreDrawnInTheLinkColourWithoutTheirScheme) {
  show();
  paint();
  const uint32 link = static_cast<uint32>(table->getScheme()->getColor(35).getRGB()) & 0xFFFFFF;
  const int32 row = rowOf("Echo Service");
  EXPECT_GT(countColour(cell(4, row), link), 0);
  EXPECT_GT(countColour(cell(5, row), link), 0);
  EXPECT_EQ(countColour(cell(1, row), link), 0) << "the name is no link";
  // The shown address leaves "http://" out: the cell is the rest drawn alone.
  const URect r = cell(4, row);
  // The reference is drawn on a canvas of the cell's own size with the font, style, colour and
  // alignment expected of the cell, so that the two can be compared pixel by pixel.
  TestCanvas alone(r.getWidth(), r.getHeight(), "services_link_reference");
  UFont font = table->getScheme()->getFont(9);
  font.setStyle(4);
  font.setColor(table->getScheme()->getColor(35));
  alone.device().setFont(font);
  alone.device().drawStringInRect("www.test.example/", URect(0, 0, r.getWidth(), r.getHeight()), 1,
                                  2);
  alone.finish();
  std::string drawn, expected;
  // The grid lines cover the cell's last row and column.
  for (int32 y = 0; y < r.getHeight() - 1; ++y) {
    for (int32 x = 0; x < r.getWidth() - 1; ++x) {
      // Each pixel becomes '#' for the link colour or '.' for anything else, with a line break
      // after each row. A mismatch is then printed as two small pictures that show where the texts
      // differ.
      drawn += pixelAt(r.left + x, r.top + y) == link ? '#' : '.';
      expected += (alone.pixel(x, y) & 0xFFFFFF) == link ? '#' : '.';
    }
    drawn += '\n';
    expected += '\n';
  }
  EXPECT_EQ(drawn, expected);
}

TEST_F(ServicesTableTest, AClickOnTheCheckBoxStopsAndStartsTheService) {
  ASSERT_EQ(services->startAll(), 2);
  show();
  const int32 row = rowOf("Echo Service");
  // The id is kept as a copy, so the manager can be asked for the service after the clicks have
  // stopped and started it.
  const FUID echo = def()->rowAt(row)->getClassId();
  ASSERT_NE(services->getService(echo), nullptr);
  // The return value says nothing about success: the click does its work and still answers false,
  // so the effect is checked through the manager and the row's flag.
  EXPECT_FALSE(def()->cellClicked(row, 0, true)) << "never reported as handled";
  EXPECT_EQ(services->getService(echo), nullptr);
  EXPECT_FALSE(def()->rowAt(row)->isActive());
  def()->cellClicked(row, 0, true);
  EXPECT_NE(services->getService(echo), nullptr);
  EXPECT_TRUE(def()->rowAt(row)->isActive());
  // The flags were saved: the next start of the program finds the service active.
  def()->cellClicked(row, 0, true);
  // The third click has switched the service off, so inactive is the state that must come back.
  // The old manager is released before `restart()` and a new one is built on the registry as it
  // stands afterwards, so the flag can only come from what was saved.
  services->stopAll();
  services->release();
  services = nullptr;
  restart();
  services = new FServiceManager(*registry);
  ASSERT_EQ(registry->countClasses("Service"), 3);
  EXPECT_FALSE(registry->findClass("Service", "Echo Service")->isActive());
}

TEST_F(ServicesTableTest, AServiceThatRefusesToStopStaysActive) {
  ASSERT_EQ(services->startAll(), 2);
  show();
  const int32 row = rowOf("Stubborn Service");
  // The module is told to refuse only after its services have started. The flag is cleared at the
  // end so that the refusal does not last into the teardown.
  stateOf(module("Alpha"))->refuseStop = true;
  def()->cellClicked(row, 0, true);
  EXPECT_TRUE(def()->rowAt(row)->isActive());
  EXPECT_NE(services->getService(def()->rowAt(row)->getClassId()), nullptr);
  stateOf(module("Alpha"))->refuseStop = false;
}

TEST_F(ServicesTableTest, LinkClicksGoToTheBrowserAndOtherClicksDoNothing) {
  show();
  auto* browser = new GHTMLBrowser(2);
  auto* hook = new ServicesLinkHook;
  browser->setAddressHook(hook);
  GHTMLBrowser::setGlobal(browser);
  const int32 row = rowOf("Echo Service");
  // Of the four clicks only the first hits a link: column 1 is the name, and the rows -1 and 7 lie
  // outside the three rows 0 to 2.
  def()->cellClicked(row, 4, true);
  def()->cellClicked(row, 1, true);
  def()->cellClicked(-1, 4, true);
  def()->cellClicked(7, 4, true);
  // The address reaches the hook through the messenger, so the queue is delivered before the
  // hook's list is counted.
  gMessenger->flush();
  ASSERT_EQ(hook->addresses.size(), 1u);
  EXPECT_EQ(hook->addresses[0], "http://www.test.example/") << "with its scheme";
  // The global pointer and the hook are both taken away before the objects are dropped, so neither
  // is left pointing at something released.
  GHTMLBrowser::setGlobal(nullptr);
  browser->setAddressHook(nullptr);
  browser->dropReference();
  hook->dropReference();
  // No service was started in this test, so a count above zero would mean that one of the clicks
  // had acted as a check box click.
  EXPECT_EQ(services->countRunning(), 0);
}

// The definition asks for the hand over a link only (whether the platform shows it is the
// controller's business).
TEST_F(ServicesTableTest, TheHandIsAskedForOverLinksOnly) {
  show();
  const int32 row = rowOf("Echo Service");
  // Columns 4 and 5 are the links. The last two cases use a link column with a row before the
  // first and one after the last, where no service exists and no hand may be asked for.
  struct Case {
    int32 column, row;
    bool hand;
  } cases[] = {{4, row, true},  {5, row, true}, {0, row, false}, {1, row, false},
               {3, row, false}, {4, -1, false}, {4, 9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(def()->onMouseOver(c.column, c.row), c.hand);
  }
  // The link cases may have left the hand set in the shared controller, so the cursor is put back
  // for whatever runs next.
  UController::get().setCursor(nullptr, nullptr);
}
} // namespace
