// The view of one view node: the class is chosen by the node's type and attributes, the
// attributes become constructor arguments and settings, the control is bound to the
// controller's value of the node's name, and the common settings (font, tip, attachment,
// size to fit, cursor) are applied before the view is added to its parent.
#include "CmString.h"
#include "IController.h"
#include "UAlignView.h"
#include "UAlternateView.h"
#include "UAnimation.h"
#include "UBitmap.h"
#include "UBitmapCollection.h"
#include "UBitmapDisplay.h"
#include "UBitmapFont.h"
#include "UBitmapScrollBar.h"
#include "UBitmapScrollDisplayDef.h"
#include "UBitmapTextDisplay.h"
#include "UCheckBox.h"
#include "UControl.h"
#include "UCursorView.h"
#include "UCustomView.h"
#include "UCustomViewSettings.h"
#include "UExpandView.h"
#include "UFilmStrip.h"
#include "UFrame.h"
#include "UHelpButton.h"
#include "UIDescription.h"
#include "UIEventCollection.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "UImage.h"
#include "UKnob.h"
#include "ULabel.h"
#include "UListBox.h"
#include "UMultiPane.h"
#include "UOptionMenu.h"
#include "UOptionToggle.h"
#include "UPathSelectorView.h"
#include "UProgressBar.h"
#include "URadioGroup.h"
#include "URationalValueBox.h"
#include "URowColumn.h"
#include "UScheme.h"
#include "UScrollDisplay.h"
#include "UColor.h"
#include "USlider.h"
#include "UStringValue.h"
#include "USwitch.h"
#include "UTextDisplay.h"
#include "UTextEdit.h"
#include "UTextEditorView.h"
#include "UTextView.h"
#include "UTranslator.h"
#include "UUpDownBox.h"
#include "UValue.h"
#include "UValueBox.h"
#include "UView.h"
#include <cstring>
#include <new>

namespace {
// The scheme metrics of default sizes.
constexpr int32 kViewBuilderButtonHeight = 1;
constexpr int32 kViewBuilderButtonWidth = 2;
constexpr int32 kDataFieldHeight = 3;
constexpr int32 kDataFieldWidth = 4;
constexpr int32 kScrollBarWidth = 6;
constexpr int32 kRadioButtonHeight = 8;
constexpr int32 kCheckBoxHeight = 9;
// A brush number for UScheme::getBrush, not a metric like the constants above it.
constexpr int32 kListBackBrush = 28;

// The scheme control kinds.
constexpr int32 kSchemeTextButton = 0;
constexpr int32 kSchemeCheckBox = 2;
constexpr int32 kSchemeRadioButton = 3;
constexpr int32 kSchemeScrollBar = 4;
constexpr int32 kSchemeSlider = 5;
constexpr int32 kSchemeKnob = 6;
constexpr int32 kSchemeSwitch = 7;

// Check box styles and options.
constexpr int32 kCheckBoxCross = 1;
// A flag on top of the look: the check box case masks it out before it compares with
// kCheckBoxCross.
constexpr int32 kCheckBoxRadio = 2;

// Slider styles without a handle or a background bitmap.
constexpr int32 kScrollOverBackground = 0x480;
constexpr int32 kSliderNoHandle = 0x8000;
constexpr int32 kSliderNoBackground = 0x4000;
constexpr int32 kRibbonSteps = 16;

// Radio group alignment.
constexpr int32 kAlignVertical = 1;
constexpr int32 kAlignHorizontal = 2;

// An empty width takes scheme metric w, an empty height metric h.
void defaultSize(URect& rect, int32 w, int32 h) {
  // The sides are tested separately, so a given width survives while a missing height is filled
  // in. With left 10, right 10 and a metric of 80, right becomes 90. There must be a current
  // scheme, as the pointer is used without a test.
  UScheme* scheme = UScheme::getCurrent();
  if (rect.getWidth() == 0) rect.right = rect.left + scheme->getMetric(w);
  if (rect.getHeight() == 0) rect.bottom = rect.top + scheme->getMetric(h);
}

// The font of the node: its first "font" child, else the nearest "font" around it.
bool nodeFont(const FViewNode& node, UFont& font) {
  // The first "font" child decides: if its getFont fails, the fonts around the node are not tried.
  // The caller may use font only when the answer is true.
  for (int32 i = 0; i < node.countChildren(); ++i)
    if (node.childAt(i)->getType() == FFontNode::kType)
      return static_cast<FFontNode*>(node.childAt(i))->getFont(font);
  return node.getFont(font);
}

// Null covers a missing description, an empty name and whatever getBitmap can't find, so callers
// treat "not named" and "not found" alike.
UBitmap* bitmapOf(UIDescription* d, const FString& name) {
  return d && !name.isEmpty() ? d->getBitmap(name.text(), true) : nullptr;
}

// A name that leads to a plain bitmap also answers null, which lets the slider and the knob fall
// through to their next look. The type test must come before the cast.
UFilmStrip* filmStripOf(UIDescription* d, const FString& name) {
  UBitmap* bitmap = bitmapOf(d, name);
  return bitmap && bitmap->isTypeOf("UFilmStrip") ? static_cast<UFilmStrip*>(bitmap) : nullptr;
}

// The skin events of a switch: "script:" names a script of the description, "inline:"
// gives a script's text (compiled only where a script context exists), and any other text
// names an animation played in the switch's animated bitmap (when it has one).
void attachEvents(UIDescription* d, FSwitchNode* node, UView* view, UAnimatedBitmap* bitmap) {
  if (!d || !view) return;
  const UIDescription::ScriptHooks& hooks = UIDescription::getScriptHooks();
  // The loop index is the event number, used both to read the node's text and to choose the
  // handler's slot. An event without text gets no handler.
  for (int32 i = 0; i < UIEventEntry::kEventCount; ++i) {
    const char* text = node->getEvent(i).text();
    if (!text || !*text) continue;
    UIEventHandler* handler = nullptr;
    if (std::strncmp(text, "script:", 7) == 0) {
      if (CmObject* script = d->getScript(text + 7))
        handler = new (std::nothrow) UIScriptExecutor(script, view);
    } else if (std::strncmp(text, "inline:", 7) == 0) {
      // Without a compile hook the inline text is passed over and the switch is built all the
      // same.
      CmObject* script = hooks.compile ? hooks.compile(text + 7, "inline") : nullptr;
      if (script) {
        handler = new (std::nothrow) UIScriptExecutor(script, view);
        // compile hands over a reference, which is given up here whether or not the executor could
        // be made. The script from getScript above is borrowed and therefore not dropped.
        script->dropReference();
      }
    } else if (bitmap) {
      // Follows the same pattern as the inline script: the animation's own reference ends once the
      // executor exists. Without a bitmap this branch isn't reached and the text has no effect.
      if (UAnimation* animation = d->createAnimation(text, view, bitmap)) {
        handler = new (std::nothrow) UAnimationExecutor(animation, bitmap);
        animation->dropReference();
      }
    }
    if (handler) (void)UIEventCollection::get().setHandler(view, i, handler);
  }
}

} // namespace

// A node that gives neither width nor height is sized to fit its content; one side given
// keeps that side (the other then has its default size).
namespace {
// The view makers of node types 45 to 86 that libraries above the screen install.
constexpr int32 kFirstViewType = 45;
// 87 - 45 = 42 slots, for types 45 to 86. A type is turned into its slot by subtracting
// kFirstViewType, so type 86 uses slot 41.
constexpr int32 kViewTypeCount = 87 - kFirstViewType;
UINodeViewMaker gNodeViewMakers[kViewTypeCount] = {};

// An expand view with a template builds its expansion view on each expand from the current
// wizard's template, for the controller it was given.
UView* buildExpansionFromTemplate(const char* name, CmObject* object) {
  // The object is the one that the expand view was given by buildView, from the controller's
  // getObject. The cast finds the controller interface again, and a null object or one without
  // that interface leads to no view.
  auto* controller = dynamic_cast<IController*>(object);
  UIWizard* wizard = UIWizard::getCurrent();
  if (!wizard) wizard = UIWizard::instance();
  return controller && wizard ? wizard->createViewFromTemplate(name, controller) : nullptr;
}

// The constructor of the one global object installs the builder while static objects are
// initialized, so the program needn't make a call for it. The struct has no other use.
struct ExpansionTemplateHook {
  ExpansionTemplateHook() { UExpandView::setTemplateBuilder(&buildExpansionFromTemplate); }
} gExpansionTemplateHook;
} // namespace

// A type out of range is ignored without notice, and null takes a maker out again. buildView asks
// for makers only in its default branch, so one installed for a type that has its own case there
// isn't called.
void UIWizard::setNodeViewMaker(int32 type, UINodeViewMaker maker) {
  if (type >= kFirstViewType && type < kFirstViewType + kViewTypeCount)
    gNodeViewMakers[type - kFirstViewType] = maker;
}

// Null means either a type out of range or a type for which nothing is installed; buildView
// handles both by making no view.
UINodeViewMaker UIWizard::getNodeViewMaker(int32 type) {
  if (type < kFirstViewType || type >= kFirstViewType + kViewTypeCount) return nullptr;
  return gNodeViewMakers[type - kFirstViewType];
}

// Looks at the node's rect and not the view's, since buildView fills default sizes into a copy and
// the view then no longer shows that the size was left open.
bool UIWizard::sizeUnset(const FViewNode& node) { return node.getRect().isEmpty(); }

namespace {
void viewBuilderFitSuspended(UView* view) { UIWizard::fitToContent(view); }

// The scheme may answer null; the switch and knob cases then try another look, while the others
// end without a view.
UView* schemeControl(int32 kind, const URect& rect, int32 style, UValue* value, const char* title) {
  return UScheme::getCurrent()->createControl(kind, rect, style, value, title);
}

// The view of a text display kind.
UView* buildTextDisplay(UIDescription* d, FTextDisplayNode* node, URect rect, UValue* value,
                        const char* title) {
  // rect is a copy, so the defaults reach the new view but neither the caller nor the node.
  defaultSize(rect, kDataFieldWidth, kDataFieldHeight);
  const int32 type = node->getType();
  const int32 style = node->getStyle();
  int32 width = node->getDisplayWidth();
  // A negative width is kept for the plain text display alone; the other kinds get 0 in its place.
  if (type != FTextDisplayNode::kType && width < 0) width = 0;
  UTextDisplay* view = nullptr;
  switch (type) {
    case FEditNode::kType:
      view = new (std::nothrow) UTextEdit(rect, style, value, title, width);
      break;
    case FValueBoxNode::kType:
      view = new (std::nothrow) UValueBox(rect, style, value, title, width);
      break;
    case FOptionMenuNode::kType:
      if (auto* menu = new (std::nothrow) UOptionMenu(rect, style, value, title, width)) {
        menu->setPopupSize(static_cast<FOptionMenuNode*>(node)->getPopupRect());
        view = menu;
      }
      break;
    case FOptionToggleNode::kType:
      view = new (std::nothrow) UOptionToggle(rect, style, value, title, width);
      break;
    case FBitmapTextDisplayNode::kType: {
      const FString& fontName = static_cast<FBitmapTextDisplayNode*>(node)->getBitmapFont();
      // A missing description, name or font all end in the plain text display below, so the value
      // is still shown.
      UBitmapFont* font = d && !fontName.isEmpty() ? d->getBitmapFont(fontName.text()) : nullptr;
      if (font) {
        view = new (std::nothrow) UBitmapTextDisplay(rect, style, value, font, title, width);
        break;
      }
      view = new (std::nothrow) UTextDisplay(rect, style, value, title, width < 0 ? -1 : width);
      break;
    }
    default: view = new (std::nothrow) UTextDisplay(rect, style, value, title, width); break;
  }
  if (!view) return nullptr;
  // 0 stands for "not given" and leaves the alignment that the view chose itself.
  if (node->getJust() != 0) view->setAlignment(node->getJust());
  view->setUnit(node->getUnits().text());
  return view;
}
} // namespace

// The case for the type makes the view, the common part below finishes it, and the controller has
// the last word through viewCreated. With a parent, the view's reference goes to the parent and
// the result is borrowed; without one, the caller receives the reference. Null means that nothing
// was added for this node, and whatever was made on the way has been released.
UView* UIWizard::buildView(UView* parent, FViewNode* node, IController* controller) {
  if (!node || !controller) return nullptr;
  const int32 type = node->getType();
  // 87 is one past the last view type and the same bound as in kViewTypeCount, so the two must
  // change together. Below FViewNode::kType the cast nodes would not be views.
  if (type < FViewNode::kType || type >= 87) return nullptr;
  UIDescription* d = getDescription();
  URect rect = node->getRect();
  UValue* value = nullptr;
  // For the excluded types the name isn't looked up as a value here: a view node uses it to find a
  // template, a custom view to find its settings, and a control's factory reads it from the node
  // itself.
  if (type != FViewNode::kType && type != FControlNode::kType && type != FAlignViewNode::kType &&
      type != FCustomViewNode::kType && !node->getName().isEmpty())
    value = controller->getValue(substituteVariables(node->getName().text()));
  const char* title = node->getTitle().text();
  const bool hasTitle = !node->getTitle().isEmpty();
  UView* view = nullptr;
  // A switch with events plays its animations in this bitmap (the builder's reference).
  UAnimatedBitmap* switchAnimation = nullptr;
  switch (type) {
    case FViewNode::kType: {
      // The controller is asked first, so it can replace a template of the same name with a view
      // of its own.
      view = controller->createView(node, d);
      if (view) break;
      if (FTemplateNode* inner = d ? d->findTemplate(node->getName().text()) : nullptr) {
        // The node's data can name a sub-controller for the template's content. If the controller
        // doesn't know it, the current one goes on serving.
        IController* sub = controller;
        if (!node->getData().isEmpty())
          if (IController* c = controller->getController(node->getData().text())) sub = c;
        // No parent is passed, because the common part at the end adds the view; passing it here
        // would add the view twice. A template that can't be built ends the node instead of
        // leaving a plain view in its place.
        view = instantiateTemplate(inner, sub, nullptr);
        if (!view) return nullptr;
        // A side the node leaves out comes from the template. A node at 10, 10 without a size and
        // a template of 200 by 50 give the frame 10, 10, 210, 60. The frame is then set if it
        // differs, which also moves the view to the node's position.
        if (rect.getWidth() < 1) rect.right = rect.left + view->getFrame().getWidth();
        if (rect.getHeight() < 1) rect.bottom = rect.top + view->getFrame().getHeight();
        if (view->getFrame() != rect) (void)view->setFrame(rect, true);
        break;
      }
      // Neither the controller nor a template supplied anything, so the node becomes a plain
      // container.
      view = new (std::nothrow) UView(rect, title);
      break;
    }
    case FControlNode::kType: {
      view = controller->createView(node, d);
      if (view) break;
      auto* control = static_cast<FControlNode*>(node);
      FString className;
      if (control->getClassName(className) && !className.isEmpty())
        if (const UControlClass* c = UControlClass::find(className.text())) {
          // The factory sees the node's name with its loop variables replaced.
          const FString raw = node->getName();
          // Copied because the factory may substitute other texts, and that would overwrite the
          // shared buffer.
          const FString substituted(substituteVariables(raw.text()));
          node->setName(substituted.text());
          view = c->create(control, controller);
          // The raw name must come back: in a loop the same node is built again, and a name such
          // as "gain$n" left as "gain1" would give the second pass the first pass's value.
          node->setName(raw.text());
          if (view && node->getAttach())
            view->setAttachment(static_cast<uint16>(node->getAttach()));
        }
      break;
    }
    case FAlignViewNode::kType:
      view = new (std::nothrow)
          UAlignView(rect, static_cast<uint32>(static_cast<FAlignViewNode*>(node)->getStyle()));
      break;
    case FAlternateViewNode::kType:
      view = new (std::nothrow) UAlternateView(
          rect, value, static_cast<uint32>(static_cast<FAlternateViewNode*>(node)->getStyle()));
      break;
    case FButtonNode::kType:
      defaultSize(rect, kViewBuilderButtonWidth, kViewBuilderButtonHeight);
      view = schemeControl(kSchemeTextButton, rect, 0, value, title);
      break;
    case FHelpButtonNode::kType:
      defaultSize(rect, kViewBuilderButtonWidth, kViewBuilderButtonHeight);
      view =
          new (std::nothrow) UHelpButton(rect, 0, hasTitle ? title : nullptr,
                                         static_cast<FHelpButtonNode*>(node)->getLocator().text());
      break;
    case FSwitchNode::kType: {
      auto* s = static_cast<FSwitchNode*>(node);
      const int32 style = s->getStyle();
      // When the scheme has no switch of this style, control goes on to the looks below.
      if (style & USwitchBase::kSchemeLook) {
        view = schemeControl(kSchemeSwitch, rect, style, value, nullptr);
        if (view) break;
      }
      // Without a title the switch is made of pictures; with one it is a text button or text
      // switch, handled after this block.
      if (!hasTitle) {
        // Both names are copied, as the second substitution would otherwise overwrite the result
        // of the first.
        const FString bitmapName(substituteVariables(s->getBitmap().text()));
        UBitmap* bitmap = bitmapOf(d, bitmapName);
        const FString iconName(substituteVariables(s->getIcon().text()));
        UBitmap* icon = bitmapOf(d, iconName);
        // A switch with events plays them in an animated bitmap over its icon, else over
        // its bitmap.
        if (s->hasEventScripts() && (icon || bitmap)) {
          // A reference to the pointer, so assigning to shown replaces icon or bitmap itself and
          // the constructors below receive the animated one. If the allocation fails, the original
          // picture stays.
          UBitmap*& shown = icon ? icon : bitmap;
          switchAnimation = new (std::nothrow) UAnimatedBitmap(shown);
          if (switchAnimation) shown = switchAnimation;
        }
        UValue* blink =
            s->getBlink().isEmpty() ? nullptr : controller->getValue(s->getBlink().text());
        // A blink value needs a bitmap and takes precedence over the icon. Without blink, bitmap
        // and icon give an icon switch and a bitmap alone a plain switch. What remains, including
        // blink without a bitmap, becomes a transparent button whose icon may be null.
        if (blink && bitmap)
          view = new (std::nothrow) UBlinkSwitch(rect, bitmap, value, blink);
        else if (!blink && bitmap && icon)
          view = new (std::nothrow) UIconSwitch(rect, bitmap, icon, style, value);
        else if (!blink && bitmap)
          view = new (std::nothrow) USwitch(rect, value, bitmap, style);
        else
          view = new (std::nothrow) UTransparentButton(rect, value, icon, style, nullptr);
        break;
      }
      defaultSize(rect, kViewBuilderButtonWidth, kViewBuilderButtonHeight);
      UBitmap* bitmap = bitmapOf(d, s->getBitmap());
      UBitmap* icon = bitmapOf(d, s->getIcon());
      if (icon) {
        view = new (std::nothrow) UTransparentButton(rect, value, icon, style, nullptr);
        if (view) view->setTitle(title);
        break;
      }
      // The title is first tried as the name of a value. If that is a string value, the switch is
      // given the value itself in place of a fixed text.
      UValue* textValue = controller->getValue(title);
      // The scheme's button is used for a fixed title at exactly the default height in one of the
      // two button styles. A node without a height qualifies, because defaultSize has just given
      // it that height.
      if (!textValue &&
          rect.getHeight() == UScheme::getCurrent()->getMetric(kViewBuilderButtonHeight) &&
          (style == USwitchBase::kPush || style == USwitchBase::kButton)) {
        view = schemeControl(kSchemeTextButton, rect, 0, value, title);
        break;
      }
      UTextSwitch* text = nullptr;
      // A value of another type can't supply the text, so the title is shown as it stands.
      if (textValue && textValue->isTypeOf("UStringValue"))
        text = new (std::nothrow)
            UTextSwitch(rect, bitmap, style, value, static_cast<UStringValue*>(textValue));
      else
        text = new (std::nothrow) UTextSwitch(rect, bitmap, title, style, value);
      if (text) {
        text->setTextOffset(s->getOffset());
        text->setTextAlignment(s->getJust());
        UFont font;
        // Set here because the common font step at the end knows text displays, labels and check
        // boxes, but not text switches.
        if (nodeFont(*node, font)) text->setTextFont(font);
      }
      view = text;
      break;
    }
    case FCheckBoxNode::kType: {
      auto* c = static_cast<FCheckBoxNode*>(node);
      defaultSize(rect, kCheckBoxHeight, kCheckBoxHeight);
      UBitmap* bitmap = bitmapOf(d, c->getBitmap());
      // A bitmap wins over the style. In the style test below, 3 is cross plus radio: 3 & 0xFF &
      // ~2 is 1, so a cross box is made and then switched to radio behaviour.
      if (bitmap)
        view = new (std::nothrow) UBitmapCheckBox(rect, value, title, bitmap);
      else if ((c->getStyle() & 0xFF & ~kCheckBoxRadio) == kCheckBoxCross)
        view = new (std::nothrow) UCrossBox(rect, value, title);
      else
        view = schemeControl(kSchemeCheckBox, rect, 0, value, title);
      // The scheme may have made a control of another class, so the type is tested before the
      // cast.
      if (view && (c->getStyle() & kCheckBoxRadio) && view->isTypeOf("UCheckBoxBase"))
        static_cast<UCheckBoxBase*>(view)->setRadio();
      break;
    }
    case FRadioButtonNode::kType:
    case FBitmapRadioButtonNode::kType:
      defaultSize(rect, kRadioButtonHeight, kRadioButtonHeight);
      view = schemeControl(kSchemeRadioButton, rect, 0, value, title);
      break;
    case FRadioGroupNode::kType: {
      auto* g = static_cast<FRadioGroupNode*>(node);
      // A string list is shown by one control that is handed the list; the node's children are not
      // built in this case.
      if (value && value->isTypeOf("UStringListValue")) {
        UBitmapCollection* bitmaps = d && !g->getBitmaps().isEmpty()
                                         ? d->getBitmapCollection(g->getBitmaps().text())
                                         : nullptr;
        view = new (std::nothrow)
            URadioGroupControl(rect, g->getAlign() == kAlignHorizontal ? 512 : 256,
                               static_cast<UStringListValue*>(value), bitmaps);
        break;
      }
      // With any other value, or none, the group is a container and its buttons come from the
      // child nodes.
      auto* group = new (std::nothrow) URadioGroup(rect, nullptr, value);
      if (!group) return nullptr;
      int32 sum = 0;
      for (int32 i = 0; i < node->countChildren(); ++i) {
        FTagNode* child = node->childAt(i);
        // Children below the view types, such as a "font" node, describe the group or belong to
        // others and are passed over.
        if (child->getType() < FViewNode::kType) continue;
        // The recursive call adds the member to the group, so the pointer is borrowed and must not
        // be released here. A member that fails is left out and takes up no space.
        UView* member = buildView(group, static_cast<FViewNode*>(child), controller);
        if (!member) continue;
        URect frame = member->getFrame();
        // Members are stacked from the group's top left corner whatever their own position says.
        // With heights 20 and 18 and a spacing of 4, the tops are 0 and 24 and sum ends at 46.
        // With an alignment other than vertical or horizontal they stay where their nodes put
        // them.
        if (g->getAlign() == kAlignVertical) {
          frame.offset(-frame.left, sum - frame.top);
          sum += frame.getHeight() + g->getSpacing();
        } else if (g->getAlign() == kAlignHorizontal) {
          frame.offset(sum - frame.left, -frame.top);
          sum += frame.getWidth() + g->getSpacing();
        }
        (void)member->setFrame(frame, false);
      }
      view = group;
      break;
    }
    case FScrollBarNode::kType: {
      auto* s = static_cast<FScrollBarNode*>(node);
      defaultSize(rect, kScrollBarWidth, kScrollBarWidth);
      UBitmapCollection* bitmaps = d && !s->getBitmaps().isEmpty()
                                       ? d->getBitmapCollection(s->getBitmaps().text())
                                       : nullptr;
      // The scheme's scroll bar serves both when no bitmaps are named and when the collection
      // isn't found.
      if (bitmaps)
        view = new (std::nothrow) UBitmapScrollBar(rect, bitmaps, s->getStyle(), value, 1, 2, 4);
      else
        view = schemeControl(kSchemeScrollBar, rect, s->getStyle(), value, nullptr);
      if (view) view->setTitle(title);
      break;
    }
    case FSliderNode::kType: {
      auto* s = static_cast<FSliderNode*>(node);
      int32 style = s->getStyle();
      // Naming either picture is enough for the bitmap slider, even if it can't be loaded. The
      // flags below tell the slider which part is missing, so it can work with a null handle or
      // background.
      if (!s->getHandle().isEmpty() || !s->getBackground().isEmpty()) {
        UBitmap* handle = bitmapOf(d, s->getHandle());
        UBitmap* background = bitmapOf(d, s->getBackground());
        if (!handle) style |= kSliderNoHandle;
        if (!background) style |= kSliderNoBackground;
        auto* slider = new (std::nothrow)
            UBitmapSlider(rect, style, value, handle, background, s->getOffset());
        // A strip colour the node gives; without one the slider keeps the scheme's.
        if (slider && !(s->getStripColor() == UColor()))
          slider->setLightStripColor(s->getStripColor());
        view = slider;
      } else if (UFilmStrip* strip = filmStripOf(d, s->getBitmap())) {
        // The strip decides the size while the node's position is kept: at 5, 5 with a strip that
        // reports 30 by 30 the rect becomes 5, 5, 35, 35.
        if (rect.isEmpty())
          rect = URect(rect.left, rect.top, rect.left + strip->getWidth(),
                       rect.top + strip->getHeight());
        view = new (std::nothrow)
            URibbonSlider(rect, style, value, strip, kRibbonSteps, bitmapOf(d, s->getHandle()));
      } else {
        view = schemeControl(kSchemeSlider, rect, style, value, nullptr);
      }
      if (view) view->setTitle(title);
      break;
    }
    case FKnobNode::kType: {
      auto* k = static_cast<FKnobNode*>(node);
      UBitmap* background = bitmapOf(d, k->getBackground());
      // The looks are tried in a fixed order: film strip, background bitmap, the scheme's knob and
      // finally a plain UKnob. A film strip therefore hides a background given on the same node.
      if (UFilmStrip* strip = filmStripOf(d, k->getBitmap())) {
        if (rect.isEmpty())
          rect = URect(rect.left, rect.top, rect.left + strip->getWidth(),
                       rect.top + strip->getHeight());
        view = new (std::nothrow) UAnimatedKnob(rect, k->getStyle(), value, strip);
      } else if (background) {
        // Only the low 16 bits of the style are passed to this class, while the other knobs get
        // the whole style. The handle may be null here.
        view =
            new (std::nothrow) UBitmapKnob(rect, k->getStyle() & 0xFFFF, value,
                                           bitmapOf(d, k->getHandle()), background, k->getOffset());
      } else {
        view = schemeControl(kSchemeKnob, rect, k->getStyle(), value, nullptr);
        // A scheme without a knob of its own still leaves the value with a control.
        if (!view) view = new (std::nothrow) UKnob(rect, k->getStyle(), value);
      }
      if (view) view->setTitle(title);
      break;
    }
    case FTextDisplayNode::kType:
    case FEditNode::kType:
    case FValueBoxNode::kType:
    case FOptionMenuNode::kType:
    case FOptionToggleNode::kType:
    case FBitmapTextDisplayNode::kType:
      // These six types share the cast to FTextDisplayNode; buildTextDisplay tells them apart by
      // their type number.
      view = buildTextDisplay(d, static_cast<FTextDisplayNode*>(node), rect, value, title);
      break;
    case FRationalBoxNode::kType: {
      auto* r = static_cast<FRationalBoxNode*>(node);
      defaultSize(rect, kViewBuilderButtonWidth, kViewBuilderButtonHeight);
      auto* box = new (std::nothrow) URationalValueBox(rect, r->getStyle(), title, value);
      if (box && r->getJust() != 0) box->setAlignment(r->getJust());
      view = box;
      break;
    }
    case FUpDownBoxNode::kType:
      // The button height is used for both sides, so a node without a size starts as a square.
      defaultSize(rect, kViewBuilderButtonHeight, kViewBuilderButtonHeight);
      view = new (std::nothrow)
          UUpDownBox(rect, static_cast<FUpDownBoxNode*>(node)->getStyle(), value, title);
      break;
    case FImageNode::kType: {
      auto* i = static_cast<FImageNode*>(node);
      // Substitution lets one image node in a loop show another picture on each pass. If there is
      // no such bitmap, null goes on to createForType.
      const FString name(substituteVariables(i->getBitmap().text()));
      view = UImage::createForType(rect, bitmapOf(d, name), i->getStyle());
      if (view) view->setTitle(title);
      break;
    }
    case FLabelNode::kType: {
      auto* l = static_cast<FLabelNode*>(node);
      defaultSize(rect, kDataFieldWidth, kDataFieldHeight);
      // A value's text replaces the title. The label receives just this text and not the value, so
      // it shows what the value held when the view was built.
      FString text(title);
      if (value) value->toString(text);
      view = new (std::nothrow) ULabel(rect, text.text(), l->getJust(), l->getStyle());
      break;
    }
    case FTextViewNode::kType: {
      auto* tv = new (std::nothrow)
          UTextView(rect, title, static_cast<FTextViewNode*>(node)->getJust(), value);
      UFont font;
      // Text views aren't covered by the common font step at the end either, so the font is set
      // here.
      if (tv && nodeFont(*node, font)) tv->setFont(font);
      view = tv;
      break;
    }
    case FExpandViewNode::kType: {
      auto* e = static_cast<FExpandViewNode*>(node);
      auto* expand =
          new (std::nothrow) UExpandView(rect, static_cast<uint32>(e->getStyle()), title);
      if (expand) {
        // The title label of the "title" style, made here as the views know no controls.
        if (expand->getStyle() & UExpandView::kTitle) {
          if (auto* label = new (std::nothrow) ULabel(URect(5, 0, 40, 20), title, 0, 0))
            (void)expand->addView(label);
        }
        // The template isn't built now. The view keeps its name together with the controller's
        // object, and buildExpansionFromTemplate gets both back when the view expands.
        if (!e->getExpandTemplate().isEmpty())
          (void)expand->setExpansionTemplate(e->getExpandTemplate().text(),
                                             controller->getObject());
        expand->setName(e->getId().text());
      }
      view = expand;
      break;
    }
    case FRowColumnNode::kType: {
      auto* r = static_cast<FRowColumnNode*>(node);
      auto* rc = new (std::nothrow) URowColumn(rect, static_cast<uint32>(r->getStyle()));
      if (rc) {
        rc->setTitle(title);
        rc->setLayout(r->getSpacing().h, r->getSpacing().v, r->getSpacingSize().h,
                      r->getSpacingSize().v);
        // Written to the member directly, as setLayout above has no argument for it.
        rc->cellSize = r->getCellSize();
      }
      view = rc;
      break;
    }
    case FCustomViewNode::kType: {
      // The controller's settings of the name, else fresh ones from the description.
      const FString settingsName(substituteVariables(node->getName().text()));
      UCustomViewSettings* settings = nullptr;
      if (IController* c = controller->getController(settingsName.text()))
        if (CmObject* object = c->getObject())
          if (static_cast<const CmObject*>(object)->isTypeOf("UCustomViewSettings")) {
            settings = static_cast<UCustomViewSettings*>(object);
            // Adds a reference to the borrowed settings so that both ways end alike: like those
            // from create, they now carry one reference that belongs to this function.
            settings->addReference();
          }
      if (!settings) settings = UCustomViewSettings::create(d, settingsName.text());
      // Without settings there is nothing to arrange: no view.
      if (!settings) return nullptr;
      auto* custom = new (std::nothrow) UCustomView(settings, controller, rect);
      if (!custom) {
        // Without a view the reference has no taker and must be given up here. After success it
        // isn't dropped, since it has passed to the view.
        settings->dropReference();
        return nullptr;
      }
      auto* spaced = static_cast<FCustomViewNode*>(node);
      UViewLayouter& layout = custom->getLayout();
      // The names cross over: the node's spacing feeds the margins and its spacing size feeds the
      // spacings between the items.
      layout.marginH = spaced->getSpacing().h;
      layout.marginV = spaced->getSpacing().v;
      layout.spacingH = spaced->getSpacingSize().h;
      layout.spacingV = spaced->getSpacingSize().v;
      view = custom;
      break;
    }
    case FRackViewNode::kType: {
      auto* r = static_cast<FRackViewNode*>(node);
      auto* rack = new (std::nothrow) URackView(rect);
      if (rack)
        rack->setLayout(r->getSpacing().h, r->getSpacing().v, r->getSpacingSize().h,
                        r->getSpacingSize().v);
      view = rack;
      break;
    }
    case FBitmapScaleNode::kType: {
      auto* s = static_cast<FBitmapScaleNode*>(node);
      UBitmap* bar = bitmapOf(d, s->getBitmap());
      UBitmap* background = bitmapOf(d, s->getBackground());
      // Both pictures are required and there is no simpler look to fall back on. Nothing has been
      // allocated yet, so returning at once is enough.
      if (!bar || !background) return nullptr;
      // A maximum that isn't named and one the controller doesn't know are treated the same: the
      // scale is made without it.
      UValue* maximum =
          s->getMaximum().isEmpty() ? nullptr : controller->getValue(s->getMaximum().text());
      UBitmapScale* scale =
          maximum ? new (std::nothrow) UBitmapScale(rect, value, maximum, s->getStyle(), bar,
                                                    background, s->getOffset())
                  : new (std::nothrow)
                        UBitmapScale(rect, value, s->getStyle(), bar, background, s->getOffset());
      if (scale) {
        scale->setSegment(s->getSegmentSize());
        scale->setTitle(title);
      }
      view = scale;
      break;
    }
    case FBitmapDisplayNode::kType: {
      UBitmap* bitmap = bitmapOf(d, static_cast<FBitmapDisplayNode*>(node)->getBitmap());
      // There would be nothing to draw, so the node yields no view.
      if (!bitmap) return nullptr;
      view = new (std::nothrow) UBitmapDisplay(rect, value, bitmap);
      if (view) view->setTitle(title);
      break;
    }
    case FFrameDecorNode::kType: {
      auto* f = static_cast<FFrameDecorNode*>(node);
      auto* frame = new (std::nothrow) UFrame(rect, f->getKind(), nullptr);
      if (frame) {
        // A null background leaves the frame with its own brush.
        if (f->getBackground()) frame->setBrush(*f->getBackground());
        if (hasTitle) frame->setTitle(title);
        if (node->getAttach()) frame->setAttachment(static_cast<uint16>(node->getAttach()));
      }
      view = frame;
      break;
    }
    case FMultiPaneNode::kType: {
      auto* pane =
          new (std::nothrow) UMultiPane(rect, static_cast<FMultiPaneNode*>(node)->getKind());
      if (pane) {
        if (hasTitle) pane->setTitle(title);
        // The selection can follow an integer value; a value of another type is passed over and
        // the pane works unbound.
        if (value && value->isTypeOf("UIntValue"))
          pane->setSelectionValue(static_cast<UIntValue*>(value));
      }
      view = pane;
      break;
    }
    case FListBoxNode::kType:
      // The controller may supply its own list, for example a derived class; the standard list box
      // is made when it answers null.
      view = controller->createView(node, d);
      if (!view)
        view = new (std::nothrow) UListBox(
            rect, static_cast<uint32>(static_cast<FListBoxNode*>(node)->getStyle()), title, value);
      break;
    case FProgressBarNode::kType: {
      auto* bar =
          new (std::nothrow) UProgressBar(rect, static_cast<FProgressBarNode*>(node)->getStyle());
      if (bar && value) bar->bindValue(value);
      if (bar && hasTitle) bar->setText(title);
      view = bar;
      break;
    }
    case FScrollDisplayNode::kType: {
      auto* s = static_cast<FScrollDisplayNode*>(node);
      UIntValue* mode = nullptr;
      if (!s->getModeValue().isEmpty()) {
        UValue* m = controller->getValue(s->getModeValue().text());
        // The type is checked before the cast, and a mode value of another type is treated as not
        // given.
        if (m && m->isTypeOf("UIntValue")) mode = static_cast<UIntValue*>(m);
      }
      UBitmapFont* font = d && !s->getBitmapFont().isEmpty()
                              ? d->getBitmapFont(s->getBitmapFont().text())
                              : nullptr;
      UScrollDisplay* display = nullptr;
      if (font) {
        auto* def = new (std::nothrow) UBitmapScrollDisplayDef(font);
        if (!def) return nullptr;
        // A font whose picture has a transparent colour scrolls over what lies behind;
        // another one over the list background.
        const UBitmap* picture = font->getBitmap();
        // A font without a picture counts as not transparent and gets the list brush behind it.
        const bool transparent = picture && picture->hasTransparentColor();
        display = new (std::nothrow)
            UScrollDisplay(rect, value, transparent ? kScrollOverBackground : 0, def, mode, title);
        // The definition's reference passes to the display when that exists, so it is dropped here
        // only after a failed allocation.
        if (!display)
          def->dropReference();
        else if (!transparent)
          display->setBackBrush(UScheme::getCurrent()->getBrush(kListBackBrush));
      } else {
        // Without a bitmap font the display works with no definition and takes an ordinary text
        // font from the node, if there is one.
        display = new (std::nothrow) UScrollDisplay(rect, value, 0, nullptr, mode, title);
        UFont f;
        if (display && nodeFont(*node, f)) display->setTextFont(f);
      }
      if (display) {
        display->setStep(s->getStep());
        // A distance or rate the node leaves at 0 keeps the display's own gap and period (a
        // period of 0 would run the timer without pause).
        if (s->getDistance() > 0) display->setGap(s->getDistance());
        if (s->getRate() > 0) display->setPeriod(s->getRate());
      }
      view = display;
      break;
    }
    case FTextEditorNode::kType: {
      auto* t = static_cast<FTextEditorNode*>(node);
      auto* editor = new (std::nothrow) UTextEditorView(rect, value, t->getStyle());
      if (editor) {
        if (t->getBackground()) editor->setBackgroundColor(*t->getBackground());
        UFont font;
        if (nodeFont(*node, font)) editor->setFont(font);
      }
      view = editor;
      break;
    }
    case FPathSelectorNode::kType: {
      auto* p = static_cast<FPathSelectorNode*>(node);
      // A value that isn't a string gives null, and the selector is then built without a bound
      // text.
      UStringValue* text =
          value && value->isTypeOf("UStringValue") ? static_cast<UStringValue*>(value) : nullptr;
      view = new (std::nothrow) UPathSelectorView(
          rect, p->getStyle(), nullptr, title, UTranslator::global().translate("Browse..."), text);
      break;
    }
    default:
      // Links and tables are made by the library that holds their classes; without it
      // (and templates inside templates) the node yields nothing.
      if (UINodeViewMaker maker = getNodeViewMaker(type))
        view = maker(node, rect, value, controller, d);
      break;
  }
  // Runs while switchAnimation is certainly alive, because the handlers are made from it. A switch
  // with the scheme's look has none, so its script events are attached but its animation names
  // have no effect.
  if (type == FSwitchNode::kType && view && static_cast<FSwitchNode*>(node)->hasEventScripts())
    attachEvents(d, static_cast<FSwitchNode*>(node), view, switchAnimation);
  // Placed before the test for a missing view so that the builder's reference is released on that
  // way out too.
  if (switchAnimation) switchAnimation->dropReference();
  if (!view) return nullptr;

  UFont font;
  const bool hasFont = nodeFont(*node, font);
  // Goes by the class of the finished view and not by the node's type, as the controller or a
  // control factory may have supplied a text display for some other node.
  if (view->isTypeOf("UTextDisplay")) {
    auto* display = static_cast<UTextDisplay*>(view);
    if (hasFont) display->setTextFont(font);
    // The view's class says nothing about the node's, so the node's type is tested too before the
    // cast. A control node has no such background and gives its colour as the custom attribute
    // "bgcolor"; a text that isn't a colour is ignored.
    if (type >= FTextDisplayNode::kType && type <= FOptionToggleNode::kType) {
      if (const UBrush* brush = static_cast<FTextDisplayNode*>(node)->getBackground())
        display->setBackBrush(*brush);
    } else if (type == FControlNode::kType) {
      FString text;
      UColor color;
      if (static_cast<FControlNode*>(node)->getCustomAttribute("bgcolor", text) &&
          UColor::fromText(text.text(), color)) {
        UBrush brush(color);
        display->setBackBrush(brush);
      }
    }
  }
  if (hasFont) {
    if (view->isTypeOf("ULabel"))
      static_cast<ULabel*>(view)->setFont(font);
    else if (view->isTypeOf("UCheckBoxBase"))
      static_cast<UCheckBoxBase*>(view)->setFont(font);
  }
  if (!node->getTip().isEmpty()) view->setTooltip(substituteVariables(node->getTip().text()));
  // 0 means that the node gives no attachment, and the view keeps its own.
  if (node->getAttach()) view->setAttachment(static_cast<uint16>(node->getAttach()));
  // Comes after the fonts, because the content's size depends on them, and before viewCreated and
  // the cursor view, which should see the final frame.
  if (sizeUnset(*node)) viewBuilderFitSuspended(view);
  // The controller may keep the view, answer another one in its place or refuse it with null.
  UView* kept = controller->viewCreated(view, node);
  if (kept != view) {
    // The builder's reference to the replaced view ends here, so a controller that goes on using
    // that view needs a reference of its own.
    view->dropReference();
    if (!kept) return nullptr;
  }
  // Without a parent there is nowhere to put a cursor view, so the node's cursor isn't applied.
  if (!parent) return kept;
  // The cursor view is a separate sibling with the same frame, added just before the view. A
  // loop's offset moves both, since buildLoop goes through all subviews that a pass added. If it
  // can't be made or added, the view itself is still added.
  if (!node->getCursor().isEmpty() && d)
    if (UCursor* cursor = d->getCursor(node->getCursor().text()))
      if (auto* cursorView = new (std::nothrow) UCursorView(kept->getFrame(), cursor, nullptr))
        if (!parent->addView(cursorView)) cursorView->dropReference();
  // A successful addView takes over the reference; after a failure it is still held here and must
  // be dropped, and the caller gets null instead of a dead pointer.
  if (!parent->addView(kept)) {
    kept->dropReference();
    return nullptr;
  }
  return kept;
}
