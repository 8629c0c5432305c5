#include "ui/controls/DialogTemplate.h"

#include <cstdlib>

namespace ui {
namespace {

// Version 1 and the signature 0xFFFF, where the standard layout has its style.
constexpr DWORD kExtendedMark = 0xFFFF0001;
constexpr WORD kOrdinalFollows = 0xFFFF;

// Reads zeros past the end, and remembers that it did.
class TemplateReader {
public:
    explicit TemplateReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool RanPastEnd() const { return m_offset > m_bytes.size(); }
    void Skip(std::size_t count) { m_offset += count; }
    void AlignToDword() { m_offset = (m_offset + 3) / 4 * 4; }

    WORD Word() {
        Skip(2);
        return RanPastEnd() ? 0 : MAKEWORD(m_bytes[m_offset - 2], m_bytes[m_offset - 1]);
    }

    int Short() { return static_cast<short>(Word()); }

    DWORD Dword() {
        const DWORD low = Word();
        return low | DWORD{Word()} << 16;
    }

    DialogTemplate::Place Place() { return {Short(), Short(), Short(), Short()}; }

    std::wstring Text() {
        std::wstring text;
        while (const WORD unit = Word()) {
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }

    // Passes over a field that is absent, an ordinal or a text; true unless it is absent.
    bool SkipName() {
        const WORD first = Word();
        if (first == kOrdinalFollows) {
            Word();
        } else if (first != 0) {
            Text();
        }
        return first != 0;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
};

DialogTemplate::Font ReadTemplateFont(TemplateReader& reader, bool extended) {
    DialogTemplate::Font font;
    font.pointSize = std::abs(reader.Short());
    font.weight = extended ? reader.Word() : FW_DONTCARE;
    // The other byte is the character set.
    font.italic = extended && LOBYTE(reader.Word()) != 0;
    font.face = reader.Text();
    return font;
}

DialogTemplate::Item ReadItem(TemplateReader& reader, bool extended) {
    reader.AlignToDword();
    // Two styles, after a help id in the extended layout.
    reader.Skip((extended ? 3 : 2) * sizeof(DWORD));
    DialogTemplate::Item item;
    item.place = reader.Place();
    item.id = extended ? static_cast<int>(reader.Dword()) : reader.Word();
    reader.SkipName();  // Class
    reader.SkipName();  // Title
    reader.Skip(reader.Word());
    return item;
}

}  // namespace

std::optional<DialogTemplate> ReadDialogTemplate(std::span<const std::uint8_t> bytes) {
    TemplateReader reader(bytes);
    DialogTemplate dialog;
    dialog.style = reader.Dword();
    const bool extended = dialog.style == kExtendedMark;
    if (extended) {
        reader.Dword();  // Help id
        dialog.extendedStyle = reader.Dword();
        dialog.style = reader.Dword();
    } else {
        dialog.extendedStyle = reader.Dword();
    }
    dialog.items.resize(reader.Word());
    dialog.place = reader.Place();
    dialog.hasMenu = reader.SkipName();
    reader.SkipName();  // Class
    reader.Text();      // Title
    if ((dialog.style & DS_SETFONT) != 0) {
        dialog.font = ReadTemplateFont(reader, extended);
    }
    for (DialogTemplate::Item& item : dialog.items) {
        item = ReadItem(reader, extended);
    }
    return reader.RanPastEnd() ? std::nullopt : std::optional(dialog);
}

}  // namespace ui
