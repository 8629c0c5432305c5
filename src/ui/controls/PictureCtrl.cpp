#include "ui/controls/PictureCtrl.h"

#include <gdiplus.h>

#include <array>

#include "platform/window/Geometry.h"
#include "platform/window/ModuleResources.h"

namespace ui {
namespace {

HRESULT Rewind(IStream& stream) {
    return stream.Seek({}, STREAM_SEEK_SET, nullptr);
}

HRESULT CopyWholeStream(IStream& source, IStream& target) {
    STATSTG description{};
    HRESULT result = Rewind(source);
    if (SUCCEEDED(result)) {
        result = source.Stat(&description, STATFLAG_NONAME);
    }
    // Not with CopyTo: some streams report success for a copy that a failed read has cut short.
    std::array<BYTE, 1024> block{};
    for (ULONGLONG copied = 0; SUCCEEDED(result) && copied < description.cbSize.QuadPart;) {
        ULONG length = 0;
        result = source.Read(block.data(), block.size(), &length);
        if (SUCCEEDED(result)) {
            result = length != 0 ? target.Write(block.data(), length, nullptr) : STG_E_READFAULT;
        }
        copied += length;
    }
    return result;
}

}  // namespace

// Keeps a new memory stream once `fill` has written the picture into it.
template <typename Fill>
bool CPictureCtrl::Load(Fill fill) {
    platform::ComPtr<IStream> stream;
    HRESULT result = CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
    if (SUCCEEDED(result)) {
        result = fill(*stream.Get());
    }
    if (SUCCEEDED(result)) {
        m_stream = stream;
        Redraw();
    }
    stream.Reset();
    SetLastError(SUCCEEDED(result) ? ERROR_SUCCESS : static_cast<DWORD>(result));
    return SUCCEEDED(result);
}

bool CPictureCtrl::LoadFromResource(HINSTANCE module, const wchar_t* name, const wchar_t* type) {
    return LoadFromBytes(platform::ResourceBytes(module, name, type));
}

bool CPictureCtrl::LoadFromBytes(platform::ByteView bytes) {
    ReleaseImage();
    return !bytes.empty() && Load([bytes](IStream& stream) {
        return stream.Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    });
}

bool CPictureCtrl::LoadFromStream(IStream* source) {
    ReleaseImage();
    if (source == nullptr) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return false;
    }
    return Load([source](IStream& stream) { return CopyWholeStream(*source, stream); });
}

void CPictureCtrl::ReleaseImage() {
    m_stream.Reset();
    Invalidate();
}

void CPictureCtrl::PreSubclassWindow() {
    ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
}

std::optional<LRESULT> CPictureCtrl::OnChildNotify(const platform::Message& message) {
    if (message.id != WM_DRAWITEM) {
        return std::nullopt;
    }
    DrawItem(message.Data<DRAWITEMSTRUCT>());
    return TRUE;
}

void CPictureCtrl::DrawItem(const DRAWITEMSTRUCT& item) const {
    // The owner's background, also behind a transparent picture and in place of one that is gone.
    FillRect(item.hDC, &item.rcItem, platform::WhiteBrush());
    if (!m_stream || FAILED(Rewind(*m_stream.Get()))) {
        return;
    }
    Gdiplus::Image image(m_stream.Get(), FALSE);
    if (image.GetLastStatus() == Gdiplus::Ok) {
        const RECT area = ClientRect();
        Gdiplus::Graphics graphics(item.hDC);
        graphics.DrawImage(&image, Gdiplus::Rect(area.left, area.top, platform::Width(area), platform::Height(area)));
    }
}

}  // namespace ui
