#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The changelog is kept once, in CHANGELOG.md; the Debian package's
changelog and the store metadata's releases must say the same: the same
releases in the same order, the same entries word for word (markup aside),
and one date for a release in both. Prints what differs and exits 1.

usage: check-changelog.py [REPO]"""
import re
import sys
import xml.etree.ElementTree as ET
from datetime import datetime
from pathlib import Path

repo = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)


def words(text):
    return " ".join(text.replace("`", "").split())


def markdown_releases(text):
    releases, version = [], None
    for line in text.splitlines():
        if m := re.match(r"## (\d+\.\d+\.\d+)\s*$", line):
            version = m.group(1)
            releases.append((version, []))
        elif version and line.startswith("- "):
            releases[-1][1].append(line[2:])
        elif version and line.startswith("  ") and releases[-1][1]:
            releases[-1][1][-1] += " " + line.strip()
    return [(v, [words(e) for e in entries]) for v, entries in releases]


def debian_releases(text):
    releases = []
    for block in re.split(r"\n(?=orvellin \()", text.strip()):
        version = re.match(r"orvellin \(([^)]+)\)", block).group(1)
        entries = [words(e) for e in re.findall(r"^  \* (.*(?:\n    .*)*)", block, re.M)]
        date = re.search(r"^ -- .*>  (.*)$", block, re.M).group(1)
        day = datetime.strptime(date, "%a, %d %b %Y %H:%M:%S %z").strftime("%Y-%m-%d")
        releases.append((version, entries, day))
    return releases


def metainfo_releases(path):
    root = ET.parse(path).getroot()
    releases = []
    for release in root.iter("release"):
        items = [words("".join(li.itertext())) for li in release.iter("li")]
        releases.append((release.get("version"), items, release.get("date")))
    return releases


def main():
    problems = []
    wanted = markdown_releases((repo / "CHANGELOG.md").read_text())
    debian = debian_releases((repo / "packaging/changelog").read_text())
    meta = metainfo_releases(next((repo / "packaging").glob("*.metainfo.xml")))
    if not wanted:
        problems.append("CHANGELOG.md: no release found")
    if [v for v, _ in wanted] != [v for v, *_ in debian]:
        problems.append(f"packaging/changelog: releases {[v for v, *_ in debian]}, CHANGELOG.md {[v for v, _ in wanted]}")
    if [v for v, _ in wanted] != [v for v, *_ in meta]:
        problems.append(f"metainfo: releases {[v for v, *_ in meta]}, CHANGELOG.md {[v for v, _ in wanted]}")
    for (version, entries), deb, mi in zip(wanted, debian, meta):
        if deb[1] != entries:
            problems.append(f"packaging/changelog {version}: entries differ from CHANGELOG.md")
        if mi[1] and mi[1] != entries:
            problems.append(f"metainfo {version}: entries differ from CHANGELOG.md")
        if mi[2] != deb[2]:
            problems.append(f"{version}: dated {deb[2]} in packaging/changelog, {mi[2]} in the metainfo")
    for p in problems:
        print("FAIL:", p)
    if not problems:
        print(f"ok: {len(wanted)} releases alike in CHANGELOG.md, packaging/changelog and the metainfo")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
