/*
 * Plays keyframe clips on a GameObject and its children, and reads and writes the clips as JSON.
 * Clips are shared and constant, while each has an AnimationState holding its time, speed and
 * playing flag. Sync creates missing states before they are used, Play picks one state and shows
 * its pose, and Update advances playing states and passes their time to Apply. The clip list and
 * the state list must keep the same order, because they are matched by index.
 */
#include "platform/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"

namespace platform {

const json::RecordTable<AnimationTrack>& AnimationTrack::JsonFields() {
    static const auto table = json::RecordTable<AnimationTrack>()
                                  .Add("path", &AnimationTrack::path)
                                  .Add("position", &AnimationTrack::position)
                                  .Add("rotation", &AnimationTrack::rotation)
                                  .Add("scale", &AnimationTrack::scale)
                                  .Add("color", &AnimationTrack::color);
    return table;
}

const json::RecordTable<AnimationClip>& AnimationClip::JsonFields() {
    static const auto table = json::RecordTable<AnimationClip>()
                                  .Add("name", &AnimationClip::name)
                                  .Add("loop", &AnimationClip::loop)
                                  .Add("tracks", &AnimationClip::tracks);
    return table;
}

// The latest key of any track sets the length, so tracks ending at 0.8 and 1.2 seconds give 1.2.
// No tracks give 0.
float AnimationClip::length() const {
    float end = 0;
    for (const auto& t : tracks)
        end = std::max({end, t.position.endTime(), t.rotation.endTime(), t.scale.endTime(), t.color.endTime()});
    return end;
}

const json::RecordTable<Animation>& Animation::JsonFields() {
    static const auto table = json::RecordTable<Animation>().Add("clips", &Animation::clips_);
    return table;
}

// Members are initialised in declaration order: loop must be declared before clip_, which empties
// the parameter, and length_ after it.
AnimationState::AnimationState(std::shared_ptr<const AnimationClip> clip)
    : loop(clip->loop), clip_(std::move(clip)), length_(clip_->length()) {}

namespace {
// A looping state's time within its clip.
float Wrapped(const AnimationState& s) {
    // Avoids fmod with a zero divisor, which would give NaN.
    if (s.length() <= 0) return 0;
    float t = std::fmod(s.time, s.length());
    // fmod keeps the sign, so with length 2 a time of 5 gives 1, while -0.5 stays negative and is
    // lifted to 1.5.
    return t < 0 ? t + s.length() : t;
}
}  // namespace

// Only appends, so existing states keep their time. Clips read from JSON go straight into clips_
// and get their states here.
void Animation::Sync() const {
    while (states_.size() < clips_.items.size()) states_.push_back(AnimationState(clips_.items[states_.size()]));
}

void Animation::AddClip(AnimationClip clip) {
    if (clip.name.empty()) throw std::invalid_argument("an animation clip needs a name");
    Sync();
    auto shared = std::make_shared<const AnimationClip>(std::move(clip));
    // A clip of the same name is replaced in its slot, keeping the indexes matched, and its state
    // starts afresh.
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name() != shared->name) continue;
        clips_.items[i] = shared;
        states_[i] = AnimationState(shared);
        return;
    }
    clips_.items.push_back(shared);
    Sync();
}

int Animation::GetClipCount() const { return static_cast<int>(clips_.items.size()); }

const std::vector<AnimationState>& Animation::states() const {
    Sync();
    return states_;
}

// The pointer goes into a vector, so adding a clip later can invalidate it.
AnimationState* Animation::State(std::string_view name) {
    Sync();
    for (auto& s : states_)
        if (s.name() == name) return &s;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = State(name);
    if (!state) {
        Log::Warning("animation on " + gameObject()->name() + " has no clip \"" + std::string(name) + "\"");
        return false;
    }
    // Reached only for a known name, so a wrong one leaves the current clip playing. The other
    // states keep their time, unlike after Stop.
    for (auto& s : states_)
        if (&s != state) s.playing_ = false;
    state->playing_ = true;
    Engine* engine = Engine::TryCurrent();
    // Update skips a state in the frame it was started, so the pose applied below is shown before
    // time moves on.
    state->playFrame_ = engine ? engine->frameCount() : -1;
    Apply(*state, state->loop ? Wrapped(*state) : state->time);
    return true;
}

bool Animation::Play() {
    Sync();
    if (states_.empty()) {
        Log::Warning("animation on " + gameObject()->name() + " has no clips");
        return false;
    }
    return Play(states_.front().name());
}

// Rewinds the times without applying a pose, so objects stay where the last frame left them.
void Animation::Stop() {
    Sync();
    for (auto& s : states_) {
        s.playing_ = false;
        s.time = 0;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = State(name)) {
        s->playing_ = false;
        s->time = 0;
    }
}

bool Animation::isPlaying() const {
    Sync();
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.playing_; });
}

bool Animation::IsPlaying(std::string_view name) const {
    Sync();
    for (const auto& s : states_)
        if (s.name() == name) return s.playing_;
    return false;
}

void Animation::Update() {
    Sync();
    long long frame = Time::frameCount();
    for (auto& s : states_) {
        if (!s.playing_ || s.playFrame_ == frame) continue;
        s.time += Time::deltaTime() * s.speed;
        // A looping state's own time keeps growing; only the value passed to Apply is wrapped.
        if (s.loop) {
            Apply(s, Wrapped(s));
            continue;
        }
        // With length 2 and speed 1, a step from 1.9 to 2.1 applies the pose at exactly 2, then
        // stops and rewinds. Backward play ends at 0, so it needs a time above 0 to begin with.
        bool pastEnd = s.speed > 0 && s.time >= s.length_;
        bool pastStart = s.speed < 0 && s.time <= 0;
        if (pastEnd || pastStart) {
            Apply(s, pastEnd ? s.length_ : 0.f);
            s.playing_ = false;
            s.time = 0;
        } else {
            Apply(s, s.time);
        }
    }
}

void Animation::Apply(const AnimationState& state, float t) {
    for (const AnimationTrack& track : state.clip().tracks) {
        Transform* target = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!target) continue;
        // An empty curve leaves its property untouched, so a track can move an object without
        // resetting its rotation or scale.
        if (!track.position.empty()) target->SetLocalPosition(track.position.Evaluate(t));
        if (!track.rotation.empty()) target->SetLocalRotation(Quaternion::Euler(track.rotation.Evaluate(t)));
        if (!track.scale.empty()) target->SetLocalScale(track.scale.Evaluate(t));
        if (!track.color.empty()) {
            Color c = track.color.Evaluate(t);
            GameObject* g = target->gameObject();
            // A Renderer takes precedence: if it has no material, the colour is dropped and a
            // Graphic is not tried.
            if (auto* r = g->GetComponent<Renderer>()) {
                if (auto m = r->material()) m->SetColor(c);
            } else if (auto* graphic = g->GetComponent<Graphic>()) {
                graphic->color = c;
            }
        }
    }
}

namespace json {

void detail::CheckKeyTimes(const std::vector<float>& times, ReadContext& ctx) {
    for (size_t i = 0; i < times.size(); ++i) {
        float t = times[i];
        const char* problem = nullptr;
        // Testing isfinite first matters, since NaN would pass both comparisons. Equal neighbours
        // are allowed: 0, 0.5, 0.5 passes, but a following 0.4 is reported at index 3.
        if (!std::isfinite(t) || t < 0)
            problem = "a key time is a number of seconds from 0 on";
        else if (i > 0 && t < times[i - 1])
            problem = "key times must not decrease";
        if (!problem) continue;
        ctx.PushIndex(i);
        ctx.PushKey("time");
        ctx.Fail(problem);
    }
}

void JsonType<AnimationClipList>::Read(const Value& v, AnimationClipList& out, ReadContext& ctx) {
    std::vector<AnimationClip> clips;
    JsonType<std::vector<AnimationClip>>::Read(v, clips, ctx);
    std::set<std::string, std::less<>> names;
    out.items.clear();
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::string& name = clips[i].name;
        // Lookups by name stop at the first match, so a second clip with the same name could not
        // be reached.
        if (name.empty() || !names.insert(name).second) {
            ctx.PushIndex(i);
            ctx.PushKey("name");
            ctx.Fail(name.empty() ? "a clip needs a name" : "a second clip named \"" + name + "\"");
        }
        out.items.push_back(std::make_shared<const AnimationClip>(std::move(clips[i])));
    }
}

void JsonType<AnimationClipList>::Write(const AnimationClipList& list, Writer& w) {
    w.BeginArray();
    for (const auto& clip : list.items) JsonType<AnimationClip>::Write(*clip, w);
    w.EndArray();
}

}  // namespace json
}  // namespace platform
