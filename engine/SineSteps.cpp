/*
 * Fills runs of sines or cosines of scale·k/divisor without one sin call per index. setAngles must
 * run first to store the angles and the step table. Each run then computes every seedInterval-th
 * angle exactly and turns it by a stored step, writing the result to destination[k - begin].
 */
#include "engine/SineSteps.h"

#include <algorithm>
#include <cmath>

void SineSteps::setAngles (double angleScale, double newDivisor)
{
    scale = angleScale;
    divisor = newDivisor;

    // The table holds the offsets 0 to seedInterval-1 from a seed, the only steps turn ever reads.
    for (int k = 0; k < seedInterval; ++k)
    {
        stepSines[(size_t) k] = std::sin (scale * k / divisor);
        stepCosines[(size_t) k] = std::cos (scale * k / divisor);
    }
}

void SineSteps::sines (int begin, int end, double* destination) const
{
    turn<false> (begin, end, destination);
}

void SineSteps::cosines (int begin, int end, double* destination) const
{
    turn<true> (begin, end, destination);
}

template <bool cosine>
void SineSteps::turn (int begin, int end, double* destination) const
{
    for (auto k = begin; k < end;)
    {
        // The seed is the angle a whole build works out for its index, so the
        // values do not depend on where a run begins.
        const auto seed = k - k % seedInterval;
        const auto seedAngle = scale * seed / divisor;
        const auto seedSine = std::sin (seedAngle);
        const auto seedCosine = std::cos (seedAngle);

        // A run stops at the requested end or at the next seed, whichever comes first, so an empty
        // or reversed range writes nothing.
        const auto runEnd = std::min (end, seed + seedInterval);
        const auto* stepSine = stepSines.data() + (k - seed);
        const auto* stepCosine = stepCosines.data() + (k - seed);
        auto* out = destination + (k - begin);

        // These are the angle-addition formulas, with the seed angle as the first angle and the
        // table's step as the second.
        for (int m = 0; m < runEnd - k; ++m)
            out[m] = cosine ? seedCosine * stepCosine[m] - seedSine * stepSine[m]
                            : seedSine * stepCosine[m] + seedCosine * stepSine[m];

        k = runEnd;
    }
}
