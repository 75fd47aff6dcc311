// Drives the app's headless host from a line-based script, the way a tester would, and prints the open
// windows' widget trees on request.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/flow/AppScene.h"
#include "platform/engine/HeadlessHost.h"

namespace FlickvaneTools {

// A script line that cannot run: an unknown command, a bad argument or a name that matches nothing.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message);
    int line;
};

// Splits a script line into words; a word with spaces is written in double quotes.
std::vector<std::string> SplitScriptLine(const std::string& line);

class ScriptRunner {
public:
    ScriptRunner(Platform::HeadlessHost& host, Flickvane::App::AppManager& app, std::ostream& out);

    // Runs every line; throws ScriptError on the first line that cannot run.
    void Run(std::istream& script);
    void RunLine(const std::vector<std::string>& words, int lineNumber);

    // The open windows and their visible widgets, as indented text.
    void Dump();

    // Saves the window as last drawn (the `screenshot` command); empty without a window.
    std::function<void(const std::string&)> screenshot;

    // Frames that wait-ready runs at most before it fails.
    int readyFrameLimit = 3000;

private:
    Platform::GameObject& FindVisible(const std::string& name, int lineNumber) const;

    Platform::HeadlessHost& host_;
    Flickvane::App::AppManager& app_;
    std::ostream& out_;
};

// The commands, for --help.
const char* ScriptHelp();

}  // namespace FlickvaneTools
