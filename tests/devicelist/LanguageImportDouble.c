/* The one import of language_library_with_import.dll, which tests put only where that library must not look for it. */
__declspec(dllexport) const char* ImportedLangCode(unsigned language) {
    return language == 1042 ? "KR" : 0;
}
