"""Pictures: the 256 x 256 meme tiles and the house-ad pictures, drawn with ImageMagick's convert.

A tile is a two-colour gradient, a faint pattern, a glyph and, on a dark band filling the lower half, the
caption in letters large enough to read at tile size. Colours and
pattern come from a hash of the meme's name, so adding a meme never repaints the others.
"""

import dataclasses
import json
import math
import subprocess
import zlib

NOTO = "/usr/share/fonts/truetype/noto/"
CAPTION_FONT = NOTO + "NotoSans-Bold.ttf"
# Glyph fonts, tried in order: Noto symbols first, DejaVu for the emoticon faces Noto lacks in monochrome.
GLYPH_FONTS = [NOTO + "NotoSansSymbols2-Regular.ttf", NOTO + "NotoSansSymbols-Bold.ttf", NOTO + "NotoSans-Bold.ttf",
               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]

SIZE = 256

PALETTE = [("#ff512f", "#f09819"), ("#ee0979", "#ff6a00"), ("#7f00ff", "#e100ff"), ("#00c6ff", "#0072ff"),
           ("#11998e", "#38ef7d"), ("#fc466b", "#3f5efb"), ("#f7971e", "#ffd200"), ("#8e2de2", "#4a00e0"),
           ("#f953c6", "#b91d73"), ("#00b09b", "#96c93d"), ("#e65c00", "#f9d423"), ("#1fa2ff", "#12d8fa"),
           ("#ff416c", "#ff4b2b"), ("#654ea3", "#eaafc8"), ("#00f260", "#0575e6"), ("#e52d27", "#b31217"),
           ("#2193b0", "#6dd5ed"), ("#cc2b5e", "#753a88"), ("#42275a", "#734b6d"), ("#de6262", "#ffb88c"),
           ("#06beb6", "#48b1bf"), ("#eb3349", "#f45c43"), ("#dd5e89", "#f7bb97"), ("#56ab2f", "#a8e063"),
           ("#614385", "#516395"), ("#ff9966", "#ff5e62"), ("#7f7fd5", "#91eae4"), ("#f12711", "#f5af19")]


def _charset(font):
    out = subprocess.run(["fc-query", "--format=%{charset}", font], stdout=subprocess.PIPE, text=True).stdout
    points = set()
    for part in out.split():
        first, _, last = part.partition("-")
        points.update(range(int(first, 16), int(last or first, 16) + 1))
    return points


class Fonts:
    """Finds, for a glyph, the first glyph font that has all its characters."""

    def __init__(self):
        self.charsets = [(font, _charset(font)) for font in GLYPH_FONTS]

    def for_glyph(self, glyph):
        if glyph.isascii():
            return CAPTION_FONT  # the symbol fonts carry digits too, but odd-looking ones
        for font, charset in self.charsets:
            if all(ord(c) in charset for c in glyph):
                return font
        raise SystemExit("make-assets: no font draws the glyph %r (U+%04X)" % (glyph, ord(glyph[0])))


def _hash(name, salt):
    return zlib.crc32((salt + name).encode())


def _pattern(kind):
    """A draw primitive list for a faint background pattern."""
    if kind == 0:  # sunburst rays around the glyph
        rays = []
        for i in range(0, 16, 2):
            a, b = i * 22.5, (i + 1) * 22.5
            rays.append("polygon 128,96 %s %s" % (_polar(a), _polar(b)))
        return " ".join(rays)
    if kind == 1:  # polka dots
        return " ".join("circle %d,%d %d,%d" % (x, y, x + 9, y)
                        for y in range(16, SIZE, 40) for x in range(16 + (y // 40 % 2) * 20, SIZE, 40))
    if kind == 2:  # diagonal stripes
        return " ".join("polygon %d,0 %d,0 %d,%d %d,%d" % (x, x + 22, x + 22 - SIZE, SIZE, x - SIZE, SIZE)
                        for x in range(0, 2 * SIZE, 52))
    if kind == 3:  # checkerboard
        return " ".join("rectangle %d,%d %d,%d" % (x, y, x + 31, y + 31)
                        for y in range(0, SIZE, 32) for x in range((y // 32 % 2) * 32, SIZE, 64))
    # zigzag bands
    return " ".join(_zigzag_band(y) for y in range(20, SIZE, 56))


def _zigzag_band(y):
    def edge(xs, offset):
        return " ".join("%d,%d" % (x, y + offset + (12 if (x // 32) % 2 else -12)) for x in xs)
    return "polygon " + edge(range(0, SIZE + 32, 32), 0) + " " + edge(range(SIZE, -32, -32), 14)


def _polar(degrees):
    radians = math.radians(degrees)
    return "%d,%d" % (128 + 400 * math.cos(radians), 96 + 400 * math.sin(radians))


def _glyph_size(glyph):
    return 88 if len(glyph) == 1 else {2: 66, 3: 54}.get(len(glyph), 42)


PNG_OUT = ["-dither", "None", "-colors", "64", "-strip", "-define", "png:compression-level=9",
           "-define", "png:exclude-chunks=date,time"]

# A tile shows the picture about 65 px high, so the caption takes the lower half and is set as large as its
# box allows: a short caption on one line of at most CAPTION_LINE px, a longer one wrapped in the whole band.
BAND_TOP = 124
CAPTION_WIDTH = 240
CAPTION_LINE = 64
CAPTION_BAND = 116


def _caption_box(caption):
    one_line = len(caption.split()) <= 2 and len(caption) <= 11
    return "%dx%d" % (CAPTION_WIDTH, CAPTION_LINE if one_line else CAPTION_BAND)


def meme_picture(fonts, meme, target):
    top, bottom = PALETTE[_hash(meme.name, "palette") % len(PALETTE)]
    angle = [0, 45, 135, 180, 225, 315][_hash(meme.name, "angle") % 6]
    pattern = _pattern(_hash(meme.name, "pattern") % 5)
    glyph_font = fonts.for_glyph(meme.glyph)
    size = _glyph_size(meme.glyph)
    caption = meme.caption.upper()
    glyph_at = "+0-%d" % (SIZE // 2 - BAND_TOP // 2 - 10)
    command = [
        "convert", "-size", "%dx%d" % (SIZE, SIZE), "-define", "gradient:angle=%d" % angle,
        "gradient:%s-%s" % (top, bottom),
        "-fill", "rgba(255,255,255,0.16)", "-stroke", "none", "-draw", pattern,
        "-gravity", "center", "-font", glyph_font, "-pointsize", str(size),
        "-fill", "rgba(20,10,40,0.85)", "-stroke", "rgba(20,10,40,0.85)", "-strokewidth", "10",
        "-annotate", glyph_at, meme.glyph,
        "-fill", "white", "-stroke", "none", "-annotate", glyph_at, meme.glyph,
        "-fill", "rgba(0,0,0,0.62)", "-draw", "roundrectangle 4,%d 251,251 16,16" % BAND_TOP,
        "(", "-size", _caption_box(caption), "-background", "none", "+pointsize", "-font", CAPTION_FONT,
        "-fill", "white", "-gravity", "center", "caption:" + caption, ")",
        "-gravity", "center", "-geometry", "+0+%d" % ((BAND_TOP + 251) // 2 - SIZE // 2), "-composite",
    ] + PNG_OUT + ["PNG8:" + str(target)]
    subprocess.run(command, check=True)
    return target


@dataclasses.dataclass
class HouseAd:
    file: str
    format: str
    width: int
    height: int
    title: str
    tagline: str
    glyph: str
    package: str
    colours: tuple
    revenue: float = None  # US dollars per impression; None: impressions are not paid


HOUSE_ADS = [
    HouseAd("interstitial.png", "interstitial", 320, 480, "DRUM PAD PARTY", "Tap. Beat. Repeat. Free!", "🪘",
            "com.memeboard.drumpad", ("#7f00ff", "#e100ff"), 0.004),
    HouseAd("rewarded.png", "rewarded", 320, 480, "RINGTONE LAB", "Watch to the end for your reward", "☏",
            "com.memeboard.ringtones", ("#f7971e", "#ffd200"), 0.012),
    HouseAd("app_open.png", "app_open", 320, 480, "PRANK HORN PRO", "The loudest horns in your pocket", "🕬",
            "com.memeboard.prankhorn", ("#ff512f", "#f09819")),
    HouseAd("rectangle.png", "rectangle_banner", 300, 250, "RINGTONE LAB", "Make any meme your ringtone", "☏",
            "com.memeboard.ringtones", ("#11998e", "#38ef7d")),
    HouseAd("banner.png", "banner", 320, 50, "DRUM PAD PARTY", "Free on your phone", "🪘",
            "com.memeboard.drumpad", ("#fc466b", "#3f5efb"), 0.0005),
    HouseAd("native.png", "native_overlay", 320, 180, "PRANK HORN PRO", "Honk at your friends", "🕬",
            "com.memeboard.prankhorn", ("#00c6ff", "#0072ff")),
]


def _install_button(w, h, x0, y0, x1, y1, text_size):
    return ["-fill", "rgba(255,255,255,0.92)", "-draw", "roundrectangle %d,%d %d,%d 12,12" % (x0, y0, x1, y1),
            "-fill", "#222222", "-font", CAPTION_FONT, "-pointsize", str(text_size), "-gravity", "northwest",
            "-annotate", "+%d+%d" % (x0 + (x1 - x0 - text_size * 4) // 2, y0 + (y1 - y0 - text_size) // 2 - 3),
            "INSTALL"]


def house_ad(fonts, ad, target):
    """Three layouts: a strip for banners, glyph-left for landscape cards, glyph-on-top for portrait ones."""
    w, h = ad.width, ad.height
    command = ["convert", "-size", "%dx%d" % (w, h), "-define", "gradient:angle=135",
               "gradient:%s-%s" % ad.colours, "-fill", "white", "-font", fonts.for_glyph(ad.glyph)]
    if w >= 4 * h:
        title = int(h * 0.34)
        command += ["-pointsize", str(int(h * 0.7)), "-gravity", "west", "-annotate", "+8+0", ad.glyph,
                    "-font", CAPTION_FONT, "-pointsize", str(title), "-annotate", "+%d-%d" % (h + 4, h // 6),
                    ad.title, "-pointsize", str(int(title * 0.6)), "-annotate", "+%d+%d" % (h + 4, h // 4),
                    ad.tagline]
    elif w >= 3 * h // 2:
        title = int(w * 0.055)
        command += ["-pointsize", str(int(h * 0.5)), "-gravity", "northwest", "-annotate",
                    "+%d+%d" % (w // 20, h // 8), ad.glyph,
                    "-font", CAPTION_FONT, "-pointsize", str(title), "-annotate", "+%d+%d" % (w * 2 // 5, h // 6),
                    ad.title, "-pointsize", str(int(title * 0.6)),
                    "-annotate", "+%d+%d" % (w * 2 // 5, h // 6 + title * 3 // 2), ad.tagline]
        command += _install_button(w, h, w * 2 // 5, h - h // 3, w - w // 12, h - h // 10, int(title * 0.7))
    else:
        title = int(w * 0.1)
        command += ["-pointsize", str(int(h * 0.28)), "-gravity", "north", "-annotate", "+0+%d" % (h // 14),
                    ad.glyph, "-font", CAPTION_FONT, "-pointsize", str(title),
                    "-annotate", "+0+%d" % (h * 9 // 20), ad.title, "-pointsize", str(int(title * 0.55)),
                    "-annotate", "+0+%d" % (h * 9 // 20 + title * 13 // 10), ad.tagline]
        command += _install_button(w, h, w // 4, h - h // 6 - 22, w - w // 4, h - h // 6 + 22, int(title * 0.6))
    subprocess.run(command + PNG_OUT + ["PNG8:" + str(target)], check=True)
    return target


def write_house_ad_index(folder):
    def entry(ad):
        fields = {"file": ad.file, "format": ad.format, "width": ad.width, "height": ad.height,
                  "title": ad.title, "tagline": ad.tagline, "package": ad.package}
        if ad.revenue is not None:
            fields["revenue"] = ad.revenue
        return fields
    index = {"ads": [entry(ad) for ad in HOUSE_ADS]}
    path = folder / "index.json"
    path.write_text(json.dumps(index, indent=4) + "\n", encoding="utf-8")
    return path


def app_icon(fonts, target):
    """The app's icon (the "large_icon" of reminders): a speaker-and-notes glyph on the app's gradient."""
    glyph = "♫"
    command = ["convert", "-size", "%dx%d" % (SIZE, SIZE), "-define", "gradient:angle=135",
               "gradient:#7f00ff-#ff6a00", "-fill", "rgba(0,0,0,0.25)", "-draw", "circle 128,128 128,16",
               "-gravity", "center", "-font", fonts.for_glyph(glyph), "-pointsize", "170", "-fill", "white",
               "-annotate", "+0-12", glyph] + PNG_OUT + ["PNG8:" + str(target)]
    subprocess.run(command, check=True)
    return target
