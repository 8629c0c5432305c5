// The profile modes: the choice between the two profiles, the search part that folds out, and the devices' logins.
#pragma once

#include "devicelist/DeviceLogin.h"
#include "ui/searcher/ListPresenter.h"

namespace ui::searcher {

class ProfileController {
public:
    ProfileController(const Context& context, View& view, ListPresenter& list)
        : m_context(context), m_view(view), m_list(list) {}

    // Lists the host's devices and logs in to the first. False when the user gives up or the device refuses.
    bool Start();

    void OnBnClickedButtonAdvance();
    void OnBnClickedButtonLogin();

private:
    void InitProfileChoice();
    bool LogInAtStart(const search::PrinterInfo& device);
    // Says so when the device refuses.
    bool DeviceLogin(const devicelist::LoginProbe& probe, const std::wstring& userId,
                     const std::wstring& password) const;

    const Context& m_context;
    View& m_view;
    ListPresenter& m_list;
};

}  // namespace ui::searcher
