// The fixture of the tables that run through the one runner (OperationTable.h) and list their argument-null
// refusals: the loopback peer, the real HTTP client and the client.
#pragma once

#include <exception>
#include <utility>
#include <vector>

#include "tests/cms/management/ManagementFixture.h"
#include "tests/cms/management/OperationTable.h"

namespace Zavuzod::Morlo::Testing {

// Calls that must fail before sending, each naming its first null argument; nothing may have been sent.
void ExpectArgumentNull(const ManagementPeer& peer,
                        const std::vector<std::pair<std::exception_ptr, const char*>>& refusals);

class OperationCasesTest : public ManagementTest {
protected:
    void Run(std::span<const Case> cases) { RunCases(peer, client, cases); }
    void Run(std::initializer_list<Case> cases) { RunCases(peer, client, cases); }
    void ExpectArgumentNull(const std::vector<std::pair<std::exception_ptr, const char*>>& refusals) {
        Testing::ExpectArgumentNull(peer, refusals);
    }
};

}  // namespace Zavuzod::Morlo::Testing
