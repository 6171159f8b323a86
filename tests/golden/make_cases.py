#!/usr/bin/env python3
"""Writes the input file and the options file of every golden case into
tests/golden/cases/<case>/ (the expected outputs come from regenerate.sh).
Also a library: tools/differential.sh imports the link-file writer and the
random case maker from here."""
import pathlib
import random
import shutil

HERE = pathlib.Path(__file__).resolve().parent


# ---- link files ------------------------------------------------------------

def link_file(model: str, body: bytes, plus_header: bool = False) -> bytes:
    """55-byte file header, variable header (15 bytes, or 17 with the TI-83
    Plus "F*"), 2-byte length, body, 2-byte checksum (never verified)."""
    head = b"**TI" + model.encode() + (b"F*" if plus_header else b"**") + b"\x1a\x0a"
    head = head.ljust(55, b"\0") + bytes(17 if plus_header else 15)
    return head + len(body).to_bytes(2, "little") + body + b"\x12\x34"


def hex_text(code: bytes, last_end: bool = True) -> bytes:
    """The program as hex text: 3F line breaks, then End, 0000 and, unless
    last_end is False, End again."""
    text = code.hex().upper().encode()
    lines = [text[i:i + 16] for i in range(0, len(text), 16)]
    return b"\x3f".join(lines) + b"\x3f\xd4\x3f0000\x3f" + (b"\xd4" if last_end else b"")


class Kind:
    """A calculator and shell: where its code is loaded and what precedes it."""

    def __init__(self, model, ext, origin, header=b"", plus=False, token=False, tail=b"", skip=0):
        self.model, self.ext, self.origin = model, ext, origin
        self.header, self.plus, self.token, self.tail = header, plus, token, tail
        self.skip = skip  # header bytes stripped before the origin

    def code_start(self, origin=None):
        return (self.origin if origin is None else origin) + len(self.header) - self.skip

    def file(self, code: bytes, hexed: bool = False, last_end: bool = None) -> bytes:
        """The link file; with the TI-83 Plus header a hex text ends without
        the last End unless last_end says otherwise (today's core keeps one
        byte more there and refuses the End)."""
        program = self.header + code + self.tail
        if hexed:
            program = hex_text(program, not self.plus if last_end is None else last_end)
        if self.token:
            program = (b"\xbb\x6c" if hexed else b"\xbb\x6d") + program
        return link_file(self.model, program, self.plus)


def _ashell_header(origin):
    # nop; jr over the header; version; description pointer; icon; reserved
    desc = origin + 11
    return b"\x00\x18\x0c\x01\x00" + desc.to_bytes(2, "little") + b"\x00\x00\x00\x00" + b"Ash\0"


def _sos_header(origin):
    # xor a; jr over the header; no libraries; description pointer
    return b"\xaf\x18\x08\x00\x00" + (origin + 7).to_bytes(2, "little") + b"Sos\0"


KINDS = {
    "82": Kind("82", "82p", 0x9104, b"\0\0\0" + b"Desc\0", skip=3),
    "82-ash": Kind("82", "82p", 0x9104, b"\xd9\x00\x30" + b"Ash\0", skip=3),
    "82-crash": Kind("82", "82p", 0x9104, b"\xd5\x00\x11" + b"Crash\0", skip=3),
    # OShell drops one more byte at the end
    "82-oshell": Kind("82", "82p", 0, b"\xfe\x82\x0f" + b"OSh\0", tail=b"\0", skip=3),
    "83": Kind("83", "83p", 0x9327),
    "83-sos-module": Kind("83", "83p", 0x9327, b"\x00\x01"),
    "83-ashell": Kind("83", "83p", 0x9327, _ashell_header(0x9327)),
    "83-sos-file": Kind("83", "83p", 0x9327, _sos_header(0x9327)),
    "83-ion": Kind("83", "83p", 0x9327, b"\xaf\x30\x04" + b"Ion\0"),
    "83-ion-module": Kind("83", "83p", 0x8265, b"\xc9\x01"),
    "8xp": Kind("83", "8xp", 0x9D95, plus=True, token=True),
    "8xp-ion": Kind("83", "8XP", 0x9D95, b"\xaf\x30\x04" + b"Ion\0", plus=True, token=True),
    "8xp-ion-module": Kind("83", "8xp", 0x9872, b"\xc9\x02", plus=True, token=True),
    "8xp-ti83-layout": Kind("83", "8xp", 0x9D95, b"\xc9\x30\x04" + b"Ion\0", token=True),
}

# A 16-bit system address each calculator's include file names.
SYSTEM_WORD = {"82": 0x800C, "83": 0x8E29, "8xp": 0x9340}


# ---- a tiny assembler --------------------------------------------------------

def assemble(base: int, parts) -> bytes:
    """parts: bytes, a label name (str), ("w", label) for an absolute word or
    ("r", label) for a relative jump offset."""
    def size(p):
        return 0 if isinstance(p, str) else len(p) if isinstance(p, bytes) else 2 if p[0] == "w" else 1

    labels, at = {}, base
    for p in parts:
        if isinstance(p, str):
            labels[p] = at
        at += size(p)
    out, at = bytearray(), base
    for p in parts:
        if isinstance(p, bytes):
            out += p
        elif isinstance(p, tuple) and p[0] == "w":
            out += (labels[p[1]] & 0xFFFF).to_bytes(2, "little")
        elif isinstance(p, tuple):
            out.append((labels[p[1]] - (at + 1)) & 0xFF)
        at += size(p)
    return bytes(out)


def h(text: str) -> bytes:
    return bytes.fromhex(text)


# ---- program bodies ----------------------------------------------------------

def tour(base: int, system_word: int) -> bytes:
    """Loads of addresses inside the program, calls and jumps both ways,
    index forms, ld (nn),a, a system address, a string, data after ret."""
    sysw = system_word.to_bytes(2, "little")
    return assemble(base, [
        h("21"), ("w", "msg"), h("CD"), ("w", "sub"), h("3A"), ("w", "var"), h("32"), ("w", "var"),
        h("11") + sysw, h("ED5B") + sysw, h("06 03"),
        "back", h("DD36057F FD7EFD FDCB0246 DDCBFFFE"), h("10"), ("r", "back"),
        h("18"), ("r", "fwd"), h("00"),
        "fwd", h("CA"), ("w", "back"), h("38"), ("r", "back"), h("CD"), ("w", "sub"), h("C9"),
        "sub", h("2A"), ("w", "var"), h("22"), ("w", "table"), h("C9"),
        "msg", b"Hello, World!\0",
        "var", h("0000"),
        "table", h("01 02 03 04 05 80 FF"),
    ])


def strings(base: int, _sys: int) -> bytes:
    """Strings with and without zero ends, mixed with bytes."""
    return assemble(base, [
        h("21"), ("w", "s1"), h("11"), ("w", "s2"), h("01"), ("w", "s3"), h("C9"),
        "s1", b"ABC\0", "s2", b"Score: 100\0\0", "s3", b"x\0", b"no end", h("0D 0A 7E 20"),
    ])


def long_data(base: int, _sys: int) -> bytes:
    """More than 30 data bytes in a row, then code again."""
    return assemble(base, [
        h("21"), ("w", "tbl"), h("CD"), ("w", "after"), h("C9"),
        "tbl", bytes(range(0x80, 0x80 + 40)), bytes(8),
        "after", h("3E 01 C9"),
    ])


def odd_bytes(base: int, _sys: int) -> bytes:
    """Bytes that decode to no instruction, ending in a cut-off ld hl,nn."""
    return h("ED00 ED FF ED 77 DD00 FD FD 21 3412 DD ED 45 DDCB0500 FD 40 ED70 ED71 C9 21 34")


def cut_index(base: int, _sys: int) -> bytes:
    """An index bit instruction cut off by the end of the program."""
    return h("3E 05 DD 21 00 80 DDCB05")


def outside(base: int, _sys: int) -> bytes:
    """Relative jumps and calls whose targets lie outside the program."""
    return h("18 80 20 7F 10 F0 38 FE CD 00 40 C3 FF FF C9")


def syscalls(base: int, _sys: int) -> bytes:
    """rst 28h followed by system call words (TI-83 Plus bcall)."""
    return assemble(base, [
        h("EF 4045 EF 5845 21"), ("w", "msg"), h("EF 0A45 EF 7249 C9"), "msg", b"Hi\0",
    ])


def keys_ports(base: int, _sys: int) -> bytes:
    """A key loop: bcall(_GetCSC) compared with scan codes over or a and
    jr z, then a changed (its cp keeps the number), ports written and read,
    and bcall(_GetKey) compared with a key code."""
    return assemble(base, [
        "loop", h("EF 1840 B7 28"), ("r", "loop"), h("FE 09 28"), ("r", "done"),
        h("FE 04 3E 09 FE 09 D3 10 DB 00 D3 11"), "done", h("EF 7249 FE 02 C9"),
    ])


def ports(base: int, _sys: int) -> bytes:
    """Ports written and read, and one no include file names."""
    return h("D3 10 DB 00 D3 20 C9")


def short_operand(base: int, _sys: int) -> bytes:
    """ld hl,0010h with 0010h inside a program loaded at origin 0."""
    return h("21 1000 CD 1000 C9") + bytes(9) + h("3E 01 C9")


BODIES = {f.__name__: f for f in (tour, strings, long_data, odd_bytes, cut_index, outside, syscalls,
                                  keys_ports, ports, short_operand)}


# ---- random cases --------------------------------------------------------------

# Real instruction bytes for the random bodies: decodable runs, not noise.
INSTRUCTIONS = [h(x) for x in (
    "00", "C9", "3E41", "21 4093", "11 2993", "01 0500", "CD 5093", "C3 3093", "18 04", "20 FA", "10 FE",
    "DD 21 0080", "FD CB 02 46", "DD 36 05 7F", "DD 7E FE", "ED B0", "ED 5B 3412", "32 8E82", "3A 8C82",
    "CB 27", "ED 44", "EF 4045", "D9", "E5", "F1", "76", "ED 00", "DD 00", "47", "2A 4193", "FD 34 80")]

OPTION_SETS = ["--no-labels", "--no-find-data", "--no-find-strings", "--data dec", "--data bin",
               "--equates83 squish", "--equates83 none", "--no-equates82", "--no-equates83p",
               "--syscalls", "--save-unsquished", "--org 4000", "--org 0", "--org FFFF",
               "--no-labels --data dec --syscalls", "--no-find-data --data bin --org 8000"]


def random_body(rng: random.Random, size: int) -> bytes:
    if rng.random() < 0.5:
        return bytes(rng.randrange(256) for _ in range(size))
    out = bytearray()
    while len(out) < size:
        out += rng.choice(INSTRUCTIONS) if rng.random() < 0.85 else b"Text\0"
    return bytes(out[:size])


def random_case(rng: random.Random, min_size=64, max_size=300, org_values=("4000", "0", "FFFF")):
    """(file name, file bytes, options) of a random calculator, form and options."""
    kind = KINDS[rng.choice(sorted(KINDS))]
    hexed = rng.random() < 0.25 and kind.model == "83"
    options = " ".join(rng.sample(OPTION_SETS, rng.choice((0, 1, 1, 2, 2, 3))))
    if rng.random() < 0.2 and "--org" not in options:
        options = (options + " --org " + rng.choice(org_values)).strip()
    body = random_body(rng, rng.randint(min_size, max_size))
    return "prog." + kind.ext, kind.file(body, hexed), options, None


# ---- the golden cases ------------------------------------------------------------

def case(kind: str, body: str, options: str = "", hexed=False, origin=None, last_end=None, symbols=None):
    """symbols: the symbol file beside the program before the run."""
    k = KINDS[kind]
    sys_kind = "82" if kind.startswith("82") else "8xp" if kind.startswith("8xp") else "83"
    code = BODIES[body](k.code_start(origin), SYSTEM_WORD[sys_kind])
    return "prog." + k.ext, k.file(code, hexed, last_end), options, symbols


# The tour at 9327h annotated by its reader: names, comments, ranges and an
# equate of their own, with CR LF line ends.
TOUR_SYMBOLS = "\r\n".join([
    "; The tour, annotated",
    "9327 comment points hl at the greeting",
    "933C name loop",
    "934F code",
    "9359 name loadVar",
    "9359 comment copies the variable into the table",
    "9360 name greeting",
    "936E name counter",
    "936E words 1",
    "9370 name table   ; seven bytes",
    "9370 bytes 7",
    "8E29 equ screen",
    "9377 comment the end",
    "",
])

# The long data at 932Eh marked as sprites: rows of 8 pixels (the width
# left out), 16, and a screen's 96, the last over the zeros after it.
SPRITE_SYMBOLS = "\n".join([
    "932E sprite 8",
    "9336 sprite 16 16",
    "9346 sprite 24 96",
    "",
])


def cases():
    c = {}
    for kind in KINDS:  # every calculator and shell, defaults
        c[f"{kind}-tour"] = case(kind, "tour")
    for kind in ("83", "83-ion", "8xp", "8xp-ion"):  # hex text
        c[f"{kind}-hex-tour"] = case(kind, "tour", hexed=True)
    # A TI-83 Plus header before hex text that ends with the End lines.
    c["8xp-hex-plus-header"] = case("8xp", "tour", hexed=True, last_end=True)
    for name, options in (("no-labels", "--no-labels"), ("no-find-data", "--no-find-data"),
                          ("no-find-strings", "--no-find-strings"), ("data-dec", "--data dec"),
                          ("data-bin", "--data bin"), ("equates-squish", "--equates83 squish"),
                          ("equates-none", "--equates83 none"), ("save-unsquished", "--save-unsquished"),
                          ("no-trace", "--no-trace")):
        c[f"83-{name}"] = case("83", "tour", options)
    c["83-hex-save-unsquished"] = case("83", "tour", "--save-unsquished", hexed=True)
    c["82-no-equates82"] = case("82", "tour", "--no-equates82")
    c["8xp-no-equates83p"] = case("8xp", "tour", "--no-equates83p")
    c["8xp-no-trace"] = case("8xp", "tour", "--no-trace")
    c["8xp-save-unsquished"] = case("8xp", "tour", "--save-unsquished")
    # F000 opens with a letter (.org 0F000h); at FFFF the tour runs past FFFF and is refused.
    for org in ("4000", "0", "F000", "FFFF"):
        c[f"83-org-{org.lower()}"] = case("83", "tour", f"--org {org}", origin=int(org, 16))
    # Kind detection keeps its own origin for these: bodies made for it.
    c["8xp-org-4000"] = case("8xp", "tour", "--org 4000")
    c["82-org-4000"] = case("82", "tour", "--org 4000")
    c["83-combined-plain-numbers"] = case("83", "tour", "--no-labels --data dec --no-find-strings")
    c["82-combined-one-pass"] = case("82-crash", "tour", "--no-find-data --no-labels --no-equates82")
    c["83-ion-combined"] = case("83-ion", "tour", "--equates83 squish --data bin --no-find-data")
    c["8xp-combined"] = case("8xp", "syscalls", "--syscalls --data bin --org 4000 --save-unsquished")
    for body in ("strings", "long_data", "odd_bytes", "cut_index", "outside"):
        c[f"83-{body.replace('_', '-')}"] = case("83", body)
    c["83-long-data-dec"] = case("83", "long_data", "--data dec")
    c["83-odd-bytes-no-labels"] = case("83", "odd_bytes", "--no-labels")
    c["8xp-outside-org-ffff"] = case("8xp", "outside", "--org FFFF")
    c["8xp-rst28"] = case("8xp", "syscalls")
    c["8xp-no-syscalls"] = case("8xp", "syscalls", "--no-syscalls")
    c["8xp-ion-syscalls"] = case("8xp-ion", "syscalls", "--syscalls")
    c["83-syscalls"] = case("83", "syscalls", "--syscalls")
    c["8xp-keys-ports"] = case("8xp", "keys_ports")
    c["83-ports"] = case("83", "ports")
    # A short 16-bit operand with a label keeps its digits: see README.md.
    c["origin0-short-operand"] = case("83", "short_operand", "--org 0", origin=0)
    c["origin0-short-operand-dec"] = case("83", "short_operand", "--org 0 --data dec", origin=0)
    c["origin0-short-operand-bin"] = case("83", "short_operand", "--org 0 --data bin", origin=0)
    c["origin0-short-operand-oshell"] = case("82-oshell", "short_operand")
    c["83-symbol-file"] = case("83", "tour", symbols=TOUR_SYMBOLS)
    c["83-symbol-file-no-labels"] = case("83", "tour", "--no-labels", symbols=TOUR_SYMBOLS)
    c["83-symbol-sprites"] = case("83", "long_data", symbols=SPRITE_SYMBOLS)
    rng = random.Random(20240601)
    for i in range(20):
        c[f"random-{i:02d}"] = random_case(rng)
    return c


def main() -> None:
    root = HERE / "cases"
    if root.exists():
        shutil.rmtree(root)
    for name, (file_name, content, options, symbols) in cases().items():
        folder = root / name
        folder.mkdir(parents=True)
        (folder / file_name).write_bytes(content)
        (folder / "options").write_text(options + "\n")
        if symbols is not None:
            (folder / "symbols").write_bytes(symbols.encode())


if __name__ == "__main__":
    main()
