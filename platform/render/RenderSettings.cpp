#include <algorithm>

#include "platform/render/DebugLines.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderState.h"

namespace platform {

int QualitySettings::antiAliasing() {
    auto* s = detail::RenderState::Get();
    return s ? s->antiAliasing : 0;
}

void QualitySettings::SetAntiAliasing(int samples) {
    auto* s = detail::RenderState::Get();
    if (!s) return;
    s->antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color colour, float duration) {
    auto* s = detail::RenderState::Get();
    if (!s) return;
    const long long frame = Time::frameCount();
    // The first line of a frame replaces the untimed ones of the frames before, so that
    // what is drawn every frame is drawn once; timed ones go when their time is up.
    const double now = Time::timeAsDouble();
    if (s->linesPrunedFrame != frame) {
        s->linesPrunedFrame = frame;
        std::erase_if(s->lines, [&](const detail::RenderState::Line& l) {
            return l.timed ? l.until < now : l.frame < frame;
        });
    }
    s->lines.push_back({start, end, colour, frame, duration > 0, now + std::max(duration, 0.f)});
}

void Debug::SetLinesShown(bool shown) {
    if (auto* s = detail::RenderState::Get()) s->linesShown = shown;
}

bool Debug::linesShown() {
    auto* s = detail::RenderState::Get();
    return s && s->linesShown;
}

int Debug::lineCount() {
    auto* s = detail::RenderState::Get();
    if (!s) return 0;
    const long long frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    return static_cast<int>(std::count_if(s->lines.begin(), s->lines.end(),
                                          [&](const detail::RenderState::Line& l) { return l.Shown(frame, now); }));
}

}  // namespace platform
