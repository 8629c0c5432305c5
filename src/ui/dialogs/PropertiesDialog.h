// Shows one device with its picture, and lets the user edit its location and comment. The caller gathers everything
// beforehand: the dialog asks the device for nothing.
#pragma once

#include <string>

#include "search/PrinterInfo.h"
#include "ui/controls/PaddedEdits.h"
#include "ui/controls/PictureCtrl.h"
#include "ui/dialogs/SecondaryDialog.h"

namespace ui {

// Where the edited texts go when the user presses OK. Called on the dialog's thread.
class PropertiesOwner {
public:
    // The records of the device list, which the dialog edits in place.
    virtual search::PrinterList& ListBuffer() = 0;
    // Follows an edit of ListBuffer.
    virtual void UpdateSavedPrinterInfoFromList() = 0;
    // Rewrites the saved list with `save`, and otherwise makes the devices the host's result.
    virtual void WriteDeviceListXml(const search::PrinterList& devices, bool save) = 0;

protected:
    ~PropertiesOwner() = default;
};

struct DeviceProperties {
    // Its location is shown when `location` is empty.
    search::PrinterInfo device;
    std::wstring modelName;
    // Also finds the records to edit.
    std::wstring address;
    std::wstring location;
    std::wstring comment;
    std::wstring imagePath;
    bool useDefaultPicture = false;

    // With saveDeviceList, OK edits these devices and has them saved.
    search::PrinterList devices;
    bool saveDeviceList = false;
    // OK makes the edited one of `devices` the host's result, and leaves the owner's list alone.
    bool returnEditedDevice = false;
};

class CDlgPropertiesFeature : public SecondaryDialog {
public:
    CDlgPropertiesFeature(const DialogContext& context, DeviceProperties properties, PropertiesOwner& owner);

    bool PreTranslateMessage(MSG& message) override;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void FillDeviceInfo();
    void LoadPicture();
    void ArrangeControls();
    // False when the record is another device's.
    bool CopyTextsTo(search::PrinterInfo& record) const;
    void SaveDeviceList();
    void UpdateOwnerList();

    DeviceProperties m_properties;
    PropertiesOwner& m_owner;
    platform::Font m_font21;
    platform::Window m_staticModel;
    platform::Window m_staticAddress;
    platform::Window m_staticLocation;
    platform::Window m_staticComment;
    CVEditOption m_editLocation;
    CVEditOption m_editComment;
    CPictureCtrl m_picture;
};

}  // namespace ui
