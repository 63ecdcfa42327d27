// Fuzzes the clip library parser. Whatever the bytes, parsing ends with a
// library or with one message that names the file, and a library that comes
// back holds everything the loader promises to have checked.

#include "engine/Library.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

// Children of no class, of a class, and one that may be absent.
const std::map<std::string, engine::ClassNeeds, std::less<>> needs = {
    { "Menu",
        engine::ClassNeeds {
            { { "startBtn", "Button" }, "best", { "help", "Button", engine::ChildNeed::Optional } }, 2, { "menu" } } },
    { "Button", engine::ClassNeeds { {}, 3, { "off" } } },
};

void require(bool ok)
{
    if (!ok)
        std::abort();
}

void check_library(const engine::Library& lib)
{
    std::map<std::string_view, int> incoming; // placements of each symbol
    for (auto& [name, s] : lib.symbols()) {
        require(s.states >= 1);
        for (auto& [label, state] : s.labels)
            require(state >= 1 && state <= s.states);
        for (auto& [state, action] : s.actions) {
            require(state >= 1 && state <= s.states);
            require(action.target >= 1 && action.target <= s.states);
        }
        for (auto& item : s.items) {
            require(item.span.first >= 1 && item.span.first <= item.span.last && item.span.last <= s.states);
            for (double v : { item.x, item.y, item.w, item.h, item.scale_x, item.scale_y, item.alpha, item.radius,
                     item.stroke_width, item.size })
                require(std::abs(v) <= engine::max_library_number);
            if (item.kind == engine::ItemKind::Clip) {
                require(!item.name.empty() && lib.find(item.symbol) != nullptr);
                ++incoming[item.symbol];
            }
        }
        if (!s.class_name.empty()) {
            auto it = needs.find(s.class_name);
            require(it != needs.end() && s.states >= it->second.min_states);
            for (auto& child : it->second.children) {
                bool found = false;
                for (auto& item : s.items) {
                    if (item.name != child.name)
                        continue;
                    if (item.kind == engine::ItemKind::Clip) {
                        require(lib.find(item.symbol)->class_name == child.class_name);
                        found = true;
                    } else if (item.kind == engine::ItemKind::Text) {
                        require(child.class_name.empty());
                        found = true;
                    }
                }
                require(found || child.presence == engine::ChildNeed::Optional);
            }
            for (auto& label : it->second.labels)
                require(s.label_state(label).has_value());
        }
    }
    // No symbol places itself: peeling off symbols that nothing places must
    // reach every symbol.
    std::vector<const engine::Symbol*> ready;
    for (auto& [name, s] : lib.symbols())
        if (incoming[name] == 0)
            ready.push_back(&s);
    size_t peeled = 0;
    while (!ready.empty()) {
        auto* s = ready.back();
        ready.pop_back();
        ++peeled;
        for (auto& item : s->items)
            if (item.kind == engine::ItemKind::Clip && --incoming[item.symbol] == 0)
                ready.push_back(lib.find(item.symbol));
    }
    require(peeled == lib.symbols().size());
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = engine::parse_library(text, "fuzz.json", needs);
    if (!result.library) {
        require(result.error.rfind("fuzz.json: ", 0) == 0);
        require(result.error.find('\n') == std::string::npos);
        return 0;
    }
    require(result.error.empty());
    check_library(*result.library);
    return 0;
}
