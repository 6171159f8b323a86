#!/usr/bin/env python3
"""Build data/ez80.tab, Kestrel's eZ80 instruction table, with binutils as the oracle.

Usage:
    python3 tools/gen_ez80_table.py OUTPUT_FILE

Needs Debian's binutils-z80 (z80-unknown-coff-objdump and -as). Every opcode
the eZ80 could have (one byte, CB, ED, DD and FD, DD CB and FD CB) is
disassembled by objdump in the ADL and the Z80 mode; its text becomes a row
in the columns of tasm80.tab, written as spasm-ng -E takes it. A row is kept
only when the assembler, given that text, makes exactly those bytes without
a warning: what the eZ80 lacks (sll, the DD CB forms that also load a
register, the ED mirrors) is refused or warned about, and a second encoding
of an instruction (ED 63 for ld (nn),hl) is assembled to the first. The
rows the Z80 mode refuses ("ADL mode instruction") are listed in the file's
head. Running it again rewrites the same file.
"""

import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

OBJDUMP = "z80-unknown-coff-objdump"
AS = "z80-unknown-coff-as"
OBJCOPY = "z80-unknown-coff-objcopy"
# The bytes after an opcode: a displacement 11h (+17), a byte 11h, or the
# word 3322h, 332211h in the ADL mode; ld (ix+d),n has n = 22h.
OPERAND_BYTES = bytes([0x11, 0x22, 0x33, 0x44])
SUFFIXES = {0x40: ".sis", 0x49: ".lis", 0x52: ".sil", 0x5B: ".lil"}
# Operands as the Z80's own table writes them: "sub b", not "sub a,b"
# (both assemblers take either; tst takes only "tst a,b").
IMPLIED_ACCUMULATOR = {"sub", "and", "xor", "or", "cp"}


def candidates():
    """Every opcode, its displacement left out (DD CB d op is DD CB op)."""
    for b in range(256):
        if b not in (0xCB, 0xDD, 0xED, 0xFD):
            yield bytes([b])
    for prefix in (0xCB, 0xED, 0xDD, 0xFD):
        for b in range(256):
            if prefix in (0xDD, 0xFD) and b == 0xCB:
                continue
            yield bytes([prefix, b])
    for prefix in (0xDD, 0xFD):
        for b in range(256):
            yield bytes([prefix, 0xCB, b])


def program(opcode):
    """The bytes objdump decodes for an opcode: its operands after it."""
    if len(opcode) == 3:
        return opcode[:2] + bytes([0x11]) + opcode[2:]
    return opcode + OPERAND_BYTES


def run(args, stdin=None):
    return subprocess.run(args, capture_output=True, text=True, input=stdin)


def disassemble(work, opcode, machine):
    """(length, text) of the first instruction, or None for a defb."""
    path = os.path.join(work, f"{opcode.hex()}-{machine}.bin")
    with open(path, "wb") as f:
        f.write(program(opcode))
    out = run([OBJDUMP, "-D", "-b", "binary", "-m", machine, path]).stdout
    for line in out.splitlines():
        if line.startswith("   0:"):
            _, hexbytes, text = line.split("\t")[:3]
            if text.startswith("defb"):
                return None
            return len(hexbytes.split()), text.strip()
    return None


def split_operands(text):
    mnemonic, _, rest = text.partition(" ")
    return mnemonic, rest.split(",") if rest else []


def template_of(text):
    """The row's template and the operands' texts its stars stand for."""
    mnemonic, operands = split_operands(text)
    if mnemonic in IMPLIED_ACCUMULATOR and len(operands) == 2 and operands[0] == "a":
        operands = operands[1:]
    values = []
    written = []
    for op in operands:
        m = re.fullmatch(r"(\(?)(ix|iy)([+-]\d+)(\)?)", op)
        if m:
            written.append(m.group(1) + m.group(2) + "*" + m.group(4))
            values.append(m.group(3))
        elif mnemonic == "rst":
            written.append(f"{int(op, 16):02X}h".lower())
        elif re.fullmatch(r"\(0x[0-9a-f]+\)", op):
            written.append("(*)")
            values.append(op[1:-1])
        elif re.fullmatch(r"0x[0-9a-f]+", op):
            written.append("*")
            # A relative target as objdump gives it, from the row at 0.
            values.append("$+" + op if mnemonic in ("jr", "djnz") else op)
        elif op == "(bc)" and mnemonic in ("in", "out"):
            written.append("(c)")
        else:
            written.append(op)
    if not written:
        return mnemonic, values
    return mnemonic.ljust(4) + " " + ",".join(written), values


def assembled_text(template, values):
    """The template with its stars given the operands' texts back."""
    text = " ".join(template.split(None, 1))
    for value in values:
        text = text.replace("*", value, 1)
    return text


def assemble(work, name, text, march):
    """(bytes, problem) of one instruction assembled alone."""
    source = os.path.join(work, name + ".s")
    obj = os.path.join(work, name + ".o")
    with open(source, "w") as f:
        f.write(" " + text + "\n")
    result = run([AS, "-march=" + march, "-o", obj, source])
    if result.returncode != 0 or result.stderr.strip():
        return None, result.stderr.strip().splitlines()[-1] if result.stderr.strip() else "refused"
    binary = obj + ".bin"
    run([OBJCOPY, "-O", "binary", "-j", ".text", obj, binary])
    with open(binary, "rb") as f:
        return f.read(), ""


def row_for(work, opcode):
    """The row of an opcode, an ADL-only mark, or a reason it has none."""
    if len(opcode) == 1 and opcode[0] in SUFFIXES:
        return {"opcode": opcode, "template": SUFFIXES[opcode[0]], "length": 1, "adl_only": False}
    adl = disassemble(work, opcode, "ez80-adl")
    z80 = disassemble(work, opcode, "ez80-z80")
    if adl is None or z80 is None:
        return None
    template, values = template_of(adl[1])
    # The row's length is the Z80 mode's: a word takes a byte more in ADL.
    length = z80[0]
    # A byte objdump reads as a suffix of what follows is no row of its own.
    if "." in template.split()[0]:
        return None
    adl_bytes, problem = assemble(work, opcode.hex() + "-adl", assembled_text(template, values), "ez80+adl")
    if adl_bytes != program(opcode)[: adl[0]]:
        return {"opcode": opcode, "refused": problem or "assembled to other bytes", "text": adl[1]}
    _, z80_values = template_of(z80[1])
    z80_bytes, problem = assemble(work, opcode.hex() + "-z80", assembled_text(template, z80_values), "ez80")
    adl_only = z80_bytes is None and "ADL mode" in problem
    if not adl_only and z80_bytes != program(opcode)[:length]:
        return {"opcode": opcode, "refused": "Z80 mode: " + (problem or "other bytes"), "text": z80[1]}
    return {"opcode": opcode, "template": template, "length": length, "adl_only": adl_only}


def section_of(opcode):
    """The heading of the rows an opcode stands among."""
    if len(opcode) == 3:
        register = "ix" if opcode[0] == 0xDD else "iy"
        return f"{opcode[0]:02X} CB d: bits, rotations and shifts of ({register}+d)"
    return {
        0xCB: "CB: bits, rotations and shifts",
        0xED: "ED: the Z80's and the eZ80's own (in0, out0, lea, pea, tst, mlt, block I/O...)",
        0xDD: "DD: ix, its halves ixh and ixl, and (ix+d)",
        0xFD: "FD: iy, its halves iyh and iyl, and (iy+d)",
    }.get(opcode[0] if len(opcode) == 2 else None, "One byte, the suffixes among them")


HEAD = """\
; eZ80 opcodes, in the columns of tasm80.tab, written as spasm-ng -E takes
; them. A length is the Z80 mode's: in the ADL mode, or after .sil or .lil,
; a word operand (an address, a 16-bit immediate, a jp or call target)
; takes a third byte. The four suffixes set the width of the next
; instruction's word. The Z80's sll, the DD CB and FD CB forms that also
; load a register, in f,(c) and out (c),0 have no row, being none of the
; eZ80's; nor have ED 63 and ED 6B, second encodings of ld (nn),hl and
; ld hl,(nn) that no assembler makes (as data they rebuild their bytes).
; Made by tools/gen_ez80_table.py; each row's text assembles to its bytes
; with binutils' eZ80 assembler in both modes, except these, which it takes
; in the ADL mode only:
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as work, ThreadPoolExecutor(2) as pool:
        results = list(pool.map(lambda op: row_for(work, op), candidates()))
    rows = [r for r in results if r and "template" in r]
    refused = [r for r in results if r and "refused" in r]
    lines = [HEAD.rstrip("\n")]
    lines += [";   " + " ".join(r["template"].split()) for r in rows if r["adl_only"]]
    section = None
    for r in rows:
        heading = section_of(r["opcode"])
        if heading != section:
            lines += ["", "; " + heading]
            section = heading
        opcode = r["opcode"].hex().upper()
        lines.append(r["template"].ljust(16) + opcode.ljust(7) + str(r["length"]))
    with open(sys.argv[1], "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    for r in refused:
        print(f"left out {r['opcode'].hex().upper()}: {r['text']}: {r['refused']}", file=sys.stderr)


if __name__ == "__main__":
    main()
