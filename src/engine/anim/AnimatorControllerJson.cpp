/*
 * Builds an AnimatorController from JSON in one top-down pass, with a Parser that lives for a
 * single call. Named clips are read first because states refer to them, then triggers, states and
 * any-state transitions; destinations are checked once all states exist. Each step returns false
 * or null on a fault. The shared failed flag also covers optional members of the wrong type, whose
 * null result alone would look like absence. The entry points log the first fault, and a
 * half-built controller is never returned.
 */
#include "engine/anim/AnimatorControllerJson.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Names match exactly, including case; a name outside this table fails the track and with it the
// whole controller.
const std::map<std::string, AnimatedProperty, std::less<>> kProperties = {
    {"position.x", AnimatedProperty::PositionX}, {"position.y", AnimatedProperty::PositionY},
    {"position.z", AnimatedProperty::PositionZ}, {"rotation.x", AnimatedProperty::RotationX},
    {"rotation.y", AnimatedProperty::RotationY}, {"rotation.z", AnimatedProperty::RotationZ},
    {"scale.x", AnimatedProperty::ScaleX},       {"scale.y", AnimatedProperty::ScaleY},
    {"scale.z", AnimatedProperty::ScaleZ},       {"alpha", AnimatedProperty::Alpha},
};

// A track without an interpolation member is not looked up here and keeps the curve's own default.
const std::map<std::string, AnimationCurve::Interpolation, std::less<>> kInterpolations = {
    {"linear", AnimationCurve::Interpolation::Linear},
    {"smooth", AnimationCurve::Interpolation::Smooth},
    {"constant", AnimationCurve::Interpolation::Constant},
};

// Walks the document and keeps the first problem found; every read checks its type, so bad
// input never throws.
class Parser {
 public:
  explicit Parser(const BehaviourLookup& lookup) : behaviours(lookup) {}

  // Null means a fault was recorded in error. Without a defaultState member, the controller keeps
  // the index it was constructed with.
  std::shared_ptr<AnimatorController> Controller(const json& root) {
    if (!root.is_object()) {
      Fail("the controller is not an object");
      return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    // A faulty clip does not end this loop. It is left out of the map and failed stays set, so the
    // Strings call that follows returns false and stops the parse.
    if (const json* clips = Member(root, "clips", json::value_t::object)) {
      for (const auto& [name, clip] : clips->items()) {
        if (auto parsed = Clip(clip, "clip '" + name + "'")) namedClips[name] = parsed;
      }
    }
    if (!Strings(root, "triggers", controller->triggers, "triggers")) return nullptr;
    const json* states = Member(root, "states", json::value_t::array);
    if (failed) return nullptr;
    if (!states || states->empty()) {
      Fail("it has no states");
      return nullptr;
    }
    for (const json& s : *states) {
      if (!State(s, *controller)) return nullptr;
    }
    if (const json* any = Member(root, "anyStateTransitions", json::value_t::array)) {
      for (const json& t : *any) {
        if (!Transition(t, controller->anyStateTransitions, "any state")) return nullptr;
      }
    }
    // Must follow the state loop: a transition may name a state that comes later in the document.
    if (!CheckTargets(*controller)) return nullptr;
    if (const json* def = Member(root, "defaultState", json::value_t::string)) {
      // FindState is negative for an unknown name. An empty string is a fault too, since State
      // accepts no empty names.
      controller->defaultState = controller->FindState(def->get<std::string>());
      if (controller->defaultState < 0) {
        Fail("the default state '" + def->get<std::string>() + "' does not exist");
        return nullptr;
      }
    }
    // Catches a defaultState or anyStateTransitions of the wrong type: Member returned null and
    // the branch was skipped.
    if (failed) return nullptr;
    return controller;
  }

  // The first fault, meaningful once Controller has returned null. It has no final full stop; the
  // caller adds it.
  std::string error;

 private:
  // Later faults are dropped, so the message names the cause and not what followed from it. A
  // numeric "to", for example, is reported as the wrong type, and the missing destination that
  // Transition raises next is ignored. Returns false so that bool methods can fail in one
  // statement.
  bool Fail(std::string message) {
    if (!failed) error = std::move(message);
    failed = true;
    return false;
  }

  // The member when present with the expected type; a member of another type is a fault.
  const json* Member(const json& object, const char* key, json::value_t type) {
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    // number_float stands for any JSON number here, so the integer 1 is accepted as a speed; other
    // types must match exactly.
    const bool number = type == json::value_t::number_float;
    if (number ? !it->is_number() : it->type() != type) {
      Fail(std::string("'") + key + "' has the wrong type");
      return nullptr;
    }
    // Numbers that JsonInput::Float rejects stop here, so callers can use get<float> on what they
    // receive.
    if (number && !JsonInput::Float(*it)) {
      Fail(std::string("'") + key + "' is out of range");
      return nullptr;
    }
    return &*it;
  }

  // A missing list succeeds and leaves out unchanged. Names are appended as they are read, so out
  // may be partly filled on failure; both callers discard it then. Empty and repeated names are
  // kept.
  bool Strings(const json& object, const char* key, std::vector<std::string>& out, const std::string& what) {
    const json* list = Member(object, key, json::value_t::array);
    // The flag may also come from an earlier step, such as a bad clip or speed.
    if (failed) return false;
    if (!list) return true;
    for (const json& item : *list) {
      if (!item.is_string()) return Fail(what + " must be names");
      out.push_back(item.get<std::string>());
    }
    return true;
  }

  // Appends the state only after all of it was read, so controller.states never holds an
  // incomplete one. Destinations are left to CheckTargets.
  bool State(const json& s, AnimatorController& controller) {
    if (!s.is_object()) return Fail("a state is not an object");
    const json* name = Member(s, "name", json::value_t::string);
    if (!name || name->get<std::string>().empty()) return Fail("a state has no name");
    AnimatorState state;
    state.name = name->get<std::string>();
    const std::string where = "state '" + state.name + "'";
    if (controller.FindState(state.name) >= 0) return Fail(where + " is defined twice");
    // Read with find because the member may be a string or an object, while Member expects one
    // type. A string shares the named clip; anything else goes to Clip, which rejects non-objects,
    // so an explicit null is a fault and not the same as no clip.
    if (auto it = s.find("clip"); it != s.end()) {
      if (it->is_string()) {
        auto found = namedClips.find(it->get<std::string>());
        if (found == namedClips.end()) return Fail(where + " uses an unknown clip '" + it->get<std::string>() + "'");
        state.clip = found->second;
      } else {
        state.clip = Clip(*it, where);
        if (!state.clip) return false;
      }
    }
    if (const json* speed = Member(s, "speed", json::value_t::number_float)) state.speed = speed->get<float>();
    std::vector<std::string> names;
    if (!Strings(s, "behaviours", names, where + ": behaviours")) return false;
    for (const std::string& behaviour : names) {
      // Calling an empty std::function throws, so without a lookup each behaviour name counts as
      // unknown.
      BehaviourFactory make = behaviours ? behaviours(behaviour) : BehaviourFactory{};
      if (!make) return Fail(where + " has an unknown state behaviour '" + behaviour + "'");
      state.behaviours.push_back(std::move(make));
    }
    if (const json* transitions = Member(s, "transitions", json::value_t::array)) {
      for (const json& t : *transitions) {
        if (!Transition(t, state.transitions, where)) return false;
      }
    }
    // Needed for a transitions member of the wrong type, where the loop is skipped; a bad speed
    // was already caught by Strings.
    if (failed) return false;
    controller.states.push_back(std::move(state));
    return true;
  }

  // Serves both a state's own list and the any-state list; where only feeds the messages.
  bool Transition(const json& t, std::vector<AnimatorTransition>& out, const std::string& where) {
    if (!t.is_object()) return Fail(where + ": a transition is not an object");
    AnimatorTransition transition;
    const json* to = Member(t, "to", json::value_t::string);
    if (!to) return Fail(where + ": a transition has no destination");
    transition.to = to->get<std::string>();
    if (const json* trigger = Member(t, "trigger", json::value_t::string)) transition.trigger = trigger->get<std::string>();
    if (const json* exit = Member(t, "exitTime", json::value_t::number_float)) transition.exitTime = exit->get<float>();
    if (const json* self = Member(t, "canTransitionToSelf", json::value_t::boolean)) {
      transition.canTransitionToSelf = self->get<bool>();
    }
    if (failed) return false;
    // An empty trigger string counts as none, so "trigger": "" without an exit time fails. Giving
    // both is allowed.
    if (transition.trigger.empty() && !transition.exitTime) {
      return Fail(where + ": the transition to '" + transition.to + "' needs a trigger or an exit time");
    }
    out.push_back(std::move(transition));
    return true;
  }

  // Any-state transitions are checked first, so theirs is the message when several destinations
  // are unknown.
  bool CheckTargets(const AnimatorController& controller) {
    auto check = [&](const std::vector<AnimatorTransition>& list, const std::string& where) {
      for (const AnimatorTransition& t : list) {
        if (controller.FindState(t.to) < 0) return Fail(where + ": a transition goes to an unknown state '" + t.to + "'");
      }
      return true;
    };
    if (!check(controller.anyStateTransitions, "any state")) return false;
    for (const AnimatorState& s : controller.states) {
      if (!check(s.transitions, "state '" + s.name + "'")) return false;
    }
    return true;
  }

  // Reads named and inline clips alike; null comes with a recorded fault. A clip without tracks is
  // accepted, with length 0 unless one is given.
  std::shared_ptr<const AnimationClip> Clip(const json& c, const std::string& where) {
    if (!c.is_object()) {
      Fail(where + ": the clip is not an object");
      return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // The wording for messages doubles as the clip's name: clip 'pop' for a named clip, state
    // 'Open' for an inline one.
    clip->name = where;
    float lastKey = 0.0f;
    if (const json* tracks = Member(c, "tracks", json::value_t::array)) {
      for (const json& t : *tracks) {
        if (!Track(t, *clip, where)) return nullptr;
        // Track returned true, so it has appended a track with at least one key, and its last key
        // is the latest.
        lastKey = std::max(lastKey, clip->tracks.back().curve.keys.back().time);
      }
    }
    // Without a length, the clip ends at the latest key of its tracks: last keys at 0.3 and 0.5
    // give 0.5. A given length replaces this even when it is shorter than the keys.
    clip->length = lastKey;
    if (const json* length = Member(c, "length", json::value_t::number_float)) clip->length = length->get<float>();
    if (const json* loop = Member(c, "loop", json::value_t::boolean)) clip->loop = loop->get<bool>();
    if (failed) return nullptr;
    if (clip->length < 0.0f) {
      Fail(where + ": the clip's length is negative");
      return nullptr;
    }
    return clip;
  }

  bool Track(const json& t, AnimationClip& clip, const std::string& where) {
    if (!t.is_object()) return Fail(where + ": a track is not an object");
    AnimationTrack track;
    if (const json* path = Member(t, "path", json::value_t::string)) track.path = path->get<std::string>();
    const json* property = Member(t, "property", json::value_t::string);
    // A missing property and one of the wrong type both take the end iterator; for the wrong type,
    // the message from Member is the one kept.
    auto known = property ? kProperties.find(property->get<std::string>()) : kProperties.end();
    if (known == kProperties.end()) {
      return Fail(where + ": unknown property '" + (property ? property->get<std::string>() : std::string()) + "'");
    }
    track.property = known->second;
    if (const json* how = Member(t, "interpolation", json::value_t::string)) {
      auto mode = kInterpolations.find(how->get<std::string>());
      if (mode == kInterpolations.end()) return Fail(where + ": unknown interpolation '" + how->get<std::string>() + "'");
      track.curve.interpolation = mode->second;
    }
    const json* keys = Member(t, "keys", json::value_t::array);
    // Clip reads the last key of each track, so an empty list cannot pass.
    if (!keys || keys->empty()) return Fail(where + ": a track has no keys");
    for (const json& k : *keys) {
      // The size is checked first because indexing past the end of a const JSON array is
      // undefined. [0.3, 1] gives time 0.3 and value 1; [0.3] and [0.3, 1, 2] fail.
      const std::optional<float> time = k.is_array() && k.size() == 2 ? JsonInput::Float(k[0]) : std::nullopt;
      const std::optional<float> value = k.is_array() && k.size() == 2 ? JsonInput::Float(k[1]) : std::nullopt;
      if (!time || !value) return Fail(where + ": a key is not a [time, value] pair");
      const Keyframe key{*time, *value};
      // Equal times are allowed: 0, 0.3, 0.3 passes, while 0, 0.3, 0.2 fails.
      if (!track.curve.keys.empty() && key.time < track.curve.keys.back().time) {
        return Fail(where + ": keys are not in time order");
      }
      track.curve.keys.push_back(key);
    }
    clip.tracks.push_back(std::move(track));
    // A path or interpolation of the wrong type was recorded by Member while reading went on with
    // the default.
    return !failed;
  }

  // Held by reference, so the lookup must outlive the parser.
  const BehaviourLookup& behaviours;
  // Complete before the first state is read; states that name the same clip share one object.
  std::map<std::string, std::shared_ptr<const AnimationClip>> namedClips;
  bool failed = false;
};

}  // namespace

std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& json,
                                                                  const BehaviourLookup& behaviours,
                                                                  std::string_view source) {
  Parser parser(behaviours);
  std::shared_ptr<AnimatorController> controller = parser.Controller(json);
  if (!controller) Log::Error(std::string(source) + ": " + parser.error + ".");
  return controller;
}

// Malformed text is logged here and faulty content by ParseAnimatorController, so a failed call
// logs once.
std::shared_ptr<const AnimatorController> ParseAnimatorControllerText(std::string_view text,
                                                                      const BehaviourLookup& behaviours,
                                                                      std::string_view source) {
  nlohmann::json json;
  std::string error;
  if (!JsonInput::Parse(text, json, error)) {
    Log::Error(std::string(source) + ": not valid JSON (" + error + ").");
    return nullptr;
  }
  return ParseAnimatorController(json, behaviours, source);
}

}  // namespace engine
