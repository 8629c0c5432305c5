// A device on the simulated bus, with the drivers of its printing and scanning interfaces.
#pragma once

#include "lab/usb/Machine.h"

namespace lab::usb {

class Device final : public UsbDevice, public Driver {
public:
    Device(Machine& machine, DWORD hubNode, UsbDeviceOptions options);
    ~Device() override;

    const UsbDeviceOptions& Options() const { return m_options; }
    const std::wstring& DriverKey() const { return m_machine.nodes[m_nodes.front()].driverKey; }

    std::wstring DevicePath() const override { return m_path; }
    std::wstring PortName() const override;
    std::wstring ScannerPort() const override { return m_scannerPort; }
    std::wstring RegistryPath() const override { return InterfaceKey() + LR"(\#\Device Parameters)"; }
    void OnVendorRequest(uint8_t request, VendorHandler handler) override;
    std::vector<UsbVendorRequest> VendorRequests() const override;
    void Send(platform::ByteView bytes) override;
    void TakeOnlyWrites(size_t count) override;
    std::vector<platform::Bytes> Writes() const override;
    std::vector<size_t> ReadSizes() const override;
    bool HasPendingRequest() const override;
    void SetBusy(bool held) override;
    void Unplug() override;

private:
    class Scanner final : public Driver {
    public:
        explicit Scanner(const UsbDeviceOptions& options) : m_options(options) {}
        UsbAnswer Answer(const Request& request) override;

    private:
        const UsbDeviceOptions& m_options;
    };

    UsbAnswer Answer(const Request& request) override;
    void NoteArrival(const Request& request) override;
    UsbAnswer AnswerControl(const Request& request);
    UsbAnswer AnswerVendorRequest(const Request& request);

    DWORD AddFunction(const std::wstring& hardwareId);
    void AddPrinter(DWORD node);
    void AddScanner();
    std::wstring InterfaceKey() const;

    Machine& m_machine;
    UsbDeviceOptions m_options;
    Scanner m_scanner{m_options};
    std::vector<DWORD> m_nodes;  // Its own, then its children.
    std::wstring m_path;
    std::wstring m_scannerPort;

    std::map<uint8_t, VendorHandler> m_vendorHandlers;
    std::vector<UsbVendorRequest> m_vendorRequests;
    platform::Bytes m_unread;
    std::vector<size_t> m_readSizes;
    std::vector<platform::Bytes> m_writes;
    size_t m_writeLimit = SIZE_MAX;
};

}  // namespace lab::usb
