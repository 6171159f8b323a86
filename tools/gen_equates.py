#!/usr/bin/env python3
"""Build Kestrel's equate include files from public calculator include files.

Usage:
    python3 tools/gen_equates.py REFERENCE_DIR OUTPUT_DIR

REFERENCE_DIR holds the public include files of the calculators (ti83asm.inc,
ti83.inc, squish.inc, ion.inc, ti82_19006_sys.inc, crash82.inc, ti83plus.inc,
mirage.inc, dcs7.inc, ti83plus_with_84plus_additions.inc, and the TI-84 Plus
CE's ../ce/ti84pce.inc, beside REFERENCE_DIR). Only their facts are taken: which name stands for which
16-bit address (24-bit on the TI-84 Plus CE), and in the TI-83, TI-83 Plus and
CE files which names the system flags have. OUTPUT_DIR receives ti83asm.inc,
squish.inc, 82.inc, oshell.inc, ti83plus.inc and ti84pce.inc, each made of lines such as "saferam1 equ 086ECh"; the two
with flags end with each flag byte as its offset from iy in two hexadecimal
digits ("textFlags equ 05h") and its bits right after it, one digit each
("textInverse equ 3"). Last come the names of small values that say what they
are by their names: key codes (kLeft), scan codes (skEnter) and ports
(lcdinstport), in two hexadecimal digits ("kLeft equ 02h"). Running it again
on the same references rewrites the same files.
"""

import re
import sys
from pathlib import Path
from typing import NamedTuple

# Addresses are values from 0100h, of 16 bits (24 on the TI-84 Plus CE);
# smaller values are bit numbers, flag offsets and token codes that would turn
# plain immediates into names (the flags are written in a form of their own,
# read for bit, set and res only).
LOWEST_ADDRESS = 0x0100
HIGHEST_ADDRESS = 0xFFFF
HIGHEST_WIDE_ADDRESS = 0xFFFFFF


class Source(NamedTuple):
    """One reference as read for one output file."""
    file: str
    defines: frozenset = frozenset()  # symbols set for #ifdef/#ifndef
    only: frozenset = frozenset()     # when not empty, just these names
    whole: bool = False               # every address name, not only new addresses
    flags: tuple = ()                 # the lines that open and close its flag section
    highest: int = HIGHEST_ADDRESS    # its largest address
    hex_flags: bool = False           # its flag offsets are written in hexadecimal (5h)


# Each output lists its references in order of preference: the first name of
# an address is the only one ever used, so a supplement adds only addresses
# the file does not name yet.
OUTPUTS = [
    ("ti83asm.inc", [Source("ti83asm.inc", whole=True,
                            flags=("SYSTEM FLAG EQUATES", "SYSTEM VAR EQUATES")),
                     Source("ti83.inc")], ()),
    ("squish.inc", [Source("squish.inc", whole=True),
                    Source("ion.inc", frozenset({"TI83"}))], ()),
    # Ash and CrASH programs are written against the CrASH names.
    ("82.inc", [Source("crash82.inc", whole=True),
                Source("ti82_19006_sys.inc")], ()),
    # OShell-82 calls two ROM routines by their TI-83 names and otherwise uses
    # the TI system names; CrASH's resident area and program origin
    # (8D70h-9104h) mean something else under OShell.
    ("oshell.inc", [Source("crash82.inc", only=frozenset({"_GRBUFCPY_V", "_GETKEY"})),
                    Source("ti82_19006_sys.inc", whole=True),
                    Source("crash82.inc")], range(0x8D70, 0x9105)),
    ("ti83plus.inc", [Source("ti83plus.inc", whole=True,
                             flags=("System and State Flags", "Character Font equates")),
                      Source("ion.inc", frozenset({"TI83P"})),
                      Source("mirage.inc"), Source("dcs7.inc"),
                      # The TI-84 Plus shares the TI-83 Plus's programs: its
                      # additions (clock, USB, _getTime...) name what the
                      # others leave unnamed.
                      Source("ti83plus_with_84plus_additions.inc")], ()),
    # The TI-84 Plus CE's addresses are 24-bit: the OS jump table from
    # 020104h, RAM from D00000h, the memory-mapped ports from E00000h.
    ("ti84pce.inc", [Source("../ce/ti84pce.inc", whole=True, flags=("System Flags", "#endif"),
                            highest=HIGHEST_WIDE_ADDRESS, hex_flags=True)], ()),
]

# The names of small values a program compares keys with or reads ports by:
# what _GetKey returns (kLeft), what _GetCSC returns (skLeft), and ports
# (lcdinstport, bport). Kestrel reads a name of these forms as such a value.
PORT_NAME = re.compile(r"port$", re.I)
HIGHEST_VALUE = 0xFF


def names_value(name):
    """Whether the name is one of a key code, a scan code or a port."""
    return bool(re.match(r"s?k[A-Z0-9]", name)) or bool(PORT_NAME.search(name))


# Words an assembler would read as a register, condition, instruction or
# directive rather than as a name (compared without regard to case).
RESERVED = set("""
a b c d e h l i r af bc de hl ix iy sp ixh ixl iyh iyl
z nz nc po pe p m
adc add and bit call ccf cp cpd cpdr cpi cpir cpl daa dec di djnz ei ex exx
halt im in inc ind indr ini inir jp jr ld ldd lddr ldi ldir neg nop or otdr
otir out outd outi pop push res ret reti retn rl rla rlc rlca rld rr rra rrc
rrca rrd rst sbc scf set sla sll sli sra srl sub xor
org equ end db dw ds dm defb defw defs defm include incbin if ifdef ifndef
else endif macro endm seek byte word text block list nolist module define
""".split())

# In the TI-83 Plus flag section these open a group like a flag byte but are
# a bit number of numMode and a mask of smartFlags.
NOT_FLAG_BYTES = {"realMode", "smarter_mask"}
# The largest offset from iy a flag byte can have.
HIGHEST_FLAG_OFFSET = 0x7F

DEFINITION = re.compile(
    r"^([A-Za-z_][A-Za-z0-9_]*)(?:\s*:?\s*=|:?\s+\.?equ\s)\s*(.*)$", re.I)
TOKEN = re.compile(r"""\s*(?:
    (?:(?P<hex>\$[0-9A-Fa-f]+|0[xX][0-9A-Fa-f]+|[0-9][0-9A-Fa-f]*[hH])
     | (?P<bin>[01]+[bB])
     | (?P<dec>[0-9]+)
     | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
    )(?![A-Za-z0-9_$])
  | (?P<op><<|>>|[-+*/()])
)""", re.X)
# Operators from loosest to tightest binding; the references rely on the usual
# precedence (MedY3 + 2*FPLEN).
PRECEDENCE = [("<<", ">>"), ("+", "-"), ("*", "/")]
OPERATORS = {"<<": lambda x, y: x << y, ">>": lambda x, y: x >> y,
             "+": lambda x, y: x + y, "-": lambda x, y: x - y,
             "*": lambda x, y: x * y, "/": lambda x, y: x // y}
# A few references write a hexadecimal value without its leading 0 (FE6Eh);
# read such a word as a number when no definition carries that name.
BARE_HEX = re.compile(r"[0-9A-Fa-f]+[hH]")


def read_definitions(path, defines):
    """(name, expression) pairs of the active definitions, in file order."""
    text = path.read_bytes().decode("latin-1")
    active = [True]
    definitions = []
    for line in text.replace("\r", "").split("\n"):
        line = line.split(";", 1)[0].rstrip()
        word = line.split()[0].lower() if line.split() else ""
        if word in ("#ifdef", "#ifndef"):
            symbol = line.split()[1] if len(line.split()) > 1 else ""
            wanted = (symbol in defines) == (word == "#ifdef")
            active.append(active[-1] and wanted)
        elif word == "#else" and len(active) > 1:
            active[-1] = active[-2] and not active[-1]
        elif word == "#endif" and len(active) > 1:
            active.pop()
        elif active[-1]:
            match = DEFINITION.match(line)
            if match and match.group(2):
                definitions.append((match.group(1), match.group(2).strip()))
    return definitions


def read_flags(path, section, hex_flags):
    """(flag byte, offset, [(bit, number)]) of a file's flag section, in file order.

    Its definitions come in groups parted by blank lines and comment rules
    (";", ";-----"): a group opens with a flag byte, its offset from iy in
    decimal, and the values 0 to 7 right after it are its bits; an offset of 8
    or more opens another flag byte within a group (the CE's file writes the
    offsets in hexadecimal, 5h: hex_flags). Anything else ends the
    flag byte, so the masks and bit values that follow it are not taken.
    """
    first, last = section
    lines = path.read_bytes().decode("latin-1").replace("\r", "").split("\n")
    opened = next(i for i, line in enumerate(lines) if first in line)
    flags, current, group_start = [], None, True
    for raw in lines[opened + 1:]:
        if last in raw:
            break
        line = raw.split(";", 1)[0].strip()
        if not line:
            if not re.search(r"[A-Za-z0-9]", raw):
                current, group_start = None, True
            continue
        match = DEFINITION.match(line)
        expression = match.group(2).strip() if match else ""
        value = flag_number(expression, hex_flags)
        if (value is not None and value <= HIGHEST_FLAG_OFFSET and (value > 7 or group_start)
                and match.group(1) not in NOT_FLAG_BYTES):
            current = (match.group(1), value, [])
            flags.append(current)
        elif value is not None and value <= 7 and current:
            current[2].append((match.group(1), value))
        else:
            current = None
        group_start = False
    return flags


def flag_number(expression, hex_flags):
    """A flag byte's offset or a bit's number, written 5 (or 5h in a file
    of hexadecimal offsets); else None."""
    if expression.isdigit():
        return int(expression)
    if hex_flags and re.fullmatch(r"[0-9][0-9A-Fa-f]*[hH]", expression):
        return int(expression[:-1], 16)
    return None


def flag_lines(flags, taken):
    """The lines of the flag bytes and their bits; a name is left out when an
    address or another flag already has it for another value, since the
    finished source defines each name once."""
    values, lines = {}, []

    def usable(name, value):
        folded = name.lower()
        if folded in taken or folded in RESERVED or values.get(folded, value) != value:
            return False
        values[folded] = value
        return True

    for byte, offset, bits in flags:
        if not usable(byte, offset):
            continue
        lines.append("%s equ %02Xh" % (byte, offset))
        lines.extend("%s equ %d" % (bit, number) for bit, number in bits if usable(bit, number))
    return lines


def tokenize(expression):
    """(kind, value) pairs of an expression, or None if a part is unreadable."""
    tokens, pos = [], 0
    while pos < len(expression):
        match = TOKEN.match(expression, pos)
        if not match:
            return None
        kind = match.lastgroup
        value = match.group(kind)
        if kind == "hex" and value.startswith("$"):
            value = int(value[1:], 16)
        elif kind == "hex" and value[:2] in ("0x", "0X"):
            value = int(value[2:], 16)
        elif kind == "hex":
            value = int(value[:-1], 16)
        elif kind == "bin":
            value = int(value[:-1], 2)
        elif kind == "dec":
            value = int(value)
        tokens.append((kind, value))
        pos = match.end()
    return tokens


class Resolver:
    """Evaluates definitions, looking names up in the defining file first and
    then in the other references of the same output."""

    def __init__(self, sources):
        # The first definition of a name in a file is the one that counts.
        self.exact = [{} for _ in sources]
        self.folded = [{} for _ in sources]
        for index, definitions in enumerate(sources):
            for name, expression in definitions:
                self.exact[index].setdefault(name, expression)
                self.folded[index].setdefault(name.lower(), name)
        self.cache = {}
        self.busy = set()

    def value(self, index, name):
        key = (index, name)
        if key in self.cache:
            return self.cache[key]
        if key in self.busy:
            return None
        self.busy.add(key)
        result = self.evaluate(index, self.exact[index][name])
        self.busy.discard(key)
        self.cache[key] = result
        return result

    def lookup(self, index, name):
        order = [index] + [i for i in range(len(self.exact)) if i != index]
        for i in order:
            if name in self.exact[i]:
                return self.value(i, name)
        for i in order:
            if name.lower() in self.folded[i]:
                return self.value(i, self.folded[i][name.lower()])
        return None

    def defined(self, name):
        return any(name.lower() in folded for folded in self.folded)

    def evaluate(self, index, expression):
        tokens = tokenize(expression)
        if not tokens:
            return None
        pos = 0

        def peek():
            return tokens[pos][1] if pos < len(tokens) and tokens[pos][0] == "op" else None

        def primary():
            nonlocal pos
            if pos >= len(tokens):
                return None
            kind, value = tokens[pos]
            pos += 1
            if kind == "op" and value == "-":
                operand = primary()
                return None if operand is None else -operand
            if kind == "op" and value == "(":
                inner = binary(0)
                if peek() != ")":
                    return None
                pos += 1
                return inner
            if kind == "name":
                if BARE_HEX.fullmatch(value) and not self.defined(value):
                    return int(value[:-1], 16)
                return self.lookup(index, value)
            return value if kind != "op" else None

        def binary(level):
            nonlocal pos
            if level == len(PRECEDENCE):
                return primary()
            left = binary(level + 1)
            while left is not None and peek() in PRECEDENCE[level]:
                op = tokens[pos][1]
                pos += 1
                right = binary(level + 1)
                if right is None or (op == "/" and right == 0):
                    return None
                left = OPERATORS[op](left, right)
            return left

        result = binary(0)
        return result if pos == len(tokens) else None


def equate_line(name, value, width=4):
    digits = "%0*X" % (width, value)
    return "%s equ %s%sh" % (name, "0" if digits[0].isalpha() else "", digits)


def build(reference_dir, sources, excluded):
    """The lines of one output file and how many definitions were left out."""
    definitions = [read_definitions(reference_dir / s.file, s.defines) for s in sources]
    resolver = Resolver(definitions)
    lines, names, addresses, skipped = [], set(), set(), 0
    for index, source in enumerate(sources):
        for name, _ in definitions[index]:
            if source.only and name not in source.only:
                continue
            value = resolver.value(index, name)
            usable = (value is not None
                      and LOWEST_ADDRESS <= value <= source.highest
                      and name.lower() not in RESERVED
                      and value not in excluded)
            if not usable or name in names or (value in addresses and not source.whole):
                skipped += not usable
                continue
            names.add(name)
            addresses.add(value)
            lines.append(equate_line(name, value, 6 if source.highest > HIGHEST_ADDRESS else 4))
    taken = {name.lower() for name in names}
    for source in sources:
        if source.flags:
            flag_section = flag_lines(read_flags(reference_dir / source.file, source.flags, source.hex_flags), taken)
            taken |= {line.split()[0].lower() for line in flag_section}
            lines += flag_section
    lines += value_lines(definitions, resolver, taken)
    return lines, skipped


def value_lines(definitions, resolver, taken):
    """The key codes, scan codes and ports the references name, the first
    name of each kind and value only, each name once."""
    lines, seen = [], set()
    for index, file_definitions in enumerate(definitions):
        for name, _ in file_definitions:
            if not names_value(name) or name.lower() in taken or name.lower() in RESERVED:
                continue
            value = resolver.value(index, name)
            kind = "port" if PORT_NAME.search(name) else name[:2].lower() if name[:2].lower() == "sk" else "k"
            if value is None or not 0 <= value <= HIGHEST_VALUE or (kind, value) in seen:
                continue
            seen.add((kind, value))
            taken.add(name.lower())
            lines.append("%s equ %02Xh" % (name, value))
    return lines


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: gen_equates.py REFERENCE_DIR OUTPUT_DIR")
    reference_dir, output_dir = Path(argv[1]), Path(argv[2])
    output_dir.mkdir(parents=True, exist_ok=True)
    for output, sources, excluded in OUTPUTS:
        lines, skipped = build(reference_dir, sources, excluded)
        (output_dir / output).write_bytes("".join(l + "\n" for l in lines).encode("ascii"))
        print("%-13s %5d names (%d definitions not usable as addresses)"
              % (output, len(lines), skipped))


if __name__ == "__main__":
    main(sys.argv)
