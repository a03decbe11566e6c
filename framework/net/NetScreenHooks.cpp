// What the network library's layer gives the screen below it at start-up (the preferences'
// link views, the usage report's mail, and the views of the UI description's links and
// tables, the skin scripts and their graphics views), and the login dialog its HTTP handler
// asks through.
#include "CmLinkedList.h"
#include "FInitializer.h"
#include "FNPath.h"
#include "FUrlHttpHandler.h"
#include "GApplication.h"
#include "GHTMLBrowser.h"
#include "GPrefLink.h"
#include "UColumnList.h"
#include "UCommonDialog.h"
#include "UIDescription.h"
#include "UIResourceNodes.h"
#include "UIScriptContext.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "ULinkView.h"
#include "UMatrixValue.h"
#include "UMatrixView.h"
#include <new>

namespace {
UView* makeLink(const URect& frame, const char* title, const char* address) {
  return ULinkView::create(frame, title, address);
}

// The report goes to the mail program through the process-wide browser, attached.
bool sendReport(const char* recipient, const char* subject, const char* attachment) {
  GHTMLBrowser* browser = GHTMLBrowser::getGlobal();
  if (!browser) return false;
  CmLinkedList attachments;
  attachments.setOwnership(CmContainer::kOwning);
  if (attachment) {
    auto* path = new (std::nothrow) FNPath(attachment, FPath::kFile);
    if (path && !attachments.add(path)) path->dropReference();
  }
  return browser->sendMail(recipient, subject, nullptr, &attachments);
}

// The user name and password dialog, with empty fields.
bool askLogin(const char* title, FString& user, FString& password) {
  return UCommonDialog::askLogin(title, "", "", "", &user, &password);
}

// An "a" node: the link's target is its "href", or the text of the value of its name; a
// title of "%url" shows the target.
UView* makeLinkNode(FViewNode* node, const URect& rect, UValue* value, IController*,
                    UIDescription*) {
  FString target = static_cast<FLinkViewNode*>(node)->getHref();
  if (value) value->toString(target);
  FString title = node->getTitle();
  if (title.compare("%url", 0) == 0) title = target;
  if (!title.isEmpty())
    if (UView* link = ULinkView::create(rect, title.text(), target.text())) return link;
  return new (std::nothrow) ULinkView(rect, target.text());
}

// A "matrix" node: a table over the matrix value of its name; its first "columns" child
// gives the column list and, column by column, the value's column definitions.
UView* makeMatrixNode(FViewNode* node, const URect& rect, UValue* value, IController*,
                      UIDescription* description) {
  if (!value || !value->isTypeOf("UMatrixValue")) return nullptr;
  UPlugMatrixDef* definition = static_cast<UMatrixValue*>(value)->getDefinition();
  if (!definition) return nullptr;
  UColumnList* columns = nullptr;
  for (int32 i = 0; i < node->countChildren() && !columns; ++i) {
    FTagNode* child = node->childAt(i);
    if (child->getType() != FColumnListNode::kType) continue;
    columns = new (std::nothrow)
        UColumnList(static_cast<uint16>(static_cast<FColumnListNode*>(child)->getStyle()));
    if (!columns) return nullptr;
    for (int32 k = 0; k < child->countChildren(); ++k) {
      if (child->childAt(k)->getType() != FColumnNode::kType) continue;
      auto* column = static_cast<FColumnNode*>(child->childAt(k));
      (void)columns->addColumn(column->getWidth(), column->getTitle().text(), column->getMinWidth(),
                               0);
      UBitmap* bitmap = nullptr;
      if ((column->getStyle() & 0xFFFF) == FColumnNode::kBitmapKind && description &&
          !column->getData().isEmpty())
        bitmap = description->getBitmap(column->getData().text(), true);
      definition->addColumn(column->getName().text(), column->getStyle(), column->getJust(),
                            bitmap);
    }
  }
  definition->addReference(); // the table adopts one
  auto* table = new (std::nothrow)
      UMatrixView(rect, static_cast<uint32>(static_cast<FMatrixViewNode*>(node)->getStyle()),
                  definition, columns, 16);
  if (!table) definition->dropReference();
  if (columns) columns->dropReference();
  return table;
}

// Skin scripts compile in the global script context; without one they are none.
CmObject* compileSkinScript(const char* text, const char* sourceName) {
  UIScriptContext* context = UIScriptContext::getGlobal();
  if (!context) return nullptr;
  FScriptSourceInfo source;
  source.name = sourceName;
  const uint32 handle = context->compile(text, -1, &source);
  return handle ? new (std::nothrow) UIScript(handle) : nullptr;
}

bool runSkinScript(CmObject* script, UView* view) {
  auto* compiled = static_cast<UIScript*>(CmObjectCast("UIScript", script));
  return compiled && compiled->run(view);
}

// A "graphics" node: a view drawn by the description's script of its "script" name.
UView* makeGraphicsNode(FViewNode* node, const URect& rect, UValue*, IController*,
                        UIDescription* description) {
  const FString& name = static_cast<FGraphicsViewNode*>(node)->getScript();
  auto* script =
      description
          ? static_cast<UIScript*>(CmObjectCast("UIScript", description->getScript(name.text())))
          : nullptr;
  if (!script) return nullptr;
  return new (std::nothrow) UGraphicsView(rect, node->getTitle().text(), script);
}

bool installScreenHooks() {
  UIDescription::ScriptHooks scripts;
  scripts.compile = compileSkinScript;
  scripts.run = runSkinScript;
  UIDescription::setScriptHooks(scripts);
  UIWizard::setNodeViewMaker(FGraphicsViewNode::kType, makeGraphicsNode);
  UIWizard::setNodeViewMaker(FLinkViewNode::kType, makeLinkNode);
  UIWizard::setNodeViewMaker(FMatrixViewNode::kType, makeMatrixNode);
  FUrlHttpHandler::setLoginPrompt(askLogin);
  GPrefLink::setLinkMaker(makeLink);
  GApplication::setUsageReportSender(sendReport);
  return true;
}
FInitializer gScreenHooksInitializer(installScreenHooks, "GHTMLBrowser", nullptr);
} // namespace
