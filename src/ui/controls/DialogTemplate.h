// Reads the size, the font and the control positions out of a dialog template, in its standard or extended layout.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Windows.h"

namespace ui {

struct DialogTemplate {
    // In dialog units.
    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    struct Item {
        int id = 0;
        Place place;
    };

    // The defaults stand for a template that names no font.
    struct Font {
        std::wstring face = L"Tahoma";
        int pointSize = 8;
        int weight = FW_NORMAL;
        bool italic = false;
    };

    DWORD style = 0;
    DWORD extendedStyle = 0;
    Place place;
    bool hasMenu = false;
    Font font;
    std::vector<Item> items;
};

// Nothing when the bytes end too early.
std::optional<DialogTemplate> ReadDialogTemplate(std::span<const std::uint8_t> bytes);

}  // namespace ui
