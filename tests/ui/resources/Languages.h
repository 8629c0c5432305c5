// The identifiers by which hosts ask for the module's 24 languages.
#pragma once

#include "platform/Windows.h"

namespace ui::test {

constexpr LANGID kLanguages[] = {1025, 1028, 1029, 1030, 1031, 1032, 1033, 1034, 1035, 1036, 1037, 1038,
                                 1040, 1042, 1043, 1044, 1045, 1046, 1049, 1053, 1055, 1058, 2052, 2070};

}  // namespace ui::test
