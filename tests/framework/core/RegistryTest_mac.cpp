/*
 * Redirects the user data folder to a temporary folder and lifts that redirection before deleting
 * the folder.
 */
#include "RegistryTest.h"

void registrytest::RegistryTest::openStore() {
  folder_ = std::make_unique<testsupport::TempFolder>("registry");
  FNPath::setLocationOverride(FNPath::kUserDataFolder, folder_->text().c_str());
}

void registrytest::RegistryTest::closeStore() {
  FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
  folder_.reset();
}
