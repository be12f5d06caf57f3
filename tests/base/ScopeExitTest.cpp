// The generic scope exit: runs once however the scope ends, never after Release, and only
// through the owner it was moved to.

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "ScopeExit.h"

namespace {

TEST(ScopeExit, RunsOnceOnEveryWayOutUnlessReleased) {
    int runs = 0;
    {
        const TScopeExit count([&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 1);

    try {
        const TScopeExit count([&runs] { ++runs; });
        throw std::runtime_error("a step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(runs, 2);

    {
        TScopeExit count([&runs] { ++runs; });
        count.Release();
    }
    EXPECT_EQ(runs, 2);

    {
        TScopeExit first([&runs] { ++runs; });
        const TScopeExit second(std::move(first));
    }
    EXPECT_EQ(runs, 3);
}

}  // namespace
