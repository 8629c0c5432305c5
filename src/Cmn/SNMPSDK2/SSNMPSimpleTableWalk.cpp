#include "Cmn/SNMPSDK2/SSNMPSimpleTableWalk.h"

#include "Cmn/Common/SLogger.h"

namespace QuorvelFramework::SNMPSDK2 {

void SSNMPSimpleTableWalk::start(const std::vector<SSNMPOid>& columns, std::vector<SSNMPOid>& requestOids,
                                 std::uint32_t rowLimit, const SSNMPOid& startIndex, const SSNMPOid& endIndex) {
    m_column_oids = columns;
    m_current.clear();
    for (const SSNMPOid& column : columns) {
        m_current.push_back(column + startIndex);
    }
    m_rowLimit = rowLimit;
    m_rowCount = 0;
    m_endIndex = endIndex;
    requestOids = m_current;
}

void SSNMPSimpleTableWalk::processResponse(SSNMPVarBindIterator first, SSNMPVarBindIterator last, SCallback& callback,
                                           std::vector<SSNMPOid>& requestOids) {
    requestOids.clear();
    const std::optional<SSNMPOid> rowIndex = selectRow(first, last);
    if (!rowIndex) {
        kSnmpLog.debug(L"SSNMPSimpleTableWalk::processResponse: no row id, done");
        callback.onDone();
        return;
    }
    const bool isStopped = callback.onRow(*rowIndex, assembleRow(*rowIndex, first, last));
    const bool isAtLimit = m_rowLimit != 0 && ++m_rowCount >= m_rowLimit;
    const bool isAtEnd = !m_endIndex.empty() && *rowIndex >= m_endIndex;
    if (isStopped || isAtLimit || isAtEnd) {
        callback.onDone();
    } else {
        requestOids = m_current;
    }
}

// Nothing when the column has ended.
std::optional<SSNMPOid> SSNMPSimpleTableWalk::rowIndexOf(const SSNMPVarBind& binding, std::size_t column) const {
    // Without a limit, an agent whose answers don't advance would be walked for ever.
    const bool isStuck = m_rowLimit == 0 && binding.oid <= m_current[column];
    if (isStuck || binding.value.isException() || !binding.oid.startsWith(m_column_oids[column])) {
        return std::nullopt;
    }
    return SSNMPOid(binding.oid, m_column_oids[column].size());
}

// The lowest row that any column has answered with.
std::optional<SSNMPOid> SSNMPSimpleTableWalk::selectRow(SSNMPVarBindIterator first,
                                                        const SSNMPVarBindIterator& last) const {
    std::optional<SSNMPOid> lowest;
    std::size_t column = 0;
    for (; first != last && column < m_column_oids.size(); ++first, ++column) {
        const std::optional<SSNMPOid> index = rowIndexOf(*first, column);
        if (index && (!lowest || *index < *lowest)) {
            lowest = index;
        }
    }
    if (first != last || column != m_column_oids.size()) {
        kSnmpLog.error(L"SSNMPSimpleTableWalk::processResponse: m_column_oids/response varbind list size mismatch");
    }
    return lowest;
}

// A column that has no cell in this row stays where it is, and is asked the same again.
SSNMPVarBindMap SSNMPSimpleTableWalk::assembleRow(const SSNMPOid& rowIndex, SSNMPVarBindIterator first,
                                                  const SSNMPVarBindIterator& last) {
    SSNMPVarBindMap row;
    for (std::size_t column = 0; first != last && column < m_column_oids.size(); ++first) {
        const std::optional<SSNMPOid> index = rowIndexOf(*first, column);
        if (!index) {
            m_column_oids.erase(m_column_oids.begin() + static_cast<std::ptrdiff_t>(column));
            m_current.erase(m_current.begin() + static_cast<std::ptrdiff_t>(column));
            continue;
        }
        if (*index == rowIndex) {
            row.try_emplace(m_column_oids[column], first->value);
            m_current[column] = first->oid;
        }
        ++column;
    }
    return row;
}

}  // namespace QuorvelFramework::SNMPSDK2
