#!/usr/bin/env python3
"""What the object code names: the calls and addresses each function and each
table of the non-test objects refers to, read from the objects' relocations.

Writes one row per distinct reference, "<from> <to> <kind of to>" (F: a
function, O: data, ?: undefined here), by the names the profiles use: a
local symbol carries its unit's file name ("unit.cpp:_ZL..."). A class's
type information appears only with the type information of its base classes,
which is how the analysis knows a hierarchy; those rows carry a fourth
column, the base's offset in the class ("v": a virtual base), which tells the
primary base (offset 0) from the others. A template's
instantiation calls what its arguments name even where the source's names
are dependent; a compiler-made call (a destructor at the end of a scope, a
member's constructor) is a call here too.

usage: objects.py <build-dir> <out.tsv> [jobs]
"""
import bisect
import os
import struct
import sys
from multiprocessing import Pool

SHT_SYMTAB, SHT_RELA, SHT_SYMTAB_SHNDX = 2, 4, 18
STT_OBJECT, STT_FUNC, STT_SECTION = 1, 2, 3
SHN_XINDEX = 0xFFFF
PC_RELATIVE = {2, 4, 9, 41, 42}  # PC32, PLT32, GOTPCREL, GOTPCRELX, REX_GOTPCRELX
# Sections whose references are not the program's own: debug data, unwind
# tables, the profiles' own records.
SKIP_SECTIONS = (".debug", ".eh_frame", "__llvm", ".llvm")
SKIP_SYMBOLS = ("__prof", "__llvm", "_ZTI", "_ZTS", ".L")


def sections(data):
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shnum, shstrndx = struct.unpack_from("<HH", data, 0x3C)
    first = struct.unpack_from("<IIQQQQIIQQ", data, shoff)
    if shnum == 0:  # more sections than the header field holds
        shnum = first[5]
    if shstrndx == SHN_XINDEX:
        shstrndx = first[6]
    heads = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + 64 * i) for i in range(shnum)]
    names_off = heads[shstrndx][4]

    def name(off):
        end = data.index(b"\0", names_off + off)
        return data[names_off + off:end].decode()

    return [(name(h[0]), h[1], h[4], h[5], h[6], h[7]) for h in heads]


def read_object(path):
    data = open(path, "rb").read()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return set()
    unit = os.path.basename(path)[:-2] if path.endswith(".o") else os.path.basename(path)
    secs = sections(data)
    symtab = next((i for i, s in enumerate(secs) if s[1] == SHT_SYMTAB), None)
    if symtab is None:
        return set()
    _, _, off, size, link, _ = secs[symtab]
    stroff = secs[link][2]
    xindex = None
    for s in secs:
        if s[1] == SHT_SYMTAB_SHNDX and s[4] == symtab:
            xindex = struct.unpack_from(f"<{s[3] // 4}I", data, s[2])
    syms = []  # (name, type, section, value, size)
    by_section = {}
    for i, (st_name, info, _, shndx, value, sz) in enumerate(struct.iter_unpack("<IBBHQQ", data[off:off + size])):
        if shndx == SHN_XINDEX and xindex is not None:
            shndx = xindex[i]
        end = data.index(b"\0", stroff + st_name)
        name = data[stroff + st_name:end].decode(errors="replace")
        kind = info & 0xF
        local = (info >> 4) == 0
        if local and kind in (STT_FUNC, STT_OBJECT):
            name = f"{unit}:{name}"
        syms.append((name, kind, shndx, value, sz))
        if kind in (STT_FUNC, STT_OBJECT) and shndx:
            by_section.setdefault(shndx, []).append((value, sz, name, kind))
    starts = {}
    for sec, lst in by_section.items():
        lst.sort()
        starts[sec] = [v for v, _, _, _ in lst]

    def holder(section, offset):
        """The function or table whose bytes hold offset (the innermost)."""
        lst = by_section.get(section)
        if not lst:
            return None
        i = bisect.bisect_right(starts[section], offset) - 1
        for j in range(i, max(i - 8, -1), -1):
            value, sz, name, kind = lst[j]
            if offset < value + max(sz, 1):
                return name, kind, value, sz
        return None

    def base_offset(section, start, size, offset):
        """The offset in its class of the base whose type information the
        word at offset names, in the class's type information at start: 0
        for a class of one base at offset 0 (its pointer right after the
        name), else the word after the pointer (offset << 8, bit 0 set for a
        virtual base)."""
        if offset - start == 16:
            return "0"
        if offset + 16 > start + size:  # not a class's (a pointer's, say)
            return "?"
        flags, = struct.unpack_from("<q", data, secs[section][2] + offset + 8)
        return "v" if flags & 1 else str(flags >> 8)

    rows = set()
    for sname, stype, soff, ssize, _, target in secs:
        if stype != SHT_RELA or secs[target][0].startswith(SKIP_SECTIONS):
            continue
        for r_offset, r_info, addend in struct.iter_unpack("<QQq", data[soff:soff + ssize]):
            src = holder(target, r_offset)
            if src is None:
                continue
            type_info = src[0].split(":")[-1].startswith("_ZTI")
            if not type_info and src[0].split(":")[-1].startswith(SKIP_SYMBOLS):
                continue
            name, kind, shndx, value, _ = syms[r_info >> 32]
            if kind == STT_SECTION:
                # A local symbol named by its section and offset.
                at = addend + 4 if (r_info & 0xFFFFFFFF) in PC_RELATIVE else addend
                hit = holder(shndx, at)
                if hit is None:
                    continue
                name, kind = hit[:2]
            elif shndx == 0:
                kind = None
            if not name or name == src[0]:
                continue
            if type_info:
                # Only the base classes' type information: not the name, nor
                # the type-information class's own table.
                if not name.split(":")[-1].startswith("_ZTI"):
                    continue
            elif name.split(":")[-1].startswith(SKIP_SYMBOLS):
                continue
            row = (src[0], name, {STT_FUNC: "F", STT_OBJECT: "O"}.get(kind, "?"))
            if type_info:
                row += (base_offset(target, src[2], src[3], r_offset),)
            rows.add(row)
    return rows


def non_test_objects(build):
    for dirpath, dirnames, files in os.walk(build):
        if "_tests.dir" in dirpath or "_bench.dir" in dirpath or "dazaz_test_pch" in dirpath:
            continue
        for f in files:
            if f.endswith(".o"):
                yield os.path.join(dirpath, f)


def main():
    build, out = sys.argv[1:3]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
    objects = sorted(non_test_objects(build))
    rows = set()
    with Pool(jobs) as pool:
        for r in pool.imap_unordered(read_object, objects, chunksize=4):
            rows |= r
    with open(out + ".tmp", "w") as f:
        for r in sorted(rows):
            f.write("\t".join(r) + "\n")
    os.replace(out + ".tmp", out)
    print(f"objects: {len(objects)} objects, {len(rows)} references -> {out}")


if __name__ == "__main__":
    main()
