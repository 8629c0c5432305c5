/* A language library whose lists of preferred languages come from the environment variables ORIGINAL_LANGUAGES and
 * PREFERRED_LANGUAGES. */
#include <windows.h>

/* The text for 1042 runs on past its two letters, while the tests that load this library expect
   "KR", so they also show that only the start of the text is taken as the code. */
__declspec(dllexport) const char* LangIDtoLangCode(unsigned language) {
    switch (language) {
        case 1031:
            return "GR";
        case 1033:
            return "EN";
        case 1036:
            return "FN";
        case 1037:
            return "HB";
        case 1041:
            return "JP";
        case 1042:
            return "KR and more";
        default:
            return NULL;
    }
}

/* Succeeds only for exactly MUI_LANGUAGE_ID and a variable that is set and not empty, since
   GetEnvironmentVariableW returns 0 otherwise. The caller's buffer must hold MAX_PATH characters. */
__declspec(dllexport) int GetOriginalPreferredUILanguagesListW(DWORD flags, wchar_t* languages) {
    return flags == MUI_LANGUAGE_ID && GetEnvironmentVariableW(L"ORIGINAL_LANGUAGES", languages, MAX_PATH) != 0;
}

__declspec(dllexport) int GetPreferredUILanguagesListW(DWORD flags, wchar_t* languages) {
    return flags == MUI_LANGUAGE_ID && GetEnvironmentVariableW(L"PREFERRED_LANGUAGES", languages, MAX_PATH) != 0;
}
