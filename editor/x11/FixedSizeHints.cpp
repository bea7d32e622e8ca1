// The X11 declarations JUCE's own modules use.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/x11/FixedSizeHints.h"

#include <algorithm>
#include <array>

namespace
{
// WM_SIZE_HINTS as the property holds it: flags, then x, y, width, height,
// min_width, min_height, max_width, max_height and the rest, one long each.
constexpr size_t sizeHintsLength = 18;
// These are the positions of the fields in the property's array of longs, counting from flags at
// 0.
constexpr size_t flagsField = 0, minWidthField = 5, minHeightField = 6, maxWidthField = 7, maxHeightField = 8;
} // namespace

FixedSizeHints::FixedSizeHints (juce::Component& contentToFix) : content (contentToFix)
{
    auto* x = juce::X11Symbols::getInstance();
    // This is a connection separate from JUCE's, so the watched property's events arrive here and
    // not in JUCE's own event handling.
    connection = x->xOpenDisplay (nullptr);

    // Without a connection nothing is registered, and the destructor checks the same condition
    // before undoing anything.
    if (connection == nullptr)
        return;

    // The event loop calls handleEvents whenever this connection's socket has data to read.
    juce::LinuxEventLoop::registerFdCallback (x->xConnectionNumber (connection), [this] (int) { handleEvents(); });
    content.addComponentListener (this);
    // Called once here so that a component already on screen is limited at once.
    componentParentHierarchyChanged (content);
}

FixedSizeHints::~FixedSizeHints()
{
    if (connection == nullptr)
        return;

    content.removeComponentListener (this);
    auto* x = juce::X11Symbols::getInstance();
    juce::LinuxEventLoop::unregisterFdCallback (x->xConnectionNumber (connection));
    x->xCloseDisplay (connection);
}

void FixedSizeHints::componentParentHierarchyChanged (juce::Component&)
{
    auto* peer = content.getPeer();
    // The value is 0 while the component is not on screen.
    const auto shownIn = peer != nullptr ? (unsigned long) peer->getNativeHandle() : 0ul;

    if (shownIn == window)
        return;

    window = shownIn;

    if (window == 0)
        return;

    // Selecting PropertyChangeMask makes the server send this connection a PropertyNotify event
    // for each change to the window's properties.
    juce::X11Symbols::getInstance()->xSelectInput (connection, window, PropertyChangeMask);
    limitToPresentSize();
}

void FixedSizeHints::handleEvents()
{
    auto* x = juce::X11Symbols::getInstance();

    // Reading the property takes in further events, which this loop handles too.
    while (x->xPending (connection) > 0)
    {
        XEvent event {};
        x->xNextEvent (connection, &event);

        // Only a newly written WM_NORMAL_HINTS on the watched window matters; deletions and other
        // properties are skipped.
        if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == XA_WM_NORMAL_HINTS
            && event.xproperty.state == PropertyNewValue)
            limitToPresentSize();
    }
}

void FixedSizeHints::limitToPresentSize()
{
    auto* peer = content.getPeer();

    // The peer may have changed since the event was queued, so only the window this connection is
    // watching is written.
    if (peer == nullptr || (unsigned long) peer->getNativeHandle() != window)
        return;

    // The hints are in physical pixels: a 400×300 window at a scale of 2 becomes 800×600.
    const auto size = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
    // The array starts as zeros, so a missing or short property leaves every field that was not
    // read at zero.
    std::array<long, sizeHintsLength> hints {};

    {
        const juce::XWindowSystemUtilities::GetXProperty written (connection, window, XA_WM_NORMAL_HINTS, 0,
                                                                  (long) sizeHintsLength, false, XA_WM_SIZE_HINTS);

        if (written.success && written.actualFormat == 32)
        {
            const auto* fields = reinterpret_cast<const long*> (written.data);
            // At most 18 longs are copied, however many items the property holds.
            std::copy (fields, fields + std::min ((size_t) written.numItems, sizeHintsLength), hints.begin());
        }
    }

    const auto limited = (hints[flagsField] & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize);

    // When the limits already match, nothing is written. Otherwise this program's own write would
    // raise a fresh PropertyNotify, and the window would be rewritten without end.
    if (limited && hints[minWidthField] == size.getWidth() && hints[maxWidthField] == size.getWidth()
        && hints[minHeightField] == size.getHeight() && hints[maxHeightField] == size.getHeight())
        return;

    // The other flags and fields that JUCE wrote are kept; only the limits are added.
    hints[flagsField] |= PMinSize | PMaxSize;
    hints[minWidthField] = hints[maxWidthField] = size.getWidth();
    hints[minHeightField] = hints[maxHeightField] = size.getHeight();

    auto* x = juce::X11Symbols::getInstance();
    x->xChangeProperty (connection, window, XA_WM_NORMAL_HINTS, XA_WM_SIZE_HINTS, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*> (hints.data()), (int) hints.size());
    // The flush sends the change now instead of leaving it queued until the connection's next
    // request.
    x->xFlush (connection);
}
