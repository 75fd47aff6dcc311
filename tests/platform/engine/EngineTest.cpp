// The scene, the frame loop and its clocks, run on the headless host.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Time.h"
#include "platform/services/Analytics.h"
#include "platform/tasks/FrameDispatcher.h"
#include "platform/ui/Popups.h"
#include "platform/ui/Window.h"

using namespace Platform;

namespace {

// Drives scenes, clocks, windows, popups and logging on a HeadlessHost and checks what happened
// and in which order. The fixture owns a trace and a host and points this variable at the trace,
// to which each Traced behaviour appends its name and hook. In the fixture's tests simulated time
// moves when a test runs frames or skips the clock, 30 frames to the second, so times can be
// compared exactly. The last test instead runs the host in real time and measures it with a steady
// clock.
std::vector<std::string>* gTrace = nullptr;

// Its hooks write through gTrace without a null check, so it can be used only while an EngineTest
// fixture exists.
class Traced : public Behaviour {
public:
    explicit Traced(std::string name) : name_(std::move(name)) {}
    // Runs inside Update, after the trace entry, so a test can create or destroy objects in the
    // middle of the update step.
    std::function<void(Traced&)> onUpdate;

protected:
    void Awake() override { gTrace->push_back(name_ + ".Awake"); }
    void Start() override { gTrace->push_back(name_ + ".Start"); }
    void Update() override {
        gTrace->push_back(name_ + ".Update");
        // Calling an empty std::function throws std::bad_function_call, and most of these
        // behaviours are given no callback.
        if (onUpdate) onUpdate(*this);
    }

private:
    std::string name_;
};

struct EngineTest : ::testing::Test {
    // Declared before the host and so destroyed after it. The pointer to it is cleared in the
    // destructor body, before either member goes.
    std::vector<std::string> trace;
    HeadlessHost host;
    EngineTest() { gTrace = &trace; }
    ~EngineTest() override { gTrace = nullptr; }
};

}  // namespace

TEST_F(EngineTest, BehavioursAwakeOnAddStartBeforeFirstUpdateAndJoinNextFrame) {
    auto& a = host.scene().CreateObject("a").AddComponent<Traced>("a");
    // Awake has run by the time AddComponent returns, while Start waits for a frame.
    EXPECT_EQ(trace, std::vector<std::string>{"a.Awake"});
    bool spawned = false;
    a.onUpdate = [&](Traced& self) {
        // Without this guard each later update of a would create another b.
        if (spawned) return;
        spawned = true;
        self.scene().CreateObject("b").AddComponent<Traced>("b");
    };
    host.RunFrames(2);
    // The first frame ends with b.Awake, raised inside a's update. In the second, b.Start comes
    // before a.Update because all pending starts run before the updates, and b updates after a
    // because its object is newer.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update", "b.Awake", "b.Start", "a.Update",
                                               "b.Update"}));
}

// A scene of thousands of widgets costs per frame only what its behaviours do each frame: behaviours without
// their own Start, Update or GUI pass leave those steps, and the ones left keep the order of their objects.
TEST_F(EngineTest, IdleBehavioursLeaveTheFrameStepsAndTheRestKeepTheirOrder) {
    class Idle : public Behaviour {};
    Scene& scene = host.scene();
    GameObject& late = scene.CreateObject("late");
    for (int i = 0; i < 2000; ++i) scene.CreateObject("widget").AddComponent<Idle>();
    scene.CreateObject("b").AddComponent<Traced>("b");
    late.AddComponent<Traced>("a");  // added last, to an object made first: it still updates first
    GameObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    hidden.AddComponent<Traced>("h");
    // Two frames give the active behaviours time to start and to drop out of the steps they do not
    // use, before the sizes are read.
    host.RunFrames(2);
    trace.clear();
    host.RunFrames(1);
    // The behaviour named a was added after b, yet its object late was created first, and the
    // order of objects decides.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update"}));
    EXPECT_EQ(scene.StepSize(0), 1u) << "only the inactive object's behaviour still waits for its start";
    EXPECT_EQ(scene.StepSize(1), 3u) << "a, b and the inactive h";
    // Steps 0, 1 and 2 are start, update and GUI. Having no GUI pass of their own, a and b left
    // the last one after their first frames; h stays until it has been active for one.
    EXPECT_EQ(scene.StepSize(2), 1u) << "h has not run its GUI pass yet";

    hidden.SetActive(true);
    host.RunFrames(1);
    // The trace was not cleared, so the first two entries belong to the frame before activation.
    // Then h starts ahead of the updates and updates last, its object being the newest.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update", "h.Start", "a.Update", "b.Update", "h.Update"}));
    scene.Destroy(late);
    trace.clear();
    host.RunFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"b.Update", "h.Update"}));
}

TEST_F(EngineTest, InactiveObjectsAreNotUpdatedOrFoundAndDestroyWaitsForTheStep) {
    auto& object = host.scene().CreateObject("x");
    auto& traced = object.AddComponent<Traced>("x");
    object.SetActive(false);
    host.RunFrames(1);
    // The one entry is x.Awake: an inactive object gets neither Start nor Update.
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_EQ(host.scene().FindObjectOfType<Traced>(), nullptr);
    object.SetActive(true);
    EXPECT_EQ(host.scene().FindObjectOfType<Traced>(), &traced);

    // The behaviour destroys its own object while its update is running.
    traced.onUpdate = [](Traced& self) { self.scene().Destroy(self.gameObject()); };
    host.RunFrames(2);
    EXPECT_EQ(host.scene().FindObject("x"), nullptr);
    // Two frames were run but one update is traced, so the object was gone before the second.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "x.Update"), 1);
}

TEST_F(EngineTest, ObjectsKeptAcrossLoadsSurvive) {
    auto& kept = host.scene().CreateObject("kept");
    host.scene().DontDestroyOnLoad(kept);
    host.scene().CreateObject("level");
    // The callback builds the new scene, and the result can be checked at once, without running a
    // frame.
    host.scene().Load([](Scene& scene) { scene.CreateObject("next"); });
    EXPECT_NE(host.scene().FindObject("kept"), nullptr);
    EXPECT_EQ(host.scene().FindObject("level"), nullptr);
    EXPECT_NE(host.scene().FindObject("next"), nullptr);
}

TEST_F(EngineTest, RoutinesRunOnTheFrameLoopAndStopWithTheirObject) {
    auto& object = host.scene().CreateObject("r");
    auto& traced = object.AddComponent<Traced>("r");
    int ticks = 0;
    traced.StartCoroutine([&ticks]() -> Task<> {
        // The loop has no exit of its own; the routine ends when its object is destroyed.
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    });
    EXPECT_EQ(ticks, 1) << "a routine runs up to its first wait when it starts";
    host.RunFrames(3);
    // One tick came from the start and one from each of the three frames.
    EXPECT_EQ(ticks, 4);
    host.scene().Destroy(object);
    host.RunFrames(3);
    EXPECT_EQ(ticks, 4);
}

TEST_F(EngineTest, ClocksAdvancePerFrameWithTimeScaleAndFixedStep) {
    host.RunFrames(30);
    // 30 frames make one second, so a frame lasts 1/30 s. With the time scale at 1, all three
    // clocks agree.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(Time::time(), 1.0, 1e-9);
    EXPECT_NEAR(Time::fixedTime(), 1.0, 1e-9);
    EXPECT_EQ(Time::frameCount(), 30);
    Time::SetTimeScale(0.5);
    host.RunFrames(30);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
    // The second 30 frames add a full second of real time but half a second of scaled time: 1.0 +
    // 30 / 30 * 0.5 = 1.5. The scaled frame delta is likewise 1/30 * 0.5 = 1/60.
    EXPECT_NEAR(Time::time(), 1.5, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60.0, 1e-9);
    host.manualClock()->Skip(10);
    host.RunFrames(1);
    // 2 s so far, 10 s skipped and one frame of 1/30 s make about 12.03 s.
    EXPECT_GT(Time::realtimeSinceStartup(), 12.0);
}

TEST_F(EngineTest, RunUntilStopsWhenTheConditionHoldsOrTheAppQuits) {
    EXPECT_TRUE(host.RunUntil([] { return Time::frameCount() == 5; }, 100));
    EXPECT_FALSE(host.RunUntil([] { return false; }, 10));
    // The condition held at frame 5, and the failed wait then used up its limit of 10 frames.
    EXPECT_EQ(Time::frameCount(), 15);
    Application::Quit();
    host.RunFrames(10);
    // After Quit, RunFrames returns without advancing the frame count.
    EXPECT_EQ(Time::frameCount(), 15);
    EXPECT_EQ(Application::State().quitFrame, 15);
}

TEST_F(EngineTest, WindowsPassThroughOpeningAndClosing) {
    auto& window = host.scene().CreateObject("w").AddComponent<Window>();
    std::vector<std::string> events;
    window.onOpeningStarted.Subscribe(
        [&](Window& w) { events.push_back(std::string("opening:") + ToString(w.status())); });
    window.onOpeningFinished.Subscribe(
        [&](Window& w) { events.push_back(std::string("opened:") + ToString(w.status())); });
    window.onClosingStarted.Subscribe(
        [&](Window& w) { events.push_back(std::string("closing:") + ToString(w.status())); });
    window.Open();
    // A second Open on an open window raises no event, so the list below has one opening and one
    // opened entry.
    window.Open();
    window.Close();
    // The recorded states show that the status changes before the handlers are called. No frame is
    // run, so opening and closing both complete within the calls.
    EXPECT_EQ(events, (std::vector<std::string>{"opening:Opening", "opened:Opened", "closing:Closing"}));
    EXPECT_EQ(window.status(), WindowStatus::Closed);
}

TEST_F(EngineTest, PopupsAreAwaitedUntilAnsweredOrShownLongEnough) {
    auto& ask = host.scene().CreateObject("ask").AddComponent<AskPopup>();
    Task<bool> answer = ask.Show("Error", "Body", "Quit", "Contact us");
    // Show puts the question up before it returns, and the assertion guards the dereference that
    // follows.
    ASSERT_TRUE(ask.current().has_value());
    EXPECT_EQ(ask.current()->negative, "Contact us");
    EXPECT_TRUE(ask.Answer(false));
    // The task is complete as soon as Answer returns, with no frame in between, and false is the
    // negative choice.
    EXPECT_FALSE(answer.GetResult());
    // The question has been answered and is no longer open, so a further answer is turned down.
    EXPECT_FALSE(ask.Answer(true));

    auto& note = host.scene().CreateObject("note").AddComponent<NotificationPopup>();
    Task<> shown = note.Show("Slow internet!", "Body", 5);
    // 5 seconds at 30 frames per second are 150 frames: after 149 the note is still shown, and the
    // next frame ends it.
    host.RunFrames(149);
    EXPECT_TRUE(note.current().has_value());
    host.RunFrames(1);
    EXPECT_FALSE(note.current().has_value());
    EXPECT_TRUE(shown.IsCompleted());
}

namespace LogTesting {
// Lives in a named namespace because the expected description contains the qualified type name,
// LogTesting::ReplyError.
struct ReplyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}  // namespace LogTesting

TEST(LogTest, AFailureIsDescribedByTypeStatusAndFirstLineOnly) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::string described;
    };
    // In the first case a blank line stands before "Status: 500", and the number is reported. In
    // the second there is a single line break and the number 7, and no status is. The last throws
    // an int, which has no message, so the type name is all there is.
    const Case cases[] = {
        {"a client's error: the reply after the status line stays out",
         std::make_exception_ptr(LogTesting::ReplyError("Operation failed.\n\nStatus: 500\nResponse: \nsecret body")),
         "LogTesting::ReplyError (status 500): Operation failed."},
        {"a status line that is not the client's layout is no status",
         std::make_exception_ptr(std::runtime_error("Bad\nStatus: 7\nmore")), "std::runtime_error: Bad"},
        {"a one-line message", std::make_exception_ptr(std::invalid_argument("No id.")),
         "std::invalid_argument: No id."},
        {"not an exception object", std::make_exception_ptr(42), "int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Log::DescribeFailure(c.error), c.described);
    }
    // Describe gives the first line of the message without type or status.
    EXPECT_EQ(Log::Describe(cases[0].error), "Operation failed.");
}

TEST_F(EngineTest, LogSinksAndAnalyticsRecording) {
    auto sink = std::make_shared<RecordingLogSink>();
    Log::AddSink(sink);
    Log::Info("plain");
    Log::Error("bad");
    Log::Exception(std::runtime_error("thrown"));
    Analytics::NewErrorEvent(ErrorSeverity::Error, "oops");
    // Sinks are registered with the log as a whole, so this one would go on receiving messages
    // after the test.
    Log::RemoveSink(sink);
    auto entries = sink->Entries();
    // Three entries come from the Log calls and the fourth from the analytics event, which is
    // written to the log too.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].kind, LogKind::Error);
    EXPECT_EQ(entries[2].kind, LogKind::Exception);
    EXPECT_EQ(entries[2].text, "thrown");
    EXPECT_EQ(entries[3].text, "analytics error event (Error): oops");
    // The logged error and exception are not recorded as analytics events, so the explicit one
    // stands alone.
    ASSERT_EQ(Analytics::Events().size(), 1u);
    EXPECT_EQ(Analytics::Events()[0].severity, ErrorSeverity::Error);
}

// In real time a frame starts one period after the previous one, waiting before it rather than after it; work
// posted to the main thread meanwhile (a finished download) starts it early and runs in it.
TEST(RealTimeHostTest, APostedCompletionStartsTheNextFrameEarly) {
    HeadlessHost::Options options;
    options.realTime = true;
    HeadlessHost host(options);
    Application::SetTargetFrameRate(2);  // a period of 500 ms
    using Clock = std::chrono::steady_clock;
    const auto elapsed = [](Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
    };

    auto start = Clock::now();
    host.RunFrames(1);
    // The first frame has no predecessor to wait for. The limit is half the period, so a wait of
    // 500 ms on either side of the frame would exceed it.
    EXPECT_LT(elapsed(start), std::chrono::milliseconds(250)) << "no wait after the frame";

    // Needs no atomic: the posted work runs inside the frame on this thread, which also reads the
    // flag.
    bool ran = false;
    FrameDispatcher& loop = host.loop().dispatcher();
    std::thread poster([&loop, &ran] {
        // The pause lets RunFrames below enter its wait first, so that the post has to cut the
        // wait short.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.Post([&ran] { ran = true; });
    });
    start = Clock::now();
    host.RunFrames(1);
    // Joined before the checks; destroying a thread that is still joinable would terminate the
    // program.
    poster.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(elapsed(start), std::chrono::milliseconds(250)) << "the post did not start the frame early";

    start = Clock::now();
    host.RunFrames(1);
    // The period counts from the start of the previous frame, so somewhat less than 500 ms may be
    // left by now; 400 ms allows for that.
    EXPECT_GE(elapsed(start), std::chrono::milliseconds(400)) << "without a post the frame waits its period";
}
