// The conversation with one printer: feeds the answers to a filler, and hands the finished device to the search.
#pragma once

#include "Cmn/DiscoverySDK/Inner/SNetDeviceInfoFiller.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"

namespace QuorvelFramework::DiscoverySDK::Inner {

// What the conversations of one search share.
struct SSearchState {
    void report(const SNetDeviceInfo& device) { stop = functor(device) || stop; }

    std::uint32_t deviceKinds;
    std::uint32_t infoMask;
    ISNetSearchFunctor& functor;
    bool stop = false;  // the functor has asked for it
};

class SessionCallback : public SNMPSDK2::SSNMPCallback {
public:
    SessionCallback(SSearchState& search, const SNetDeviceInfo& base, bool printerCheck)
        : m_search(search), m_filler(search.deviceKinds, search.infoMask, base, printerCheck) {}

    // Sends the first requests, and gives the result of any send that has failed.
    SNMPSDK2::SSNMPResult start(SNMPSDK2::SSNMPSession& session);

    // Whether nothing more is awaited, so that the session can go.
    bool isDone() const { return m_gaveUp || m_filler.isComplete(); }

    int operator()(SNMPSDK2::SSNMPResult result, SNMPSDK2::SSNMPSession* session, std::int32_t requestId,
                   SNMPSDK2::SSNMPPdu& response) override;

private:
    SNMPSDK2::SSNMPResult send(SNMPSDK2::SSNMPSession& session, const std::vector<SNMPSDK2::SSNMPPdu>& pdus);

    SSearchState& m_search;
    SNetDeviceInfoFiller m_filler;
    bool m_gaveUp = false;
};

}  // namespace QuorvelFramework::DiscoverySDK::Inner
