/*
 * Registers a googletest environment during static initialization, so the test platform factory is
 * set before the tests and cleared after them.
 */
#include "TestPlatform.h"

#include <gtest/gtest.h>

namespace qxmtest {

namespace {

class TestPlatformEnvironment : public ::testing::Environment {
public:
  void SetUp() override { setPlatformFactory(&factory()); }
  void TearDown() override { setPlatformFactory(nullptr); }
};

const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TestPlatformEnvironment);

} // namespace

} // namespace qxmtest
