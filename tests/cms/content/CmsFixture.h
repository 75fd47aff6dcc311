// The shared set-up of the CMS tool tests: a loopback CMS and CDN storage, the environment pointing at it, a
// project folder with an Assets folder, and a paced headless host whose log is recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Log.h"
#include "platform/tasks/Task.h"
#include "tests/support/LoopbackCms.h"
#include "tests/support/ScopedEnvironment.h"

namespace CmsTesting {

using Json = LoopbackCms::Json;

// The shapes of the real credentials: 44 lower-case letters and digits; 8-4-4-12-4-4 hex digits.
inline constexpr const char* DeveloperSecret = "q8m2x7c4v9b1n6k3j5h0g2f8d4s7a1p9o3i6u2y5t8r0";
inline constexpr const char* AccessKey = "0f1e2d3c-4b5a-6978-a5b4c3d2e1f0-1a2b-3c4d";

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A movie in the CMS's shape, with a field the records do not name ("notes").
inline Json CmsMovie(const std::string& id, const std::string& title, const std::string& status = "Published",
                     std::vector<std::string> genres = {}, std::vector<std::string> cast = {},
                     std::vector<std::string> directors = {}) {
    Json data{{"title", LoopbackCms::Iv(title)},
              {"releaseYear", LoopbackCms::Iv(1946)},
              {"genres", LoopbackCms::Iv(genres)},
              {"directors", LoopbackCms::Iv(directors)},
              {"cast", LoopbackCms::Iv(cast)},
              {"movieUrl", LoopbackCms::Iv("https://stream.example/" + id + "/playlist.m3u8")},
              {"trivia", LoopbackCms::Iv(Json::array({{{"element", "Shot in " + std::to_string(12) + " days."}}}))},
              {"userRating", LoopbackCms::Iv(7.5)},
              {"thumbUrl", LoopbackCms::Iv("https://cdn.example/" + id + ".jpg")},
              {"notes", LoopbackCms::Iv("internal")}};
    return LoopbackCms::Item("movie", id, status, std::move(data));
}

inline Json CmsPerson(const std::string& id, const std::string& name, const std::string& status = "Published") {
    return LoopbackCms::Item("person", id, status,
                             Json{{"name", LoopbackCms::Iv(name)}, {"born", LoopbackCms::Iv("1899")}});
}

inline std::vector<Json> CmsMovies(int count) {
    std::vector<Json> movies;
    for (int i = 0; i < count; ++i)
        movies.push_back(
            CmsMovie("m" + std::to_string(i), "Movie " + std::to_string(i), i % 7 == 3 ? "Draft" : "Published"));
    return movies;
}

struct CmsTest : ::testing::Test {
    LoopbackCms cms;
    ScopedEnvironment environment;
    std::filesystem::path project =
        std::filesystem::temp_directory_path() /
        ("flickvane-cms-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())) / "Game";
    std::shared_ptr<Platform::RecordingLogSink> log = std::make_shared<Platform::RecordingLogSink>();
    std::unique_ptr<Platform::HeadlessHost> host;

    explicit CmsTest(double frameSeconds = 1.0 / 30.0) {
        cms.AddClient("flickvane:developer", DeveloperSecret);
        cms.SetStorageAccessKey(AccessKey);
        environment.Set("FLICKVANE_CMS_HOST", cms.Root());
        environment.Set("FLICKVANE_CMS_APP", "flickvane");
        environment.Set("FLICKVANE_DEVELOPER_CLIENT_ID", "flickvane:developer");
        environment.Set("FLICKVANE_CDN_STORAGE_HOST", cms.Root());
        environment.Set("FLICKVANE_DEVELOPER_CLIENT_SECRET", DeveloperSecret);
        environment.Set("FLICKVANE_CDN_ACCESS_KEY", AccessKey);
        std::filesystem::create_directories(project / "Assets");
        Platform::HeadlessHost::Options options;
        options.frameSeconds = frameSeconds;
        options.pacingSeconds = 0.002;  // loopback answers arrive within a frame or two
        options.logAnalytics = false;
        options.isEditor = true;
        options.dataPath = (project / "Assets").string();
        host = std::make_unique<Platform::HeadlessHost>(options);
        Platform::Log::AddSink(log);
    }
    ~CmsTest() override {
        Platform::Log::RemoveSink(log);
        host.reset();
        std::filesystem::remove_all(project.parent_path());
    }

    std::filesystem::path Export() const { return project / "CMSExport"; }

    // Runs frames until `task` has completed; fails the test when it does not within `maxFrames`.
    template <class T>
    void RunUntilDone(const Platform::Task<T>& task, int maxFrames = 1000) {
        EXPECT_TRUE(host->RunUntil([&] { return task.IsCompleted(); }, maxFrames)) << "the task did not finish";
    }

    // Runs `task` to its end and returns its value (or rethrows its error).
    template <class T>
    T Await(Platform::Task<T> task) {
        RunUntilDone(task);
        if constexpr (std::is_void_v<T>)
            task.GetResult();
        else
            return task.GetResult();
    }

    // A new object with behaviour B, started.
    template <class B>
    B& AddStarted() {
        B& behaviour = host->scene().CreateObject("tool").AddComponent<B>();
        host->RunFrames(1);
        return behaviour;
    }
};

}  // namespace CmsTesting
