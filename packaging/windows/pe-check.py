#!/usr/bin/env python3
"""pe-check.py [--time SECONDS]... [--path PATH]... FILE...

Each FILE, a Windows program or DLL, holds no time of its build and no path
of the machine that built it: every time stamp of the PE format in it (the
file header's, the export table's, each import descriptor's, every resource
directory's, each debug directory entry's, the load configuration's) is 0 or
one of the --time values (the sources' times), and no --path occurs in it, as
UTF-8 or as UTF-16. Prints each offence and exits 1 where there is one."""
import argparse
import struct
import sys
import time


def stamps(data):
    """(where, value) for every time stamp field of the PE image in data."""
    if data[:2] != b"MZ":
        raise ValueError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    coff = pe + 4
    nsections, when = struct.unpack_from("<HI", data, coff + 2)
    opt_size = struct.unpack_from("<H", data, coff + 16)[0]
    yield "the file header", when
    opt = coff + 20
    magic = struct.unpack_from("<H", data, opt)[0]
    dirs = opt + (112 if magic == 0x20B else 96)
    ndirs = struct.unpack_from("<I", data, dirs - 4)[0]
    sections = []
    for i in range(nsections):
        at = opt + opt_size + 40 * i
        vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, at + 8)
        sections.append((va, max(vsize, rawsize), raw))

    def offset(rva):
        for va, size, raw in sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f"RVA {rva:#x} in no section")

    def directory(index):
        if index >= ndirs:
            return None, 0
        rva, size = struct.unpack_from("<II", data, dirs + 8 * index)
        return (offset(rva), size) if rva else (None, 0)

    at, _ = directory(0)
    if at is not None:
        yield "the export table", struct.unpack_from("<I", data, at + 4)[0]
    at, _ = directory(1)
    if at is not None:
        while True:
            lookup, when, _, name, first = struct.unpack_from("<IIIII", data, at)
            if not (lookup or name or first):
                break
            dll = data[offset(name):].split(b"\0", 1)[0].decode("ascii", "replace")
            yield f"the import descriptor of {dll}", when
            at += 20
    at, _ = directory(2)
    if at is not None:
        base = at
        pending = [(base, "")]
        while pending:
            here, path = pending.pop()
            yield f"the resource directory {path or '/'}", struct.unpack_from("<I", data, here + 4)[0]
            named, ids = struct.unpack_from("<HH", data, here + 12)
            for k in range(named + ids):
                name, target = struct.unpack_from("<II", data, here + 16 + 8 * k)
                if target & 0x80000000:
                    label = f"#{name}" if not name & 0x80000000 else "(named)"
                    pending.append((base + (target & 0x7FFFFFFF), f"{path}/{label}"))
    at, size = directory(6)
    if at is not None:
        for k in range(size // 28):
            kind = struct.unpack_from("<I", data, at + 28 * k + 12)[0]
            yield f"debug directory entry {k} (type {kind})", struct.unpack_from("<I", data, at + 28 * k + 4)[0]
    at, _ = directory(10)
    if at is not None:
        yield "the load configuration", struct.unpack_from("<I", data, at + 4)[0]


def readable(seconds):
    return time.strftime("%Y-%m-%d %H:%M:%S UTC", time.gmtime(seconds))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[1])
    parser.add_argument("--time", type=int, action="append", default=[])
    parser.add_argument("--path", action="append", default=[])
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    allowed = {0, *args.time}
    offences = 0
    for name in args.files:
        with open(name, "rb") as f:
            data = f.read()
        try:
            for where, when in stamps(data):
                if when not in allowed:
                    print(f"{name}: {where} has the time {readable(when)} ({when}), no source's "
                          f"(those are: {', '.join(str(t) for t in sorted(allowed))})")
                    offences += 1
        except (ValueError, struct.error) as e:
            print(f"{name}: not a PE file as it should be: {e}")
            offences += 1
        for path in args.path:
            for form in (path.encode(), path.encode("utf-16-le")):
                at = data.find(form)
                if at >= 0:
                    context = data[max(0, at - 16):at + len(form) + 48].replace(b"\0", b"")
                    print(f"{name}: holds the build path {path} at byte {at}: "
                          f"{context.decode('utf-8', 'replace')!r}")
                    offences += 1
    sys.exit(1 if offences else 0)


main()
