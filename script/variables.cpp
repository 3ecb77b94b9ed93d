// The variable statements.
#include "script/variables.h"

#include <cmath>

#include "host/host.h"
#include "model/geometry.h"
#include "script/error_report.h"
#include "script/runner.h"

float PolarAngle(float y, float x)
{
    constexpr Extended pi = kPiExtended;
    if (x == 0) return static_cast<float>(y > 0 ? pi / 2 : 3 * pi / 2);
    if (y == 0) return x > 0 ? 0.0f : static_cast<float>(pi);
    float t = static_cast<float>(std::atan(Extended(y) / std::fabs(Extended(x))));
    if (t < 0) t = static_cast<float>(t + 2 * pi);
    if (x > 0) return t;
    return static_cast<float>(y > 0 ? pi - t : 3 * pi - t);
}

void AtanStatement(float y, float x) { gRun.Variables[kVarA] = PolarAngle(y, x); }

bool AnimStatement(float first, float last, float frames)
{
    RunState& run = gRun;
    if (run.animSheetActive) {
        run.Variables[kVarU] = static_cast<float>(
            run.animFirst + (Extended(run.animLast) - run.animFirst) * run.animFrame / run.animFrames);
        return true;
    }
    const long rounded = RoundHalfEven(frames);
    if (rounded <= 0) {
        ReportError("Paramètres invalides");
        return false;
    }
    run.animUsed = true;
    run.animFirst = first;
    run.animLast = last;
    if (rounded != run.animFrames) {
        run.animFrames = static_cast<int>(rounded);
        TheHost().ResetAnimationSlider(run.animFrames);
    }
    const int position = TheHost().AnimationSliderPosition();
    run.Variables[kVarU] =
        static_cast<float>(run.animFirst + (Extended(run.animLast) - run.animFirst) * position / run.animFrames);
    return true;
}

bool IfUSkipsLine(float u) { return u != gRun.Variables[kVarU]; }
