#include "Cmn/SNMPSDK2/SSNMPRequestMultiplexor.h"

#include <functional>

#include "Cmn/Common/Format.h"
#include "Cmn/SNMPSDK2/Inner/MultiplexorRequests.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/SSNMPHandlers.h"
#include "Cmn/SNMPSDK2/TestValues.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

using Lines = std::vector<std::wstring>;
using Mux = SSNMPRequestMultiplexor;

std::wstring Names(SSNMPVarBindIterator first, const SSNMPVarBindIterator& last = {}) {
    std::wstring names;
    for (; first != last; ++first) {
        names += (names.empty() ? L"" : L" ") + first->oid.toString();
    }
    return names;
}

SSNMPPdu Reply(const SSNMPPdu& request, const std::vector<SSNMPVarBind>& bindings, long status = 0, long index = 0) {
    snmp_pdu header{
        .command = SNMP_MSG_RESPONSE, .reqid = request.getRequestId(), .errstat = status, .errindex = index};
    SSNMPPdu reply;
    reply.attach(snmp_clone_pdu(&header));
    for (const SSNMPVarBind& binding : bindings) {
        reply.addVarBind(binding.oid, binding.value);
    }
    return reply;
}

// Answers each name with itself.
SSNMPPdu Echo(const SSNMPPdu& request) {
    std::vector<SSNMPVarBind> bindings;
    for (const SSNMPVarBind& binding : request.varBindList()) {
        bindings.push_back(binding);
    }
    return Reply(request, bindings);
}

SSNMPPdu Error(const SSNMPPdu& request, long status, long index = 0) {
    return Reply(request, {}, status, index);
}

class Multiplexor : public testing::Test, public Mux::SCallback, public Mux::STableCallback {
protected:
    void onResponse(Mux& /*mux*/, SSNMPVarBindIterator first, SSNMPVarBindIterator last) override {
        heard.push_back(Names(first, last));
    }

    bool onRow(Mux& /*mux*/, const SSNMPOid& rowIndex, const SSNMPVarBindMap& row) override {
        heard.push_back(L"row " + rowIndex.toString());
        for (const auto& [column, value] : row) {
            heard.back() += FormatString(L" %ts=%ts", column.toString(), value.asString());
        }
        return false;
    }

    void onError(Mux& /*mux*/, SSNMPErrorStatus status, const SSNMPOid& oid) override {
        heard.push_back(oid.empty() ? SString(L"end") : FormatString(L"error %d at %ts", status, oid.toString()));
    }

    // Queues one request for each list of one-number OIDs, and gives the PDU.
    SSNMPPdu start(const std::vector<std::vector<std::uint32_t>>& requests) {
        for (const auto& numbers : requests) {
            std::vector<SSNMPOid> oids;
            for (const std::uint32_t number : numbers) {
                oids.push_back({number});
            }
            mux.addRequest(oids, this);
        }
        mux.getPDUs(out);
        return out.at(0);
    }

    // Gives what is asked next.
    Lines answer(const SSNMPPdu& response) {
        mux.processResponse(response, out);
        Lines asked;
        for (const SSNMPPdu& pdu : out) {
            asked.push_back(Names(pdu.varBindList().begin()));
        }
        return asked;
    }

    // Plays an agent until nothing more is asked.
    void converse(const std::function<SSNMPPdu(const SSNMPPdu&)>& agent) {
        mux.getPDUs(out);
        std::vector<SSNMPPdu> waiting = out;
        for (std::size_t next = 0; next < waiting.size(); ++next) {
            ASSERT_LT(next, 100U) << "the conversation does not end";
            answer(agent(waiting[next]));
            waiting.insert(waiting.end(), out.begin(), out.end());
        }
        EXPECT_TRUE(mux.isEmpty());
    }

    void converseWith(const SSNMPVarBindMap& mib, std::size_t mostNames = 100) {
        converse([&](const SSNMPPdu& request) {
            std::vector<SSNMPVarBind> bindings;
            for (const SSNMPVarBind& asked : request.varBindList()) {
                const auto next = mib.upper_bound(asked.oid);
                bindings.push_back(next != mib.end() ? SSNMPVarBind{next->first, next->second}
                                                     : SSNMPVarBind{asked.oid, SSNMPValue::EndOfMibView()});
            }
            return bindings.size() <= mostNames ? Reply(request, bindings) : Error(request, SNMP_ERR_TOOBIG);
        });
    }

    Mux mux;
    std::vector<SSNMPPdu> out;
    Lines heard;
};

TEST_F(Multiplexor, PacksRequestsIntoOnePduAndSharesTheAnswerOut) {
    const SSNMPPdu request = start({{1, 2}, {}, {3}});
    EXPECT_EQ(out.size(), 1U);
    EXPECT_EQ(request.getType(), SSNMPPduType::GetNext);
    SSNMPPdu response = Echo(request);
    response.addVarBind({99});
    EXPECT_EQ(answer(response), Lines());
    EXPECT_TRUE(mux.isEmpty());
    answer(response);
    EXPECT_EQ(heard, (Lines{L"1 2", L"3"}));
}

TEST_F(Multiplexor, ShortAnswerDropsTheRestAndAllThatWasQueuedMeanwhile) {
    mux.addTableRequest({{7}}, this);
    const SSNMPPdu request = start({{1, 2}});
    EXPECT_EQ(answer(Reply(request, {{{7, 1}, Octets("a")}, {{1}, {}}})), Lines());
    EXPECT_EQ(heard, Lines{L"row 1 7=a"});
    EXPECT_TRUE(mux.isEmpty());
}

TEST_F(Multiplexor, ErrorCostsOnlyTheRequestThatItIsAbout) {
    EXPECT_EQ(answer(Error(start({{1, 2, 3}, {4, 5}, {6}}), SNMP_ERR_NOSUCHNAME, 4)), Lines{L"1 2 3 6"});
    EXPECT_EQ(heard, Lines{L"error 3 at 4"});
}

// Nothing follows the probe's name, so nothing follows any later one: those fail at once. Not for another request.
TEST_F(Multiplexor, NoSuchNameOfAProbeAlsoFailsEveryLaterName) {
    const auto ask = [&](long status, bool asProbe) {
        heard.clear();
        if (asProbe) {
            mux.addProbe({{4}}, this);
        } else {
            mux.addRequest({{4}}, this);
        }
        return answer(Error(start({{9}, {1, 2}, {5, 3}, {6, 7}}), status, 1));
    };
    EXPECT_EQ(ask(SNMP_ERR_NOSUCHNAME, true), Lines{L"1 2"});
    EXPECT_EQ(heard, (Lines{L"error 3 at 4", L"error 3 at 9", L"error 3 at 5", L"error 3 at 6"}));
    EXPECT_EQ(ask(SNMP_ERR_GENERR, true), Lines{L"9 1 2 5 3 6 7"});
    EXPECT_EQ(heard, Lines{L"error 6 at 4"});
    EXPECT_EQ(ask(SNMP_ERR_NOSUCHNAME, false), Lines{L"9 1 2 5 3 6 7"});
    EXPECT_EQ(heard, Lines{L"error 3 at 4"});
}

TEST_F(Multiplexor, GivesUpOnErrorsThatBlameNoRequest) {
    for (const long index : {0, 4, -7}) {
        heard.clear();
        mux.addRequest({{1}, {2}}, this);
        mux.addRequest({{3}}, this);
        int exchanges = 0;
        converse([&](const SSNMPPdu& request) {
            ++exchanges;
            return Error(request, SNMP_ERR_GENERR, index);
        });
        EXPECT_EQ(exchanges, 1 + Mux::kMaxUnblamedRepeats);
        EXPECT_EQ(heard, (Lines{L"error 6 at 1", L"error 6 at 3"}));
    }
}

TEST_F(Multiplexor, HalvesAPduThatIsTooBig) {
    EXPECT_EQ(answer(Error(start({{1, 2, 3}, {4, 5, 6, 7}}), SNMP_ERR_TOOBIG)), (Lines{L"1 2 3", L"4 5 6 7"}));
    EXPECT_EQ(answer(Error(start({{1}}), SNMP_ERR_TOOBIG)), Lines());
    EXPECT_EQ(answer(Error(start({{1, 2, 3, 4, 5}, {6, 7}}), SNMP_ERR_TOOBIG)), (Lines{L"1 2 3", L"4 5 6 7"}));

    const std::vector<SSNMPPdu> halves = out;
    answer(Echo(halves[1]));
    answer(Echo(halves[0]));
    EXPECT_EQ(heard, (Lines{L"error 2 at 1", L"6 7", L"1 2 3 4 5"}));
}

TEST_F(Multiplexor, SplitRequestHearsOfOneErrorAndNothingMore) {
    for (const bool otherFailsToo : {false, true}) {
        heard.clear();
        answer(Error(start({{1, 2}}), SNMP_ERR_TOOBIG));
        const std::vector<SSNMPPdu> halves = out;
        answer(Error(halves.at(1), SNMP_ERR_NOSUCHNAME, 1));
        answer(otherFailsToo ? Error(halves[0], SNMP_ERR_NOSUCHNAME, 1) : Echo(halves[0]));
        EXPECT_EQ(heard, Lines{L"error 3 at 2"});
    }
}

TEST_F(Multiplexor, HalvesThatAreNeverAnsweredLetGoOfTheirRequest) {
    auto whole = std::make_shared<Inner::SSimpleRequest>(mux, *this, std::vector<SSNMPOid>{{1}, {2}});
    Inner::SPartialRequest::Split(whole, 1);
    EXPECT_EQ(whole.use_count(), 1);
}

TEST_F(Multiplexor, WalksATableWithHolesWithinItsBounds) {
    const SSNMPVarBindMap mib{{{7, 1}, Octets("a")}, {{7, 2}, Octets("b")}, {{7, 3}, Octets("c")},
                              {{7, 4}, Octets("d")}, {{8, 1}, Octets("x")}, {{8, 3}, Octets("z")}};
    const Lines all{L"row 1 7=a 8=x", L"row 2 7=b", L"row 3 7=c 8=z", L"row 4 7=d", L"end"};
    const struct {
        std::uint32_t rowLimit;
        SSNMPOid startIndex;
        SSNMPOid endIndex;
        std::size_t mostNames;
        Lines rows;
    } cases[] = {
        {0, {}, {}, 2, all},
        {0, {}, {}, 1, all},
        {2, {}, {}, 2, {all[0], all[1], L"end"}},
        {0, {1}, {3}, 2, {all[1], all[2], L"end"}},
    };
    for (const auto& each : cases) {
        heard.clear();
        mux.addTableRequest({{7}, {8}}, this, each.rowLimit, each.startIndex, each.endIndex);
        converseWith(mib, each.mostNames);
        EXPECT_EQ(heard, each.rows) << &each - cases;
    }
}

TEST_F(Multiplexor, WalkEndsWhenTheAgentDoesNotAdvance) {
    mux.addTableRequest({{7}}, this);
    converse([](const SSNMPPdu& request) { return Reply(request, {{{7, 1}, Octets("a")}}); });
    EXPECT_EQ(heard, (Lines{L"row 1 7=a", L"end"}));
}

TEST_F(Multiplexor, HandlerDropsRejectedAlternativesAndValuesFromElsewhere) {
    SSNMPSimpleGetNextHandler handler(std::vector<SSNMPOid>{{1}, {2}, {3}});
    handler.addRequests(mux);
    EXPECT_EQ(answer(Error(start({}), SNMP_ERR_NOSUCHNAME, 1)), Lines{L"2 3"});
    answer(Reply(out.at(0), {{{3, 0}, Octets("beyond 2")}, {{3, 0}, Octets("under 3")}}));
    ASSERT_EQ(handler.values().size(), 1U);
    EXPECT_EQ(handler.values()[0].asString(), L"under 3");
}

TEST_F(Multiplexor, ScalarIsItsInstanceZeroOrKnownToBeAbsent) {
    using enum SSNMPScalarHandler::SOutcome;
    const SSNMPOid object{5, 1};
    const struct {
        SSNMPVarBindMap mib;
        long error;
        SSNMPScalarHandler::SOutcome outcome;
    } cases[] = {
        {{{{5, 1, 0}, Octets("there")}}, 0, Present},
        {{{{5, 1, 0, 2}, Octets("a column's")}}, 0, Absent},
        {{{{5, 2, 0}, Octets("the next object's")}}, 0, Absent},
        {{}, 0, Absent},  // end of the MIB view
        {{}, SNMP_ERR_NOSUCHNAME, Absent},
        {{}, SNMP_ERR_GENERR, Unknown},
    };
    for (const auto& each : cases) {
        SSNMPScalarHandler handler(object);
        handler.addRequests(mux);
        if (each.error != 0) {
            EXPECT_EQ(answer(Error(start({}), each.error, 1)), Lines());
        } else {
            converseWith(each.mib);
        }
        EXPECT_EQ(handler.outcome(), each.outcome) << &each - cases;
        EXPECT_EQ(handler.value().asString(), each.outcome == Present ? L"there" : L"") << &each - cases;
    }
}

TEST_F(Multiplexor, MacAddressIsSoughtAmongFiveInterfaces) {
    const SSNMPOid column = Oid(L"1.3.6.1.2.1.2.2.1.6");
    for (const std::uint32_t rowWithAddress : {5, 6}) {
        SSNMPVarBindMap mib;
        for (std::uint32_t row = 1; row <= 6; ++row) {
            mib[column + SSNMPOid{row}] = Octets(row == rowWithAddress ? "ABCDEF" : "");
        }
        SSNMPMACAddressHandler handler;
        handler.addRequests(mux);
        converseWith(mib);
        EXPECT_EQ(handler.macText(), rowWithAddress == 5 ? L"41 42 43 44 45 46" : L"");
    }
}

TEST_F(Multiplexor, PrinterCheckNeedsAValueInsideThePrinterMib) {
    const std::pair<SSNMPVarBindMap, bool> cases[] = {
        {{{Oid(L"1.3.6.1.2.1.43.5"), Octets("x")}}, true},
        {{{Oid(L"1.3.6.1.2.1.44.1"), Octets("x")}}, false},
        {{}, false},
    };
    for (const auto& [mib, isPrinter] : cases) {
        SSNMPPrinterCheckHandler handler;
        handler.addRequests(mux);
        converseWith(mib);
        EXPECT_EQ(handler.isPrinter(), isPrinter);
    }
}

}  // namespace
}  // namespace QuorvelFramework::SNMPSDK2
