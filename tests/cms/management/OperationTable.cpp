/*
 * Takes table rows one at a time and compares what the peer recorded, and how the call ended, with
 * what the row says. A row that is to be refused is only called, and the peer's request count must
 * not move. Any other row has its reply scripted first, then its call run, then the newest request
 * compared and last the error. A failed EXPECT lets the run go on; the assertion on the request
 * count ends it.
 */
#include "tests/cms/management/OperationTable.h"

#include <gtest/gtest.h>

#include "cms/management/GeneralAPIClient.h"
#include "platform/json/FastRead.h"
#include "tests/cms/management/ManagementFixture.h"

namespace Zavuzod::Morlo::Testing {

// A content type given without a body is dropped: Answer(200) sets no headers, while Answer(200,
// "{}") sets Content-Type to application/json.
Reply Answer(int status, std::string body, std::string contentType) {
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

namespace {

std::string Describe(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an error of another type";
    }
}

void CheckFailure(const Case& c, const GeneralAPIClient& client, const std::exception_ptr& error) {
    const auto* failure = As<ApiException>(error);
    if (!failure) return;
    const std::string what = failure->what();
    // Without the marker find gives npos, and the whole text becomes the head.
    const std::string head = what.substr(0, what.find("\n\nStatus: "));
    const int status = c.reply.status;
    // Also true for a row that spells out the whole head, not just for the bare constant; the
    // response text check below relies on that.
    const bool unexpected = c.message.starts_with(Unexpected);
    if (c.message == Unexpected) {
        // A reply of status 418 must give a head that ends in "(418).".
        EXPECT_EQ(head, Unexpected + std::to_string(status) + ").");
    } else if (c.message == NotDeserialized) {
        EXPECT_TRUE(head.starts_with(NotDeserialized + " stream as ") && head.ends_with(".")) << head;
    } else {
        EXPECT_EQ(head, c.message);
    }
    EXPECT_EQ(failure->StatusCode(), status);
    const auto* typed = dynamic_cast<const ApiExceptionOf<ErrorDto>*>(failure);
    // Checked both ways: a row without errorBody fails when the typed error arrives.
    EXPECT_EQ(typed != nullptr, c.errorBody);
    if (typed) {
        // The assertion leaves this function only, so the next row still runs.
        const std::optional<ErrorDto> sent = Platform::Contracts::FastFromJsonText<ErrorDto>(c.reply.body);
        ASSERT_TRUE(sent);
        EXPECT_EQ(typed->Result().Message, sent->Message);
    }
    // The response text: a plain error holds the body ("" without content); an undeclared status the body, or
    // no text at all without content; the errors of a read body hold the text only in string mode.
    if (unexpected) {
        EXPECT_EQ(failure->Response(), c.reply.body.empty() ? std::nullopt : std::optional<std::string>(c.reply.body));
    } else if (typed || c.message == NullResponse || c.message.starts_with(NotDeserialized)) {
        EXPECT_EQ(failure->Response(), client.ReadResponseAsString ? c.reply.body : std::string());
    } else {
        EXPECT_EQ(failure->Response(), c.reply.body);
    }
}

// The row's message is compared for a missing argument only; for the other two kinds the error's
// type is the whole check.
void CheckRefusal(const Case& c, const std::exception_ptr& error) {
    switch (c.refused) {
        case Refused::MissingArgument:
            if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
                EXPECT_EQ(missing->ParamName, c.message);
            }
            break;
        case Refused::Invalid:
            (void)As<std::invalid_argument>(error);
            break;
        case Refused::Unwritable:
            (void)As<Platform::Contracts::JsonError>(error);
            break;
        case Refused::No:
            break;
    }
}

}  // namespace

void RunCases(ManagementPeer& peer, GeneralAPIClient& client, std::span<const Case> cases,
              const std::optional<Sent>& defaults) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer's record grows from row to row, so each row is measured against the count
        // before it.
        const std::size_t before = peer.Requests().size();
        if (c.refused != Refused::No) {
            CheckRefusal(c, c.call(client));
            EXPECT_EQ(peer.Requests().size(), before) << "a refused call sent a request";
            continue;
        }
        peer.Script(c.method, c.target.substr(0, c.target.find('?')), c.reply);
        const std::exception_ptr error = c.call(client);
        const auto requests = peer.Requests();
        // Catches a call that sent twice as well as none, and guards back() below.
        ASSERT_EQ(requests.size(), before + 1);
        const auto& request = requests.back();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.target, c.target);
        // A row's own Sent replaces the defaults as a whole, with no merging field by field; with
        // neither, these checks are skipped.
        if (const std::optional<Sent>& sent = c.sent ? c.sent : defaults) {
            if (!sent->anyAccept) {
                EXPECT_EQ(request.Header("Accept"), sent->accept);
            }
            if (!sent->anyContentType) {
                EXPECT_EQ(request.Header("Content-Type"), sent->contentType);
            }
            if (sent->body) {
                EXPECT_EQ(request.body, *sent->body);
            }
        }
        for (const auto& [name, value] : c.headers) {
            EXPECT_EQ(request.Header(name), value) << name;
        }
        if (c.message.empty()) {
            EXPECT_FALSE(error) << Describe(error);
            continue;
        }
        CheckFailure(c, client, error);
    }
}

}  // namespace Zavuzod::Morlo::Testing

#include "tests/cms/management/OperationCases.h"

namespace Zavuzod::Morlo::Testing {

// The calls have already run when this list is built, so one look at the peer at the end covers
// them all. A peer that served a request earlier in the test fails that look.
void ExpectArgumentNull(const ManagementPeer& peer,
                        const std::vector<std::pair<std::exception_ptr, const char*>>& refusals) {
    for (const auto& [error, parameter] : refusals) {
        SCOPED_TRACE(parameter);
        if (const auto* missing = As<Platform::ArgumentNullException>(error)) {
            EXPECT_EQ(missing->ParamName, parameter);
        }
    }
    EXPECT_TRUE(peer.Requests().empty());
}

}  // namespace Zavuzod::Morlo::Testing
