/*
 * Drives FrequencyResponse, the crossover and band-gain display, against a real processor's
 * parameters. Offscreen cases call sliders, labels and control messages directly and read rendered
 * pixels. They check that opening writes nothing, that typed and dragged crossovers move and push,
 * that solo, mute and bypass shape regions and cursors, and that drawn lines follow every kind of
 * change. Cases that can open an X window use DisplayUnderMouse to move a real pointer. They check
 * hover lighting, label fades, which line a press grabs and the gestures reported per action.
 */
#include "editor/ControlMessage.h"
#include "editor/displays/FrequencyResponse.h"
#include "editor/displays/WindowWrapperFrequency.h"
#include "tests/engine/ProcessorFixture.h"
#include "tests/support/GestureLog.h"
#include "tests/support/PaintedWindow.h"
#include "tests/support/Rendering.h"
#include "tests/support/XPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace
{
// Size used for the display when it is tested alone, without its frame.
constexpr int displayWidth = 420;
constexpr int displayHeight = 240;
// The frequency frame's size in the editor.
constexpr int frameWidth = 367;
constexpr int frameHeight = 206;

// Maps a plain value into the parameter's 0 to 1 range and sets it with host notification, as a
// host's automation write would.
void setPlain (audio_plugin::AudioPluginAudioProcessor& processor, int key, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (paramNames().at (key));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Counts every parameter write and gesture that would reach the host. */
struct ParameterWrites : public juce::AudioProcessorListener
{
    // Total of value changes and gesture starts seen. Gesture ends are not counted, since no end
    // comes without a begin.
    int count = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++count; }
    // JUCE requires this override; processor-wide changes are not parameter writes, so they are
    // ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// Searches only direct children, by component name. When none matches, it records a failure and
// returns the parent so the test can go on and report the rest.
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
    // Collects every direct child that is a juce::Slider, in child order, so an index selects the
    // same handle each time.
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
        // Delivers the message straight to the display's action callback, as the editor's band
        // controls would, without going through a broadcaster.
        display.actionListenerCallback (ControlMessage::build (band, name, v));
    }

    /** Commits a typed text in a label, as Enter does. */
    static void enter (FrequencyResponse& display, const juce::String& labelName, const juce::String& text)
    {
        // The named child wraps an inner juce::Label. ASSERT_NE returns from this helper on
        // failure, and the caller continues.
        auto* label = dynamic_cast<juce::Label*> (child (display, labelName).getChildComponent (0));
        ASSERT_NE (label, nullptr);
        // A synchronous notification runs the label's commit before setText returns, as pressing
        // Enter does.
        label->setText (text, juce::sendNotificationSync);
    }

    static void type (FrequencyResponse& display, const juce::String& labelName, const juce::String& text)
    {
        enter (display, labelName, text);
        // Pumping lets asynchronous parameter updates and label refreshes arrive before the caller
        // reads them.
        testing_support::pumpMessages (100);
    }
};
} // namespace

TEST_F (FrequencyResponseTest, OpeningAndClosingWritesNoParameter)
{
    struct Case
    {
        float low, high;
    };

    // Defaults, the extremes near both ends of the range, and two crossovers 1 Hz apart. Any of
    // these could be nudged if the display snapped values to its handles' steps while setting
    // itself up.
    for (const auto& c : { Case { 500.0f, 1000.0f }, Case { 37.0f, 15000.0f }, Case { 1234.0f, 1235.0f } })
    {
        setParameter (ParamKey::lowMidCrossoverFreq, c.low);
        setParameter (ParamKey::midHighCrossoverFreq, c.high);

        juce::MemoryBlock before, after;
        // The state is captured before the listener is attached, so setting the parameters above
        // is neither counted nor left out of the baseline.
        processor.getStateInformation (before);

        ParameterWrites writes;
        processor.addListener (&writes);
        {
            FrequencyResponse display (processor.valueTreeState);
            display.setSize (displayWidth, displayHeight);
            // Enough time for the display's timers and any asynchronous attachments to run while
            // it is open.
            testing_support::pumpMessages (200);

            EXPECT_EQ (parameterValue (ParamKey::lowMidCrossoverFreq), c.low);
            EXPECT_EQ (parameterValue (ParamKey::midHighCrossoverFreq), c.high);
        }
        // Runs once more after the display is destroyed, so any write it queued on the way out is
        // still counted.
        testing_support::pumpMessages (50);
        processor.removeListener (&writes);

        EXPECT_EQ (writes.count, 0) << c.low << " / " << c.high;
        processor.getStateInformation (after);
        // Comparing the full saved state also catches changes that reach no listener.
        EXPECT_EQ (before, after) << c.low << " / " << c.high;
    }
}

TEST_F (FrequencyResponseTest, TypedFrequenciesMoveTheirCrossoverAndPushTheOther)
{
    struct Case
    {
        const char* label;
        const char* typed;
        float low, high;
        const char* lowText;
        const char* highText;
    };

    // From the defaults of 500 Hz and 1 kHz: 2k typed low passes the high crossover and drags it
    // along. 300 Hz typed high drags the low one down. 99999 and 1e20 clamp to 20 kHz and -5 to 20
    // Hz. Unreadable text leaves both values and restores the shown text. "500hz" is shown back in
    // its normal form.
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
        // A new processor per case means each one starts from the default crossovers.
        audio_plugin::AudioPluginAudioProcessor fresh;
        FrequencyResponse display (fresh.valueTreeState);
        display.setSize (displayWidth, displayHeight);

        type (display, c.label, c.typed);

        // Reads the atomic plain value the processor uses, not the display's copy.
        auto valueOf = [&] (int key) { return fresh.valueTreeState.getRawParameterValue (paramNames().at (key))->load(); };
        auto textOf = [&] (const char* name) { return dynamic_cast<juce::Label*> (child (display, name).getChildComponent (0))->getText(); };

        EXPECT_EQ (valueOf (ParamKey::lowMidCrossoverFreq), c.low) << c.label << " " << c.typed;
        EXPECT_EQ (valueOf (ParamKey::midHighCrossoverFreq), c.high) << c.label << " " << c.typed;
        EXPECT_EQ (textOf ("LOWFREQ"), c.lowText) << c.label << " " << c.typed;
        EXPECT_EQ (textOf ("HIGHFREQ"), c.highText) << c.label << " " << c.typed;
    }
}

TEST_F (FrequencyResponseTest, DraggingAHandleWritesItsCrossover)
{
    FrequencyResponse display (processor.valueTreeState);
    display.setSize (displayWidth, displayHeight);
    auto sliders = handles (display);
    // The index order used below follows from this count: two crossover handles, then the three
    // gain handles.
    ASSERT_EQ (sliders.size(), 5);

    // A drag moves the handle with a synchronous notification.
    sliders[0]->setValue (0.5, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    EXPECT_EQ (parameterValue (ParamKey::lowMidCrossoverFreq), 632.0f); // 20 * 1000^0.5 = 632.46, on the 1 Hz grid
    EXPECT_EQ (parameterValue (ParamKey::midHighCrossoverFreq), 1000.0f);

    sliders[0]->setValue (0.9, juce::sendNotificationSync);
    testing_support::pumpMessages (100);
    // The handle maps a proportion p to 20 * 1000^p Hz, so 0.9 gives 10023.7, rounded to 10024.
    // That passes the high crossover at 1 kHz, which is raised to the same value.
    EXPECT_EQ (parameterValue (ParamKey::lowMidCrossoverFreq), 10024.0f);
    EXPECT_EQ (parameterValue (ParamKey::midHighCrossoverFreq), 10024.0f); // pushed along
}

TEST_F (FrequencyResponseTest, HoverPlacesHandlesUnderTheMouseWhicheverCursorReportsIt)
{
    // A narrow mid band, so its gain cursor overlaps the low crossover cursor.
    setParameter (ParamKey::midHighCrossoverFreq, 560.0f);
    FrequencyResponse display (processor.valueTreeState);
    display.setSize (displayWidth, displayHeight);

    auto& lowCursor = child (display, "LOW_CURSOR");
    auto& midGainCursor = child (display, "MID_GAIN_CURSOR");
    // The x comes from the low crossover's zone and the y from the mid band top's zone, so the
    // point lies over both.
    const juce::Point<int> mouse (lowCursor.getBounds().getCentreX(), midGainCursor.getBounds().getCentreY());
    ASSERT_TRUE (lowCursor.getBounds().contains (mouse));
    ASSERT_TRUE (midGainCursor.getBounds().contains (mouse));

    // The event comes from the mid gain cursor, in its own coordinates.
    const auto local = (mouse - midGainCursor.getPosition()).toFloat();
    // The event's component and originator are the mid gain cursor. The display must convert the
    // position from that cursor's coordinates to find every zone under the pointer.
    const juce::MouseEvent move (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &midGainCursor, &midGainCursor, juce::Time::getCurrentTime(), local,
                                 juce::Time::getCurrentTime(), 0, false);
    display.mouseMove (move);

    const auto sliders = handles (display);
    // Each cursor under the pointer gets its drag handle placed there. Every other handle shrinks
    // to empty bounds, so it cannot take a press.
    EXPECT_TRUE (sliders[0]->getBounds().contains (mouse)) << sliders[0]->getBounds().toString();
    EXPECT_TRUE (sliders[3]->getBounds().contains (mouse)) << sliders[3]->getBounds().toString();
    EXPECT_TRUE (sliders[1]->getBounds().isEmpty());
    EXPECT_TRUE (sliders[2]->getBounds().isEmpty());
    EXPECT_TRUE (sliders[4]->getBounds().isEmpty());

    // Hovering lights up the cursor and fades its label in over 14 ticks.
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([&] {
        // The low crossover was hovered, so its label shows fully. The high one, not under the
        // pointer, stays hidden.
        return child (display, "LOWFREQ").getAlpha() == 1.0f && child (display, "HIGHFREQ").getAlpha() == 0.0f;
    }));
    testing_support::saveSnapshot (testing_support::renderComponent (display, displayWidth, displayHeight),
                                   "frequency-response-hover");
}

namespace
{
// The colours a band region can show in a render: green, blue, magenta, grey when bypassed, or
// none of these.
enum class Region
{
    low,
    mid,
    high,
    grey,
    none
};

/** What a band's region looks like in the middle of its stretch, just under a 0 dB top. */
Region regionAt (const juce::Image& image, FrequencyResponse& display, int band)
{
    const auto plot = FrequencyResponse::plotAreaWithin (display.getLocalBounds().toFloat());
    auto xAt = [&] (float hz) { return plot.getX() + plot.getWidth() * FrequencyResponse::frequencyToProportion (hz); };
    // Geometric middles of each band at the default crossovers on the log axis: sqrt(20 * 500) =
    // 100, sqrt(500 * 1000) = 707, and about sqrt(1000 * 20000) = 4472, rounded here to 4500.
    const std::array<float, 3> centreHz { 100.0f, 707.0f, 4500.0f };
    const auto x = (int) xAt (centreHz[(size_t) band]);
    // Same formula as gainY at -3 dB: (-3 + 30) / 60 = 27 sixtieths of the plot height up from the
    // bottom.
    const auto y = (int) (plot.getBottom() - 27.0f * plot.getHeight() / 60.0f + plot.getY()); // -3 dB

    const auto pixel = image.getPixelAt (x, y);
    const int r = pixel.getRed(), g = pixel.getGreen(), b = pixel.getBlue();
    const auto margin = 30;

    // Each colour test requires its dominant channels to lead the others by more than 30, so
    // blends at region edges classify as none.
    if (g > r + margin && g > b + margin) return Region::low;
    if (b > r + margin && b > g + margin) return Region::mid;
    if (r > g + margin && b > g + margin) return Region::high;
    // Grey needs near-equal channels and more than 30 in red, so the near-black background is not
    // counted as a bypassed band.
    if (std::abs (r - g) < 8 && std::abs (g - b) < 8 && r > 30) return Region::grey; // the background is near black
    return Region::none;
}
} // namespace

TEST_F (FrequencyResponseTest, SoloMuteAndBypassShapeRegionsAndCursors)
{
    struct Message
    {
        const char* band;
        const char* name;
    };
    struct Case
    {
        std::vector<Message> messages;
        std::array<Region, 3> regions;
        bool lowCursor, highCursor;
        std::array<bool, 3> gainCursors;
    };

    const auto low = Region::low, mid = Region::mid, high = Region::high, none = Region::none;

    // In this table, each crossover cursor is expected only while a band on either side of it
    // still sounds. Soloing all three bands is the same as soloing none. Bypass greys the band but
    // keeps every cursor.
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
        // A new display per case, because control messages only turn flags on and nothing here
        // turns them off.
        FrequencyResponse display (processor.valueTreeState);
        display.setSize (displayWidth, displayHeight);

        // "1" switches the named solo, mute or bypass on for that band.
        for (const auto& m : c.messages)
            send (display, m.band, m.name, "1");

        const auto image = testing_support::renderComponent (display, displayWidth, displayHeight);
        testing_support::saveSnapshot (image, "frequency-response-case-" + juce::String ((int) i));

        // One pixel in the middle of each band, just under 0 dB, decides its region.
        for (int band = 0; band < BandLayout::numBands; ++band)
            EXPECT_EQ (regionAt (image, display, band), c.regions[(size_t) band]) << "case " << i << " band " << band;

        EXPECT_EQ (! child (display, "LOW_CURSOR").getBounds().isEmpty(), c.lowCursor) << "case " << i;
        EXPECT_EQ (! child (display, "HIGH_CURSOR").getBounds().isEmpty(), c.highCursor) << "case " << i;

        // Gain cursors are checked in band order, so this counter indexes gainCursors.
        int band = 0;
        for (auto* name : { "LOW_GAIN_CURSOR", "MID_GAIN_CURSOR", "HIGH_GAIN_CURSOR" })
        {
            EXPECT_EQ (! child (display, name).getBounds().isEmpty(), c.gainCursors[(size_t) band]) << "case " << i << " " << name;
            ++band;
        }
    }
}

namespace
{
/** Where a crossover lies on the display's axis. */
float crossoverX (FrequencyResponse& display, float hz)
{
    // Uses the same plot area and log proportion as the display, so its lines can be compared to
    // this value directly.
    const auto plot = FrequencyResponse::plotAreaWithin (display.getLocalBounds().toFloat());
    return plot.getX() + plot.getWidth() * FrequencyResponse::frequencyToProportion (hz);
}

/** The middles of the vertical lines at least two pixels wide in part of a row
    of the plot above the bands: the crossover lines. Grid lines are one pixel wide. */
std::vector<float> linesInRow (const juce::Image& image, juce::Range<int> columns, int y)
{
    // Sum of the three channels. x is clamped into the image, so the neighbours of the outermost
    // columns repeat the edge pixel.
    auto brightness = [&] (int x) {
        const auto pixel = image.getPixelAt (juce::jlimit (0, image.getWidth() - 1, x), y);
        return pixel.getRed() + pixel.getGreen() + pixel.getBlue();
    };

    // A pixel counts as lit when it beats the dimmer of the pixels 5 columns to either side by
    // more than 30. That picks out narrow bright lines but not broad bright areas.
    constexpr int lift = 30;
    constexpr int away = 5;
    std::vector<float> lines;
    int runStart = -1;

    for (int x = columns.getStart(); x <= columns.getEnd(); ++x)
    {
        // The column equal to the range's end is never lit, so a run still open there is closed
        // and recorded.
        const auto lit = x < columns.getEnd() && brightness (x) > juce::jmin (brightness (x - away), brightness (x + away)) + lift;

        if (lit && runStart < 0)
            runStart = x;

        if (! lit && runStart >= 0)
        {
            // Runs at least 2 wide are kept, at their middle: a run over columns 100 and 101 gives
            // 100.5. One-pixel grid lines are dropped.
            if (x - runStart >= 2)
                lines.push_back ((float) (runStart + x - 1) * 0.5f);

            runStart = -1;
        }
    }

    return lines;
}
} // namespace

TEST_F (FrequencyResponseTest, DrawsTheCrossoversThatAreSetWithinAFrameOfAnyChange)
{
    using Change = std::function<void (audio_plugin::AudioPluginAudioProcessor&, FrequencyResponse&)>;
    struct Case
    {
        const char* path;
        Change change;
        float low, high;
    };

    // The drag ends at proportion 0.36, which maps to 20 * 1000^0.36, about 240.4 Hz, rounded to
    // 240. The other cases type, push, automate from another thread and load saved state.
    const std::vector<Case> cases {
        { "drag in steps",
          [] (auto&, auto& display) {
        // From 500 Hz to the left, about ten pixels at a time.
        for (auto proportion : { 0.45, 0.42, 0.39, 0.36 })
            handles (display)[0]->setValue (proportion, juce::sendNotificationSync);
         },
          std::round ((float) FrequencyResponse::proportionToFrequency (0.36)), 1000.0f },
        { "typed", [] (auto&, auto& display) { enter (display, "HIGHFREQ", "5k"); }, 500.0f, 5000.0f },
        { "typed and pushing", [] (auto&, auto& display) { enter (display, "LOWFREQ", "12k"); }, 12000.0f, 12000.0f },
        { "host automation",
          [] (auto& p, auto&) {
        // A host automates from a thread of its own.
        std::thread host ([&p] { setPlain (p, ParamKey::lowMidCrossoverFreq, 80.0f); });
        // Joining makes sure the write has happened before the change returns. The display still
        // has to pick it up on the message thread.
        host.join();
         },
          80.0f, 1000.0f },
        { "state load",
          [] (auto& p, auto&) {
        // A separate processor supplies real saved state, so loading goes through the same path a
        // host uses.
        audio_plugin::AudioPluginAudioProcessor saved;
        setPlain (saved, ParamKey::lowMidCrossoverFreq, 2000.0f);
        setPlain (saved, ParamKey::midHighCrossoverFreq, 9000.0f);

        juce::MemoryBlock state;
        saved.getStateInformation (state);
        p.setStateInformation (state.getData(), (int) state.getSize());
         },
          2000.0f, 9000.0f },
        };

    for (const auto& c : cases)
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        FrequencyResponse display (fresh.valueTreeState);
        display.setSize (displayWidth, displayHeight);
        testing_support::pumpMessages (100); // the labels have faded out

        c.change (fresh, display);
        // A single fade tick is one frame. The new line positions must be drawn by then.
        testing_support::pumpMessages (HoverFade::tickMilliseconds);

        const auto image = testing_support::renderComponent (display, displayWidth, displayHeight);
        testing_support::saveSnapshot (image, juce::String ("frequency-response-after-") + juce::String (c.path).replace (" ", "-"));

        // A row between the +24 dB grid line and the +18 dB one, above every band.
        const auto plot = FrequencyResponse::plotAreaWithin (display.getLocalBounds().toFloat());
        // 0.15 of the height down a 60 dB scale whose top is +30 dB is 9 dB below it, at +21 dB,
        // between the grid lines and above every band top.
        const auto row = (int) (plot.getY() + plot.getHeight() * 0.15f);
        const auto lines = linesInRow (image, { (int) plot.getX(), (int) plot.getRight() }, row);

        // Equal crossovers draw one line over the other, so one line is found instead of two.
        ASSERT_EQ (lines.size(), c.low == c.high ? 1u : 2u) << c.path;
        // Its cursor starts on a whole pixel, which puts the line's middle half a
        // pixel to a pixel and a half left of the exact position.
        EXPECT_NEAR (lines.front(), crossoverX (display, c.low) - 1.0f, 0.6f) << c.path;
        EXPECT_NEAR (lines.back(), crossoverX (display, c.high) - 1.0f, 0.6f) << c.path;
    }
}

TEST_F (FrequencyResponseTest, LabelsStayInsideThePlotAndClearOfTheOptionsButton)
{
    struct Case
    {
        float low, high;
    };

    // Both crossovers at the top, both at the bottom, and wide and narrow gaps. These put the two
    // labels against the plot edges, against each other, and under the Options button.
    for (const auto& c : { Case { 12000.0f, 20000.0f }, Case { 20000.0f, 20000.0f }, Case { 20.0f, 20.0f },
                           Case { 50.0f, 1000.0f }, Case { 20.0f, 20000.0f }, Case { 500.0f, 1000.0f } })
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        setPlain (fresh, ParamKey::lowMidCrossoverFreq, c.low);
        setPlain (fresh, ParamKey::midHighCrossoverFreq, c.high);

        // The frame at its size in the editor, with its Options button in front of the display.
        WindowWrapperFrequency frame (fresh, fresh.valueTreeState);
        frame.setSize (frameWidth, frameHeight);
        frame.setVisible (true);
        // Only the frame's own display is checked, so that the button is laid out in front of it.
        auto& display = frame.frequencyResponse;
        const auto plot = FrequencyResponse::plotAreaWithin (display.getLocalBounds().toFloat());

        auto& low = child (display, "LOWFREQ");
        auto& high = child (display, "HIGHFREQ");
        // Labels that overlap would cover each other's text and fight over clicks.
        EXPECT_FALSE (low.getBounds().intersects (high.getBounds())) << c.low << " / " << c.high;

        for (auto* label : { &low, &high })
        {
            const auto bounds = label->getBounds();
            EXPECT_GE ((float) bounds.getX(), plot.getX()) << c.low << " / " << c.high << " " << label->getName();
            EXPECT_LE ((float) bounds.getRight(), plot.getRight()) << c.low << " / " << c.high << " " << label->getName();

            // A double-click anywhere on the label reaches it, not the invisible button.
            for (auto point : { bounds.getTopLeft(), bounds.getCentre(), bounds.getBottomRight() - juce::Point<int> (1, 1) })
            {
                // Hit testing starts at the frame, so a transparent button lying over the label
                // would be found first.
                auto* hit = frame.getComponentAt (frame.getLocalPoint (&display, point));
                // The inner editing Label is a child of the named one, so a hit on either counts
                // as reaching the label.
                EXPECT_TRUE (hit == label || label->isParentOf (hit)) << c.low << " / " << c.high << " " << label->getName()
                                                                      << " at " << point.toString();
            }
        }
    }
}

namespace
{
/** A cursor and the parameter it sets. */
struct CursorParameter
{
    const char* name;
    int key;
};

// The order, two crossovers then the three band gains, matches the order of the values used with
// it below.
const std::array<CursorParameter, 5> cursorParameters { { { "LOW_CURSOR", ParamKey::lowMidCrossoverFreq },
                                                          { "HIGH_CURSOR", ParamKey::midHighCrossoverFreq },
                                                          { "LOW_GAIN_CURSOR", ParamKey::lowOutputGain },
                                                          { "MID_GAIN_CURSOR", ParamKey::midOutputGain },
                                                          { "HIGH_GAIN_CURSOR", ParamKey::highOutputGain } } };

// Crossover zones are tall and narrow, and band-top zones are wide and short, so their shape tells
// the two kinds apart.
bool isCrossover (const Cursor& marker)
{
    return marker.getWidth() < marker.getHeight();
}

/** The display in a window on the X display, below some room that stands for
    what lies above it in the editor, with the pointer moved through the window. */
struct DisplayUnderMouse
{
    // Room above the display in the window, and a margin kept clear around the window for the
    // pointer to leave it.
    static constexpr int roomAbove = 60;
    static constexpr int margin = 100;

    /** The window's content: the room above, and the display under it. */
    struct Backdrop : public juce::Component
    {
        explicit Backdrop (FrequencyResponse& display)
        {
            // The content is as tall as the display plus the room, so points above the display
            // still fall inside the window.
            setSize (displayWidth, roomAbove + displayHeight);
            display.setBounds (0, roomAbove, displayWidth, displayHeight);
            addAndMakeVisible (display);
        }
    };

    explicit DisplayUnderMouse (juce::AudioProcessorValueTreeState& state) : display (state)
    {
        // In the screen's far corner, clear of the windows that other tests open at
        // its origin, with room around it for the pointer to leave on every side.
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        window.setTopLeftPosition (screen.getBottomRight() - window.getBounds().getBottomRight() - juce::Point<int> (margin, margin));
        // Brings the window to the front without taking keyboard focus, as a host window may not
        // have it.
        window.toFront (false);
        testing_support::pumpMessages (100);
    }

    /** Moves the pointer to a point given in the display's coordinates. */
    void moveTo (juce::Point<int> inDisplay)
    {
        // The window's coordinates are the display's shifted down by the room above it.
        EXPECT_TRUE (mouse.moveTo (inDisplay.translated (0, roomAbove))) << "the pointer never got to " << inDisplay.toString();
    }

    // 50 px past the display's right edge, which is also the window's edge, along the vertical
    // middle.
    void leaveWindow() { moveTo ({ displayWidth + 50, displayHeight / 2 }); }

    void click (juce::Point<int> inDisplay)
    {
        moveTo (inDisplay);
        mouse.press();
        mouse.release();
    }

    void press (juce::Point<int> inDisplay)
    {
        moveTo (inDisplay);
        mouse.press();
    }

    void release() { mouse.release(); }

    /** Moves the pointer from one point to another in a few steps, as a hand moves. */
    void moveInSteps (juce::Point<int> from, juce::Point<int> to)
    {
        // Four equal steps using integer division of the travel. A travel of 25 stops at 6, 12, 18
        // and 25, so the last step lands exactly on the target.
        for (int step = 1; step <= 4; ++step)
            moveTo (from + (to - from) * step / 4);
    }

    void drag (juce::Point<int> from, juce::Point<int> travel)
    {
        press (from);
        moveInSteps (from, from + travel);
        release();
    }

    /** Lets the hover fades run their full course. */
    static void waitForFades() { testing_support::pumpMessages (HoverFade::steps * HoverFade::tickMilliseconds + 200); }

    // A reference dynamic_cast throws std::bad_cast if the named child is not a Cursor.
    Cursor& cursor (const juce::String& name) { return dynamic_cast<Cursor&> (child (display, name)); }

    /** Whether the cursor's line shows at full brightness, as a hovered one does. */
    bool looksLit (const Cursor& marker)
    {
        // Renders the display and all its children, so lighting drawn by any cursor or overlay
        // shows.
        const auto image = display.createComponentSnapshot (display.getLocalBounds(), true, 1.0f);
        const auto bounds = marker.getBounds();
        // The line's middle, a third of the way along it: clear of labels and band tops.
        const auto pixel = isCrossover (marker) ? image.getPixelAt (bounds.getX() + bounds.getWidth() / 2, bounds.getY() + bounds.getHeight() / 3)
                                                : image.getPixelAt (bounds.getX() + bounds.getWidth() / 3, bounds.getY() + bounds.getHeight() / 2);
        constexpr int fullyLit = 235;
        // The pixel counts as lit only when all three channels pass 235, near white. A dimmed line
        // or a coloured band fails that.
        return juce::jmin (pixel.getRed(), pixel.getGreen(), pixel.getBlue()) > fullyLit;
    }

    // The members are built in this order and destroyed in reverse. The display exists before the
    // backdrop adds it, the backdrop before the window shows it, and the window before the pointer
    // is tied to it.
    FrequencyResponse display;
    Backdrop backdrop { display };
    testing_support::PaintedWindow window { backdrop };
    testing_support::XPointer mouse { window };
};

/** A point over both the named cursors' zones: in the middle of where they
    overlap, and for two lines a third of the way down, clear of the band tops. */
juce::Point<int> overBoth (DisplayUnderMouse& ui, const char* first, const char* second)
{
    const auto& a = ui.cursor (first);
    const auto& b = ui.cursor (second);
    const auto overlap = a.getBounds().getIntersection (b.getBounds());
    const auto bothLines = isCrossover (a) && isCrossover (b);
    // Two vertical lines are sampled a third of the way down their overlap, away from the band
    // tops near the bottom. Other pairs use the overlap's centre.
    const juce::Point<int> point { overlap.getCentreX(), bothLines ? overlap.getY() + overlap.getHeight() / 3 : overlap.getCentreY() };

    // An empty overlap yields a point outside both zones. The test is then flagged here instead of
    // silently testing one cursor.
    EXPECT_TRUE (a.getBounds().contains (point) && b.getBounds().contains (point)) << first << " and " << second << " do not overlap";
    return point;
}

/** Where the display's gain scale puts a level, as it draws the band tops. */
float gainY (FrequencyResponse& display, float db)
{
    const auto plot = FrequencyResponse::plotAreaWithin (display.getLocalBounds().toFloat());
    // Maps -30 dB to +30 dB onto the plot height: 0 dB lands at bottom - height / 2 + y, and each
    // dB moves the line height / 60.
    return plot.getBottom() - (db + 30.0f) * plot.getHeight() / 60.0f + plot.getY();
}
} // namespace

TEST_F (FrequencyResponseTest, APressWithoutMovementLeavesEveryCursorWhereItIs)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // Values off the grid of pixels and of the handles' steps, as a session leaves them.
    const std::array<float, 5> values { 494.0f, 944.0f, 6.5f, -12.0f, 0.5f };

    auto setValues = [&] {
        for (size_t i = 0; i < cursorParameters.size(); ++i)
            setParameter (cursorParameters[i].key, values[i]);

        // Lets the display pick up the new values before it is opened or pressed again.
        testing_support::pumpMessages (50);
    };

    setValues();
    DisplayUnderMouse ui (processor.valueTreeState);

    // Across the zone where each cursor takes the mouse, either side of its line;
    // each press lands far from the one before, so no two make a double-click.
    for (auto offset : { 0, 2, 4, 6, 9 })
    {
        for (const auto& pressed : cursorParameters)
        {
            auto& cursor = ui.cursor (pressed.name);
            const auto bounds = cursor.getBounds();
            const auto point = isCrossover (cursor) ? juce::Point<int> (bounds.getX() + offset, bounds.getY() + bounds.getHeight() / 3)
                                                    : juce::Point<int> (bounds.getCentreX(), bounds.getY() + offset);
            // Leaving the window first makes each approach a fresh entry, so hover from the
            // previous press does not carry over.
            ui.leaveWindow();
            ui.moveTo (point);
            // If the point did not reach a drag handle, the click would test nothing, so the case
            // stops here.
            ASSERT_NE (dynamic_cast<juce::Slider*> (ui.display.getComponentAt (point)), nullptr)
                << pressed.name << " +" << offset << ": the press would miss the drag handle";

            ui.click (point);
            testing_support::pumpMessages (100);

            // Every parameter is checked, not just the pressed one, so a press that moves a
            // neighbour is caught as well.
            for (size_t i = 0; i < cursorParameters.size(); ++i)
                EXPECT_EQ (parameterValue (cursorParameters[i].key), values[i]) << "press on " << pressed.name << " +" << offset;

            setValues(); // so that each press shows its own fault
        }
    }
}

TEST_F (FrequencyResponseTest, ADragMovesACursorByThePointersTravelWhereverItIsGrabbed)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    struct Case
    {
        CursorParameter cursor;
        int grabOffset; // from the line, across it
        int travel;     // along the axis, in pixels
    };

    // The five entries unpacked by name, in the order cursorParameters holds them.
    const auto& [low, high, lowGain, midGain, highGain] = cursorParameters;
    const std::vector<Case> cases {
        { low, -4, 25 },
        { low, 0, -25 },
        { low, 3, 60 },
        { high, 4, -25 },
        { high, -3, 80 },
        { midGain, -4, -30 },
        { highGain, 3, 45 },
    };

    for (const auto& c : cases)
    {
        // A new processor and window per case, so each drag starts from the defaults.
        audio_plugin::AudioPluginAudioProcessor fresh;
        DisplayUnderMouse ui (fresh.valueTreeState);
        auto valueOf = [&] { return fresh.valueTreeState.getRawParameterValue (paramNames().at (c.cursor.key))->load(); };

        const auto bounds = ui.cursor (c.cursor.name).getBounds();
        const auto before = valueOf();

        if (isCrossover (ui.cursor (c.cursor.name)))
        {
            // Grabs relative to the line's rounded position, not its zone's edge, so grabOffset
            // measures distance from the line itself.
            const auto lineX = juce::roundToInt (crossoverX (ui.display, before));
            ui.drag ({ lineX + c.grabOffset, bounds.getY() + bounds.getHeight() / 3 }, { c.travel, 0 });
            testing_support::pumpMessages (100);

            // Half a pixel covers the handle's step at both ends of the drag and the 1 Hz grid.
            EXPECT_NEAR (crossoverX (ui.display, valueOf()), crossoverX (ui.display, before) + (float) c.travel, 0.5f)
                << c.cursor.name << " grabbed at " << c.grabOffset << ", dragged " << c.travel << ": " << before << " Hz to " << valueOf();
        }
        else
        {
            const auto lineY = juce::roundToInt (gainY (ui.display, before));
            // Positive travel moves down the screen, toward lower gain.
            ui.drag ({ bounds.getCentreX(), lineY + c.grabOffset }, { 0, c.travel });
            testing_support::pumpMessages (100);

            // Half a 0.5 dB step is 0.9 px at this size.
            EXPECT_NEAR (gainY (ui.display, valueOf()), gainY (ui.display, before) + (float) c.travel, 0.95f)
                << c.cursor.name << " grabbed at " << c.grabOffset << ", dragged " << c.travel << ": " << before << " dB to " << valueOf();
        }
    }
}

TEST_F (FrequencyResponseTest, DraggingOneOfTwoLinesOnOneSpotLeavesTheOtherWhereItWasUnlit)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // Either side of the line and on it; the line's exact position lies between pixels.
    for (auto grabOffset : { -1, 0, 1 })
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        // Setting the low crossover to the high one's default of 1 kHz puts both lines on the same
        // spot.
        setPlain (fresh, ParamKey::lowMidCrossoverFreq, 1000.0f);
        DisplayUnderMouse ui (fresh.valueTreeState);
        auto valueOf = [&] (int key) { return fresh.valueTreeState.getRawParameterValue (paramNames().at (key))->load(); };

        auto& low = ui.cursor ("LOW_CURSOR");
        auto& high = ui.cursor ("HIGH_CURSOR");
        const auto lineX = crossoverX (ui.display, 1000.0f);
        constexpr int travel = 40;
        // A rightward drag from the shared spot takes the high line.
        ui.drag ({ juce::roundToInt (lineX) + grabOffset, high.getY() + high.getHeight() / 3 }, { travel, 0 });
        // The fades finish before lighting is checked, so the result shows the lasting state
        // rather than a fade in progress.
        DisplayUnderMouse::waitForFades();
        testing_support::saveSnapshot (ui.display.createComponentSnapshot (ui.display.getLocalBounds()),
                                       "frequency-response-after-separating-drag-" + juce::String (grabOffset));

        // The low line must not move, even though its zone also covered the press.
        EXPECT_EQ (valueOf (ParamKey::lowMidCrossoverFreq), 1000.0f) << "grabbed at " << grabOffset;
        EXPECT_NEAR (crossoverX (ui.display, valueOf (ParamKey::midHighCrossoverFreq)), lineX + (float) travel, 0.5f)
            << "grabbed at " << grabOffset;

        // The pointer rests on the dragged line, which stays lit with its label.
        EXPECT_TRUE (ui.looksLit (high)) << "grabbed at " << grabOffset;
        EXPECT_EQ (child (ui.display, "HIGHFREQ").getAlpha(), 1.0f) << "grabbed at " << grabOffset;
        EXPECT_FALSE (ui.looksLit (low)) << "grabbed at " << grabOffset;
        EXPECT_EQ (child (ui.display, "LOWFREQ").getAlpha(), 0.0f) << "grabbed at " << grabOffset;
    }
}

TEST_F (FrequencyResponseTest, HoverGoesOutHoweverThePointerLeaves)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // A third of the way down the high line at its default 1 kHz, clear of the band
    // tops; straight up the line lies its label.
    const auto plot = FrequencyResponse::plotAreaWithin ({ (float) displayWidth, (float) displayHeight });
    const juce::Point<int> line { (int) (plot.getX() + plot.getWidth() * FrequencyResponse::frequencyToProportion (1000.0f)),
                                  (int) (plot.getY() + plot.getHeight() / 3.0f) };

    // Halfway up the room above the display: still inside the window, but off the display.
    const juce::Point<int> aboveTheDisplay { line.x, -DisplayUnderMouse::roomAbove / 2 };
    // 30 px above the window's top, which lies roomAbove above the display.
    const juce::Point<int> outOfTheWindow { line.x, -DisplayUnderMouse::roomAbove - 30 };
    const juce::Point<int> pastTheRightEdge { displayWidth + 50, line.y };
    // Straight up the line onto its label, ending 2 px to the side.
    const std::vector<juce::Point<int>> upOntoTheLabel { { 0, -20 }, { 0, -50 }, { 2, -60 } };

    struct Case
    {
        const char* path;
        std::vector<juce::Point<int>> stepsFromTheLine;
        bool endsOnTheLabel;
        juce::Point<int> exit; // in one motion
    };

    for (const auto& c : { Case { "straight from the line", {}, false, pastTheRightEdge },
                           Case { "from the drag handle over the line", { { 1, 2 }, { -1, 4 } }, false, pastTheRightEdge },
                           Case { "slowly over the display", { { 1, 2 }, { 40, 12 } }, false, pastTheRightEdge },
                           Case { "up onto the label and out above the display", upOntoTheLabel, true, aboveTheDisplay },
                           Case { "up onto the label and out of the window", upOntoTheLabel, true, outOfTheWindow },
                           Case { "onto the label and out sideways", { { 0, -50 }, { 25, -55 } }, true, pastTheRightEdge } })
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        DisplayUnderMouse ui (fresh.valueTreeState);
        auto& cursor = ui.cursor ("HIGH_CURSOR");

        ui.moveTo (line);
        // The case starts from a hovered line, so what follows tests how hover ends.
        EXPECT_TRUE (cursor.isHovered()) << c.path;

        for (auto step : c.stepsFromTheLine)
            ui.moveTo (line + step);

        const auto last = c.stepsFromTheLine.empty() ? line : line + c.stepsFromTheLine.back();
        // Confirms the route ends on the label, or off it, as the case intends, before the pointer
        // leaves.
        EXPECT_EQ (child (ui.display, "HIGHFREQ").isParentOf (ui.display.getComponentAt (last)), c.endsOnTheLabel) << c.path;

        // The exit is a single move, so no event lands between the last step and the outside.
        ui.moveTo (c.exit);
        DisplayUnderMouse::waitForFades();

        // Once the pointer is gone, no cursor may stay lit, no label may stay shown, and no drag
        // handle may keep a size.
        for (const auto& cursorParameter : cursorParameters)
            EXPECT_FALSE (ui.looksLit (ui.cursor (cursorParameter.name))) << c.path << ": " << cursorParameter.name;

        for (auto* label : { "LOWFREQ", "HIGHFREQ" })
            EXPECT_EQ (child (ui.display, label).getAlpha(), 0.0f) << c.path << ": " << label;

        for (auto* handle : handles (ui.display))
            EXPECT_TRUE (handle->getBounds().isEmpty()) << c.path;
    }
}

TEST_F (FrequencyResponseTest, ALineOrBandTopIsLitAndGrabbedOnlyWhileThePointerIsOnIt)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // From a line, a nudge that keeps the pointer on it, then along the strip
    // that its drag handle spans, over whatever else lies there and beyond.
    struct Case
    {
        CursorParameter cursor;
        juce::Point<int> nudge, step;
        int steps;
    };

    const auto& [low, high, lowGain, midGain, highGain] = cursorParameters;
    const std::vector<Case> cases {
        { low, { 0, 1 }, { 10, 0 }, 12 },      // over the high line at 1 kHz, 38 px away
        { high, { 0, 1 }, { -10, 0 }, 10 },    // over the low line
        { lowGain, { 0, -1 }, { 0, -11 }, 6 }, // straight up, 67 px
        { highGain, { 0, 1 }, { 0, 12 }, 5 },  // down into the band
    };

    for (const auto& c : cases)
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        DisplayUnderMouse ui (fresh.valueTreeState);
        auto values = [&] {
            std::vector<float> all;
            for (const auto& cursorParameter : cursorParameters)
                all.push_back (fresh.valueTreeState.getRawParameterValue (paramNames().at (cursorParameter.key))->load());
            return all;
        };
        const auto before = values();

        const auto& marker = ui.cursor (c.cursor.name);
        const auto bounds = marker.getBounds();
        // On a crossover, the point is a third of the way down its zone. On a band top, it is the
        // zone's centre.
        const auto onTheLine = isCrossover (marker) ? juce::Point<int> (bounds.getCentreX(), bounds.getY() + bounds.getHeight() / 3)
                                                    : bounds.getCentre();
        ui.moveTo (onTheLine);
        // The line must be hovered at the start, so the later unlit checks show that hover ended
        // rather than never began.
        EXPECT_TRUE (marker.isHovered()) << c.cursor.name;

        // The nudge keeps the pointer on the line. The steps then carry it along the handle's
        // strip and past its end.
        auto pointer = onTheLine + c.nudge;
        ui.moveTo (pointer);

        for (int i = 0; i < c.steps; ++i)
            ui.moveTo (pointer += c.step);

        DisplayUnderMouse::waitForFades();

        for (const auto& cursorParameter : cursorParameters)
            EXPECT_FALSE (ui.looksLit (ui.cursor (cursorParameter.name))) << c.cursor.name << ": " << cursorParameter.name;

        for (auto* label : { "LOWFREQ", "HIGHFREQ" })
            EXPECT_EQ (child (ui.display, label).getAlpha(), 0.0f) << c.cursor.name << ": " << label;

        // A drag from there, on along the same way, moves nothing.
        ui.drag (pointer, c.step * 2);
        testing_support::pumpMessages (100);
        // Comparing all five values catches a drag that moved the line left behind or any other
        // cursor.
        EXPECT_EQ (values(), before) << "dragged from " << pointer.toString() << ", off " << c.cursor.name;
    }
}

TEST_F (FrequencyResponseTest, OverTwoLinesTheFirstClearMoveLeftTakesTheLowOneAndRightTheHighOne)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    struct Case
    {
        float low, high;
        std::vector<juce::Point<int>> wobble; // after the press, before the drag
        int travel;                           // a drag that leaves the display would leave its window
    };

    // 1 kHz and 1.1 kHz lie 5 px apart: their zones overlap for about 5 px.
    const std::vector<Case> cases {
        { 20000.0f, 20000.0f, {}, -30 },
        { 20000.0f, 20000.0f, {}, 6 },
        { 20.0f, 20.0f, {}, 30 },
        { 20.0f, 20.0f, {}, -25 },
        { 1000.0f, 1000.0f, {}, -30 },
        { 1000.0f, 1000.0f, {}, 30 },
        { 1000.0f, 1100.0f, {}, -30 },
        { 1000.0f, 1100.0f, {}, 30 },
        { 1000.0f, 1000.0f, { { -1, 0 } }, 30 },
        { 1000.0f, 1000.0f, { { 1, 0 }, { 2, 0 } }, -30 },
        { 1000.0f, 1100.0f, { { -2, 0 } }, 30 },
        { 1000.0f, 1100.0f, { { 0, 4 }, { 1, -3 } }, -30 },
    };

    for (const auto& c : cases)
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        setPlain (fresh, ParamKey::lowMidCrossoverFreq, c.low);
        setPlain (fresh, ParamKey::midHighCrossoverFreq, c.high);
        DisplayUnderMouse ui (fresh.valueTreeState);
        auto valueOf = [&] (int key) { return fresh.valueTreeState.getRawParameterValue (paramNames().at (key))->load(); };

        juce::String path;
        path << c.low << " / " << c.high << " Hz, wobbled " << (int) c.wobble.size() << " times, dragged " << c.travel;

        // The press lands where both line zones overlap, so only the move that follows can decide
        // which line is taken.
        const auto from = overBoth (ui, "LOW_CURSOR", "HIGH_CURSOR");
        ui.press (from);

        // The wobble moves stay within a pixel or two, or mostly across the line, before the real
        // drag starts.
        for (auto step : c.wobble)
            ui.moveTo (from + step);

        // The drag starts where the wobble left off and ends at the travel measured from the press
        // point.
        ui.moveInSteps (c.wobble.empty() ? from : from + c.wobble.back(), from + juce::Point<int> (c.travel, 0));
        ui.release();
        testing_support::pumpMessages (100);

        // The line taken moves by the drag's travel from where it was; the other stays.
        const auto takesLow = c.travel < 0;
        // A leftward drag takes the low line and a rightward one the high line.
        const auto [taken, left] = takesLow ? std::pair (ParamKey::lowMidCrossoverFreq, ParamKey::midHighCrossoverFreq)
                                            : std::pair (ParamKey::midHighCrossoverFreq, ParamKey::lowMidCrossoverFreq);
        const auto takenFrom = takesLow ? c.low : c.high;
        const auto plot = FrequencyResponse::plotAreaWithin (ui.display.getLocalBounds().toFloat());
        // The line cannot go past the plot's edges, so the expected position is clamped to them.
        const auto expectedX = juce::jlimit (plot.getX(), plot.getRight(), crossoverX (ui.display, takenFrom) + (float) c.travel);
        // For a 1 kHz line taken, the allowed error is 0.5 + 0.007 * 1000 = 7.5 Hz.
        const auto expectedHz = (float) FrequencyResponse::proportionToFrequency ((expectedX - plot.getX()) / plot.getWidth());

        EXPECT_EQ (valueOf (left), takesLow ? c.high : c.low) << path;
        // The 1 Hz grid, and the handle's step of 0.35 % at both ends of the drag.
        EXPECT_NEAR (valueOf (taken), expectedHz, 0.5f + 0.007f * expectedHz) << path;
    }
}

TEST_F (FrequencyResponseTest, WhileALineOrBandTopIsDraggedOnlyItIsLit)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    struct Case
    {
        float low, high;
        std::pair<const char*, const char*> pressedOver;
        juce::Point<int> travel;
        const char* dragged;
    };

    // The two crossover lines, pressed where their zones overlap.
    const std::pair lines { "LOW_CURSOR", "HIGH_CURSOR" };
    const std::vector<Case> cases {
        { 1000.0f, 1000.0f, lines, { -30, 0 }, "LOW_CURSOR" },
        { 1000.0f, 1000.0f, lines, { 30, 0 }, "HIGH_CURSOR" },
        { 20.0f, 20.0f, lines, { 30, 0 }, "HIGH_CURSOR" },
        { 20000.0f, 20000.0f, lines, { -30, 0 }, "LOW_CURSOR" },
        { 1000.0f, 1100.0f, lines, { -30, 0 }, "LOW_CURSOR" },
        // A narrow mid band, whose top's zone overlaps the low line's.
        { 500.0f, 700.0f, { "LOW_CURSOR", "MID_GAIN_CURSOR" }, { 0, -30 }, "MID_GAIN_CURSOR" },
    };

    for (const auto& c : cases)
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        setPlain (fresh, ParamKey::lowMidCrossoverFreq, c.low);
        setPlain (fresh, ParamKey::midHighCrossoverFreq, c.high);
        DisplayUnderMouse ui (fresh.valueTreeState);

        juce::String path;
        path << c.low << " / " << c.high << " Hz, dragged " << c.travel.toString() << ": ";

        const auto from = overBoth (ui, c.pressedOver.first, c.pressedOver.second);
        ui.press (from);
        ui.moveInSteps (from, from + c.travel);
        // The button is still held during this wait, so the lighting checked is the one shown
        // while the drag is under way.
        DisplayUnderMouse::waitForFades();

        // A band top of no width, at either end of the axis, shows nothing to look at.
        for (const auto& cursorParameter : cursorParameters)
        {
            const auto& marker = ui.cursor (cursorParameter.name);

            // Only cursors with some area are drawn, so only those are checked.
            if (! marker.getBounds().isEmpty())
            {
                EXPECT_EQ (ui.looksLit (marker), juce::String (cursorParameter.name) == c.dragged) << path << cursorParameter.name;
            }
        }

        // A crossover's label shows only while its own line is the one dragged. Band-top drags
        // leave both labels hidden.
        for (auto [label, line] : { std::pair ("LOWFREQ", "LOW_CURSOR"), std::pair ("HIGHFREQ", "HIGH_CURSOR") })
            EXPECT_EQ (child (ui.display, label).getAlpha(), juce::String (line) == c.dragged ? 1.0f : 0.0f) << path << label;

        // Releasing before the next case starts means the next window begins with the button up.
        ui.release();
    }
}

TEST_F (FrequencyResponseTest, ALabelBeingTypedIntoStaysInSightUntilTheEditEnds)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    using End = std::function<void (DisplayUnderMouse&, juce::TextEditor&)>;
    struct Case
    {
        const char* how;
        End end;
        float low; // after "300" was typed
    };

    // Enter commits 300 Hz. Escape drops it and keeps 500 Hz. Muting low and mid hides the low
    // crossover, which closes the edit with nothing committed, and unmuting brings it back.
    const std::vector<Case> cases {
        { "Enter", [] (auto&, auto& editor) { editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 300.0f },
        { "Escape", [] (auto&, auto& editor) { editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 500.0f },
        { "hiding the crossover, then showing it again",
          [] (auto& ui, auto&) {
        send (ui.display, "LOW", "MUTE", "1");
        send (ui.display, "MID", "MUTE", "1");
        testing_support::pumpMessages (100);
        send (ui.display, "LOW", "MUTE", "0");
         },
          500.0f },
        };

    for (const auto& c : cases)
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        DisplayUnderMouse ui (fresh.valueTreeState);
        auto& label = child (ui.display, "LOWFREQ");
        auto* inner = dynamic_cast<juce::Label*> (label.getChildComponent (0));
        ASSERT_NE (inner, nullptr);

        // Opened by a double-click, typed into, and the pointer gone far off.
        ui.click (label.getBounds().getCentre());
        ui.click (label.getBounds().getCentre());
        testing_support::pumpMessages (100);
        auto* editor = inner->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << c.how;
        editor->setText ("300");
        // The pointer ends far from the label, so any fade-out caused by lost hover would have run
        // by the checks below.
        ui.moveTo ({ displayWidth - 40, displayHeight - 40 });
        DisplayUnderMouse::waitForFades();

        EXPECT_TRUE (inner->isBeingEdited()) << c.how;
        // An open editor keeps its label fully shown even with no hover.
        EXPECT_EQ (label.getAlpha(), 1.0f) << c.how;

        c.end (ui, *editor);
        testing_support::pumpMessages (100);
        DisplayUnderMouse::waitForFades();

        EXPECT_FALSE (inner->isBeingEdited()) << c.how;
        EXPECT_TRUE (label.isVisible()) << c.how;
        // The label stays visible as a component. Only its alpha returns to the hidden level once
        // the edit ends.
        EXPECT_EQ (label.getAlpha(), 0.0f) << c.how;
        EXPECT_EQ (fresh.valueTreeState.getRawParameterValue (paramNames().at (ParamKey::lowMidCrossoverFreq))->load(), c.low) << c.how;
    }
}

TEST_F (FrequencyResponseTest, AHiddenCrossoversLabelNeitherShowsNorTakesTyping)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    struct Message
    {
        const char* band;
        const char* name;
    };
    struct Case
    {
        std::vector<Message> messages;
        const char* label;
        bool hidden;
    };

    // A crossover's label is hidden when neither band beside it sounds. Muting only the low band
    // leaves the mid band sounding, so the low label stays.
    for (const auto& c : { Case { { { "LOW", "MUTE" }, { "MID", "MUTE" } }, "LOWFREQ", true },
                           Case { { { "HIGH", "SOLO" } }, "LOWFREQ", true },
                           Case { { { "MID", "MUTE" }, { "HIGH", "MUTE" } }, "HIGHFREQ", true },
                           Case { { { "LOW", "SOLO" } }, "HIGHFREQ", true },
                           Case { { { "LOW", "MUTE" } }, "LOWFREQ", false } })
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        DisplayUnderMouse ui (fresh.valueTreeState);
        auto valueOf = [&] (int key) { return fresh.valueTreeState.getRawParameterValue (paramNames().at (key))->load(); };
        juce::String path;

        for (const auto& m : c.messages)
        {
            send (ui.display, m.band, m.name, "1");
            path << m.band << " " << m.name << ", ";
        }

        auto& label = child (ui.display, c.label);
        const auto bounds = label.getBounds();
        // Hovering the label's spot would show it if its crossover were shown.
        ui.moveTo (bounds.getCentre());
        DisplayUnderMouse::waitForFades();

        // The label's text is white; nothing else in that corner of the plot is.
        const auto image = ui.display.createComponentSnapshot (bounds, true, 1.0f);
        auto shown = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                shown = shown || image.getPixelAt (x, y).getBrightness() > 0.9f;

        EXPECT_EQ (shown, ! c.hidden) << path << c.label;

        // A double-click opens the label for typing.
        ui.click (bounds.getCentre());
        ui.click (bounds.getCentre());
        testing_support::pumpMessages (100);
        auto* inner = dynamic_cast<juce::Label*> (label.getChildComponent (0));
        ASSERT_NE (inner, nullptr);
        EXPECT_EQ (inner->isBeingEdited(), ! c.hidden) << path << c.label;

        // What was typed there reaches its crossover only while it shows, also
        // when the label commits it on being hidden.
        enter (ui.display, c.label, "2k");
        testing_support::pumpMessages (100);
        // When hidden, both crossovers stay at the defaults of 500 Hz and 1 kHz. When shown, 2k
        // moves the low crossover and pushes the high one to 2 kHz too.
        EXPECT_EQ (valueOf (ParamKey::lowMidCrossoverFreq), c.hidden ? 500.0f : 2000.0f) << path << c.label;
        EXPECT_EQ (valueOf (ParamKey::midHighCrossoverFreq), c.hidden ? 1000.0f : 2000.0f) << path << c.label;
    }
}

TEST_F (FrequencyResponseTest, EachDragOrTypedFrequencyIsOneGestureOnEveryParameterItChanges)
{
    if (! testing_support::PaintedWindow::canOpen())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    using Action = std::function<void (DisplayUnderMouse&)>;
    struct Case
    {
        const char* what;
        float lowHz; // the high crossover is at 1 kHz, 38 px right of 500 Hz
        Action action;
        std::map<std::string, std::string> reported;
    };

    // Grabs the line at its exact rounded position, a third of the way down its zone, and drags it
    // horizontally.
    auto alongALine = [] (const char* name, float hz, int travel) {
        return [=] (DisplayUnderMouse& ui) {
            const auto& line = ui.cursor (name);
            ui.drag ({ juce::roundToInt (crossoverX (ui.display, hz)), line.getY() + line.getHeight() / 3 }, { travel, 0 });
        };
    };
    auto upABandTop = [] (const char* name, int travel) {
        // Presses the band top's centre. A positive travel drags upward, since screen y grows
        // downward.
        return [=] (DisplayUnderMouse& ui) { ui.drag (ui.cursor (name).getBounds().getCentre(), { 0, -travel }); };
    };
    auto typed = [] (const char* label, const char* text) {
        return [=] (DisplayUnderMouse& ui) { type (ui.display, label, text); };
    };

    // The names under which the log files each parameter's reports.
    const std::string low = "Low-Mid Crossover Freq", high = "Mid-High Crossover Freq";
    const std::string midGain = "Mid Output Gain", highGain = "High Output Gain";
    // A drag or type reports a begin, value changes, then an end. A press without movement reports
    // a begin and an end with no value in between.
    const std::string gesture = "begin values end", touch = "begin end";

    const std::vector<Case> cases {
        { "a drag of the low line", 500.0f, alongALine ("LOW_CURSOR", 500.0f, 25), { { low, gesture } } },
        { "a drag of the low line over the high one", 500.0f, alongALine ("LOW_CURSOR", 500.0f, 60), { { low, gesture }, { high, gesture } } },
        { "a drag of the high line", 500.0f, alongALine ("HIGH_CURSOR", 1000.0f, -25), { { high, gesture } } },
        { "a drag left from both lines on one spot", 1000.0f, alongALine ("HIGH_CURSOR", 1000.0f, -30), { { low, gesture } } },
        { "a drag right from both lines on one spot", 1000.0f, alongALine ("HIGH_CURSOR", 1000.0f, 30), { { high, gesture } } },
        { "a press on the low line", 500.0f, alongALine ("LOW_CURSOR", 500.0f, 0), { { low, touch } } },
        { "a drag of a band top", 500.0f, upABandTop ("MID_GAIN_CURSOR", 30), { { midGain, gesture } } },
        { "a press on a band top", 500.0f, upABandTop ("HIGH_GAIN_CURSOR", 0), { { highGain, touch } } },
        { "a typed frequency", 500.0f, typed ("HIGHFREQ", "4.5k"), { { high, gesture } } },
        { "a typed frequency that pushes", 500.0f, typed ("LOWFREQ", "2k"), { { low, gesture }, { high, gesture } } },
    };

    for (const auto& c : cases)
    {
        audio_plugin::AudioPluginAudioProcessor fresh;
        setPlain (fresh, ParamKey::lowMidCrossoverFreq, c.lowHz);
        DisplayUnderMouse ui (fresh.valueTreeState);

        // The log is attached after the window is set up, so only the action's own reports are
        // recorded.
        testing_support::GestureLog log (fresh);
        c.action (ui);
        testing_support::pumpMessages (100);

        // Comparing whole maps requires each changed parameter to show exactly one sequence and
        // every other parameter to show none.
        EXPECT_EQ (log.byName(), c.reported) << c.what;
    }
}
