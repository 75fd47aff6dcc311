#include "tools/ScriptRunner.h"

#include <fmt/format.h>

#include <charconv>
#include <istream>
#include <map>
#include <ostream>

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Popups.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/Window.h"

using namespace Platform;

namespace FlickvaneTools {

ScriptError::ScriptError(int lineNumber, const std::string& message)
    : std::runtime_error(fmt::format("script line {}: {}", lineNumber, message)), line(lineNumber) {}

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

const char* ScriptHelp() {
    return "Script commands (one a line; a NAME or TEXT with spaces goes in double quotes; # starts a comment):\n"
           "  wait-ready          run frames until the home screen is open\n"
           "  frames N            run N frames\n"
           "  seconds S           run frames until S seconds of frame-loop time have passed\n"
           "  key NAME            press a key for the next frame: back, space, m, up, down, left, right\n"
           "  tap NAME            tap the visible object with that name (a tile is named after its text)\n"
           "  type NAME TEXT      put TEXT into the input field NAME\n"
           "  submit NAME         finish editing the input field NAME\n"
           "  toggle NAME on|off  set the toggle NAME\n"
           "  answer yes|no       answer the question of the open ask popup\n"
           "  dump                print the open windows and their visible widgets\n"
           "  screenshot FILE     save the window as last drawn as a PNG (not with --headless)\n";
}

ScriptRunner::ScriptRunner(HeadlessHost& host, Flickvane::App::AppManager& app, std::ostream& out)
    : host_(host), app_(app), out_(out) {}

void ScriptRunner::Run(std::istream& script) {
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        const auto words = SplitScriptLine(line);
        if (words.empty() || words[0].starts_with("#")) continue;
        RunLine(words, number);
    }
}

namespace {

long long Number(const std::string& text, int line) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        throw ScriptError(line, "not a number: " + text);
    }
    return value;
}

void Expect(const std::vector<std::string>& words, std::size_t count, int line, const char* usage) {
    if (words.size() != count) throw ScriptError(line, std::string("usage: ") + usage);
}

// Visible: active, and not inside a closed window.
bool IsVisible(const GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    for (const GameObject* at = &object; at != nullptr; at = at->parent()) {
        if (const auto* window = at->GetComponent<Window>(); window && !window->IsOpen()) return false;
    }
    return true;
}

}  // namespace

GameObject& ScriptRunner::FindVisible(const std::string& name, int line) const {
    for (GameObject* object : host_.scene().Objects()) {
        if (object->name == name && IsVisible(*object)) return *object;
    }
    throw ScriptError(line, "nothing visible is named \"" + name + "\"");
}

void ScriptRunner::RunLine(const std::vector<std::string>& words, int line) {
    const std::string& command = words[0];
    if (command == "wait-ready") {
        Expect(words, 1, line, "wait-ready");
        const bool ready = host_.RunUntil(
            [&] { return app_.home->window()->status() == WindowStatus::Opened; }, readyFrameLimit);
        if (!ready) throw ScriptError(line, "the home screen did not open");
        host_.RunFrames(1);  // the home screen fills itself in the next update
    } else if (command == "frames") {
        Expect(words, 2, line, "frames N");
        host_.RunFrames(static_cast<int>(Number(words[1], line)));
    } else if (command == "seconds") {
        Expect(words, 2, line, "seconds S");
        const double until = Time::time() + static_cast<double>(Number(words[1], line));
        host_.RunUntil([&] { return Time::time() >= until - 1e-9; }, 1 << 30);
    } else if (command == "key") {
        Expect(words, 2, line, "key NAME");
        static const std::map<std::string, int> keys = {
            {"back", KeyCode::Escape}, {"space", KeyCode::Space},     {"m", KeyCode::M},
            {"up", KeyCode::UpArrow},  {"down", KeyCode::DownArrow}, {"right", KeyCode::RightArrow},
            {"left", KeyCode::LeftArrow}};
        const auto key = keys.find(words[1]);
        if (key == keys.end()) throw ScriptError(line, "unknown key: " + words[1]);
        Input::PressKey(key->second);
        host_.RunFrames(1);
    } else if (command == "tap") {
        Expect(words, 2, line, "tap NAME");
        auto* button = FindVisible(words[1], line).GetComponent<Button>();
        if (button == nullptr) throw ScriptError(line, "\"" + words[1] + "\" cannot be tapped");
        button->Click();
    } else if (command == "type" || command == "submit") {
        Expect(words, command == "type" ? 3 : 2, line, command == "type" ? "type NAME TEXT" : "submit NAME");
        auto* field = FindVisible(words[1], line).GetComponent<InputField>();
        if (field == nullptr) throw ScriptError(line, "\"" + words[1] + "\" is no input field");
        if (command == "type") {
            field->text = words[2];
        } else {
            field->SubmitText(field->text);
        }
    } else if (command == "toggle") {
        Expect(words, 3, line, "toggle NAME on|off");
        if (words[2] != "on" && words[2] != "off") throw ScriptError(line, "usage: toggle NAME on|off");
        auto* toggle = FindVisible(words[1], line).GetComponent<Toggle>();
        if (toggle == nullptr) throw ScriptError(line, "\"" + words[1] + "\" is no toggle");
        toggle->SetIsOn(words[2] == "on");
    } else if (command == "answer") {
        Expect(words, 2, line, "answer yes|no");
        if (words[1] != "yes" && words[1] != "no") throw ScriptError(line, "usage: answer yes|no");
        auto* popup = host_.scene().FindObjectOfType<AskPopup>();
        if (popup == nullptr || !popup->Answer(words[1] == "yes")) throw ScriptError(line, "no question is open");
    } else if (command == "screenshot") {
        Expect(words, 2, line, "screenshot FILE");
        if (!screenshot) throw ScriptError(line, "screenshot needs the window: there is none with --headless");
        try {
            screenshot(words[1]);
        } catch (const std::runtime_error& error) {
            throw ScriptError(line, std::string("screenshot failed: ") + error.what());
        }
    } else if (command == "dump") {
        Expect(words, 1, line, "dump");
        Dump();
    } else {
        throw ScriptError(line, "unknown command: " + command);
    }
}

namespace {

void DumpObject(std::ostream& out, const GameObject& object, int depth) {
    if (!object.activeSelf()) return;
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += object.name;
    for (const auto& behaviour : object.behaviours()) {
        if (const auto* label = dynamic_cast<const TextLabel*>(behaviour.get())) {
            line += fmt::format(" text=\"{}\"", label->text);
        } else if (const auto* field = dynamic_cast<const InputField*>(behaviour.get())) {
            line += fmt::format(" input=\"{}\"", field->text);
        } else if (const auto* toggle = dynamic_cast<const Toggle*>(behaviour.get())) {
            line += toggle->isOn() ? " toggle=on" : " toggle=off";
        } else if (dynamic_cast<const Button*>(behaviour.get()) != nullptr) {
            line += " [tap]";
        } else if (const auto* picture = dynamic_cast<const Picture*>(behaviour.get())) {
            if (!picture->path().empty()) line += fmt::format(" picture=\"{}\"", picture->path());
        }
    }
    out << line << '\n';
    for (const GameObject* child : object.children()) DumpObject(out, *child, depth + 1);
}

}  // namespace

void ScriptRunner::Dump() {
    for (GameObject* object : host_.scene().Objects()) {
        const auto* window = object->GetComponent<Window>();
        if (window == nullptr || !window->IsOpen() || !object->activeInHierarchy()) continue;
        out_ << fmt::format("window {} \"{}\"\n", object->name, window->title);
        for (const GameObject* child : object->children()) DumpObject(out_, *child, 1);
    }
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
