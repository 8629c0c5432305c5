// Takes the system's XML parser away, so that every document that the library builds fails with an exception.
#pragma once

#include <gtest/gtest.h>

#include "platform/Com.h"
#include "platform/ScopeExit.h"

#include <msxml.h>

namespace e2e {

// The parser is back when the result goes.
[[nodiscard]] inline auto WithoutXmlParser() {
    constexpr CLSID kNoSuchClass{1, 2, 3, {4}};
    EXPECT_EQ(CoTreatAsClass(CLSID_DOMDocument, kNoSuchClass), S_OK);
    return platform::ScopeExit([] { CoTreatAsClass(CLSID_DOMDocument, CLSID_NULL); });
}

}  // namespace e2e
