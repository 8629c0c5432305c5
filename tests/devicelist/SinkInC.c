/* An event sink as a host in C builds it. It lists what its object says, and answers one event. */
#include <scoutwin.h>

typedef struct {
    /* Must stay the first member, because the slots receive a pointer to the sink and cast it back
       to Host. */
    HostEventSink sink;
    BOOL listsDevices;
    int windowCalls;
} Host;

static BOOL SCOUTWIN_SLOT FilterDevice(SCOUTWIN_SELF, HGLOBAL deviceXml, HGLOBAL* contentXml) {
    return ((Host*)self)->listsDevices && deviceXml != NULL && *contentXml != NULL;
}

static void SCOUTWIN_SLOT InitWindow(SCOUTWIN_SELF, HWND window) {
    ((Host*)self)->windowCalls += window != NULL ? 1 : 0;
}

static int SCOUTWIN_SLOT HandleEvent(SCOUTWIN_SELF, const wchar_t* name, const wchar_t* data, void* context,
                                     BOOL* handled) {
    *handled = lstrcmpW(name, L"addbtn.onclick") == 0 && lstrcmpW(data, L"<devicelist/>") == 0 &&
               *(const wchar_t*)context == L'\0';
    return ((Host*)self)->windowCalls;
}

/* Adds 10 where InitWindow adds 1, so the sum that HandleEvent returns tells them apart: one call
   of each gives 11. */
static void SCOUTWIN_SLOT LayoutWindow(SCOUTWIN_SELF, HWND window) {
    ((Host*)self)->windowCalls += window != NULL ? 10 : 0;
}

HostEventSink* SinkInC(BOOL listsDevices) {
    static const HostEventSinkSlots slots = {FilterDevice, InitWindow, HandleEvent, LayoutWindow};
    /* Static, so the returned pointer outlives the call. Every call resets this same object, so a
       second sink replaces the first. */
    static Host host;
    host = (Host){{&slots}, listsDevices, 0};
    return &host.sink;
}
