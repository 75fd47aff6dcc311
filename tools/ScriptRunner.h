// Drives the app's headless host from a line-based script, the way a tester would, and prints the open
// windows' widget trees on request.
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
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
    // A command gets the line's words after the command's name, and the line number for its errors.
    using Handler = std::function<void(const std::vector<std::string>& arguments, int line)>;
    struct Command {
        std::string name;
        std::size_t argumentCount;
        std::string usage;  // the name and its arguments, as the help and a usage error show them
        std::string help;
        Handler run;
    };

    ScriptRunner(Platform::HeadlessHost& host, Flickvane::App::AppManager& app, std::ostream& out);

    // Runs every line until the script ends or the app quits; throws ScriptError on the first line that cannot
    // run. A link the app opens is printed as `opened link "URL"`, a quit as `quit`; true when the app quit.
    bool Run(std::istream& script);
    void RunLine(const std::vector<std::string>& words, int lineNumber);

    // The open windows and their visible widgets, as indented text.
    void Dump();

    // The commands every runner has, their handlers bound to `self` (null: for their help only). A new command
    // is one entry here.
    static std::vector<Command> BuiltInCommands(ScriptRunner* self);
    // Adds a command, or replaces the one of that name.
    void AddCommand(Command command);
    const std::vector<Command>& commands() const { return commands_; }

private:
    // A visible object named `name`, else a visible one that can be tapped and shows `name` as its text.
    Platform::GameObject& FindVisible(const std::string& name, int lineNumber) const;
    Platform::GameObject& FindTappable(const std::string& nameOrText, int lineNumber) const;
    // Prints the links opened since the last call and the quit; true once the app has quit.
    bool ReportExits();

    Platform::HeadlessHost& host_;
    Flickvane::App::AppManager& app_;
    std::ostream& out_;
    std::vector<Command> commands_;
    std::size_t reportedLinks_ = 0;
    bool reportedQuit_ = false;
};

// The commands, for --help.
std::string ScriptHelp();

// Sets `options` for a scripted run: frame-loop time on the manual clock, frames as fast as the machine allows,
// each one waiting only while a download it needs is in flight.
void UseScriptTime(Platform::HeadlessHost::Options& options);

// The longest start-up the app's own time limits allow, in frame-loop seconds: each catalogue file's primary
// time limit, then its backup's idle limit. wait-ready gives up after it.
double StartupTimeLimitSeconds();

}  // namespace FlickvaneTools
