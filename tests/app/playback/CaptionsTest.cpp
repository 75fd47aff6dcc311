// The caption pipeline against a real loopback caption host: the probes, the menu they fill, the chosen language
// downloaded, converted and loaded into the player, switching captions off, failures, late probes of an earlier
// movie, and movie ids that must not name files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/playback/PlaybackFixture.h"

using namespace Platform;
using namespace Flickvane::App;
using namespace PlaybackFixture;
using Reply = LoopbackServer::Reply;
using Labels = std::vector<std::string>;

namespace {

// The cue carries a setting, align:start, that has no place in SRT. Conversion drops it along with
// the WEBVTT header, numbers the cue and turns the decimal points of the times into commas, which
// gives kSrt.
const std::string kVtt = "WEBVTT\n\n00:00:01.000 --> 00:00:04.000 align:start\nHola\n\n";
const std::string kSrt = "1\n00:00:01,000 --> 00:00:04,000\nHola\n\n";

// Real sockets answer between frames.
constexpr double kFrame = 0.1;
// Real seconds between simulated frames. Without them a wait of several hundred frames could be
// over before a loopback answer arrived. At this pace 100 frames take at least about 0.2 s.
constexpr double kPacing = 0.002;

// Lets the last probe's answer reach the main thread: the menu shows once it has, unless nothing was found.
void SettleProbes(Viewing& v, const LoopbackServer& server, const std::string& lastProbe, bool offered = true) {
    // The server counts a request when it comes in, before its answer has reached the page, so
    // this wait alone is not enough. A failed ASSERT here leaves only this helper, and the calling
    // test runs on.
    ASSERT_TRUE(v.RunUntil([&] { return server.RequestCount(lastProbe) >= 1; }));
    if (offered) {
        ASSERT_TRUE(v.RunUntil([&] { return v.page.captions.subtitleButton2->activeSelf(); }));
    } else {
        // With nothing found there is no visible change to wait for, so a fixed number of frames
        // gives the answer time to arrive.
        v.host.RunFrames(100);
    }
}

// The first request for `path` (the menu's probe) is answered at once with a caption file; later ones (the
// downloads) with `download`.
void RouteProbeThenDownload(LoopbackServer& server, const std::string& path, Reply download) {
    // The request being answered is already counted, so the probe sees 1 and the first download
    // sees 2. The handler holds the server by reference but keeps its own copies of the path and
    // the reply, which may be gone from the caller by then.
    server.Route("GET", path, {.dynamic = [&server, path, download](const LoopbackServer::RecordedRequest&) {
                     return server.RequestCount(path) <= 1 ? Reply{.body = kVtt} : download;
                 }});
}

// Runs frames until the task is done instead of blocking on it, because a task that continues on
// the frame loop could not finish while this thread waits.
template <class T>
T AwaitOnFrames(Viewing& v, Task<T> task) {
    EXPECT_TRUE(v.RunUntil([&] { return task.IsCompleted(); }));
    return task.GetResult();
}

}  // namespace

TEST(Captions, AProbeCountsOnlyAnAnswerOf200) {
    LoopbackServer server;
    struct Case {
        const char* name;
        int status;
        bool exists;
    };
    const Case cases[] = {
        {"a file", 200, true},
        {"an empty success is not a file", 204, false},
        {"missing", 404, false},
        {"a failing host", 500, false},
    };
    Viewing v(kFrame, kPacing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A path for each status, such as /probe/204.vtt, keeps the routes of the cases apart.
        const std::string path = "/probe/" + std::to_string(c.status) + ".vtt";
        server.Route("GET", path, {.status = c.status, .body = kVtt});
        EXPECT_EQ(AwaitOnFrames(v, PlaybackPage::IsURLOK(server.Url(path))), c.exists);
    }
    SCOPED_TRACE("no answer");
    EXPECT_FALSE(AwaitOnFrames(v, PlaybackPage::IsURLOK(Unreachable("x"))));

    // The size comes from a body of known length, 1234 characters.
    server.Route("GET", "/sized", {.body = std::string(1234, 'x')});
    EXPECT_EQ(AwaitOnFrames(v, PlaybackPage::GetFileSize(server.Url("/sized"))), 1234);
}

TEST(Captions, CaptionFilesLieBesideTheStream) {
    struct Case {
        const char* name;
        std::string movieUrl;
        std::string code;
        std::string url;
    };
    const Case cases[] = {
        {"a playlist", "https://s.example/m1/playlist.m3u8", "EN", "https://s.example/m1/captions/EN.vtt"},
        {"every occurrence is replaced", "https://s.example/playlist.m3u8/playlist.m3u8", "SP",
         "https://s.example/captions/captions/SP.vtt"},
        {"a stream without a playlist name keeps its URL", "https://s.example/m1/master.m3u8", "PT",
         "https://s.example/m1/master.m3u8/PT.vtt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The name playlist.m3u8 is replaced by captions, then a slash, the code and .vtt are
        // appended: .../m1/playlist.m3u8 with EN becomes .../m1/captions/EN.vtt. Without that name
        // nothing is replaced and the suffix lands behind the whole URL.
        EXPECT_EQ(PlaybackPage::CaptionFileUrl(MakeMovie("m1", "Alpha", c.movieUrl), c.code), c.url);
    }
}

TEST(Captions, TheMenuOffersTheFoundLanguagesInOrderThenDisable) {
    struct Case {
        const char* name;
        // The status the host gives for each language file. Only 200 brings an entry, so 204 for
        // Portuguese leaves it out although the request succeeded.
        int en, sp, pt;
        Labels entries;
    };
    const Case cases[] = {
        {"only Spanish", 404, 200, 204, {"Spanish", "Disable"}},
        {"all three", 200, 200, 200, {"English", "Spanish", "Portuguese", "Disable"}},
        {"none: no caption button", 404, 500, 404, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        server.Route("GET", "/m1/captions/EN.vtt", {.status = c.en, .body = kVtt});
        server.Route("GET", "/m1/captions/SP.vtt", {.status = c.sp, .body = kVtt});
        server.Route("GET", "/m1/captions/PT.vtt", {.status = c.pt, .body = kVtt});
        Viewing v(kFrame, kPacing);
        v.Load({MakeMovie("m1", "Alpha", server.Url("/m1/playlist.m3u8"))});
        int switchedOff = 0;
        // Subscribed before the movie starts, because the event is raised while the menu is being
        // filled.
        v.page.OnDisableSubtitles.Subscribe([&] { ++switchedOff; });
        v.Watch("m1");
        EXPECT_FALSE(v.page.captions.subtitleButton2->activeSelf()) << "hidden while probing";
        const bool offered = !c.entries.empty();
        // Portuguese is probed last, so its request shows that the other two have been dealt with.
        SettleProbes(v, server, "/m1/captions/PT.vtt", offered);

        EXPECT_EQ(v.Entries(), c.entries);
        EXPECT_EQ(v.page.captions.subtitleButton2->activeSelf(), offered);
        EXPECT_FALSE(v.page.captions.subtitleButtonListParent->activeSelf());
        // Filling the menu switches captions off once. When no language is found the menu is not
        // filled and the event does not come.
        EXPECT_EQ(switchedOff, offered ? 1 : 0) << "captions start switched off";
        EXPECT_EQ(v.page.captions.subtitleButtonText->text, "CC");
        EXPECT_FALSE(v.player.subtitlePath.has_value());
        std::vector<std::string> probed;
        for (const auto& request : server.Requests()) probed.push_back(request.method + " " + request.path);
        // One GET for each language, in menu order. A failed probe does not end the series: in the
        // last case all three are asked for although none exists.
        EXPECT_EQ(probed, (Labels{"GET /m1/captions/EN.vtt", "GET /m1/captions/SP.vtt", "GET /m1/captions/PT.vtt"}));
    }
}

TEST(Captions, AChosenLanguageIsDownloadedConvertedAndLoaded) {
    // Only the Spanish file has a route, so the probes for English and Portuguese find nothing and
    // the menu holds Spanish and Disable.
    LoopbackServer server;
    // The download takes a moment, so that a second choice meets it.
    RouteProbeThenDownload(server, "/m1/captions/SP.vtt", Reply{.body = kVtt, .delay = std::chrono::milliseconds(200)});
    Viewing v(kFrame, kPacing);
    v.Load({MakeMovie("m1", "Alpha", server.Url("/m1/playlist.m3u8"))});
    v.Watch("m1");
    SettleProbes(v, server, "/m1/captions/PT.vtt");
    ASSERT_EQ(v.Entries(), (Labels{"Spanish", "Disable"}));

    // The button opens the list, and choosing an entry closes it at once, before the download has
    // finished.
    v.page.captions.subtitleButton2->GetComponent<Button>()->Click();
    EXPECT_TRUE(v.page.captions.subtitleButtonListParent->activeSelf());
    v.ChooseCaption("Spanish");
    EXPECT_FALSE(v.page.captions.subtitleButtonListParent->activeSelf());

    // The label names the language only after the files are written and the track is loaded, so
    // the checks below need no waits of their own.
    ASSERT_TRUE(v.RunUntil([&] { return v.page.captions.subtitleButtonText->text == "CC: Spanish"; }));
    EXPECT_EQ(ReadFile(v.Temp("m1.vtt")), kVtt);
    EXPECT_EQ(ReadFile(v.Temp("m1.srt")), kSrt);
    // The player gets an absolute path to the converted file, while the downloaded VTT stays
    // beside it under the same movie id.
    EXPECT_EQ(v.player.subtitlePath, std::filesystem::absolute(v.Temp("m1.srt")).string());
    EXPECT_EQ(v.player.subtitleText, kSrt);

    // This subscription comes after the menu was filled, so the switch-off at the start is not
    // counted and the choice of Disable gives exactly one.
    int switchedOff = 0;
    v.page.OnDisableSubtitles.Subscribe([&] { ++switchedOff; });
    v.ChooseCaption("Disable");
    EXPECT_EQ(v.page.captions.subtitleButtonText->text, "CC");
    EXPECT_FALSE(v.player.subtitlePath.has_value());
    EXPECT_EQ(switchedOff, 1);
}

TEST(Captions, ALateDownloadNeverOverridesALaterChoice) {
    // The English text differs from the Spanish, so the text in the player tells which of the two
    // downloads was loaded last.
    const std::string englishVtt = "WEBVTT\n\n00:00:01.000 --> 00:00:04.000\nHello\n\n";
    const std::string englishSrt = "1\n00:00:01,000 --> 00:00:04,000\nHello\n\n";
    struct Case {
        const char* later;
        std::string label;
        // Empty when no track may be loaded at the end, as after Disable.
        std::optional<std::string> loaded;
    };
    const Case cases[] = {{"Disable", "CC", std::nullopt}, {"English", "CC: English", englishSrt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.later);
        LoopbackServer server;
        server.Route("GET", "/m1/captions/EN.vtt", {.body = englishVtt});
        RouteProbeThenDownload(server, "/m1/captions/SP.vtt",
                               Reply{.body = kVtt, .delay = std::chrono::milliseconds(300)});
        Viewing v(kFrame, kPacing);
        v.Load({MakeMovie("m1", "Alpha", server.Url("/m1/playlist.m3u8"))});
        v.Watch("m1");
        SettleProbes(v, server, "/m1/captions/PT.vtt");
        v.ChooseCaption("Spanish");
        // The first request was the probe, so a count of two means that the download is under way.
        // Its answer is held back for 300 ms, which leaves time for the later choice.
        ASSERT_TRUE(v.RunUntil([&] { return server.RequestCount("/m1/captions/SP.vtt") == 2; }));
        v.ChooseCaption(c.later);
        // At 2 ms of real time a frame this is about 600 ms, twice the delay of the Spanish file.
        v.host.RunFrames(300);  // well past the Spanish file's arrival
        EXPECT_EQ(v.page.captions.subtitleButtonText->text, c.label);
        EXPECT_EQ(v.player.subtitlePath.has_value(), c.loaded.has_value());
        if (c.loaded) {
            EXPECT_EQ(v.player.subtitleText, *c.loaded);
        }
        // A download given up for a later choice is no failure, so it must not leave an error
        // line.
        EXPECT_FALSE(v.Logged("Error download subtitle VTT.")) << ::testing::PrintToString(v.log->Texts());
    }
}

// A new choice ends the earlier download's transfer at once, whatever that transfer waits for.
TEST(Captions, ANewChoiceDoesNotWaitForAStalledDownload) {
    struct Case {
        const char* name;
        Reply stalled;
    };
    const Case cases[] = {
        {"no headers", Reply{.silent = true}},
        {"a body that stopped coming", Reply{.body = kVtt, .trickle = std::chrono::hours(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        // The probe still gets its normal answer, otherwise English would not be in the menu. Only
        // the second request, the download, stalls.
        RouteProbeThenDownload(server, "/m1/captions/EN.vtt", c.stalled);
        server.Route("GET", "/m1/captions/SP.vtt", {.body = kVtt});
        Viewing v(kFrame, kPacing);
        v.Load({MakeMovie("m1", "Alpha", server.Url("/m1/playlist.m3u8"))});
        v.Watch("m1");
        SettleProbes(v, server, "/m1/captions/PT.vtt");
        v.ChooseCaption("English");
        ASSERT_TRUE(v.RunUntil([&] { return server.RequestCount("/m1/captions/EN.vtt") == 2; }));
        v.ChooseCaption("Spanish");
        // RunUntil gives up after 3000 frames, some 6 s of pacing, while the stalled body would
        // need hours. Waiting for the English transfer to end would therefore fail here.
        ASSERT_TRUE(v.RunUntil([&] { return v.page.captions.subtitleButtonText->text == "CC: Spanish"; }))
            << "the Spanish choice waited for the stalled English file";
        EXPECT_EQ(v.player.subtitleText, kSrt);
        EXPECT_FALSE(v.Logged("Error download subtitle VTT.")) << ::testing::PrintToString(v.log->Texts());
    }
}

TEST(Captions, AFailedDownloadOrConversionOnlyLogs) {
    struct Case {
        const char* name;
        // What the second request gets. The first one, the probe, succeeds in both cases, so the
        // language is offered before its download fails.
        Reply download;
        std::string logged;
    };
    const Case cases[] = {
        {"an error status", {.status = 404}, "Error download subtitle VTT. The remote server returned an error: (404)"},
        {"a file that does not convert",
         {.body = "WEBVTT\n\n00:00:01.000 --> 00:00:02.000"},
         "Error download subtitle VTT. Invalid file: Found timecode without caption"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        RouteProbeThenDownload(server, "/m1/captions/EN.vtt", c.download);
        Viewing v(kFrame, kPacing);
        v.Load({MakeMovie("m1", "Alpha", server.Url("/m1/playlist.m3u8"))});
        v.Watch("m1");
        SettleProbes(v, server, "/m1/captions/PT.vtt");
        v.ChooseCaption("English");
        // Logged compares only the start of a line, so whatever follows the status code in the
        // message may vary.
        ASSERT_TRUE(v.RunUntil([&] { return v.Logged(c.logged); })) << ::testing::PrintToString(v.log->Texts());
        EXPECT_EQ(v.page.captions.subtitleButtonText->text, "CC");
        EXPECT_FALSE(v.player.subtitlePath.has_value());
        // Neither failure leaves an SRT file behind: the first ends before any conversion, and the
        // second has no converted text to store.
        EXPECT_FALSE(std::filesystem::exists(v.Temp("m1.srt")));
    }
}

TEST(Captions, LateProbesOfAnEarlierMovieDoNotFillTheMenu) {
    struct Case {
        const char* name;
        bool trailer;
    };
    const Case cases[] = {{"another movie started", false}, {"its trailer started", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        const Reply slow{.body = kVtt, .delay = std::chrono::milliseconds(200)};
        server.Route("GET", "/m1/captions/EN.vtt", slow);
        server.Route("GET", "/m1/captions/SP.vtt", slow);
        server.Route("GET", "/m1/captions/PT.vtt", slow);
        Viewing v(kFrame, kPacing);
        v.Load({MakeMovie("m1", "Alpha", server.Url("/m1/playlist.m3u8")),
                MakeMovie("m2", "Beta", server.Url("/m2/playlist.m3u8"))});
        v.Watch("m1");
        // Waits until the first probe is in flight. Its answer, 200 ms later, then meets a page
        // that has already moved on.
        ASSERT_TRUE(v.RunUntil([&] { return server.RequestCount("/m1/captions/EN.vtt") == 1; }));
        if (c.trailer) {
            v.page.PlayPreview("m1");
        } else {
            v.page.PlayMovie("m2");
            // The second movie has no caption routes and gets no menu of its own, so any entry
            // found below could only come from the first movie.
            SettleProbes(v, server, "/m2/captions/PT.vtt", false);
        }
        v.host.RunFrames(200);  // longer than the earlier movie's probe takes to answer
        EXPECT_TRUE(v.Entries().empty());
        EXPECT_FALSE(v.page.captions.subtitleButton2->activeSelf());
        // Probes run one after another, so a page that drops the first answer also sends no
        // request for the next language.
        EXPECT_EQ(server.RequestCount("/m1/captions/SP.vtt"), 0) << "the earlier movie stops probing";
    }
}

TEST(Captions, AMovieIdThatIsNoSafeFileNameGetsNoCaptionFiles) {
    struct Case {
        const char* name;
        // Accepted are 1 to 128 characters, each an ASCII letter, a digit, a hyphen or an
        // underscore. The last case is one letter to the eye but two bytes in UTF-8, neither of
        // them ASCII.
        std::string id;
        bool safe;
    };
    const Case cases[] = {
        {"letters, digits, - and _", "aZ09-_", true},
        {"128 characters", std::string(128, 'a'), true},
        {"empty", "", false},
        {"129 characters", std::string(129, 'a'), false},
        {"a path", "../m1", false},
        {"a space", "m 1", false},
        {"a non-ASCII letter", "m\xc3\xa4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaybackPage::IsSafeFileName(c.id), c.safe);
    }

    LoopbackServer server;
    // Every path would answer with a caption file, so an empty request list shows that the id
    // alone stopped the probes.
    server.RoutePrefix("GET", "/", {.body = kVtt});
    Viewing v(kFrame, kPacing);
    v.Load({MakeMovie("../m1", "Alpha", server.Url("/m1/playlist.m3u8"))});
    v.Watch("../m1");
    v.host.RunFrames(50);
    EXPECT_TRUE(v.log->Contains("Captions are not offered: the movie id is not a safe file name."));
    // Calls the page directly, since there is no menu to choose from. The load checks the id again
    // and does not rely on the probes having done so.
    v.page.SetSubtitles("EN", "English");
    v.host.RunFrames(50);
    EXPECT_TRUE(v.log->Contains("Captions are not loaded: the movie id is not a safe file name."));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_FALSE(v.page.captions.subtitleButton2->activeSelf());
    // The folder for caption files is not even created. Joined to it, the name ../m1.vtt would lie
    // one level above.
    EXPECT_FALSE(std::filesystem::exists(v.folder / "temp"));
    EXPECT_TRUE(v.player.IsPlaying()) << "the movie itself plays";
}
