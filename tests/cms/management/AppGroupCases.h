// A table runner for the app groups' cases against the loopback management peer: what one call sends (method,
// target, body, Accept) and how it ends (success, each error kind with its message and response text, or a
// refusal before anything is sent).
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/json/Contract.h"
#include "platform/net/ArgumentNullException.h"
#include "platform/tasks/SyncWait.h"
#include "tests/cms/management/ManagementFixture.h"

namespace Zavuzod::Morlo::Testing {
// Each table header keeps its helpers in a namespace of its own: the test program links them all.
inline namespace AppGroupTables {

enum class Expect {
    Success,
    Plain,            // the plain error with `text` as message
    WithBody,         // the error-body error with `text` as message
    NullResponse,     // the null-response error
    Deserialize,      // the deserialisation error for the type named `text`
    Unexpected,       // the unexpected-status error
    MissingArgument,  // the argument-null error naming `text`; nothing sent
    Unwritable,       // the JSON library's write error; nothing sent
};

struct GroupCase {
    const char* name;
    std::function<std::exception_ptr(GeneralAPIClient&)> call;
    const char* method;
    std::string target;  // as the peer must see it
    Reply reply;
    Expect expect;
    std::string text{};
    std::optional<std::string> body{};                      // the request body as sent, when checked
    std::optional<std::string> accept{"application/json"};  // the Accept header as sent; null: none
};

inline const std::string CaseErrorBody = R"({"message":"Bad things.","statusCode":400})";

inline Reply Answer(int status, std::string body = {}) {
    Reply reply;
    reply.status = status;
    if (body.empty()) {
        reply.noBody = status == 204;  // other statuses say Content-Length: 0
    } else {
        reply.headers = {{"Content-Type", "application/json"}};
        reply.body = std::move(body);
    }
    return reply;
}

// Runs `task` to its end; a success hands its result to `check`.
template <class T, class Check>
std::exception_ptr Finish(Task<T>&& task, Check check) {
    try {
        check(Platform::SyncWait(std::move(task)));
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

template <class T>
std::exception_ptr Finish(Task<T>&& task) {
    try {
        if constexpr (std::is_void_v<T>) {
            Platform::SyncWait(std::move(task));
        } else {
            (void)Platform::SyncWait(std::move(task));
        }
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

inline void RunGroupCases(ManagementPeer& peer, GeneralAPIClient& client, std::initializer_list<GroupCase> cases) {
    std::size_t sent = peer.Requests().size();
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = c.expect == Expect::MissingArgument || c.expect == Expect::Unwritable;
        if (!refused) peer.Script(c.method, c.target.substr(0, c.target.find('?')), c.reply);
        const std::exception_ptr error = c.call(client);
        const auto requests = peer.Requests();
        if (refused) {
            EXPECT_EQ(requests.size(), sent);
            if (c.expect == Expect::Unwritable) {
                (void)As<Platform::Contracts::JsonError>(error);
            } else if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
                EXPECT_EQ(missing->ParamName, c.text);
            }
            continue;
        }
        ASSERT_EQ(requests.size(), ++sent);
        const auto& request = requests.back();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.Header("Accept"), c.accept);
        if (c.body) {
            EXPECT_EQ(request.body, *c.body);
            EXPECT_EQ(request.Header("Content-Type"), "application/json");
        }
        if (c.expect == Expect::Success) {
            EXPECT_FALSE(error);
            continue;
        }
        const auto* failure = As<ApiException>(error);
        if (!failure) continue;
        const std::string what = failure->what();
        const std::string head = what.substr(0, what.find("\n\nStatus: "));
        EXPECT_EQ(failure->StatusCode(), c.reply.status);
        const bool typed = dynamic_cast<const ApiExceptionOf<ErrorDto>*>(failure) != nullptr;
        EXPECT_EQ(typed, c.expect == Expect::WithBody);
        switch (c.expect) {
            case Expect::Plain:
                EXPECT_EQ(head, c.text);
                EXPECT_EQ(failure->Response(), c.reply.body);  // "" without content
                break;
            case Expect::WithBody:
                EXPECT_EQ(head, c.text);
                EXPECT_EQ(dynamic_cast<const ApiExceptionOf<ErrorDto>&>(*failure).Result().Message, "Bad things.");
                break;
            case Expect::NullResponse:
                EXPECT_EQ(head, "Response was null which was not expected.");
                break;
            case Expect::Deserialize:
                EXPECT_EQ(head, "Could not deserialize the response body stream as " + c.text + ".");
                break;
            case Expect::Unexpected:
                EXPECT_EQ(head, "The HTTP status code of the response was not expected (" +
                                    std::to_string(c.reply.status) + ").");
                if (c.reply.body.empty()) {
                    EXPECT_EQ(failure->Response(), std::nullopt);
                } else {
                    EXPECT_EQ(failure->Response(), c.reply.body);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace AppGroupTables
}  // namespace Zavuzod::Morlo::Testing
