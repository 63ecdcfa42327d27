// morvaletzu-sim: runs scenario scripts on the headless platform and prints
// their transcripts. Usage: morvaletzu-sim [--data DIR] [--pictures DIR] SCRIPT...

#include "engine/Check.h"
#include "game/Game.h"
#include "sim/Runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage(const std::string& why)
{
    std::cerr << "morvaletzu-sim: " << why << "\n"
              << "usage: morvaletzu-sim [--data DIR] [--pictures DIR] SCRIPT...\n"
              << "a step lasts at most an hour: frame N up to 108000, wait MS up to 3600000\n";
    return 2;
}

}

int main(int argc, char** argv)
{
    std::filesystem::path data = MV_DATA_DIR;
    sim::Options options;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--data" || arg == "--pictures") {
            if (i + 1 >= argc)
                return usage(arg + " needs a folder");
            std::filesystem::path value = argv[++i];
            if (arg == "--data")
                data = value;
            else
                options.pictures = value;
        } else if (arg.starts_with("--")) {
            return usage("unknown option " + arg);
        } else {
            scripts.push_back(arg);
        }
    }
    if (scripts.empty())
        return usage("no script given");
    if (!options.pictures.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.pictures, ec);
        if (ec)
            return usage("cannot make the folder " + options.pictures.string() + ": " + ec.message());
    }

    auto loaded = game::load_game_library(data);
    if (!loaded.library) {
        std::cerr << loaded.error << '\n';
        return 2;
    }
    engine::set_data_fault_status(2);

    sim::Runner runner(*loaded.library, game::build_settings(), std::cout, std::cerr, options);
    for (const std::string& name : scripts) {
        // A folder opens as a stream that reads nothing, which would pass for
        // an empty script.
        std::error_code ec;
        std::ifstream in(name, std::ios::binary);
        if (!in || std::filesystem::is_directory(name, ec)) {
            std::cerr << name << ": cannot be read\n";
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (int code = runner.run(name, text.str()); code != 0) {
            // A failed check names its line only; with several scripts, say whose.
            if (code == 1 && scripts.size() > 1)
                std::cerr << "in " << name << '\n';
            return code;
        }
    }
    return 0;
}
