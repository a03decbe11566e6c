// The skin of the setup dialog's tests: settings of seven items (one "fixed", one hidden,
// one with a condition the controller answers), their item templates, a host template for
// a custom view and the dialog's template "CustomViewSetup"; and the tests' fixture, which
// runs the start-up hooks once, makes the skin's wizard current and the dialogs' template
// source, and forgets the settings' stored state around each test.
#pragma once
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "IController.h"
#include "UDialogController.h"
#include "UIWizard.h"
#include <string>

namespace customviewtest {
constexpr const char* kSkin = R"(<resources>
  <customsettings name="csSetup" title="Setup">
    <customitem name="sA" title="Alpha"/>
    <customitem name="sF" title="Fixed" style="fixed"/>
    <customitem name="sB" title="Beta"/>
    <customitem name="sC" title="Gamma" condition="ready"/>
    <customitem name="sH" title="Hidden" style="hidden"/>
    <customitem name="sD" title="Delta"/>
    <customitem name="sE" title="Epsilon"/>
  </customsettings>
</resources>
<templates>
  <template name="sA" size="0,0,60,30"><label size="4,6,52,18" title="Alpha"/></template>
  <template name="sF" size="0,0,60,30"><label size="4,6,52,18" title="Fixed"/></template>
  <template name="sB" size="0,0,60,30"><label size="4,6,52,18" title="Beta"/></template>
  <template name="sC" size="0,0,60,30"><label size="4,6,52,18" title="Gamma"/></template>
  <template name="sH" size="0,0,60,30"><label size="4,6,52,18" title="Hidden"/></template>
  <template name="sD" size="0,0,60,30"><label size="4,6,52,18" title="Delta"/></template>
  <template name="sE" size="0,0,60,30"><label size="4,6,52,18" title="Epsilon"/></template>
  <template name="sHost" size="0,0,460,50"><customview name="csSetup" size="10,10,0,0"/></template>
  <template name="CustomViewSetup" buttons="ok" size="0,0,360,190">
    <label title="Shown items" size="0,0,120,18"/>
    <label title="Hidden items" size="240,0,120,18"/>
    <view name="visibleItems" size="0,22,120,160"/>
    <button name="showItems" title="Show" size="130,22,100,22"/>
    <button name="hideItems" title="Hide" size="130,50,100,22"/>
    <button name="moveUp" title="Move Up" size="130,90,100,22"/>
    <button name="moveDown" title="Move Down" size="130,118,100,22"/>
    <view name="hiddenItems" size="240,22,120,160"/>
  </template>
</templates>)";

// The target controller of the custom views: "ready" holds while ready is set.
class Controller : public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
  bool testCondition(const char* name) override { return ready && std::string(name) == "ready"; }
  bool ready = true;
};

class SetupFixture : public controltest::InitializedDialogTest {
protected:
  void SetUp() override {
    controltest::InitializedDialogTest::SetUp();
    previous_ = UIWizard::setCurrent(&wizard);
    ASSERT_TRUE(wizard.addDescriptionText(kSkin)) << wizard.getErrorMessage().text();
    UDialogController::setTemplateSource(UDialogController::getWizardTemplates());
    FDefaultPool::get().removeDefaults("csSetup", 0);
  }
  void TearDown() override {
    FDefaultPool::get().removeDefaults("csSetup", 0);
    UDialogController::setTemplateSource(nullptr);
    UIWizard::setCurrent(previous_);
    controltest::InitializedDialogTest::TearDown();
  }
  UIWizard wizard;
  Controller controller;

private:
  UIWizard* previous_ = nullptr;
};
} // namespace customviewtest
