// Proxies, aliases and selectors; the zoom value and the scale with its tabs.
#include "FClass.h"
#include "FClassRegistry.h"
#include "UValueProxy.h"
#include "UZoomValue.h"
#include "ValueTestSupport.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The proxy holds no number of its own: getValue answers with the target's 7 as soon as setTarget
// returns, while the news for the control waits for the next delivery.
TEST(ValueProxyTest, ForwardsToTheTargetAndPassesChangesOnAtOnce) {
  UIntValue* a = new UIntValue(0, 10);
  UIntValue* b = new UIntValue(0, 10);
  b->setValue(7);
  UValueProxy* proxy = new UValueProxy(a);
  RecordingDependent* control = new RecordingDependent(proxy);
  // Delivering what the setup left pending and then clearing the log makes the counts below cover
  // the retargeting alone.
  deliverDeferred();
  control->messages.clear();
  proxy->setTarget(b);
  EXPECT_EQ(proxy->getValue(), 7);
  deliverDeferred();
  EXPECT_EQ(control->count(UValue::kChanged), 1) << "retargeting redraws the controls";
  control->messages.clear();
  b->setValue(3); // deferred by b ...
  EXPECT_TRUE(control->messages.empty());
  deliverDeferred(); // ... and passed on by the proxy without a second deferral
  EXPECT_EQ(control->count(UValue::kChanged), 1);
  control->dropReference();
  proxy->dropReference();
  a->dropReference();
  b->dropReference();
}

// The tag 5 was set on the target but is read through the proxy's interface. A set through that
// interface lands in the target and must reach the target's command once, not once for the proxy
// and again for the target.
TEST(ValueProxyTest, MirrorsTheTargetsCommandAndTellsItOnce) {
  UIntValue* target = new UIntValue(0, 10);
  RecordingCommand* x = new RecordingCommand;
  target->setCommand(x, 5, false);
  UValueProxy* proxy = new UValueProxy(target);
  EXPECT_EQ(proxy->getInterface()->getTag(), 5);
  proxy->getInterface()->setValue(4);
  EXPECT_EQ(target->getValue(), 4);
  EXPECT_EQ(x->updates(), 1);
  proxy->dropReference();
  target->dropReference();
  x->dropReference();
}

// An alias reports its own command y in both cases, but a change tells just one of the two: x when
// the target has a command, y when it has none.
TEST(ValueProxyTest, AliasKeepsItsOwnCommand) {
  struct Case {
    const char* name;
    bool targetHasCommand;
    int32 toldX;
    int32 toldY;
  };
  const Case cases[] = {{"target with command", true, 1, 0}, {"target without", false, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* target = new UIntValue(0, 10);
    RecordingCommand* x = new RecordingCommand;
    RecordingCommand* y = new RecordingCommand;
    if (c.targetHasCommand) target->setCommand(x, 1, false);
    UAliasValue* alias = new UAliasValue;
    // The last argument false leaves the reference to y with the test, which therefore drops it
    // below. The command is set before the target, so attaching a target must not replace it.
    alias->setCommand(y, 2, false);
    alias->setTarget(target);
    EXPECT_EQ(alias->getCommand(), y);
    alias->getInterface()->setValue(6);
    EXPECT_EQ(x->updates(), c.toldX);
    EXPECT_EQ(y->updates(), c.toldY);
    alias->dropReference();
    target->dropReference();
    x->dropReference();
    y->dropReference();
  }
}

// Counts for the command: 1 from new, 2 with the test's extra reference, one of which the alias
// takes over, and 3 once the clone has added its own. Dropping alias and copy gives back two, so 1
// is left. The target likewise returns to the test's single reference.
TEST(ValueProxyTest, ClonesReleaseOnlyWhatTheyTook) {
  UIntValue* target = new UIntValue(0, 10);
  RecordingCommand* own = new RecordingCommand;
  own->addReference(); // ours
  UAliasValue* alias = new UAliasValue(target);
  alias->setCommand(own, 3, true);
  auto* copy = static_cast<UAliasValue*>(alias->clone());
  EXPECT_EQ(copy->getTarget(), target);
  EXPECT_EQ(copy->getCommand(), own);
  alias->dropReference();
  copy->getInterface()->setValue(2);
  EXPECT_EQ(own->updates(), 1) << "the copy still tells its own command";
  copy->dropReference();
  EXPECT_EQ(own->getRefCount(), 1);
  EXPECT_EQ(target->getRefCount(), 1);
  own->dropReference();
  target->dropReference();
}

// A proxy without a target answers as a two-state value with the range up to 1 and the value 0.
// Callers can use it before a target is set, and they get no default to reset to.
TEST(ValueProxyTest, WithoutTargetAnswersNeutrally) {
  UValueProxy* proxy = new UValueProxy;
  EXPECT_EQ(proxy->getValue(), 0);
  EXPECT_EQ(proxy->getMax(), 1);
  EXPECT_TRUE(proxy->isStepped());
  // The text is filled beforehand to show that toString leaves its output alone, rather than
  // emptying it, when there is no target.
  FString t("unchanged");
  proxy->toString(t);
  EXPECT_STREQ(t.text(), "unchanged");
  EXPECT_FALSE(proxy->resetToDefault());
  proxy->increment();
  proxy->getInterface()->setText("5");
  EXPECT_EQ(proxy->getInterface()->getKind(), 0);
  proxy->dropReference();
}

// After the test drops its reference the proxy holds the last one, so setTarget(nullptr) is the
// moment at which the target is destroyed and the watcher hears of it.
TEST(ValueProxyTest, HoldsItsTargetAndDropsItOnRetarget) {
  UIntValue* target = new UIntValue(0, 10);
  RecordingDependent* watcher = new RecordingDependent(target);
  UValueProxy* proxy = new UValueProxy(target);
  target->dropReference(); // the proxy's reference keeps it
  EXPECT_EQ(proxy->getValue(), 0);
  EXPECT_EQ(watcher->count(UValue::kDestroyed), 0);
  proxy->setTarget(nullptr);
  EXPECT_EQ(watcher->count(UValue::kDestroyed), 1);
  proxy->dropReference();
  watcher->dropReference();
}

// The selector is a proxy whose target is picked by its index value. Adding three values gives the
// index the range 0 to 2, and index 2 selects the value holding 30.
TEST(ValueProxyTest, SelectorFollowsItsIndex) {
  UValueSelector* selector = new UValueSelector;
  UIntValue* values[3];
  for (int32 i = 0; i < 3; ++i) {
    values[i] = new UIntValue(0, 100);
    values[i]->setValue(10 * (i + 1));
    selector->addValue(values[i]);
  }
  EXPECT_EQ(selector->getIndexValue()->getMin(), 0);
  EXPECT_EQ(selector->getIndexValue()->getMax(), 2);
  RecordingDependent* control = new RecordingDependent(selector);
  // With immediate notification the selector hears of the new index inside setValue, so its target
  // can be checked on the next line without a delivery.
  selector->getIndexValue()->setImmediateNotify(true);
  selector->getIndexValue()->setValue(2);
  EXPECT_EQ(selector->getTarget(), values[2]);
  EXPECT_EQ(selector->getValue(), 30);
  deliverDeferred();
  EXPECT_GE(control->count(UValue::kChanged), 1);
  control->dropReference();
  // The original goes before the copy is looked at, which shows that the copy keeps the three
  // values by itself. The test still holds its own references and drops them last.
  UValueSelector* copy = static_cast<UValueSelector*>(selector->clone());
  selector->dropReference();
  EXPECT_EQ(copy->countValues(), 3);
  copy->dropReference();
  for (UIntValue* v : values) v->dropReference();
}

// The position runs from 0 to 10000 and the zoom grows with its square: zoom = smallest + (largest
// - smallest) * (position / 10000)^2. Half travel gives 1 + 9 * 0.25 = 3.25. Backwards, zoom 2
// gives sqrt(1 / 9) * 10000 = 3333, truncated. Zooms outside the range are clamped to its ends.
TEST(ZoomValueTest, QuadraticCurve) {
  struct Case {
    const char* name;
    bool byZoom;
    double input;
    double zoom;
    int32 value;
  };
  const Case cases[] = {{"half travel", false, 5000, 3.25, 5000},
                        {"full travel", false, 10000, 10.0, 10000},
                        {"zoom 2", true, 2.0, 2.0, 3333},
                        {"zoom above", true, 20.0, 10.0, 10000},
                        {"zoom below", true, 0.5, 1.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UZoomValue* z = new UZoomValue(1.0, 10.0);
    if (c.byZoom) {
      // A new zoom value starts at 1.0, so without this step the "zoom below" case would pass even
      // if setZoom did nothing.
      z->setZoom(3.0); // away from the target first
      z->setZoom(c.input);
    } else {
      z->setValue(static_cast<int32>(c.input));
    }
    EXPECT_DOUBLE_EQ(z->getZoom(), c.zoom);
    EXPECT_EQ(z->getValue(), c.value);
    z->dropReference();
  }
  // With a smallest zoom of 0.5 the new value still starts at zoom 1.0 and position 0, which do
  // not match on the curve. setZoomRange keeps the zoom and works out the position for it, 3779.
  UZoomValue* z = new UZoomValue(0.5, 4.0);
  EXPECT_DOUBLE_EQ(z->getZoom(), 1.0);
  EXPECT_EQ(z->getValue(), 0);
  z->setZoomRange(0.5, 4.0);
  EXPECT_EQ(z->getValue(), static_cast<int32>(std::sqrt(0.5 / 3.5) * 10000));
  EXPECT_EQ(z->getValue(), 3779);
  // Given with its ends reversed, the range still has 0.5 as its smallest zoom.
  z->setZoomRange(4.0, 0.5);
  EXPECT_DOUBLE_EQ(z->getSmallestZoom(), 0.5);
  z->dropReference();
}

// The scale's value follows a square curve as well: factor 1.0 in the range 0 to 2 is half way,
// and sqrt(0.5) * 10000 gives 7071.
TEST(ScaleTest, ValueDrivesTheFactor) {
  UScale* s = new UScale(1.0, 0.0, 2.0);
  EXPECT_EQ(s->getScaleValue()->getValue(), 7071);
  UIntValue* v = s->getScaleValue();
  v->setValue(10000);
  EXPECT_DOUBLE_EQ(s->getScale(), 1.0) << "a plain setValue does not reach the scale";
  // The value is already at 10000, yet the interface's setter notifies for an unchanged value too,
  // and that is what moves the factor to 2.0.
  v->getInterface()->setValue(10000);
  EXPECT_DOUBLE_EQ(s->getScale(), 2.0);
  s->dropReference();
}

// Units count from 1 and are 20 wide unless a tab gives another width. With a tab of 50 on unit 2,
// unit 1 covers 0 to 20, the tab 20 to 70 and unit 3 ends at 90. unitAt returns whether the probe
// lies in a tab and counts the whole units before it: 1 at 30, 2 at 75. Without tabs the third
// unit is complete at 60, not at 59.
TEST(ScaleTest, PositionsAndUnits) {
  struct Case {
    const char* name;
    std::vector<UTab> tabs;
    bool scaled;
    int32 positionUnit;
    int32 position;
    int32 probe;
    int32 count;
    bool inTab;
  };
  const Case cases[] = {
      {"no tabs, at 59", {}, false, 3, 60, 59, 2, false},
      {"no tabs, at 60", {}, false, 3, 60, 60, 3, false},
      {"tab 2 of 50", {{2, 50}}, false, 3, 90, 30, 1, true},
      {"tab 2 of 50, after it", {{2, 50}}, false, 3, 90, 75, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UScale* s = new UScale(1.5, 0.5, 2.0);
    for (const UTab& t : c.tabs) s->setTab(t.unit, t.width);
    s->setScale(1.0);
    EXPECT_EQ(s->positionOf(c.positionUnit), c.position);
    int32 count = -1;
    EXPECT_EQ(s->unitAt(c.probe, count), c.inTab);
    EXPECT_EQ(count, c.count);
    s->dropReference();
  }
  UScale* s = new UScale(1.5, 0.5, 2.0);
  // Once scaled, the factor 1.5 turns the unit width of 20 into 30, so three units end at 90.
  s->setScaled(true);
  EXPECT_EQ(s->getUnitWidth(), 30);
  EXPECT_EQ(s->positionOf(3), 90);
  s->dropReference();
}

TEST(ScaleTest, TabsRenumber) {
  // Flattens the tabs into pairs of unit and width, in their stored order, so that one comparison
  // checks numbers, widths and order.
  auto tabs = [](const UScale& s) {
    std::vector<std::pair<int32, int32>> out;
    for (int32 i = 0; i < s.getTabCount(); ++i) out.push_back({s.tabAt(i).unit, s.tabAt(i).width});
    return out;
  };
  using Tabs = std::vector<std::pair<int32, int32>>;
  UScale* s = new UScale;
  s->setTab(2, 40);
  s->setTab(5, 30);
  s->setTab(2, 50);
  EXPECT_EQ(tabs(*s), (Tabs{{2, 50}, {5, 30}})) << "width only";
  s->setTab(2, 40);
  // Unit 3 had no tab, so this inserts one and pushes the tab behind it from 5 to 6. Setting unit
  // 2 above changed a width and moved nothing. Removing unit 3 pulls the later tab back to 5.
  s->setTab(3, 10);
  EXPECT_EQ(tabs(*s), (Tabs{{2, 40}, {3, 10}, {6, 30}}));
  s->removeTab(3);
  EXPECT_EQ(tabs(*s), (Tabs{{2, 40}, {5, 30}}));
  s->removeTab(4);
  EXPECT_EQ(tabs(*s), (Tabs{{2, 40}, {4, 30}})) << "a missing tab still renumbers";
  UScale* copy = static_cast<UScale*>(s->clone());
  EXPECT_TRUE(copy->isEqual(s));
  // Changing one width in the copy is enough to make the two unequal, and it leaves the original
  // as it was.
  copy->setTab(4, 31);
  EXPECT_FALSE(copy->isEqual(s));
  copy->dropReference();
  s->dropReference();
}

// Edit brackets on the scale's value pass through the scale to its forward target once the scale
// sends edits. The message names both the value and the scale, so an owner can tell which scale is
// being edited.
TEST(ScaleTest, EditBracketsReachTheForwardTarget) {
  UScale* s = new UScale(1.0, 0.0, 2.0);
  RecordingCommand* owner = new RecordingCommand;
  s->setForwardTarget(owner);
  s->setSendsEdits(true);
  UIntValue* v = s->getScaleValue();
  v->beginEdit();
  v->endEdit();
  EXPECT_EQ(owner->log, (std::vector<std::string>{"BeginEdit", "EndEdit"}));
  EXPECT_EQ(owner->lastMessageValue, v);
  EXPECT_EQ(owner->lastMessageScale, s);
  s->dropReference();
  owner->dropReference();
}

} // namespace

namespace {

// Records the scale's flags as each announcement reaches it.
class ScaleFlagRecorder : public CmObject {
public:
  // The recorder keeps a plain pointer and unregisters through it in the destructor, so the scale
  // has to outlive the recorder. The test below drops the watcher first for that reason.
  explicit ScaleFlagRecorder(UScale* scale) : scale_(scale) { scale_->addDependent(this); }
  ~ScaleFlagRecorder() override { scale_->removeDependent(this); }
  void update(CmObject* changedObject, int32 message) override {
    // The flags are read during the announcement because the scale clears kScaleChanged
    // afterwards; a look after setScale returned would miss it.
    if (changedObject == scale_ && message == UValue::kChanged)
      flagsSeen.push_back(scale_->getFlags());
  }
  std::vector<uint16> flagsSeen;

private:
  UScale* scale_;
};

TEST(ScaleTest, FactorChangesAreAnnouncedAtOnceWithTheChangeFlag) {
  UScale* s = new UScale(1.0, 0.5, 2.0);
  ScaleFlagRecorder* watcher = new ScaleFlagRecorder(s);
  s->setScale(1.5);
  ASSERT_EQ(watcher->flagsSeen.size(), 1u) << "not deferred";
  EXPECT_EQ(watcher->flagsSeen[0] & UScale::kScaleChanged, UScale::kScaleChanged);
  EXPECT_EQ(s->getFlags() & UScale::kScaleChanged, 0) << "cleared once the dependents heard";
  // A unit width is announced without the flag, also when it is the same.
  s->setUnitWidth(20);
  ASSERT_EQ(watcher->flagsSeen.size(), 2u);
  EXPECT_EQ(watcher->flagsSeen[1] & UScale::kScaleChanged, 0);
  // Tabs: a new tab and a new width are announced, the same width and a removal are not.
  s->setTab(1, 30);
  s->setTab(1, 30);
  s->removeTab(1);
  EXPECT_EQ(watcher->flagsSeen.size(), 3u);
  // This is the fourth announcement, after the factor, the unit width and the first setTab. It
  // comes although the one tab has already been removed.
  s->removeAllTabs();
  EXPECT_EQ(watcher->flagsSeen.size(), 4u);
  watcher->dropReference();
  s->dropReference();
}

// The factor 1.8 lies above the new maximum of 1.5, so it is cut to 1.5 and the scale's value
// moves to the end of its travel. Conversions multiply or divide by that factor and drop the
// fraction.
TEST(ScaleTest, RangeClampsTheFactorAndConversionsTruncate) {
  UScale* s = new UScale(1.8, 0.5, 2.0);
  s->setScaleRange(1.0, 1.5);
  EXPECT_DOUBLE_EQ(s->getScale(), 1.5) << "clamped into the new range";
  EXPECT_EQ(s->getScaleValue()->getValue(), 10000);
  s->setScaleRange(2.0, 1.0); // inverted: ignored
  EXPECT_DOUBLE_EQ(s->getMinScale(), 1.0);
  EXPECT_DOUBLE_EQ(s->getMaxScale(), 1.5);
  EXPECT_EQ(s->toScaled(7), 10);     // 10.5
  EXPECT_EQ(s->toScaled(7.9), 11);   // 11.85
  EXPECT_EQ(s->toUnscaled(10), 6);   // 6.67
  EXPECT_EQ(s->toUnscaled(10.4), 6); // 6.93
  s->setTab(2, 41);
  // The argument is the tab's place in the list, not its unit: the tab on unit 2 is at index 0.
  // Its width is reported as set until the scale is switched to scaled.
  EXPECT_EQ(s->getTabWidth(0), 41);
  s->setScaled(true);
  EXPECT_EQ(s->getTabWidth(0), 61) << "61.5 truncated";
  s->dropReference();
}

// The parent links are checked by name because isTypeOf and lookups by class name depend on these
// records. UValueSelector is registered without a factory, so the registry knows the class but has
// nothing to create it with.
TEST(ValueProxyTest, ClassesAndWhatTheirFactoriesMake) {
  FClassRegistry* registry = FClassRegistry::instance();
  struct Chain {
    const char* name;
    const char* parent;
    bool factory;
  };
  const Chain chains[] = {{"UValueProxy", "UValue", true},
                          {"UAliasValue", "UValueProxy", true},
                          {"UValueSelector", "UValueProxy", false},
                          {"UZoomValue", "UIntValue", true},
                          {"UScale", "CmObject", true}};
  for (const Chain& c : chains) {
    SCOPED_TRACE(c.name);
    FClass* record = registry->find(c.name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getParent(), nullptr);
    EXPECT_STREQ(record->getParent()->getName(), c.parent);
    EXPECT_EQ(record->getFactory() != nullptr, c.factory);
  }
  // Objects made by the registry belong to the caller, who drops them. The checks below fix the
  // state a factory starts with: no target for the alias, zoom 1 to 10 at 1, and a scale of 0 to 1
  // at 1 with units of 20.
  auto* proxy = static_cast<UValueProxy*>(registry->createObject("UAliasValue"));
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->getTarget(), nullptr);
  proxy->dropReference();
  auto* zoom = static_cast<UZoomValue*>(registry->createObject("UZoomValue"));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->getMin(), 0);
  EXPECT_EQ(zoom->getMax(), 10000);
  EXPECT_DOUBLE_EQ(zoom->getZoom(), 1.0);
  EXPECT_DOUBLE_EQ(zoom->getSmallestZoom(), 1.0);
  EXPECT_DOUBLE_EQ(zoom->getLargestZoom(), 10.0);
  zoom->dropReference();
  auto* scale = static_cast<UScale*>(registry->createObject("UScale"));
  ASSERT_NE(scale, nullptr);
  EXPECT_DOUBLE_EQ(scale->getScale(), 1.0);
  EXPECT_DOUBLE_EQ(scale->getMinScale(), 0.0);
  EXPECT_DOUBLE_EQ(scale->getMaxScale(), 1.0);
  EXPECT_EQ(scale->getUnitWidth(), 20);
  scale->dropReference();
}

} // namespace
