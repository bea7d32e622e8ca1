#include "engine/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (Parameters, placeholder)
{
    EXPECT_EQ (paramNames().size(), 48u);
}
