/*
 * Tests one band strip of the global panel through the messages it sends and through its
 * parameters. `LowStrip` builds a `PanelFixture`, registers a `MessageLog` as listener on the LOW
 * strip and clears whatever binding sent, so logs hold only what each test causes. Clicks and
 * host-side automation both pump messages before checks, since both act through the message loop.
 * The tests cover solo and mute clearing each other, sync swapping the rate slider and note menu,
 * the twelve texts of `broadcastAllValues`, and the row geometry of a 193 × 300 strip.
 */
#include "tests/panel/PanelFixture.h"

using panel_testing::MessageLog;
using panel_testing::PanelFixture;
using Entry = MessageLog::Entry;

namespace
{
/** The LOW strip of a freshly bound panel, with a log of what it sends from now on. */
struct LowStrip
{
    LowStrip()
    {
        // Messages pumped right after binding are logged and then cleared, so only messages the
        // test causes remain.
        strip.addActionListener (&log);
        testing_support::pumpMessages (10);
        log.clear();
    }

    void click (CustomToggle& toggle)
    {
        // `triggerClick` is asynchronous, so the pump is what actually delivers the click and the
        // messages it causes.
        toggle.button.triggerClick();
        testing_support::pumpMessages (20);
    }

    void automate (int key, float normalisedValue)
    {
        // `setValueNotifyingHost` changes the parameter as host automation would. The strip then
        // has to react through its attachment.
        fixture.parameter (key).setValueNotifyingHost (normalisedValue);
        testing_support::pumpMessages (20);
    }

    bool inSyncMode() const
    {
        // Sync mode means the shared rate slot points at the note menu and only that control is
        // visible. Free mode below is the mirror image.
        return strip.syncEnabled && strip.rateOrRhythmControl == &strip.menuRhythm
            && strip.menuRhythm.isVisible() && ! strip.sliderRate.isVisible();
    }

    bool inFreeMode() const
    {
        return ! strip.syncEnabled && strip.rateOrRhythmControl == &strip.sliderRate
            && strip.sliderRate.isVisible() && ! strip.menuRhythm.isVisible();
    }

    PanelFixture fixture;
    BandControl& strip = fixture.panel.lowBand;
    MessageLog log;
};

// The rate row of a 193 x 300 strip: margin 3, three rows and three gaps above it.
const juce::Rectangle<int> rateRowAt193x300 { 3, 111, 187, 24 };
} // namespace

TEST (BandControl, SoloAndMuteExcludeEachOther)
{
    struct Case
    {
        // Pointers to members let one loop body test both orders: mute then solo, and solo then
        // mute.
        CustomToggle BandControl::*alreadyOn;
        CustomToggle BandControl::*clicked;
        int alreadyOnKey, clickedKey;
        const char* alreadyOnName;
        const char* clickedName;
    };

    for (const auto& c : { Case { &BandControl::toggleMute, &BandControl::toggleSolo, ParamKey::muteLowBand, ParamKey::soloLowBand, "MUTE", "SOLO" },
                           Case { &BandControl::toggleSolo, &BandControl::toggleMute, ParamKey::soloLowBand, ParamKey::muteLowBand, "SOLO", "MUTE" } })
    {
        SCOPED_TRACE (juce::String (c.clickedName) + " while " + c.alreadyOnName);
        LowStrip low;

        // Turns the first toggle on. Its own message is then cleared, so only the clicked toggle's
        // effects are logged.
        low.click (low.strip.*c.alreadyOn);
        low.log.clear();
        low.click (low.strip.*c.clicked);

        // Order matters: the toggle already on is switched off before the clicked one reports on.
        const std::vector<Entry> expected { { "LOW", c.alreadyOnName, "0" }, { "LOW", c.clickedName, "1" } };
        EXPECT_EQ (low.log.entries, expected);
        EXPECT_EQ (low.fixture.parameter (c.alreadyOnKey).getValue(), 0.0f);
        EXPECT_EQ (low.fixture.parameter (c.clickedKey).getValue(), 1.0f);

        // Switching the clicked one off again leaves the other off.
        low.log.clear();
        low.click (low.strip.*c.clicked);
        EXPECT_EQ (low.log.entries, (std::vector<Entry> { { "LOW", c.clickedName, "0" } }));
        // Switching the clicked toggle off must not bring back the one it cleared.
        EXPECT_FALSE ((low.strip.*c.alreadyOn).button.getToggleState());
    }
}

TEST (BandControl, SyncSwapsRateSliderAndNoteMenuByClickAndByHost)
{
    LowStrip low;
    low.strip.setSize (193, 300);

    // "Sync to Host" is on by default, so the strip came up in note-value mode.
    ASSERT_TRUE (low.inSyncMode());

    // Three rounds show that repeated switching by click and by host stays consistent.
    for (int round = 0; round < 3; ++round)
    {
        low.click (low.strip.toggleSync);
        EXPECT_TRUE (low.inFreeMode());
        EXPECT_EQ (low.strip.sliderRate.getBounds(), rateRowAt193x300);

        // A host change must swap the controls just as a click does, and the note menu takes the
        // same row the slider had.
        low.automate (ParamKey::syncToHostLowBand, 1.0f);
        EXPECT_TRUE (low.inSyncMode());
        EXPECT_EQ (low.strip.menuRhythm.getBounds(), rateRowAt193x300);

        low.automate (ParamKey::syncToHostLowBand, 0.0f);
        EXPECT_TRUE (low.inFreeMode());

        low.click (low.strip.toggleSync);
        EXPECT_TRUE (low.inSyncMode());
    }

    // Per round: click off ("0"), host on ("1"), host off ("0"), click on ("1"). That gives four
    // messages, so three rounds give 12.
    const std::vector<Entry> oneRound { { "LOW", "SYNC", "0" }, { "LOW", "SYNC", "1" }, { "LOW", "SYNC", "0" }, { "LOW", "SYNC", "1" } };
    ASSERT_EQ (low.log.entries.size(), 3 * oneRound.size());
    EXPECT_EQ (std::vector<Entry> (low.log.entries.begin(), low.log.entries.begin() + 4), oneRound);

    // The note menu lists six values, from "1/2 Note" first to "1/16 Note" last.
    EXPECT_EQ (low.strip.menuRhythm.getNumItems(), 6);
    EXPECT_EQ (low.strip.menuRhythm.getItemText (0), "1/2 Note");
    EXPECT_EQ (low.strip.menuRhythm.getItemText (5), "1/16 Note");
    EXPECT_EQ (low.fixture.parameter (ParamKey::syncToHostLowBand).getValue(), 1.0f);
}

TEST (BandControl, BroadcastAllValuesSendsTheTwelveTextsInOrder)
{
    LowStrip low;

    // INV once on and off again reports "0"; BYP, SOLO and MUTE were never on and report nothing.
    low.click (low.strip.toggleInvert);
    low.click (low.strip.toggleInvert);
    low.log.clear();

    // Broadcast messages are also delivered through the message loop, so they are pumped before
    // the log is read.
    low.strip.broadcastAllValues();
    testing_support::pumpMessages (20);

    const std::vector<juce::String> expected {
        "xxLOW:::::xxxxxxSYNC:::::xxxxxxxxx1",
        "xxLOW:::::xxxxINVERT:::::xxxxxxxxx0",
        "xxLOW:::::xxxxxxRATE:::::xxxxxxxxx3",
        "xxLOW:::::xxxxRHYTHM:::::xxxxxxxxx1",
        "xxLOW:::::xWAVESHAPE:::::xxxxxxxxx4",
        "xxLOW:::::xxxxxPHASE:::::xxxxxxxxx0",
        "xxLOW:::::xxxxxxSKEW:::::xxxxxxxx50",
        "xxLOW:::::xxxxxDEPTH:::::xxxxxxxx75",
        "xxLOW:::::xxxxxxGAIN:::::xxxxxxxxx0",
        "xxLOW:::::xxxxBYPASS:::::xxxxxxxxxx",
        "xxLOW:::::xxxxxxSOLO:::::xxxxxxxxxx",
        "xxLOW:::::xxxxxxMUTE:::::xxxxxxxxxx",
    };
    EXPECT_EQ (low.log.texts, expected);
}

TEST (BandControl, RowsOfA193By300Strip)
{
    LowStrip low;
    auto& strip = low.strip;
    strip.setSize (193, 300);

    // 3 + 143 = 146 leaves a 4-pixel gap before the 40-wide invert toggle, which runs from 150 to
    // 190.
    EXPECT_EQ (strip.menuWaveshape.getBounds(), juce::Rectangle<int> (3, 3, 143, 24));
    EXPECT_EQ (strip.toggleInvert.getWidth(), 40);
    EXPECT_EQ (strip.toggleInvert.getRight(), 190);

    const juce::Component* rows[] = { &strip.sliderSkew, &strip.sliderDepth, strip.rateOrRhythmControl,
                                      &strip.sliderPhase, &strip.sliderBandGain };
    // Rows 0 to 4 start at y 39, 75, 111, 147 and 183: each 24 high, with a 36-pixel pitch.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ (rows[row]->getBounds(), juce::Rectangle<int> (3, 39 + 36 * row, 187, 24)) << "row " << row;

    // The toggle row is 36 high and leaves 42 pixels of the area empty below it.
    for (auto* toggle : { &strip.toggleSync, &strip.toggleBypass, &strip.toggleSolo, &strip.toggleMute })
    {
        // 219 is the pitch after the last row, 183 + 36.
        EXPECT_EQ (toggle->getY(), 219);
        EXPECT_EQ (toggle->getHeight(), 36);
    }
    EXPECT_EQ (strip.toggleSync.getX(), 3);
    EXPECT_EQ (strip.toggleMute.getRight(), 190);

    // At zero width the layout must clamp instead of producing negative widths.
    strip.setSize (0, 300);
    EXPECT_GE (strip.menuWaveshape.getWidth(), 0);
    EXPECT_GE (strip.toggleInvert.getWidth(), 0);
}
