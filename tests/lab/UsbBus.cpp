/*
 * Sets up a simulated USB bus for one module by redirecting its file, setup and still image calls.
 * The state lives in a usb::Machine, which g_machine makes reachable while the bus exists, and the
 * methods here change or read it under usb::Lock.
 */
#include "lab/UsbBus.h"

#include <stdexcept>

#include "lab/usb/Hub.h"

namespace lab {

UsbBus::UsbBus(HMODULE module) : m_machine(std::make_unique<usb::Machine>(module)) {
    const usb::Lock lock;
    if (usb::g_machine != nullptr) {
        // Thrown before g_machine is touched, and this object's destructor won't run, so the
        // existing bus stays in place.
        throw std::runtime_error("there is a USB bus already");
    }
    usb::g_machine = m_machine.get();
    usb::RedirectFileCalls(m_machine->imports);
    usb::RedirectSetupCalls(m_machine->imports);
    usb::RedirectStillImageCalls(m_machine->imports);
}

UsbBus::~UsbBus() {
    // Joined before the lock is taken: a canceller waiting for the lock could otherwise never end.
    for (std::thread& canceller : m_machine->cancellers) {
        canceller.join();
    }
    const usb::Lock lock;
    usb::g_machine = nullptr;
}

UsbHub& UsbBus::AddController(const std::wstring& service) {
    const usb::Lock lock;
    auto controller = std::make_unique<usb::Controller>(*m_machine, service);
    // The reference stays valid after the move, which hands over the pointer and leaves the
    // controller where it is.
    UsbHub& rootHub = controller->RootHub();
    m_machine->controllers.push_back(std::move(controller));
    if (m_machine->firstRootHub == nullptr) {
        m_machine->firstRootHub = &rootHub;
    }
    return rootHub;
}

UsbDevice& UsbBus::Plug(const UsbDeviceOptions& options) {
    const usb::Lock lock;
    // AddController takes the lock again on the same thread, so usb::Lock has to allow that.
    return (m_machine->firstRootHub != nullptr ? *m_machine->firstRootHub : AddController()).Plug(options);
}

void UsbBus::AddStillImageDevice(const std::wstring& port) {
    const usb::Lock lock;
    m_machine->stillImageDevices.push_back({port, L"Acme", L"Acme Flatbed"});
}

size_t UsbBus::OpenHandles() const {
    const usb::Lock lock;
    return m_machine->files.size() + m_machine->deviceSets.size() + m_machine->otherHandles.size();
}

void UsbBus::Before(const std::string& function, std::function<DWORD()> step) {
    // A second step for the same function replaces the first.
    const usb::Lock lock;
    m_machine->steps[function] = std::move(step);
}

void UsbBus::Tamper(DWORD code, std::function<void(UsbAnswer&)> change) {
    const usb::Lock lock;
    m_machine->changes[code] = std::move(change);
}

}  // namespace lab
