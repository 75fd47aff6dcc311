// The developer test behaviours: the title search's log line, and the three lines of the escape display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cms/content/DeveloperTests.h"
#include "tests/cms/content/CmsFixture.h"

using namespace CmsTesting;

namespace {
using DeveloperTestsTest = CmsTest;
}  // namespace

TEST_F(DeveloperTestsTest, TitleSearchLogsTheTitlesFound) {
    struct Case {
        const char* name;
        std::vector<Json> movies;
        std::string line;
    };
    // Matching ignores case, and a draft is found like a published movie. The titles keep their
    // own spelling, joined by a comma and a space.
    const Case cases[] = {
        {"matches in page order",
         {CmsMovie("m1", "Murder on the Line"), CmsMovie("m2", "The Big Sleep"),
          CmsMovie("m3", "MURDER Most Foul", "Draft")},
         "Murder on the Line, MURDER Most Foul"},
        {"no match logs an empty line", {CmsMovie("m2", "The Big Sleep")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cms.SetItems("movie", c.movies);
        log->Clear();
        ::Test& search = AddStarted<::Test>();
        // The search runs inside the component's start routine, so the host has to be driven until
        // that routine is done before its error, the request or the log can be checked.
        ASSERT_TRUE(host->RunUntil([&] { return search.startRoutine->done; }, 500));
        EXPECT_FALSE(search.startRoutine->error);
        EXPECT_EQ(cms.ContentRequests().back().filter, "contains(data/title/iv, 'murder')");
        // The whole log is compared: no match still gives one entry holding an empty string, not
        // an empty log.
        EXPECT_EQ(log->Texts(), std::vector<std::string>{c.line});
    }
}

TEST_F(DeveloperTestsTest, EscapeDisplayShowsTheRegexAndFormEncodings) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    };
    // The regex line escapes spaces and metacharacters but leaves the apostrophe and non-ASCII
    // letters alone. The filter line encodes bytes, so É becomes %C3%89, while parentheses, the
    // dot and the star stay as they are.
    const Case cases[] = {
        {"a space becomes + in the filter",
         "Big Sleep",
         {"Big Sleep", "Big\\ Sleep", "$filter=contains(data/title/iv, 'Big+Sleep')"}},
        {"metacharacters, an apostrophe and a tab",
         "O'Hara (1946)?\t$5.*",
         {"O'Hara (1946)?\t$5.*", "O'Hara\\ \\(1946\\)\\?\\t\\$5\\.\\*",
          "$filter=contains(data/title/iv, 'O%27Hara+(1946)%3F%09%245.*')"}},
        {"non-ASCII bytes", "Été", {"Été", "Été", "$filter=contains(data/title/iv, '%C3%89t%C3%A9')"}},
    };
    EscapeTest& display = AddStarted<EscapeTest>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One component serves all rows, so the lines of the previous row have to go before the
        // whole log is compared.
        log->Clear();
        display.input = c.input;
        display.Display();
        EXPECT_EQ(log->Texts(), c.lines);
    }
}
