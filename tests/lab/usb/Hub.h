// The host controllers and hubs of the simulated bus.
#pragma once

#include "lab/usb/Device.h"

namespace lab::usb {

class Hub final : public UsbHub, public Driver {
public:
    Hub(Machine& machine, DWORD parentNode);

    const std::wstring& Name() const { return m_name; }

    UsbDevice& Plug(const UsbDeviceOptions& options) override;
    UsbHub& AddHub() override;
    void LeavePortEmpty() override;
    void ReportItself() override;

private:
    // At most one of the three is set.
    struct Port {
        std::unique_ptr<Device> device;
        std::unique_ptr<Hub> hub;
        bool itself = false;
    };

    // Null for an empty port and for one with a plain device. A port marked `itself` leads back to
    // this hub, so following the result downwards can go round in a loop.
    const Hub* HubOn(const Port& port) const { return port.itself ? this : port.hub.get(); }

    UsbAnswer Answer(const Request& request) override;
    UsbAnswer AnswerAboutPort(const Request& request, ULONG number) const;

    Machine& m_machine;
    std::wstring m_name;
    DWORD m_node;
    // Devices and hubs are held by pointer, so their addresses stay the same when this vector
    // grows.
    std::vector<Port> m_ports;
};

class Controller final : public Driver {
public:
    Controller(Machine& machine, const std::wstring& service);

    Hub& RootHub() { return m_rootHub; }

private:
    UsbAnswer Answer(const Request& request) override;

    DWORD m_node;
    // Declared after m_node, which is therefore initialised first and ready to be the hub's parent
    // node.
    Hub m_rootHub;
};

}  // namespace lab::usb
