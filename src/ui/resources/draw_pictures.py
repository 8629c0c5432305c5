"""Draws every picture of the module, and writes the resource script that lists them.

    draw_pictures.py OUTPUT.rc

The pictures go into the folder of OUTPUT.rc, named after their ids in ResourceIds.h.
"""

import math
import sys
from pathlib import Path

from PIL import Image, ImageDraw

WHITE = (255, 255, 255)
ACCENT = (0, 103, 216)
AMBER = (245, 166, 20)
RED = (217, 54, 54)
INK = (51, 51, 51)
GREY = (140, 146, 153)
PANEL = (237, 237, 237)  # What the search dialog paints behind the progress animation.
BALLOON = (249, 249, 249)  # What the balloon paints behind its text.

# The background and the border of a button in each of its states.
DISABLED = ((228, 228, 228), (208, 208, 208))
FILLED = {
    "NORMAL": (ACCENT, ACCENT),
    "HOVER": ((30, 126, 235), (30, 126, 235)),
    "PRESSED": ((0, 74, 184), (0, 74, 184)),
    "DISABLED": DISABLED,
}
OUTLINED = {
    "NORMAL": (WHITE, (173, 178, 184)),
    "HOVER": ((232, 242, 254), ACCENT),
    "PRESSED": ((204, 226, 250), (0, 74, 184)),
    "DISABLED": DISABLED,
}


class Canvas:
    """Takes pixel coordinates, and draws on a finer grid to get smooth edges."""

    SCALE = 8

    def __init__(self, width, height, background=None):
        self.size = (width, height)
        fill = background + (255,) if background else (0, 0, 0, 0)
        self.image = Image.new("RGBA", (width * self.SCALE, height * self.SCALE), fill)
        self.draw = ImageDraw.Draw(self.image)

    def _fine(self, points):
        return [(x * self.SCALE, y * self.SCALE) for x, y in points]

    def _fine_box(self, left, top, right, bottom):
        return [left * self.SCALE, top * self.SCALE, right * self.SCALE - 1, bottom * self.SCALE - 1]

    def box(self, left, top, right, bottom, color, radius=0):
        self.draw.rounded_rectangle(self._fine_box(left, top, right, bottom), radius * self.SCALE, color)

    def disc(self, x, y, radius, color):
        self.draw.ellipse(self._fine_box(x - radius, y - radius, x + radius, y + radius), color)

    def stroke(self, points, width, color):
        self.draw.line(self._fine(points), color, round(width * self.SCALE))
        for x, y in points:
            self.disc(x, y, width / 2, color)

    def polygon(self, points, rounding, color):
        self.draw.polygon(self._fine(points), color)
        self.stroke(points + points[:1], rounding, color)

    def cross(self, x, y, reach, width, color):
        self.stroke([(x - reach, y - reach), (x + reach, y + reach)], width, color)
        self.stroke([(x - reach, y + reach), (x + reach, y - reach)], width, color)

    def exclamation(self, x, top, bottom, width, color):
        self.stroke([(x, top), (x, bottom - 1.9 * width)], width, color)
        self.disc(x, bottom, width * 0.62, color)

    def opaque(self):
        return self.image.resize(self.size, Image.BOX).convert("RGB")

    def keyed(self):
        """For drawing with white as the transparent colour: no visible pixel is pure white."""
        small = self.image.resize(self.size, Image.BOX)
        on_white = Image.alpha_composite(Image.new("RGBA", self.size, WHITE), small).convert("RGB")
        picture = Image.new("RGB", self.size, WHITE)
        visible = small.getchannel("A").point(lambda alpha: 255 if alpha > 64 else 0)
        picture.paste(on_white.point(lambda channel: min(channel, 254)), mask=visible)
        return picture


def blend(start, end, share):
    return tuple(round(a + (b - a) * share) for a, b in zip(start, end))


def strip(pictures):
    width, height = pictures[0].size
    result = Image.new("RGB", (width * len(pictures), height))
    for index, picture in enumerate(pictures):
        result.paste(picture, (index * width, 0))
    return result


def framed(width, height, background, border):
    canvas = Canvas(width, height, border)
    canvas.box(1, 1, width - 1, height - 1, background)
    return canvas


def buttons():
    for name, width, colors in (
        ("PRIMARY", 130, FILLED),
        ("SECONDARY", 130, OUTLINED),
        ("AUXILIARY", 130, OUTLINED),
        ("TOOL", 110, OUTLINED),
    ):
        for state, (background, border) in colors.items():
            yield f"IDB_{name}_{state}", framed(width, 36, background, border).opaque()
    for state, (background, border) in FILLED.items():
        glyph = GREY if state == "DISABLED" else WHITE
        search = framed(36, 36, background, border)
        search.stroke([(20, 20), (25.5, 25.5)], 2.4, glyph)
        search.disc(16, 16, 7, glyph)
        search.disc(16, 16, 5, background)
        yield f"IDB_SEARCH_{state}", search.opaque()
        stop = framed(36, 36, background, border)
        stop.cross(18, 18, 6, 2.2, glyph)
        yield f"IDB_STOP_{state}", stop.opaque()


def error_sign(canvas, radius):
    x, y = (side / 2 for side in canvas.size)
    canvas.disc(x, y, radius, RED)
    canvas.cross(x, y, radius * 0.36, radius * 0.2, WHITE)
    return canvas


def warning_sign(canvas, radius):
    x, y = (side / 2 for side in canvas.size)
    top, bottom, half = y - radius * 0.8, y + radius * 0.75, radius * 0.9
    canvas.polygon([(x, top), (x + half, bottom), (x - half, bottom)], radius * 0.3, AMBER)
    canvas.exclamation(x, y - radius * 0.28, y + radius * 0.52, radius * 0.18, INK)
    return canvas


def status_icons():
    yield "IDB_STATUS_ERROR", error_sign(Canvas(36, 36), 11).keyed()
    yield "IDB_STATUS_WARNING", warning_sign(Canvas(36, 36), 11).keyed()
    yield "IDB_POPUP_WARNING", warning_sign(Canvas(50, 44, WHITE), 22).opaque()

    # Above the middle of its bitmap, because the list draws this one lower in the row than the others.
    unreachable = Canvas(36, 36)
    unreachable.disc(18, 12, 11, RED)
    unreachable.exclamation(18, 7, 17.2, 2.4, WHITE)
    yield "IDB_STATUS_UNREACHABLE", unreachable.keyed()

    padlock = Canvas(16, 16)
    padlock.stroke([(8, 7), (8, 4), (9, 2.4), (10.5, 2), (12, 2.4), (13, 4), (13, 7)], 1.6, GREY)
    padlock.box(5, 7, 16, 16, AMBER, 1.5)
    padlock.stroke([(10.5, 10.5), (10.5, 12.5)], 1.8, INK)
    yield "IDB_NOT_APPLIED", padlock.keyed()


def check_box(checked, state):
    background, border = (FILLED if checked else OUTLINED)[state]
    canvas = Canvas(23, 23, WHITE)
    canvas.box(2, 2, 21, 21, GREY if not checked and state == "NORMAL" else border, 3)
    canvas.box(3, 3, 20, 20, background, 2)
    if checked:
        canvas.stroke([(7, 11.8), (10.2, 15), (16.2, 8.2)], 2, WHITE)
    return canvas.opaque()


def list_parts():
    states = [(checked, state) for checked in (False, True) for state in ("NORMAL", "HOVER")]
    yield "IDB_CHECK_BOXES", strip([check_box(*state) for state in states])
    yield "IDB_ROW_HEIGHT", Canvas(1, 44, WHITE).opaque()

    header = Canvas(1, 29, WHITE)
    header.box(0, 28, 1, 29, (214, 214, 214))
    yield "IDB_HEADER_BACKGROUND", header.opaque()

    for name, tip, base in (("ASCENDING", 13, 17), ("DESCENDING", 17, 13)):
        for suffix, color in (("", GREY), ("_HOT", ACCENT)):
            arrow = Canvas(41, 29)
            arrow.stroke([(32, base), (36, tip), (40, base)], 1.6, color)
            yield f"IDB_SORT_{name}{suffix}", arrow.keyed()


def balloon_parts():
    for name, border in (("EVEN", (184, 184, 184)), ("ODD", (173, 178, 184)), ("SELECTED", (60, 134, 186))):
        card = framed(333, 81, BALLOON, border)
        card.box(0, 0, 4, 81, border)
        yield f"IDB_BALLOON_{name}_ROW", card.opaque()
    yield "IDB_BALLOON_ERROR", error_sign(Canvas(48, 48, BALLOON), 17).opaque()
    yield "IDB_BALLOON_WARNING", warning_sign(Canvas(40, 40, BALLOON), 18).opaque()

    crosses = []
    for color in (GREY, INK, ACCENT, (208, 208, 208)):  # Normal, pressed, hover, disabled.
        canvas = Canvas(10, 10, BALLOON)
        canvas.cross(5, 5, 3.8, 1.5, color)
        crosses.append(canvas.opaque())
    yield "IDB_BALLOON_CLOSE", strip(crosses)


def progress_frames(first_id):
    frames = 12
    for frame in range(frames):
        canvas = Canvas(36, 36, PANEL)
        for spoke in range(frames):
            angle = 2 * math.pi * spoke / frames
            ends = [(18 + reach * math.sin(angle), 18 - reach * math.cos(angle)) for reach in (8, 13.5)]
            canvas.stroke(ends, 2.6, blend(ACCENT, PANEL, (frame - spoke) % frames / (frames + 1)))
        yield str(first_id + frame), canvas.opaque()


def default_device():
    body, dark, paper = (222, 227, 233), (66, 76, 90), (250, 251, 252)
    canvas = Canvas(165, 130, WHITE)
    canvas.box(14, 108, 151, 114, (240, 242, 245), 3)
    canvas.box(45, 8, 120, 50, (196, 203, 212), 3)
    canvas.box(46, 9, 119, 50, paper, 2)
    canvas.box(18, 40, 147, 108, body, 9)
    canvas.box(18, 40, 147, 66, dark, 9)
    canvas.box(18, 54, 147, 66, dark)
    canvas.box(30, 48, 58, 58, (120, 184, 255), 2)
    canvas.disc(133, 53, 3.2, (84, 208, 132))
    canvas.disc(122, 53, 3.2, GREY)
    canvas.box(37, 80, 128, 88, dark, 4)
    canvas.box(45, 84, 120, 124, (196, 203, 212), 2)
    canvas.box(46, 84, 119, 123, paper, 1)
    for y, right, color in ((95, 90, ACCENT), (104, 109, body), (112, 100, body)):
        canvas.stroke([(56, y), (right, y)], 3, color)
    return canvas.opaque()


def read_ids():
    lines = Path(__file__).with_name("ResourceIds.h").read_text(encoding="utf-8").splitlines()
    return {words[1]: int(words[2]) for words in map(str.split, lines) if words[:1] == ["#define"]}


def main(output):
    script = Path(output).resolve()
    ids = read_ids()
    lines = ["LANGUAGE 0, 0"]
    for group in (buttons(), status_icons(), list_parts(), balloon_parts(), progress_frames(ids["IDB_PROGRESS_FIRST"])):
        for name, picture in group:
            path = script.with_name(f"{name}.bmp")
            picture.save(path)
            lines.append(f'{name if name.isdigit() else ids[name]} BITMAP "{path}"')
    path = script.with_name("IDR_DEFAULT_DEVICE_PICTURE.png")
    default_device().save(path)
    lines.append(f'{ids[path.stem]} PNG "{path}"')
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(*sys.argv[1:])
