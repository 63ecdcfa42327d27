#pragma once
// Typed handler lists keyed by (owner object, method).
//
// Adding a handler that is already there changes nothing; removing one that is
// not there changes nothing. Lists may be changed while they are being called:
// a removed entry is skipped at once, an added one runs from the next call on.

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

class Behavior;

struct HandlerKey {
    const void* owner = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method {};

    bool operator==(const HandlerKey&) const = default;
};

template<class T, class M>
HandlerKey handler_key(const T* owner, M method)
{
    static_assert(sizeof(M) <= sizeof(HandlerKey::method), "unsupported member pointer size");
    HandlerKey key;
    key.owner = owner;
    std::memcpy(key.method.data(), &method, sizeof(M));
    return key;
}

template<class... Args>
class HandlerList {
public:
    template<class T>
    void add(T* owner, void (T::*method)(Args...))
    {
        auto key = handler_key(owner, method);
        for (auto& e : m_entries)
            if (!e.removed && e.key == key)
                return;
        m_entries.push_back({ key, [owner, method](Args... args) { (owner->*method)(args...); }, false });
    }

    template<class T>
    void remove(T* owner, void (T::*method)(Args...))
    {
        auto key = handler_key(owner, method);
        for (auto& e : m_entries)
            if (e.key == key)
                e.removed = true;
        compact();
    }

    template<class T>
    bool has(T* owner, void (T::*method)(Args...)) const
    {
        auto key = handler_key(owner, method);
        for (auto& e : m_entries)
            if (!e.removed && e.key == key)
                return true;
        return false;
    }

    void remove_owner(const void* owner)
    {
        for (auto& e : m_entries)
            if (e.key.owner == owner)
                e.removed = true;
        compact();
    }

    void clear()
    {
        for (auto& e : m_entries)
            e.removed = true;
        compact();
    }

    bool empty() const
    {
        for (auto& e : m_entries)
            if (!e.removed)
                return false;
        return true;
    }

    size_t size() const
    {
        size_t n = 0;
        for (auto& e : m_entries)
            n += e.removed ? 0 : 1;
        return n;
    }

    // Calls every handler present when the call starts, unless it is removed
    // before its turn comes.
    void call(Args... args)
    {
        ++m_depth;
        size_t count = m_entries.size();
        for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
            if (m_entries[i].removed)
                continue;
            auto fn = m_entries[i].fn; // the entry may move while it runs
            fn(args...);
        }
        --m_depth;
        compact();
    }

private:
    struct Entry {
        HandlerKey key;
        std::function<void(Args...)> fn;
        bool removed;
    };

    void compact()
    {
        if (m_depth > 0)
            return;
        std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> m_entries;
    int m_depth = 0;
};

}
