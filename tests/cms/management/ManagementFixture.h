// The fixture of the management client tests: the loopback management peer, the real HTTP client and a client
// with the test-only operation group attached.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "platform/tasks/SyncWait.h"
#include "tests/cms/management/ProbeGroup.h"
#include "tests/support/ManagementPeer.h"

namespace Zavuzod::Morlo::Testing {

using Reply = ManagementPeer::Reply;

inline const std::string ResultBody = R"({"_links":{},"id":"p1","total":3})";
inline const std::string ErrorBody = R"({"message":"Bad things.","statusCode":400,"details":["a"]})";

class ManagementTest : public ::testing::Test {
protected:
    ManagementTest() : http(std::make_shared<Platform::ApiHttpClient>()), client(http) { client.BaseUrl = peer.Root(); }

    ManagementPeer::Request OnlyRequest() {
        const auto requests = peer.Requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? ManagementPeer::Request{} : requests.back();
    }

    // Runs the operation to its end: its error, or null.
    template <class T>
    static std::exception_ptr Outcome(Task<T>&& task) {
        try {
            (void)Platform::SyncWait(std::move(task));
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }

    ManagementPeer peer;
    std::shared_ptr<Platform::ApiHttpClient> http;
    ProbeClient client;
};

// The error as type E, or a test failure.
template <class E>
const E* As(const std::exception_ptr& error) {
    if (!error) {
        ADD_FAILURE() << "the operation succeeded";
        return nullptr;
    }
    try {
        std::rethrow_exception(error);
    } catch (const E& typed) {
        return &typed;  // the object lives in `error`, which the caller holds
    } catch (const std::exception& other) {
        ADD_FAILURE() << "unexpected error: " << other.what();
    } catch (...) {
        ADD_FAILURE() << "unexpected error";
    }
    return nullptr;
}

}  // namespace Zavuzod::Morlo::Testing
