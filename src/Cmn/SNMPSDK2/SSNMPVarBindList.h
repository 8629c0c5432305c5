// Variable bindings, and their lists as the SNMP library keeps them.
#pragma once

#include <map>

#include "Cmn/SNMPSDK2/SSNMPOid.h"
#include "Cmn/SNMPSDK2/SSNMPValue.h"

namespace QuorvelFramework::SNMPSDK2 {

struct SSNMPVarBind {
    SSNMPOid oid;
    SSNMPValue value;
};

using SSNMPVarBindMap = std::map<SSNMPOid, SSNMPValue>;

class SSNMPVarBindIterator {
public:
    SSNMPVarBindIterator() = default;
    explicit SSNMPVarBindIterator(const variable_list* variable) : m_variable(variable) {}
    SSNMPVarBindIterator(const SSNMPVarBindIterator& other) : m_variable(other.m_variable) {}
    SSNMPVarBindIterator& operator=(const SSNMPVarBindIterator& other);

    // The binding lives in the iterator, until that moves on.
    const SSNMPVarBind& operator*() const;
    const SSNMPVarBind* operator->() const { return &**this; }

    SSNMPVarBindIterator& operator++();
    SSNMPVarBindIterator operator++(int);
    bool operator==(const SSNMPVarBindIterator& other) const { return m_variable == other.m_variable; }

private:
    const variable_list* m_variable = nullptr;
    mutable SSNMPVarBind m_cache;
    mutable bool m_isCached = false;
};

// Owns its variables, or refers to those of a PDU. A copy always owns.
class SSNMPVarBindList {
public:
    SSNMPVarBindList() = default;
    SSNMPVarBindList(const SSNMPVarBindList& other) { *this = other; }
    SSNMPVarBindList& operator=(const SSNMPVarBindList& other);
    ~SSNMPVarBindList() { clear(); }

    void add(const SSNMPOid& oid, const SSNMPValue& value);
    void add(const SSNMPVarBind& binding) { add(binding.oid, binding.value); }
    void append(SSNMPVarBindIterator first, const SSNMPVarBindIterator& last);
    void append(const SSNMPVarBindList& other);

    SSNMPVarBindIterator begin() const { return SSNMPVarBindIterator(*m_head); }
    SSNMPVarBindIterator end() const { return {}; }
    bool empty() const { return *m_head == nullptr; }

    // Leaves an empty list that owns. The variables of a PDU stay with the PDU.
    void clear();
    void refer(variable_list*& variablesOfPdu);

    // An OID that is in the map already keeps its value.
    void toMap(SSNMPVarBindMap& map) const;

private:
    variable_list* m_owned = nullptr;
    variable_list** m_head = &m_owned;
};

}  // namespace QuorvelFramework::SNMPSDK2
