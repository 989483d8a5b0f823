#!/usr/bin/python3
"""An independent rendering of mesh's pictures, written from the description of the program
rather than from its C++ sources, so that the two can be compared pixel by pixel.

Every variable is a float32. mesh200 and mesh350 round every arithmetic step to float32;
meshsolo evaluates each expression in x86 extended precision (np.longdouble) and rounds only
when it stores a value in a variable, with fractional constants entering as doubles and whole
constants exactly.

Both kinds of arithmetic run through the same procedures below. A statement is written as
`v = st(expression)`, where `lift` brings a stored float32 into the expression type, `c(...)`
is a constant, and `st` stores the expression's value as a float32:
  - float32 builds: the expression type is np.float32, so numpy rounds each step; `lift` and
    `st` do nothing but guard against a silent promotion to float64;
  - meshsolo: the expression type is np.longdouble; `st` rounds once.

Usage as a program:
  render.py --build mesh350 --demo 9 --answers 8 '' --out picture.png
(answers in prompt order: line density where the demonstration asks it, dot density, angle).
"""

import math
import sys
from fractions import Fraction

import numpy as np

F32 = np.float32
LD = np.longdouble


# --- Arithmetic ----------------------------------------------------------------------------------

class Single:
    """Every step rounded to float32."""

    T = F32

    @staticmethod
    def lift(v):
        assert type(v) is F32, f"not a float32 variable: {v!r} ({type(v)})"
        return v

    @staticmethod
    def st(v):
        assert type(v) is F32, f"expression left float32: {v!r} ({type(v)})"
        return v

    @staticmethod
    def c(v):
        # Constants are float32 values (0.4 is the float32 nearest 0.4).
        return F32(v)

    # Elementary functions: the float32 nearest the true value.
    @staticmethod
    def cos(v):
        return F32(math.cos(float(v)))

    @staticmethod
    def sin(v):
        return F32(math.sin(float(v)))

    @staticmethod
    def exp(v):
        return F32(math.exp(float(v)))

    @staticmethod
    def sqrt(v):
        return np.sqrt(Single.st(v))  # IEEE float32 square root, correctly rounded

    @staticmethod
    def floor(v):
        return np.floor(Single.st(v))


class Extended:
    """Expressions in 80-bit extended precision, rounded to float32 when stored."""

    T = LD

    @staticmethod
    def lift(v):
        assert type(v) is F32, f"not a float32 variable: {v!r} ({type(v)})"
        return LD(v)

    @staticmethod
    def st(v):
        assert type(v) is LD, f"expression left extended precision: {v!r} ({type(v)})"
        return F32(v)  # one rounding, extended to float32

    @staticmethod
    def c(v):
        # A constant with a fraction enters as the double nearest it; a whole number exactly.
        return LD(float(v)) if isinstance(v, float) else LD(v)

    @staticmethod
    def cos(v):
        return np.cos(Extended._ld(v))

    @staticmethod
    def sin(v):
        return np.sin(Extended._ld(v))

    @staticmethod
    def exp(v):
        return np.exp(Extended._ld(v))

    @staticmethod
    def sqrt(v):
        return np.sqrt(Extended._ld(v))

    @staticmethod
    def floor(v):
        return np.floor(Extended._ld(v))

    @staticmethod
    def _ld(v):
        assert type(v) is LD, f"expression left extended precision: {v!r} ({type(v)})"
        return v


# --- Builds --------------------------------------------------------------------------------------

# Per demonstration: horizontal scale, vertical scale, base row, horizon start, and whether the
# lower-horizon pixels are colour 14. Demonstrations 6, 7 and 12 take their column offset from the
# column position u (OBLIQUE below); for them the horizontal entry is that rule's scale.
BUILDS = {
    "mesh200": {
        "size": (640, 200), "cell_height": 8, "foreground": 1, "arith": Single,
        "wide_angles": False, "demo9_max_dots": 64,
        "profile": {
            1: (30, 30, 90, 200, False), 2: (30, 30, 110, 200, False), 3: (30, 30, 100, 200, False),
            4: (30, 30, 100, 200, False), 5: (30, 30, 110, 200, False), 6: (25, 30, 100, 200, False),
            7: (25, 30, 90, 200, False), 8: (30, 30, 110, 200, False), 9: (30, 30, 120, 200, False),
            10: (30, 30, 100, 200, False), 11: (30, 30, 100, 200, False), 12: (25, 30, 100, 200, False),
        },
    },
    "mesh350": {
        "size": (640, 350), "cell_height": 14, "foreground": 15, "arith": Single,
        "wide_angles": True, "demo9_max_dots": 8,
        "profile": {
            1: (60, 60, 175, 200, True), 2: (60, 60, 175, 100, True), 3: (55, 55, 175, 200, True),
            4: (60, 60, 175, 100, True), 5: (60, 60, 175, 100, False), 6: (42, 50, 175, 200, False),
            7: (42, 50, 175, 200, True), 8: (60, 60, 175, 100, False), 9: (60, 60, 175, 100, True),
            10: (60, 60, 175, 200, False), 11: (60, 60, 175, 200, False), 12: (42, 55, 175, 200, False),
        },
    },
    "meshsolo": {
        "size": (640, 480), "cell_height": 14, "foreground": 15, "arith": Extended,
        "wide_angles": True, "demo9_max_dots": 8,
        "profile": {
            1: (70, 70, 175, 200, True), 2: (70, 60, 175, 100, True), 3: (65, 55, 175, 200, True),
            4: (70, 70, 175, 100, True), 5: (70, 70, 175, 100, False), 6: (52, 60, 175, 200, False),
            7: (42, 60, 175, 200, True), 8: (70, 70, 175, 100, False), 9: (70, 70, 175, 100, True),
            10: (70, 70, 175, 200, False), 11: (70, 70, 175, 200, False), 12: (52, 65, 175, 200, False),
        },
    },
}

OBLIQUE = (6, 7, 12)
# Defaults: line density (None: not asked), dot density, angle; and whether D is halved.
ENTRY = {
    1: (5, 32, 70, False), 2: (3, 32, 75, False), 3: (8, 32, 70, False), 4: (4, 32, 75, False),
    5: (4, 32, 75, False), 6: (5, 32, 70, False), 7: (5, 32, 70, True), 8: (None, 16, 75, True),
    9: (None, 16, 65, True), 10: (None, 32, 70, True), 11: (None, 16, 75, True), 12: (5, 32, 70, False),
}

CHOICE_PROMPTS = {d: "Press <R>epeat, <N>ext or <E>xit" for d in range(1, 12)}
CHOICE_PROMPTS[6] = "Press <R>epeat, <N>ext  or <E>xit"
CHOICE_PROMPTS[12] = "Press <R>epeat or <E>xit"


def asks_line_density(demo):
    return ENTRY[demo][0] is not None


# --- Typed answers -------------------------------------------------------------------------------

class Overflow(Exception):
    """The answer is beyond the float32 range: the program stops with an error report."""


def nearest_float32(value: Fraction) -> F32:
    """The float32 nearest an exact rational, ties to even, with subnormals."""
    if value == 0:
        return F32(0.0)
    sign = -1 if value < 0 else 1
    v = abs(value)
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    while Fraction(2) ** (e + 1) <= v:
        e += 1
    e = max(e, -126)  # below the normal range the spacing stays that of 2^-126
    ulp = Fraction(2) ** (e - 23)
    q, r = divmod(v, ulp)
    q = int(q)
    if r > ulp / 2 or (r == ulp / 2 and q % 2 == 1):
        q += 1
    result = q * ulp
    if result >= Fraction(2) ** 128 - Fraction(2) ** 103:  # rounds to infinity
        raise Overflow()
    return F32(sign * float(result))  # exact: the value is a float32


def parse_answer(answer: str) -> F32:
    """The number a typed answer starts with; 0 when there is none."""
    s = answer.lstrip(" ")
    if s.startswith('"'):
        s = s[1:]
        end = s.find('"')
        field = s if end < 0 else s[:end]
    else:
        end = s.find(",")
        field = s if end < 0 else s[:end]
    field = field.lstrip(" ")
    at = 0
    negative = False
    if at < len(field) and field[at] in "+-":
        negative = field[at] == "-"
        at += 1
    whole = ""
    while at < len(field) and field[at].isdigit():
        whole += field[at]
        at += 1
    frac = ""
    if at < len(field) and field[at] == ".":
        at += 1
        while at < len(field) and field[at].isdigit():
            frac += field[at]
            at += 1
    if not whole and not frac:
        return F32(0.0)
    exponent = 0
    if at < len(field) and field[at] in "eE":
        k = at + 1
        esign = 1
        if k < len(field) and field[k] in "+-":
            esign = -1 if field[k] == "-" else 1
            k += 1
        digits = ""
        while k < len(field) and field[k].isdigit():
            digits += field[k]
            k += 1
        if digits:
            exponent = esign * int(digits)
    mantissa = int((whole + frac) or "0")
    value = Fraction(mantissa) * Fraction(10) ** (exponent - len(frac))
    result = nearest_float32(value)
    return -result if negative else result


# --- Parameter entry -----------------------------------------------------------------------------

class Params:
    def __init__(self, l, D, angle, theta, sin_t, cos_t):
        self.l, self.D, self.angle = l, D, angle
        self.theta, self.sin, self.cos = theta, sin_t, cos_t

    def __repr__(self):
        return (f"Params(l={self.l}, D={self.D}, angle={self.angle}, theta={self.theta}, "
                f"sin={self.sin}, cos={self.cos})")


def parameter_entry(build: str, demo: int, answers) -> Params:
    """Validation, halving and the angle conversion for the typed answers, in prompt order."""
    b = BUILDS[build]
    A = b["arith"]
    lift, st, c = A.lift, A.st, A.c
    default_l, default_D, default_a, halved = ENTRY[demo]
    answers = list(answers)
    expected = 3 if default_l is not None else 2
    if len(answers) != expected:
        raise ValueError(f"demonstration {demo} takes {expected} answers, not {len(answers)}")

    l = None
    if default_l is not None:
        l = parse_answer(answers.pop(0))
        if l == 0 or l > 8:
            l = F32(default_l)

    D = parse_answer(answers.pop(0))
    max_dots = b["demo9_max_dots"] if demo == 9 else 64
    if D == 0 or D > max_dots:
        D = F32(default_D)
    if halved:
        D = st(lift(D) * c(0.5))

    a = parse_answer(answers.pop(0))
    if a <= 0 or (a > 360 and not (b["wide_angles"] and demo >= 6)):
        a = F32(default_a)

    # theta = (a * 3.14159) / 180; then its sine, then its cosine.
    theta = st(lift(a) * c(3.14159) / c(180))
    sin_t = st(A.sin(lift(theta)))
    cos_t = st(A.cos(lift(theta)))
    return Params(l, D, a, theta, sin_t, cos_t)


# --- Surfaces ------------------------------------------------------------------------------------

def surface(A, demo, x, y):
    """z = f(x, y) in the demonstration's own order of evaluation."""
    lift, st, c = A.lift, A.st, A.c
    x, y = lift(x), lift(y)
    radius = A.sqrt(x * x + y * y)
    if demo == 1 or demo in (7, 12):
        r = lift(st(radius))
        return st(A.cos(r * c(4)) / (r * c(0.5) + c(2)) - r * c(0.375) + c(1))
    if demo == 2:
        r = lift(st(radius * c(0.75)))
        t = lift(st(c(1) - A.cos(r * c(2)) * c(0.5)))
        return st(t + A.cos(r))
    if demo == 3:
        r = lift(st(radius * c(1.25)))
        return st((A.cos(r * c(3)) * c(0.4) + A.cos(r)) * c(1.75) + c(0.25))
    if demo in (4, 5):
        r = lift(st(radius))
        return st(A.exp(-r) * A.cos(r * c(3)) * c(2))
    if demo == 6:
        r = lift(st(radius * c(0.75)))
        return st(((A.cos(r) - A.cos(r * c(3)) / c(3)) + A.cos(r * c(5)) / c(5)) * c(2) + c(0.25))
    r = lift(st(radius))
    if demo == 8:
        t = lift(st((-r * r) * c(0.25)))
        return st(A.exp(t) * c(2.5))
    if demo == 9:
        t = lift(st((-r * r) * c(0.5)))
        return st(c(1.25) - A.exp(t) * c(3))
    if demo == 10:
        return st((A.cos(r) - A.cos(r * c(3)) / c(3)) * c(1.5) + c(0.5))
    if demo == 11:
        return st((A.cos(c(4) * r) / (r * c(0.5) + c(2)) - r * c(0.375)) + c(1))
    raise ValueError(demo)


# --- Screen and point plot -----------------------------------------------------------------------

class Picture:
    def __init__(self, build, demo, params):
        b = BUILDS[build]
        self.A = b["arith"]
        self.width, self.height = b["size"]
        self.pixels = np.zeros((self.height, self.width), dtype=np.uint8)
        self.fg = b["foreground"]
        hscale, vscale, base, start, low14 = b["profile"][demo]
        self.hscale, self.vscale, self.base, self.start = hscale, vscale, base, start
        self.low_colour = 14 if low14 else self.fg
        self.params = params
        self.lower = self.upper = None

    def reset(self):
        self.lower = F32(self.start)
        self.upper = F32(-self.start)

    def set_pixel(self, column, row, colour):
        if 0 <= column < self.width and 0 <= row < self.height:
            self.pixels[int(row), int(column)] = colour

    def offset(self, x):
        """Column offset of the upright plots: floor(x * scale + 0.5)."""
        A = self.A
        return A.st(A.floor(A.lift(x) * A.c(self.hscale) + A.c(0.5)))

    def plot(self, h, y, z, paired):
        """The point plot with its two horizon tests."""
        A = self.A
        p = self.params
        q = A.st(A.floor((A.lift(y) * A.lift(p.cos) + A.lift(z) * A.lift(p.sin)) * A.c(self.vscale)
                         + A.c(0.5)))
        row = F32(self.base) - q  # whole numbers: exact in either arithmetic
        right = F32(320) + h
        left = F32(320) - h
        if q < self.lower:
            self.lower = q
            self.set_pixel(right, row, self.low_colour)
            if paired:
                self.set_pixel(left, row, self.low_colour)
        if q > self.upper:
            self.upper = q
            self.set_pixel(right, row, self.fg)
            if paired:
                self.set_pixel(left, row, self.fg)


# --- Disc-grid plot (demonstrations 1 to 5) ------------------------------------------------------

def disc_grid(pic, demo):
    A = pic.A
    lift, st, c = A.lift, A.st, A.c
    p = pic.params
    l, D = p.l, p.D
    mirror = {}  # the mirror store; every entry read is written first in the same grid column
    j = st(-(lift(D) * c(4)))
    while j <= 0:
        pic.reset()
        x = st(lift(j) / lift(D))
        h = pic.offset(x)
        if demo == 5:
            # The project's choice: n = floor(4*l), so both halves visit mirrored depths.
            n = st(A.floor(lift(l) * c(4)))
        else:
            n = st(A.floor(A.sqrt(c(16) - lift(x) * lift(x)) * lift(l)))
        i = st(-lift(n))
        while i <= 0:
            y = st(lift(i) / lift(l))
            z = surface(A, demo, x, y)
            mirror[int(round(-float(i)))] = z
            pic.plot(h, y, z, paired=True)
            i = st(lift(i) + c(1))
        i = F32(0)
        while i <= n:
            z = mirror[int(round(float(i)))]
            y = st(lift(i) / lift(l))
            pic.plot(h, y, z, paired=True)
            i = st(lift(i) + c(1))
        j = st(lift(j) + c(1))


# --- Oblique-sweep plot (demonstrations 6, 7 and 12) ---------------------------------------------

def oblique_sweep(pic, demo):
    A = pic.A
    lift, st, c = A.lift, A.st, A.c
    p = pic.params
    l, d = p.l, p.D  # demonstration 7's D is already halved by parameter entry
    extended = A is Extended
    # The column limit 5*d is computed once and held like a variable, as a float32: in meshsolo
    # too (d = 1.4 gives 6.99999988 in extended precision, 7 once stored: k = 7 is drawn).
    bound = lift(st(lift(d) * c(5)))
    k = F32(0)
    while lift(k) <= bound:
        pic.reset()
        u = st(lift(k) / lift(d))
        if extended:
            # floor(scale * (u - 5) + 0.5), with u = k/d left unrounded.
            h = st(A.floor((lift(k) / lift(d) - c(5)) * c(pic.hscale) + c(0.5)))
        else:
            h = st(A.floor(lift(u) * c(pic.hscale) - c(pic.hscale * 5 - 0.5)))
        # The line start comes from the stored column position u, in meshsolo too; only the
        # column offset there is formed from the unrounded k/d.
        x0 = st(lift(u) - c(4))
        if lift(k) <= lift(d) * c(2):
            if extended:
                m = st(A.floor(lift(k) / lift(d) * c(4) * lift(l)))
            else:
                m = st(A.floor(lift(k) * lift(l) * c(4) / lift(d)))
        else:
            m = st(lift(l) * c(8))
        ys, zs = [], []
        i = F32(0)
        while i <= m:
            w = st(lift(i) / lift(l))
            x = st(lift(x0) - lift(w) / c(4))
            y = st(lift(w) - c(4))
            z = surface(A, demo, x, y)
            ys.append(y)
            zs.append(z)
            pic.plot(h, y, z, paired=False)
            i = st(lift(i) + c(1))
        pic.reset()
        h = -h
        for y, z in zip(reversed(ys), reversed(zs)):
            pic.plot(h, -y, z, paired=False)
        k = st(lift(k) + c(1))


# --- Diagonal-mesh plot (demonstrations 8 to 11) -------------------------------------------------

def kept(A, demo, x, y):
    lift, c = A.lift, A.c
    if demo == 9:
        return -(lift(x) + c(4)) <= lift(y)
    if demo == 10:
        return -A.sqrt(c(16) - lift(x) * lift(x)) <= lift(y)
    return True


def diagonal_mesh(pic, demo):
    A = pic.A
    lift, st, c = A.lift, A.st, A.c
    p = pic.params
    d = p.D  # already halved by parameter entry
    s = st(c(0.25) / lift(d))
    for a in range(8):
        a = F32(a)
        for b in range(2):
            b = F32(b)
            c_bound = lift(st(lift(d) - c(1)))
            cc = F32(0)
            while lift(cc) <= c_bound:
                pic.reset()
                x = st(((lift(a) * c(0.5) + lift(b) * c(0.25)) + lift(cc) * lift(s)) + c(-4))
                h = pic.offset(x)
                ystore, zstore = {}, {}
                n = 16
                for e in range(8):
                    e = F32(e)
                    for sigma in (F32(-1), F32(1)):
                        if b == 0:
                            o = st((lift(sigma) * (lift(d) - lift(cc))) * lift(s))
                        else:
                            o = st((lift(sigma) * lift(cc)) * lift(s))
                        y = st((lift(e) * c(0.5) + lift(o)) + c(-3.75))
                        z = surface(A, demo, x, y)
                        if not kept(A, demo, x, y):
                            continue
                        ystore[n], zstore[n] = y, z
                        n -= 1
                        pic.plot(h, y, z, paired=True)
                for k in range(n + 1, 17):
                    pic.plot(h, -ystore[k], zstore[k], paired=True)
                cc = st(lift(cc) + c(1))
    pic.reset()
    h = F32(0)
    t = F32(-4)
    while t <= 4:
        y = t
        z = surface(A, demo, F32(0), y)
        pic.plot(h, y, z, paired=True)
        t = st(lift(t) + c(0.5))


# --- The whole picture ---------------------------------------------------------------------------

def render(build: str, demo: int, answers) -> np.ndarray:
    """The picture of a demonstration for the typed answers (in prompt order), as colour numbers
    in an array of the build's height by width."""
    return render_params(build, demo, parameter_entry(build, demo, answers))


def render_params(build, demo, params):
    pic = Picture(build, demo, params)
    if demo <= 5:
        disc_grid(pic, demo)
    elif demo in OBLIQUE:
        oblique_sweep(pic, demo)
    else:
        diagonal_mesh(pic, demo)
    return pic.pixels


def save_png(pixels: np.ndarray, build: str, path):
    """An 8-bit indexed PNG whose pixel values are the colour numbers."""
    from PIL import Image
    image = Image.fromarray(pixels, mode="P")
    if BUILDS[build]["foreground"] == 1:
        palette = [0, 0, 0, 255, 255, 255]
    else:
        palette = [0, 0, 0, 0, 0, 0xAA, 0, 0xAA, 0, 0, 0xAA, 0xAA, 0xAA, 0, 0, 0xAA, 0, 0xAA,
                   0xAA, 0x55, 0, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0x55,
                   0x55, 0xFF, 0xFF, 0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF]
    image.putpalette(palette)
    image.save(path)


def main(argv):
    import argparse
    ap = argparse.ArgumentParser(description="Render a demonstration's picture for typed answers.")
    ap.add_argument("--build", default="mesh200", choices=sorted(BUILDS))
    ap.add_argument("--demo", type=int, required=True, choices=range(1, 13))
    ap.add_argument("--answers", nargs="*", default=None,
                    help="typed answers in prompt order (default: all empty)")
    ap.add_argument("--out", required=True)
    args = ap.parse_args(argv)
    answers = args.answers
    if answers is None:
        answers = [""] * (3 if asks_line_density(args.demo) else 2)
    params = parameter_entry(args.build, args.demo, answers)
    print(params)
    save_png(render_params(args.build, args.demo, params), args.build, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
