/*
 * Drives the app from a text script, one command a line. Run splits a line into words, RunLine
 * finds the command in the table and checks its argument count, and the handler runs host frames
 * or works on the scene's widgets directly. A line that cannot be carried out throws ScriptError
 * with its number, which ends the script. After each command ReportExits prints newly opened links
 * and checks for a quit, which ends the run early.
 */
#include "tools/ScriptRunner.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <istream>
#include <limits>
#include <map>
#include <ostream>

#include "app/catalogue/ContentService.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/media/HeadlessVideoPlayer.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Popups.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/Window.h"

using namespace Platform;

namespace FlickvaneTools {

ScriptError::ScriptError(int lineNumber, const std::string& message)
    : std::runtime_error(fmt::format("script line {}: {}", lineNumber, message)), line(lineNumber) {}

// Spaces and tabs separate words except inside double quotes, so type Search "old pier" gives
// three words. A quote may start in the middle of a word, and one that is never closed runs to the
// end of the line. There is no escape for a quote character.
std::vector<std::string> SplitScriptLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            // Marks a word as begun even if nothing follows, so "" gives an empty argument, which
            // is how a script clears an input field.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

namespace {

// Accepts a whole number from 0 to max and nothing around it. With a max of 100, "101" is out of
// range, while "12x" and "-3" are not numbers. Digits that overflow long long are reported as out
// of range too.
long long Number(const std::string& text, int line, long long max) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = end == text.data() + text.size();
    if (error == std::errc::result_out_of_range || (error == std::errc() && whole && value > max)) {
        throw ScriptError(line, fmt::format("out of range (0 to {}): {}", max, text));
    }
    if (error != std::errc() || !whole || value < 0) throw ScriptError(line, "not a number: " + text);
    return value;
}

// Lets the frames command cast its number to int without loss.
constexpr long long MaxFrames = std::numeric_limits<int>::max();
// Ten years of frame-loop time: more than any script runs, and far from where a double loses whole seconds.
constexpr long long MaxSeconds = 10LL * 365 * 24 * 3600;

// Visible: active, and not inside a closed window.
bool IsVisible(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    // Starts with the object itself, so a closed window is not visible either, and goes on to the
    // root, because an open window may sit inside a closed one.
    for (const GameObject* at = &object; at != nullptr; at = at->parent()) {
        if (const auto* window = at->GetComponent<Window>(); window && !window->IsOpen()) return false;
    }
    return true;
}

// The text an object shows: its own label's, else the first active label among its descendants.
const TextLabel* ShownLabel(const GameObject& object) {
    if (const auto* label = object.GetComponent<TextLabel>()) return label;
    for (const GameObject* child : object.children()) {
        // Checking the child's own flag is enough, as the walk never enters an inactive parent.
        // The search goes depth first: all of one child's descendants come before the next child.
        if (!child->activeSelf()) continue;
        if (const auto* label = ShownLabel(*child)) return label;
    }
    return nullptr;
}

}  // namespace

// ScriptHelp calls this with a null runner to read the usage and help texts, so only the bodies of
// the handlers may use the pointer. An entry's argument count leaves out the command's own name.
std::vector<ScriptRunner::Command> ScriptRunner::BuiltInCommands(ScriptRunner* self) {
    // The handlers only ever run bound to a runner.
    ScriptRunner* const r = self;
    return {
        {"wait-ready", 0, "wait-ready", "run frames until the home screen is open; fails when start-up fails",
         [r](const auto&, int line) {
             auto homeOpen = [r] { return r->app_.home->window()->status() == WindowStatus::Opened; };
             // Before the home screen, a question can only be the start-up failure popup.
             auto failed = [r] { return r->app_.askPopup->current().has_value(); };
             const double limit = StartupTimeLimitSeconds();
             const double until = Time::time() + limit;
             // Frame times add up with rounding errors; without the 1e-9 a sum just short of the
             // limit would cost one more frame. The frame limit is set to the largest int so that
             // the condition decides when to stop.
             r->host_.RunUntil([&] { return homeOpen() || failed() || Time::time() >= until - 1e-9; },
                               std::numeric_limits<int>::max());
             // Quitting during start-up is no script error: ReportExits prints it after this
             // command and Run ends.
             if (r->host_.QuitRequested()) return;
             if (!homeOpen()) {
                 throw ScriptError(line, failed() ? "start-up failed: the error popup is open"
                                                  : fmt::format("the home screen did not open within {:g} seconds "
                                                                "of frame-loop time",
                                                                limit));
             }
             r->host_.RunFrames(1);  // the home screen fills itself in the next update
         }},
        {"frames", 1, "frames N", "run N frames",
         [r](const auto& a, int line) { r->host_.RunFrames(static_cast<int>(Number(a[0], line, MaxFrames))); }},
        {"seconds", 1, "seconds S", "run frames until S seconds of frame-loop time have passed",
         [r](const auto& a, int line) {
             // Counts from the current frame-loop time: at 2.5, seconds 3 runs until 5.5. The
             // comparison has the same rounding allowance as wait-ready.
             const double until = Time::time() + static_cast<double>(Number(a[0], line, MaxSeconds));
             r->host_.RunUntil([&] { return Time::time() >= until - 1e-9; }, std::numeric_limits<int>::max());
         }},
        {"key", 1, "key NAME", "press a key for the next frame: back, space, m, up, down, left, right",
         [r](const auto& a, int line) {
             static const std::map<std::string, int> keys = {
                 {"back", KeyCode::Escape},   {"space", KeyCode::Space},    {"m", KeyCode::M},
                 {"up", KeyCode::UpArrow},    {"down", KeyCode::DownArrow}, {"right", KeyCode::RightArrow},
                 {"left", KeyCode::LeftArrow}};
             const auto key = keys.find(a[0]);
             if (key == keys.end()) throw ScriptError(line, "unknown key: " + a[0]);
             // The press has to be in place before the frame that reads it. This command runs that
             // frame itself, unlike tap, type and toggle, after which the script must ask for
             // frames.
             Input::PressKey(key->second);
             r->host_.RunFrames(1);
         }},
        {"tap", 1, "tap NAME",
         "tap the visible object with that name (a tile is named after its text),\n"
         "                      else the visible tappable object that shows NAME as its text",
         [r](const auto& a, int line) { r->FindTappable(a[0], line).template GetComponent<Button>()->Click(); }},
        {"type", 2, "type NAME TEXT", "put TEXT into the input field NAME",
         [r](const auto& a, int line) {
             auto* field = r->FindVisible(a[0], line).template GetComponent<InputField>();
             if (field == nullptr) throw ScriptError(line, "\"" + a[0] + "\" is no input field");
             // Only changes the text. A script follows it with submit, which passes the field's
             // current text to SubmitText.
             field->text = a[1];
         }},
        {"submit", 1, "submit NAME", "finish editing the input field NAME",
         [r](const auto& a, int line) {
             auto* field = r->FindVisible(a[0], line).template GetComponent<InputField>();
             if (field == nullptr) throw ScriptError(line, "\"" + a[0] + "\" is no input field");
             field->SubmitText(field->text);
         }},
        {"toggle", 2, "toggle NAME on|off", "set the toggle NAME",
         [r](const auto& a, int line) {
             if (a[1] != "on" && a[1] != "off") throw ScriptError(line, "usage: toggle NAME on|off");
             auto* toggle = r->FindVisible(a[0], line).template GetComponent<Toggle>();
             if (toggle == nullptr) throw ScriptError(line, "\"" + a[0] + "\" is no toggle");
             toggle->SetIsOn(a[1] == "on");
         }},
        {"answer", 1, "answer yes|no", "answer the question of the open ask popup",
         [r](const auto& a, int line) {
             if (a[0] != "yes" && a[0] != "no") throw ScriptError(line, "usage: answer yes|no");
             auto* popup = r->host_.scene().template FindObjectOfType<AskPopup>();
             // A missing popup and one that does not take the answer are reported alike.
             if (popup == nullptr || !popup->Answer(a[0] == "yes")) throw ScriptError(line, "no question is open");
         }},
        {"media", 1, "media SECONDS", "give the video players' media (open now and opened later) this duration",
         [r](const auto& a, int line) {
             const auto duration = static_cast<double>(Number(a[0], line, MaxSeconds));
             for (GameObject* object : r->host_.scene().Objects()) {
                 auto* player = object->GetComponent<HeadlessVideoPlayer>();
                 if (player == nullptr) continue;
                 // The duration is set in three places: the default for media opened later, the
                 // entries for particular URLs, and the media open now. Leaving one out would let
                 // a player keep its old duration. Objects without a headless player are passed
                 // over.
                 player->defaultMedia.duration = duration;
                 for (auto& entry : player->mediaByUrl) entry.second.duration = duration;
                 player->media().duration = duration;
             }
         }},
        {"dump", 0, "dump", "print the open windows and their visible widgets", [r](const auto&, int) { r->Dump(); }},
        // The window replaces this one with its own.
        {"screenshot", 1, "screenshot FILE", "save the window as last drawn as a PNG (not with --headless)",
         [](const auto&, int line) {
             throw ScriptError(line, "screenshot needs the window: there is none with --headless");
         }},
    };
}

std::string ScriptHelp() {
    std::string help =
        "Script commands (one a line; a NAME or TEXT with spaces goes in double quotes; # starts a comment):\n";
    // Pads the usage to 20 columns so that the help texts line up; a help text with a second line
    // has to bring its own indent, as tap's does.
    for (const auto& command : ScriptRunner::BuiltInCommands(nullptr))
        help += fmt::format("  {:<20}{}\n", command.usage, command.help);
    help +=
        "A link the app opens is printed as: opened link \"URL\". When the app quits, the run prints \"quit\"\n"
        "and ends with the quit's exit code.\n";
    return help;
}

// These settings belong together: frames are not held to the clock, so without waiting for
// downloads a short script could be over before the catalogue or a poster arrives.
void UseScriptTime(HeadlessHost::Options& options) {
    options.realTime = false;
    options.pacingSeconds = 0;
    options.waitForDownloads = true;
}

double StartupTimeLimitSeconds() {
    // The worst case adds up all three files, each using its full limit and then its backup's idle
    // timeout. The limits are in milliseconds: with 5000, 5000 and 2000 and a backup timeout of 10
    // seconds, the result would be 12 + 30 = 42 seconds.
    const int primaries =
        ContentService::PersonsTimeLimit + ContentService::MoviesTimeLimit + ContentService::HomeTimeLimit;
    const auto backups = 3 * std::chrono::duration<double>(ContentService::BackupIdleTimeout).count();
    return primaries / 1000.0 + backups;
}

// The handlers are bound to this very object, so a copied or moved runner would have commands that
// act on the old one. Links opened before the runner existed count as reported and are not
// printed.
ScriptRunner::ScriptRunner(HeadlessHost& host, Flickvane::App::AppManager& app, std::ostream& out)
    : host_(host),
      app_(app),
      out_(out),
      commands_(BuiltInCommands(this)),
      reportedLinks_(Application::State().openedUrls.size()) {}

// A command with a known name takes the old one's place in the table, so names stay unique. Adding
// it at the end instead would have no effect, as RunLine takes the first match.
void ScriptRunner::AddCommand(Command command) {
    for (Command& existing : commands_) {
        if (existing.name == command.name) {
            existing = std::move(command);
            return;
        }
    }
    commands_.push_back(std::move(command));
}

// Returns true when the app has quit and false when the script ran out first. The check before the
// first line covers an app that quit before the script began.
bool ScriptRunner::Run(std::istream& script) {
    if (ReportExits()) return true;
    std::string line;
    // Blank lines and comments are counted too, so the number in an error matches the script file.
    for (int number = 1; std::getline(script, line); ++number) {
        const auto words = SplitScriptLine(line);
        if (words.empty() || words[0].starts_with("#")) continue;
        RunLine(words, number);
        if (ReportExits()) return true;
    }
    return false;
}

// reportedLinks_ is the index of the first link not yet printed: at 1 with three links open, the
// second and third are printed. The word quit is printed once, but the result stays true on later
// calls.
bool ScriptRunner::ReportExits() {
    const auto& links = Application::State().openedUrls;
    for (; reportedLinks_ < links.size(); ++reportedLinks_) out_ << "opened link \"" << links[reportedLinks_] << "\"\n";
    if (host_.QuitRequested() && !reportedQuit_) {
        out_ << "quit\n";
        reportedQuit_ = true;
    }
    out_.flush();
    return reportedQuit_;
}

// When several visible objects share a name, the first in the scene's order is taken; hidden ones
// with that name are passed over.
GameObject& ScriptRunner::FindVisible(const std::string& name, int line) const {
    for (GameObject* object : host_.scene().Objects()) {
        if (object->name == name && IsVisible(*object)) return *object;
    }
    throw ScriptError(line, "nothing visible is named \"" + name + "\"");
}

// Looks in two passes, so an object with the right name wins over one that only shows the text,
// wherever they are in the scene.
GameObject& ScriptRunner::FindTappable(const std::string& nameOrText, int line) const {
    const auto objects = host_.scene().Objects();
    bool named = false;
    for (GameObject* object : objects) {
        if (object->name != nameOrText || !IsVisible(*object)) continue;
        if (object->GetComponent<Button>() != nullptr) return *object;
        // Does not end the search: a label named Play may sit inside a button that shows Play,
        // which the second pass finds. The flag only chooses the error message.
        named = true;
    }
    for (GameObject* object : objects) {
        if (object->GetComponent<Button>() == nullptr || !IsVisible(*object)) continue;
        if (const TextLabel* label = ShownLabel(*object); label != nullptr && label->text == nameOrText) return *object;
    }
    if (named) throw ScriptError(line, "\"" + nameOrText + "\" cannot be tapped");
    throw ScriptError(line, "nothing visible is named or shows \"" + nameOrText + "\"");
}

void ScriptRunner::RunLine(const std::vector<std::string>& words, int line) {
    for (const Command& command : commands_) {
        if (command.name != words[0]) continue;
        // The words include the command's name, so type, with two arguments, needs three.
        if (words.size() != command.argumentCount + 1) throw ScriptError(line, "usage: " + command.usage);
        command.run(std::vector<std::string>(words.begin() + 1, words.end()), line);
        return;
    }
    throw ScriptError(line, "unknown command: " + words[0]);
}

namespace {

// Prints an object and its active descendants, one a line, indented by two spaces a level. Only
// the object's own flag is tested, because the caller has already dealt with its parents.
void DumpObject(std::ostream& out, const GameObject& object, int depth) {
    if (!object.activeSelf()) return;
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += object.name;
    // Each behaviour adds at most one mark, in the order the object holds them, so a button that
    // carries its own label gets both [tap] and its text on one line.
    for (const auto& behaviour : object.behaviours()) {
        if (const auto* label = dynamic_cast<const TextLabel*>(behaviour.get())) {
            line += fmt::format(" text=\"{}\"", label->text);
        } else if (const auto* field = dynamic_cast<const InputField*>(behaviour.get())) {
            line += fmt::format(" input=\"{}\"", field->text);
        } else if (const auto* toggle = dynamic_cast<const Toggle*>(behaviour.get())) {
            line += toggle->isOn() ? " toggle=on" : " toggle=off";
        } else if (dynamic_cast<const Button*>(behaviour.get()) != nullptr) {
            line += " [tap]";
        } else if (const auto* window = dynamic_cast<const Window*>(behaviour.get())) {
            line += window->IsOpen() ? " window=open" : " window=closed";  // a window inside another one
        } else if (const auto* picture = dynamic_cast<const Picture*>(behaviour.get())) {
            if (!picture->path().empty()) line += fmt::format(" picture=\"{}\"", picture->path());
        }
    }
    out << line << '\n';
    for (const GameObject* child : object.children()) DumpObject(out, *child, depth + 1);
}

}  // namespace

void ScriptRunner::Dump() {
    // Each open window gets a section of its own, so one inside another open window appears twice:
    // here by itself and as a widget of the outer one.
    for (GameObject* object : host_.scene().Objects()) {
        const auto* window = object->GetComponent<Window>();
        if (window == nullptr || !window->IsOpen() || !object->activeInHierarchy()) continue;
        out_ << fmt::format("window {} \"{}\"\n", object->name, window->title);
        for (const GameObject* child : object->children()) DumpObject(out_, *child, 1);
    }
    // Taken from the popup's current question instead of its widgets, so the header, the body and
    // both answers stand on one line, after the windows.
    if (const auto* ask = host_.scene().FindObjectOfType<AskPopup>(); ask && ask->current()) {
        out_ << fmt::format("ask \"{}\" \"{}\" yes=\"{}\" no=\"{}\"\n", ask->current()->header, ask->current()->body,
                            ask->current()->positive, ask->current()->negative);
    }
    if (const auto* notice = host_.scene().FindObjectOfType<NotificationPopup>(); notice && notice->current()) {
        out_ << fmt::format("notice \"{}\" \"{}\"\n", notice->current()->title, notice->current()->body);
    }
    out_.flush();
}

}  // namespace FlickvaneTools
