"""Turns the language files of texts/ into one resource script.

    compile_texts.py OUTPUT.rc en.txt de.txt ...

A language file is UTF-8. After the line "language LANGID" each line holds a text's id, one blank and the text, in
which \\n stands for a line break. Lines that begin with # are comments. Every file must have the texts of en.txt,
with the same placeholders, or the build fails.
"""

import sys
from pathlib import Path


def read_language(path):
    entries = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            key, _, text = line.partition(" ")
            if key in entries or not text:
                sys.exit(f"{path}: {key} is repeated or empty")
            entries[key] = text.replace("\\n", "\r\n")
    return int(entries.pop("language")), entries


def check_against_english(path, texts, english):
    if texts.keys() != english.keys():
        sys.exit(f"{path}: missing or unknown texts {sorted(texts.keys() ^ english.keys())}")
    for key, text in texts.items():
        if any(text.count(mark) != english[key].count(mark) for mark in ("%", '"%s"')):
            sys.exit(f"{path}: text {key} must keep the placeholders of the English one")


def string_table(language, texts):
    lines = [f"LANGUAGE {language & 0x3FF}, {language >> 10}", "STRINGTABLE", "BEGIN"]
    for key, text in texts.items():
        # Escaped, so that the script does not depend on the resource compiler's code page.
        units = text.encode("utf-16-be").hex(" ", 2).split()
        lines.append(f'    {key} L"' + "".join("\\x" + unit for unit in units) + '"')
    return "\n".join(lines + ["END", ""])


def main(output, *sources):
    languages = {Path(source): read_language(Path(source)) for source in sources}
    english = next(texts for path, (_, texts) in languages.items() if path.name == "en.txt")
    for path, (_, texts) in languages.items():
        check_against_english(path, texts, english)
    Path(output).write_text("\n".join(string_table(*language) for language in languages.values()), encoding="ascii")


if __name__ == "__main__":
    main(*sys.argv[1:])
