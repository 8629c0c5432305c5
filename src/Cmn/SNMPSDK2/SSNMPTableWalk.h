// A walk through an SNMP table with GetNext. It neither sends nor receives: it names the OIDs to ask next, and is given
// each answer.
#pragma once

#include <cstdint>
#include <vector>

#include "Cmn/SNMPSDK2/SSNMPVarBindList.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPTableWalk {
public:
    class SCallback {
    public:
        virtual ~SCallback() = default;

        // The row's cells are keyed by their columns' OIDs. True stops the walk.
        virtual bool onRow(const SSNMPOid& rowIndex, const SSNMPVarBindMap& row) = 0;
        virtual void onDone() = 0;
    };

    virtual ~SSNMPTableWalk() = default;

    // Walks the rows after `startIndex`, up to and including `endIndex`. An empty index and a limit of 0 set no bound.
    virtual void start(const std::vector<SSNMPOid>& columns, std::vector<SSNMPOid>& requestOids, std::uint32_t rowLimit,
                       const SSNMPOid& startIndex, const SSNMPOid& endIndex) = 0;

    // Leaves `requestOids` empty when the walk has ended.
    virtual void processResponse(SSNMPVarBindIterator first, SSNMPVarBindIterator last, SCallback& callback,
                                 std::vector<SSNMPOid>& requestOids) = 0;
};

}  // namespace QuorvelFramework::SNMPSDK2
