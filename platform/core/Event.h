#pragma once
// Multicast event: subscribers are called in subscription order. Subscribing or
// unsubscribing while it is raised affects the next raise only.
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler h) {
        int id = nextId_++;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    void Unsubscribe(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == id) {
                handlers_.erase(it);
                return;
            }
    }
    // Listener-style names used by the controls.
    int AddListener(Handler h) { return Subscribe(std::move(h)); }
    void RemoveListener(int id) { Unsubscribe(id); }
    void RemoveAllListeners() { handlers_.clear(); }
    void Clear() { handlers_.clear(); }

    bool HasSubscribers() const { return !handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& [id, h] : copy)
            if (h) h(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
};

}  // namespace platform
