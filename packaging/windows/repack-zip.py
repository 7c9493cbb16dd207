#!/usr/bin/env python3
"""CPack's zip again, the same members sorted by name, each with the staged
folder's permissions as a Unix zip stores them and the time
SOURCE_DATE_EPOCH, and nothing else (CPack's zip also holds access and change
times and owners, which differ from build to build)."""
import os
import sys
import time
import zipfile

path = sys.argv[1]
# Zip times are local times without a zone: the commit's time in UTC, which
# every unpacker shows the same. 1980 is the earliest a zip can hold.
when = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
with zipfile.ZipFile(path) as old:
    members = sorted((i.filename, i.external_attr >> 16, old.read(i)) for i in old.infolist())
with zipfile.ZipFile(path + ".new", "w") as new:
    for name, mode, data in members:
        info = zipfile.ZipInfo(name, when)
        info.create_system = 3
        directory = name.endswith("/")
        # The MS-DOS directory bit too, for unpackers that look only at it.
        info.external_attr = mode << 16 | (0x10 if directory else 0)
        info.compress_type = zipfile.ZIP_STORED if directory else zipfile.ZIP_DEFLATED
        new.writestr(info, data, compresslevel=9)
os.replace(path + ".new", path)
