#pragma once

/** While one lives, X protocol errors are ignored instead of ending the process, as
    JUCE arranges for a standalone program but not for a test. An X server without a
    window manager lacks atoms such as WM_PROTOCOLS that JUCE sets on every window it
    creates, and the default handler would end the test on the first of them. */
class IgnoredXErrors
{
public:
    IgnoredXErrors();
    ~IgnoredXErrors();

    IgnoredXErrors (const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator= (const IgnoredXErrors&) = delete;
};
