#include "ui/controls/PictureCtrl.h"

#include <gmock/gmock.h>

#include "lab/Lab.h"
#include "platform/Module.h"
#include "platform/window/Drawing.h"
#include "platform/window/Geometry.h"
#include "ui/controls/ListDialog.h"

namespace ui::test {
namespace {

platform::ComPtr<IStream> StreamOf(const std::string& bytes) {
    platform::ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
    // This leaves the stream positioned at its end.
    stream->Write(bytes.data(), bytes.size(), nullptr);
    return stream;
}

// Has a size, but delivers no bytes.
struct UnreadableStream final : IStream {
    explicit UnreadableStream(HRESULT result) : readResult(result) {}

    STDMETHODIMP Stat(STATSTG* description, DWORD) override {
        description->cbSize.QuadPart = 100;
        return S_OK;
    }
    STDMETHODIMP Read(void*, ULONG, ULONG*) override { return readResult; }
    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return ++releases; }
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    STDMETHODIMP Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return readResult; }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

    HRESULT readResult;
    int releases = 0;
};

class PictureCtrl : public testing::Test {
protected:
    bool Load(IStream* stream) {
        return m_dialog.Ask([&] {
            const bool loaded = m_picture.LoadFromStream(stream);
            m_lastError = GetLastError();
            return loaded;
        });
    }

    COLORREF Shown() const { return driver::PixelAt(m_picture.Handle(), {100, 60}); }

    const std::string m_redGif = lab::Output({"convert", "-size", "40x40", "xc:red", "gif:-"});
    DWORD m_lastError = 0;
    CPictureCtrl m_picture;
    OpenDialog m_dialog{
        [this](platform::Window& parent) { Place(parent, IDC_NOTICE, m_picture, platform::Bounds(20, 20, 165, 130)); }};
};

TEST_F(PictureCtrl, StretchesItsOwnCopyOfAWholeStream) {
    auto stream = StreamOf(m_redGif);
    EXPECT_TRUE(Load(stream.Get()));
    EXPECT_EQ(stream->AddRef(), 2U);
    stream->Release();
    stream.Reset();
    m_dialog.Do([this] { m_picture.Redraw(); });
    EXPECT_EQ(Shown(), RGB(255, 0, 0));
}

TEST_F(PictureCtrl, ACorruptPictureDrawsNothing) {
    for (const std::string& bytes : {std::string(), std::string("<html>404</html>"), m_redGif.substr(0, 12)}) {
        Load(StreamOf(m_redGif).Get());
        EXPECT_TRUE(Load(StreamOf(bytes).Get()));
        EXPECT_EQ(Shown(), platform::kWhite);
    }
}

TEST_F(PictureCtrl, AFailedLoadSaysSoAndLeavesItEmpty) {
    Load(StreamOf(m_redGif).Get());
    EXPECT_FALSE(Load(nullptr));
    EXPECT_EQ(m_lastError, DWORD{ERROR_INVALID_ADDRESS});
    EXPECT_EQ(Shown(), platform::kWhite);

    for (const HRESULT readResult : {STG_E_ACCESSDENIED, S_FALSE}) {
        UnreadableStream unreadable(readResult);
        EXPECT_FALSE(Load(&unreadable));
        EXPECT_TRUE(FAILED(m_lastError));
        EXPECT_EQ(unreadable.releases, 0);
    }

    Load(StreamOf(m_redGif).Get());
    EXPECT_FALSE(m_dialog.Ask([this] { return m_picture.LoadFromResource(platform::ThisModule(), L"none", L"PNG"); }));
    EXPECT_EQ(Shown(), platform::kWhite);
}

}  // namespace
}  // namespace ui::test
