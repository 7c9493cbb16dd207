#!/usr/bin/env python3
"""licence-check.py ZIP SOURCE_ARCHIVE [ROOT]

The licence notes of the Windows zip (licences/README-licences.txt) hold
against what the zip holds:
  - every DLL in the zip is named in them, and so is SOURCE_ARCHIVE (the
    name of Qt's corresponding source, published beside the zip);
  - every file under licences/ is named in them (as qt\\copyright.txt, say),
    or lies in a folder they name, and every such file they name is there;
  - each "X\\copyright.txt ... Debian's copyright file of PACKAGE" is the
    copyright file of that package on this machine (the binary package
    whose /usr/share/doc holds the same text, or its source package);
  - each source folder they list as noted in qt\\copyright.txt is under a
    "Files:" field of that file;
  - every /usr/share/common-licenses/NAME that a shipped copyright file
    names is there as common-licenses\\NAME.txt, with this machine's text.
"This machine" is the Debian system under ROOT (default /), the one that
built the zip (scripts/windows-root path).
Prints each fault and exits 1 where there is one."""
import glob
import hashlib
import os
import re
import subprocess
import sys
import zipfile

zip_path, source_archive = sys.argv[1:3]
root = sys.argv[3] if len(sys.argv) > 3 else "/"
def on_root(path):
    return os.path.join(root, path.lstrip("/"))
faults = []
z = zipfile.ZipFile(zip_path)
names = z.namelist()
top = names[0].split("/", 1)[0]
members = {n[len(top) + 1:] for n in names if not n.endswith("/")}
notes_raw = z.read(f"{top}/licences/README-licences.txt").decode("utf-8").replace("\r\n", "\n")
notes = " ".join(notes_raw.split())
# Paths in the notes are Windows paths; the zip's use slashes.
notes_slashed = notes.replace("\\", "/")

for m in sorted(members):
    if m.lower().endswith(".dll") and m not in notes_slashed:
        faults.append(f"the DLL {m} is not named in the notes")
if source_archive not in notes:
    faults.append(f"the notes do not name the source archive {source_archive}")

# Every file in licences/ named, and every file named there.
folders = set(re.findall(r"\b([\w.-]+)\\NAME\.txt", notes))
for m in sorted(members):
    if not m.startswith("licences/") or m == "licences/README-licences.txt":
        continue
    inner = m[len("licences/"):]
    if inner not in notes_slashed and inner.split("/", 1)[0] not in folders:
        faults.append(f"{m} is shipped but the notes do not name it")
for named in sorted(set(re.findall(r"\b((?:[\w.-]+\\)+[\w.+-]+\.txt)\b", notes))):
    if "\\NAME.txt" in named:
        continue
    if "licences/" + named.replace("\\", "/") not in members:
        faults.append(f"the notes name {named}, which is not in licences/")

def on_root_link(path):
    """path under root, its links followed inside root."""
    full = on_root(path)
    for _ in range(8):
        if not os.path.islink(full):
            break
        target = os.readlink(full)
        full = on_root(target) if target.startswith("/") else os.path.join(os.path.dirname(full), target)
    return full

# The copyright files and the packages they are said to come from.
def debian_copyright_owners(text):
    """The binary packages whose copyright file on this machine is text, and their sources."""
    digest = hashlib.sha256(text).hexdigest()
    owners = set()
    for path in glob.glob(on_root("/usr/share/doc/*/copyright")):
        with open(path, "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != digest:
                continue
        owner = os.path.basename(os.path.dirname(os.path.realpath(path)))
        owners.add(owner)
        source = subprocess.run(["dpkg-query", f"--admindir={on_root('/var/lib/dpkg')}", "-W", "-f=${source:Package}", owner],
                                capture_output=True, text=True).stdout.strip()
        if source:
            owners.add(source)
    return owners

claims = re.findall(r"([\w.-]+)\\copyright\.txt[\s,(]+Debian's copyright file of ([\w.+-]*[\w+])[,.;)]*(?=\s|$)",
                    notes)
claimed = {folder for folder, _ in claims}
for m in sorted(members):
    if m.startswith("licences/") and m.endswith("/copyright.txt"):
        folder = m.split("/")[1]
        if folder not in claimed:
            faults.append(f"the notes do not say whose copyright file {m} is")
for folder, package in claims:
    member = f"licences/{folder}/copyright.txt"
    if member not in members:
        continue
    owners = debian_copyright_owners(z.read(f"{top}/{member}"))
    if package not in owners:
        faults.append(f"{folder}\\copyright.txt is said to be {package}'s copyright file; "
                      f"on this machine it is that of {', '.join(sorted(owners)) or 'no package'}")

# The parts said to be noted in qt\copyright.txt, by their source folders.
qt_copyright = z.read(f"{top}/licences/qt/copyright.txt").decode("utf-8")
patterns = []
for stanza in re.findall(r"^Files:(.*(?:\n[ \t]+.*)*)", qt_copyright, re.M):
    patterns += stanza.split()
block = re.search(r"are in qt\\copyright\.txt.*?\n((?:  [^\n]*\n)+)", notes_raw, re.S)
listed = re.findall(r"\s(src/\S+)$", block.group(1), re.M) if block else []
if not listed:
    faults.append("the notes list no source folders as noted in qt\\copyright.txt")
for folder in listed:
    folder = folder.rstrip(",")
    if not any(p == folder or p.startswith(folder + "/") for p in patterns):
        faults.append(f"the notes say {folder} is noted in qt\\copyright.txt; no Files: field there has it")

# The common licences the copyright files refer to.
for m in sorted(members):
    if not (m.startswith("licences/") and m.endswith("copyright.txt")):
        continue
    text = z.read(f"{top}/{m}").decode("utf-8")
    for name in sorted(set(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+])", text))):
        shipped = f"licences/common-licenses/{name}.txt"
        if shipped not in members:
            faults.append(f"{m} names /usr/share/common-licenses/{name}; {shipped} is not there")
            continue
        with open(on_root_link(f"/usr/share/common-licenses/{name}"), "rb") as f:
            if z.read(f"{top}/{shipped}") != f.read():
                faults.append(f"{shipped} is not the text of /usr/share/common-licenses/{name}")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
