/* A language library that takes its codes from an import of its own, language_import_double.dll. */
__declspec(dllimport) const char* ImportedLangCode(unsigned language);

__declspec(dllexport) const char* LangIDtoLangCode(unsigned language) {
    return ImportedLangCode(language);
}
