// The flickvane executable with its window, drawn off screen (SDL's offscreen driver) against a loopback
// catalogue whose posters are solid squares of one colour: what the home screen shows, and the window's
// command-line errors.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frontend/Layout.h"
#include "platform/image/ImageDecoder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

// IsPoster looks for this colour again in the screenshots, so whatever else the window draws
// within its tolerance counts as poster too.
constexpr std::uint8_t Poster[3] = {200, 60, 150};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Encodes 100 by 150 pixels, 45000 bytes of RGB in rows of 300, to a PNG in memory. The callback
// appends what it is given, so the result does not depend on how many pieces the encoder writes.
std::string PosterPng() {
    constexpr int w = 100, h = 150;
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), Poster, Poster + 3);
    std::string bytes;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
        &bytes, w, h, 3, rgb.data(), w * 3);
    return bytes;
}

class WindowTest : public ::testing::Test {
protected:
    // Serves the sample catalogue from the loopback server and points the app's environment
    // variables at it. The stream route reads folder_ only when a request comes in, so it can be
    // set up before folder_ has its value.
    void SetUp() override {
        const std::filesystem::path sample = std::string(FLICKVANE_SOURCE_DIR) + "/data/sample-catalogue";
        for (const char* name : {"movies.json", "persons.json", "home.json"}) {
            std::string body = ReadFile(sample / name);
            // The sample files name absolute hosts; left as they are, the app would ask those for
            // posters and streams instead of the loopback server.
            for (const auto& [host, path] : {std::pair{"https://img.flickvane.example", "/img"},
                                             std::pair{"https://stream.flickvane.example", "/stream"}}) {
                const std::string from = host;
                // The search resumes at the start of the text just put in, so the loop ends only
                // as long as the replacement does not itself contain the host.
                for (auto at = body.find(from); at != std::string::npos; at = body.find(from, at)) {
                    body.replace(at, from.size(), server_.Url(path));
                }
            }
            server_.Serve(std::string("/cdn/") + name, body);
            // Kept after the rewriting, so that a test can change a title and serve the result
            // again with its links still pointing here.
            if (name == std::string("movies.json")) movies_ = body;
        }
        server_.RoutePrefix("GET", "/img/", {.body = PosterPng(), .contentType = "image/png"});
        // Every movie plays the test stream (made by the first test that needs it).
        server_.RoutePrefix("GET", "/stream/", {.dynamic = [this](const LoopbackServer::RecordedRequest& request) {
                                // Only the last part of the path picks the file:
                                // /stream/7/part1.ts reads part1.ts. Films with different stream
                                // addresses thus share one folder.
                                const auto name = request.path.substr(request.path.rfind('/') + 1);
                                const auto file = folder_ / "stream" / name;
                                if (!std::filesystem::exists(file)) return LoopbackServer::Reply{.status = 404};
                                return LoopbackServer::Reply{.body = ReadFile(file)};
                            }});
        for (const char* name : {"MOVIES", "PERSONS", "HOME"}) {
            const std::string file = name == std::string("MOVIES")    ? "movies.json"
                                     : name == std::string("PERSONS") ? "persons.json"
                                                                      : "home.json";
            environment_.Set(std::string("FLICKVANE_") + name + "_URL", server_.Url("/cdn/" + file));
            // The fixture serves no file under /cms/, so the catalogue has to come from the /cdn/
            // addresses.
            environment_.Set(std::string("FLICKVANE_") + name + "_BACKUP_URL", server_.Url("/cms/" + file));
        }
        environment_.Set("FLICKVANE_PROBE_URL", server_.Url("/img/probe.png"));
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("flickvane-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    ProcessResult RunScript(const std::string& script, std::vector<std::string> flags = {}) {
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the script before the app is started to read it.
        std::ofstream(folder_ / "script.txt") << script;
        // The data directory stays until TearDown, so several runs within one test share it.
        std::vector<std::string> argv = {FLICKVANE_EXECUTABLE, "--data-dir", (folder_ / "data").string()};
        argv.insert(argv.end(), flags.begin(), flags.end());
        argv.insert(argv.end(), {"--script", (folder_ / "script.txt").string()});
        return RunProcess(argv);
    }

    LoopbackServer server_;
    ScopedEnvironment environment_;
    std::filesystem::path folder_;
    std::string movies_;  // the movies file as served
};

// A decoded screenshot of four bytes a pixel, stored row by row from the top.
struct Frame {
    Platform::DecodedImage image;
    // Callers keep x and y inside the picture. At a width of 1280, pixel (10, 2) starts at byte (2
    // * 1280 + 10) * 4 = 10280.
    const std::uint8_t* At(int x, int y) const {
        return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    }
    // Each channel may be off by 3 at most, so red passes from 197 to 203. The bytes are widened
    // to int before the subtraction, so a darker pixel gives a negative difference and not a
    // wrapped one.
    bool IsPoster(int x, int y) const {
        const auto* p = At(x, y);
        return std::abs(p[0] - Poster[0]) < 4 && std::abs(p[1] - Poster[1]) < 4 && std::abs(p[2] - Poster[2]) < 4;
    }
    // The runs of poster pixels down column x, as [first, last] rows.
    std::vector<std::pair<int, int>> PosterRuns(int x) const {
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < image.height; ++y) {
            if (!IsPoster(x, y)) continue;
            // A row right below the last run extends it, and a gap starts a new one: poster rows
            // 10, 11, 12 and 40 give [10, 12] and [40, 40].
            if (!runs.empty() && runs.back().second == y - 1) {
                runs.back().second = y;
            } else {
                runs.emplace_back(y, y);
            }
        }
        return runs;
    }
};

TEST_F(WindowTest, HomeFrameShowsPosterRowsWithTheirTitles) {
    environment_.Set("SDL_VIDEODRIVER", "offscreen");
    const auto png = folder_ / "home.png";
    // The twenty frames after wait-ready leave room for the posters to arrive and be drawn before
    // the picture is taken.
    const auto run = RunScript("wait-ready\nframes 20\nscreenshot " + png.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << (run.err.empty() ? "" : run.err.back());
    const std::string bytes = ReadFile(png);
    Frame frame{Platform::DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})};
    ASSERT_EQ(frame.image.width, 1280);
    ASSERT_EQ(frame.image.height, 720);

    // Takes every third pixel both ways, 427 * 240 = 102480 samples at this size. A blank frame
    // would give a single colour, while the smoothed edges of text alone add many shades.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < frame.image.height; y += 3) {
        for (int x = 0; x < frame.image.width; x += 3) {
            const auto* p = frame.At(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    }
    EXPECT_GT(colours.size(), 20u) << "the frame is blank";

    // The first three tiles of the first two rows, each a poster-tall run of the poster's colour.
    for (int tile = 0; tile < 3; ++tile) {
        // A column through the middle of the tile: half a poster in from the page padding, then
        // one poster and one gap further for each tile.
        const int x = static_cast<int>(Platform::PagePadding + Platform::PosterWidth / 2 +
                                       tile * (Platform::PosterWidth + Platform::TileSpacing));
        const auto runs = frame.PosterRuns(x);
        // Must stop the test here, because the loop below reads runs[0] and runs[1].
        ASSERT_GE(runs.size(), 2u) << "tile " << tile;
        for (std::size_t row = 0; row < 2; ++row) {
            // Both ends of a run are included, hence the + 1; the 2 allows for edge rows that are
            // blended with the background.
            EXPECT_GE(runs[row].second - runs[row].first + 1, Platform::PosterHeight - 2) << "tile " << tile;
            EXPECT_GT(runs[row].first, Platform::TabBarHeight) << "tile " << tile;
        }
    }
    // The first tile's title under its poster: light text on the dark background.
    const int captionTop = frame.PosterRuns(static_cast<int>(Platform::PagePadding + 10))[0].second + 2;
    // All three channels must be above 140. The poster's green is 60, so a stray poster pixel does
    // not count as text.
    int light = 0;
    for (int y = captionTop; y < captionTop + static_cast<int>(Platform::TileCaptionHeight); ++y) {
        for (int x = static_cast<int>(Platform::PagePadding);
             x < static_cast<int>(Platform::PagePadding + Platform::PosterWidth); ++x) {
            const auto* p = frame.At(x, y);
            if (p[0] > 140 && p[1] > 140 && p[2] > 140) ++light;
        }
    }
    EXPECT_GT(light, 40) << "no title under the first poster";
}

// A title in another script is drawn with its own glyphs: the first tile's caption differs from the ones that
// titles of as many question marks, or boxes, get.
TEST_F(WindowTest, TitlesInOtherScriptsAreDrawnWithTheirOwnGlyphs) {
    environment_.Set("SDL_VIDEODRIVER", "offscreen");
    const std::string first = "Moonlight for Mrs. Tibbet";  // the first tile of the first row
    // Serves the catalogue with the first tile's title replaced, runs the app afresh and returns
    // the RGB bytes of the strip under the first poster. The result is empty when no poster is
    // found in the frame.
    auto caption = [&](const std::string& title) {
        std::string movies = movies_;
        // The sample catalogue must contain this title: with nothing found, replace gets npos as
        // its position and throws std::out_of_range.
        movies.replace(movies.find(first), first.size(), title);
        server_.Serve("/cdn/movies.json", movies);
        const auto png = folder_ / "title.png";
        const auto run = RunScript("wait-ready\nframes 20\nscreenshot " + png.string() + "\n");
        EXPECT_EQ(run.exitCode, 0) << (run.err.empty() ? "" : run.err.back());
        const std::string bytes = ReadFile(png);
        Frame frame{Platform::DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})};
        const auto runs = frame.PosterRuns(static_cast<int>(Platform::PagePadding + 10));
        std::vector<std::uint8_t> pixels;
        if (runs.empty()) return pixels;
        for (int y = runs[0].second + 2; y < runs[0].second + 2 + static_cast<int>(Platform::TileCaptionHeight); ++y) {
            for (int x = static_cast<int>(Platform::PagePadding);
                 x < static_cast<int>(Platform::PagePadding + Platform::PosterWidth); ++x) {
                pixels.insert(pixels.end(), frame.At(x, y), frame.At(x, y) + 3);
            }
        }
        return pixels;
    };
    const auto cyrillic = caption("Туман");
    const auto cjk = caption("霧の港");
    // Without this check an empty strip would differ from the others and let the comparisons below
    // pass with nothing drawn.
    ASSERT_FALSE(cyrillic.empty());
    EXPECT_NE(cyrillic, caption("?????"));
    EXPECT_NE(cyrillic, caption("\u25A1\u25A1\u25A1\u25A1\u25A1")) << "drawn as boxes: no glyphs";
    EXPECT_NE(cjk, caption("???"));
    EXPECT_NE(cjk, caption("\u25A1\u25A1\u25A1"));
}

TEST_F(WindowTest, AFilmPlaysInThePlaybackWindow) {
    const std::string make =
        std::string(FLICKVANE_SOURCE_DIR) + "/scripts/make-test-stream " + (folder_ / "stream").string();
    // Fills the folder that the stream route reads; until then that route answers 404.
    ASSERT_EQ(std::system(make.c_str()), 0);
    environment_.Set("SDL_VIDEODRIVER", "offscreen");
    const auto png = folder_ / "film.png";
    // The quotes make the title one argument. The five frames let the film's page open before Play
    // is tapped, and the 120 after it give the video time to start.
    const auto run = RunScript("wait-ready\ntap \"Fog Over Kestle Pier\"\nframes 5\ntap Play\nframes 120\nscreenshot " +
                               png.string() + "\n");
    ASSERT_EQ(run.exitCode, 0) << (run.err.empty() ? "" : run.err.back());
    const std::string bytes = ReadFile(png);
    Frame frame{Platform::DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})};
    // The test picture's colour bars fill the window: yellow, the one colour nothing else here is drawn in.
    int yellow = 0;
    // Every second pixel both ways is a quarter of the frame. At 1280 by 720 that is 230400
    // samples, and more than a twentieth of them, 11520, must be yellow.
    for (int y = 0; y < frame.image.height; y += 2) {
        for (int x = 0; x < frame.image.width; x += 2) {
            const auto* p = frame.At(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] < 80) ++yellow;
        }
    }
    EXPECT_GT(yellow, frame.image.width * frame.image.height / 4 / 20) << "no video in the playback window";
}

TEST_F(WindowTest, ScreenshotNeedsTheWindow) {
    const auto run = RunScript("wait-ready\nscreenshot " + (folder_ / "x.png").string() + "\n", {"--headless"});
    EXPECT_EQ(run.exitCode, 2);
    // Both phrases have to be in the same line, so the message names the flag that causes the
    // error.
    const bool said = std::any_of(run.err.begin(), run.err.end(), [](const std::string& line) {
        return line.find("screenshot needs the window") != std::string::npos &&
               line.find("--headless") != std::string::npos;
    });
    EXPECT_TRUE(said);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.png"));
}

TEST_F(WindowTest, WithoutADisplayItSaysSoInOneLine) {
    // No display named, and one named that nothing serves.
    for (const char* display : {"", ":93"}) {
        // Made anew for each display, so the changes of one round do not carry over to the next.
        // SDL_VIDEODRIVER is unset as well, since a driver such as offscreen needs no display and
        // the app would start.
        ScopedEnvironment environment;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) environment.Unset(name);
        if (*display != '\0') environment.Set("DISPLAY", display);
        const auto run = RunProcess({FLICKVANE_EXECUTABLE, "--data-dir", (folder_ / "data").string(), "--frames", "5"});
        EXPECT_EQ(run.exitCode, 2) << display;
        // Stops the test unless there is exactly one line, which the next check reads.
        ASSERT_EQ(run.err.size(), 1u) << display;
        // Searching backwards from position 0 can only match at the start, so this tests how the
        // line begins.
        EXPECT_EQ(run.err[0].rfind("flickvane: no display", 0), 0u) << run.err[0];
    }
}

}  // namespace
