// What the network library's layer gives the screen below it at start-up (the preferences'
// link views and the usage report's mail), and the login dialog its HTTP handler asks
// through.
#include "CmLinkedList.h"
#include "FInitializer.h"
#include "FNPath.h"
#include "FUrlHttpHandler.h"
#include "GApplication.h"
#include "GHTMLBrowser.h"
#include "GPrefLink.h"
#include "ULinkView.h"
#include "UCommonDialog.h"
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

bool installScreenHooks() {
  FUrlHttpHandler::setLoginPrompt(askLogin);
  GPrefLink::setLinkMaker(makeLink);
  GApplication::setUsageReportSender(sendReport);
  return true;
}
FInitializer gScreenHooksInitializer(installScreenHooks, "GHTMLBrowser", nullptr);
} // namespace
