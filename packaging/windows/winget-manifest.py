#!/usr/bin/env python3
"""winget-manifest.py SETUP URL METAINFO OUTDIR: the winget manifest of the
installer SETUP (kalovin-<version>-setup.exe), to be downloaded from URL, in
the three-file form of manifest schema 1.6.0 (version, installer and default
locale) in OUTDIR/k/Kalovin/Kalovin/<version>/, as winget-pkgs lays it out.
The homepage, name and summary come from the metainfo; the switches and
exit codes are the installer's (NSIS.template.in, docs/windows.md), which
scripts/windows-test checks under Wine (winget-check.py)."""
import hashlib
import os
import re
import sys
import xml.etree.ElementTree as ET

SCHEMA = "1.6.0"
IDENTIFIER = "Kalovin.Kalovin"
LOCALE = "ja-JP"
# The installer's exit codes beside 0, and what winget makes of each.
RETURN_CODES = [
    (1, "cancelledByUser"),     # NSIS: the user cancelled
    (2, "systemNotSupported"),  # Windows older than 10
    (3, "packageInUse"),        # kalovin running (a file in use)
    (4, "downgrade"),           # a newer version installed (/AllowDowngrade)
    (5, "alreadyInstalled"),    # installed in the other scope or another folder
    (6, "contactSupport"),      # a file could not be written
]
# The scope of each installer entry and its switch (MultiUser.nsh's).
SCOPES = [("machine", "/AllUsers"), ("user", "/CurrentUser")]


def quoted(text):
    """A YAML single-quoted scalar."""
    return "'" + text.replace("'", "''") + "'"


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    setup, url, metainfo, outdir = sys.argv[1:]
    m = re.fullmatch(r"kalovin-([0-9][0-9.]*)-setup\.exe", os.path.basename(setup))
    if not m:
        sys.exit(f"winget-manifest.py: {setup} is not named kalovin-<version>-setup.exe")
    version = m.group(1)
    if not re.fullmatch(r"https://[^\s<>]+", url) or not url.endswith(os.path.basename(setup)):
        sys.exit(f"winget-manifest.py: the installer's address must be an https URL of {os.path.basename(setup)}, not '{url}'")
    sha256 = hashlib.sha256(open(setup, "rb").read()).hexdigest().upper()

    xml_lang = "{http://www.w3.org/XML/1998/namespace}lang"
    root = ET.parse(metainfo).getroot()
    homepage = root.find("url[@type='homepage']").text.strip()
    summary = next(s.text.strip() for s in root.findall("summary") if s.get(xml_lang) == "ja")
    description = " ".join(" ".join(p.text.split()) for p in root.find("description").findall("p")
                           if p.get(xml_lang) == "ja")
    licence = root.find("project_license").text.strip()

    head = f"PackageIdentifier: {IDENTIFIER}\nPackageVersion: {quoted(version)}\n"
    tail = lambda kind: f"ManifestType: {kind}\nManifestVersion: {SCHEMA}\n"
    schema = lambda kind: f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{SCHEMA}.schema.json\n\n"

    files = {}
    files[f"{IDENTIFIER}.yaml"] = (schema("version") + head + f"DefaultLocale: {LOCALE}\n" + tail("version"))

    installers = ""
    for scope, switch in SCOPES:
        installers += (f"- Architecture: x64\n"
                       f"  Scope: {scope}\n"
                       f"  InstallerUrl: {quoted(url)}\n"
                       f"  InstallerSha256: {sha256}\n"
                       # The scope first: NSIS takes all that follows /D= as the folder.
                       f"  InstallerSwitches:\n"
                       f"    Silent: {quoted('/S ' + switch)}\n"
                       f"    SilentWithProgress: {quoted('/S ' + switch)}\n"
                       f"    Interactive: {quoted(switch)}\n"
                       f"    InstallLocation: {quoted('/D=<INSTALLPATH>')}\n")
    codes = "".join(f"- InstallerReturnCode: {code}\n  ReturnResponse: {response}\n"
                    for code, response in RETURN_CODES)
    files[f"{IDENTIFIER}.installer.yaml"] = (
        schema("installer") + head +
        "MinimumOSVersion: 10.0.0.0\n"
        "InstallerType: nullsoft\n"
        "InstallModes:\n- interactive\n- silent\n- silentWithProgress\n"
        # An upgrade installs over the earlier version, in its folder.
        "UpgradeBehavior: install\n"
        "ExpectedReturnCodes:\n" + codes +
        "AppsAndFeaturesEntries:\n"
        f"- DisplayName: kalovin\n  Publisher: {quoted('the kalovin authors')}\n  DisplayVersion: {quoted(version)}\n"
        "Installers:\n" + installers + tail("installer"))

    files[f"{IDENTIFIER}.locale.{LOCALE}.yaml"] = (
        schema("defaultLocale") + head +
        f"PackageLocale: {LOCALE}\n"
        f"Publisher: {quoted('the kalovin authors')}\n"
        f"PublisherUrl: {quoted(homepage)}\n"
        "PackageName: kalovin\n"
        f"PackageUrl: {quoted(homepage)}\n"
        f"License: {licence}\n"
        f"ShortDescription: {quoted(summary)}\n"
        f"Description: {quoted(description)}\n"
        + tail("defaultLocale"))

    folder = os.path.join(outdir, "k", "Kalovin", "Kalovin", version)
    os.makedirs(folder, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print(folder)


if __name__ == "__main__":
    main()
