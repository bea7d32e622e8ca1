#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>

int main (int argc, char** argv)
{
    // Each line of the tests' output reaches the log at once, also from a test
    // that dies before it could end.
    std::setvbuf (stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
