// A table runner for operation groups against the loopback management peer: each row scripts one reply, runs
// one call and checks what was sent (method, target, and where given Accept, Content-Type and body) and how the
// call ended (success, or the error's type, status and message head).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/ArgumentNullException.h"
#include "tests/cms/management/ManagementFixture.h"

namespace Zavuzod::Morlo::Testing {
// Each table header keeps its helpers in a namespace of its own: the test program links them all.
inline namespace ServiceGroupTables {

inline const std::string Unexpected = "The HTTP status code of the response was not expected (";
inline const std::string NullResponse = "Response was null which was not expected.";
inline const std::string NotDeserialized = "Could not deserialize the response body";

inline Reply Answer(int status, std::string body = {}, std::string contentType = "application/json") {
    Reply reply;
    reply.status = status;
    if (body.empty()) {
        reply.noBody = status == 204;  // other statuses say Content-Length: 0
    } else {
        reply.headers = {{"Content-Type", std::move(contentType)}};
        reply.body = std::move(body);
    }
    return reply;
}

// What a request carried; nullopt: that header was absent.
struct Sent {
    std::optional<std::string> accept;
    std::optional<std::string> contentType;
    std::string body;
};

inline const std::string JsonType = "application/json";
inline const std::string EmptyJsonType = "application/json; charset=utf-8";
inline const Sent Bare{std::nullopt, std::nullopt, ""};
inline const Sent JsonAccept{JsonType, std::nullopt, ""};
inline const Sent EmptyJsonNoAccept{std::nullopt, EmptyJsonType, ""};
inline const Sent EmptyJsonJsonAccept{JsonType, EmptyJsonType, ""};
inline const Sent FileAccept{"application/octet-stream", std::nullopt, ""};

struct OperationCase {
    const char* name;
    std::function<std::exception_ptr(GeneralAPIClient&)> call;
    const char* method;
    std::string target;  // as the peer must see it; the path before "?" is what gets scripted
    Reply reply;
    std::string message{};  // "" for success; else the head of the error's message
    bool errorBody = false;
    std::optional<Sent> sent{};
};

class OperationCasesTest : public ManagementTest {
protected:
    void Run(const std::vector<OperationCase>& cases) {
        std::size_t count = 0;
        for (const OperationCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = c.target.substr(0, c.target.find('?'));
            peer.Script(c.method, path, c.reply);
            const std::exception_ptr error = c.call(client);
            const auto requests = peer.Requests();
            ASSERT_EQ(requests.size(), ++count);
            const auto& request = requests.back();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.target, c.target);
            if (c.sent) {
                EXPECT_EQ(request.Header("Accept"), c.sent->accept);
                EXPECT_EQ(request.Header("Content-Type"), c.sent->contentType);
                EXPECT_EQ(request.body, c.sent->body);
            }
            if (c.message.empty()) {
                EXPECT_FALSE(error);
                continue;
            }
            const auto* failure = As<ApiException>(error);
            if (!failure) continue;
            EXPECT_TRUE(std::string(failure->what()).starts_with(c.message)) << failure->what();
            EXPECT_EQ(failure->StatusCode(), c.reply.status);
            EXPECT_EQ(dynamic_cast<const ApiExceptionOf<ErrorDto>*>(failure) != nullptr, c.errorBody);
            if (c.reply.body.empty() && !c.errorBody) {
                // no content: a plain error holds "", the unexpected-status error holds no text
                const bool unexpected = c.message.starts_with(Unexpected);
                if (!unexpected) {
                    EXPECT_EQ(failure->Response(), std::optional<std::string>(""));
                } else if (c.reply.noBody) {
                    EXPECT_EQ(failure->Response(), std::nullopt);
                }
            }
        }
    }

    // Runs calls that must fail before sending: each names its first null argument.
    void ExpectArgumentNull(const std::vector<std::pair<std::exception_ptr, const char*>>& cases) {
        for (const auto& [error, parameter] : cases) {
            SCOPED_TRACE(parameter);
            if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
                EXPECT_EQ(missing->ParamName, parameter);
            }
        }
        EXPECT_TRUE(peer.Requests().empty());
    }
};

}  // namespace ServiceGroupTables
}  // namespace Zavuzod::Morlo::Testing
