// Declares the editor fields of a component class being registered, in declaration order:
//   registry.Register<Missile, WeaponEntity>("WeaponEntity_Missile")
//       .Field("speed", &Missile::speed)
//       .Field("trail", &Missile::trail)                    // Ref<LineRenderer>
//       .Enum("mode", &Missile::mode, {{"Tap", Mode::Tap}, {"Press", Mode::Press}})
//       .Field("btnFire", &Missile::btnFire).Attribute("UIItem", "btnFire");
// A field whose JSON is not one of FieldCodec's kinds (a mesh description, an embedded controller, an
// enum with its own name table) passes its own codec: a struct shaped like the ones in FieldCodec.h.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/resources/ComponentType.h"
#include "engine/resources/FieldCodec.h"

namespace engine {

template <class M>
struct EnumOf {
  using type = M;
};
template <class E>
struct EnumOf<std::vector<E>> {
  using type = E;
};

template <class T>
class ComponentTypeBuilder {
 public:
  // `type` is null when the registration was refused (already logged); every call is then ignored.
  explicit ComponentTypeBuilder(ComponentType* type) : type(type) {}

  // A data member of T (or of one of its bases).
  template <class V, class U>
    requires std::is_base_of_v<U, T> && (!std::is_function_v<V>)
  ComponentTypeBuilder& Field(std::string name, V U::*member) {
    return Add(MakeField<T>(std::move(name), FieldCodec<V>{}, [member](T& owner, V&& value) {
      owner.*member = std::move(value);
    }));
  }

  // A setter member function taking the value (by value or by const reference).
  template <class P, class U>
    requires std::is_base_of_v<U, T>
  ComponentTypeBuilder& Field(std::string name, void (U::*setter)(P)) {
    using V = std::remove_cvref_t<P>;
    return Add(MakeField<T>(std::move(name), FieldCodec<V>{}, [setter](T& owner, V&& value) {
      (owner.*setter)(std::move(value));
    }));
  }

  // A field written by any callable `setter(T&, V)`.
  template <class V, class F>
  ComponentTypeBuilder& Property(std::string name, F setter) {
    return Add(MakeField<T>(std::move(name), FieldCodec<V>{}, [setter](T& owner, V&& value) {
      setter(owner, std::move(value));
    }));
  }

  // A data member read by `codec` (its Value is stored into the member).
  template <class Codec, class V, class U>
    requires std::is_base_of_v<U, T> && (!std::is_function_v<V>)
  ComponentTypeBuilder& Field(std::string name, V U::*member, Codec codec) {
    return Add(MakeField<T>(std::move(name), std::move(codec), [member](T& owner, typename Codec::Value&& value) {
      owner.*member = std::move(value);
    }));
  }

  // A field read by `codec` and written by any callable `setter(T&, Codec::Value)`.
  template <class Codec, class F>
  ComponentTypeBuilder& Property(std::string name, Codec codec, F setter) {
    return Add(MakeField<T>(std::move(name), std::move(codec), [setter](T& owner, typename Codec::Value&& value) {
      setter(owner, std::move(value));
    }));
  }

  // An enum member (or a std::vector of them) written in templates by the names given here.
  template <class M, class U>
    requires std::is_base_of_v<U, T>
  ComponentTypeBuilder& Enum(std::string name, M U::*member,
                             std::initializer_list<std::pair<std::string_view, typename EnumOf<M>::type>> names) {
    using E = typename EnumOf<M>::type;
    static_assert(std::is_enum_v<E>, "Enum() takes an enum member or a std::vector of one");
    EnumCodec<E> codec;
    for (const auto& [n, value] : names) codec.names.emplace_back(std::string(n), value);
    auto setter = [member](T& owner, M&& value) { owner.*member = std::move(value); };
    if constexpr (std::is_enum_v<M>) {
      return Add(MakeField<T>(std::move(name), codec, setter));
    } else {
      return Add(MakeField<T>(std::move(name), ListCodec<EnumCodec<E>>{codec}, setter));
    }
  }

  // Marks the field declared last (e.g. "UIItem" with the name of the child it binds to).
  ComponentTypeBuilder& Attribute(std::string key, std::string value) {
    if (last) last->SetAttribute(std::move(key), std::move(value));
    return *this;
  }

  const ComponentType* Type() const { return type; }

 private:
  ComponentTypeBuilder& Add(FieldInfo field) {
    if (type) last = type->AddField(std::move(field));
    return *this;
  }

  ComponentType* type;
  FieldInfo* last = nullptr;
};

}  // namespace engine
