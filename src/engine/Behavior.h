#pragma once
// The class object bound to a clip: the C++ screen of an editor-made symbol.

#include "engine/Clip.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class Stage;

// Lets the scenario runner and tests read and set a class's fields by the
// names they have in the code.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, double& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
};

class Behavior {
public:
    virtual ~Behavior();

    // The setup of a state, run as the clip enters it.
    virtual void enter(int state) { (void)state; }
    // Lists the fields the runner may read or set.
    virtual void describe(FieldVisitor&) { }

    Clip& clip() const { return *m_clip; }
    Stage& stage() const { return m_clip->stage(); }
    Clip& root() const;
    bool alive() const { return *m_alive; }

    // Wraps a callback so that it does nothing once this object is gone.
    template<class... Args>
    std::function<void(Args...)> guard(std::function<void(Args...)> fn) const
    {
        std::weak_ptr<bool> token = m_alive;
        return [token, fn = std::move(fn)](Args... args) {
            if (auto t = token.lock(); t && *t)
                fn(args...);
        };
    }

    // Pointer handlers on a child (or this clip), owned by this object.
    template<class T>
    void on_click(Clip& target, void (T::*method)()) { target.add_handler(PointerEvent::Click, static_cast<T*>(this), method); }
    template<class T>
    void off_click(Clip& target, void (T::*method)()) { target.remove_handler(PointerEvent::Click, static_cast<T*>(this), method); }

private:
    friend class Clip;
    friend class Stage;
    Clip* m_clip = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Binds class names of the library to factories.
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Behavior>()>;
    void add(std::string name, Factory f) { m_factories[std::move(name)] = std::move(f); }
    std::unique_ptr<Behavior> make(std::string_view name) const
    {
        auto it = m_factories.find(name);
        return it == m_factories.end() ? nullptr : it->second();
    }
    bool has(std::string_view name) const { return m_factories.find(name) != m_factories.end(); }

private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

}
