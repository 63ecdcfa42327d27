// The scenario runner as a program: exit codes, the FAIL line, messages with
// line numbers, the transcript of the runner's own lines, shots and options.
// It runs the built morvaletzu-sim (beside the test binary's folder) on the
// scripts of the fixture library.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cairo.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Starts the built runner as a child process through the shell and checks its exit code, both
// output streams and the pictures it writes. run_sim() joins the pieces: it quotes the paths,
// changes folder, keeps the error stream in a temporary file and returns a SimResult. Tests that
// write files work in a folder named by process id, so test processes running at once do not
// collide, and remove it at the end.
const fs::path fixtures = fs::path(MV_FIXTURES_DIR) / "runner";

fs::path sim_binary()
{
    return MV_SIM_BINARY;
}

std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string read_all(const fs::path& p)
{
    // A file that cannot be opened reads as an empty string. Binary mode keeps the bytes
    // unchanged.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct SimResult {
    // Stays -1 when the command could not be started or did not exit normally, so it matches no
    // real exit code.
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the runner in `dir` with the given arguments (paths are the test's own).
SimResult run_sim(const std::string& args, const fs::path& dir = fixtures)
{
    // args goes into the command as it stands, so that it can hold several words; callers must
    // quote any path in it themselves.
    SimResult r;
    fs::path err = fs::temp_directory_path() / ("mv-sim-err-" + std::to_string(::getpid()));
    // popen() hands back only standard output, so the error stream goes to a file and the two can
    // be compared apart.
    std::string cmd = "cd " + quoted(dir.string()) + " && " + quoted(sim_binary().string()) + " " + args + " 2>"
        + quoted(err.string());
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf;
    size_t n = 0;
    // Output is read to its end before pclose(); a child blocked on a full pipe would otherwise
    // never finish.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = read_all(err);
    fs::remove(err);
    return r;
}

class SimRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(sim_binary()))
            GTEST_FAIL() << "the runner is not built at " << sim_binary();
    }
};

TEST_F(SimRunner, ExitCodesAndMessages)
{
    struct Case {
        const char* script;
        int code;
        const char* err; // what the error stream holds
    };
    const Case cases[] = {
        { "fail.sim", 1, "FAIL line 3: expected state root 2, got 1\n" },
        { "text.sim", 1, "FAIL line 2: expected text lines \"上 下\", got \"上\\n下\"\n" },
        { "unknown.sim", 2, "unknown.sim line 3: unknown step 'jump'\n" },
        { "badarg.sim", 2, "badarg.sim line 2: a frame count must be an integer, not 'many'\n" },
        { "nopath.sim", 2, "nopath.sim line 2: 'root.nothing' names no clip\n" },
        { "quote.sim", 2, "quote.sim line 2: unterminated quote\n" },
        { "wait_too_long.sim", 2, "wait_too_long.sim line 2: a time is at most 3600000 ms (one hour), not 1e300\n" },
        { "frames_too_many.sim", 2,
            "frames_too_many.sim line 2: a frame count is at most 108000 (one hour), not 2000000000\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SimResult r = run_sim(std::string("--data . ") + c.script);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(SimRunner, PassingScriptPrintsOnlyItsTranscript)
{
    fs::path dir = fs::temp_directory_path() / ("mv-sim-pass-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The runner works in the temporary folder, where the script's shot.png lands, so the library
    // and the script need full paths.
    SimResult r = run_sim("--data " + quoted(fixtures.string()) + " " + quoted((fixtures / "pass.sim").string()), dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "tap btn -> btn\ntapat 5 5 -> nothing\ntapat 150 150 -> root\n");

    // The shot is the 320 x 480 screen: the stage at half size, centred.
    cairo_surface_t* shot = cairo_image_surface_create_from_png((dir / "shot.png").c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(shot), 320);
    EXPECT_EQ(cairo_image_surface_get_height(shot), 480);
    // Cairo requires a flush before the pixels are read directly. The stride counts bytes, so it
    // is added to the byte pointer before the cast to 32-bit pixels, and the mask drops the top
    // byte, which is not colour.
    cairo_surface_flush(shot);
    auto pixel = [&](int x, int y) {
        auto* row = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(shot) + y * cairo_image_surface_get_stride(shot));
        return row[x] & 0xffffffu;
    };
    // At half size the rect covers (50, 50) to (150, 100): x = 75 lies inside it and x = 45 just
    // left of it.
    EXPECT_EQ(pixel(75, 75), 0xff0000u); // the red rect of (100, 100) - (300, 200)
    EXPECT_EQ(pixel(45, 75), 0xffffffu);
    EXPECT_EQ(pixel(220, 70), 0xffffffu); // the hidden box
    cairo_surface_destroy(shot);
    fs::remove_all(dir);
}

TEST_F(SimRunner, SeveralScriptsRunInTurnAndStopAtTheFirstFailure)
{
    fs::path dir = fs::temp_directory_path() / ("mv-sim-several-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string args = "--data " + quoted(fixtures.string());
    for (const char* s : { "pass.sim", "fail.sim", "unknown.sim" })
        args += " " + quoted((fixtures / s).string());
    SimResult r = run_sim(args, dir);
    // unknown.sim alone would give code 2, so code 1 and the single message show that it was never
    // reached. With several scripts, an extra line names the one that failed.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "FAIL line 3: expected state root 2, got 1\nin " + (fixtures / "fail.sim").string() + "\n");
    EXPECT_EQ(r.out, "tap btn -> btn\ntapat 5 5 -> nothing\ntapat 150 150 -> root\n");
    fs::remove_all(dir);
}

TEST_F(SimRunner, BadCommandLinesAndLibraries)
{
    fs::path broken = fs::temp_directory_path() / ("mv-sim-broken-" + std::to_string(::getpid()));
    fs::create_directories(broken / "rootless");
    std::ofstream(broken / "rootless" / "library.json") << "{ \"format\": 1, \"symbols\": { \"Box\": { } } }";
    std::ofstream(broken / "library.json") << "{ \"format\": 1, \"symbols\": { \"AppRoot\": { \"items\": [ { \"clip\": \"Gone\", \"name\": \"g\" } ] } } }";
    // The game's own library with the music player swapped for a close button.
    std::string game_library = read_all(fs::path(MV_DATA_DIR) / "library.json");
    const std::string player = "\"clip\": \"MusicPlayer\"";
    ASSERT_NE(game_library.find(player), std::string::npos);
    game_library.replace(game_library.find(player), player.size(), "\"clip\": \"AdWindowCloseButton\"");
    fs::create_directories(broken / "swapped");
    std::ofstream(broken / "swapped" / "library.json") << game_library;

    struct Case {
        std::string args;
        std::string err_has;
    };
    const Case cases[] = {
        { "", "no script given" },
        { "--data", "--data needs a folder" },
        { "--speed 2 pass.sim", "unknown option --speed" },
        { "--data . missing.sim", "missing.sim: cannot be read" },
        { "--data . .", ".: cannot be read" },
        { "--data " + quoted(broken.string()) + " pass.sim", "Gone" },
        { "--data " + quoted((broken / "rootless").string()) + " pass.sim", "no symbol AppRoot" },
        { "--data " + quoted((broken / "swapped").string()) + " pass.sim",
            "symbol AppRoot: places 'bgmc2' as 'AdWindowCloseButton' of no class; class AppRoot needs it of class MusicPlayer" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        SimResult r = run_sim(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    fs::remove_all(broken);
}

TEST_F(SimRunner, SharePicturesAreWrittenNumberedFromOne)
{
    // The game's own title menu shares its card through the composer.
    fs::path dir = fs::temp_directory_path() / ("mv-sim-shares-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The ad window is closed first, then the share button is tapped twice, so two pictures are
    // due.
    std::ofstream(dir / "share.sim") << "launch\nframe 20\ntap adwindow.cmwind_btn\nframe 5\n"
                                        "tap title.twittBtn\nframe 5\ntap title.twittBtn\n";
    SimResult r = run_sim("--data " + quoted(MV_DATA_DIR) + " --pictures pictures share.sim", dir);
    EXPECT_EQ(r.code, 0) << r.err;
    size_t composers = 0;
    // The leading newline ties the match to the start of a line, so the word inside another line
    // is not counted. Searching on from at + 1 steps past the match just found.
    for (size_t at = r.out.find("\ncomposer 512x512 "); at != std::string::npos; at = r.out.find("\ncomposer 512x512 ", at + 1))
        ++composers;
    EXPECT_EQ(composers, 2u) << r.out;
    for (const char* name : { "1.png", "2.png" }) {
        cairo_surface_t* s = cairo_image_surface_create_from_png((dir / "pictures" / name).c_str());
        EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << name;
        EXPECT_EQ(cairo_image_surface_get_width(s), 512) << name;
        EXPECT_EQ(cairo_image_surface_get_height(s), 512) << name;
        cairo_surface_destroy(s);
    }
    EXPECT_FALSE(fs::exists(dir / "pictures" / "3.png"));
    fs::remove_all(dir);
}

TEST_F(SimRunner, PicturesFolderIsMadeWhenAsked)
{
    // Two levels that do not exist yet, so the runner has to make the parent as well. The script
    // fails on purpose: the folder must be there even though the run ends with code 1.
    fs::path dir = fs::temp_directory_path() / ("mv-sim-pictures-" + std::to_string(::getpid())) / "deep";
    SimResult r = run_sim("--data . --pictures " + quoted(dir.string()) + " fail.sim");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(fs::is_directory(dir));
    fs::remove_all(dir.parent_path());
}

}
