// Walks all columns side by side and assembles one row a step, also of a table that has holes.
#pragma once

#include <optional>

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/SNMPSDK2/SSNMPTableWalk.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPSimpleTableWalk : public SSNMPTableWalk, SNoncopyable {
public:
    void start(const std::vector<SSNMPOid>& columns, std::vector<SSNMPOid>& requestOids, std::uint32_t rowLimit,
               const SSNMPOid& startIndex, const SSNMPOid& endIndex) override;
    void processResponse(SSNMPVarBindIterator first, SSNMPVarBindIterator last, SCallback& callback,
                         std::vector<SSNMPOid>& requestOids) override;

private:
    std::optional<SSNMPOid> rowIndexOf(const SSNMPVarBind& binding, std::size_t column) const;
    std::optional<SSNMPOid> selectRow(SSNMPVarBindIterator first, const SSNMPVarBindIterator& last) const;
    SSNMPVarBindMap assembleRow(const SSNMPOid& rowIndex, SSNMPVarBindIterator first, const SSNMPVarBindIterator& last);

    std::vector<SSNMPOid> m_column_oids;  // those that haven't ended
    std::vector<SSNMPOid> m_current;      // the OID to ask for each of them
    std::uint32_t m_rowLimit = 0;
    std::uint32_t m_rowCount = 0;
    SSNMPOid m_endIndex;
};

}  // namespace QuorvelFramework::SNMPSDK2
