// Feeds arbitrary texts to the size-expression evaluator (over nodes that refer to each
// other), the keyword tables and the value readers of skin attributes.
#include "UIAttributeList.h"
#include "UIDescription.h"
#include "UIKeywords.h"
#include "UILogicNodes.h"
#include "UIParser.h"
#include "UIViewNodes.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* t = text.c_str();
  for (const UIKeyword* table : {uikeys::kSliderOptions, uikeys::kSwitchMode, uikeys::kDecorKind,
                                 uikeys::kTemplateOptions, uikeys::kOptionToggleOptions}) {
    const int32 flags = parseFlags(t, table);
    (void)parseChoice(t, table);
    (void)formatFlags(flags, table);
    (void)formatChoice(flags, table);
  }
  (void)parseJustify(t, 1);
  UIAttributeList list;
  list.setAttribute("v", t);
  UPoint p;
  URect r;
  int32 w = 0, h = 0;
  (void)list.getIntAttribute("v", 0);
  (void)list.getPointAttribute("v", p);
  (void)list.getRectAttribute("v", r);
  (void)list.getSizeAttribute("v", p, w, h);
  // Two views of a template that refer to each other and to themselves.
  std::string skin =
      "<definitions><define name=\"D\" value=\"7\"/></definitions>"
      "<template name=\"t\"><view name=\"a\" size=\"0,0,b.width,a.height\"/>"
      "<view name=\"b\"/></template>";
  UIParser parser(skin.data(), static_cast<int32>(skin.size()));
  if (!parser.parse(nullptr)) return 0;
  UIDescription* d = parser.takeDescription(false);
  if (!d) return 0;
  FTemplateNode* tmpl = d->findTemplate("t");
  FViewNode* b = tmpl ? tmpl->findViewNode("b", false) : nullptr;
  if (b) {
    b->setSizeExpression(t);
    URect out;
    (void)evaluateSizeExpression(*b, t, out, 0);
    tmpl->resolve();
    (void)b->getRect();
    (void)b->getBounds();
  }
  d->dropReference();
  return 0;
}
