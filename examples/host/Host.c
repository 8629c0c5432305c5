/* The smallest useful host: lists the printers on the network, or with the argument "choose" those that the user
 * picks in the search dialog. It needs only Scoutwin.dll beside it.
 */
#include <scoutwin.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

enum { kLongestText = 128 };

static const struct Column {
    const wchar_t* heading;
    const wchar_t* tag;
    int width;
} kColumns[] = {
    {L"Model", L"<modelname>", 24},
    {L"Address", L"<ipaddress>", 30},
    {L"MAC address", L"<macaddress>", 14},
    {L"Status", L"<status>", 0},
};

static const struct Entity {
    const wchar_t* text;
    wchar_t character;
} kEntities[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};

/* Takes one character of an element's text. A device must not be able to send control codes to the terminal. */
static wchar_t TakeCharacter(const wchar_t** cursor) {
    for (size_t i = 0; i < ARRAYSIZE(kEntities); ++i) {
        const size_t length = wcslen(kEntities[i].text);
        if (wcsncmp(*cursor, kEntities[i].text, length) == 0) {
            *cursor += length;
            return kEntities[i].character;
        }
    }
    const wchar_t character = *(*cursor)++;
    return iswcntrl(character) ? L' ' : character;
}

/* The elements of a device have neither attributes nor children, so this much is enough to read them. */
static void ReadElement(const wchar_t* device, const wchar_t* tag, wchar_t text[kLongestText]) {
    const wchar_t* cursor = wcsstr(device, tag);
    size_t length = 0;
    /* An empty element may be written as <status/>, and then the tag found is a later device's. */
    if (cursor != NULL && cursor < wcsstr(device, L"</device>")) {
        cursor += wcslen(tag);
        while (*cursor != L'<' && length + 1 < kLongestText) {
            text[length++] = TakeCharacter(&cursor);
        }
    }
    text[length] = L'\0';
}

static void PrintCell(const struct Column* column, const wchar_t* text) {
    char bytes[4 * kLongestText] = "";
    const UINT codePage = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : CP_UTF8;
    WideCharToMultiByte(codePage, 0, text, -1, bytes, sizeof(bytes), NULL, NULL);
    if (column->width == 0) {
        printf("%s\n", bytes);
        return;
    }
    const int padding = column->width - (int)wcslen(text);
    printf("%s%*s", bytes, padding > 0 ? padding : 1, "");
}

static void PrintDevices(const wchar_t* document) {
    for (size_t i = 0; i < ARRAYSIZE(kColumns); ++i) {
        PrintCell(&kColumns[i], kColumns[i].heading);
    }
    for (const wchar_t* device = wcsstr(document, L"<device>"); device != NULL;
         device = wcsstr(device + 1, L"<device>")) {
        for (size_t i = 0; i < ARRAYSIZE(kColumns); ++i) {
            wchar_t text[kLongestText];
            ReadElement(device, kColumns[i].tag, text);
            PrintCell(&kColumns[i], text);
        }
    }
}

static int LetUserChoose(HGLOBAL* document) {
    const wchar_t* options = L"<option><dialogmode>1</dialogmode><appname>Example</appname></option>";
    return GetDeviceList(NULL, 0, NULL, options, NULL, document, NULL);
}

int main(int argumentCount, char** arguments) {
    const bool choose = argumentCount > 1 && strcmp(arguments[1], "choose") == 0;
    /* The variable must start as NULL. Without a community key the search uses the stored default, or "public". */
    HGLOBAL document = NULL;
    const int result = choose ? LetUserChoose(&document) : GetConnectedNWDevices(&document, NULL);
    if (result != 0) {
        fprintf(stderr, "The search failed with code %d.\n", result);
        return 1;
    }
    if (document == NULL) {
        puts("No printer answered.");
        return 0;
    }
    PrintDevices(GlobalLock(document));
    GlobalUnlock(document);
    FreeData(&document);
    return 0;
}
