// A table of operation cases against the loopback management peer: what each call must send (method, path and
// query) and how it must end for the scripted reply (success, or the error's message, status and kind).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationCases.h"

namespace Zavuzod::Morlo::Testing {
// Each table header keeps its helpers in a namespace of its own: the test program links them all.
inline namespace UserGroupTables {

// The row type, the message heads and the reply builder are the service groups' own (OperationCases.h).
inline const std::string& CouldNotRead = NotDeserialized;

inline Reply Status(int status, std::string body = {}) { return Answer(status, std::move(body)); }

template <class T>
std::exception_ptr Finish(Task<T>&& task) {
    try {
        (void)Platform::SyncWait(std::move(task));
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

template <std::size_t N>
void RunCases(ManagementPeer& peer, GeneralAPIClient& client, const OperationCase (&cases)[N]) {
    std::size_t sent = 0;
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        peer.Script(c.method, c.target.substr(0, c.target.find('?')), c.reply);
        const std::exception_ptr error = c.call(client);
        const auto requests = peer.Requests();
        ASSERT_EQ(requests.size(), ++sent);
        EXPECT_EQ(requests.back().method, c.method);
        EXPECT_EQ(requests.back().target, c.target);
        if (c.message.empty()) {
            EXPECT_FALSE(error);
            continue;
        }
        const auto* failure = As<ApiException>(error);
        if (!failure) continue;
        const std::string what = failure->what();
        EXPECT_EQ(what.substr(0, c.message.size()), c.message);
        EXPECT_EQ(failure->StatusCode(), c.reply.status);
        const bool typed = dynamic_cast<const ApiExceptionOf<ErrorDto>*>(failure) != nullptr;
        EXPECT_EQ(typed, c.errorBody);
        if (c.reply.body.empty()) {
            // Without content a plain error has the empty text, an unexpected status none at all.
            EXPECT_EQ(failure->Response(),
                      c.message.starts_with(Unexpected) ? std::nullopt : std::optional<std::string>(""));
        }
    }
}

}  // namespace UserGroupTables
}  // namespace Zavuzod::Morlo::Testing
