"""Sound making: a recipe is a callable taking a Work and returning the path of a mono 44.1 kHz WAV it made.

Specs come from a handful of combinators (gen, say, chain, seq, mix, melody) and the recipes built on them.
sox always runs with -R, so its noise generators and dither are seeded and every run gives the same bytes.
"""

import dataclasses
import pathlib
import re
import subprocess
import zlib

RATE = 44100
SOX = ["sox", "-R", "-V1"]
# Scratch files: 32-bit float, so a loud recipe step does not clip before the final normalisation.
SCRATCH = ["-r", str(RATE), "-c", "1", "-e", "floating-point", "-b", "32"]

MIN_LENGTH = 0.5
MAX_LENGTH = 5.9  # the MP3 encoder pads a little
RMS_CEILING = -11.0  # dBFS; dense sounds are turned down to this so they do not drown the speech
RMS_FLOOR = -17.0  # dBFS; sounds still quieter after the gentle curve get the firm one, up to twice

# Transfer curves (input dB, output dB): quiet passages are lifted most, so speech with reverb tails or
# pauses comes up towards the dense synthesised effects; (0,-6) leaves room for the peak normalisation.
COMPAND_GENTLE = "compand 0.005,0.15 6:-70,-70,-45,-30,-25,-15,-10,-8,0,-6 0 -90".split()
COMPAND_FIRM = "compand 0.002,0.08 6:-70,-70,-40,-20,-20,-9,0,-5 0 -90".split()


class Work:
    """A scratch folder for one sound, handing out fresh file names."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.count = 0

    def tmp(self):
        self.count += 1
        return self.folder / ("%03d.wav" % self.count)


def run(command):
    done = subprocess.run([str(part) for part in command], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)
    if done.returncode != 0:
        raise RuntimeError("command failed: %s\n%s" % (" ".join(map(str, command)), done.stderr))
    return done.stdout + done.stderr


def length_of(path):
    return float(run(["soxi", "-D", path]).strip())


@dataclasses.dataclass
class Level:
    peak: float
    rms: float
    length: float


def level_of(path):
    stats = run(SOX + [path, "-n", "stats"])
    peak = float(re.search(r"Pk lev dB\s+(-?[\d.]+|-inf)", stats).group(1))
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.]+|-inf)", stats).group(1))
    return Level(peak, rms, length_of(path))


# Combinators --------------------------------------------------------------------------------------------

def gen(effects):
    """Synthesised audio: sox -n with the given effect chain, which must begin with synth."""
    def make(work):
        out = work.tmp()
        run(SOX + ["-n"] + SCRATCH + [out] + effects.split())
        return out
    return make


def say(text, voice="en-us", pitch=50, speed=160, fx=""):
    """Spoken text from espeak-ng, then a sox effect chain (voice changers: pitch, tempo, echo, reverb...)."""
    def make(work):
        raw = work.tmp()
        run(["espeak-ng", "-v", voice, "-p", pitch, "-s", speed, "-a", 180, "-w", raw, text])
        out = work.tmp()
        run(SOX + [raw] + SCRATCH + [out] + ("gain -3 " + fx).split())
        return out
    return make


def chain(recipe, fx):
    def make(work):
        source = recipe(work)
        out = work.tmp()
        run(SOX + [source] + SCRATCH + [out] + fx.split())
        return out
    return make


def silence(seconds):
    return gen("synth %g sine 0 gain -200" % seconds)


def seq(*recipes, gap=0.0):
    """One after another, with gap seconds of silence between."""
    def make(work):
        parts = [recipe(work) for recipe in recipes]
        if gap > 0:
            parts = [p if i == len(parts) - 1 else pad(work, p, 0, gap) for i, p in enumerate(parts)]
        out = work.tmp()
        run(SOX + parts + SCRATCH + [out])
        return out
    return make


def repeat(recipe, times, gap=0.0):
    return seq(*([recipe] * times), gap=gap)


def pad(work, path, before, after=0.0):
    out = work.tmp()
    run(SOX + [path] + SCRATCH + [out, "pad", "%g" % before, "%g" % after])
    return out


def mix(*parts):
    """Layers parts; each is a recipe or (offset seconds, recipe) or (offset, recipe, volume)."""
    def make(work):
        inputs = []
        for part in parts:
            offset, recipe, volume = (0.0, part, 1.0) if callable(part) else (tuple(part) + (1.0,))[:3]
            path = recipe(work)
            if offset > 0:
                path = pad(work, path, offset)
            inputs += ["-v", "%g" % (0.6 * volume), path]
        out = work.tmp()
        run(SOX + ["-m"] + inputs + SCRATCH + [out])
        return out
    return make


def melody(notes, wave="sine", fx="", note_fx=""):
    """notes: "C5:0.2 E5:0.2 R:0.1 G5:0.4"; R is a rest. Each note fades in and out a little to avoid clicks."""
    steps = []
    for item in notes.split():
        note, seconds = item.split(":")
        seconds = float(seconds)
        if note == "R":
            steps.append(silence(seconds))
        else:
            steps.append(gen("synth %g %s %s gain -6 fade q 0.005 %g %g %s" % (
                seconds, wave, note, seconds, min(0.05, seconds / 3), note_fx)))
    return chain(seq(*steps), fx) if fx else seq(*steps)


# Finishing -------------------------------------------------------------------------------------------------

def finish(work, source, min_length=MIN_LENGTH):
    """Trims silence, clamps the length to min_length .. 5.9 s, evens the loudness and normalises peaks to
    -1 dBFS."""
    trimmed = work.tmp()
    run(SOX + [source] + SCRATCH + [trimmed] +
        "highpass 25 silence 1 0.005 -50d reverse silence 1 0.005 -55d reverse".split())
    length = length_of(trimmed)
    effects = []
    if length > MAX_LENGTH:
        effects += ["trim", "0", "%g" % MAX_LENGTH, "fade", "q", "0", "%g" % MAX_LENGTH, "0.4"]
    else:
        effects += ["fade", "q", "0.004", "%g" % length, "%g" % min(0.03, length / 4)]
    if length < min_length:
        effects += ["pad", "0", "%g" % (min_length - length + 0.02)]
    effects += COMPAND_GENTLE + ["gain", "-n", "-1"]
    shaped = work.tmp()
    run(SOX + [trimmed] + SCRATCH + [shaped] + effects)
    for _ in range(2):
        if level_of(shaped).rms >= RMS_FLOOR:
            break
        squeezed = work.tmp()
        run(SOX + [shaped] + SCRATCH + [squeezed] + COMPAND_FIRM + ["gain", "-n", "-1"])
        shaped = squeezed
    return shaped


def encode_ogg(wav, target):
    # A fixed stream serial keeps the Ogg file identical from run to run.
    serial = zlib.crc32(target.name.encode()) & 0x7FFFFFFF
    run(["oggenc", "-Q", "-q", "3", "-s", serial, "-o", target, wav])


def encode_mp3(wav, target):
    run(["lame", "--quiet", "-m", "m", "-b", "64", "--noreplaygain", wav, target])


def render(work, recipe, target, encoder, min_length=MIN_LENGTH):
    """Finishes and encodes a sound. Dense sounds are turned down to RMS_CEILING, and the gain is lowered again
    while the codec's reconstruction overshoots -1 dBFS. Returns the level of the encoded file."""
    shaped = finish(work, recipe(work), min_length)
    gain = min(0.0, RMS_CEILING - level_of(shaped).rms)
    for _ in range(6):
        final = work.tmp()
        run(SOX + [shaped, "-r", RATE, "-c", 1, "-b", 16, final, "gain", "%.2f" % gain])
        encoder(final, target)
        decoded = level_of(target)
        if decoded.peak <= -0.9:
            break
        gain -= max(1.5, decoded.peak + 1.0)  # a clipped read-back hides how far it overshot
    return decoded


# Interface sounds ------------------------------------------------------------------------------------------

def interface_sounds():
    return {
        "click": gen("synth 0.04 sine 2400 synth 0.04 whitenoise mix highpass 1500 fade q 0 0.04 0.035"),
        "icons_applepay": mix(
            melody("E6:0.09 G#6:0.09 B6:0.09 E7:0.45", note_fx="fade l 0 -0 0.3"),
            (0.27, ding(2637, 0.9), 0.7)),
        "coins_Yq2GFZQ": melody("B5:0.07 E6:0.5", wave="square", note_fx="lowpass 5000 fade l 0 -0 0.4"),
    }


# Recipes ---------------------------------------------------------------------------------------------------

def air_horn(pattern="..-"):
    def blast(seconds):
        return gen("synth %g sawtooth 466 sawtooth 469 sawtooth 587 sawtooth 699 remix - gain -6 "
                   "overdrive 14 6 bandpass 1100 0.8q bass +4 fade q 0.015 %g 0.05" % (seconds, seconds))
    return seq(*[blast(0.22 if c == "." else 0.9) for c in pattern], gap=0.07)


def boom(depth=1.0, seconds=1.6):
    return mix(gen("synth %g sine %g/28 gain -3 overdrive 6 lowpass 320 fade q 0.003 %g %g" % (
                   seconds, 95 * depth, seconds, seconds - 0.1)),
               (0, gen("synth 0.25 brownnoise lowpass 400 fade q 0.002 0.25 0.22"), 0.8))


def explosion():
    return mix(boom(0.8, 2.2), (0.02, gen("synth 2 brownnoise synth 2 pinknoise mix lowpass 1800 "
                                          "fade l 0.01 2 1.9 reverb 60"), 0.9))


def drum_sting():
    tom = "synth 0.2 sine %g/%g gain -4 fade q 0.002 0.2 0.18"
    cymbal = gen("synth 1.2 whitenoise highpass 5500 fade l 0.001 1.2 1.15 gain -6")
    return mix(gen(tom % (190, 110)), (0.2, gen(tom % (150, 85))), (0.45, cymbal, 0.8), (0.45, gen(tom % (120, 60))))


def sad_trombone():
    wah = "synth %g sawtooth %s gain -8 lowpass 900 tremolo 5 30 fade q 0.03 %g 0.08"
    last = "synth 1.4 sawtooth 233.1 gain -8 lowpass 900 tremolo 6 55 fade q 0.03 1.4 0.5"
    return seq(gen(wah % (0.42, 293.7, 0.42)), gen(wah % (0.42, 277.2, 0.42)), gen(wah % (0.42, 261.6, 0.42)),
               gen(last))


def boing(base=300):
    return gen("synth 0.9 sine %g sine %g remix - gain -8 bend -f 80 -o 32 0,1000,0.05 0,-1500,0.06 0,1300,0.06 "
               "0,-1000,0.07 0,800,0.07 0,-600,0.08 0,400,0.08 0,-300,0.1 fade q 0.005 0.9 0.5" % (base, 2 * base))


def laser(shots=3):
    shot = gen("synth 0.28 sine 4000:300 sine 2000:150 remix - fade q 0.002 0.28 0.12")
    return repeat(shot, shots, gap=0.05)


def ding(freq=1760, seconds=1.5):
    return gen("synth %g sine %g sine %g sine %g remix 1v0.6,2v0.25,3v0.1 fade l 0.002 %g %g" % (
        seconds, freq, 2 * freq, 3 * freq, seconds, seconds - 0.01))


def scratch():
    return gen("synth 0.5 sawtooth 400 gain -8 bend -f 60 -o 16 0,1200,0.12 0,-2000,0.15 0,900,0.1 "
               "synth 0.5 whitenoise amod 30 bandpass 1800 1q fade 0 0.5 0.1")


def crowd(kind="cheer", seconds=2.5):
    shape = {"cheer": "tremolo 7 40 tremolo 3.1 30 fade q 0.4 %g 0.8",
             "gasp": "tremolo 11 20 fade p 0.15 %g 0.9",
             "laugh": "tremolo 6.5 85 tremolo 1.3 30 fade q 0.2 %g 0.6",
             "applause": "tremolo 17 70 tremolo 23 50 fade q 0.3 %g 0.7"}[kind] % seconds
    band = {"cheer": "bandpass 1200 0.6q", "gasp": "bandpass 900 0.8q", "laugh": "bandpass 700 1.2q",
            "applause": "bandpass 2500 0.5q"}[kind]
    return gen("synth %g pinknoise synth %g pinknoise mix %s %s reverb 40" % (seconds, seconds, band, shape))


def siren(cycles=3):
    return gen("synth %g sine 700 sine 1400 remix 1v0.8,2v0.2 gain -8 fade q 0.02 0 0 bend -f 50 -o 16 %s" % (
        0.8 * cycles, " ".join(["0,800,0.4 0,-800,0.4"] * cycles)))


def whoosh(seconds=0.8):
    return gen("synth %g pinknoise bandpass 700 0.5q flanger 0 4 fade p %g %g %g" % (
        seconds, seconds * 0.6, seconds, seconds * 0.4))


def pop(freq=900):
    return gen("synth 0.07 sine %g:%g fade q 0.001 0.07 0.05 pad 0 0.05" % (freq, freq / 4))


def slide(up=True, seconds=0.9):
    sweep = "500:1800" if up else "1800:450"
    return gen("synth %g sine %s gain -4 tremolo 7 15 fade q 0.03 %g 0.1" % (seconds, sweep, seconds))


def drum_roll(seconds=1.6):
    roll = gen("synth %g whitenoise bandpass 220 0.5q tremolo 18 90 gain 6 fade t %g %g 0.05" % (
        seconds, seconds * 0.9, seconds))
    crash = gen("synth 1.2 whitenoise highpass 4000 fade l 0.001 1.2 1.15")
    return seq(roll, mix(crash, gen("synth 0.3 sine 90/45 fade q 0 0.3 0.28")))


def buzzer(seconds=0.8):
    return gen("synth %g square 110 square 116 remix - gain -10 lowpass 2500 fade q 0.01 %g 0.05" % (
        seconds, seconds))


def correct():
    return seq(ding(1318.5, 0.18), ding(1760, 0.9))


def cartoon_fall():
    return seq(slide(False, 1.2), boom(0.7, 0.9))


def zap():
    return gen("synth 0.45 square 1800:120 gain -10 tremolo 60 80 lowpass 6000 fade q 0.002 0.45 0.2")


def cash_register():
    rattle = gen("synth 0.35 whitenoise bandpass 3000 1q tremolo 40 80 fade q 0 0.35 0.2 gain -6")
    return seq(rattle, mix(ding(2093, 1.2), (0, ding(2637, 1.2), 0.6)))


def heartbeat(beats=3):
    thump = "synth 0.16 sine 70/40 fade q 0.005 0.16 0.14"
    beat = seq(gen(thump), silence(0.12), gen(thump + " gain -3"))
    return repeat(beat, beats, gap=0.45)


def tick_tock(pairs=4):
    tick = "synth 0.07 sine %g synth 0.07 whitenoise mix highpass 600 fade q 0 0.07 0.06 reverb 25"
    return repeat(seq(gen(tick % 2200), silence(0.26), gen(tick % 1500), silence(0.26)), pairs)


def alarm(rings=4):
    ring = gen("synth 0.12 square 2000 gain -10 tremolo 30 60 fade q 0.002 0.12 0.02")
    return repeat(seq(ring, ring, gap=0.05), rings, gap=0.18)


def punch():
    return mix(gen("synth 0.25 sine 150/50 fade q 0.001 0.25 0.22"),
               gen("synth 0.12 whitenoise lowpass 2000 fade q 0.001 0.12 0.11"))


def fanfare():
    return melody("C5:0.14 C5:0.14 C5:0.14 G5:0.5 R:0.05 E5:0.18 G5:0.7", wave="sawtooth",
                  fx="lowpass 3000 chorus 0.6 0.9 50 0.4 0.25 2 -t reverb 30")


def dramatic():
    hit = "synth %g sawtooth %s sawtooth %s remix - gain -8 lowpass 1400 fade q 0.01 %g %g"
    return chain(seq(gen(hit % (0.3, "D3", "D2", 0.3, 0.05)), silence(0.08),
                     gen(hit % (0.3, "F3", "F2", 0.3, 0.05)), silence(0.08),
                     gen(hit % (1.6, "C#3", "C#2", 1.6, 1.2))), "reverb 60")


def theremin():
    return gen("synth 2.4 sine 600 gain -8 bend -f 40 -o 16 0,400,0.6 0,-700,0.6 0,500,0.5 0,-300,0.5 "
               "tremolo 6 25 reverb 70 fade q 0.2 2.4 0.5")


def glitch():
    bit = gen("synth 0.06 square 900 synth 0.06 whitenoise amod 80 gain -8")
    return seq(bit, silence(0.04), bit, bit, silence(0.08), chain(bit, "pitch 700"), bit,
               chain(bit, "pitch -900"), silence(0.05), chain(bit, "repeat 3"))


def raspberry():
    return gen("synth 0.9 sawtooth 85 gain -6 tremolo 24 90 lowpass 1200 overdrive 6 "
               "bend -f 30 0.3,-300,0.5 fade q 0.02 0.9 0.2")


def quack(times=2):
    one = gen("synth 0.2 sawtooth 700:420 gain -8 bandpass 1100 1.5q overdrive 10 fade q 0.01 0.2 0.06")
    return repeat(one, times, gap=0.12)


def bonk():
    return mix(gen("synth 0.18 sine 620:300 fade q 0.001 0.18 0.16"),
               gen("synth 0.05 whitenoise bandpass 1500 1q fade q 0 0.05 0.04"))


def gavel(times=3):
    return chain(repeat(bonk(), times, gap=0.15), "reverb 30")


def yoink():
    return gen("synth 0.3 sine 180:1400 gain -3 fade q 0.005 0.3 0.08")


def bass_drop():
    wub = gen("synth 2.4 sawtooth 55 sawtooth 55.5 remix - gain -6 lowpass 600 tremolo 4 95 "
              "overdrive 10 fade q 0.01 2.4 0.3")
    return seq(gen("synth 0.8 sine 200:1400 gain -8 fade q 0.3 0.8 0.01"), wub)


def bleep(seconds=0.7):
    return gen("synth %g sine 1000 gain -4 fade q 0.005 %g 0.005" % (seconds, seconds))


def thunder():
    return gen("synth 3 brownnoise synth 3 brownnoise mix lowpass 500 tremolo 3 60 "
               "fade l 0.05 3 2.4 reverb 80 gain 6")


def helicopter(seconds=2.4):
    return gen("synth %g brownnoise synth %g sine mix 30 lowpass 800 tremolo 14 95 fade q 0.3 %g 0.5" % (
        seconds, seconds, seconds))


def bubbles():
    freqs = [700, 1100, 850, 1300, 950, 1500, 800]
    return seq(*[pop(f) for f in freqs], gap=0.06)


def crickets(seconds=2.6):
    chirp = gen("synth 0.18 sine 4400 gain -6 tremolo 45 95 fade q 0.01 0.18 0.05")
    return seq(*([seq(chirp, chirp, silence(0.35))] * int(seconds / 0.9)))


def ribbit(times=2):
    one = gen("synth 0.25 square 180 gain -10 tremolo 30 95 lowpass 1500 bend -f 40 0,300,0.1 "
              "fade q 0.01 0.25 0.05")
    return repeat(one, times, gap=0.2)


def chirps():
    chirp = "synth 0.09 sine %d:%d gain -6 fade q 0.005 0.09 0.03"
    return seq(gen(chirp % (3000, 4500)), gen(chirp % (3200, 4800)), silence(0.15),
               gen(chirp % (2800, 4200)), gen(chirp % (3500, 5000)), gen(chirp % (3100, 4600)), gap=0.03)


def sizzle(seconds=1.5):
    return gen("synth %g whitenoise highpass 3500 tremolo 9 60 tremolo 23 40 gain -6 fade q 0.1 %g 0.4" % (
        seconds, seconds))


def typing(keys=10):
    keys_spec = []
    for i in range(keys):
        tone = 1800 + (i * 337) % 900
        keys_spec.append(gen("synth 0.025 whitenoise synth 0.025 sine mix %d highpass 1200 "
                             "fade q 0 0.025 0.02" % tone))
        keys_spec.append(silence(0.05 + (i * 0.037) % 0.09))
    return seq(*keys_spec)


def shutter():
    return seq(gen("synth 0.04 whitenoise highpass 2000 fade q 0 0.04 0.035"), silence(0.07),
               gen("synth 0.06 whitenoise bandpass 1500 1q fade q 0 0.06 0.05"))


def music_box(notes="E6:0.25 G6:0.25 B6:0.25 E7:0.5 D7:0.25 B6:0.25 G6:0.6"):
    return melody(notes, note_fx="fade l 0 -0 0.2", fx="reverb 50")


def arpeggio(notes="C5:0.08 E5:0.08 G5:0.08 C6:0.08 E6:0.08 G6:0.08 C7:0.3", wave="square"):
    return melody(notes, wave=wave, fx="lowpass 5000")


def beeps(count=3, freq=880):
    return repeat(gen("synth 0.12 square %g gain -12 fade q 0.005 0.12 0.01" % freq), count, gap=0.1)


def quindar():
    return gen("synth 0.25 sine 2525 gain -6 fade q 0.005 0.25 0.01")


def modem():
    return seq(gen("synth 0.5 sine 1650 sine 1850 remix - gain -6"),
               gen("synth 0.8 sine 980 gain -6 tremolo 30 50"),
               gen("synth 1.2 whitenoise bandpass 1800 0.4q tremolo 70 70 gain -10"),
               gen("synth 0.6 square 1200 square 2400 remix - gain -12 tremolo 90 90"))


def disco(bars=2):
    kick = "synth 0.18 sine 110/45 fade q 0.002 0.18 0.16"
    hat = "synth 0.05 whitenoise highpass 7000 fade q 0 0.05 0.045 gain -8"
    beat = seq(gen(kick), silence(0.07), gen(hat), silence(0.2))
    bass = melody(" ".join(["C3:0.25 C4:0.25"] * 4 * bars), wave="sawtooth", fx="lowpass 800 gain -6")
    return mix(repeat(beat, 4 * bars), bass)


def kazoo():
    return melody("G4:0.3 G4:0.15 A4:0.45 G4:0.45 C5:0.45 B4:0.9", wave="sawtooth",
                  fx="overdrive 12 bandpass 1000 0.7q tremolo 6 20")


def phone_ring(rings=2):
    ring = gen("synth 1 sine 440 sine 480 remix - gain -6 tremolo 20 90 fade q 0.01 1 0.02")
    return repeat(ring, rings, gap=0.6)


def mosquito(seconds=2.4):
    return gen("synth %g sawtooth 620 gain -14 lowpass 3000 bend -f 25 0.2,200,0.4 0.1,-300,0.5 0.1,250,0.4 "
               "tremolo 3 40 fade q 0.3 %g 0.4" % (seconds, seconds))


def wind(seconds=3):
    return gen("synth %g pinknoise bandpass 500 0.8q tremolo 0.6 70 fade q 0.6 %g 0.8 reverb 60" % (
        seconds, seconds))


def power_down():
    return gen("synth 1.2 sawtooth 600:40 gain -10 lowpass 2000 fade q 0 1.2 0.3")


def sparkle():
    return melody("C7:0.06 G7:0.06 E7:0.06 C8:0.06 G7:0.06 E8:0.3", note_fx="fade l 0 -0 0.1",
                  fx="reverb 50 gain -6")


def feedback(seconds=1.2):
    return gen("synth %g sine 3200 gain -12 tremolo 9 30 fade q 0.3 %g 0.1" % (seconds, seconds))


def snore(breaths=2):
    inhale = gen("synth 1.1 brownnoise synth 1.1 sawtooth mix 70 lowpass 500 tremolo 35 60 fade p 0.5 1.1 0.4")
    exhale = gen("synth 0.9 pinknoise lowpass 1800 fade p 0.2 0.9 0.6 gain -6")
    return repeat(seq(inhale, exhale, gap=0.1), breaths, gap=0.3)


def crunch(bites=3):
    bite = gen("synth 0.15 whitenoise synth 0.15 brownnoise mix bandpass 2500 0.7q tremolo 60 90 "
               "fade q 0 0.15 0.1")
    return repeat(bite, bites, gap=0.18)


def choir(word="aaah", pitch=70, seconds_stretch=0.5):
    """A choir from three stacked, detuned espeak voices."""
    voices = [say(word, "en-us+f2", pitch, 90, "tempo %g" % seconds_stretch),
              say(word, "en-us+f4", pitch, 90, "tempo %g pitch 400" % seconds_stretch),
              say(word, "en-us+m3", pitch, 90, "tempo %g pitch -500" % seconds_stretch)]
    return chain(mix(*voices), "chorus 0.6 0.9 55 0.4 0.25 2 -t reverb 80")


def stutter(recipe, head=0.14, times=3):
    """A stuck-record start: the first head seconds played times times, then the whole."""
    return seq(*([chain(recipe, "trim 0 %g" % head)] * times), recipe)


# Voice changers, for say(fx=...).
DEEP = "pitch -500"
CHIPMUNK = "pitch 700 tempo 1.15"
ECHO = "echo 0.8 0.8 120 0.45 240 0.25"
HALL = "reverb 60"
STADIUM = "echo 0.8 0.7 280 0.35 reverb 80"
RADIO = "highpass 500 lowpass 3000 overdrive 10"
ROBOT = "flanger 0 3 -40 80 2 sine 50 tremolo 45 50"
CHORUS = "chorus 0.6 0.9 50 0.4 0.25 2 -t 60 0.32 0.4 2.3 -t"
SLOWMO = "tempo 0.6 pitch -400"
WOBBLE = "tremolo 6 60"
DEMON = "pitch -700 reverb 50 overdrive 4"
