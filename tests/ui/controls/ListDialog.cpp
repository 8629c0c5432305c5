#include "ui/controls/ListDialog.h"

#include "platform/window/Geometry.h"
#include "ui/controls/Appearance.h"

namespace ui::test {
namespace {

using devicelist::DialogMode;

class SetUpDialog : public platform::Dialog {
public:
    explicit SetUpDialog(std::function<void(Window&)> setUp) : Dialog(IDD_SEARCH), m_setUp(std::move(setUp)) {}

private:
    bool OnInitDialog() override {
        Move(platform::Bounds(100, 100, 800, 480));
        ShowWindow(GetDlgItem(Handle(), IDC_DEVICE_LIST), SW_HIDE);
        m_setUp(*this);
        return true;
    }

    std::function<void(Window&)> m_setUp;
};

}  // namespace

OpenDialog::OpenDialog(const std::function<void(platform::Window&)>& setUp)
    : m_run([setUp] { return SetUpDialog(setUp).DoModal(); }), m_window(driver::WaitForDialog(IDC_DEVICE_LIST)) {}

void OpenDialog::Do(const std::function<void()>& step) const {
    driver::OnWindowThread(m_window, step);
    driver::Settle(m_window);
}

void Place(platform::Window& dialog, int controlId, platform::Window& control, const RECT& bounds) {
    control.Attach(driver::Control(dialog.Handle(), controlId));
    control.Move(bounds);
    control.Show();
}

search::PrinterInfo Device(const std::wstring& name, const std::wstring& address, int resultCode) {
    search::PrinterInfo record;
    record.ipaddress = address;
    record.addresscolumn = search::kDefaultAddressColumn;
    record.column1 = name;
    record.column2 = L"host-" + name;
    record.column3 = address;
    record.column4 = address;
    record.applied = 1;
    record.resultcode = resultCode;
    return record;
}

ListDialog::ListDialog(DialogMode mode, const search::PrinterList& records, bool rightToLeft)
    : dialog([&](platform::Window& parent) {
          SetUp(parent, mode, rightToLeft);
          for (const search::PrinterInfo& record : records) {
              list.InsertRecord(list.RowCount(), record);
          }
      }) {}

void ListDialog::SetUp(platform::Window& parent, DialogMode mode, bool rightToLeft) {
    list.SetDialogMode(mode, true);
    Place(parent, IDC_DEVICE_LIST, list, platform::Bounds(16, 16, 764, 424));
    if (rightToLeft) {
        list.SetRightToLeft();
        list.GetHeader().SetRightToLeft();
    }
    m_font = MakeUiFont({.height = 19});
    list.SetFont(m_font.get());
    list.SetSmallImages(platform::LoadModuleImageList(IDB_ROW_HEIGHT, 16, RGB(0, 255, 0)));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | (mode == DialogMode::Select ? 0 : LVS_EX_CHECKBOXES));
    list.InsertColumn(0, L"", LVCFMT_LEFT, devicelist::IsProfileMode(mode) ? 50 : 80);
    int column = 1;
    for (const wchar_t* const caption : {L"Device Name", L"Host Name", L"Address", L"Location", L"Profile"}) {
        list.InsertColumn(column++, caption, LVCFMT_LEFT, 130);
    }
    list.InitCheckHeader();
}

void ListDialog::ClickRow(int row, const driver::Keys& held) const {
    driver::Click(list.Handle(), driver::CellCenter(list.Handle(), row, 2), held);
}

void ListDialog::ClickBox(int row, int x) const {
    driver::Click(list.Handle(), POINT{x, driver::CellCenter(list.Handle(), row, 0).y});
}

std::wstring ListDialog::NamesOf(const std::function<bool(int row)>& wanted) const {
    return dialog.Ask([&] {
        std::wstring names;
        int row = 0;
        for (const search::PrinterInfo& record : list.GetRecordList()) {
            if (list.CellText(row, 1) != record.column1 || list.GetRowAddressText(row) != record.column3) {
                names += L"(row and record differ)";
            }
            names += wanted(row++) ? record.column1 : L"";
        }
        return names;
    });
}

std::wstring ListDialog::Names() const {
    return NamesOf([](int) { return true; });
}

std::wstring ListDialog::CheckedNames() const {
    return NamesOf([this](int row) { return list.IsRowChecked(row); });
}

std::wstring ListDialog::CurrentName() const {
    return NamesOf([this](int row) { return row == list.GetCurrentRow(); });
}

}  // namespace ui::test
