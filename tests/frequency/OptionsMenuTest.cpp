/*
 * Checks the options menu's open and close behaviour with a real processor's parameter state
 * behind it. The fixture adds one row per parameter key through `addOption`, giving the same
 * parameter name for three of its arguments. Each test clicks the first `TextButton` child to open
 * or close the menu. It then reads the `ToggleButton` children as rows, with their parameters, the
 * menu's bounds and a saved snapshot as evidence.
 */
#include "editor/displays/OptionsMenu.h"
#include "engine/PluginProcessor.h"
#include "tests/support/Rendering.h"

#include <gtest/gtest.h>

namespace
{
// Collects the direct children of `parent` that `dynamic_cast` to `ButtonType`, in child order.
// Grandchildren are not searched, and an empty array comes back when none match.
template <typename ButtonType>
juce::Array<ButtonType*> childrenOfType (juce::Component& parent)
{
    juce::Array<ButtonType*> found;

    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<ButtonType*> (child))
            found.add (button);

    return found;
}

void click (juce::Button& button)
{
    // `triggerClick` posts the click as a message rather than running it at once. Pumping messages
    // afterwards lets the click, and any parameter updates it starts, take effect before the test
    // looks.
    button.triggerClick();
    testing_support::pumpMessages (20);
}

struct OptionsMenuTest : public ::testing::Test
{
    audio_plugin::AudioPluginAudioProcessor processor;
    OptionsMenu menu;

    void addOptions (std::initializer_list<int> keys)
    {
        for (auto key : keys)
            menu.addOption (paramNames().at (key), paramNames().at (key), processor.valueTreeState, paramNames().at (key));
    }

    // The first `TextButton` child is the control that opens and closes the menu; the tests click
    // it for both.
    juce::TextButton& optionsButton() { return *childrenOfType<juce::TextButton> (menu).getFirst(); }
};
} // namespace

TEST_F (OptionsMenuTest, OpensToTheHeightOfItsRowsAndClosesAgain)
{
    struct Case
    {
        std::initializer_list<int> keys;
        int openHeight;
    };

    for (const auto& c : { Case { { ParamKey::showFft, ParamKey::fftPickoffPoint }, 75 },
                           Case { { ParamKey::showLowBandInScope, ParamKey::showMidBandInScope, ParamKey::showHighBandInScope, ParamKey::stackAllBands }, 125 } })
    {
        // A new menu for each case, so rows added for one case never add to the next case's
        // height.
        OptionsMenu fresh;
        for (auto key : c.keys)
            fresh.addOption (paramNames().at (key), {}, processor.valueTreeState, paramNames().at (key));
        fresh.setTopLeftPosition (1, 1);

        // Closed, the menu is only its 25-high button, whatever the number of rows.
        EXPECT_EQ (fresh.getBounds(), juce::Rectangle<int> (1, 1, 100, 25));

        click (*childrenOfType<juce::TextButton> (fresh).getFirst());
        // Open height is 25 for the button plus 25 per row: 2 rows give 75 and 4 rows give 125.
        EXPECT_EQ (fresh.getBounds(), juce::Rectangle<int> (1, 1, 100, c.openHeight));
        EXPECT_EQ (childrenOfType<juce::ToggleButton> (fresh).size(), (int) c.keys.size());

        click (*childrenOfType<juce::TextButton> (fresh).getFirst());
        EXPECT_EQ (fresh.getBounds(), juce::Rectangle<int> (1, 1, 100, 25));
    }
}

TEST_F (OptionsMenuTest, RowClickTogglesItsParameterAndKeepsTheMenuOpen)
{
    addOptions ({ ParamKey::showFft, ParamKey::fftPickoffPoint });
    click (optionsButton());

    auto rows = childrenOfType<juce::ToggleButton> (menu);
    ASSERT_EQ (rows.size(), 2);
    EXPECT_EQ (rows[0]->getButtonText(), "Show FFT");
    // The first row starts ticked because the FFT parameter starts on in a fresh processor.
    EXPECT_TRUE (rows[0]->getToggleState());

    click (*rows[0]);
    EXPECT_FALSE (processor.showFftParam->get());
    EXPECT_TRUE (menu.isMenuOpen());

    click (*rows[1]);
    // The pick-off row drives a choice parameter, and one click moves its index from 0 to 1.
    EXPECT_EQ (processor.fftPickoffPointParam->getIndex(), 1);
    EXPECT_TRUE (menu.isMenuOpen());
    EXPECT_EQ (menu.getHeight(), 75);

    // Rows lie below the button and within the open menu.
    for (auto* row : rows)
    {
        EXPECT_GE (row->getY(), 25);
        EXPECT_LE (row->getBottom(), menu.getHeight());
        EXPECT_GT (row->getHeight(), 0);
    }

    testing_support::saveSnapshot (testing_support::renderComponent (menu, menu.getWidth(), menu.getHeight()),
                                   "options-menu-open");
}
