#!/usr/bin/env python3
"""Writes the RTF fixtures of the paste tests with a real word processor.

Each fixture is described here as a flat OpenDocument text; LibreOffice
(Debian's libreoffice-writer-nogui) converts it to RTF the way it writes RTF
to the clipboard. Run it again only to renew the committed .rtf files:

    python3 richtext/tools/tests/rtf_fixtures/make_fixtures.py

The tests read the committed files and need no word processor.
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
 <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'" style:font-family-generic="roman"/>
 <style:font-face style:name="Liberation Sans" svg:font-family="'Liberation Sans'" style:font-family-generic="swiss"/>
 <style:font-face style:name="Liberation Mono" svg:font-family="'Liberation Mono'" style:font-family-generic="modern"/>
</office:font-face-decls>
<office:automatic-styles>
 <style:style style:name="B" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="I" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
 <style:style style:name="U" style:family="text"><style:text-properties style:text-underline-style="solid" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
 <style:style style:name="S" style:family="text"><style:text-properties style:text-line-through-style="solid"/></style:style>
 <style:style style:name="Red" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>
 <style:style style:name="Big" style:family="text"><style:text-properties fo:font-size="20pt" style:font-name="Liberation Sans"/></style:style>
 <style:style style:name="Mono" style:family="text"><style:text-properties style:font-name="Liberation Mono" fo:font-size="10pt"/></style:style>
 <style:style style:name="Sup" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
 <style:style style:name="Hl" style:family="text"><style:text-properties fo:background-color="#ffff00"/></style:style>
 <style:style style:name="Hidden" style:family="text"><style:text-properties text:display="none"/></style:style>
 <style:style style:name="Center" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 <style:style style:name="Indent" style:family="paragraph"><style:paragraph-properties fo:margin-left="0.5in" fo:margin-top="0.1in" fo:margin-bottom="0.1in"/></style:style>
 <style:style style:name="Shaded" style:family="paragraph"><style:paragraph-properties fo:background-color="#c0c0c0" fo:border="0.06pt solid #000000" fo:padding="0.02in"/></style:style>
 <style:style style:name="Double" style:family="paragraph"><style:paragraph-properties fo:border-bottom="1.1pt double #0000ff" style:border-line-width-bottom="0.02in 0.02in 0.02in" fo:padding="0.02in"/></style:style>
 <style:style style:name="Break" style:family="paragraph"><style:paragraph-properties fo:break-before="page"/></style:style>
 <style:style style:name="Cell" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000" fo:padding="0.04in"/></style:style>
 <style:style style:name="CellShade" style:family="table-cell"><style:table-cell-properties fo:background-color="#ccffcc" fo:border="0.5pt solid #000000" fo:padding="0.04in"/></style:style>
 <style:style style:name="T3" style:family="table"><style:table-properties style:width="6in" table:align="left"/></style:style>
 <style:style style:name="C2" style:family="table-column"><style:table-column-properties style:column-width="2in"/></style:style>
 <style:style style:name="Inner" style:family="table"><style:table-properties style:width="1.6in" table:align="left"/></style:style>
 <style:style style:name="C08" style:family="table-column"><style:table-column-properties style:column-width="0.8in"/></style:style>
 <style:style style:name="Pic" style:family="graphic"><style:graphic-properties style:wrap="none" style:vertical-pos="top" style:horizontal-pos="left"/></style:style>
</office:automatic-styles>
<office:body><office:text>
"""
TAIL = "\n</office:text></office:body></office:document>\n"


def cell(text, style="Cell", span=1, rows=1):
    attrs = f' table:style-name="{style}"'
    if span > 1:
        attrs += f' table:number-columns-spanned="{span}"'
    if rows > 1:
        attrs += f' table:number-rows-spanned="{rows}"'
    out = f"<table:table-cell{attrs}>{text}</table:table-cell>"
    out += "<table:covered-table-cell/>" * (span - 1)
    return out


def para(text, style=None):
    s = f' text:style-name="{style}"' if style else ""
    return f"<text:p{s}>{text}</text:p>"


def table(name, rows, cols=3, style="T3", colstyle="C2"):
    body = f'<table:table table:name="{name}" table:style-name="{style}">'
    body += f'<table:table-column table:style-name="{colstyle}" table:number-columns-repeated="{cols}"/>'
    for r in rows:
        body += "<table:table-row>" + "".join(r) + "</table:table-row>"
    return body + "</table:table>"


def png_1x1():
    raw = b"\x00\xff\x00\x00"
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


FIXTURES = {
    "runs": "".join([
        para('Plain <text:span text:style-name="B">bold</text:span> <text:span text:style-name="I">italic</text:span> '
             '<text:span text:style-name="U">under</text:span> <text:span text:style-name="S">struck</text:span>'),
        para('<text:span text:style-name="Red">red</text:span> <text:span text:style-name="Big">big sans</text:span> '
             '<text:span text:style-name="Mono">mono</text:span> x<text:span text:style-name="Sup">2</text:span> '
             '<text:span text:style-name="Hl">marked</text:span>'),
        para("A line<text:line-break/>broken in two", "Center"),
        para("Indented paragraph", "Indent"),
    ]),
    "cyrillic": "".join([
        para("Привет, мир! Съешь же ещё этих мягких французских булок."),
        para('<text:span text:style-name="B">Жирный</text:span> и обычный; € и “кавычки”.'),
    ]),
    "lists": "".join([
        para("Before the lists"),
        '<text:list><text:list-item>' + para("first bullet") + '</text:list-item>'
        '<text:list-item>' + para("second bullet") + '</text:list-item></text:list>',
        '<text:list text:style-name="Numbering_20_123"><text:list-item>' + para("one") + '</text:list-item>'
        '<text:list-item>' + para("two") + '</text:list-item></text:list>',
        para("After the lists"),
    ]),
    "table_merges": para("Above") + table("Merges", [
        [cell(para("A1-B1"), span=2), cell(para("C1"))],
        [cell(para("A2-A3"), rows=2), cell(para("B2"), "CellShade"), cell(para("C2"))],
        ["<table:covered-table-cell/>", cell(para("B3")), cell(para("C3"))],
    ]) + para("Below"),
    "table_boundaries": table("Bounds", [
        [cell(para("wide"), span=2), cell(para("narrow"))],
        [cell(para("a")), cell(para("b")), cell(para("c"))],
        [cell(para("left")), cell(para("right wide"), span=2)],
    ]),
    "table_nested": table("Outer", [
        [cell(para("outer 1") + table("Inner", [[cell(para("in 1")), cell(para("in 2"))]], cols=2,
                                      style="Inner", colstyle="C08")),
         cell(para("outer 2")), cell(para("outer 3"))],
    ]) + para("After"),
    "shading_borders": "".join([
        para("Shaded and framed", "Shaded"),
        para("Double rule below", "Double"),
        para("Plain again"),
    ]),
    "page_break": para("First page") + para("Second page", "Break"),
    "hidden": para('Shown <text:span text:style-name="Hidden">secret</text:span>text'),
    "link": para('See <text:a xlink:type="simple" xlink:href="https://example.org/page">the page</text:a> here'),
    "picture": para('Before <draw:frame draw:style-name="Pic" draw:name="dot" text:anchor-type="as-char" '
                    'svg:width="0.2in" svg:height="0.2in"><draw:image><office:binary-data>'
                    + base64.b64encode(png_1x1()).decode() +
                    '</office:binary-data></draw:image></draw:frame> after'),
}


def main():
    soffice = shutil.which("soffice")
    if not soffice:
        sys.exit("soffice not found: apt-get install libreoffice-writer-nogui")
    with tempfile.TemporaryDirectory() as tmp:
        profile = os.path.join(tmp, "profile")
        for name, body in FIXTURES.items():
            src = os.path.join(tmp, name + ".fodt")
            with open(src, "w", encoding="utf-8") as f:
                f.write(HEAD + body + TAIL)
            subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless",
                            "--convert-to", "rtf", "--outdir", HERE, src], check=True,
                           stdout=subprocess.DEVNULL)
            print("wrote", name + ".rtf")


if __name__ == "__main__":
    main()
