/*
 * Tests the scope's scroll pad, a 366 × 25 strip holding a window between a left and a right edge.
 * The helpers call `mouseDown`, `mouseDrag` and `mouseUp` directly with events whose press point
 * is the drag's origin. `pressAndDrag` leaves the button down, so later drags continue from it,
 * while `drag` also releases. The tests check the edges, width, centre and zoom, the point sliders
 * and parameters, the pad's broadcast messages, the painted colours and the host gestures.
 */
#include "ScopeTestSupport.h"

#include "editor/displays/ScrollPad.h"
#include "tests/support/GestureLog.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace scope_testing;

namespace
{
struct ScrollPadTest : public ::testing::Test
{
    ScrollPadTest()
    {
        // Broadcast messages are delivered through the message loop, so messages posted during
        // setup reach the log once `pumpMessages` runs.
        pad.addActionListener (&log);
        pad.setBounds (0, 0, 366, 25);
    }

    // y 12 is the middle row of the 25-pixel pad.
    void press (int x, int y = 12) { pad.mouseDown (mouseAt (pad, x, y, x, y)); }

    void pressAndDrag (int fromX, int fromY, int toX, int toY)
    {
        press (fromX, fromY);
        pad.mouseDrag (mouseAt (pad, toX, toY, fromX, fromY));
    }

    void drag (int fromX, int fromY, int toX, int toY)
    {
        pressAndDrag (fromX, fromY, toX, toY);
        pad.mouseUp (mouseAt (pad, toX, toY, fromX, fromY));
    }

    audio_plugin::AudioPluginAudioProcessor processor;
    ScrollPad pad { processor };
    MessageLog log;
};
} // namespace

TEST_F (ScrollPadTest, DefaultPointsGiveTheCentredWindowAndItsZoom)
{
    // The default edges are 25% and 75% of 366, giving a window 183 wide centred at 183.
    EXPECT_FLOAT_EQ (pad.leftEdge, 91.5f);
    EXPECT_FLOAT_EQ (pad.rightEdge, 274.5f);
    EXPECT_EQ (pad.windowCentreX, 183);
    EXPECT_FLOAT_EQ (pad.windowWidth, 183.0f);
    EXPECT_EQ (pad.maxWindowWidth, 347);
    EXPECT_EQ (pad.defaultWindowWidth, 146);
    EXPECT_NEAR (pad.getZoom(), 4.164794f, 1.0e-5f);
    EXPECT_FLOAT_EQ (pad.getScrollOffset(), 0.0f);

    testing_support::pumpMessages();
    ASSERT_FALSE (log.messages.isEmpty());
    // The last message announces SCROLLBAR to listeners.
    EXPECT_EQ (log.messages.strings.getLast(), "xxxxx:::::xSCROLLBAR:::::xxxxxxxxxx");
}

TEST_F (ScrollPadTest, PressTakesTheEndOrTheWholeWindow)
{
    struct Case
    {
        int x;
        bool left, whole, right;
    };

    // 95 and 271 lie near the edges at 91.5 and 274.5, and 200 lies inside the window. 20 and 300
    // lie outside it but still take the nearer end.
    for (const auto& c : { Case { 95, true, false, false },
                           Case { 200, false, true, false },
                           Case { 271, false, false, true },
                           Case { 20, true, false, false },
                           Case { 300, false, false, true } })
    {
        press (c.x);
        EXPECT_EQ (pad.grabLeft, c.left) << "x " << c.x;
        EXPECT_EQ (pad.moving, c.whole) << "x " << c.x;
        EXPECT_EQ (pad.grabRight, c.right) << "x " << c.x;
    }
}

TEST_F (ScrollPadTest, DraggingAnEndStopsAtTheLimitsAndWritesItsPoint)
{
    // The left end stops at 9.5. The slider moves at once, but the parameters are only read after
    // the message loop has run.
    pressAndDrag (95, 12, 0, 12);
    EXPECT_FLOAT_EQ (pad.leftEdge, 9.5f);
    EXPECT_FLOAT_EQ (pad.rightEdge, 274.5f);
    EXPECT_NEAR (pad.point1Slider.getValue(), 3.0, 1.0e-9);

    testing_support::pumpMessages();
    EXPECT_FLOAT_EQ (parameterValue (processor, ParamKey::scopePoint1), 3.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParamKey::scopePoint2), 75.0f);
}

TEST_F (ScrollPadTest, DraggingAnEndKeepsTheNarrowestWindow)
{
    // Dragged past the other end, the left edge stops at 194.5, 80 pixels short of the right edge
    // at 274.5. The right edge stops at 356.5, 9.5 inside the pad like the left limit.
    pressAndDrag (95, 12, 250, 12);
    EXPECT_FLOAT_EQ (pad.leftEdge, 194.5f);

    pressAndDrag (272, 12, 400, 12);
    EXPECT_FLOAT_EQ (pad.rightEdge, 356.5f);
}

TEST_F (ScrollPadTest, SteepDragZoomsAroundTheCentreAndAFlatOneMoves)
{
    // Ten pixels straight up narrows the window by 10, from 183 to 173, and keeps the centre, so
    // each edge moves in by 5.
    pressAndDrag (200, 20, 200, 10);
    EXPECT_FLOAT_EQ (pad.windowWidth, 173.0f);
    EXPECT_EQ (pad.windowCentreX, 183);
    EXPECT_FLOAT_EQ (pad.leftEdge, 96.5f);
    EXPECT_FLOAT_EQ (pad.rightEdge, 269.5f);
    EXPECT_LT (pad.getZoom(), 4.164794f);

    const auto zoomBefore = pad.getZoom();
    // The angle is measured from the previous drag point (200, 10): 10 across and 10 up counts as
    // flat, so the window moves 10 without changing width.
    pad.mouseDrag (mouseAt (pad, 210, 0, 200, 20)); // 45 degrees
    EXPECT_FLOAT_EQ (pad.windowWidth, 173.0f);
    EXPECT_EQ (pad.windowCentreX, 193);
    EXPECT_FLOAT_EQ (pad.getZoom(), zoomBefore);

    // The straight-down step is likewise measured from (210, 0), so it widens the window by 10.
    pad.mouseDrag (mouseAt (pad, 210, 10, 200, 20)); // straight down widens
    EXPECT_FLOAT_EQ (pad.windowWidth, 183.0f);
}

TEST_F (ScrollPadTest, MovingStopsAtTheTrackEnds)
{
    struct Case
    {
        int toX;
        float left, right; // a moved window stops on whole pixels, 9 px inside the pad
    };

    // Moving stops 9 pixels inside the pad: 366 − 9 = 357, and 357 − 146.4 = 210.6; on the other
    // side 9 + 146.4 = 155.4.
    for (const auto& c : { Case { 1000, 210.6f, 357.0f }, Case { -1000, 9.0f, 155.4f } })
    {
        // The default window as stored, 146.4 px wide: its centre lies between pixels.
        pad.mouseDoubleClick (mouseAt (pad, 183, 12, 183, 12, 2));
        pressAndDrag (200, 12, c.toX, 12);
        EXPECT_NEAR (pad.leftEdge, c.left, 1.0e-4f) << "to " << c.toX;
        EXPECT_NEAR (pad.rightEdge, c.right, 1.0e-4f) << "to " << c.toX;
        EXPECT_NEAR (pad.windowWidth, 146.4f, 1.0e-4f) << "to " << c.toX;
    }
}

TEST_F (ScrollPadTest, DoubleClickResetsToTheDefaultWindow)
{
    pressAndDrag (95, 12, 30, 12);
    // A double-click restores the stored 30% and 70% points, so 0.3 × 366 = 109.8 and 0.7 × 366 =
    // 256.2.
    pad.mouseDoubleClick (mouseAt (pad, 200, 12, 200, 12, 2));

    // Stored as 30 % and 70 % of the pad, where the window then lies.
    EXPECT_FLOAT_EQ (parameterValue (processor, ParamKey::scopePoint1), 30.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParamKey::scopePoint2), 70.0f);
    EXPECT_NEAR (pad.leftEdge, 109.8f, 1.0e-4f);
    EXPECT_NEAR (pad.rightEdge, 256.2f, 1.0e-4f);
}

TEST_F (ScrollPadTest, HostChangeMovesTheWindowAndAnnouncesIt)
{
    testing_support::pumpMessages();
    log.messages.clear();

    setParameter (processor, ParamKey::scopePoint1, 40.0f);
    testing_support::pumpMessages();

    // A point of 40 is 40% of 366, which is 146.4.
    EXPECT_NEAR (pad.leftEdge, 146.4f, 1.0e-4f);
    EXPECT_EQ (log.messages.size(), 2);
}

TEST_F (ScrollPadTest, WindowIsColouredBetweenItsEdgesWhereverItIsDragged)
{
    // A shift of −150 from centre 183 pushes the window against the left limit.
    for (const auto shift : { 0, 60, -150 })
    {
        const auto centre = pad.windowCentreX;
        pressAndDrag (centre, 12, centre + shift, 12);

        const auto image = testing_support::renderComponent (pad, 366, 25);
        testing_support::saveSnapshot (image, "scope-scrollpad-" + juce::String (shift));

        // Along the middle row the grey track takes the window's colour from one
        // edge to the other; its rounded ends reach a few pixels beyond them.
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto px = (float) x;

            // Pixels within 4 of an edge are skipped, because the rounded ends blur the colour
            // there.
            if (std::abs (px - pad.leftEdge) < 4.0f || std::abs (px - pad.rightEdge) < 4.0f)
                continue;

            // A saturation above 0.25 counts as coloured, as the window is; the track outside it
            // is grey.
            EXPECT_EQ (image.getPixelAt (x, image.getHeight() / 2).getSaturation() > 0.25f,
                       px > pad.leftEdge && px < pad.rightEdge)
                << "shift " << shift << " at x " << x;
        }
    }
}

TEST_F (ScrollPadTest, EachDragAndDoubleClickIsOneGestureOnEveryPointItMoves)
{
    struct Step
    {
        const char* what;
        std::function<void()> action;
        std::map<std::string, std::string> reported;
    };

    // The parameter names are as the host sees them, through `GestureLog::byName`.
    const std::string point1 = "Scope Point 1", point2 = "Scope Point 2";
    const std::string gesture = "begin values end", touch = "begin end";

    // One after the other, from the default window between 91.5 and 274.5.
    const std::vector<Step> steps {
        { "a drag of the left end", [this] { drag (95, 12, 40, 12); }, { { point1, gesture } } },
        { "a drag of the right end", [this] { drag (271, 12, 330, 12); }, { { point2, gesture } } },
        { "a drag of the whole window", [this] { drag (200, 12, 150, 12); }, { { point1, gesture }, { point2, gesture } } },
        { "a steep drag", [this] { drag (200, 20, 200, 10); }, { { point1, gesture }, { point2, gesture } } },
        { "a press on the window", [this] { drag (200, 12, 200, 12); }, { { point1, touch }, { point2, touch } } },
        { "a double-click", [this] { pad.mouseDoubleClick (mouseAt (pad, 200, 12, 200, 12, 2)); }, { { point1, gesture }, { point2, gesture } } },
    };

    testing_support::GestureLog gestures (processor);

    for (const auto& step : steps)
    {
        gestures.clear();
        step.action();
        // The messages are pumped so that anything the pad sends through the message loop reaches
        // the processor before the log is read.
        testing_support::pumpMessages();
        EXPECT_EQ (gestures.byName(), step.reported) << step.what;
    }
}
