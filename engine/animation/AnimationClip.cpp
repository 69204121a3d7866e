/*
 * Builds animation clips from JSON and samples their vector curves at a given time. FromJson walks
 * the document and hands each curve to ParseCurve, which fills either boolean or vector keys
 * depending on the property. Parsing guarantees that each curve has at least one key and that key
 * times never go back; the binary search in Sample depends on that order. Errors go through
 * AnimationJson's Fail with a pointer to the offending value.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationJson.h"

namespace engine {

namespace {

// Nothing is returned after the last test, so this relies on Fail never returning.
AnimatedProperty ParseProperty(const AnimationJson& r, const std::string& text, const std::string& pointer) {
    if (text == "localPosition") return AnimatedProperty::LocalPosition;
    if (text == "localEulerAngles") return AnimatedProperty::LocalEulerAngles;
    if (text == "localScale") return AnimatedProperty::LocalScale;
    if (text == "enabled") return AnimatedProperty::Enabled;
    r.Fail(pointer,
           "unknown property \"" + text + "\" (localPosition, localEulerAngles, localScale, enabled)");
}

AnimationCurve ParseCurve(const AnimationJson& r, const Json& desc, const std::string& pointer) {
    if (!desc.is_object()) r.Fail(pointer, "expected an object");
    r.OnlyKeys(desc, {"path", "property", "component", "keys"}, pointer);
    AnimationCurve curve;
    if (desc.contains("path")) curve.path = r.String(desc["path"], pointer + "/path");
    // The property is read before the rest because it decides both whether a component is required
    // and which type the key values have.
    curve.property = ParseProperty(r, r.String(r.Member(desc, "property", pointer), pointer + "/property"),
                                   pointer + "/property");
    if (curve.property == AnimatedProperty::Enabled) {
        curve.component = r.String(r.Member(desc, "component", pointer), pointer + "/component");
        if (curve.component.empty()) r.Fail(pointer + "/component", "names no component type");
    } else if (desc.contains("component")) {
        r.Fail(pointer + "/component", "only an enabled curve names a component");
    }

    const Json& keys = r.Member(desc, "keys", pointer);
    // An empty list must be refused here, since FromJson calls back() on the parsed keys to find
    // the curve's end.
    if (!keys.is_array() || keys.empty())
        r.Fail(pointer + "/keys", "expected a non-empty array of [time, value]");
    float last = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = pointer + "/keys/" + std::to_string(i);
        const Json& key = keys[i];
        if (!key.is_array() || key.size() != 2) r.Fail(at, "expected [time, value]");
        const float time = r.Time(key[0], at + "/0");
        // Equal times are allowed and make a jump: with A and B both at 0.5, Sample approaches A
        // before 0.5 and returns B from 0.5 on.
        if (i > 0 && time < last) r.Fail(at + "/0", "keys must be in time order");
        last = time;
        if (curve.property == AnimatedProperty::Enabled) {
            curve.boolKeys.push_back({time, r.Bool(key[1], at + "/1")});
        } else {
            curve.vectorKeys.push_back({time, r.Vector(key[1], at + "/1")});
        }
    }
    return curve;
}

}  // namespace

// The caller keeps nextKey between calls as a search hint, so the curve itself stays unchanged.
// Any starting value works, since a wrong one is detected and replaced.
Vector3 AnimationCurve::Sample(float time, std::size_t& nextKey) const {
    // This also covers enabled curves, whose keys are in boolKeys.
    if (vectorKeys.empty()) return {0, 0, 0};
    // The first key after `time`; the one before it opens the segment. The keys ascend, so only
    // that key has every key before it at or before `time` and itself after it.
    const std::size_t n = vectorKeys.size();
    const std::size_t i = nextKey;
    // The range test comes first so that a stale index is never used to read a key. With keys at
    // 0, 1 and 2, index 2 stays valid for times from 1 up to but not including 2; at 2 the search
    // moves it to 3. The negated comparisons also send a NaN time to the search.
    if (i > n || (i > 0 && !(vectorKeys[i - 1].time <= time)) || (i < n && !(time < vectorKeys[i].time)))
        nextKey = static_cast<std::size_t>(
            std::upper_bound(vectorKeys.begin(), vectorKeys.end(), time,
                             [](float t, const VectorKey& key) { return t < key.time; }) -
            vectorKeys.begin());
    const auto next = vectorKeys.begin() + static_cast<std::ptrdiff_t>(nextKey);
    // Outside the keys the curve holds its first or last value instead of extrapolating.
    if (next == vectorKeys.begin()) return next->value;
    if (next == vectorKeys.end()) return vectorKeys.back().value;
    const VectorKey& a = *(next - 1);
    const VectorKey& b = *next;
    const float span = b.time - a.time;
    // Between keys at 1 and 3, time 1.5 gives a fraction of 0.25. Each component is mixed on its
    // own, so an angle going from 350 to 10 turns back through 180 rather than taking the short
    // way.
    return span > 0 ? glm::mix(a.value, b.value, (time - a.time) / span) : b.value;
}

// All three members are optional: an empty object yields a clip without curves or events and with
// length 0.
AnimationClip AnimationClip::FromJson(const Json& json, std::string name, const std::string& file) {
    const AnimationJson r{file};
    if (!json.is_object()) r.Fail("", "expected an object");
    r.OnlyKeys(json, {"length", "curves", "events"}, "");
    AnimationClip clip;
    clip.name = std::move(name);
    float end = 0;

    if (json.contains("curves")) {
        const Json& curves = json["curves"];
        if (!curves.is_array()) r.Fail("/curves", "expected an array");
        for (size_t i = 0; i < curves.size(); ++i) {
            clip.curves.push_back(ParseCurve(r, curves[i], "/curves/" + std::to_string(i)));
            const AnimationCurve& c = clip.curves.back();
            // Keys are in time order, so the last one is the curve's latest.
            end = std::max(end, c.property == AnimatedProperty::Enabled ? c.boolKeys.back().time
                                                                        : c.vectorKeys.back().time);
        }
    }
    if (json.contains("events")) {
        const Json& events = json["events"];
        if (!events.is_array()) r.Fail("/events", "expected an array");
        for (size_t i = 0; i < events.size(); ++i) {
            const std::string at = "/events/" + std::to_string(i);
            const Json& desc = events[i];
            if (!desc.is_object()) r.Fail(at, "expected an object");
            r.OnlyKeys(desc, {"time", "function", "argument"}, at);
            AnimationEvent event;
            event.time = r.Time(r.Member(desc, "time", at), at + "/time");
            event.function = r.String(r.Member(desc, "function", at), at + "/function");
            if (event.function.empty()) r.Fail(at + "/function", "names no method");
            if (desc.contains("argument")) {
                const Json& argument = desc["argument"];
                // Null is accepted and stored like a number or string; booleans, arrays and
                // objects are refused.
                if (!argument.is_null() && !argument.is_number() && !argument.is_string())
                    r.Fail(at + "/argument", "expected a number or a string");
                event.argument = argument;
            }
            end = std::max(end, event.time);
            clip.events.push_back(std::move(event));
        }
        // Events may be listed in any order. The stable sort keeps those with equal times in file
        // order, and it makes back() the latest event for the length check below.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (json.contains("length")) {
        clip.length = r.Time(json["length"], "/length");
        // Only events are held to a given length: one exactly at the end passes, and curve keys
        // may lie beyond it.
        if (!clip.events.empty() && clip.events.back().time > clip.length)
            r.Fail("/length", "an event lies after the clip's end");
    } else {
        // Without a given length the clip ends at its latest key or event: keys up to 0.8 and an
        // event at 1.2 give 1.2.
        clip.length = end;
    }
    return clip;
}

}  // namespace engine
