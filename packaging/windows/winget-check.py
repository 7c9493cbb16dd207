#!/usr/bin/env python3
"""winget-check.py FOLDER: the three manifests in FOLDER (version, installer,
default locale) checked against winget's manifest schema 1.6.0 as its JSON
schemas document it: each field known to its manifest type, required ones
there, enumerations and patterns held, the three agreeing on identifier and
version. Then prints what scripts/windows-test checks under Wine, one fact
a line:
  sha256 HEX | url URL | minimum-os VERSION | upgrade BEHAVIOUR
  code N RESPONSE | entry FIELD VALUE
  installer SCOPE SILENT | INSTALL-LOCATION
"""
import glob
import os
import re
import sys

import yaml

SCHEMA = "1.6.0"
ID = r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$"
VERSION = r"^[^\\/:*?\"<>|\x01-\x1f]+$"
LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"
URL = r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$"
SHA256 = r"^[A-Fa-f0-9]{64}$"
OS_PART = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
MINIMUM_OS = rf"^{OS_PART}(\.{OS_PART}){{0,3}}$"
RESPONSES = {"packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse", "missingDependency",
             "diskFull", "insufficientMemory", "invalidParameter", "noNetwork", "contactSupport",
             "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated", "cancelledByUser",
             "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported", "custom"}
SWITCHES = {"Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade", "Custom"}
# Each type's fields as this manifest may use them (a subset of 1.6.0's),
# and the required ones.
KNOWN = {
    "version": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
    "installer": {"PackageIdentifier", "PackageVersion", "MinimumOSVersion", "InstallerType", "InstallModes",
                  "InstallerSwitches", "UpgradeBehavior", "ExpectedReturnCodes", "AppsAndFeaturesEntries",
                  "Installers", "ManifestType", "ManifestVersion", "Scope", "InstallerSuccessCodes"},
    "defaultLocale": {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PublisherUrl",
                      "PackageName", "PackageUrl", "License", "LicenseUrl", "ShortDescription", "Description",
                      "Moniker", "Tags", "ManifestType", "ManifestVersion"},
}
REQUIRED = {
    "version": {"PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"},
    "installer": {"PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"},
    "defaultLocale": {"PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"},
}
INSTALLER_FIELDS = {"Architecture", "Scope", "InstallerUrl", "InstallerSha256", "InstallerSwitches",
                    "InstallerType", "MinimumOSVersion", "UpgradeBehavior"}
errors = []


def need(cond, what):
    if not cond:
        errors.append(what)


def match(pattern, value, what):
    need(isinstance(value, str) and re.search(pattern, value) is not None, f"{what}: '{value}' does not match {pattern}")


def length(value, low, high, what):
    need(isinstance(value, str) and low <= len(value) <= high, f"{what}: '{value}' is not {low} to {high} characters")


def switches(s, where):
    need(isinstance(s, dict), f"{where}: InstallerSwitches is not a mapping")
    for k, v in (s or {}).items():
        need(k in SWITCHES, f"{where}: no switch {k} in {SCHEMA}")
        length(v, 1, 2048 if k == "Custom" else 512, f"{where}: {k}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    manifests = {}
    for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.yaml"))):
        doc = yaml.safe_load(open(path, encoding="utf-8"))
        kind = doc.get("ManifestType")
        need(kind in KNOWN, f"{os.path.basename(path)}: ManifestType {kind}")
        if kind not in KNOWN:
            continue
        need(kind not in manifests, f"two {kind} manifests")
        manifests[kind] = doc
        need(doc.get("ManifestVersion") == SCHEMA, f"{kind}: ManifestVersion {doc.get('ManifestVersion')}, not {SCHEMA}")
        first = open(path, encoding="utf-8").readline()
        need(f"winget-manifest.{kind}.{SCHEMA}.schema.json" in first, f"{kind}: the first line names no {SCHEMA} schema")
        for k in doc:
            need(k in KNOWN[kind], f"{kind}: field {k} unknown")
        for k in REQUIRED[kind]:
            need(k in doc, f"{kind}: required field {k} missing")
        match(ID, doc.get("PackageIdentifier"), f"{kind}: PackageIdentifier")
        match(VERSION, doc.get("PackageVersion"), f"{kind}: PackageVersion")
    need(set(manifests) == set(KNOWN), f"manifests {sorted(manifests)}, not {sorted(KNOWN)}")
    if errors:
        sys.exit("\n".join(errors))
    for k in ("PackageIdentifier", "PackageVersion"):
        need(len({m[k] for m in manifests.values()}) == 1, f"{k} differs between the manifests")
    version, installer, locale = manifests["version"], manifests["installer"], manifests["defaultLocale"]
    match(LOCALE, version["DefaultLocale"], "version: DefaultLocale")
    need(version["DefaultLocale"] == locale["PackageLocale"], "DefaultLocale is not the default locale's PackageLocale")
    for k, low, high in (("Publisher", 2, 256), ("PackageName", 2, 256), ("License", 3, 512),
                         ("ShortDescription", 3, 256), ("Description", 3, 10000)):
        if k in locale:
            length(locale[k], low, high, f"defaultLocale: {k}")
    for k in ("PublisherUrl", "PackageUrl"):
        if k in locale:
            match(URL, locale[k], f"defaultLocale: {k}")

    facts = []
    need(installer.get("InstallerType") in {"msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn",
                                           "pwa", "portable"}, "installer: InstallerType")
    match(MINIMUM_OS, installer.get("MinimumOSVersion"), "installer: MinimumOSVersion")
    facts.append(f"minimum-os {installer.get('MinimumOSVersion')}")
    modes = installer.get("InstallModes") or []
    need(set(modes) <= {"interactive", "silent", "silentWithProgress"} and len(set(modes)) == len(modes),
         f"installer: InstallModes {modes}")
    need(installer.get("UpgradeBehavior") in {"install", "uninstallPrevious", "deny"}, "installer: UpgradeBehavior")
    facts.append(f"upgrade {installer.get('UpgradeBehavior')}")
    codes = installer.get("ExpectedReturnCodes") or []
    need(len(codes) <= 128, "installer: more than 128 ExpectedReturnCodes")
    for c in codes:
        need(set(c) <= {"InstallerReturnCode", "ReturnResponse", "ReturnResponseUrl"}, f"installer: return code {c}")
        code = c.get("InstallerReturnCode")
        need(isinstance(code, int) and code != 0 and -2147483648 <= code <= 4294967295, f"installer: return code {code}")
        need(c.get("ReturnResponse") in RESPONSES, f"installer: ReturnResponse {c.get('ReturnResponse')}")
        facts.append(f"code {code} {c.get('ReturnResponse')}")
    need(len({c.get("InstallerReturnCode") for c in codes}) == len(codes), "installer: a return code twice")
    for entry in installer.get("AppsAndFeaturesEntries") or []:
        for k, v in entry.items():
            need(k in {"DisplayName", "Publisher", "DisplayVersion", "ProductCode", "UpgradeCode", "InstallerType"},
                 f"installer: AppsAndFeaturesEntries field {k}")
            length(v, 1, 128 if k == "DisplayVersion" else 256, f"installer: AppsAndFeaturesEntries {k}")
            facts.append(f"entry {k} {v}")
    if "InstallerSwitches" in installer:
        switches(installer["InstallerSwitches"], "installer")
    for i, inst in enumerate(installer["Installers"]):
        where = f"installer: Installers[{i}]"
        for k in inst:
            need(k in INSTALLER_FIELDS, f"{where}: field {k} unknown")
        for k in ("Architecture", "InstallerUrl", "InstallerSha256"):
            need(k in inst, f"{where}: required field {k} missing")
        need(inst.get("Architecture") in {"x86", "x64", "arm", "arm64", "neutral"}, f"{where}: Architecture")
        need(inst.get("Scope") in {"user", "machine"}, f"{where}: Scope")
        match(URL, inst.get("InstallerUrl"), f"{where}: InstallerUrl")
        length(inst.get("InstallerUrl"), 1, 2048, f"{where}: InstallerUrl")
        match(SHA256, inst.get("InstallerSha256"), f"{where}: InstallerSha256")
        s = inst.get("InstallerSwitches") or {}
        switches(s, where)
        need("<INSTALLPATH>" in s.get("InstallLocation", ""), f"{where}: InstallLocation has no <INSTALLPATH>")
        facts.append(f"sha256 {inst['InstallerSha256']}")
        facts.append(f"url {inst['InstallerUrl']}")
        facts.append(f"installer {inst['Scope']} {s.get('Silent')} | {s.get('InstallLocation')}")
    if errors:
        sys.exit("\n".join(errors))
    print("\n".join(facts))


if __name__ == "__main__":
    main()
