#include "RegistryTest.h"

// The test key lies under HKEY_CURRENT_USER.
void registrytest::RegistryTest::openStore() {}
void registrytest::RegistryTest::closeStore() {}
