#include "ui/dialogs/PropertiesDialog.h"

#include "devicelist/DevicePicture.h"
#include "platform/Files.h"
#include "platform/window/Geometry.h"
#include "ui/controls/Appearance.h"

namespace ui {
namespace {

using platform::Bounds;

constexpr SIZE kWindowSize{510, 413};
constexpr int kMaxTextLength = 255;

}  // namespace

CDlgPropertiesFeature::CDlgPropertiesFeature(const DialogContext& context, DeviceProperties properties,
                                             PropertiesOwner& owner)
    : SecondaryDialog({.templateId = IDD_PROPERTIES,
                       .okId = IDC_PROPERTIES_OK,
                       .cancelId = IDC_PROPERTIES_CANCEL,
                       .traceText = L"In Options dlg->OnInitDailog",
                       .bandTop = 320,
                       .bandBottom = 377},
                      context),
      m_properties(std::move(properties)),
      m_owner(owner) {}

void CDlgPropertiesFeature::DoDataExchange() {
    SecondaryDialog::DoDataExchange();
    Bind(IDC_PROPERTIES_MODEL, m_staticModel);
    Bind(IDC_PROPERTIES_ADDRESS, m_staticAddress);
    Bind(IDC_PROPERTIES_LOCATION_LABEL, m_staticLocation);
    Bind(IDC_PROPERTIES_COMMENT_LABEL, m_staticComment);
    Bind(IDC_PROPERTIES_LOCATION, m_editLocation);
    Bind(IDC_PROPERTIES_COMMENT, m_editComment);
    Bind(IDC_PROPERTIES_PICTURE, m_picture);
}

bool CDlgPropertiesFeature::OnInitDialog() {
    InitFrame();
    m_font21 = MakeUiFont({.height = kTextHeight});
    ApplyFonts(m_font21.get(), {&m_staticModel, &m_staticAddress, &m_staticLocation, &m_staticComment, &m_editLocation,
                                &m_editComment});
    m_editLocation.LimitText(kMaxTextLength);
    m_editComment.LimitText(kMaxTextLength);
    FillDeviceInfo();
    ArrangeControls();
    m_editLocation.Focus();
    return false;
}

void CDlgPropertiesFeature::FillDeviceInfo() {
    SetText(LoadLangString(IDS_PROPERTIES));
    m_staticModel.SetText(LoadLangString(IDS_DEVICE_NAME) + L": \n" + m_properties.modelName + L"\n" +
                          LoadLangString(IDS_ADDRESS) + L": \n" + m_properties.address);
    m_staticLocation.SetText(LoadLangString(IDS_LOCATION) + L" :");
    m_staticComment.SetText(LoadLangString(IDS_COMMENT) + L" :");
    m_editLocation.SetText(m_properties.location.empty() ? m_properties.device.location : m_properties.location);
    m_editComment.SetText(m_properties.comment);
    LoadPicture();
    m_btnOk.SetText(LoadLangString(IDS_OK));
    m_btnCancel.SetText(LoadLangString(IDS_CANCEL));
}

void CDlgPropertiesFeature::LoadPicture() {
    if (m_properties.useDefaultPicture) {
        m_picture.LoadFromResource(Context().resourceModule, MAKEINTRESOURCEW(IDR_DEFAULT_DEVICE_PICTURE), L"PNG");
        return;
    }
    // Anyone may have put a file of any size in the picture's place since it was fetched. One that can't be read
    // shows nothing.
    m_picture.LoadFromBytes(platform::ReadWholeFile(m_properties.imagePath, devicelist::kMaxDevicePictureBytes).bytes);
}

void CDlgPropertiesFeature::ArrangeControls() {
    Move(platform::CenteredOnDesktop(kWindowSize));
    m_picture.Move(Bounds(25, 35, 165, 130));
    m_staticModel.Move(Bounds(15, 200, 205, 110));
    m_staticAddress.Hide();
    m_staticLocation.Move(Bounds(225, 97, 335, 25));
    m_editLocation.Move(Bounds(225, 120, 260, 36));
    m_staticComment.Move(Bounds(225, 193, 335, 25));
    m_editComment.Move(Bounds(225, 217, 260, 70));
    m_btnOk.Move(Bounds(225, 330, 130, 37));
    m_btnCancel.Move(Bounds(360, 330, 130, 36));
    MakeSecondary(m_btnOk);
    MakeSecondary(m_btnCancel);
    LetHostArrange();
    Move(platform::CenteredOnDesktop(kWindowSize));
}

bool CDlgPropertiesFeature::PreTranslateMessage(MSG& message) {
    // Releasing Alt does not take the keyboard to the window menu.
    if ((message.message == WM_KEYUP || message.message == WM_SYSKEYUP) && message.wParam == VK_MENU) {
        message.wParam = VK_CANCEL;
    }
    return SecondaryDialog::PreTranslateMessage(message);
}

void CDlgPropertiesFeature::OnOK() {
    if (m_properties.saveDeviceList) {
        SaveDeviceList();
    }
    if (!m_properties.returnEditedDevice) {
        UpdateOwnerList();
    }
    SecondaryDialog::OnOK();
}

bool CDlgPropertiesFeature::CopyTextsTo(search::PrinterInfo& record) const {
    if (record.ipaddress != m_properties.address) {
        return false;
    }
    record.userlocation = m_editLocation.Text();
    record.comment = m_editComment.Text();
    return true;
}

void CDlgPropertiesFeature::SaveDeviceList() {
    search::PrinterList lastEdited;
    for (search::PrinterInfo& record : m_properties.devices) {
        if (CopyTextsTo(record)) {
            lastEdited = {record};
        }
    }
    if (!lastEdited.empty()) {
        m_owner.WriteDeviceListXml(m_properties.devices, true);
    }
    if (m_properties.returnEditedDevice) {
        m_owner.WriteDeviceListXml(lastEdited, false);
    }
}

void CDlgPropertiesFeature::UpdateOwnerList() {
    for (search::PrinterInfo& record : m_owner.ListBuffer()) {
        if (CopyTextsTo(record)) {
            record.column4 = record.userlocation;
        }
    }
    m_owner.UpdateSavedPrinterInfoFromList();
}

}  // namespace ui
