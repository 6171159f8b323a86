#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: small link files of each calculator and
shell kind, squished and as hex text, each behind two option bytes (see
whole_run.h). Run from anywhere; writes into fuzz/corpus/."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

# Byte 0: High Speed, Find Data, Find Strings, Labels on; hex data; equates.
ALL_ON = 0x01 | 0x02 | 0x04 | 0x08 | 0x40
EXT = {"83p": 0, "82p": 1, "8xp": 2, "8XP": 3}

# Mixed code: loads, a call into the program, jr, index forms, ld (nn),
# a string and data after the ret.
CODE = bytes.fromhex(
    "212093" "CD0C93" "3E41" "18FE" "DD3605" "7F" "FDCB0246" "ED5B3412"
    "C30093" "FB" "C9" "48656C6C6F2100" "0102030400" "22")


def link_file(model: str, body: bytes, plus_header: bool = False) -> bytes:
    head = b"**TI" + model.encode() + (b"F*" if plus_header else b"**") + b"\x1a\x0a"
    head = head.ljust(55, b"\0") + bytes(17 if plus_header else 15)
    return head + len(body).to_bytes(2, "little") + body + b"\x12\x34"


def hex_text(code: bytes) -> bytes:
    """A program as hex text with the calculator's line breaks (3F) and the
    closing End, 0000, End lines; header stripping drops them with the
    checksum."""
    text = code.hex().upper().encode()
    lines = [text[i:i + 16] for i in range(0, len(text), 16)]
    return b"\x3f".join(lines) + b"\x3f\xd4\x3f0000\x3f\xd4"


SEEDS = {
    # TI-83
    "83-plain-squished": ("83", CODE, "83p", False),
    "83-plain-hex": ("83", hex_text(CODE), "83p", False),
    "83-ion": ("83", bytes.fromhex("AF30") + b"Ion\0" + CODE, "83p", False),
    "83-ion-module": ("83", bytes.fromhex("C901") + CODE, "83p", False),
    "83-sos-module": ("83", bytes.fromhex("0001") + CODE, "83p", False),
    "83-ashell": ("83", bytes.fromhex("00180A0100309B00009E00") + CODE, "83p", False),
    "83-sos-file": ("83", bytes.fromhex("AF1805000010009B") + b"Sos\0" + CODE, "83p", False),
    "83-basic": ("83", bytes.fromhex("DE2A48692A3F3E7E3F"), "83p", False),
    "83-basic-digit-first": ("83", bytes.fromhex("3904583FDE58"), "83p", False),
    # TI-82: three signature bytes, a description, a zero, then code
    "82-plain": ("82", bytes.fromhex("000000") + b"Desc\0" + CODE, "82p", False),
    "82-ash": ("82", bytes.fromhex("D90030") + b"Ash\0" + CODE, "82p", False),
    "82-crash": ("82", bytes.fromhex("D50011") + b"Crash\0" + CODE, "82p", False),
    "82-oshell": ("82", bytes.fromhex("FE820F") + b"OSh\0" + CODE, "82p", False),
    # TI-83 Plus: the token BB 6D (squished) or BB 6C (hex text) first
    "8xp-plain-squished": ("83", bytes.fromhex("BB6D") + CODE, "8xp", True),
    "8xp-plain-hex": ("83", bytes.fromhex("BB6C") + hex_text(CODE), "8xp", True),
    "8xp-ion": ("83", bytes.fromhex("BB6DAF30") + b"Ion\0" + CODE, "8XP", True),
    "8xp-ion-module": ("83", bytes.fromhex("BB6DC902") + CODE, "8xp", True),
    "8xp-ti83-layout": ("83", bytes.fromhex("BB6DC930") + b"Ion\0" + CODE, "8xp", False),
}


# Byte 1, bits 3 to 5: origin choice; bits 6 and 7: Stop at the 1st, 3rd or
# 50th step (a line of the passes, a status line of a whole run). Seeds of
# the stopped and the refused runs, on the plain TI-83 program four times
# over (more than 50 lines).
RUN_ENDS = {
    "83-stop-at-1st-yield": 0x40,
    "83-stop-at-3rd-yield": 0x80,
    "83-stop-at-50th-yield": 0xC0,
    "83-origin-ffff": 2 << 3,
    "83-origin-not-hex": 5 << 3,
}


def main() -> None:
    out = HERE / "corpus"
    out.mkdir(exist_ok=True)
    for i, (name, (model, body, ext, plus)) in enumerate(sorted(SEEDS.items())):
        options = bytes([ALL_ON if i % 2 == 0 else ALL_ON | 0x80 | 0x10, EXT[ext] | (0x04 if i % 3 else 0)])
        (out / name).write_bytes(options + link_file(model, body, plus))
    for name, choice in RUN_ENDS.items():
        (out / name).write_bytes(bytes([ALL_ON & ~0x01, EXT["83p"] | 0x04 | choice]) + link_file("83", CODE * 4))


if __name__ == "__main__":
    main()
