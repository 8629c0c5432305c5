// The key-store file: a run of entries with no header or trailer. An entry is three little-endian words (the record's
// length, the complemented key id, the complemented type code) and the record, wrapped under the file key.
#pragma once

#include <iosfwd>

#include "crypto/kmm/KeyStore.h"

namespace crypto {

// An empty store is KMM_ERR_FAILED and writes nothing.
KMMResult KMM_exportToFile(KMMStore& store, std::ostream& file);

// Clears the store first. A bad entry ends the import; the keys before it stay. Fewer bytes than a length word after
// the last entry end the file.
KMMResult KMM_importFromFile(KMMStore& store, std::istream& file);

}  // namespace crypto
