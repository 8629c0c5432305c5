// The exports that open the Windows Firewall for a host program, and close it again.
#include "app/ExportFrame.h"
#include "app/FirewallExceptionManager.h"
#include "platform/Text.h"
#include "scoutwin.h"

using app::FirewallExceptionManager;
using platform::OrEmpty;

HRESULT WINAPI AddFirewallException(const wchar_t* applicationPath, const wchar_t* ruleName) {
    return app::RunExport(E_OUTOFMEMORY, [&] {
        return FirewallExceptionManager().AddException(OrEmpty(applicationPath), OrEmpty(ruleName));
    });
}

HRESULT WINAPI RemoveFirewallException(const wchar_t* applicationPath, const wchar_t* ruleName) {
    return app::RunExport(E_OUTOFMEMORY, [&] {
        return FirewallExceptionManager().RemoveException(OrEmpty(applicationPath), OrEmpty(ruleName));
    });
}
