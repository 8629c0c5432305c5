#include "Cmn/SNMPSDK2/SSNMPVarBindList.h"

#include <utility>

#include "Cmn/SNMPSDK2/Inner/LibraryValues.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"

namespace QuorvelFramework::SNMPSDK2 {

SSNMPVarBindIterator& SSNMPVarBindIterator::operator=(const SSNMPVarBindIterator& other) {
    if (this != &other) {
        m_variable = other.m_variable;
        m_isCached = false;
    }
    return *this;
}

const SSNMPVarBind& SSNMPVarBindIterator::operator*() const {
    if (!m_isCached) {
        m_cache.oid = Inner::OidFromLibrary(m_variable->name, m_variable->name_length);
        SSNMPValue::FromVariable(*m_variable, m_cache.value);
        m_isCached = true;
    }
    return m_cache;
}

SSNMPVarBindIterator& SSNMPVarBindIterator::operator++() {
    m_variable = m_variable->next_variable;
    m_isCached = false;
    return *this;
}

SSNMPVarBindIterator SSNMPVarBindIterator::operator++(int) {
    const SSNMPVarBindIterator before = *this;
    ++*this;
    return before;
}

SSNMPVarBindList& SSNMPVarBindList::operator=(const SSNMPVarBindList& other) {
    if (this != &other) {
        const SNetSnmpLock lock;
        variable_list* const copy = snmp_clone_varbind(*other.m_head);
        clear();
        m_owned = copy;
    }
    return *this;
}

void SSNMPVarBindList::add(const SSNMPOid& oid, const SSNMPValue& value) {
    const SNetSnmpLock lock;
    Inner::AppendVariable(*m_head, oid, value);
}

void SSNMPVarBindList::append(SSNMPVarBindIterator first, const SSNMPVarBindIterator& last) {
    for (; first != last; ++first) {
        add(*first);
    }
}

void SSNMPVarBindList::append(const SSNMPVarBindList& other) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the other may be this list, which grows.
    const SSNMPVarBindList copy = other;
    append(copy.begin(), copy.end());
}

void SSNMPVarBindList::clear() {
    m_head = &m_owned;
    if (m_owned != nullptr) {
        const SNetSnmpLock lock;
        snmp_free_varbind(std::exchange(m_owned, nullptr));
    }
}

void SSNMPVarBindList::refer(variable_list*& variablesOfPdu) {
    clear();
    m_head = &variablesOfPdu;
}

void SSNMPVarBindList::toMap(SSNMPVarBindMap& map) const {
    for (const SSNMPVarBind& binding : *this) {
        map.try_emplace(binding.oid, binding.value);
    }
}

}  // namespace QuorvelFramework::SNMPSDK2
