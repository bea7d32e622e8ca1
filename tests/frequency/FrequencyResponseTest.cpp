#include "editor/ControlMessage.h"
#include "editor/displays/FrequencyResponse.h"
#include "tests/engine/ProcessorFixture.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

namespace
{
constexpr int displayWidth = 420;
constexpr int displayHeight = 240;

/** Counts every parameter write and gesture that would reach the host. */
struct ParameterWrites : public juce::AudioProcessorListener
{
    int count = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++count; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

juce::Component& child (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            return *c;

    ADD_FAILURE() << "no child named " << name;
    return parent;
}

/** The display's slider handles in child order: low and high crossover position, then the three gains. */
juce::Array<juce::Slider*> handles (juce::Component& display)
{
    juce::Array<juce::Slider*> found;

    for (auto* c : display.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (c))
            found.add (slider);

    return found;
}

struct FrequencyResponseTest : public ProcessorFixture
{
    static void send (FrequencyResponse& display, const juce::String& band, const juce::String& name, const juce::String& v)
    {
        display.actionListenerCallback (ControlMessage::build (band, name, v));
    }

    static void type (FrequencyResponse& display, const juce::String& labelName, const juce::String& text)
    {
        auto* label = dynamic_cast<juce::Label*> (child (display, labelName).getChildComponent (0));
        ASSERT_NE (label, nullptr);
        label->setText (text, juce::sendNotificationSync);
        testing_support::pumpMessages (100);
    }
};
} // namespace

TEST_F (FrequencyResponseTest, OpeningAndClosingWritesNoParameter)
{
    struct Case { float low, high; };

    for (const auto& c : { Case { 500.0f, 1000.0f }, Case { 37.0f, 15000.0f }, Case { 1234.0f, 1235.0f } })
    {
        setParameter (lowMidCrossoverFreq, c.low);
        setParameter (midHighCrossoverFreq, c.high);

        juce::MemoryBlock before, after;
        processor.getStateInformation (before);

        ParameterWrites writes;
        processor.addListener (&writes);
        {
            FrequencyResponse display (processor.valueTreeState);
            display.setSize (displayWidth, displayHeight);
            testing_support::pumpMessages (200);

            EXPECT_EQ (parameterValue (lowMidCrossoverFreq), c.low);
            EXPECT_EQ (parameterValue (midHighCrossoverFreq), c.high);
        }
        testing_support::pumpMessages (50);
        processor.removeListener (&writes);

        EXPECT_EQ (writes.count, 0) << c.low << " / " << c.high;
        processor.getStateInformation (after);
        EXPECT_EQ (before, after) << c.low << " / " << c.high;
    }
}

TEST_F (FrequencyResponseTest, TypedFrequenciesMoveTheirCrossoverAndPushTheOther)
{
    struct Case { const char* label; const char* typed; float low, high; const char* lowText; const char* highText; };

    for (const auto& c : { Case { "LOWFREQ", "2k", 2000.0f, 2000.0f, "2 kHz", "2 kHz" },
                           Case { "HIGHFREQ", "300 Hz", 300.0f, 300.0f, "300 Hz", "300 Hz" },
                           Case { "HIGHFREQ", "4.5 kHz", 500.0f, 4500.0f, "500 Hz", "4.5 kHz" },
                           Case { "LOWFREQ", "99999", 20000.0f, 20000.0f, "20 kHz", "20 kHz" },
                           Case { "HIGHFREQ", "1e20", 500.0f, 20000.0f, "500 Hz", "20 kHz" },
                           Case { "LOWFREQ", "-5", 20.0f, 1000.0f, "20 Hz", "1 kHz" },
                           Case { "HIGHFREQ", "abc", 500.0f, 1000.0f, "500 Hz", "1 kHz" },
                           Case { "LOWFREQ", "abc", 500.0f, 1000.0f, "500 Hz", "1 kHz" },
                           Case { "LOWFREQ", "500hz", 500.0f, 1000.0f, "500 Hz", "1 kHz" } })
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        FrequencyResponse display (fresh.valueTreeState);
        display.setSize (displayWidth, displayHeight);

        type (display, c.label, c.typed);

        auto valueOf = [&] (int key) { return fresh.valueTreeState.getRawParameterValue (paramNames().at (key))->load(); };
        auto textOf = [&] (const char* name) { return dynamic_cast<juce::Label*> (child (display, name).getChildComponent (0))->getText(); };

        EXPECT_EQ (valueOf (lowMidCrossoverFreq), c.low) << c.label << " " << c.typed;
        EXPECT_EQ (valueOf (midHighCrossoverFreq), c.high) << c.label << " " << c.typed;
        EXPECT_EQ (textOf ("LOWFREQ"), c.lowText) << c.label << " " << c.typed;
        EXPECT_EQ (textOf ("HIGHFREQ"), c.highText) << c.label << " " << c.typed;
    }
}

TEST_F (FrequencyResponseTest, DraggingAHandleWritesItsCrossover)
{
    FrequencyResponse display (processor.valueTreeState);
    display.setSize (displayWidth, displayHeight);
    auto sliders = handles (display);
    ASSERT_EQ (sliders.size(), 5);

    // A drag moves the handle with a synchronous notification.
    sliders[0]->setValue (0.5, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    EXPECT_EQ (parameterValue (lowMidCrossoverFreq), 632.0f); // 20 * 1000^0.5 = 632.46, on the 1 Hz grid
    EXPECT_EQ (parameterValue (midHighCrossoverFreq), 1000.0f);

    sliders[0]->setValue (0.9, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    EXPECT_EQ (parameterValue (lowMidCrossoverFreq), 10024.0f);
    EXPECT_EQ (parameterValue (midHighCrossoverFreq), 10024.0f); // pushed along
}

TEST_F (FrequencyResponseTest, HoverPlacesHandlesUnderTheMouseWhicheverCursorReportsIt)
{
    // A narrow mid band, so its gain cursor overlaps the low crossover cursor.
    setParameter (midHighCrossoverFreq, 560.0f);
    FrequencyResponse display (processor.valueTreeState);
    display.setSize (displayWidth, displayHeight);

    auto& lowCursor = child (display, "LOW_CURSOR");
    auto& midGainCursor = child (display, "MID_GAIN_CURSOR");
    const juce::Point<int> mouse (lowCursor.getBounds().getCentreX(), midGainCursor.getBounds().getCentreY());
    ASSERT_TRUE (lowCursor.getBounds().contains (mouse));
    ASSERT_TRUE (midGainCursor.getBounds().contains (mouse));

    // The event comes from the mid gain cursor, in its own coordinates.
    const auto local = (mouse - midGainCursor.getPosition()).toFloat();
    const juce::MouseEvent move (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &midGainCursor, &midGainCursor, juce::Time::getCurrentTime(), local,
                                 juce::Time::getCurrentTime(), 0, false);
    display.mouseMove (move);

    const auto sliders = handles (display);
    EXPECT_TRUE (sliders[0]->getBounds().contains (mouse)) << sliders[0]->getBounds().toString();
    EXPECT_TRUE (sliders[3]->getBounds().contains (mouse)) << sliders[3]->getBounds().toString();
    EXPECT_TRUE (sliders[1]->getBounds().isEmpty());
    EXPECT_TRUE (sliders[2]->getBounds().isEmpty());
    EXPECT_TRUE (sliders[4]->getBounds().isEmpty());

    // Hovering lights up the cursor and fades its label in over 14 ticks.
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([&]
    {
        return child (display, "LOWFREQ").getAlpha() == 1.0f && child (display, "HIGHFREQ").getAlpha() == 0.0f;
    }));
    testing_support::saveSnapshot (testing_support::renderComponent (display, displayWidth, displayHeight),
                                   "frequency-response-hover");
}

namespace
{
enum class Region { low, mid, high, grey, none };

/** What a band's region looks like in the middle of its stretch, just under a 0 dB top. */
Region regionAt (const juce::Image& image, FrequencyResponse& display, int band)
{
    const auto plot = FrequencyResponse::plotAreaWithin (display.getLocalBounds().toFloat());
    auto xAt = [&] (float hz) { return plot.getX() + plot.getWidth() * FrequencyResponse::frequencyToProportion (hz); };
    const std::array<float, 3> centreHz { 100.0f, 707.0f, 4500.0f };
    const auto x = (int) xAt (centreHz[(size_t) band]);
    const auto y = (int) (plot.getBottom() - 27.0f * plot.getHeight() / 60.0f + plot.getY()); // -3 dB

    const auto pixel = image.getPixelAt (x, y);
    const int r = pixel.getRed(), g = pixel.getGreen(), b = pixel.getBlue();
    const auto margin = 30;

    if (g > r + margin && g > b + margin) return Region::low;
    if (b > r + margin && b > g + margin) return Region::mid;
    if (r > g + margin && b > g + margin) return Region::high;
    if (std::abs (r - g) < 8 && std::abs (g - b) < 8 && r > 30) return Region::grey; // the background is near black
    return Region::none;
}
} // namespace

TEST_F (FrequencyResponseTest, SoloMuteAndBypassShapeRegionsAndCursors)
{
    struct Message { const char* band; const char* name; };
    struct Case
    {
        std::vector<Message> messages;
        std::array<Region, 3> regions;
        bool lowCursor, highCursor;
        std::array<bool, 3> gainCursors;
    };

    const auto low = Region::low, mid = Region::mid, high = Region::high, none = Region::none;

    const std::vector<Case> cases {
        { {}, { low, mid, high }, true, true, { true, true, true } },
        { { { "HIGH", "SOLO" } }, { none, none, high }, false, true, { false, false, true } },
        { { { "LOW", "SOLO" }, { "MID", "SOLO" }, { "HIGH", "SOLO" } }, { low, mid, high }, true, true, { true, true, true } },
        { { { "MID", "SOLO" }, { "MID", "MUTE" } }, { none, none, none }, false, false, { false, false, false } },
        { { { "LOW", "MUTE" }, { "MID", "MUTE" } }, { none, none, high }, false, true, { false, false, true } },
        { { { "MID", "MUTE" } }, { low, none, high }, true, true, { true, false, true } },
        { { { "LOW", "BYPASS" } }, { Region::grey, mid, high }, true, true, { true, true, true } },
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        FrequencyResponse display (processor.valueTreeState);
        display.setSize (displayWidth, displayHeight);

        for (const auto& m : c.messages)
            send (display, m.band, m.name, "1");

        const auto image = testing_support::renderComponent (display, displayWidth, displayHeight);
        testing_support::saveSnapshot (image, "frequency-response-case-" + juce::String ((int) i));

        for (int band = 0; band < 3; ++band)
            EXPECT_EQ (regionAt (image, display, band), c.regions[(size_t) band]) << "case " << i << " band " << band;

        EXPECT_EQ (! child (display, "LOW_CURSOR").getBounds().isEmpty(), c.lowCursor) << "case " << i;
        EXPECT_EQ (! child (display, "HIGH_CURSOR").getBounds().isEmpty(), c.highCursor) << "case " << i;

        int band = 0;
        for (auto* name : { "LOW_GAIN_CURSOR", "MID_GAIN_CURSOR", "HIGH_GAIN_CURSOR" })
        {
            EXPECT_EQ (! child (display, name).getBounds().isEmpty(), c.gainCursors[(size_t) band]) << "case " << i << " " << name;
            ++band;
        }
    }
}
