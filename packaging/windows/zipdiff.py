#!/usr/bin/env python3
"""The first difference between two zips, member by member (name, time,
permissions, contents), or nothing and status 0 when they hold the same."""
import sys
import zipfile

a, b = (zipfile.ZipFile(p) for p in sys.argv[1:3])
ia, ib = a.infolist(), b.infolist()
for x, y in zip(ia, ib):
    if x.filename != y.filename:
        sys.exit(f"member {x.filename} in one, {y.filename} in the other at the same place")
    for what in ("date_time", "external_attr", "compress_type"):
        if getattr(x, what) != getattr(y, what):
            sys.exit(f"{x.filename}: {what} {getattr(x, what)} against {getattr(y, what)}")
    da, db = a.read(x), b.read(y)
    if da != db:
        at = next((i for i, (p, q) in enumerate(zip(da, db)) if p != q), min(len(da), len(db)))
        sys.exit(f"{x.filename}: contents differ from byte {at} (of {len(da)} and {len(db)})")
if len(ia) != len(ib):
    longer = ia if len(ia) > len(ib) else ib
    sys.exit(f"member {longer[min(len(ia), len(ib))].filename} only in one")
