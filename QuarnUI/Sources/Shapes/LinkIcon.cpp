/*
 * Builds the chain-link outline as two closed contours in unit coordinates, each scaled by the
 * rectangle's width and height. Each link is one contour that runs round its outer edge and then
 * back along its inner edge, so no separate hole is needed. The points span about 0.07 to 0.93
 * across and 0.27 to 0.73 down, which leaves an empty band on every side.
 */
#include "QuarnUI/Sources/Shapes/LinkIcon.h"

namespace QuarnUI
{

// The rectangle's origin is never added, following the Shape contract, so callers move the path
// themselves.
juce::Path LinkIcon::path(juce::Rectangle<float> rect) const
{
    const auto w = rect.getWidth(), h = rect.getHeight();
    // Maps a unit point onto the rectangle's size; for a 100 by 40 rectangle, p(0.5, 0.25) gives
    // (50, 10).
    auto p = [w, h](float x, float y) { return juce::Point<float>(x * w, y * h); };

    juce::Path path;
    // The left link.
    path.startNewSubPath(p(0.44118f, 0.27227f));
    path.lineTo(p(0.24042f, 0.27224f));
    path.cubicTo(p(0.14763f, 0.27223f), p(0.07214f, 0.37288f), p(0.07215f, 0.49661f));
    path.lineTo(p(0.07215f, 0.50329f));
    path.cubicTo(p(0.07216f, 0.56322f), p(0.08967f, 0.61957f), p(0.12146f, 0.66196f));
    path.cubicTo(p(0.15325f, 0.70435f), p(0.19552f, 0.7277f), p(0.24046f, 0.72771f));
    path.lineTo(p(0.43362f, 0.72774f));
    // Turns inward here and traces the inner edge back round the left end, from (0.36, 0.61) to
    // (0.44, 0.39).
    path.cubicTo(p(0.42553f, 0.71967f), p(0.4178f, 0.71077f), p(0.41053f, 0.70107f));
    path.cubicTo(p(0.3905f, 0.67437f), p(0.37503f, 0.64323f), p(0.36463f, 0.60931f));
    path.lineTo(p(0.24296f, 0.60929f));
    path.cubicTo(p(0.22106f, 0.60929f), p(0.20047f, 0.59792f), p(0.18498f, 0.57727f));
    path.cubicTo(p(0.1695f, 0.55662f), p(0.16096f, 0.52917f), p(0.16096f, 0.49997f));
    path.cubicTo(p(0.16096f, 0.47081f), p(0.16949f, 0.44337f), p(0.18499f, 0.4227f));
    path.cubicTo(p(0.20049f, 0.40203f), p(0.22108f, 0.39065f), p(0.24294f, 0.39065f));
    path.lineTo(p(0.43868f, 0.39069f));
    path.cubicTo(p(0.46058f, 0.39069f), p(0.48117f, 0.40206f), p(0.49666f, 0.42271f));
    // The inner edge goes on past the middle and bends down to a short step at y 0.554 before
    // rising up the outer right side, which is where the left link passes under the right one.
    path.cubicTo(p(0.51163f, 0.44268f), p(0.52008f, 0.46901f), p(0.52063f, 0.49714f));
    path.cubicTo(p(0.5207f, 0.49809f), p(0.52074f, 0.49904f), p(0.52074f, 0.50002f));
    path.cubicTo(p(0.52074f, 0.51447f), p(0.52496f, 0.52805f), p(0.53263f, 0.53827f));
    path.cubicTo(p(0.54029f, 0.54848f), p(0.55048f, 0.55411f), p(0.56131f, 0.55411f));
    path.lineTo(p(0.60513f, 0.55412f));
    path.cubicTo(p(0.60801f, 0.53756f), p(0.60949f, 0.52056f), p(0.60949f, 0.50337f));
    path.lineTo(p(0.60949f, 0.4967f));
    path.cubicTo(p(0.60949f, 0.43676f), p(0.59197f, 0.38041f), p(0.56018f, 0.33802f));
    path.cubicTo(p(0.52839f, 0.29563f), p(0.48613f, 0.27228f), p(0.44118f, 0.27227f));
    path.closeSubPath();
    // The right link.
    path.startNewSubPath(p(0.75957f, 0.72777f));
    path.cubicTo(p(0.80444f, 0.72779f), p(0.84667f, 0.70442f), p(0.8785f, 0.66199f));
    path.cubicTo(p(0.91033f, 0.61956f), p(0.92784f, 0.56324f), p(0.92784f, 0.50341f));
    path.lineTo(p(0.92784f, 0.49673f));
    path.cubicTo(p(0.92783f, 0.4368f), p(0.91033f, 0.38044f), p(0.87853f, 0.33805f));
    path.cubicTo(p(0.84674f, 0.29567f), p(0.80448f, 0.27232f), p(0.75953f, 0.27231f));
    path.lineTo(p(0.56637f, 0.27228f));
    path.cubicTo(p(0.57447f, 0.28035f), p(0.58219f, 0.28925f), p(0.58947f, 0.29895f));
    path.cubicTo(p(0.60949f, 0.32564f), p(0.62495f, 0.35679f), p(0.63536f, 0.3907f));
    path.lineTo(p(0.75703f, 0.39072f));
    path.cubicTo(p(0.77893f, 0.39073f), p(0.79953f, 0.4021f), p(0.81501f, 0.42275f));
    path.cubicTo(p(0.8305f, 0.4434f), p(0.83903f, 0.47085f), p(0.83903f, 0.50006f));
    path.cubicTo(p(0.83904f, 0.52921f), p(0.8305f, 0.55665f), p(0.815f, 0.57732f));
    path.cubicTo(p(0.79949f, 0.59799f), p(0.77892f, 0.60937f), p(0.75706f, 0.60936f));
    path.lineTo(p(0.56131f, 0.60933f));
    path.cubicTo(p(0.53941f, 0.60933f), p(0.51882f, 0.59795f), p(0.50333f, 0.5773f));
    path.cubicTo(p(0.48836f, 0.55734f), p(0.47991f, 0.53101f), p(0.47937f, 0.50288f));
    path.cubicTo(p(0.47929f, 0.50194f), p(0.47925f, 0.50097f), p(0.47925f, 0.49999f));
    path.cubicTo(p(0.47925f, 0.48555f), p(0.47503f, 0.47196f), p(0.46737f, 0.46175f));
    path.cubicTo(p(0.4597f, 0.45153f), p(0.44952f, 0.44591f), p(0.43869f, 0.44591f));
    path.lineTo(p(0.39486f, 0.4459f));
    path.cubicTo(p(0.39198f, 0.46246f), p(0.3905f, 0.47945f), p(0.3905f, 0.49664f));
    path.lineTo(p(0.3905f, 0.50333f));
    path.cubicTo(p(0.39051f, 0.56326f), p(0.40802f, 0.61961f), p(0.43981f, 0.662f));
    path.cubicTo(p(0.4716f, 0.70439f), p(0.51387f, 0.72774f), p(0.55881f, 0.72774f));
    path.lineTo(p(0.75957f, 0.72777f));
    path.closeSubPath();
    // The two contours do not overlap where the links cross, so the path fills the same under
    // either winding rule.
    return path;
}

} // namespace QuarnUI
