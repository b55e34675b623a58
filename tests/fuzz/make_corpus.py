#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora from the textbook's own files.

definition/: every window definition of forms/, retargeted at the fuzz form
(class TFuzzForm, handlers Click and OtherClick) so that the loader goes past
the class check, plus a few small ones. jpeg/: the four pictures of content/
and small cut-down versions in the variants libjpeg decodes differently
(subsampling, progressive, odd sizes, markers), made with ImageMagick.

Run it again only when the definitions or pictures change; the corpora are
kept in the tree."""

import glob
import json
import os
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONVERT = "/usr/bin/convert"


def retarget(node, handlers):
    if isinstance(node, dict):
        out = {}
        for key, value in node.items():
            if key.startswith("On") and isinstance(value, str):
                value = handlers[len(out) % 2]
            out[key] = retarget(value, handlers)
        return out
    if isinstance(node, list):
        return [retarget(v, handlers) for v in node]
    return node


SMALL_DEFINITIONS = {
    "minimal": {"name": "F", "class": "TFuzzForm"},
    "nested": {"name": "F", "class": "TFuzzForm", "AutoScroll": True, "Width": 200, "Height": 100,
               "controls": [{"name": "G", "class": "TGroupBox", "Left": 4, "Top": 4, "Width": 90,
                             "Height": 80, "Caption": "группа", "TabOrder": 0, "controls": [
                                 {"name": "R1", "class": "TRadioButton", "Left": 2, "Top": 16,
                                  "Width": 80, "Height": 20, "Caption": "один", "WordWrap": True,
                                  "TabOrder": 1, "OnClick": "Click"},
                                 {"name": "R2", "class": "TRadioButton", "Left": 2, "Top": 40,
                                  "Width": 80, "Height": 20, "Caption": "два", "TabOrder": 0,
                                  "OnClick": "OtherClick"}]}]},
    "menus": {"name": "F", "class": "TFuzzForm", "Menu": "M", "PopupMenu": "P",
              "controls": [{"name": "M", "class": "TMainMenu", "items": [
                  {"name": "A", "class": "TMenuItem", "Caption": "меню", "items": [
                      {"name": "B", "class": "TMenuItem", "Caption": "-"},
                      {"name": "C", "class": "TMenuItem", "Caption": "команда", "OnClick": "Click"}]}]},
                  {"name": "P", "class": "TPopupMenu", "items": [
                      {"name": "D", "class": "TMenuItem", "Caption": "другая", "OnClick": "OtherClick"}]}]},
    "label-font": {"name": "F", "class": "TFuzzForm", "BorderStyle": "bsDialog", "ClientWidth": 50,
                   "ClientHeight": 40, "Font": {"Name": "Times New Roman", "Height": 14,
                                                "Style": ["bold", "italic", "underline", "strikeout"],
                                                "Color": "clBtnText", "Charset": "RUSSIAN_CHARSET"},
                   "controls": [{"name": "L", "class": "TLabel", "Left": 1, "Top": 1, "Width": 40,
                                 "Height": 10, "WordWrap": True, "Color": "clYellow",
                                 "Caption": {"Content": "content/avtor.txt"}},
                                {"name": "I", "class": "TImage", "Left": 0, "Top": 0, "Width": 1,
                                 "Height": 1, "Picture": "content/palette.jpg"}]},
}


def definitions(out):
    for path in sorted(glob.glob(os.path.join(ROOT, "forms", "*.json"))):
        with open(path, encoding="utf-8") as f:
            definition = json.load(f)
        definition["class"] = "TFuzzForm"
        definition = retarget(definition, ("Click", "OtherClick"))
        name = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(definition, f, ensure_ascii=False, separators=(",", ":"))
    for name, definition in SMALL_DEFINITIONS.items():
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(definition, f, ensure_ascii=False, separators=(",", ":"))


# name: (source picture, ImageMagick options)
SMALL_PICTURES = {
    "cover-16x24.jpg": ("cover.jpg", ["-resize", "16x24!", "-quality", "75"]),
    "cover-1x1.jpg": ("cover.jpg", ["-resize", "1x1!"]),
    "palette-17x9-444.jpg": ("palette.jpg", ["-resize", "17x9!", "-sampling-factor", "4:4:4"]),
    "editor-33x17-progressive.jpg": ("editor.jpg", ["-resize", "33x17!", "-interlace", "JPEG"]),
    "inspector-24x40-422-optimized.jpg": ("inspector.jpg", ["-resize", "24x40!", "-sampling-factor",
                                                            "4:2:2", "-define",
                                                            "jpeg:optimize-coding=true"]),
    "cover-8x8-comment.jpg": ("cover.jpg", ["-resize", "8x8!", "-set", "comment", "обложка"]),
    "cover-8x8-gray.jpg": ("cover.jpg", ["-resize", "8x8!", "-colorspace", "Gray"]),
    "cover-8x8-cmyk.jpg": ("cover.jpg", ["-resize", "8x8!", "-colorspace", "CMYK"]),
}


def many_scans(side):
    """A progressive picture of side x side whose 2647 scans carry almost no
    data: every AC coefficient of every component has its own first scan and
    thirteen refinement scans, each skipping all blocks with end-of-band
    runs, so that each scan costs a pass over the whole picture."""
    def segment(marker, payload):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload

    def entropy(bit_groups):
        out, acc, count = bytearray(), 0, 0
        for value, width in bit_groups:
            for i in range(width - 1, -1, -1):
                acc, count = (acc << 1) | ((value >> i) & 1), count + 1
                if count == 8:
                    out += bytes([acc, 0]) if acc == 0xFF else bytes([acc])
                    acc, count = 0, 0
        if count:  # padded with ones
            acc = (acc << (8 - count)) | ((1 << (8 - count)) - 1)
            out += bytes([acc, 0]) if acc == 0xFF else bytes([acc])
        return bytes(out)

    one_code = bytes([1] + [0] * 15)
    data = bytearray(b"\xff\xd8")
    data += segment(0xDB, bytes([0]) + bytes([1] * 64))
    data += segment(0xC2, struct.pack(">BHHB", 8, side, side, 3)
                    + b"".join(bytes([c, 0x11, 0]) for c in (1, 2, 3)))
    data += segment(0xC4, bytes([0x00]) + one_code + bytes([0x00]))  # DC: difference 0
    data += segment(0xC4, bytes([0x10]) + one_code + bytes([0xE0]))  # AC: run of 32767 ends
    blocks = (side // 8) ** 2
    data += segment(0xDA, bytes([3, 1, 0, 2, 0, 3, 0, 0, 0, 0]))
    data += entropy([(0, 1)] * (blocks * 3))
    runs = -(-blocks // 32767)
    for component in (1, 2, 3):
        for k in range(1, 64):
            for low in range(13, -1, -1):
                high = 0 if low == 13 else low + 1
                data += segment(0xDA, bytes([1, component, 0, k, k, (high << 4) | low]))
                data += entropy([(0, 1), (16383, 14)] * runs)
    return bytes(data + b"\xff\xd9")


def restart_picture(side, damaged):
    """A baseline picture of side x side, three components at 4:4:4, with a
    restart marker after every MCU. Its blocks are flat grey (one Huffman
    code each for DC difference 0 and end of block). When damaged, the
    second restart marker carries the wrong number, so the decoder has to
    resynchronise (jpeg_resync_to_restart)."""
    def segment(marker, payload):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload

    one_code = bytes([1] + [0] * 15)
    data = bytearray(b"\xff\xd8")
    data += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    data += segment(0xDB, bytes([0]) + bytes([1] * 64))
    data += segment(0xC0, struct.pack(">BHHB", 8, side, side, 3)
                    + b"".join(bytes([c, 0x11, 0]) for c in (1, 2, 3)))
    data += segment(0xC4, bytes([0x00]) + one_code + bytes([0x00]))  # DC: difference 0
    data += segment(0xC4, bytes([0x10]) + one_code + bytes([0x00]))  # AC: end of block
    data += segment(0xDD, struct.pack(">H", 1))  # a restart interval of one MCU
    data += segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    mcus = (side // 8) ** 2
    for mcu in range(mcus):
        # Three blocks of two one-bit codes (0), padded with ones.
        data += bytes([0b00000011])
        if mcu < mcus - 1:
            number = mcu % 8
            if damaged and mcu == 1:
                number = (number + 4) % 8
            data += bytes([0xFF, 0xD0 + number])
    return bytes(data + b"\xff\xd9")


def pictures(out):
    for path in sorted(glob.glob(os.path.join(ROOT, "content", "*.jpg"))):
        shutil.copy(path, out)
    # Takes over 20 s to decode at the largest accepted size: a hang.
    with open(os.path.join(out, "regression-many-scans-4096.jpg"), "wb") as f:
        f.write(many_scans(4096))
    # Restart markers, and one damaged: the decoder's resynchronisation.
    for name, damaged in (("restart-16x16.jpg", False), ("restart-damaged-16x16.jpg", True)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(restart_picture(16, damaged))
    for name, (source, options) in SMALL_PICTURES.items():
        subprocess.run([CONVERT, os.path.join(ROOT, "content", source), "-strip", *options,
                        os.path.join(out, name)], check=True)


# Inputs that once made the loader fail in ways other than a clear error;
# kept as seeds so that every run starts with them.
REGRESSION_DEFINITIONS = {
    # Negated in the font's pixel size: signed overflow.
    "regression-font-height-int-min": {"name": "F", "class": "TFuzzForm",
                                       "Font": {"Height": -2147483648}},
    # Geometry arithmetic on a control at the end of the int range overflows.
    "regression-position-int-max": {"name": "F", "class": "TFuzzForm", "AutoScroll": True,
                                    "controls": [{"name": "B", "class": "TButton",
                                                  "Left": 2147483647, "Top": 2147483647,
                                                  "Width": 100, "Height": 30}]},
    # A window font that scaled the window to 44,986 x 12,218 pixels (2.2 GB),
    # and its negative (3.0 GB).
    "regression-font-height-722": {"name": "f", "class": "TFuzzForm", "ClientWidth": 810, "ClientHeight": 220,
                                   "Font": {"Name": "MS Sans Serif", "Height": 722}},
    "regression-font-height-minus-722": {"name": "f", "class": "TFuzzForm", "ClientWidth": 810,
                                         "ClientHeight": 220,
                                         "Font": {"Name": "MS Sans Serif", "Height": -722}},
    # A NUL inside a key: read up to the NUL, it set ClientWidth a second time.
    "regression-nul-in-key": {"name": "f", "class": "TFuzzForm", "ClientWidth": 810,
                              "ClientWidth\u0000eight": 811},
    # A NUL inside a handler's name: found the slot named before the NUL.
    "regression-nul-in-handler": {"name": "f", "class": "TFuzzForm", "controls": [
        {"name": "B", "class": "TButton", "Width": 80, "Height": 20, "OnClick": "Click()\u0000x"}]},
}


def main():
    SMALL_DEFINITIONS.update(REGRESSION_DEFINITIONS)
    # The fixture of the ordinary tests: the same picture, smaller.
    with open(os.path.join(ROOT, "tests", "fixtures", "many-scans.jpg"), "wb") as f:
        f.write(many_scans(1024))
    for kind, make in (("definition", definitions), ("jpeg", pictures)):
        out = os.path.join(HERE, "corpus", kind)
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)
        make(out)
        print("%s: %d seeds" % (kind, len(os.listdir(out))))


if __name__ == "__main__":
    sys.exit(main())
