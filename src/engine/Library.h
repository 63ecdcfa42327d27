#pragma once
// The clip library: symbols as the editor wrote them, loaded once at start.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An inclusive span of states on which an item stands.
struct Span {
    int first = 1;
    int last = 1;
    bool holds(int state) const { return state >= first && state <= last; }
};

enum class ItemKind {
    Rect,    // a filled, optionally rounded and outlined rectangle
    Ellipse, // an ellipse inscribed in its box
    Text,    // a text box; named ones are fields the code can set
    Image,   // a PNG file from the library folder
    Clip,    // a placement of another symbol
};

// One entry of a symbol's display list, in depth order (first drawn first).
struct Item {
    ItemKind kind = ItemKind::Rect;
    Span span;
    std::string name; // instance name of a placement or name of a text field

    // Box of shapes, texts and images; position of placements.
    double x = 0, y = 0, w = 0, h = 0;

    // Placements only.
    std::string symbol;
    double scale_x = 1, scale_y = 1, alpha = 1;
    bool visible = true;
    std::map<std::string, std::string> vars; // per-instance values, read through ${name}

    // Shapes.
    double radius = 0;
    std::optional<uint32_t> fill;
    std::optional<uint32_t> stroke;
    double stroke_width = 0;

    // Texts. A text may name instance values as ${name}.
    std::string text;
    double size = 24;
    uint32_t color = 0x000000;
    enum class Align { Left, Center, Right } align = Align::Left;
    bool bold = false;

    // Images.
    std::string file;
};

// A frame action of a class-less symbol, run when its state is entered.
struct Action {
    enum class Kind { Stop, GotoAndStop, GotoAndPlay } kind = Kind::Stop;
    int target = 1;
};

struct Symbol {
    std::string name;
    std::string class_name; // empty for a class-less symbol
    int states = 1;
    std::map<std::string, int> labels;
    std::vector<Item> items;
    std::map<int, Action> actions;

    std::optional<int> label_state(std::string_view label) const;
    // The label of the nearest labelled state at or before `state`.
    std::string label_at(int state) const;
    const Item* placement(std::string_view name) const;
    const Item* text_field(std::string_view name) const;
};

class Library {
public:
    const Symbol* find(std::string_view name) const;
    const std::map<std::string, Symbol, std::less<>>& symbols() const { return m_symbols; }
    const std::filesystem::path& folder() const { return m_folder; }
    const std::string& file_name() const { return m_file; }

    void add(Symbol symbol) { m_symbols.insert_or_assign(symbol.name, std::move(symbol)); }
    void set_origin(std::filesystem::path folder, std::string file)
    {
        m_folder = std::move(folder);
        m_file = std::move(file);
    }

private:
    std::map<std::string, Symbol, std::less<>> m_symbols;
    std::filesystem::path m_folder;
    std::string m_file;
};

// The library file's format that this build reads: the `format` field.
constexpr int library_format = 1;

// Placement positions, sizes, scales and other numbers of the file lie within
// ±max_library_number: far beyond any stage, and well inside what the
// renderer's fixed-point coordinates hold.
constexpr double max_library_number = 1e6;

// A child a class reaches by its name, and the class that the child's symbol
// must carry: empty for none (a button, a text field), as a name given alone
// says. Every placement of that name, on any state, must carry it. An
// optional child need not be there; where it is, it carries the class.
struct ChildNeed {
    enum Presence { Required, Optional };
    ChildNeed(const char* child) // NOLINT: a name alone is a child of no class
        : name(child)
    {
    }
    ChildNeed(std::string child, std::string class_of, Presence is = Required)
        : name(std::move(child))
        , class_name(std::move(class_of))
        , presence(is)
    {
    }
    std::string name;
    std::string class_name;
    Presence presence = Required;
};

// What a class expects of the symbol bound to it.
struct ClassNeeds {
    std::vector<ChildNeed> children; // placements or text fields, on any state
    int min_states = 1;
    std::vector<std::string> labels;
};

struct LoadResult {
    std::unique_ptr<Library> library;
    std::string error; // "FILE: symbol NAME: what is wrong", when library is null
};

// Parses library text. `file` names the source in messages; `needs` maps a
// class name to what its symbol must hold.
LoadResult parse_library(std::string_view text, const std::string& file,
    const std::map<std::string, ClassNeeds, std::less<>>& needs);

// Reads and parses a library file.
LoadResult load_library(const std::filesystem::path& path,
    const std::map<std::string, ClassNeeds, std::less<>>& needs);

}
