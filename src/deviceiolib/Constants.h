// Where a printer keeps its documents, and the words by which this library makes itself known.
#pragma once

namespace deviceiolib {

inline constexpr wchar_t kCompanyWord[] = L"Quorvel";
inline constexpr wchar_t kProductWord[] = L"NARV";

inline constexpr wchar_t kReadUserAgent[] = L"ZEQ Brenvo";
inline constexpr wchar_t kWriteUserAgent[] = L"NARV SENT";

inline constexpr wchar_t kCapXmlPath[] = L"/IDS/CAP.XML";
inline constexpr wchar_t kKtXmlPath[] = L"/Kestrune/kt.xml";
inline constexpr wchar_t kScanXmlPath[] = L"/scan/scan.xml";
inline constexpr wchar_t kImageFolderPath[] = L"/images/";

}  // namespace deviceiolib
