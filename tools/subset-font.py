#!/usr/bin/env python3
"""Cuts the UI's Chinese font to the characters the game can show, for the browser build.

Every character of the tables, the templates (every text file of the assets) and the code's
string literals (plus printable
ASCII, for numbers and Latin text made at run time) is kept; the rest of the 19 MB collection
is left out. Writes one OpenType font (Noto Sans CJK SC, face 2 of the collection)."""
import argparse
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

FONTS = [
    ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2),
    ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0),
]
CODE_SUFFIXES = {".cpp", ".h"}
# A C++ string literal (u8 and plain), escapes kept as written.
LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')


def characters(roots):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update("\u3000\u2026\u00d7\u00b7")
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if not path.is_file():
                continue
            if path.suffix in CODE_SUFFIXES:
                for literal in LITERAL.findall(path.read_text(encoding="utf-8", errors="replace")):
                    chars.update(literal)
                continue
            # Tables, templates, materials...: every file that is UTF-8 text (images and sounds are not).
            try:
                chars.update(path.read_bytes().decode("utf-8"))
            except UnicodeDecodeError:
                pass
    return {c for c in chars if c.isprintable() and c != "\ufffd"}


def open_face(path, index):
    if path.endswith((".ttc", ".otc")):
        return TTCollection(path, lazy=False).fonts[index]
    return TTFont(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True)
    parser.add_argument("--roots", nargs="+", required=True)
    args = parser.parse_args()
    source = next(((p, i) for p, i in FONTS if pathlib.Path(p).is_file()), None)
    if source is None:
        sys.exit("subset-font: no Chinese font installed (fonts-noto-cjk)")
    chars = characters(args.roots)
    font = open_face(*source)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    # A character the face lacks would show as a box in the page: name them rather than ship that.
    cmap = font.getBestCmap()
    lacking = sorted(c for c in chars if ord(c) not in cmap and c not in " \u3000")
    if lacking:
        print(f"subset-font: {source[0]} lacks {len(lacking)} characters the game shows: {''.join(lacking)!r}",
              file=sys.stderr)
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    font.save(str(out))
    print(f"subset-font: {len(chars)} characters from {source[0]} -> {out} ({out.stat().st_size // 1024} KiB)")


if __name__ == "__main__":
    main()
