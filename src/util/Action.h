// A multicast event: handlers are added and removed by token and all run, in the order added,
// when the event is raised. Adding or removing during a raise affects only later raises.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Action {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Add(Handler handler) {
    Token token = ++lastToken;
    handlers.emplace_back(token, std::move(handler));
    return token;
  }

  // Returns whether a handler was removed.
  bool Remove(Token token) {
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
      if (it->first == token) {
        handlers.erase(it);
        return true;
      }
    }
    return false;
  }

  void Invoke(Args... args) const {
    // A copy, so a handler that adds or removes handlers cannot invalidate this walk.
    std::vector<std::pair<Token, Handler>> snapshot = handlers;
    for (const auto& entry : snapshot) entry.second(args...);
  }

  bool Empty() const { return handlers.empty(); }

 private:
  std::vector<std::pair<Token, Handler>> handlers;
  Token lastToken = 0;
};
