/*
 * Turns one FeedbackFrame into shapes on an ImGui draw list and keeps nothing between calls. The
 * two public painters take the view's centre from its size, test which signs the frame asks for,
 * and hand each to a small helper with its colour and strength. A draw list paints in the order
 * things are added, so the order of calls here is also the stacking order. Strengths from the
 * frame end up as alpha, which is how the signs fade.
 */
#include "platform/window/combat_feedback_draw.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace fps {

namespace {

constexpr float kPi = 3.14159265f;

// Alpha is clamped here, so callers can multiply it by a frame's strength without checking the
// range first.
ImU32 Rgba(float r, float g, float b, float a) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, std::clamp(a, 0.0f, 1.0f)));
}

// the edges of the view in a colour fading towards the middle, `depth` pixels deep
void EdgeGlow(ImDrawList& draw, float width, float height, float depth, ImU32 edge) {
    // Only the alpha bits are cleared. Keeping the same red, green and blue makes the blend fade
    // in opacity instead of darkening towards black.
    const ImU32 clear = edge & ~IM_COL32_A_MASK;
    // Corner colours go clockwise from the upper left, so this strip is solid along its top and
    // clear along its bottom. The four strips overlap in the view's corners, where the glow is
    // therefore stronger.
    draw.AddRectFilledMultiColor({0, 0}, {width, depth}, edge, edge, clear, clear);
    draw.AddRectFilledMultiColor({0, height - depth}, {width, height}, clear, clear, edge, edge);
    draw.AddRectFilledMultiColor({0, 0}, {depth, height}, edge, clear, clear, edge);
    draw.AddRectFilledMultiColor({width - depth, 0}, {width, height}, clear, edge, edge, clear);
}

void Scope(ImDrawList& draw, ImVec2 c, float width, float height) {
    // A view 1080 pixels high gets a radius of 496.8, leaving about 43 pixels of black above and
    // below the lens.
    const float radius = height * 0.46f;
    const ImU32 black = Rgba(0, 0, 0, 1);
    // black round the lens: the sides, then the corners of the square round the circle
    draw.AddRectFilled({0, 0}, {c.x - radius, height}, black);
    draw.AddRectFilled({c.x + radius, 0}, {width, height}, black);
    constexpr int kSteps = 48;
    // Each step covers 7.5 degrees. With an even count a rim point falls on both ends of the
    // horizontal diameter (steps 0 and 24), so no segment straddles the centre line and each has
    // one clear nearer edge.
    for (int i = 0; i < kSteps; ++i) {
        const float a0 = kPi * 2 * i / kSteps, a1 = kPi * 2 * (i + 1) / kSteps;
        const ImVec2 p0(c.x + std::cos(a0) * radius, c.y + std::sin(a0) * radius);
        const ImVec2 p1(c.x + std::cos(a1) * radius, c.y + std::sin(a1) * radius);
        // each rim segment closed against the nearer top or bottom edge
        const float edge = (p0.y + p1.y) * 0.5f < c.y ? 0 : height;
        draw.AddQuadFilled(p0, p1, {p1.x, edge}, {p0.x, edge}, black);
    }
    // Half of the 6 pixel stroke lies inside the rim, enough to hide the straight chords of the
    // mask, which cut about 1 pixel into the true circle at a height of 1080.
    draw.AddCircle(c, radius, Rgba(0.05f, 0.05f, 0.05f, 1), 64, 6);
    const ImU32 reticle = Rgba(0, 0, 0, 0.9f);
    draw.AddLine({c.x - radius, c.y}, {c.x + radius, c.y}, reticle, 1.5f);
    draw.AddLine({c.x, c.y - radius}, {c.x, c.y + radius}, reticle, 1.5f);
    // The thick bars stop a tenth of the radius short of the centre, leaving the thin cross alone
    // around the aiming point. The upper arm has no thick bar.
    draw.AddLine({c.x - radius, c.y}, {c.x - radius * 0.1f, c.y}, reticle, 4);
    draw.AddLine({c.x + radius * 0.1f, c.y}, {c.x + radius, c.y}, reticle, 4);
    draw.AddLine({c.x, c.y + radius * 0.1f}, {c.x, c.y + radius}, reticle, 4);
    draw.AddCircleFilled(c, 2, Rgba(0.9f, 0.1f, 0.1f, 1));
}

void Crosshair(ImDrawList& draw, ImVec2 c, const FeedbackFrame& frame, float s) {
    const ImU32 colour = frame.overEnemy ? Rgba(1, 0.15f, 0.1f, 0.95f) : Rgba(1, 1, 1, 0.85f);
    // At scale 1 the strokes begin 4 pixels from the centre with no spread and 18 with a spread of
    // 1. Their length stays 9, so spread moves them without stretching them.
    const float gap = (4 + 14 * frame.crosshairSpread) * s;
    const float length = 9 * s;
    // The type named on the first pair is what lets the plain braces after it be deduced as pairs
    // too.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        draw.AddLine({c.x + dx * gap, c.y + dy * gap},
                     {c.x + dx * (gap + length), c.y + dy * (gap + length)}, colour, 2 * s);
}

// four short strokes round the centre, at the diagonals
// (outlined in dark, so it shows over a flashing white figure too)
void Marker(ImDrawList& draw, ImVec2 c, float inner, float outer, ImU32 colour, float thickness,
            float alpha) {
    // The outline's alpha follows the marker's, so both fade out together.
    const ImU32 outline = Rgba(0, 0, 0, 0.6f * alpha);
    for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
        // One over the square root of two: it makes `inner` and `outer` true distances along the
        // diagonal. An outer of 30 ends about 21.2 pixels across and 21.2 down.
        const float k = 0.7071f;
        const ImVec2 from(c.x + dx * inner * k, c.y + dy * inner * k);
        const ImVec2 to(c.x + dx * outer * k, c.y + dy * outer * k);
        // The wider dark stroke goes first and shows 1.25 pixels on each side of the coloured one
        // laid over it.
        draw.AddLine(from, to, outline, thickness + 2.5f);
        draw.AddLine(from, to, colour, thickness);
    }
}

void ReloadRing(ImDrawList& draw, ImVec2 c, float progress, float s) {
    const float radius = 26 * s;
    draw.AddCircle(c, radius, Rgba(0, 0, 0, 0.45f), 40, 5 * s);
    // The arc starts at twelve o'clock and runs clockwise, because screen y grows downwards. A
    // progress of 0.25 ends at three o'clock.
    draw.PathArcTo(c, radius, -kPi / 2, -kPi / 2 + kPi * 2 * progress, 40);
    draw.PathStroke(Rgba(1, 0.85f, 0.3f, 0.95f), 0, 4 * s);
}

// a red wedge on a ring round the centre, pointing the way the shot came from
void DamageDirection(ImDrawList& draw, ImVec2 c, float angle, float strength, float s) {
    // The half width is in radians, so the band spans about 18 degrees to each side of the shot's
    // direction.
    const float radius = 110 * s, half = 0.32f;
    const ImU32 red = Rgba(0.95f, 0.08f, 0.05f, 0.85f * strength);
    // screen angles: 0 is up (ahead), growing clockwise (to the right)
    auto at = [&](float a, float r) {
        // Sine and cosine trade their usual places to put zero at the top: angle 0 gives (0, -r),
        // straight up, and a quarter turn gives (r, 0), to the right.
        return ImVec2(c.x + std::sin(a) * r, c.y - std::cos(a) * r);
    };
    draw.PathClear();
    for (int i = 0; i <= 12; ++i)
        draw.PathLineTo(at(angle - half + 2 * half * i / 12, radius));
    draw.PathStroke(red, 0, 9 * s);
    // The tip lies further out than the base, so the arrow points away from the centre, towards
    // the shooter.
    draw.AddTriangleFilled(at(angle, radius + 26 * s), at(angle - 0.12f, radius + 8 * s),
                           at(angle + 0.12f, radius + 8 * s), red);
}

}  // namespace

void PaintViewEffects(ImDrawList& draw, const FeedbackFrame& frame, float width, float height) {
    // The scope goes first so that both glows also tint its black surround.
    if (frame.scope) Scope(draw, ImVec2(width * 0.5f, height * 0.5f), width, height);
    if (frame.lowHealth) EdgeGlow(draw, width, height, height * 0.3f, Rgba(0.7f, 0, 0, 0.55f));
    if (frame.damageFlash > 0)
        EdgeGlow(draw, width, height, height * 0.22f,
                 Rgba(1, 0.05f, 0.02f, 0.6f * frame.damageFlash));
}

void PaintCombatFeedback(ImDrawList& draw, const FeedbackFrame& frame, float width, float height,
                         float scale) {
    // The marker and direction strengths count as absent at 0, but a reload may stand at 0, so its
    // absence is a negative progress.
    const ImVec2 c(width * 0.5f, height * 0.5f);
    if (frame.crosshair) Crosshair(draw, c, frame, scale);
    // A kill marker replaces the hit marker while it lasts, so the two never overlap.
    if (frame.killMarker > 0) {
        Marker(draw, c, 12 * scale, 30 * scale, Rgba(1, 0.15f, 0.1f, frame.killMarker), 4 * scale,
               frame.killMarker);
    } else if (frame.hitMarker > 0) {
        Marker(draw, c, 9 * scale, 20 * scale, Rgba(1, 1, 1, frame.hitMarker), 2.5f * scale,
               frame.hitMarker);
    }
    if (frame.reloadProgress >= 0) ReloadRing(draw, c, frame.reloadProgress, scale);
    if (frame.damageDirectionStrength > 0)
        DamageDirection(draw, c, frame.damageDirection, frame.damageDirectionStrength, scale);
    if (!frame.orderLine.empty()) {
        ImFont* font = ImGui::GetFont();
        const float pixels = 26 * scale;
        const char* text = frame.orderLine.data();
        const char* end = text + frame.orderLine.size();
        // A wrap width of 0 keeps the text on one line. Both ends of the text are passed, so it
        // needs no terminating null.
        const ImVec2 size = font->CalcTextSizeA(pixels, width, 0, text, end);
        const ImVec2 at(c.x - size.x * 0.5f, c.y + 60 * scale);
        draw.AddText(font, pixels, {at.x + 1.5f, at.y + 1.5f},
                     Rgba(0, 0, 0, 0.7f * frame.orderLineStrength), text, end);
        draw.AddText(font, pixels, at, Rgba(0.6f, 0.85f, 1, frame.orderLineStrength), text, end);
    }
}

}  // namespace fps
