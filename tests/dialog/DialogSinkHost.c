/* An event sink as a host in C builds it: a table of four slots and no destructor. It lists only the printer at host
 * 10, names it in its first column, takes the address search's warning in place of the dialog, and counts the window
 * notices.
 */
#include <scoutwin.h>
#include <wchar.h>

enum { kLongestEvents = 4096 };

typedef struct {
    HostEventSink sink;
    int initCalls;
    wchar_t events[kLongestEvents];
} Host;

static Host host;

static HGLOBAL TextBlock(const wchar_t* text) {
    const size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GPTR, size);
    if (block != NULL) {
        memcpy(block, text, size);
    }
    return block;
}

static BOOL SCOUTWIN_SLOT FilterDevice(SCOUTWIN_SELF, HGLOBAL deviceXml, HGLOBAL* contentXml) {
    if (self != &host.sink || wcsstr((const wchar_t*)deviceXml, L"<ipaddress>198.18.0.10</ipaddress>") == NULL) {
        return FALSE;
    }
    GlobalFree(*contentXml);
    *contentXml = TextBlock(L"<content><column1>From C</column1><column3>198.18.0.10</column3></content>");
    return TRUE;
}

static void SCOUTWIN_SLOT InitWindow(SCOUTWIN_SELF, HWND window) {
    ((Host*)self)->initCalls += IsWindow(window) ? 1 : 0;
}

static int SCOUTWIN_SLOT HandleEvent(SCOUTWIN_SELF, const wchar_t* name, const wchar_t* data, void* context,
                                     BOOL* handled) {
    Host* const me = (Host*)self;
    (void)data;
    (void)context;
    if (wcslen(me->events) + wcslen(name) + 2 < kLongestEvents) {
        wcscat(me->events, name);
        wcscat(me->events, L"|");
    }
    *handled = wcscmp(name, L"iptext1.onempty") == 0;
    return IDNO;
}

/* The search dialog arranges itself; only the smaller dialogs call this. */
static void SCOUTWIN_SLOT LayoutWindow(SCOUTWIN_SELF, HWND window) {
    (void)self;
    (void)window;
}

HostEventSink* DialogSinkInC(void) {
    static const HostEventSinkSlots slots = {FilterDevice, InitWindow, HandleEvent, LayoutWindow};
    host = (Host){{&slots}, 0, {0}};
    return &host.sink;
}

int DialogSinkInitCalls(void) {
    return host.initCalls;
}

const wchar_t* DialogSinkEvents(void) {
    return host.events;
}
