#pragma once

/** The fade of a hover highlight: the position moves one step per timer tick
    toward fully shown while hovered and back toward rest otherwise, and maps
    linearly onto an opacity between the two given ends. */
class HoverFade
{
public:
    static constexpr int steps = 14;
    static constexpr int tickMilliseconds = 33;

    constexpr HoverFade (float alphaAtRestToUse, float alphaHoveredToUse) noexcept
        : alphaAtRest (alphaAtRestToUse), alphaHovered (alphaHoveredToUse)
    {
    }

    /** Moves one step; returns true when the position changed. */
    constexpr bool step (bool hovered) noexcept
    {
        const auto previous = position;
        position = hovered ? (position < steps ? position + 1 : steps)
                           : (position > 0 ? position - 1 : 0);
        return position != previous;
    }

    constexpr int getPosition() const noexcept { return position; }

    constexpr float getAlpha() const noexcept
    {
        return alphaAtRest + (float) position * (alphaHovered - alphaAtRest) / (float) steps;
    }

private:
    float alphaAtRest, alphaHovered;
    int position = 0;
};
