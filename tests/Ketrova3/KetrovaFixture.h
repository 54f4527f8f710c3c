#pragma once
// Fixture for tests that talk to the loaded library: fails early when it cannot be bound, and checks
// after every test that nothing was left alive (no object, factory or server lock).

#include <gtest/gtest.h>

#include "KetrovaTestLibrary.h"

class KetrovaFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib().error.empty()) << lib().error;
    }
    void TearDown() override
    {
        if (lib().error.empty()) {
            EXPECT_EQ(lib().canUnloadNow(), S_OK) << "an object, class object or lock outlived the test";
        }
    }
    static KetrovaTestLibrary& lib() { return KetrovaTestLibrary::get(); }
};
