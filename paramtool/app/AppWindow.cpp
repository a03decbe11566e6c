#include "AppWindow.h"
#include "FNPath.h"
#include "IMessageLoop.h"
#include "PApplication.h"
#include "UDataPackage.h"
#include "UMenu.h"

AppWindow::AppWindow(PApplication* application)
    : UDocWindow(URect(0, 0, kWidth, kHeight), kStyle, "Plexcart"), application_(application) {
  if (UMenuBar* bar = application_->createMenuBar()) {
    setMenuBar(bar);
    bar->dropReference();
  }
}

AppWindow::~AppWindow() {
  if (application_) application_->mainWindowClosed(this);
}

namespace {
// The first path the dragged data holds, null when it holds none.
FNPath* firstPath(CmObject* items) {
  auto* package = static_cast<UDataPackage*>(CmObjectCast("UDataPackage", items));
  FNPath* path = nullptr;
  for (int32 i = 0; package && !path && i < package->count(); ++i)
    path = static_cast<FNPath*>(package->getItem(i, "FNPath"));
  return path;
}
} // namespace

bool AppWindow::onDragEnter(const UPoint&, CmObject* items) { return firstPath(items) != nullptr; }

int32 AppWindow::drop(const UPoint&, CmObject* items) {
  FNPath* path = firstPath(items);
  if (path && application_) application_->openDocument(path, PApplication::kDropped);
  return 2;
}

bool AppWindow::requestClose() {
  IMessageLoop::get().requestQuit();
  return UDocWindow::requestClose();
}

bool AppWindow::close() {
  if (application_) {
    application_->mainWindowClosed(this);
    application_ = nullptr;
  }
  return UDocWindow::close();
}
