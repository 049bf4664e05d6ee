// How each supported C++ field type is read from template JSON and stored into a component:
// bool, int, float, std::string, glm vec2/vec3/vec4, glm::quat, enums by name, Ref<GameObject>,
// Ref<Component type>, std::shared_ptr<resource type> and std::vector of these. A codec turns
// JSON into a checked `Stored` value at load and makes the field's `Value` at instantiation.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldInfo.h"
#include "engine/resources/ReferenceTable.h"
#include "engine/resources/Resources.h"

namespace engine {

// Reached only by types without a specialisation below. The condition is false for any V but
// depends on it, so the compiler reports it on use of such a type and not when it merely reads
// this header.
template <class V>
struct FieldCodec {
  static_assert(sizeof(V) == 0, "this C++ type cannot be an editor field; see FieldCodec.h for the supported ones");
};

// Codec for types whose parsed form is already the final value. The type of out picks the
// FieldReader::Read overload, and Make copies from a const value, so one parsed value can be
// applied to many components.
template <class V, FieldKind K>
struct PlainCodec {
  using Value = V;
  using Stored = V;
  static constexpr FieldKind kKind = K;
  static constexpr FieldKind kElementKind = K;
  bool Parse(const Json& json, FieldContext&, Stored& out, std::string& error) const {
    return FieldReader::Read(json, out, error);
  }
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(V); }
};

template <> struct FieldCodec<bool> : PlainCodec<bool, FieldKind::Bool> {};
template <> struct FieldCodec<int> : PlainCodec<int, FieldKind::Int> {};
template <> struct FieldCodec<float> : PlainCodec<float, FieldKind::Float> {};
template <> struct FieldCodec<std::string> : PlainCodec<std::string, FieldKind::String> {};
template <> struct FieldCodec<glm::vec2> : PlainCodec<glm::vec2, FieldKind::Vec2> {};
template <> struct FieldCodec<glm::vec3> : PlainCodec<glm::vec3, FieldKind::Vec3> {};
template <> struct FieldCodec<glm::vec4> : PlainCodec<glm::vec4, FieldKind::Vec4> {};
template <> struct FieldCodec<glm::quat> : PlainCodec<glm::quat, FieldKind::Quaternion> {};

// {"ref": "path/from/root"} for a GameObject, plus "component": "Type" (optional: the first
// component of the field's type) for a component; null for none.
template <class T>
struct FieldCodec<Ref<T>> {
  // References are resolved in two steps: Parse yields a TemplateRef, which stands for a place in
  // the template, and Make turns it into a live object through the ReferenceTable.
  static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>,
                "a reference field refers to a GameObject or a component");
  using Value = Ref<T>;
  using Stored = TemplateRef;
  static constexpr FieldKind kKind = std::is_same_v<T, GameObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
  static constexpr FieldKind kElementKind = kKind;
  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const {
    // Passing T's type lets the context check the component's class at load, before any object
    // exists.
    return context.ResolveReference(json, typeid(T), out, error);
  }
  Value Make(const Stored& stored, const ReferenceTable& refs) const {
    // dynamic_cast gives null both for a null result and for an object of another class, so the
    // Ref is then built from null.
    return Value(dynamic_cast<T*>(refs.Resolve(stored)));
  }
  std::type_index Target() const { return typeid(T); }
};

// A resource path ("Texture/UI/Icon"), loaded once with the template; null or "" for none. A
// path with no resource behind it is logged and leaves the field empty.
template <class R>
  requires std::is_base_of_v<Resource, R>
struct FieldCodec<std::shared_ptr<R>> {
  using Value = std::shared_ptr<R>;
  using Stored = std::shared_ptr<R>;
  static constexpr FieldKind kKind = FieldKind::Resource;
  static constexpr FieldKind kElementKind = kKind;
  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const {
    // Cleared first, so that null and an empty path can both return success with no resource set.
    out.reset();
    if (FieldReader::IsNull(json)) return true;
    std::string path;
    if (!FieldReader::Read(json, path, error)) {
      // Replaces the string reader's message, which would ask for a string without saying that a
      // path is meant.
      error = "expected a resource path, got " + FieldReader::Describe(json);
      return false;
    }
    if (path.empty()) return true;
    out = Resources::Load<R>(path);
    // Reported through the context while Parse still succeeds, so a missing resource does not
    // count as malformed JSON.
    if (!out) context.ReportError("no resource at \"" + path + "\"; the field stays empty");
    return true;
  }
  // Copies only the pointer, so every component given this value shares the one loaded resource.
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(R); }
};

// An enum written as the name of its value.
template <class E>
struct EnumCodec {
  using Value = E;
  using Stored = E;
  static constexpr FieldKind kKind = FieldKind::Enum;
  static constexpr FieldKind kElementKind = kKind;
  std::vector<std::pair<std::string, E>> names;

  bool Parse(const Json& json, FieldContext&, Stored& out, std::string& error) const {
    std::string name;
    if (!FieldReader::Read(json, name, error)) return false;
    // The match is exact and case-sensitive, and the first entry wins if a name is listed twice.
    // With the names Tap and Press, the text Hold gives: unknown value "Hold" (one of: Tap Press).
    for (const auto& [n, value] : names) {
      if (n == name) {
        out = value;
        return true;
      }
    }
    error = "unknown value \"" + name + "\" (one of:";
    for (const auto& entry : names) error += " " + entry.first;
    error += ")";
    return false;
  }
  Value Make(const Stored& stored, const ReferenceTable&) const { return stored; }
  std::type_index Target() const { return typeid(E); }
};

// Builds a list codec from any element codec: both Parse and Make run the element's own version on
// each entry, in order. An empty JSON array is valid and gives an empty vector.
template <class ElementCodec>
struct ListCodec {
  using Value = std::vector<typename ElementCodec::Value>;
  using Stored = std::vector<typename ElementCodec::Stored>;
  static constexpr FieldKind kKind = FieldKind::List;
  // Takes the element's own kind, so a list of lists reports List here, not the innermost kind.
  static constexpr FieldKind kElementKind = ElementCodec::kKind;
  // Held as an object because a codec can carry state, such as EnumCodec's table of names.
  ElementCodec element;

  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const {
    std::vector<const Json*> elements;
    if (!FieldReader::Elements(json, elements, error)) return false;
    out.clear();
    out.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
      typename ElementCodec::Stored stored{};
      if (!element.Parse(*elements[i], context, stored, error)) {
        // One bad element fails the whole list, and nested lists add one index per level. For a
        // list of ints, [1, "x"] gives: element 1: expected an int, got a string.
        error = "element " + std::to_string(i) + ": " + error;
        return false;
      }
      out.push_back(std::move(stored));
    }
    return true;
  }
  Value Make(const Stored& stored, const ReferenceTable& refs) const {
    Value value;
    value.reserve(stored.size());
    for (const auto& s : stored) value.push_back(element.Make(s, refs));
    return value;
  }
  // Reports the element's type, so a list of references still tells which class it refers to.
  std::type_index Target() const { return element.Target(); }
};

// Resolves the element codec recursively, so an unsupported element type stops at the assertion in
// the primary template.
template <class E>
struct FieldCodec<std::vector<E>> : ListCodec<FieldCodec<E>> {};

// Tells MakeField whether a value is a single reference: void means it is not. A vector of Ref
// also gives void, so list fields get no assign or find operation.
template <class V>
struct RefTarget {
  using type = void;
};
template <class T>
struct RefTarget<Ref<T>> {
  using type = T;
};

// A field of `Owner` written through `setter(Owner&, Value&&)`.
template <class Owner, class Codec, class Setter>
FieldInfo MakeField(std::string name, Codec codec, Setter setter) {
  using Stored = typename Codec::Stored;
  using Value = typename Codec::Value;
  // The typed codec and setter are hidden behind std::function here, which lets FieldInfo be one
  // plain class for all field types. The lambdas capture copies, because they outlive this call.
  // Parse and apply must agree on Stored, since it is the type placed in the std::any.
  FieldInfo::Operations ops;
  ops.parse = [codec](const Json& json, FieldContext& context, std::any& out, std::string& error) {
    Stored stored{};
    if (!codec.Parse(json, context, stored, error)) return false;
    // Written only after a successful parse, so a failure leaves the caller's value untouched.
    out = std::move(stored);
    return true;
  };
  ops.apply = [codec, setter](Component& owner, const std::any& value, const ReferenceTable& refs) {
    auto* typed = dynamic_cast<Owner*>(&owner);
    // The pointer form of any_cast gives null on a type mismatch where the reference form would
    // throw. A wrong owner class or an empty any therefore leaves the component unchanged.
    const auto* stored = std::any_cast<Stored>(&value);
    if (typed && stored) setter(*typed, codec.Make(*stored, refs));
  };
  if constexpr (!std::is_void_v<typename RefTarget<Value>::type>) {
    using T = typename RefTarget<Value>::type;
    ops.assign = [setter](Component& owner, Object* value) {
      auto* typed = dynamic_cast<Owner*>(&owner);
      T* target = dynamic_cast<T*>(value);
      // A null value is allowed and clears the field, whereas a non-null object that is not a T is
      // refused. Testing target alone would reject both.
      if (!typed || (value && !target)) return false;
      setter(*typed, Value(target));
      return true;
    };
    // Captures nothing, because the lookup depends only on T: the object itself for an object
    // reference, otherwise its component of that class.
    ops.find = [](GameObject& source) -> Object* {
      if constexpr (std::is_same_v<T, GameObject>) {
        return &source;
      } else {
        return source.GetComponent<T>();
      }
    };
  }
  return FieldInfo(std::move(name), Codec::kKind, Codec::kElementKind, codec.Target(), std::move(ops));
}

}  // namespace engine
