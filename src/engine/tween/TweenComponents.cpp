/*
 * Describes TweenAnimation to the component registry by pairing each field name with a member. The
 * kind of tween is chosen from a list written out by hand, while the ease names come from a loop
 * over the ease table. The two events take decoded message listeners, which AddListeners wraps as
 * persistent listeners of a TweenEvent.
 */
#include "engine/tween/TweenComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/tween/MessageListenerCodec.h"
#include "engine/tween/TweenAnimation.h"

namespace engine {
namespace {

// Every ease by the name in the eases table ("OutQuad").
EnumCodec<Ease> EaseNames() {
  // The loop needs the Ease values to run from 0 up to Count without gaps. A new ease placed
  // before Count is picked up here without a change.
  EnumCodec<Ease> codec;
  for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
    const auto ease = static_cast<Ease>(i);
    codec.names.emplace_back(std::string(Eases::Name(ease)), ease);
  }
  return codec;
}

// Appends and does not replace, so setting the same property twice makes its listeners fire twice.
// The vector is a local copy, which is why its elements can be moved into the lambdas.
void AddListeners(TweenEvent& event, std::vector<MessageListener> listeners) {
  for (MessageListener& listener : listeners) event.AddPersistentListener([l = std::move(listener)] { l.Send(); });
}

}  // namespace

void RegisterTweenComponents(ComponentRegistry& registry) {
  registry.Register<TweenAnimation>("TweenAnimation")
      .Enum("type", &TweenAnimation::type,
            {{"Move", TweenAnimationType::Move},
             {"LocalMove", TweenAnimationType::LocalMove},
             {"Rotate", TweenAnimationType::Rotate},
             {"LocalRotate", TweenAnimationType::LocalRotate},
             {"Scale", TweenAnimationType::Scale},
             {"Fade", TweenAnimationType::Fade},
             {"AnchorPos", TweenAnimationType::AnchorPos}})
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease, EaseNames())
      .Field("useFrom", &TweenAnimation::useFrom)
      .Field("from", &TweenAnimation::from)
      .Field("to", &TweenAnimation::to)
      .Field("isSpeedBased", &TweenAnimation::isSpeedBased)
      .Field("ignoreTimeScale", &TweenAnimation::ignoreTimeScale)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Property("onComplete", MessageListenerCodec{},
                [](TweenAnimation& t, std::vector<MessageListener> l) { AddListeners(t.onComplete, std::move(l)); })
      .Property("onRewind", MessageListenerCodec{},
                [](TweenAnimation& t, std::vector<MessageListener> l) { AddListeners(t.onRewind, std::move(l)); });
}

}  // namespace engine
