// One row type and one runner for the operation groups' tables against the loopback management peer: each row
// scripts one reply, runs one call and checks what was sent (method and target, and where a row says so Accept,
// Content-Type, body and headers) and how the call ended (success, or the error's type, status, message head,
// response text and error body). The runner is compiled once, in OperationTable.cpp.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/tasks/SyncWait.h"
#include "platform/tasks/Task.h"
#include "tests/support/ManagementPeer.h"

namespace Zavuzod::Morlo {
class GeneralAPIClient;
}

namespace Zavuzod::Morlo::Testing {

using Reply = ManagementPeer::Reply;

// Message heads. A row whose message is just `Unexpected` expects the head completed with the reply's status; one
// whose message is just `NotDeserialized` expects the stream-mode head for any type.
inline const std::string Unexpected = "The HTTP status code of the response was not expected (";
inline const std::string NullResponse = "Response was null which was not expected.";
inline const std::string NotDeserialized = "Could not deserialize the response body";

// A reply with a JSON body (or none: 204 sends no Content-Length, other statuses "Content-Length: 0").
Reply Answer(int status, std::string body = {}, std::string contentType = "application/json");

// What a request carried: Accept and Content-Type (nullopt: absent) and the body (nullopt: not checked).
struct Sent {
    std::optional<std::string> accept;
    std::optional<std::string> contentType;
    std::optional<std::string> body;
    bool anyContentType = false;  // the Content-Type is not checked
    bool anyAccept = false;       // the Accept header is not checked
};

inline const std::string JsonType = "application/json";
inline const std::string EmptyJsonType = "application/json; charset=utf-8";
inline const Sent Bare{std::nullopt, std::nullopt, ""};
inline const Sent JsonAccept{JsonType, std::nullopt, ""};
inline const Sent EmptyJsonNoAccept{std::nullopt, EmptyJsonType, ""};
inline const Sent EmptyJsonJsonAccept{JsonType, EmptyJsonType, ""};
inline const Sent FileAccept{"application/octet-stream", std::nullopt, ""};
inline const Sent AcceptsJson{JsonType, std::nullopt, std::nullopt, true};  // Accept only

// A JSON request body as sent with Accept and Content-Type "application/json".
inline Sent JsonBody(std::string body) { return Sent{JsonType, JsonType, std::move(body)}; }

// A call refused before anything is sent: the argument-null error (naming the parameter given as `message`), an
// argument error, or the JSON library's error for a request it cannot write.
enum class Refused { No, MissingArgument, Invalid, Unwritable };

using Headers = std::vector<std::pair<std::string, std::optional<std::string>>>;  // name, value (null: absent)

struct Case {
    const char* name;
    std::function<std::exception_ptr(GeneralAPIClient&)> call;
    const char* method;
    std::string target;  // as the peer must see it; the path before "?" is what gets scripted
    Reply reply;
    std::string message{};       // "" for success; else the head of the error's message
    bool errorBody = false;      // the error-body error, carrying the reply's ErrorDto
    std::optional<Sent> sent{};  // null: the table's default, if it gives one
    Headers headers{};           // further headers the request must carry (or lack)
    Refused refused = Refused::No;
};

// The row of a call refused before anything is sent; `parameter` names the argument-null error's parameter.
inline Case RefusedCall(const char* name, std::function<std::exception_ptr(GeneralAPIClient&)> call, Refused refused,
                        std::string parameter = {}) {
    return Case{name, std::move(call), "", "", Reply{}, std::move(parameter), false, {}, {}, refused};
}

// Runs every row in order against `peer`, one request each (none for a refused call). `defaults` is what a
// row without `sent` must have sent.
void RunCases(ManagementPeer& peer, GeneralAPIClient& client, std::span<const Case> cases,
              const std::optional<Sent>& defaults = std::nullopt);
inline void RunCases(ManagementPeer& peer, GeneralAPIClient& client, std::initializer_list<Case> cases,
                     const std::optional<Sent>& defaults = std::nullopt) {
    RunCases(peer, client, std::span<const Case>(cases.begin(), cases.size()), defaults);
}

// Runs an operation to its end: its error, or null. A success is handed to `check`.
template <class T, class Check>
std::exception_ptr Finish(Platform::Task<T>&& task, Check check) {
    try {
        if constexpr (std::is_void_v<T>) {
            Platform::SyncWait(std::move(task));
            check();
        } else {
            check(Platform::SyncWait(std::move(task)));
        }
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}
template <class T>
std::exception_ptr Finish(Platform::Task<T>&& task) {
    if constexpr (std::is_void_v<T>) {
        return Finish(std::move(task), [] {});
    } else {
        return Finish(std::move(task), [](const T&) {});
    }
}

}  // namespace Zavuzod::Morlo::Testing
