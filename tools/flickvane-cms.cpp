// The CMS tools' executable, standing in for the engine's editor: creates one tool behaviour in a scene on the
// headless host, starts it, and invokes one of its context-menu items by its label.
#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cms/content/CdnUploader.h"
#include "cms/content/Consumer.h"
#include "cms/content/DeveloperTests.h"
#include "cms/content/ExportTools.h"
#include "cms/content/TrackedRoutine.h"
#include "platform/engine/HeadlessHost.h"
#include "platform/engine/Log.h"
#include "platform/tasks/Task.h"

namespace {

using Flickvane::CMS::RoutineState;
using Platform::Behaviour;
using Platform::Task;

// Scripts can tell a bad command line from a failed run: 2 is returned only before the behaviour's
// Start has run, 1 once work may have begun.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// The label is matched exactly, case included, against the second positional argument. An invoke
// that returns a task can span many frames, so its caller has to keep running frames until the
// task is done.
struct MenuItem {
    std::string label;
    std::function<Task<>(Behaviour&)> invoke;
};

// The setter takes the text after the first "=" as it stands, so a field of another type has to
// convert it here.
struct Field {
    std::string name;
    std::function<void(Behaviour&, const std::string&)> set;
};

// One row of the table in Tools(). The callbacks take a plain Behaviour& and cast it down
// unchecked, so add, startRoutine, menu and fields of one row must all name the same class.
struct ToolBehaviour {
    std::string name;
    std::string summary;
    std::function<Behaviour&(Platform::GameObject&)> add;
    // The routine its Start begins, for behaviours whose start sequence is the work; null otherwise.
    std::function<std::shared_ptr<RoutineState>(Behaviour&)> startRoutine;
    std::vector<MenuItem> menu;
    std::vector<Field> fields;
};

template <class T>
std::function<Behaviour&(Platform::GameObject&)> Adder() {
    // The written return type matters: without it the lambda would deduce T and return a copy
    // instead of the component that lives in the scene.
    return [](Platform::GameObject& object) -> Behaviour& { return object.AddComponent<T>(); };
}

// Turns a member function that returns a task into a menu callback. The static_cast is valid only
// for a behaviour made by Adder with the same T.
template <class T>
std::function<Task<>(Behaviour&)> Async(Task<> (T::*operation)()) {
    return [operation](Behaviour& behaviour) { return (static_cast<T&>(behaviour).*operation)(); };
}

// The counterpart of Async for items that finish within the call. The work is over before the
// completed task is returned, so both kinds can be awaited the same way.
template <class T>
std::function<Task<>(Behaviour&)> Sync(void (T::*operation)()) {
    return [operation](Behaviour& behaviour) -> Task<> {
        (static_cast<T&>(behaviour).*operation)();
        return Platform::CompletedTask();
    };
}

const std::vector<ToolBehaviour>& Tools() {
    using namespace Flickvane::CMS;
    // Built on the first call and never changed, so Run may keep pointers to its rows and menu
    // items. A new tool is one row here. With a null startRoutine and an empty menu a row would
    // get a single frame and then end.
    static const std::vector<ToolBehaviour> tools = {
        {"DownloadAllMovies",
         "every movie into CMSExport/movies.json",
         Adder<DownloadAllMovies>(),
         nullptr,
         {{"Paged Download", Async(&DownloadAllMovies::PagedDownload)}},
         {}},
        {"DownloadAllPersons",
         "every person into CMSExport/persons.json",
         Adder<DownloadAllPersons>(),
         nullptr,
         {{"Paged Download", Async(&DownloadAllPersons::PagedDownload)}},
         {}},
        {"DownloadHome",
         "the home rows into CMSExport/home.json",
         Adder<DownloadHome>(),
         nullptr,
         {{"Run", Async(&DownloadHome::Run)}},
         {}},
        {"RandomCode",
         "the published movies of movies.json into CMSExport/published-movies.json",
         Adder<RandomCode>(),
         nullptr,
         {{"Run", Sync(&RandomCode::Run)}},
         {}},
        {"CdnUploader",
         "a fixed test upload when it starts",
         Adder<CdnUploader>(),
         [](Behaviour& b) { return static_cast<CdnUploader&>(b).startRoutine; },
         {},
         {}},
        {"Test",
         "a title search for \"Murder\" when it starts",
         Adder<Test>(),
         [](Behaviour& b) { return static_cast<Test&>(b).startRoutine; },
         {},
         {}},
        {"Consumer",
         "a content-client keyword query for \"wester\" when it starts, logging the titles found",
         Adder<Consumer>(),
         [](Behaviour& b) { return static_cast<Consumer&>(b).startRoutine; },
         {},
         {}},
        {"EscapeTest",
         "how a text looks escaped",
         Adder<EscapeTest>(),
         nullptr,
         {{"Display", Sync(&EscapeTest::Display)}},
         {{"input", [](Behaviour& b, const std::string& value) { static_cast<EscapeTest&>(b).input = value; }}}},
    };
    return tools;
}

void List() {
    for (const auto& tool : Tools()) {
        std::string line = tool.name + ": " + tool.summary;
        // The EscapeTest row, for example, prints as: EscapeTest: how a text looks escaped; menu
        // item "Display"; field input.
        for (const auto& item : tool.menu) line += "; menu item \"" + item.label + "\"";
        for (const auto& field : tool.fields) line += "; field " + field.name;
        std::printf("%s\n", line.c_str());
    }
    // The upload is a subcommand with no row in the table, so the loop above cannot show it.
    std::printf("upload PATH NAME: CdnUploader.UploadFileAsync(PATH, NAME)\n");
}

// Counts the error and exception entries of the log: behaviours that report their own failures fail the run.
class ErrorCounter : public Platform::LogSink {
public:
    void Write(const Platform::LogEntry& entry) override {
        // Whatever is not Plain counts, even when the tool caught the failure itself and its
        // routine ended without an error.
        if (entry.kind != Platform::LogKind::Plain) ++count;
    }
    // Atomic, so that entries logged from several threads at once are all counted.
    std::atomic<int> count{0};
};

// The routine advances only while frames run, so this loop drives it. There is no frame limit: it
// returns once done is set. The caller must hold the shared state for the whole loop.
bool RunUntilDone(Platform::HeadlessHost& host, const RoutineState& state) {
    while (!state.done) host.RunFrames(1);
    return !state.error;
}

}  // namespace

static int Run(int argc, char** argv) {
    CLI::App cli{
        "flickvane-cms: the CMS tools. Creates a tool behaviour in a scene, starts it, and invokes one of "
        "its menu items by its exact label."};
    cli.footer(
        "Examples:\n"
        "  flickvane-cms --project DIR DownloadAllMovies \"Paged Download\"\n"
        "  flickvane-cms DownloadHome Run\n"
        "  flickvane-cms EscapeTest Display --set \"input=The Big Sleep\"\n"
        "  flickvane-cms upload CMSExport/movies.json movies.json\n"
        "\n"
        "Exit codes: 0 done, 1 the tool failed or logged an error, 2 bad command line.\n"
        "\n"
        "Settings (build settings; the environment variable of the same name overrides each): FLICKVANE_CMS_HOST,\n"
        "FLICKVANE_CMS_APP, FLICKVANE_DEVELOPER_CLIENT_ID, FLICKVANE_APP_CLIENT_ID, FLICKVANE_CDN_STORAGE_HOST.\n"
        "Secrets (environment only): FLICKVANE_DEVELOPER_CLIENT_SECRET, FLICKVANE_APP_CLIENT_SECRET,\n"
        "FLICKVANE_CDN_ACCESS_KEY.");
    std::string project = ".";
    bool list = false;
    std::vector<std::string> assignments;
    std::string behaviourName;
    std::string itemLabel;
    std::string uploadPath;
    std::string uploadName;
    cli.add_option("--project", project, "The project folder; its Assets folder is the application data folder")
        ->capture_default_str();
    cli.add_flag("--list", list, "List the behaviours and their menu items");
    cli.add_option("--set", assignments, "FIELD=VALUE: set a field of the behaviour before it starts");
    CLI::App* upload = cli.add_subcommand("upload", "Upload a file to the CDN storage");
    upload->add_option("path", uploadPath, "The local file")->required();
    upload->add_option("name", uploadName, "The name in the storage folder; \"/\" separates subfolders")->required();
    // Neither positional is marked required, because --list and upload work without them. The
    // checks after parsing demand them where they are needed.
    cli.add_option("behaviour", behaviourName, "The behaviour to create");
    cli.add_option("item", itemLabel, "The label of the menu item to invoke once it has started");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asking for help also arrives here as a ParseError, with code 0. The library's various
        // nonzero codes are all folded into ExitUsage.
        const int code = cli.exit(error);
        return code == 0 ? 0 : ExitUsage;
    }
    if (list) {
        List();
        return ExitDone;
    }

    // Both stay null for an upload, which returns before either is used. Otherwise tool is set
    // past this block, and item is null only for a tool without a menu.
    const ToolBehaviour* tool = nullptr;
    const MenuItem* item = nullptr;
    if (!upload->parsed()) {
        for (const auto& candidate : Tools()) {
            if (candidate.name == behaviourName) tool = &candidate;
        }
        if (tool == nullptr) {
            std::fprintf(stderr, "Unknown behaviour \"%s\"; --list shows them.\n", behaviourName.c_str());
            return ExitUsage;
        }
        for (const auto& candidate : tool->menu) {
            if (candidate.label == itemLabel) item = &candidate;
        }
        // A tool with an empty menu, such as CdnUploader, does its work from Start and needs no
        // label. Giving it one is an error, caught by the next check.
        if (itemLabel.empty() && !tool->menu.empty()) {
            std::fprintf(stderr, "%s needs the label of a menu item to invoke; --list shows them.\n",
                         tool->name.c_str());
            return ExitUsage;
        }
        if (!itemLabel.empty() && item == nullptr) {
            std::fprintf(stderr, "%s has no menu item \"%s\"; --list shows them.\n", tool->name.c_str(),
                         itemLabel.c_str());
            return ExitUsage;
        }
    }

    // The sinks and the failure handler go in before the host is made, so that whatever is logged
    // from its construction on is printed and counted.
    Platform::Log::AddSink(std::make_shared<Platform::StderrLogSink>());
    auto errors = std::make_shared<ErrorCounter>();
    Platform::Log::AddSink(errors);
    // A failed task that nobody awaited becomes an error entry, which the counter sees, so the run
    // exits with 1.
    Platform::SetUnobservedFailureHandler([](const std::string& what, std::exception_ptr error) {
        Platform::Log::Error(what + " failed: " + Platform::Log::DescribeFailure(error));
    });

    Platform::HeadlessHost::Options options;
    options.realTime = true;
    options.isEditor = true;
    // The path is made absolute and tidied first: "../films" from /work/tools gives
    // /work/films/Assets.
    options.dataPath = (std::filesystem::absolute(project).lexically_normal() / "Assets").string();
    options.persistentDataPath = options.dataPath;
    Platform::HeadlessHost host(options);

    bool succeeded = true;
    if (upload->parsed()) {
        // The task moves on as frames run. A fault or a cancellation also completes it, so the
        // outcome is examined after the loop.
        Task<> uploading = CdnUploader::UploadFileAsync(uploadPath, uploadName);
        while (!uploading.IsCompleted()) host.RunFrames(1);
        if (uploading.IsFaulted() || uploading.IsCanceled()) {
            Platform::Log::Exception(uploading.Exception());
            succeeded = false;
        }
        return succeeded && errors->count == 0 ? ExitDone : ExitFailed;
    }

    Behaviour& behaviour = tool->add(host.scene().CreateObject(tool->name));
    // Fields are set between creation and the first frame, so Start already sees them. A bad
    // assignment returns before that frame, and Start never runs.
    for (const auto& assignment : assignments) {
        // Only the first "=" splits: "input=a=b" sets input to "a=b", and "input=" sets it to an
        // empty text. Without any "=" no field matches.
        const auto equals = assignment.find('=');
        const Field* field = nullptr;
        for (const auto& candidate : tool->fields) {
            if (equals != std::string::npos && candidate.name == assignment.substr(0, equals)) field = &candidate;
        }
        if (field == nullptr) {
            std::fprintf(stderr, "%s has no field for \"%s\"; --list shows them.\n", tool->name.c_str(),
                         assignment.c_str());
            return ExitUsage;
        }
        field->set(behaviour, assignment.substr(equals + 1));
    }
    host.RunFrames(1);  // Start
    if (tool->startRoutine) {
        // Read only after the first frame, since Start is what begins the routine. If Start began
        // none, the pointer is null and the run carries on as succeeded.
        if (const auto started = tool->startRoutine(behaviour)) succeeded = RunUntilDone(host, *started);
    }
    // A failed start sequence skips the menu item.
    if (succeeded && item != nullptr) {
        Behaviour* target = &behaviour;
        // The lambda captures a pointer because capturing the reference by value would copy the
        // behaviour. It also holds its own copy of the callback.
        const auto invoked =
            Flickvane::CMS::StartTrackedRoutine(behaviour, [target, invoke = item->invoke] { return invoke(*target); });
        succeeded = RunUntilDone(host, *invoked);
    }
    // Both conditions are needed: succeeded covers an error that ended the routine, the count
    // covers errors that were only logged.
    return succeeded && errors->count == 0 ? ExitDone : ExitFailed;
}

// What escapes the run ends it with its message and exit code 1, rather than an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "flickvane-cms: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "flickvane-cms: the run ended with an unknown error\n");
    }
    // Reached from both handlers; the value equals ExitFailed.
    return 1;
}
