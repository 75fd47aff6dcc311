// Multicast events: subscribers are called in subscription order; a subscription can be removed by its token.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }

    // A handler may subscribe or unsubscribe while the event is raised; the change applies to the next raise.
    void Raise(Args... args) const {
        auto snapshot = handlers_;
        for (auto& [token, handler] : snapshot) handler(args...);
    }

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace Platform
